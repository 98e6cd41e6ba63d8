#pragma once
// The name of the temporary file a save writes before it replaces the
// target, and the mark that tells our leftovers from every other file.
//
// A name is ".<target>.pellomar-<host>-<pid>-<tag>.tmp": hidden, named after
// the target so that a leftover tells what it was, marked with the host and
// the process that wrote it and a random tag of 8 letters or digits. Only
// a file with that whole mark is ever removed as a leftover: a user's own
// ".out.wad.20241224.tmp" never is.
#include <cstdint>
#include <optional>
#include <string>

// A fresh candidate next to `target`, marked with this host and process;
// the name is cut so that it stays a valid file name.
std::string TempPathFor(const std::string& target);

// Who wrote a temporary file.
struct TempMark {
    std::string Host; // as it stands in the name
    std::uint64_t Pid = 0;
};

// The mark of `name` (no folder) when it is a name that TempPathFor gives
// for a target of the file name `targetName`.
std::optional<TempMark> TempMarkOf(const std::string& name, const std::string& targetName);

// Whether a file of that name is a leftover of a save that has ended, for
// the cleanup to remove: ours, and written by a process of this host that no
// longer runs, or by one of another host (which cannot be asked) and last
// written more than a minute ago (`olderThanAMinute`).
bool IsEndedSavesLeftover(const std::string& name, const std::string& targetName, bool olderThanAMinute);
