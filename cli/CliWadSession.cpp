/*
 * Loads one WAD from a path or standard input into a record that the object owns, and checks work
 * against a budget before doing it. The constructor settles both the record and the input size,
 * which the later budget checks use as their base. BuildOutline measures first, then fills the
 * store and the counters. ReportRepairs prints those counters, so it belongs after BuildOutline.
 */
#include "CliWadSession.h"

#include "CliBudget.h"
#include "StandardStreams.h"

#include "outline/OutlineMeasure.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <filesystem>
#include <limits>
#include <ostream>
#include <system_error>
#include <utility>

CliWadSession::CliWadSession(const std::string& path, std::uint64_t standardInputLimit)
    : path_(IsStandardStream(path) ? std::string(kStandardInputName) : path) {
    InitWad(wad_);
    InFileStep(path_, FileStep::Open, [&] {
        if (!IsStandardStream(path)) {
            LoadWad(wad_, path_);
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(path_, ec);
            // If the file size cannot be read, a size worked out from the loaded record stands in,
            // so the budget still has a base.
            inputBytes_ = ec ? SavedWadBytes(wad_) : static_cast<std::uint64_t>(size);
            return;
        }
        const std::vector<std::uint8_t> bytes =
            ReadStandardInput(LimitsLifted() ? std::numeric_limits<std::uint64_t>::max() : standardInputLimit);
        MemorySource source(bytes);
        LoadWad(wad_, source);
        inputBytes_ = bytes.size();
    });
}

void CliWadSession::RequireWithinBudget(const std::string& what, std::uint64_t need) const {
    // The leading :: picks the free function; without it, the member of the same name would hide
    // it.
    if (!LimitsLifted()) ::RequireWithinBudget(what, need, inputBytes_, kLiftLimits);
}

void CliWadSession::RequireDumpWithinBudget(bool quickLoad) const {
    InFileStep(path_, FileStep::Dump, [&] {
        const OutlineNeed need = MeasureOutline(wad_, quickLoad);
        RequireWithinBudget("the dump of " + std::to_string(need.Lines) + " lines", need.DumpBytes);
    });
}

CliWadSession::~CliWadSession() { FreeWad(wad_); }

void CliWadSession::BuildOutline(bool quickLoad, OutlineRepairs repairs) {
    InFileStep(path_, FileStep::Outline, [&] {
        const OutlineNeed need = MeasureOutline(wad_, quickLoad, repairs);
        // Input and outline count together: 10 MB of input and 50 MB of outline are tested as 60
        // MB.
        RequireWithinBudget("the outline of " + std::to_string(need.Lines) + " lines", inputBytes_ + need.MemoryBytes);
        ::BuildOutline(wad_, quickLoad, store_, counters_, platform_, nullptr, repairs);
    });
}

bool CliWadSession::SingleObject() const { return wad_.MovableCount == 1 && wad_.StaticMeshCount == 0; }

void CliWadSession::ReportRepairs(std::ostream& err) const {
    err << "Counted repairs: " << counters_.FixCount << '\n';
}
