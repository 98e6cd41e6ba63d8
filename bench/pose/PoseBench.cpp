// The preview's work per frame on tut1's largest movable (the most polygons):
// the pose between two keyframes and the textured drawing of it into an
// 800 x 600 image, which must reach 60 frames a second. Opening the preview
// of each object of tut1 (loading it and drawing its first frame), which must
// take under 0.1 s for every one. And posing every keyframe of every movable
// of tut1 against building tut1's full outline, the other way of looking at
// the same keyframes. And drawing a 1 KB movable whose mesh tree puts one
// mesh 2^31 units away, which must cost what a small object's frame does.
// Drawn by the core renderer into its own pixel buffer,
// as the preview does before it writes its caption over the picture.
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/SubjectScenes.h"
#include "scene/PreviewSubject.h"
#include "support/ObjectWads.h"
#include "support/WadFixture.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kTut1 = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";

struct Tut1 {
    TWad wad;
    Tut1() {
        InitWad(wad);
        if (std::filesystem::exists(kTut1)) LoadWad(wad, kTut1);
    }
    ~Tut1() { FreeWad(wad); }
};

Tut1& Loaded() {
    static Tut1 tut1;
    return tut1;
}

std::size_t PolygonCount(const RigMeshes& meshes) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < meshes.Count(); ++i)
        if (const DecodedMesh* m = meshes.At(i)) n += m->Polygons.size();
    return n;
}

void BM_PoseAndDrawLargestMovable(benchmark::State& state) {
    const TWad& wad = Loaded().wad;
    if (!wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    // The movable with the most polygons among those with animations.
    MovableRig rig;
    RigMeshes meshes;
    for (std::int32_t m = 0; m < wad.MovableCount; ++m) {
        try {
            MovableRig r = BuildRig(wad, m);
            if (r.Animations.Count() == 0) continue;
            RigMeshes d = DecodeRigMeshes(wad, r);
            if (PolygonCount(d) > PolygonCount(meshes)) {
                rig = std::move(r);
                meshes = std::move(d);
            }
        } catch (const PellomarError&) {
        }
    }
    const std::int32_t a = rig.Animations.First;
    const std::int32_t keyframes = KeyframeCount(wad, a);
    const std::int64_t n = std::int64_t(rig.Meshes.size());
    const KeyframeValues first = ReadKeyframe(wad, a, 0, n);
    const KeyframeValues second = ReadKeyframe(wad, a, keyframes > 1 ? 1 : 0, n);

    Renderer renderer;
    const TexturePages pages(wad);
    RenderCamera camera = FrameScene(PosedScene(MovableRig{}, meshes, PoseRig(rig, first), std::nullopt));
    double t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 0.125;
        const Pose pose = PoseRig(rig, Interpolate(first, second, t));
        Scene scene = PosedScene(rig, meshes, pose, first.Box);
        scene.Table = wad.Textures;
        scene.Pages = &pages;
        benchmark::DoNotOptimize(renderer.Render(scene, camera, {}, 800, 600).Pixels.data());
        camera.Yaw += 0.01;
    }
    state.counters["movable"] = rig.Movable;
    state.counters["polygons"] = double(PolygonCount(meshes));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoseAndDrawLargestMovable)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each movable (at its first animation's first keyframe) and each static mesh
// of tut1 in turn, as the preview opens it: copied out of the record, posed,
// framed and drawn textured at 800 x 600. The counter "slowest ms" is the
// longest of them, which must stay under 100.
void BM_OpenPreviewOfEveryObject(benchmark::State& state) {
    const TWad& wad = Loaded().wad;
    if (!wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    double slowest = 0;
    const auto open = [&](std::int32_t movable, std::int32_t staticMesh) {
        const auto start = std::chrono::steady_clock::now();
        PreviewSubject subject;
        PreviewFrame frame;
        Scene scene;
        if (staticMesh >= 0) {
            subject.LoadStatic(wad, staticMesh);
            if (subject.StaticMesh()) scene = StaticScene(*subject.StaticMesh(), subject.StaticRecord());
        } else {
            subject.LoadMovable(wad, movable);
            if (!subject.Animations().empty()) subject.LoadAnimation(wad, subject.Animations().front().Index);
            frame = subject.KeyframeAt(0);
            if (subject.HasRig() && frame.Posed) scene = PosedScene(subject.Rig(), subject.Meshes(), *frame.Posed, std::nullopt);
        }
        scene.Table = subject.Textures()->Table;
        scene.Pages = &subject.Textures()->Pages;
        Renderer renderer;
        benchmark::DoNotOptimize(renderer.Render(scene, FrameScene(scene), {}, 800, 600).Pixels.data());
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (auto _ : state) {
        for (std::int32_t m = 0; m < wad.MovableCount; ++m) open(m, -1);
        for (std::int32_t s = 0; s < wad.StaticMeshCount; ++s) open(-1, s);
    }
    state.counters["objects"] = wad.MovableCount + wad.StaticMeshCount;
    state.counters["slowest ms"] = slowest;
}
BENCHMARK(BM_OpenPreviewOfEveryObject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview of a movable of two quads of 100 units, the second 2^31 - 1
// units from the first: its frame, grid and skeleton included, spans the
// object's size but draws no more lines than a small object's.
void BM_DrawFarMesh(benchmark::State& state) {
    WadFixture f = WadFixture::SingleObject(2);
    f.MeshData = FixtureMesh({{4, 0}}, 100);
    f.MeshPointers = {0, 0};
    f.MeshTree = {0, 2147483647, 0, 0};
    TWad wad = f.Wad();
    PreviewSubject subject;
    subject.LoadMovable(wad, 0);
    subject.LoadAnimation(wad, 0);
    const PreviewFrame frame = subject.KeyframeAt(0);
    if (!frame.Posed) {
        state.SkipWithError(frame.Problem.c_str());
        FreeWad(wad);
        return;
    }
    const Scene scene = PosedScene(subject.Rig(), subject.Meshes(), *frame.Posed, frame.Values->Box);
    Renderer renderer;
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(scene, FrameScene(scene), {}, 800, 600).Pixels.data());
    state.counters["radius"] = FrameScene(scene).Radius;
    FreeWad(wad);
}
BENCHMARK(BM_DrawFarMesh)->Unit(benchmark::kMillisecond);

void BM_PoseEveryKeyframe(benchmark::State& state) {
    const TWad& wad = Loaded().wad;
    if (!wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    std::int64_t posed = 0;
    for (auto _ : state) {
        posed = 0;
        for (std::int32_t m = 0; m < wad.MovableCount; ++m) {
            MovableRig rig;
            try {
                rig = BuildRig(wad, m);
            } catch (const PellomarError&) {
                continue;
            }
            for (std::int32_t a = rig.Animations.First; a < rig.Animations.End; ++a)
                for (std::int32_t k = 0; k < KeyframeCount(wad, a); ++k) {
                    try {
                        benchmark::DoNotOptimize(PoseRig(rig, ReadKeyframe(wad, a, k, std::int64_t(rig.Meshes.size()))));
                        ++posed;
                    } catch (const PellomarError&) {
                    }
                }
        }
    }
    state.counters["keyframes"] = double(posed);
}
BENCHMARK(BM_PoseEveryKeyframe)->Unit(benchmark::kMillisecond);

// The measure export and pose take of a rig's meshes before they decode them,
// against decoding them, over every movable of tut1: the measure walks each
// mesh's header only, so it must cost a small part of the decoding.
void RigMeshesOfEveryMovable(benchmark::State& state, bool measure) {
    const TWad& wad = Loaded().wad;
    if (!wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    std::vector<MovableRig> rigs;
    for (std::int32_t m = 0; m < wad.MovableCount; ++m) {
        try {
            rigs.push_back(BuildRig(wad, m));
        } catch (const PellomarError&) {
        }
    }
    for (auto _ : state)
        for (const MovableRig& rig : rigs) {
            if (measure) benchmark::DoNotOptimize(RigMeshesDecodeBytes(wad, rig));
            else benchmark::DoNotOptimize(DecodeRigMeshes(wad, rig));
        }
}
void BM_MeasureRigMeshes(benchmark::State& state) { RigMeshesOfEveryMovable(state, true); }
void BM_DecodeRigMeshes(benchmark::State& state) { RigMeshesOfEveryMovable(state, false); }
BENCHMARK(BM_MeasureRigMeshes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeRigMeshes)->Unit(benchmark::kMicrosecond);


void BM_BuildOutline(benchmark::State& state) {
    const TWad& source = Loaded().wad;
    if (!source.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    TWad wad;
    CopyWad(source, wad);
    OutlineStore store;
    for (auto _ : state) {
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(wad, false, store, counters, headless);
        benchmark::DoNotOptimize(store.Count());
    }
    FreeWad(wad);
}
BENCHMARK(BM_BuildOutline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
