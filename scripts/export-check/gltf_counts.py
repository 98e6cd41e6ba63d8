"""What a glTF file says it holds: nodes, meshes, primitives, materials and
animations, read from its JSON (a .glb's first chunk or a .gltf's text)."""
import json
import struct


def read_json(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] == b'glTF':
        length, kind = struct.unpack_from('<II', data, 12)
        if kind != 0x4E4F534A:
            raise ValueError(path + ': the first chunk is not JSON')
        return json.loads(data[20:20 + length])
    return json.loads(data)


def counts(path):
    d = read_json(path)
    meshes = d.get('meshes', [])
    nodes = d.get('nodes', [])
    skins = d.get('skins', [])
    parent = {c: n for n, node in enumerate(nodes) for c in node.get('children', [])}
    joints = sorted({j for s in skins for j in s['joints']})
    named = lambda n: nodes[n].get('name', '')
    return {
        'nodes': len(nodes),
        'scene roots': len(d['scenes'][d.get('scene', 0)]['nodes']),
        'skins': len(skins),
        'joints': len(joints),
        'meshes': len(meshes),
        'primitives': sum(len(m['primitives']) for m in meshes),
        'materials': len(d.get('materials', [])),
        'animations': len(d.get('animations', [])),
        # Each joint by name with its parent joint's (None for the skeleton's root).
        'bones': sorted((named(j), named(parent[j]) if parent.get(j) in joints else None) for j in joints),
        # Each animation by name with the names of the nodes its channels move.
        'animation targets': sorted((a.get('name', ''), tuple(sorted({named(c['target']['node']) for c in a['channels']})))
                                    for a in d.get('animations', [])),
    }


def compare_all(paths, reader, read, verb='load'):
    """Reads every file with `read` (path -> counts, as `counts` gives them)
    and prints each file that `reader` cannot `verb` or whose counts differ
    from the file's; returns the exit status, 1 on any such file."""
    bad = 0
    for path in paths:
        try:
            got = read(path)
        except Exception as e:  # a failed load is a finding, not a crash of the check
            print(path + ': ' + reader + ' cannot ' + verb + ' it: ' + str(e))
            bad += 1
            continue
        want = counts(path)
        differ = [k for k in got if got[k] != want[k]]
        if differ:
            bad += 1
            print(path + ': ' + reader + ' counts ' +
                  ', '.join(k + ' ' + str(got[k]) + ' (file: ' + str(want[k]) + ')' for k in differ))
    print('%s: %d files, %d failed to %s or differ' % (reader, len(paths), bad, verb))
    return 1 if bad else 0
