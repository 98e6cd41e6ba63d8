#include "app/PreviewShot.h"

#include "app/ShotArguments.h"
#include "app/ShotFile.h"
#include "app/TextureShot.h"
#include "preview/PreviewPainter.h"
#include "session/RenderOperation.h"
#include "session/WadSession.h"
#include "wad/PellomarError.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <optional>

namespace {

QString Lines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out.join(QLatin1Char('\n'));
}

// The render's pixels with its texts written over them as the window's
// view writes them; a bare picture is the object alone (with the
// renderer's note, as the view draws it).
QImage Picture(const RenderResult& render, bool bare) {
    const RenderImage& pixels = render.Image;
    // The renderer's pixels as they are: 0xFFRRGGBB is QImage's RGB32.
    QImage image = QImage(reinterpret_cast<const uchar*>(pixels.Pixels.data()), pixels.Width, pixels.Height,
                          pixels.Width * 4, QImage::Format_RGB32)
                       .copy();
    QPainter painter(&image);
    DrawPreviewTexts(painter, image.rect(), bare ? QString() : Lines(render.Caption),
                     WithSkippedNote(bare ? QString() : Lines(render.Problems), render.SkippedNote));
    return image;
}

} // namespace

int PreviewShot(const QStringList& arguments) {
    const std::optional<PreviewShotArguments> shot = ParsePreviewShot(arguments);
    if (!shot) return 2;
    // Made ready before the WAD is read: a picture that cannot be written costs no work.
    const std::unique_ptr<ShotFile> shotFile = OpenShotFile(shot->Out, {shot->Wad});
    if (!shotFile) return 1;
    try {
        const WadSession session(shot->Wad.toStdString());
        if (shot->Textures) return TextureShot(session, shot->Request, *shotFile);
        const RenderResult render = RenderPicture(session, shot->Request);
        // What is wrong is said on standard error, with or without --bare.
        const QImage image = Picture(render, shot->Bare);
        for (const std::string& problem : render.Problems)
            std::fprintf(stderr, "pellomar-screenshot: %s: %s\n", session.Name().c_str(), problem.c_str());
        return shotFile->Write(image) ? 0 : 1;
    } catch (const PellomarError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
