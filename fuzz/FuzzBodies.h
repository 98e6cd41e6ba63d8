#pragma once
// The bodies of the fuzz targets. Each takes one candidate WAD file as bytes,
// runs it through the core entirely in memory and returns normally when the
// core either handled the file or rejected it with a PellomarError. A broken
// property throws FuzzPropertyViolation; anything else the core lets escape
// propagates as it is. The libFuzzer wrappers and the regression replay test
// call the very same functions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A property that must hold for every input did not. Deliberately not a
// PellomarError, so that neither a target nor a caller mistakes it for a rejection.
class FuzzPropertyViolation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Hostile WADs can describe outlines of billions of lines; the targets keep
// the store this small and count the limit error as an ordinary rejection.
// Every structure of the format fits well below it (the whole outline of
// samples/demo.wad is 707 lines), and hostile inputs stay cheap to reject:
// at 200,000 lines they cost a fifth of a second each under the sanitizers.
inline constexpr std::size_t kFuzzOutlineNodeLimit = 20'000;

// Outline store `slot` (below kReusedOutlineStores) of this process, kept
// from input to input: the builder restarts it, and its seals keep the room
// each outline leaves unused, so that the next outline need not get it back
// from the system (under AddressSanitizer, fresh mappings each time, which
// were most of a small outline's cost). What the outline itself needs is
// the store's TrimmedMemoryBytes().
class OutlineStore;
inline constexpr std::size_t kReusedOutlineStores = 2;
OutlineStore& ReusedOutlineStore(std::size_t slot);

using FuzzBytes = std::span<const std::uint8_t>;

// Load from bytes; a loaded record keeps its counts in step with its arrays
// and saves back to exactly the bytes it was read from.
void FuzzLoad(FuzzBytes input);
// Load, build the full outline, dump it to memory.
void FuzzOutlineDump(FuzzBytes input);
// Load, rebuild, save, load again: the reloaded record saves to the same
// bytes as the rebuilt one. A refused rebuild leaves the record unchanged.
void FuzzRebuildRoundTrip(FuzzBytes input);
// Load, full outline (which repairs), save, load, full outline again. A WAD
// with nothing to repair outlines the same after the round trip and counts no
// repair; a repaired one settles: from the second build on the record stays
// as it is and every build gives the same outline.
void FuzzRepairRoundTrip(FuzzBytes input);

// Load, check, then do what the check predicts: the full outline fails
// exactly when a finding blocks "outline", the listed repairs applied to the
// loaded record give the outlined record and its quick-fix count, and
// RebuildWad on the outlined record refuses exactly when a finding blocks
// "rebuild". Inputs whose outline reaches the targets' node limit, or whose
// rebuild would take more than kFuzzRebuildWordLimit keyframe words, are
// beyond the targets' budget and pass unchecked.
void FuzzCheckContract(FuzzBytes input);
inline constexpr std::int64_t kFuzzRebuildWordLimit = 16'000'000;
// The same with an outline of up to `outlineNodeLimit` lines, for tests over
// real WADs, whose outlines are larger than the targets allow.
void CheckContract(FuzzBytes input, std::size_t outlineNodeLimit);
// The contract with the object commands, part of CheckContract: for each of
// the first kFuzzObjectsMoved movables and static meshes, export (up to its
// budget check, before any page is encoded), extract (both for version 129
// only, which they require of the whole WAD), pose (the rig) and the
// preview of a static mesh (its mesh) refuse it only when CheckWadAndBodies
// (`findings`, of `loaded`) reports an error naming it: at its own record,
// at an animation of its range or at a state change its animations' state
// changes span.
struct TWad;
struct WadFinding;
void RequireObjectCommandsAsChecked(const TWad& loaded, const std::vector<WadFinding>& findings);
// The rule those refusals keep: whether an error of `findings` names `object`
// of `wad` (the record as the commands read it, repairs made).
struct ObjectRef;
bool CheckNamesObject(const TWad& wad, const std::vector<WadFinding>& findings, const ObjectRef& object);

// Load, measure the outline (full with repairs, full without, quick-load),
// build each that fits the targets' node limit: the predicted lines are the
// lines built, the real dump's bytes and the store's memory lie between
// 1/1.1 of the prediction (less a small constant) and the prediction, every
// line has a place within the file, and the rebuilt size predicted is the
// size of the rebuilt WAD saved.
void FuzzOutlineMeasure(FuzzBytes input);
// Load, decode every mesh the mesh pointers name, decode each polygon's
// texture, check meshes and textures, and draw the meshes textured: a
// polygon with no texture fault has its corners on its rectangle and the
// rectangle inside the bitmap, and (under AddressSanitizer) no texel is read
// outside the bitmap for any input.
void FuzzTextures(FuzzBytes input);
// Load (any version is taken as 129, so that every input reaches the mover),
// then extract each of the first few objects and merge the extract back,
// replacing the object. An extract or merge either succeeds with a record
// within its invariants that saves and loads again, holding the one object,
// or is refused with the target as it was; an extract merged into an empty
// WAD is never refused. Then one object is replaced by a changed copy of its
// extract, leaving every other extracting as before (ChangedCopyMerge.h).
void FuzzObjectsRoundTrip(FuzzBytes input);
inline constexpr std::int64_t kFuzzObjectsMoved = 4; // movables, and as many static meshes

// Load the input and a copy with one byte changed, outline both without
// repairs and diff them both ways and each with itself: a WAD never differs
// from itself, each change's relative path adds up to its whole path, and
// the report stays within MeasureOutlineDiff's bound (DiffFuzzBody.cpp).
void FuzzDiffPair(FuzzBytes input);
// Load, outline, make random edits of random value lines as the window makes
// them: saved and loaded again, the record outlines as the edited outline
// shows it, the bytes differ only where the edits wrote, and undoing them
// all gives the input's bytes.
void FuzzEditRoundTrip(FuzzBytes input);

// Load, repair as the outline does, export every object (the first
// kFuzzExportObjects) as .glb and as .gltf, each refused when it would need
// more than kFuzzExportBytes: a refusal is a PellomarError naming the
// object; an export is a whole file (a .glb's lengths add up to its size,
// a .gltf is one JSON object) and the two forms carry the same warnings.
void FuzzExport(FuzzBytes input);
inline constexpr std::size_t kFuzzExportObjects = 16;
inline constexpr std::uint64_t kFuzzExportBytes = std::uint64_t{8} << 20;

// Load, then pose as pellomar-cli pose and the preview do, through the
// repaired view: every movable's rig, its decoded meshes and every keyframe
// of its animations (up to kFuzzPoseKeyframeLimit keyframes in all). A rig
// hangs each mesh from an earlier one; a decoded polygon names only vertices
// of its mesh; a keyframe has a rotation for every mesh; interpolation keeps
// every angle in [0, 1) turn.
void FuzzPose(FuzzBytes input);
inline constexpr std::int64_t kFuzzPoseKeyframeLimit = 4'000;

// Open a session from the bytes and check it with the budget's findings
// (SessionFuzzBody.cpp): the outline's, the dump's and the rebuild's budget
// refusals happen exactly when a finding of check says so; a full outline
// leaves the record as the session's view of its repairs showed it,
// and none pending.
void FuzzSessionCheck(FuzzBytes input);

// The input is a glTF file: read (a refusal is a PellomarError), each of its
// first clips converted into the movable of a small WAD built here (three
// meshes, two animations) and spliced in by replacing the first animation
// and as a new one. The reader's nodes and channels are in range; the
// keyframes number ceil(span / rate) + 1 of one or two words a mesh; a
// spliced record stays within its invariants, reads every keyframe back and
// saves and loads as itself.
void FuzzImport(FuzzBytes input);
inline constexpr std::int64_t kFuzzImportMeshes = 3;
inline constexpr std::uint64_t kFuzzImportBytes = std::uint64_t{8} << 20;

// Open a session from the bytes and render, as pellomar-screenshot does,
// keyframes of the first few movables (the first and the last of their
// animations, one in another movable's meshes) and the first few static
// meshes, the first of each also by its slot name, small, in every view
// mode (RenderFuzzBody.cpp): each is a picture
// of exactly the size asked for, or refused with a PellomarError naming the
// file, for the budget or for an error of check that names the object; an
// object, animation or keyframe the WAD does not have is refused.
void FuzzRender(FuzzBytes input);

struct FuzzTarget {
    const char* Name; // also the folder of its regression inputs
    void (*Body)(FuzzBytes input);
};

// Every target, from fuzz/targets.list (made into initialisers by the build).
inline constexpr FuzzTarget kFuzzTargets[]{
#include "FuzzTargetList.inc"
};
