#include "CliWadSession.h"

#include "wad/PellomarError.h"

#include <ostream>
#include <utility>

CliWadSession::CliWadSession(std::string path) : path_(std::move(path)) {
    InitWad(wad_);
    LoadWad(wad_, path_);
}

CliWadSession::~CliWadSession() { FreeWad(wad_); }

void CliWadSession::BuildOutline(bool quickLoad) {
    try {
        ::BuildOutline(wad_, quickLoad, store_, counters_, platform_);
    } catch (const PellomarError& e) {
        throw PellomarError(path_ + ": cannot outline: " + e.what());
    }
}

bool CliWadSession::SingleObject() const { return wad_.MovableCount == 1 && wad_.StaticMeshCount == 0; }

void CliWadSession::ReportRepairs(std::ostream& err) const {
    err << "Counted repairs: " << counters_.FixCount << '\n';
}
