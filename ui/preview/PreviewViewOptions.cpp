/*
 * Keeps the shading, skeleton and box choices in QSettings, with the shading stored as its word.
 */
#include "preview/PreviewViewOptions.h"

#include <QSettings>

namespace {
constexpr ViewMode kShadings[] = {ViewMode::Textured, ViewMode::Flat, ViewMode::Wire};
const QString kShadingKey = QStringLiteral("preview/shading");
const QString kSkeletonKey = QStringLiteral("preview/skeleton");
const QString kBoxKey = QStringLiteral("preview/box");
} // namespace

QString ShadingName(ViewMode shading) {
    switch (shading) {
    case ViewMode::Textured: return QStringLiteral("textured");
    case ViewMode::Flat: return QStringLiteral("flat");
    case ViewMode::Wire: return QStringLiteral("wire");
    }
    return {};
}

PreviewViewOptions LoadViewOptions() {
    // A QSettings built without arguments goes by the application's and organization's names, so
    // those must be set before the first load.
    const QSettings settings;
    PreviewViewOptions options;
    const QString stored = settings.value(kShadingKey).toString();
    // A missing or unknown word matches none of the three and leaves the default in place.
    for (ViewMode shading : kShadings)
        if (stored == ShadingName(shading)) options.Shading = shading;
    // The default passed along is what comes back when the key was never saved.
    options.Skeleton = settings.value(kSkeletonKey, options.Skeleton).toBool();
    options.Box = settings.value(kBoxKey, options.Box).toBool();
    return options;
}

void SaveViewOptions(const PreviewViewOptions& options) {
    QSettings settings;
    settings.setValue(kShadingKey, ShadingName(options.Shading));
    settings.setValue(kSkeletonKey, options.Skeleton);
    settings.setValue(kBoxKey, options.Box);
}
