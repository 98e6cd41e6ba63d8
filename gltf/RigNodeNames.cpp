/*
 * Formats a mesh number as a node name and parses one back, accepting just the spelling the
 * formatter gives.
 */
#include "RigNodeNames.h"

#include <cstdio>
#include <string_view>

std::string RigNodeName(std::int64_t mesh) {
    char text[32];
    std::snprintf(text, sizeof text, "Mesh %02lld", static_cast<long long>(mesh));
    return text;
}

std::optional<std::int64_t> MeshOfRigNodeName(const std::string& name) {
    constexpr std::string_view prefix = "Mesh ";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::int64_t mesh = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        mesh = mesh * 10 + (name[i] - '0');
    }
    // Formatting the number again catches wrong padding: "Mesh 007" parses to 7, which formats as
    // "Mesh 07" and so is refused.
    if (RigNodeName(mesh) != name) return std::nullopt;
    return mesh;
}
