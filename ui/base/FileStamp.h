#pragma once
// What a file looked like at one moment: whether it was there, its size and
// the time it was last written. Two stamps that differ mean that someone
// wrote the file in between (or removed it); the window compares the stamp
// it took when it read or wrote a file with the file's stamp now before it
// writes over it.
#include <QDateTime>
#include <QString>

#include <cstdint>

struct FileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    QDateTime Modified;

    // The file's stamp now (a path that names nothing: not Exists).
    static FileStamp Of(const QString& path);
    bool operator==(const FileStamp& other) const;
};
