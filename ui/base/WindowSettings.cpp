/*
 * Opens the settings file and keeps the recent list, where paths enter through Add in canonical
 * form, so one file is listed once, at its newest place.
 */
#include "base/WindowSettings.h"

#include "base/WrittenFiles.h"

namespace {
const QString kRecentKey = QStringLiteral("recent/files");
}

std::unique_ptr<QSettings> OpenWindowSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pellomar"),
                                       QStringLiteral("pellomar"));
}

void RecentFiles::Add(const QString& path) {
    Remove(path);
    Paths_.prepend(CanonicalPath(path));
    while (Paths_.size() > kMaximum)
        Paths_.removeLast();
}

void RecentFiles::Remove(const QString& path) {
    const QString canonical = CanonicalPath(path);
    Paths_.removeIf([&](const QString& known) { return known == canonical; });
}

void RecentFiles::Read(const QSettings& settings) {
    // Add puts each path in front, so both lists are walked from their oldest end. This run's
    // paths go in last and lead: remembered A, B with C from this run becomes C, A, B.
    const QStringList thisRun = Paths_;
    Paths_.clear();
    const QStringList remembered = settings.value(kRecentKey).toStringList();
    for (auto path = remembered.crbegin(); path != remembered.crend(); ++path)
        if (!path->isEmpty())
            Add(*path);
    for (auto path = thisRun.crbegin(); path != thisRun.crend(); ++path)
        Add(*path);
}

void RecentFiles::Write(QSettings& settings) const { settings.setValue(kRecentKey, Paths_); }
