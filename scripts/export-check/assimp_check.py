"""Loads every file named with `assimp info --raw` (the import as it is,
without the post-processing that splits degenerate triangles into lines) and
compares what it counts with what the file holds. assimp makes each
primitive a mesh of its own, so its meshes are the file's primitives. Exit status 1 on any difference or
failed load."""
import re
import subprocess
import sys

from gltf_counts import compare_all, counts


def assimp_counts(path):
    run = subprocess.run(['assimp', 'info', path, '--raw'], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(run.stdout[-500:] + run.stderr[-500:])
    out = {}
    for key, label in (('nodes', 'Nodes'), ('primitives', 'Meshes'), ('materials', 'Materials'),
                       ('animations', 'Animations')):
        m = re.search(r'^' + label + r':\s+(\d+)', run.stdout, re.M)
        if not m:
            raise RuntimeError('no "' + label + '" in its report')
        out[key] = int(m.group(1))
    # assimp's glTF importer adds a default material of its own after the file's,
    # and gathers a scene of several root nodes under one root node of its own.
    out['materials'] -= 1
    if counts(path)['scene roots'] > 1:
        out['nodes'] -= 1
    return out


def main(paths):
    return compare_all(paths, 'assimp', assimp_counts)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
