#include "platform/FileDialogs.h"

WadFileDialog::WadFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& folder)
    : QFileDialog(parent) {
    setAcceptMode(mode);
    // Neither dialog insists that a typed name exists: a missing file is
    // reported by the load itself, with its name.
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("Wad files (*.wad)"));
    // Name filters follow QDir::CaseSensitive; without it *.wad also lists
    // FOO.WAD and Foo.Wad, as WADs from Windows are often named.
    setFilter(filter() & ~QDir::CaseSensitive);
    // A chosen file replaces an existing one without asking.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setDirectory(folder);
}
