#pragma once
// Which files this window has written since it started, so that it replaces
// without asking only what it wrote itself; and when two paths name one file.
#include <QSet>
#include <QString>

class WrittenFiles {
public:
    void Remember(const QString& path);
    bool Wrote(const QString& path) const;

private:
    QSet<QString> Paths_; // by their canonical form
};

// The path with its links and dot folders resolved when the file exists,
// else made absolute and cleaned.
QString CanonicalPath(const QString& path);
// True when both paths name the same file (an empty path names none).
bool SameFile(const QString& a, const QString& b);
