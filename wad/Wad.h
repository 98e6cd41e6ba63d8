#pragma once
// The in-memory WAD record and the routines that read, write, copy and
// rebuild it. Counts are the signed 32-bit fields of the file; every routine
// keeps each array exactly as long as its count says (MeshData: 2 bytes a word).
#include "WadRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteSource;
class ByteSink;
class FileLayer;

struct TWad {
    bool Loaded = false;
    std::int32_t Version = 0;
    std::int32_t TextureCount = 0;
    std::vector<TWadTexture> Textures;
    std::int32_t TextureSize = 0;
    // A plain block, owned by the record while Loaded is true and released
    // only by FreeWad; none when TextureSize is 0.
    std::unique_ptr<std::uint8_t[]> TextureBitmap;
    std::int32_t MeshPointerCount = 0;
    std::vector<std::int32_t> MeshPointers;
    std::int32_t MeshWordCount = 0; // 16-bit words
    std::vector<std::uint8_t> MeshData; // 2 * MeshWordCount bytes
    std::int32_t AnimationCount = 0;
    std::vector<TWadAnimation> Animations;
    std::int32_t StateChangeCount = 0;
    std::vector<TWadStateChange> StateChanges;
    std::int32_t DispatchCount = 0;
    std::vector<TWadDispatch> Dispatches;
    std::int32_t CommandCount = 0;
    std::vector<std::uint16_t> Commands;
    std::int32_t MeshTreeCount = 0;
    std::vector<std::int32_t> MeshTree;
    std::int32_t FrameWordCount = 0;
    std::vector<std::uint16_t> Frames;
    std::int32_t MovableCount = 0;
    std::vector<TWadMovable> Movables;
    std::int32_t StaticMeshCount = 0;
    std::vector<TWadStaticMesh> StaticMeshes;
};

// Marks a record empty (Loaded false); nothing else.
void InitWad(TWad& wad);
// Releases the texture block when Loaded is true and clears Loaded; a no-op otherwise.
void FreeWad(TWad& wad);

// Reads the whole file into the record and returns Loaded. Throws
// PellomarError with the reason on every failure ("No such file or
// directory", "file ends inside Textures: ..."); the caller names the file.
// The record then ends Released (Loaded false) and within the record's
// invariants.
bool LoadWad(TWad& wad, const std::string& path);
// The same over any byte source.
bool LoadWad(TWad& wad, ByteSource& source);

// Writes the record as a WAD file, atomically: on failure the target is
// untouched and PellomarError gives the reason ("the file is
// write-protected", "No space left on device").
void SaveWad(const TWad& wad, const std::string& path);
// The same through a given file-system layer (a test can make its calls fail).
void SaveWad(const TWad& wad, const std::string& path, FileLayer& layer);
// Writes the record's bytes to a sink (memory, a test double, a file).
void SaveWad(const TWad& wad, ByteSink& sink);

// Deep copy into a fresh record; shares no array or block with the source.
void CopyWad(const TWad& source, TWad& dest);
// Whether two records would save as the same bytes: the same version, counts
// and elements. Throws PellomarError when either is out of step with its counts.
bool SameRecords(const TWad& a, const TWad& b);

// What a rebuild did beyond re-packing, for the caller to report.
struct TRebuildReport {
    std::int64_t FilledFrameWords = 0; // keyframe words taken from past the end of Frames, written as 0
    std::int64_t FilledAnimations = 0; // animations with at least one such word
};

// Re-packs the animation data in place. On any refusal the record is unchanged.
TRebuildReport RebuildWad(TWad& wad);

// Number of keyframes stored for an animation; 0 or less means none.
// Throws PellomarError when FrameRate is 0 and FrameStart differs from FrameEnd.
std::int32_t RealFrameCount(const TWadAnimation& animation);
