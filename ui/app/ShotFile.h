#pragma once
// Where the screenshot tool's pictures go: encoded in memory first, in the
// format the name's suffix asks for (PNG without one, for a device or a
// pipe), then written through the project's atomic writer, so that a
// picture that cannot be written whole leaves the target as it was. The
// WADs it reads are never written over, under any name.
#include <QString>
#include <QStringList>

class QImage;

// Throws PellomarError with the reason alone ("it is the WAD read: ...",
// "No such file or directory"); the caller names the file.
void RefuseShotOverInputs(const QString& out, const QStringList& inputs);
// The format `out` asks for; throws when its suffix names none that can be written.
QByteArray ShotFormat(const QString& out);
void WriteShot(const QImage& image, const QString& out);

// Writes the picture, or prints "pellomar-screenshot: cannot write OUT:
// <reason>" and returns false.
bool WriteShotOrSay(const QImage& image, const QString& out);
// The same message for a reason found before anything was drawn.
void SayNotWritten(const QString& out, const char* reason);
