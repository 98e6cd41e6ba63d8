#pragma once
// Watches the file the window shows, so that another program writing it is
// noticed: a file watcher on the file and its folder (an editor that saves by
// writing a new file and renaming it over the old one replaces the file the
// watcher followed), and the file's stamp taken when the window read or
// wrote it, which every write over it compares first.
#include "base/FileStamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class ShownFileWatch final : public QObject {
    Q_OBJECT
public:
    explicit ShownFileWatch(QObject* parent = nullptr);

    // The file `path` now holds what the window read or wrote (empty: none shown).
    void Track(const QString& path);
    const QString& Path() const { return Path_; }
    // True when the file is not as it was when it was last tracked.
    bool ChangedOnDisk() const;
    // The change noticed now is the one the user was told about: Changed is
    // not emitted again until the file changes once more.
    void Acknowledge();

signals:
    // The tracked file changed on disk since it was tracked (or last acknowledged).
    void Changed();

private:
    void Look();

    QFileSystemWatcher Watcher_;
    QString Path_;
    FileStamp Tracked_;
    FileStamp Told_; // the stamp the user was last told about
};
