#pragma once
// Checks of what the game reads when it draws an object: the mesh pointers,
// the meshes they point at, the polygons' texture words, the texture table
// and the bitmap. These crash the game or draw garbage, and the rules of
// wad/ cannot see them, since wad/ keeps textures and meshes opaque. Findings
// have the form of CheckWad's and block no command of the tool:
//   error    WAD TextureSize          not a whole number of 768-byte rows
//   warning  WAD TextureSize          not a whole number of pages (the last page is short)
//   error    Texture i  Page          past the last page of the bitmap
//   error    Texture i  Width/Height  the rectangle leaves its page
//   error    Mesh i     Texture       a polygon of the mesh of MeshPointers[i] names an entry past the table
//   error    MeshPointer i            outside MeshData, on no mesh start, or the mesh there does not decode
//   note     Texture i  Page          entries no polygon uses, with the bytes they take
//   note     TexturePage p            a page no polygon uses, with its bytes
// The texture findings need the texture facts (version 129); the mesh
// pointer findings hold for every version. Reads the record only, in time and
// output linear in its size.
#include "wad/WadCheck.h"

#include <vector>

struct TWad;

// The findings above, in file order.
std::vector<WadFinding> CheckBodies(const TWad& wad);

// Everything wrong with the record: CheckWad's findings, then CheckBodies'.
// The command line's check and the window's problems panel both list these
// (with the work budget's after them).
std::vector<WadFinding> CheckWadAndBodies(const TWad& wad);
