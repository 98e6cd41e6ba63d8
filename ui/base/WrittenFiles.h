#pragma once
// Which files this window has written since it started, so that it replaces
// without asking only what it wrote itself and nobody wrote since; and when
// two paths name one file.
#include "base/FileStamp.h"

#include <QHash>
#include <QString>

class WrittenFiles {
public:
    // `path` now holds what this window wrote.
    void Remember(const QString& path);
    // True when this window wrote `path` and the file is still as it left it.
    bool Wrote(const QString& path) const;

private:
    QHash<QString, FileStamp> Stamps_; // by the paths' canonical form
};

// The path with its links and dot folders resolved when the file exists,
// else made absolute and cleaned.
QString CanonicalPath(const QString& path);
// True when both paths name the same file (an empty path names none).
bool SameFile(const QString& a, const QString& b);
