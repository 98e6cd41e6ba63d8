#pragma once
// What the window remembers between runs: its geometry, its dock and
// splitter states, the last folder of its dialogs, whether the problems list
// was open, and the recent files. One settings file of the program's (on
// Linux under $XDG_CONFIG_HOME/Pellomar/).
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

std::unique_ptr<QSettings> OpenWindowSettings();

// The files opened or saved last, newest first, each once.
class RecentFiles {
public:
    static constexpr int kMaximum = 8;

    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear() { Paths_.clear(); }
    const QStringList& Paths() const { return Paths_; }

    // Read: the remembered list, after the files added in this run.
    void Read(const QSettings& settings);
    void Write(QSettings& settings) const;

private:
    QStringList Paths_;
};
