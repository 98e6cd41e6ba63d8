/*
 * Takes a file's stamp from its metadata, without reading its content.
 */
#include "base/FileStamp.h"

#include <QFileInfo>

FileStamp FileStamp::Of(const QString& path) {
    FileStamp stamp;
    if (path.isEmpty())
        return stamp;
    const QFileInfo file(path);
    if (!file.exists())
        return stamp;
    stamp.Exists = true;
    stamp.Size = file.size();
    stamp.Modified = file.lastModified();
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const {
    // Two absent files compare equal; present ones must match in both size and time.
    return Exists == other.Exists && (!Exists || (Size == other.Size && Modified == other.Modified));
}
