#pragma once
// Where a screenshot goes, made ready before anything is read or drawn: the
// name's suffix must name an image format that can be written (PNG without
// one, for a device or a pipe), the file must be none of the WADs read
// (under any name: a symbolic or hard link), and the atomic writer must be
// able to create its temporary file there. The picture is encoded in memory
// and replaces the target only once all of it is written and flushed, so a
// picture that cannot be written whole leaves the target as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class AtomicFileWriter;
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
    std::unique_ptr<AtomicFileWriter> file_;
};

// A ShotFile for `out`, or nothing after saying why it cannot be written.
std::unique_ptr<ShotFile> OpenShotFile(const QString& out, const QStringList& inputs);
