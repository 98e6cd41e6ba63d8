#include "AnimationSamples.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

namespace {

AnimationSamples Sample(const RecordView& wad, std::int64_t a, std::int64_t meshes) {
    const std::int32_t stored = KeyframeCount(wad, a);
    const TWadAnimation& animation = wad.Animations[std::size_t(a)];
    AnimationSamples out;
    if (stored == 0) return out;
    // FrameEnd below FrameStart is damage the outline's repairs mend; here the clip is then one keyframe long.
    const std::int64_t span = std::max<std::int64_t>(0, std::int64_t{animation.FrameEnd} - animation.FrameStart);
    const std::int64_t rate = animation.FrameRate == 0 ? 1 : animation.FrameRate;
    // Keyframe k stands at frame FrameStart + k x rate.
    const std::int64_t within = std::min<std::int64_t>(stored, span / rate + 1);
    out.Times.reserve(std::size_t(within + 1));
    out.Values.reserve(std::size_t(within + 1));
    for (std::int64_t k = 0; k < within; ++k) {
        out.Times.push_back(float(double(k * rate) / kGameTicksPerSecond));
        out.Values.push_back(ReadKeyframe(wad, a, k, meshes));
    }
    const std::int64_t last = within - 1;
    if (last * rate < span) {
        // FrameEnd lies between keyframe `last` and the next.
        const double t = double(span - last * rate) / double(rate);
        out.Times.push_back(float(double(span) / kGameTicksPerSecond));
        out.Values.push_back(last + 1 < stored ? Interpolate(out.Values.back(), ReadKeyframe(wad, a, last + 1, meshes), t)
                                               : out.Values.back());
    }
    return out;
}

} // namespace

AnimationSamples SampleAnimation(const RecordView& wad, std::int64_t a, std::int64_t meshes) {
    return TranslateOutOfMemory([&] { return Sample(wad, a, meshes); });
}
