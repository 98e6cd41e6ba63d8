// Which animations belong to which movable, and the damaged Animations that
// decide two movables' ranges: every reader refuses both, and the check
// reports the damage at the Animation that holds it.
#include "support/ErrorOf.h"
#include "support/WadFixture.h"

#include "wad/MovableAnimations.h"
#include "wad/WadCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRefused = -2; // in a table of ranges: MovableAnimations throws

TWad MovablesStartingAt(const std::vector<std::int16_t>& animations, int animationCount = 10) {
    WadFixture f;
    f.Animations.assign(std::size_t(animationCount), Anim());
    for (const std::int16_t a : animations) {
        TWadMovable m = MovableRec(1, 1);
        m.Animation = a;
        f.Movables.push_back(m);
    }
    f.MeshPointers = {0};
    return f.Wad();
}

// {First, End} per movable; {kRefused, kRefused} where the range cannot be told.
std::vector<std::pair<int, int>> Ranges(const TWad& wad) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) {
        try {
            const AnimationRange r = MovableAnimations(wad, std::int64_t(m));
            out.emplace_back(r.First, r.End);
        } catch (const PellomarError&) {
            out.emplace_back(kRefused, kRefused);
        }
    }
    return out;
}

TEST(MovableAnimations, RunToTheNextMovableThatHasSomeAndRefuseBothRangesAnyDamageDecides) {
    constexpr std::pair<int, int> no{0, 0}, refused{kRefused, kRefused};
    struct Case {
        const char* name;
        std::vector<std::int16_t> animations; // of 10 animations
        std::vector<std::pair<int, int>> ranges;
        std::vector<std::pair<int, int>> faults; // {movable at fault, movable before it}
    };
    const std::vector<Case> cases = {
        {"Sound", {2, -1, 5, -1, 9}, {{2, 5}, no, {5, 9}, no, {9, 10}}, {}},
        {"NoneAtAll", {-1, -1}, {no, no}, {}},
        {"NegativeOnALaterMovable", {2, -45, 5}, {refused, refused, {5, 10}}, {{1, 0}}},
        {"NegativeOnTheFirst", {-2, 5}, {refused, {5, 10}}, {{0, -1}}},
        {"OnePastTheTable", {2, 10}, {refused, refused}, {{1, 0}}},
        {"FarPastTheTable", {2, 12, -1}, {refused, refused, no}, {{1, 0}}},
        {"Backwards", {5, 3}, {refused, refused}, {{1, 0}}},
        {"SameStart", {5, 5}, {refused, refused}, {{1, 0}}},
        {"BackwardsPastMovablesWithout", {3, -1, 3}, {refused, no, refused}, {{2, 0}}},
        {"BelowAnyEarlierOne", {5, 3, 4, 8}, {refused, refused, refused, {8, 10}}, {{1, 0}, {2, 1}}},
        {"DamageEndsTheRangeBefore", {2, -1, 700}, {refused, no, refused}, {{2, 0}}},
    };
    for (const Case& c : cases) {
        const TWad wad = MovablesStartingAt(c.animations);
        EXPECT_EQ(Ranges(wad), c.ranges) << c.name;
        std::vector<std::pair<int, int>> faults;
        for (const AnimationStartFault& f : AnimationStartFaults(wad)) faults.emplace_back(int(f.Movable), int(f.Before));
        EXPECT_EQ(faults, c.faults) << c.name;
        // The check reports each at its Animation, as an error.
        std::vector<int> reported;
        for (const WadFinding& f : CheckWad(wad))
            if (f.Record == "Movable" && f.Field == "Animation") {
                EXPECT_EQ(f.Severity, WadSeverity::Error) << c.name;
                reported.push_back(int(f.Index));
            }
        std::vector<int> expected;
        for (const auto& [at, before] : c.faults) expected.push_back(at);
        EXPECT_EQ(reported, expected) << c.name;
    }
    // Without any animation, Animation 0 names none.
    EXPECT_EQ(Ranges(MovablesStartingAt({0, -1}, 0)), (std::vector<std::pair<int, int>>{refused, no}));
}

TEST(MovableAnimations, RefusalsAndTheCheckGiveOneReasonAtTheDamagedField) {
    const TWad wad = MovablesStartingAt({2, -45, 5});
    const std::string reason = "Animation -45 is neither -1 (no animations) nor one of the 10 animations";
    std::vector<WadFinding> findings = CheckWad(wad);
    std::erase_if(findings, [](const WadFinding& f) { return f.Record != "Movable"; }); // the blank animations' own
    ASSERT_EQ(findings.size(), 1u);
    const WadFinding& f = findings[0];
    EXPECT_EQ(f.Value, -45);
    EXPECT_EQ(f.Limit, "-1 or 0 to 9");
    // The version, the eleven counts up to the movables', the one mesh pointer, 10 animations of 40
    // bytes, then movable 1's Animation at byte 16 of its 18.
    const std::uint64_t offset = 4 + 11 * 4 + 4 + 10 * 40 + 18 + 16;
    EXPECT_EQ(f.Offset, offset);
    EXPECT_EQ(f.Text, reason + ", so neither where the animations of movable 0 end nor where this movable's start can "
                               "be told; export, extract, merge, pose and the preview refuse both");
    const std::string at = " (at offset " + std::to_string(offset) + ")";
    EXPECT_EQ(ErrorOf([&] { MovableAnimations(wad, 0); }),
              "movable 0: where its animations end cannot be told: movable 1's " + reason + at);
    EXPECT_EQ(ErrorOf([&] { MovableAnimations(wad, 1); }), "movable 1: its " + reason + at);
    EXPECT_EQ(ErrorOf([&] { MovableAnimations(wad, 3); }), "movable 3 does not exist: the WAD has 3 movables");
    EXPECT_EQ(ErrorOf([&] { MovableAnimations(MovablesStartingAt({5, 3}), 1); }),
              "movable 1: its Animation 3 does not come after the Animation 5 of movable 0, an earlier movable (at "
              "offset " + std::to_string(offset) + ")");
}

TEST(MovableAnimations, TheOwnerOfAnAnimationIsTheMovableWhoseRangeHoldsIt) {
    const TWad sound = MovablesStartingAt({2, -1, 5, -1, 9});
    const std::vector<std::pair<int, int>> owners = {{0, -1}, {1, -1}, {2, 0}, {4, 0}, {5, 2}, {8, 2}, {9, 4}, {10, -1}, {-1, -1}};
    for (const auto& [a, owner] : owners) EXPECT_EQ(AnimationOwner(sound, a), owner) << a;
    // A range that cannot be told holds nothing.
    const TWad damaged = MovablesStartingAt({2, -45, 5, 3});
    for (const auto& [a, owner] : std::vector<std::pair<int, int>>{{3, -1}, {5, -1}, {9, -1}})
        EXPECT_EQ(AnimationOwner(damaged, a), owner) << a;
    EXPECT_EQ(AnimationOwner(MovablesStartingAt({2, -45, 5, 8}), 6), 2);
    // All at once, as each alone.
    for (const std::vector<std::int16_t>& starts : std::vector<std::vector<std::int16_t>>{
             {2, -1, 5, -1, 9}, {2, -45, 5, 3}, {2, -45, 5, 8}, {5, 3, 4, 8}, {-1, 0}, {3, 12, -1}}) {
        const TWad wad = MovablesStartingAt(starts);
        const std::vector<std::int64_t> all = AnimationOwners(wad);
        ASSERT_EQ(all.size(), wad.Animations.size());
        for (std::size_t a = 0; a < all.size(); ++a) EXPECT_EQ(all[a], AnimationOwner(wad, std::int64_t(a))) << a;
    }
}

// The rule as the header states it, movable by movable, written the plain
// way: {First, End}, or {kRefused, kRefused}.
std::pair<int, int> RangeByTheRule(const std::vector<std::int16_t>& starts, int count, std::size_t m) {
    const auto damaged = [&](std::size_t k) {
        const int a = starts[k];
        if (a == -1) return false;
        if (a < -1 || a >= count) return true;
        for (std::size_t e = 0; e < k; ++e)
            if (starts[e] >= 0 && starts[e] < count && starts[e] >= a) return true; // does not come after it
        return false;
    };
    if (starts[m] == -1) return {0, 0};
    if (damaged(m)) return {kRefused, kRefused};
    std::size_t next = m + 1;
    while (next < starts.size() && starts[next] == -1) ++next;
    if (next == starts.size()) return {starts[m], count};
    if (damaged(next)) return {kRefused, kRefused};
    return {starts[m], starts[next]};
}

// Random runs of Animations, sound and damaged (below -1, past the table,
// repeated, decreasing): the table made in one pass gives every movable the
// range of the rule, or refuses it with the reason MovableAnimations gives,
// and a view that carries the table answers as one without.
TEST(MovableAnimations, TheTableOfEveryMovableIsTheRuleForEachMovable) {
    std::mt19937 random(24);
    const std::vector<std::int16_t> values = {-45, -2, -1, -1, -1, 0, 1, 2, 3, 5, 7, 9, 10, 12};
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + int(random() % 10);
        std::vector<std::int16_t> starts(1 + random() % 12);
        // Mostly increasing, as stored WADs hold them, with damage here and there.
        std::int16_t up = std::int16_t(random() % 3);
        for (std::int16_t& a : starts) {
            a = random() % 4 == 0 ? values[random() % values.size()] : up;
            up = std::int16_t(up + 1 + random() % 2);
        }
        const TWad wad = MovablesStartingAt(starts, count);
        const MovableAnimationTable table(wad);
        RecordView withTable(wad);
        withTable.AnimationTable = &table;
        for (std::size_t m = 0; m < starts.size(); ++m) {
            const auto rangeOf = [&](const std::function<AnimationRange()>& get) -> std::pair<int, int> {
                try {
                    const AnimationRange r = get();
                    return {r.First, r.End};
                } catch (const PellomarError&) {
                    return {kRefused, kRefused};
                }
            };
            const auto mm = std::int64_t(m);
            const std::pair<int, int> fromTable = rangeOf([&] { return table.Of(mm); });
            EXPECT_EQ(fromTable, RangeByTheRule(starts, count, m)) << "round " << round << ", movable " << m;
            EXPECT_EQ(fromTable, rangeOf([&] { return MovableAnimations(withTable, mm); })) << round;
            EXPECT_EQ(ErrorOf([&] { table.Of(mm); }), ErrorOf([&] { MovableAnimations(wad, mm); })) << round;
        }
        EXPECT_EQ(ErrorOf([&] { table.Of(std::int64_t(starts.size())); }),
                  ErrorOf([&] { MovableAnimations(wad, std::int64_t(starts.size())); }));
    }
}

TEST(MovableAnimations, AMovableWithoutAnimationsHoldsTheEndOfTheFrameData) {
    EXPECT_EQ(FrameOffsetWithoutAnimations(0), 0u);
    EXPECT_EQ(FrameOffsetWithoutAnimations(239668), 479336u);
}

} // namespace
