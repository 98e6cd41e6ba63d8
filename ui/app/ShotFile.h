#pragma once
// Where a screenshot goes, made ready before anything is read or drawn: the
// name's suffix must name an image format that can be written (PNG without
// one, for a device, a pipe or standard output), the file must be none of
// the WADs read (under any name: a symbolic or hard link), and the one
// writer (session/OutputWriter.h) must be able to make its temporary file
// there. The picture is encoded in memory and replaces the target only once
// all of it is written and flushed, so a picture that cannot be written
// whole leaves the target as it was. "-" and /dev/stdout are standard output.
#include "session/OutputWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QImage;

class ShotFile {
public:
    // Throws PellomarError with the reason alone ("it is the WAD read: ...",
    // "No such file or directory"); Say() names the file.
    ShotFile(const QString& out, const QStringList& inputs);
    ~ShotFile();
    ShotFile(const ShotFile&) = delete;
    ShotFile& operator=(const ShotFile&) = delete;

    // Writes the picture, or says why not; false then.
    bool Write(const QImage& image);
    // "pellomar-screenshot: cannot write OUT: <reason>" on standard error.
    static void Say(const QString& out, const char* reason);

private:
    QString out_;
    QByteArray format_;
    std::unique_ptr<StandardOutput> standardOutput_;
    OutputWriter writer_;
    std::optional<PreparedOutput> file_;
};

// A ShotFile for `out`, or nothing after saying why it cannot be written.
std::unique_ptr<ShotFile> OpenShotFile(const QString& out, const QStringList& inputs);
