/*
 * Fills a Scene's texture view, which only refers to the record's table and the caller's pages,
 * and measures the space its placed meshes take up.
 */
#include "Scene.h"

#include "wad/Wad.h"

#include <algorithm>

void UseTexturesOf(Scene& scene, const TWad& wad, const TexturePages& pages) {
    if (HasTextureFacts(wad)) {
        scene.Table = wad.Textures;
        scene.Pages = &pages;
    } else {
        scene.Table = {};
        scene.Pages = nullptr;
    }
}

bool SceneBounds(const Scene& scene, Vec3& min, Vec3& max) {
    bool any = false;
    for (const SceneMesh& m : scene.Meshes) {
        if (!m.Mesh) continue;
        for (const MeshVertex& v : m.Mesh->Vertices) {
            const Vec3 w = m.Place.Apply({double(v.X), double(v.Y), double(v.Z)});
            // The first vertex sets both corners, so min and max need no starting values and keep
            // the caller's when there is no vertex.
            if (!any) {
                min = max = w;
                any = true;
                continue;
            }
            min = {std::min(min.X, w.X), std::min(min.Y, w.Y), std::min(min.Z, w.Z)};
            max = {std::max(max.X, w.X), std::max(max.Y, w.Y), std::max(max.Z, w.Z)};
        }
    }
    return any;
}
