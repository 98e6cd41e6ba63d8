/*
 * Writes one picture to a named file or to standard output. The constructor settles what can be
 * refused early: the image format, an output that is one of the inputs, and the preparing of the
 * output. Write then encodes the image in memory and passes on the finished bytes. Failures are
 * thrown inside and end as one line on standard error, after which the caller sees only a null
 * pointer or false.
 */
#include "app/ShotFile.h"

#include "wad/PellomarError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <string>

namespace {

QByteArray FormatOf(const QString& out) {
    // Only the last suffix counts, in any case: "a.b.PNG" gives "png". A name without one, such as
    // "-", is written as PNG.
    const QByteArray suffix = QFileInfo(out).suffix().toLower().toLatin1();
    if (suffix.isEmpty()) return QByteArrayLiteral("png");
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw PellomarError("." + suffix.toStdString() + " names no image format that can be written (use .png)");
    return suffix;
}

void RefuseOverInputs(const QString& out, const QStringList& inputs) {
    // "-" is standard output, no file of that name; /dev/stdout is looked
    // through to the file it names, which may be a WAD read.
    if (IsStandardStream(out.toStdString())) return;
    for (const QString& in : inputs)
        if (SameExistingFile(in.toStdString(), out.toStdString()))
            throw PellomarError("it is the WAD read; writing the picture there would destroy it");
}

// The program's standard output, for "-": written and flushed, a failure
// with the system's reason.
class ShotStandardOutput final : public StandardOutput {
public:
    void Write(const void* data, std::size_t size) override {
        if (size > 0 && std::fwrite(data, 1, size, stdout) != size) Fail();
    }
    void Finish() override {
        // Buffered bytes may fail only here, so a Write that succeeded does not prove the output
        // arrived.
        if (std::fflush(stdout) != 0) Fail();
    }

private:
    [[noreturn]] static void Fail() { throw PellomarError(std::strerror(errno)); }
};

} // namespace

// writer_ keeps a raw pointer to the object standardOutput_ owns, so standardOutput_ must be
// declared before writer_ in the class.
ShotFile::ShotFile(const QString& out, const QStringList& inputs)
    : out_(out), format_(FormatOf(out)), standardOutput_(std::make_unique<ShotStandardOutput>()),
      writer_(standardOutput_.get()) {
    // Must come before Prepare, so that nothing is begun on an output that is also an input.
    RefuseOverInputs(out, inputs);
    try {
        file_.emplace(writer_.Prepare(out.toStdString(), FileStep::Write, OutputWriter::Words::Reason));
    } catch (const PellomarFileError& e) {
        // Only the reason is passed on, since Say puts the output's name in front.
        throw PellomarError(std::string(e.Reason()));
    }
}

ShotFile::~ShotFile() = default;

bool ShotFile::Write(const QImage& image) {
    try {
        QByteArray bytes;
        {
            // Encoding into memory first means a picture that cannot be encoded sends no bytes to
            // the output. The block ends the image writer and the buffer before the bytes are
            // used.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format_);
            if (!writer.write(image))
                throw PellomarError("cannot encode the picture: " + writer.errorString().toStdString());
        }
        try {
            // file_ is filled here, as a constructor that could not fill it has thrown.
            file_->Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        } catch (const PellomarFileError& e) {
            throw PellomarError(std::string(e.Reason()));
        }
        return true;
    } catch (const std::exception& e) {
        Say(out_, e.what());
        return false;
    }
}

void ShotFile::Say(const QString& out, const char* reason) {
    std::fprintf(stderr, "pellomar-screenshot: cannot write %s: %s\n", qPrintable(out), reason);
}

// Null means the reason has already been printed, so the caller need only return its failure
// status.
std::unique_ptr<ShotFile> OpenShotFile(const QString& out, const QStringList& inputs) {
    try {
        return std::make_unique<ShotFile>(out, inputs);
    } catch (const std::exception& e) {
        ShotFile::Say(out, e.what());
        return nullptr;
    }
}
