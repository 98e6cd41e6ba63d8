#include "ClipSampling.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Value `k` of a channel: for a cubic spline the middle of its three.
std::array<double, 4> KeyValue(const ClipChannel& channel, std::size_t k, std::size_t part = 1) {
    const std::size_t n = channel.Components();
    const std::size_t per = channel.Interpolation == ClipInterpolation::CubicSpline ? 3 : 1;
    const std::size_t at = (k * per + (per == 3 ? part : 0)) * n;
    std::array<double, 4> out{0, 0, 0, 0};
    for (std::size_t c = 0; c < n; ++c) out[c] = channel.Values[at + c];
    return out;
}

std::array<double, 4> Normalised(std::array<double, 4> q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n == 0) return {0, 0, 0, 1};
    for (double& c : q) c /= n;
    return q;
}

std::array<double, 4> Slerp(std::array<double, 4> a, std::array<double, 4> b, double t) {
    a = Normalised(a);
    b = Normalised(b);
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (dot < 0) {
        for (double& c : b) c = -c;
        dot = -dot;
    }
    std::array<double, 4> out;
    if (dot > 0.9995) {
        // Nearly the same turn: the straight line, normalised, is exact enough.
        for (std::size_t c = 0; c < 4; ++c) out[c] = a[c] + t * (b[c] - a[c]);
        return Normalised(out);
    }
    const double theta = std::acos(dot);
    const double wa = std::sin((1 - t) * theta) / std::sin(theta), wb = std::sin(t * theta) / std::sin(theta);
    for (std::size_t c = 0; c < 4; ++c) out[c] = wa * a[c] + wb * b[c];
    return Normalised(out);
}

} // namespace

std::array<double, 4> SampleChannel(const ClipChannel& channel, double seconds) {
    assert(!channel.Times.empty());
    const bool rotation = channel.Path == ClipPath::Rotation;
    const std::vector<double>& times = channel.Times;
    const auto finish = [&](std::array<double, 4> v) { return rotation ? Normalised(v) : v; };
    if (seconds <= times.front()) return finish(KeyValue(channel, 0));
    if (seconds >= times.back()) return finish(KeyValue(channel, times.size() - 1));
    // The key at or before `seconds`, and the one after.
    const std::size_t k = std::size_t(std::upper_bound(times.begin(), times.end(), seconds) - times.begin()) - 1;
    const double span = times[k + 1] - times[k];
    const double t = (seconds - times[k]) / span;
    switch (channel.Interpolation) {
    case ClipInterpolation::Step: return finish(KeyValue(channel, k));
    case ClipInterpolation::Linear: {
        const std::array<double, 4> a = KeyValue(channel, k), b = KeyValue(channel, k + 1);
        if (rotation) return Slerp(a, b, t);
        std::array<double, 4> out{};
        for (std::size_t c = 0; c < 3; ++c) out[c] = a[c] + t * (b[c] - a[c]);
        return out;
    }
    case ClipInterpolation::CubicSpline: {
        // p(t) = (2t^3 - 3t^2 + 1) v_k + (t^3 - 2t^2 + t) d b_k + (-2t^3 + 3t^2) v_k+1 + (t^3 - t^2) d a_k+1,
        // with b the out-tangent of key k and a the in-tangent of key k+1, d the span.
        const std::array<double, 4> v0 = KeyValue(channel, k, 1), b0 = KeyValue(channel, k, 2);
        const std::array<double, 4> v1 = KeyValue(channel, k + 1, 1), a1 = KeyValue(channel, k + 1, 0);
        const double t2 = t * t, t3 = t2 * t;
        std::array<double, 4> out{};
        for (std::size_t c = 0; c < channel.Components(); ++c)
            out[c] = (2 * t3 - 3 * t2 + 1) * v0[c] + (t3 - 2 * t2 + t) * span * b0[c] + (-2 * t3 + 3 * t2) * v1[c] +
                     (t3 - t2) * span * a1[c];
        return finish(out);
    }
    }
    return finish(KeyValue(channel, k));
}
