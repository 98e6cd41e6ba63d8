#pragma once
// The texture bitmap's pages as images a view can draw: 256 texels wide, as
// many rows as the bitmap holds of the page, see-through texels transparent.
// Copies, so the record may change while they are shown.
#include <QImage>

#include <vector>

struct TWad;

std::vector<QImage> TexturePageImages(const TWad& wad);
