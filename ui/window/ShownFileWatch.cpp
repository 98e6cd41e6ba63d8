/*
 * Both watcher signals lead to Look(), which compares the file's present stamp with the two that
 * Track() set and emits Changed() only when it matches neither.
 */
#include "window/ShownFileWatch.h"

#include <QFileInfo>

ShownFileWatch::ShownFileWatch(QObject* parent) : QObject(parent) {
    connect(&Watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Look(); });
    connect(&Watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Look(); });
}

void ShownFileWatch::Track(const QString& path) {
    if (!Watcher_.files().isEmpty())
        Watcher_.removePaths(Watcher_.files());
    if (!Watcher_.directories().isEmpty())
        Watcher_.removePaths(Watcher_.directories());
    Path_ = path;
    Tracked_ = Told_ = FileStamp::Of(path);
    if (path.isEmpty())
        return;
    // The folder is watched even when the file is missing, so its creation still reaches Look().
    Watcher_.addPath(QFileInfo(path).absolutePath());
    if (Tracked_.Exists)
        Watcher_.addPath(path);
}

bool ShownFileWatch::ChangedOnDisk() const { return !Path_.isEmpty() && !(FileStamp::Of(Path_) == Tracked_); }

// Tracked_ is left alone, so ChangedOnDisk() can still be true afterwards.
void ShownFileWatch::Acknowledge() { Told_ = FileStamp::Of(Path_); }

void ShownFileWatch::Look() {
    if (Path_.isEmpty())
        return;
    const FileStamp now = FileStamp::Of(Path_);
    // A file written anew by renaming is a new file: follow it again.
    if (now.Exists && !Watcher_.files().contains(Path_))
        Watcher_.addPath(Path_);
    if (now == Tracked_ || now == Told_)
        return;
    // Stored before the emit, so that a slot calling Track() has the last word on Told_.
    Told_ = now;
    emit Changed();
}
