#pragma once
// The one writer of every file a command writes, in either face: a WAD, a
// dump, a glTF file, each file of an --all folder, a screenshot.
//
// - A file is replaced atomically (wad/AtomicFile.h): the new bytes go to a
//   temporary file beside it, flushed to disk, then renamed over it, so the
//   old file is never truncated before the new one is complete; a short
//   write, a full disk or a failed flush is an error and the old file stays.
//   The temporary file is removed on SIGINT, SIGTERM and SIGHUP.
// - Standard output ("-" and its other names, IsStandardOutputName) goes to
//   the sink the face hands over (the command line's descriptor 1); a
//   device, a pipe or a terminal is written in place.
// - An output that is one of the operation's inputs, under any name (the
//   same path, a symbolic link to it, a hard link), is refused before any
//   work: the input would be destroyed by what was made from it.
// Every failure is a PellomarFileError naming the output and the step.
#include "wad/ByteSink.h"
#include "wad/FileLayer.h"
#include "wad/PellomarError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kStandardOutputName = "standard output";

// "-": standard input as an input, standard output as an output.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// Whether an output name means descriptor 1, written to directly: "-", and
// on POSIX systems also /dev/stdout, /dev/fd/1 and /proc/self/fd/1, whose
// file must never be replaced ("dump ... -o /dev/stdout >> log.txt" appends).
bool IsStandardOutputName(const std::string& path);

// Whether an output is a stream written in place rather than a file that is
// replaced: standard output's names, and an existing path that is no
// regular file or folder (/dev/null, a pipe, a terminal).
bool IsStreamOutput(const std::string& path);

// The output's name for messages: "standard output" for "-".
std::string OutputName(const std::string& path);

// Whether two paths name one existing file (by name, link or inode).
bool SameExistingFile(const std::string& a, const std::string& b);

// Standard output as a face holds it: written, then flushed, each failing
// with the system's reason ("Broken pipe").
class StandardOutput : public ByteSink {
public:
    virtual void Finish() = 0;
};

class AtomicFileWriter;

// One output made ready before the work that fills it (OutputWriter::
// Prepare), so that an output that cannot be written costs no work: its
// temporary file exists already (standard output is taken as it is), and
// Write puts every byte into it and replaces the file.
class PreparedOutput {
public:
    PreparedOutput(PreparedOutput&&) noexcept;
    PreparedOutput& operator=(PreparedOutput&&) noexcept;
    ~PreparedOutput(); // removes the temporary file unless written

    // Writes the output once: `write` puts every byte into the sink. Throws
    // "<path>: <step>: <reason>" as OutputWriter::Write does, and the file
    // stays as it was.
    void Write(const std::function<void(ByteSink&)>& write);
    void Write(std::span<const std::uint8_t> bytes);

private:
    friend class OutputWriter;
    PreparedOutput(std::string path, FileStep step, StandardOutput* standardOutput,
                   std::unique_ptr<AtomicFileWriter> file);
    std::string path_;
    FileStep step_;
    StandardOutput* standardOutput_; // for standard output's names; else file_
    std::unique_ptr<AtomicFileWriter> file_;
};

class OutputWriter {
public:
    // `standardOutput`: where the names of standard output go; without one
    // they are written as any other path (in place, being descriptors).
    // `layer`: the file system's calls (a test makes one of them fail).
    explicit OutputWriter(StandardOutput* standardOutput = nullptr, FileLayer& layer = SystemFileLayer())
        : standardOutput_(standardOutput), layer_(layer) {}

    // Refuses `path` when it is the file `input` names (never standard
    // input or output): "<path>: <step>: it is the input file; writing
    // <what> there would destroy the WAD".
    static void RefuseOverInput(const std::string& input, const std::string& path, FileStep step,
                                const std::string& what);

    // How a failure's reason is worded: the dump and the export name the
    // stage ("cannot write the file: No space left on device"), a saved WAD
    // gives the system's reason alone.
    enum class Words { Reason, Stage };

    // Writes one output: `write` puts every byte into the sink; the file is
    // replaced only once all of them arrived. Throws "<path>: <step>: <reason>".
    void Write(const std::string& path, FileStep step, Words words, const std::function<void(ByteSink&)>& write) const;
    void Write(const std::string& path, FileStep step, Words words, std::span<const std::uint8_t> bytes) const;
    // The same in two steps: the temporary file is made now (a missing
    // folder, a write-protected file refused with "<path>: <step>: <reason>"),
    // the bytes given later, once the work that makes them is done.
    PreparedOutput Prepare(const std::string& path, FileStep step, Words words) const;

    // Makes the folder of an --all run when it is missing; refuses a path
    // that is no folder. Throws "<folder>: <step>: <reason>" ("cannot make
    // the folder: ...", for the export "it is not a folder" first).
    static void MakeFolder(const std::string& folder, FileStep step);

private:
    StandardOutput* standardOutput_;
    FileLayer& layer_;
};
