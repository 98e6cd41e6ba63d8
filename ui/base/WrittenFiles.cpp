/*
 * Keys each written file by its canonical path, so a link and its target share one stamp.
 */
#include "base/WrittenFiles.h"

#include <QDir>
#include <QFileInfo>

QString CanonicalPath(const QString& path) {
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist; the cleaned absolute path
    // stands in, so it still compares.
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

bool SameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && CanonicalPath(a) == CanonicalPath(b);
}

void WrittenFiles::Remember(const QString& path) { Stamps_.insert(CanonicalPath(path), FileStamp::Of(path)); }

bool WrittenFiles::Wrote(const QString& path) const {
    const auto found = Stamps_.constFind(CanonicalPath(path));
    return found != Stamps_.constEnd() && *found == FileStamp::Of(path);
}
