#pragma once
// How the preview draws its object: textured, flat-shaded or as wires, with
// or without the skeleton and the box. The choice is remembered between runs.
#include "render/Renderer.h"

#include <QString>

struct PreviewViewOptions {
    ViewMode Shading = ViewMode::Textured;
    bool Skeleton = true;
    bool Box = true;
    friend bool operator==(const PreviewViewOptions&, const PreviewViewOptions&) = default;

    // What the renderer is asked to draw (the floor grid always).
    RenderOptions Render() const { return {Shading, Skeleton, Box, true}; }
};

// The word a shading is stored and named by ("textured", "flat", "wire").
QString ShadingName(ViewMode shading);

// The last choice saved, or the defaults; a stored value that names no
// shading keeps the default.
PreviewViewOptions LoadViewOptions();
void SaveViewOptions(const PreviewViewOptions& options);
