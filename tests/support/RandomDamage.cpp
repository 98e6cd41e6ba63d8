/*
 * Applies one to four random changes to a fixture, each drawn from nine kinds. A kind whose array
 * is empty changes nothing, except that an empty Commands gets three words. Later changes see the
 * earlier ones, so a record can be hit twice. Draws come from the caller's generator alone, so the
 * same seed and fixture give the same damage.
 */
#include "RandomDamage.h"

#include <iterator>

namespace {

// Values at and around every limit the rules know of.
constexpr std::uint16_t kEdgeWords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x3FFF, 0x4000, 0x8000,
                                        0xC000, 0x7FFF, 0xFFFE, 0xFFFF};

} // namespace

void DamageAtRandom(WadFixture& f, std::mt19937& random) {
    auto edge = [&] { return kEdgeWords[random() % std::size(kEdgeWords)]; };
    // Gives 0 to n - 1; n must be above zero.
    auto small = [&](int n) { return static_cast<std::uint16_t>(random() % n); };
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 9) {
        case 0:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                switch (random() % 5) {
                case 0: a.FrameRate = static_cast<std::uint8_t>(small(3)); break;
                case 1: a.FrameStart = edge(); break;
                case 2: a.FrameEnd = edge(); break;
                // Only the low byte survives: 0x3FFF becomes 0xFF and 0x4000 becomes 0.
                case 3: a.FrameSize = static_cast<std::uint8_t>(edge()); break;
                // The cast comes before the subtraction, so the range is -8 to 55 and can go
                // negative.
                default: a.FrameOffset = static_cast<std::int32_t>(random() % 64) - 8; break;
                }
            }
            break;
        case 1:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                // Start and count ignore the array's length, so a run may be empty or pass the
                // end.
                a.StateChange = small(6);
                a.NumStateChanges = small(4);
            }
            break;
        case 2:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                a.AnimCom = small(12);
                a.NumAnimCom = small(5);
            }
            break;
        case 3:
            if (!f.StateChanges.empty()) {
                TWadStateChange& s = f.StateChanges[random() % f.StateChanges.size()];
                s.AnimDispatch = small(6);
                s.NumAnimDispatch = small(4);
            }
            break;
        case 4:
            if (!f.Commands.empty()) f.Commands[random() % f.Commands.size()] = small(9);
            else f.Commands = {small(9), small(9), small(9)};
            break;
        case 5:
            // Hits the first word of a group of four. Rounding up counts a partial last group: 5
            // words give 2 groups, index 0 or 4.
            if (!f.MeshTree.empty()) f.MeshTree[4 * (random() % ((f.MeshTree.size() + 3) / 4))] = edge();
            break;
        case 6:
            if (!f.Frames.empty()) f.Frames[random() % f.Frames.size()] = edge();
            break;
        case 7:
            // The new length is below the old one and may be 0.
            if (!f.Frames.empty()) f.Frames.resize(random() % f.Frames.size());
            break;
        default:
            if (!f.MeshPointers.empty() && random() % 2) f.MeshPointers.clear();
            break;
        }
    }
}

