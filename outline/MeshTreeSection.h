#pragma once
// The mesh-tree section: the flat list of 32-bit words shown as the nested
// hierarchy of meshes it describes, with damaged nesting flags repaired.
struct BuildContext;

// Runs right after the "# Mesh Tree: " header has become LevelNodes entry 1.
void ListMeshTree(BuildContext& context);
