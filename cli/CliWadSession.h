#pragma once
// The steps that the commands which outline a WAD share: load the file into
// a record, build its outline exactly as the window would, and report the
// counted repairs. Its steps name the input file and the step that failed
// ("level.wad: cannot open: No such file or directory").
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CliWadSession {
public:
    // How much of standard input is read at most when the path is "-".
    static constexpr std::uint64_t kStandardInputLimit = std::uint64_t{64} << 20;

    // Loads `path` ("-": standard input, read whole up to the limit); throws
    // PellomarError "<file>: cannot open: <reason>".
    explicit CliWadSession(const std::string& path, std::uint64_t standardInputLimit = kStandardInputLimit);
    ~CliWadSession();
    CliWadSession(const CliWadSession&) = delete;
    CliWadSession& operator=(const CliWadSession&) = delete;

    // Refuses work that needs more than the budget of this input (unless
    // --no-limits lifted it), naming the work and the need; the caller's
    // step names the file.
    void RequireWithinBudget(const std::string& what, std::uint64_t need) const;
    // The bytes a dump of the outline writes, against the budget: "<file>:
    // cannot dump: the dump of N lines would need ...".
    void RequireDumpWithinBudget(bool quickLoad) const;
    // The size of the input file (or of what standard input gave).
    std::uint64_t InputBytes() const { return inputBytes_; }

    // Builds the outline (full or quick-load), applying its repairs to the
    // record; refuses first an outline whose memory exceeds the budget.
    // Throws "<file>: cannot outline: <reason>".
    void BuildOutline(bool quickLoad, OutlineRepairs repairs = OutlineRepairs::Apply);
    // Exactly one movable and no static mesh: the only WADs the window offers to rebuild.
    bool SingleObject() const;
    // "Counted repairs: N" on its own line.
    void ReportRepairs(std::ostream& err) const;

    // The file's name for messages ("standard input" for "-").
    const std::string& Path() const { return path_; }
    TWad& Wad() { return wad_; }
    const TWad& Wad() const { return wad_; }
    const OutlineStore& Outline() const { return store_; }

private:
    std::string path_;
    std::uint64_t inputBytes_ = 0;
    TWad wad_;
    OutlineStore store_;
    OutlineCounters counters_;
    OutlinePlatform platform_; // headless: no message loop, no beep, no status bar
};
