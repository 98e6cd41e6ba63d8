#pragma once
// The one exception type of the project. Its message is what the user sees,
// so it must say what is wrong in words a level builder can act on.
//
// The core (wad/, outline/, pose/) throws the reason only: no file name and
// no step ("No such file or directory", "file ends inside Textures: ...").
// The window and the command line say which file and what failed, once, by
// running each step through InFileStep: "<file>: <step>: <reason>".
//
// A broken internal contract (a record out of step with its counts, a line
// longer than the outline's buffer) is no PellomarError: it is a
// std::logic_error, a fault of the code and never of a file.
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class PellomarError : public std::runtime_error {
public:
    explicit PellomarError(const std::string& message) : std::runtime_error(message) {}
};

// The message of storage that cannot be had.
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// Runs the body of one of the core's public entry points and turns a failed
// allocation (std::bad_alloc, or std::length_error from a container asked for
// more than it can ever hold) into PellomarError("Out of memory"). Every
// public entry point does this once, where the core hands back to its
// caller; the functions inside let std::bad_alloc pass.
template <class Body>
decltype(auto) TranslateOutOfMemory(Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        throw PellomarError(std::string(kOutOfMemory));
    } catch (const std::length_error&) {
        throw PellomarError(std::string(kOutOfMemory));
    }
}

// What the user was doing with a file when it failed: the middle part of
// "<file>: <step>: <reason>".
enum class FileStep {
    Open,    // "cannot open": reading a WAD, a damaged one included
    Outline, // "cannot outline"
    Check,   // "cannot check"
    Rebuild, // "not rebuilt": the rebuild refuses the record (the save is Save)
    Save,    // "cannot save": writing a WAD
    Dump,    // "cannot dump": writing the outline's text
    Pose,    // "cannot pose"
    Export,  // "cannot export": writing an object as glTF
    Write,   // "cannot write": results that did not reach standard output
    Diff,    // "cannot diff": comparing two outlines
    Extract, // "cannot extract": taking an object out of a WAD
    Merge,   // "cannot merge": putting a WAD's objects into another
    Edit,    // "cannot edit": setting a value of the record
    Import,  // "cannot import": an animation read from glTF into a movable
};

constexpr std::string_view FileStepText(FileStep step) {
    switch (step) {
    case FileStep::Open: return "cannot open";
    case FileStep::Outline: return "cannot outline";
    case FileStep::Check: return "cannot check";
    case FileStep::Rebuild: return "not rebuilt";
    case FileStep::Save: return "cannot save";
    case FileStep::Dump: return "cannot dump";
    case FileStep::Pose: return "cannot pose";
    case FileStep::Export: return "cannot export";
    case FileStep::Write: return "cannot write";
    case FileStep::Diff: return "cannot diff";
    case FileStep::Extract: return "cannot extract";
    case FileStep::Merge: return "cannot merge";
    case FileStep::Edit: return "cannot edit";
    case FileStep::Import: return "cannot import";
    }
    return "failed";
}

// A PellomarError that already names its file and step. InFileStep passes it
// on unchanged, so a step inside another (the save inside a rebuild) is
// named by the inner step alone.
class PellomarFileError final : public PellomarError {
public:
    PellomarFileError(std::string_view file, FileStep step, std::string_view reason)
        : PellomarError(std::string(file) + ": " + std::string(FileStepText(step)) + ": " + std::string(reason)),
          step_(step), fileLength_(file.size()) {}

    FileStep Step() const { return step_; }
    // The core's reason, without the file and the step.
    std::string_view Reason() const {
        return std::string_view(what()).substr(fileLength_ + 2 + FileStepText(step_).size() + 2);
    }

private:
    FileStep step_;
    std::size_t fileLength_;
};

// Runs one step of the window or of the command line on `file` and names it
// once: a PellomarError from the body comes back as "<file>: <step>:
// <reason>", a failed allocation as "<file>: <step>: Out of memory". An
// error that already names its file and step passes unchanged; anything
// else (a std::logic_error) passes untouched.
template <class Body>
decltype(auto) InFileStep(std::string_view file, FileStep step, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const PellomarFileError&) {
        throw;
    } catch (const PellomarError& error) {
        throw PellomarFileError(file, step, error.what());
    } catch (const std::bad_alloc&) {
        throw PellomarFileError(file, step, kOutOfMemory);
    } catch (const std::length_error&) {
        throw PellomarFileError(file, step, kOutOfMemory);
    }
}
