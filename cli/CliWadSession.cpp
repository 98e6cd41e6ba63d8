#include "CliWadSession.h"

#include "StandardStreams.h"

#include "wad/ByteSource.h"
#include "wad/PellomarError.h"

#include <ostream>
#include <utility>

CliWadSession::CliWadSession(const std::string& path, std::uint64_t standardInputLimit)
    : path_(IsStandardStream(path) ? std::string(kStandardInputName) : path) {
    InitWad(wad_);
    if (!IsStandardStream(path)) {
        LoadWad(wad_, path_);
        return;
    }
    const std::vector<std::uint8_t> bytes = ReadStandardInput(standardInputLimit);
    MemorySource source(bytes);
    LoadWad(wad_, source, path_);
}

CliWadSession::~CliWadSession() { FreeWad(wad_); }

void CliWadSession::BuildOutline(bool quickLoad, OutlineRepairs repairs) {
    try {
        ::BuildOutline(wad_, quickLoad, store_, counters_, platform_, nullptr, repairs);
    } catch (const PellomarError& e) {
        throw PellomarError(path_ + ": cannot outline: " + e.what());
    }
}

bool CliWadSession::SingleObject() const { return wad_.MovableCount == 1 && wad_.StaticMeshCount == 0; }

void CliWadSession::ReportRepairs(std::ostream& err) const {
    err << "Counted repairs: " << counters_.FixCount << '\n';
}
