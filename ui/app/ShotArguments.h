#pragma once
// pellomar-screenshot's command line: its usage and help, and the preview's
// form (--preview M A K WAD OUT.png, --static S WAD OUT.png, with their
// options) read into the render's request (session/RenderOperation.h).
#include "session/RenderOperation.h"

#include <QString>
#include <QStringList>

#include <optional>

// The usage lines of the preview's forms and their options.
const char* ShotUsage();
// --help: the window's form first, then the preview's.
void PrintShotHelp();
bool AsksForHelp(int argc, char** argv);

struct PreviewShotArguments {
    RenderRequest Request;
    bool Textures = false; // the preview window's texture view instead of the 3D view alone
    bool Bare = false;     // the object alone: no grid, skeleton, boxes, caption or problem
    QString Wad, Out;
};

// The preview's form, `arguments` starting with --preview or --static; none
// (after saying why, with the usage, on standard error) when it is wrong.
std::optional<PreviewShotArguments> ParsePreviewShot(const QStringList& arguments);
