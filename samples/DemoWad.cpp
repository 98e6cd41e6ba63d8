#include "DemoWad.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Meshes of the creature, in mesh-pointer order.
enum Mesh : int { kBody, kHead, kLeftWing, kLeftTip, kRightWing, kRightTip, kTail, kTailTip, kMeshCount };

// Animations, in record order.
enum Animation : std::uint16_t { kHover, kFly, kAttack, kFall, kDead, kAnimationCount };

// State ids the animations and state changes use.
enum State : std::uint16_t { kStateHover = 1, kStateFly = 2, kStateAttack = 3, kStateFall = 4, kStateDead = 5 };

// One keyframe: box and offset words, then 11 rotation words (three-axis
// entries for body and wings, single-axis entries for the rest).
constexpr std::uint8_t kFrameSize = 9 + 11;

// Angles in keyframes: 1024 units make a full turn.
constexpr int Wrap(int angle) { return ((angle % 1024) + 1024) % 1024; }

std::uint16_t Word(int value) { return static_cast<std::uint16_t>(value); }

// Deterministic noise for the texture page.
struct Lcg {
    std::uint32_t state = 20240611u;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    }
};

void AddTextures(TWad& wad) {
    // Four 32x32 tiles on page 0: fur, wing membrane, claws, eye.
    const std::uint8_t tiles[][2] = {{0, 0}, {32, 0}, {64, 0}, {96, 0}};
    for (const auto& t : tiles) {
        TWadTexture tex{};
        const std::uint8_t bytes[8] = {t[0], t[1], 0, 0, 0, 31, 0, 31}; // x, y, page, flip and extent
        std::memcpy(tex.Bytes, bytes, sizeof bytes);
        wad.Textures.push_back(tex);
    }
    wad.TextureCount = static_cast<std::int32_t>(wad.Textures.size());

    // One 256 x 32 strip of 24-bit pixels; only the first 128 columns are painted.
    constexpr int kWidth = 256, kHeight = 32;
    wad.TextureSize = kWidth * kHeight * 3;
    wad.TextureBitmap = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(wad.TextureSize));
    const std::uint8_t base[4][3] = {{96, 72, 48}, {140, 90, 96}, {210, 200, 180}, {200, 40, 20}};
    Lcg noise;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* px = &wad.TextureBitmap[static_cast<std::size_t>((y * kWidth + x) * 3)];
            if (x >= 128) { px[0] = px[1] = px[2] = 0; continue; }
            const int grain = static_cast<int>(noise.Next() % 24) - 12;
            for (int c = 0; c < 3; ++c) {
                const int v = base[x / 32][c] + grain - (y / 4);
                px[c] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
}

void PutMeshWord(std::vector<std::uint8_t>& data, int value) {
    const auto w = Word(value);
    data.push_back(static_cast<std::uint8_t>(w & 0xFF));
    data.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Each mesh is a box in the layout the game reads: bounding sphere (centre,
// 32-bit radius), eight corners, eight corner normals, and six quads (shape
// 9, four corner indices, texture, attributes and one more byte): 196 bytes,
// a multiple of four. The mesh pointers are the byte offsets of the meshes.
void AddMeshes(TWad& wad) {
    struct Box { int hx, hy, hz, texture; };
    const std::array<Box, kMeshCount> boxes{{
        {40, 35, 70, 0}, {25, 22, 30, 0}, {60, 6, 45, 1}, {70, 4, 35, 1},
        {60, 6, 45, 1}, {70, 4, 35, 1}, {12, 10, 45, 0}, {8, 6, 40, 2},
    }};
    constexpr int kQuadShape = 9;
    for (const Box& b : boxes) {
        wad.MeshPointers.push_back(static_cast<std::int32_t>(wad.MeshData.size()));
        auto& d = wad.MeshData;
        PutMeshWord(d, 0); PutMeshWord(d, 0); PutMeshWord(d, 0);      // sphere centre
        const int radius = b.hx + b.hy + b.hz;
        PutMeshWord(d, radius); PutMeshWord(d, 0);                    // radius, 32-bit
        PutMeshWord(d, 8);                                            // corners
        for (int c = 0; c < 8; ++c) {
            PutMeshWord(d, (c & 1) ? b.hx : -b.hx);
            PutMeshWord(d, (c & 2) ? b.hy : -b.hy);
            PutMeshWord(d, (c & 4) ? b.hz : -b.hz);
        }
        PutMeshWord(d, 8);                                            // normals, 1.0 = 16384
        for (int c = 0; c < 8; ++c) {
            PutMeshWord(d, (c & 1) ? 9459 : -9459);
            PutMeshWord(d, (c & 2) ? 9459 : -9459);
            PutMeshWord(d, (c & 4) ? 9459 : -9459);
        }
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        PutMeshWord(d, 6);                                            // polygons
        for (const auto& q : quads) {
            PutMeshWord(d, kQuadShape);
            for (int v : q) PutMeshWord(d, v);
            PutMeshWord(d, b.texture);
            d.push_back(0);                                           // attributes
            d.push_back(0);
        }
    }
    wad.MeshPointerCount = static_cast<std::int32_t>(wad.MeshPointers.size());
    wad.MeshWordCount = static_cast<std::int32_t>(wad.MeshData.size() / 2);
}

// Groups of four words for meshes 01 to 07: nesting flag and the pivot's
// offset from the parent mesh. Head hangs below the body one level deeper
// (push), each wing below the body again (pop and push) with its tip below it,
// the tail below the body (pop) and the tail tip below the tail.
void AddMeshTree(TWad& wad) {
    constexpr std::int32_t kDamagedFlag = 7; // the second damaged value: valid flags are 0 to 3
    wad.MeshTree = {
        2, 0,    -20, 110,  // head
        3, -60,  -10, 20,   // left wing
        0, -140, 0,   0,    // left wing tip
        3, 60,   -10, 20,   // right wing
        0, 140,  0,   0,    // right wing tip
        1, 0,    0,   -90,  // tail
        kDamagedFlag, 0, 0, -80, // tail tip
    };
    wad.MeshTreeCount = static_cast<std::int32_t>(wad.MeshTree.size());
}

struct Pose {
    int bob;       // vertical offset of the body
    int pitch;     // body X angle
    int flap;      // wing Z angle, mirrored on the right wing
    int tipFlap;   // extra bend of the wing tips
    int headTurn;  // head Y angle
    int tailSwing; // tail X angle
};

std::uint16_t SingleAxis(int axis, int angle) { return Word((axis << 14) | (Wrap(angle) << 2)); }

void PutThreeAxes(std::vector<std::uint16_t>& frames, int x, int y, int z) {
    const std::uint32_t packed = (std::uint32_t(Wrap(x)) << 20) | (std::uint32_t(Wrap(y)) << 10) | std::uint32_t(Wrap(z));
    frames.push_back(static_cast<std::uint16_t>(packed >> 16));
    frames.push_back(static_cast<std::uint16_t>(packed & 0xFFFF));
}

void PutKeyframe(std::vector<std::uint16_t>& frames, const Pose& p) {
    const int span = 200 + p.flap / 2; // wings reach further out when level
    // Around the body at -300: head and tail in Z, the wings in X.
    for (int v : {-span, span, -350 + p.bob, -250 + p.bob, -210, 140}) frames.push_back(Word(v));
    for (int v : {0, -300 + p.bob, 0}) frames.push_back(Word(v));
    PutThreeAxes(frames, p.pitch, 0, 0);                 // body
    frames.push_back(SingleAxis(2, p.headTurn));         // head, Y
    PutThreeAxes(frames, 0, 0, p.flap);                  // left wing
    frames.push_back(SingleAxis(3, p.tipFlap));          // left tip, Z
    PutThreeAxes(frames, 0, 0, -p.flap);                 // right wing
    frames.push_back(SingleAxis(3, -p.tipFlap));         // right tip, Z
    frames.push_back(SingleAxis(1, p.tailSwing));        // tail, X
    frames.push_back(SingleAxis(1, p.tailSwing / 2));    // tail tip, X
}

struct AnimationPlan {
    State state;
    std::uint16_t frameStart, frameEnd;
    std::uint8_t frameRate;
    std::uint16_t speed;
    std::uint16_t nextAnimation;
    std::vector<Pose> keyframes; // exactly as many as the frame count asks for
};

std::vector<AnimationPlan> Plans() {
    const int wave[] = {0, 48, 96, 48, 0, -48};
    std::vector<AnimationPlan> plans;
    AnimationPlan hover{kStateHover, 0, 19, 5, 0, kHover, {}};
    for (int k = 0; k < 5; ++k) hover.keyframes.push_back({wave[k] / 4, 0, wave[k], wave[k] / 2, 16 * (k - 2), -wave[k] / 3});
    AnimationPlan fly{kStateFly, 20, 39, 5, 24, kFly, {}};
    for (int k = 0; k < 5; ++k) fly.keyframes.push_back({wave[k] / 6, 40, wave[k] + 32, wave[k] / 2, 0, -20});
    AnimationPlan attack{kStateAttack, 40, 59, 4, 40, kHover, {}};
    for (int k = 0; k < 6; ++k) attack.keyframes.push_back({-10 * k, 20 * k, wave[k], 0, 0, 10 * k});
    AnimationPlan fall{kStateFall, 60, 75, 4, 0, kDead, {}};
    for (int k = 0; k < 5; ++k) fall.keyframes.push_back({60 * k, 64 * k, -40 * k, -20 * k, 30 * k, 16 * k});
    // The first damaged value: FrameEnd one below FrameStart. Its single keyframe
    // is stored all the same, since the count comes out as 1 either way.
    AnimationPlan dead{kStateDead, 76, 75, 1, 0, kDead, {}};
    dead.keyframes.push_back({300, 256, -160, -80, 120, 64});
    plans = {hover, fly, attack, fall, dead};
    return plans;
}

struct StatePlan {
    State to;
    std::vector<TWadDispatch> dispatches;
};

// Which state each animation can change to, and where each change lands.
std::vector<std::vector<StatePlan>> StateChangePlans() {
    return {
        {{kStateFly, {{0, 19, kFly, 20}}},
         {kStateAttack, {{0, 9, kAttack, 40}, {10, 19, kAttack, 40}}},
         {kStateFall, {{0, 19, kFall, 60}}}},
        {{kStateHover, {{20, 39, kHover, 0}}}, {kStateFall, {{20, 39, kFall, 60}}}},
        {{kStateFall, {{40, 59, kFall, 60}}}},
        {{kStateDead, {{74, 75, kDead, 76}}}},
        {},
    };
}

// Commands per animation, every opcode used once or more: 1 moves the
// object, 2 gives it a jump velocity, 3 and 4 take no operand, 5 plays a
// sound on a frame and 6 triggers an effect on a frame.
std::vector<std::vector<std::vector<std::uint16_t>>> CommandPlans() {
    return {
        {{5, 5, 310}},
        {{5, 22, 310}, {5, 32, 310}},
        {{5, 46, 311}, {6, 48, 0}},
        {{2, 15, 0}, {5, 62, 312}, {1, 0, 128, 0}},
        {{3}, {4}},
    };
}

void AddAnimations(TWad& wad) {
    const auto plans = Plans();
    const auto states = StateChangePlans();
    const auto commands = CommandPlans();
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const AnimationPlan& p = plans[i];
        TWadAnimation a{};
        a.FrameOffset = static_cast<std::int32_t>(wad.Frames.size() * 2);
        a.FrameRate = p.frameRate;
        a.FrameSize = kFrameSize;
        a.StateId = p.state;
        a.Speed = p.speed;
        a.FrameStart = p.frameStart;
        a.FrameEnd = p.frameEnd;
        a.NextAnimation = p.nextAnimation;
        a.NextFrame = plans[p.nextAnimation].frameStart;
        a.NumStateChanges = static_cast<std::uint16_t>(states[i].size());
        a.StateChange = static_cast<std::uint16_t>(wad.StateChanges.size());
        a.NumAnimCom = static_cast<std::uint16_t>(commands[i].size());
        a.AnimCom = static_cast<std::uint16_t>(wad.Commands.size());
        wad.Animations.push_back(a);

        for (const StatePlan& s : states[i]) {
            wad.StateChanges.push_back({s.to, static_cast<std::uint16_t>(s.dispatches.size()),
                                        static_cast<std::uint16_t>(wad.Dispatches.size())});
            wad.Dispatches.insert(wad.Dispatches.end(), s.dispatches.begin(), s.dispatches.end());
        }
        for (const auto& c : commands[i]) wad.Commands.insert(wad.Commands.end(), c.begin(), c.end());
        for (const Pose& pose : p.keyframes) PutKeyframe(wad.Frames, pose);
    }
    wad.AnimationCount = static_cast<std::int32_t>(wad.Animations.size());
    wad.StateChangeCount = static_cast<std::int32_t>(wad.StateChanges.size());
    wad.DispatchCount = static_cast<std::int32_t>(wad.Dispatches.size());
    wad.CommandCount = static_cast<std::int32_t>(wad.Commands.size());
    wad.FrameWordCount = static_cast<std::int32_t>(wad.Frames.size());
}

void AddMovable(TWad& wad) {
    TWadMovable m{};
    m.ObjectId = 35;
    m.NumMeshes = kMeshCount;
    m.StartMesh = 0;
    m.MeshTree = 0;
    m.FrameOffset = 0;
    m.Animation = 0;
    wad.Movables.push_back(m);
    wad.MovableCount = 1;
}

} // namespace

TWad MakeDemoWad() {
    TWad wad;
    InitWad(wad);
    wad.Version = 129;
    AddTextures(wad);
    AddMeshes(wad);
    AddAnimations(wad);
    AddMeshTree(wad);
    AddMovable(wad);
    wad.Loaded = true;
    return wad;
}
