// pellomar-icons OUTDIR: draws the window's program emblem into the hicolor
// icon theme's folders under OUTDIR, as scalable/apps/pellomar.svg and
// NxN/apps/pellomar.png, so the installed icons and the window's icon are
// one picture.
#include "window/Pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSize = 64;

// mkpath makes the missing parents too and succeeds on a folder that already exists, so the tool
// can be run again over the same OUTDIR.
bool MakeFolder(const QString& folder) {
    if (QDir().mkpath(folder)) return true;
    std::fprintf(stderr, "pellomar-icons: cannot create the folder %s\n", qPrintable(folder));
    return false;
}

bool WriteSvg(const QString& folder) {
    if (!MakeFolder(folder)) return false;
    const QString path = folder + QStringLiteral("/pellomar.svg");
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Pellomar"));
    svg.setDescription(QStringLiteral("The program icon of Pellomar"));
    QPainter painter;
    // begin() is called by hand rather than through the constructor so that a file that cannot be
    // opened is seen here and reported.
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "pellomar-icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    PaintProgramEmblem(painter, kSvgSize);
    // Ending the painter is what makes the generator finish the document, so its result belongs to
    // the answer.
    return painter.end();
}

bool WritePng(const QString& folder, int size) {
    if (!MakeFolder(folder)) return false;
    const QString path = folder + QStringLiteral("/pellomar.png");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary pixels; whatever the emblem leaves unpainted must be cleared
    // first.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        PaintProgramEmblem(painter, size);
    }
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "pellomar-icons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pellomar-icons OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = WriteSvg(out + QStringLiteral("/scalable/apps"));
    for (const int size : kPngSizes) {
        // WritePng stands left of && so that the remaining sizes are still drawn after one has
        // failed.
        ok = WritePng(out + QStringLiteral("/%1x%1/apps").arg(size), size) && ok;
    }
    return ok ? 0 : 1;
}
