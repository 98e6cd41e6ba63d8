/*
 * Works out the window's save and dump names from the path's text alone, without looking at the
 * disk.
 */
#include "base/WadFileName.h"

#include <QFile>

namespace {
QChar LowerAscii(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}
} // namespace

bool HasWadExtension(const QString& path) {
    const QString tail = path.right(4);
    QString lowered;
    for (QChar c : tail)
        lowered.append(LowerAscii(c));
    return lowered == QLatin1String(".wad");
}

QString SaveNameFor(const QString& path) {
    return HasWadExtension(path) ? path : path + QStringLiteral(".wad");
}

// The last three characters go whatever they are: level.wad gives level.txt. qMin stops at the
// start of shorter names.
QString DumpNameFor(const QString& path) { return path.chopped(qMin<qsizetype>(3, path.size())) + QStringLiteral("txt"); }

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
