#include "app/TextureShot.h"

#include "app/ShotFile.h"
#include "preview/PreviewWindow.h"
#include "preview/TextureView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

int TextureShot(const WadSession& session, const RenderRequest& request, ShotFile& out) {
    const RenderSubject chosen = ChooseRenderSubject(session, request);
    // The record as loaded, its repairs pending (so posed as commands see it), with the render's measure of the meshes.
    PreviewWindow preview(session.Wad(), {}, nullptr, SessionMeshBudget(session));
    if (request.Static) {
        preview.ShowStatic(chosen.Object);
    } else {
        preview.ShowMovable(chosen.Object);
        if (chosen.MeshesFrom) preview.ShowMeshesOf(*chosen.MeshesFrom);
        preview.ShowAnimation(std::int32_t(request.Animation), std::int32_t(request.Keyframe));
    }
    preview.resize(1400, 800);
    preview.show();
    const std::vector<std::int32_t>& outlined = preview.Textures->Outlined();
    const std::int32_t first = outlined.empty() ? -1 : outlined.front();
    preview.ShowTextureEntry(first);
    int status = 0;
    // Once laid out (the events of the show handled, with no fixed wait),
    // scrolled to the entry and grabbed.
    QTimer::singleShot(0, &preview, [&] {
        preview.ShowTextureEntry(first);
        QTimer::singleShot(0, &preview, [&] {
            // The pickers' clear buttons fade in over a fraction of a second:
            // drawn as they end, without waiting for them.
            for (QLineEdit* edit : preview.findChildren<QLineEdit*>()) {
                if (!edit->isClearButtonEnabled() || edit->text().isEmpty()) continue;
                for (QToolButton* clear : edit->findChildren<QToolButton*>()) clear->setProperty("opacity", 1.0);
            }
            if (!out.Write(preview.grab().toImage())) status = 1;
            QApplication::quit();
        });
    });
    QApplication::exec();
    return status;
}
