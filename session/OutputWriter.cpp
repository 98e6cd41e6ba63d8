/*
 * Writes each output either straight to the face's standard output or through an AtomicFileWriter
 * that replaces the file on Commit. OutputWriter::Write does both halves at once, while Prepare
 * opens the destination early and hands it to a PreparedOutput that is filled later. Both run
 * inside InFileStep, so a failure while opening, filling or finishing carries the output's display
 * name and step. The checks for stream names and for an output that is an input are separate
 * calls, which Write does not make itself.
 */
#include "OutputWriter.h"

#include "wad/AtomicFile.h"

#include <filesystem>
#include <system_error>
#include <utility>

bool IsStandardOutputName(const std::string& path) {
#ifdef _WIN32
    return IsStandardStream(path);
#else
    return IsStandardStream(path) || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
#endif
}

bool IsStreamOutput(const std::string& path) {
    if (IsStandardOutputName(path)) return true;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A path that does not exist yet, or whose status cannot be read, is no stream and gives
    // false.
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

std::string OutputName(const std::string& path) {
    return IsStandardOutputName(path) ? std::string(kStandardOutputName) : path;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // A missing path gives false, so an output that is still to be created is never taken for the
    // input.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

void OutputWriter::RefuseOverInput(const std::string& input, const std::string& path, FileStep step,
                                   const std::string& what) {
    // Stream names must leave first: the file check below would read "-" as a file of that name in
    // the current folder.
    if (IsStandardStream(input) || IsStandardOutputName(path)) return;
    if (SameExistingFile(input, path))
        throw PellomarFileError(path, step, "it is the input file; writing " + what + " there would destroy the WAD");
}

void OutputWriter::Write(const std::string& path, FileStep step, Words words,
                         const std::function<void(ByteSink&)>& write) const {
    InFileStep(OutputName(path), step, [&] {
        TranslateOutOfMemory([&] {
            if (standardOutput_ && IsStandardOutputName(path)) {
                write(*standardOutput_);
                standardOutput_->Finish();
                return;
            }
            AtomicFileWriter file(path, layer_,
                                  words == Words::Stage ? AtomicFileStageWords::Named : AtomicFileStageWords::Omitted);
            write(file);
            // Reached only when the callback returned; if it throws, nothing is committed and the
            // old file stays.
            file.Commit();
        });
    });
}

void OutputWriter::Write(const std::string& path, FileStep step, Words words, std::span<const std::uint8_t> bytes) const {
    Write(path, step, words, [&](ByteSink& sink) { sink.Write(bytes.data(), bytes.size()); });
}

PreparedOutput::PreparedOutput(std::string path, FileStep step, StandardOutput* standardOutput,
                               std::unique_ptr<AtomicFileWriter> file)
    : path_(std::move(path)), step_(step), standardOutput_(standardOutput), file_(std::move(file)) {}
// Defaulted here because the header only declares AtomicFileWriter, and unique_ptr needs the
// complete type to destroy it.
PreparedOutput::PreparedOutput(PreparedOutput&&) noexcept = default;
PreparedOutput& PreparedOutput::operator=(PreparedOutput&&) noexcept = default;
PreparedOutput::~PreparedOutput() = default;

void PreparedOutput::Write(const std::function<void(ByteSink&)>& write) {
    InFileStep(OutputName(path_), step_, [&] {
        TranslateOutOfMemory([&] {
            // Prepare sets exactly one of file_ and standardOutput_, so an empty file_ means
            // standard output.
            if (!file_) {
                write(*standardOutput_);
                standardOutput_->Finish();
                return;
            }
            write(*file_);
            file_->Commit();
        });
    });
}

void PreparedOutput::Write(std::span<const std::uint8_t> bytes) {
    Write([&](ByteSink& sink) { sink.Write(bytes.data(), bytes.size()); });
}

PreparedOutput OutputWriter::Prepare(const std::string& path, FileStep step, Words words) const {
    return InFileStep(OutputName(path), step, [&] {
        return TranslateOutOfMemory([&] {
            if (standardOutput_ && IsStandardOutputName(path)) return PreparedOutput(path, step, standardOutput_, nullptr);
            return PreparedOutput(path, step, nullptr,
                                  std::make_unique<AtomicFileWriter>(
                                      path, layer_,
                                      words == Words::Stage ? AtomicFileStageWords::Named : AtomicFileStageWords::Omitted));
        });
    });
}

void OutputWriter::MakeFolder(const std::string& folder, FileStep step) {
    InFileStep(folder, step, [&] {
        std::error_code ec;
        if (step == FileStep::Export && std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
            throw PellomarError("it is not a folder");
        std::filesystem::create_directories(folder, ec);
        // The result decides, not ec: a folder that exists by now is accepted whatever the call
        // above reported, and ec only words the failure.
        if (!std::filesystem::is_directory(folder))
            throw PellomarError("cannot make the folder: " +
                                (ec ? ec.message() : std::string("a file of that name exists")));
    });
}
