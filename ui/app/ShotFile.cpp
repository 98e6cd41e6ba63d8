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

void RefuseShotOverInputs(const QString& out, const QStringList& inputs) {
    const std::filesystem::path target = out.toStdString();
    for (const QString& in : inputs) {
        std::error_code ec;
        if (std::filesystem::equivalent(in.toStdString(), target, ec) && !ec)
            throw PellomarError("it is the WAD read; writing the picture there would destroy it");
    }
}

QByteArray ShotFormat(const QString& out) {
    const QByteArray suffix = QFileInfo(out).suffix().toLower().toLatin1();
    if (suffix.isEmpty()) return QByteArrayLiteral("png");
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw PellomarError("." + suffix.toStdString() + " names no image format that can be written (use .png)");
    return suffix;
}

void WriteShot(const QImage& image, const QString& out) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, ShotFormat(out));
        if (!writer.write(image)) throw PellomarError("cannot encode the picture: " + writer.errorString().toStdString());
    }
    AtomicFileWriter file(out.toStdString());
    file.Write(bytes.constData(), std::size_t(bytes.size()));
    file.Commit();
}

bool WriteShotOrSay(const QImage& image, const QString& out) {
    try {
        WriteShot(image, out);
        return true;
    } catch (const std::exception& e) {
        SayNotWritten(out, e.what());
        return false;
    }
}

void SayNotWritten(const QString& out, const char* reason) {
    std::fprintf(stderr, "pellomar-screenshot: cannot write %s: %s\n", qPrintable(out), reason);
}
