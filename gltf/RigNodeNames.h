#pragma once
// The names of a movable's rig in glTF: node "Mesh NN" is mesh NN (two
// digits at least), written by the export and matched by the import.
#include <cstdint>
#include <optional>
#include <string>

std::string RigNodeName(std::int64_t mesh);
// The mesh a node's name names ("Mesh 07" is 7), or none for any other name
// (also "Mesh 7", which the export never writes).
std::optional<std::int64_t> MeshOfRigNodeName(const std::string& name);
