#pragma once
// pellomar-screenshot --textures: the preview window with its texture view
// open beside the 3D view, showing the object the render's request names
// (chosen and checked by the render operation, as the plain picture is):
// the pages with the object's rectangles outlined, scrolled to its first
// polygon's entry, which is marked.
#include "session/RenderOperation.h"

class ShotFile;

// Throws what ChooseRenderSubject throws; the exit status otherwise.
int TextureShot(const WadSession& session, const RenderRequest& request, ShotFile& out);
