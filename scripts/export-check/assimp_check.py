"""Loads every file named with `assimp info --raw` (the import as it is,
without the post-processing that splits degenerate triangles into lines) and
compares what it counts with what the file holds. assimp makes each
primitive a mesh of its own, so its meshes are the file's primitives. Exit status 1 on any difference or
failed load."""
import re
import subprocess
import sys

from gltf_counts import counts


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
    return out


def main(paths):
    bad = 0
    for path in paths:
        try:
            got = assimp_counts(path)
        except Exception as e:  # a failed load is a finding, not a crash of the check
            print(path + ': assimp cannot load it: ' + str(e))
            bad += 1
            continue
        want = counts(path)
        # assimp's glTF importer adds a default material of its own after the file's.
        got['materials'] -= 1
        differ = [k for k in got if got[k] != want[k]]
        if differ:
            bad += 1
            print(path + ': assimp counts ' + ', '.join(k + ' ' + str(got[k]) + ' (file: ' + str(want[k]) + ')'
                                                      for k in differ))
    print('assimp: %d files, %d failed to load or differ' % (len(paths), bad))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
