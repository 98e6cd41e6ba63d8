#include "platform/FileDialogs.h"

WadFileDialog::WadFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder,
                             const QString& nameFilter)
    : QFileDialog(parent) {
    setAcceptMode(mode);
    // Neither dialog insists that a typed name exists: a missing file is
    // reported by the load itself, with its name.
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(nameFilter);
    // Name filters follow QDir::CaseSensitive; without it *.wad also lists
    // FOO.WAD and Foo.Wad, as WADs from Windows are often named.
    setFilter(filter() & ~QDir::CaseSensitive);
    // The window asks before replacing a file, after it has added the
    // extension the dialog does not know about.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setDirectory(folder);
}
