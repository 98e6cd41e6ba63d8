#pragma once
// How the preview draws its object: textured, flat-shaded or as wires, with
// or without the skeleton and the box. The choice is remembered between runs.
#include <QString>

enum class PreviewShading { Textured, Flat, Wire };

struct PreviewViewOptions {
    PreviewShading Shading = PreviewShading::Textured;
    bool Skeleton = true;
    bool Box = true;
    friend bool operator==(const PreviewViewOptions&, const PreviewViewOptions&) = default;
};

// The word a shading is stored and named by ("textured", "flat", "wire").
QString ShadingName(PreviewShading shading);

// The last choice saved, or the defaults; a stored value that names no
// shading keeps the default.
PreviewViewOptions LoadViewOptions();
void SaveViewOptions(const PreviewViewOptions& options);
