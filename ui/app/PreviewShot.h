#pragma once
// pellomar-screenshot --preview and --static: the render operation's picture
// of the object (session/RenderOperation.h), with the caption and problems
// written over it by the window's preview's own text routine, or with
// --textures the preview window's texture view (TextureShot.h). The output
// is made ready before the WAD is read.
#include <QStringList>

// `arguments` start with --preview or --static; the exit status: 0 written,
// 1 refused or failed, 2 a usage error.
int PreviewShot(const QStringList& arguments);
