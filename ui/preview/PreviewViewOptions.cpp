/*
 * Keeps the drawing choice in the window's settings file, one key per option. Loading starts from
 * the struct's defaults and replaces only what the file holds.
 */
#include "preview/PreviewViewOptions.h"

#include "base/WindowSettings.h"

#include <QSettings>

namespace {
constexpr ViewMode kShadings[] = {ViewMode::Textured, ViewMode::Flat, ViewMode::Wire};
const QString kShadingKey = QStringLiteral("preview/shading");
const QString kSkeletonKey = QStringLiteral("preview/skeleton");
const QString kBoxKey = QStringLiteral("preview/box");
} // namespace

// Saving writes this word and loading compares against it, so changing a word makes choices
// already stored fall back to the default.
QString ShadingName(ViewMode shading) {
    switch (shading) {
    case ViewMode::Textured: return QStringLiteral("textured");
    case ViewMode::Flat: return QStringLiteral("flat");
    case ViewMode::Wire: return QStringLiteral("wire");
    }
    return {};
}

// In the window's one settings file (before, a default QSettings put them in
// a folder named "Unknown Organization").
PreviewViewOptions LoadViewOptions() {
    const std::unique_ptr<QSettings> stored = OpenWindowSettings();
    const QSettings& settings = *stored;
    PreviewViewOptions options;
    // A missing key reads as an empty string, which matches none of the three words.
    const QString shadingName = settings.value(kShadingKey).toString();
    for (ViewMode shading : kShadings)
        if (shadingName == ShadingName(shading)) options.Shading = shading;
    options.Skeleton = settings.value(kSkeletonKey, options.Skeleton).toBool();
    options.Box = settings.value(kBoxKey, options.Box).toBool();
    return options;
}

void SaveViewOptions(const PreviewViewOptions& options) {
    // The QSettings object writes its pending changes when it is destroyed at the end of this
    // function.
    const std::unique_ptr<QSettings> stored = OpenWindowSettings();
    QSettings& settings = *stored;
    settings.setValue(kShadingKey, ShadingName(options.Shading));
    settings.setValue(kSkeletonKey, options.Skeleton);
    settings.setValue(kBoxKey, options.Box);
}
