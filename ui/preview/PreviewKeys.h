#pragma once
// Every key of the preview, in one table: the view menu's items, the
// preview's and the texture view's key handlers and the floating dock take
// their keys from it, and Help > Keys lists it, so the two cannot disagree.
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <array>

enum class PreviewKey {
    Textured,
    FlatShaded,
    Wireframe,
    Skeleton,
    Box,
    Textures,
    PlayPause,
    PreviousKeyframe,
    NextKeyframe,
    HomeView,
    ZoomIn,
    ZoomOut,
    CloseFloating,
};

struct PreviewKeyRow {
    PreviewKey Use;
    std::array<int, 2> Keys; // Qt::Key values, a second one or 0
    const char* What;        // for Help > Keys
};

inline constexpr PreviewKeyRow kPreviewKeys[] = {
    {PreviewKey::Textured, {Qt::Key_1, 0}, "In the preview: textured"},
    {PreviewKey::FlatShaded, {Qt::Key_2, 0}, "In the preview: flat-shaded"},
    {PreviewKey::Wireframe, {Qt::Key_3, 0}, "In the preview: wireframe"},
    {PreviewKey::Skeleton, {Qt::Key_K, 0}, "In the preview: shows or hides the skeleton"},
    {PreviewKey::Box, {Qt::Key_B, 0}, "In the preview: shows or hides the bounding box"},
    {PreviewKey::Textures, {Qt::Key_T, 0}, "In the preview: shows or hides the texture pages"},
    {PreviewKey::PlayPause, {Qt::Key_Space, 0}, "In the preview: plays or pauses"},
    {PreviewKey::PreviousKeyframe, {Qt::Key_Left, 0}, "In the preview: the previous keyframe"},
    {PreviewKey::NextKeyframe, {Qt::Key_Right, 0}, "In the preview: the next keyframe"},
    {PreviewKey::HomeView, {Qt::Key_Home, 0}, "In the preview: the home view"},
    {PreviewKey::ZoomIn, {Qt::Key_Plus, Qt::Key_Equal}, "In the texture pages: zooms in"},
    {PreviewKey::ZoomOut, {Qt::Key_Minus, 0}, "In the texture pages: zooms out"},
    {PreviewKey::CloseFloating, {Qt::Key_Escape, 0}, "In the floating preview: closes it"},
};

// The first key of `use`.
int KeyOf(PreviewKey use);
// Whether `key` (a Qt::Key) is one of the keys of `use`.
bool IsKeyOf(PreviewKey use, int key);
// "1\tIn the preview: textured" and so on, one line per row of kPreviewKeys.
QStringList PreviewKeyLines();
