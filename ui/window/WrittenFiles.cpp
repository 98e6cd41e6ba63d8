/*
 * Compares files by one canonical spelling, so a relative path or a link matches the file it leads
 * to.
 */
#include "window/WrittenFiles.h"

#include <QDir>
#include <QFileInfo>

QString CanonicalPath(const QString& path) {
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // Qt returns an empty canonical path when the file does not exist.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

bool SameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && CanonicalPath(a) == CanonicalPath(b);
}

void WrittenFiles::Remember(const QString& path) { Paths_.insert(CanonicalPath(path)); }

bool WrittenFiles::Wrote(const QString& path) const { return Paths_.contains(CanonicalPath(path)); }
