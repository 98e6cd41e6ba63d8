#include "app/ShotFile.h"

#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

QByteArray FormatOf(const QString& out) {
    const QByteArray suffix = QFileInfo(out).suffix().toLower().toLatin1();
    if (suffix.isEmpty()) return QByteArrayLiteral("png");
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw PellomarError("." + suffix.toStdString() + " names no image format that can be written (use .png)");
    return suffix;
}

void RefuseOverInputs(const QString& out, const QStringList& inputs) {
    const std::filesystem::path target = out.toStdString();
    for (const QString& in : inputs) {
        std::error_code ec;
        if (std::filesystem::equivalent(in.toStdString(), target, ec) && !ec)
            throw PellomarError("it is the WAD read; writing the picture there would destroy it");
    }
}

} // namespace

ShotFile::ShotFile(const QString& out, const QStringList& inputs) : out_(out), format_(FormatOf(out)) {
    RefuseOverInputs(out, inputs);
    file_ = std::make_unique<AtomicFileWriter>(out.toStdString());
}

ShotFile::~ShotFile() = default;

bool ShotFile::Write(const QImage& image) {
    try {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format_);
            if (!writer.write(image))
                throw PellomarError("cannot encode the picture: " + writer.errorString().toStdString());
        }
        file_->Write(bytes.constData(), std::size_t(bytes.size()));
        file_->Commit();
        return true;
    } catch (const std::exception& e) {
        Say(out_, e.what());
        return false;
    }
}

void ShotFile::Say(const QString& out, const char* reason) {
    std::fprintf(stderr, "pellomar-screenshot: cannot write %s: %s\n", qPrintable(out), reason);
}

std::unique_ptr<ShotFile> OpenShotFile(const QString& out, const QStringList& inputs) {
    try {
        return std::make_unique<ShotFile>(out, inputs);
    } catch (const std::exception& e) {
        ShotFile::Say(out, e.what());
        return nullptr;
    }
}
