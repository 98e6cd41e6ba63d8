/*
 * Looks keys up in kPreviewKeys by a linear search, both for the handlers and for the help lines.
 */
#include "preview/PreviewKeys.h"

#include <QKeySequence>

#include <algorithm>

namespace {

const PreviewKeyRow& RowOf(PreviewKey use) {
    const auto row = std::find_if(std::begin(kPreviewKeys), std::end(kPreviewKeys),
                                  [use](const PreviewKeyRow& r) { return r.Use == use; });
    // Checked in debug builds only, so a new PreviewKey must get its row together with its
    // enumerator.
    Q_ASSERT(row != std::end(kPreviewKeys)); // every use has its row
    return *row;
}

} // namespace

int KeyOf(PreviewKey use) { return RowOf(use).Keys[0]; }

bool IsKeyOf(PreviewKey use, int key) {
    const std::array<int, 2>& keys = RowOf(use).Keys;
    // 0 marks an unused second key; without the first test, key 0 would match each use that has
    // one key.
    return key != 0 && std::find(keys.begin(), keys.end(), key) != keys.end();
}

QStringList PreviewKeyLines() {
    QStringList lines;
    for (const PreviewKeyRow& row : kPreviewKeys) {
        QStringList keys;
        for (int key : row.Keys)
            if (key != 0) keys << QKeySequence(key).toString(QKeySequence::NativeText);
        // ZoomIn, with two keys, gives both joined by a comma before the tab.
        lines << QStringLiteral("%1\t%2").arg(keys.join(QStringLiteral(", ")), QLatin1String(row.What));
    }
    return lines;
}
