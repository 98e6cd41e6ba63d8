/*
 * Turns an input's size into a byte limit and refuses work whose stated need exceeds it, naming
 * need, limit and input size in the error. The caller supplies the need; for a plain save it can
 * be summed here from the section counts, without touching the arrays. Nothing here keeps state
 * between calls.
 */
#include "WorkBudget.h"

#include "PellomarError.h"
#include "Wad.h"
#include "WadLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::uint64_t WorkBudget(std::uint64_t inputBytes) {
    // Dividing first keeps the product from wrapping; an input too large to multiply gets
    // UINT64_MAX. The floor decides up to 256 KiB, since 256 KiB times 256 is 64 MiB.
    const std::uint64_t scaled =
        inputBytes > UINT64_MAX / kBudgetPerInputByte ? UINT64_MAX : inputBytes * kBudgetPerInputByte;
    return std::max(kBudgetFloor, scaled);
}

std::uint64_t SavedWadBytes(const TWad& wad) {
    std::uint64_t bytes = 4; // the version
    ForEachSection([&](const auto& row) {
        const std::int32_t count = row.Count(wad);
        // An empty section still costs its four count bytes, as in PutAll; a negative count adds
        // no elements.
        bytes += 4 + (count > 0 ? static_cast<std::uint64_t>(count) * row.Info.ElementSize : 0);
    });
    return bytes;
}

namespace {

std::string Readable(std::uint64_t bytes, bool down) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    // Decided before rounding: 10239 bytes is 9.999 KiB, which prints as 10.0 KiB, or 9.9 KiB when
    // rounded down.
    const bool tenths = value < 10;
    if (down) value = tenths ? std::floor(value * 10) / 10 : std::floor(value);
    char text[32];
    std::snprintf(text, sizeof text, tenths ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return text;
}

} // namespace

std::string ReadableBytes(std::uint64_t bytes) { return Readable(bytes, false); }
std::string ReadableBytesDown(std::uint64_t bytes) { return Readable(bytes, true); }

std::string DescribeBudgetExcess(const std::string& what, std::uint64_t need, std::uint64_t inputBytes) {
    return what + " would need " + ReadableBytes(need) + ", more than the budget of " +
           ReadableBytes(WorkBudget(inputBytes)) + " for a file of " + ReadableBytes(inputBytes);
}

void RequireWithinBudget(const std::string& what, std::uint64_t need, std::uint64_t inputBytes,
                         const std::string& wayOn) {
    if (need <= WorkBudget(inputBytes)) return;
    throw PellomarError(DescribeBudgetExcess(what, need, inputBytes) + (wayOn.empty() ? "" : "; " + wayOn));
}
