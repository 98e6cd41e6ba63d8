"""round_trip_check.py FILE.glb BONE DEGREES: FILE is an export at --scale 1
(WAD units, node rig) of a movable with two clips, the original first and the
one brought back from Blender second. At every sample both clips must have
the same time; node BONE's rotation (against its parent) must differ by
DEGREES (within 1 degree) and every vertex of every other node's mesh must
stand within 0.5 units of where the original puts it. Prints one line per
sample and exits 1 on any miss. Plain Python: no numpy."""
import json
import math
import struct
import sys

TOLERANCE_DEGREES = 1.0
TOLERANCE_UNITS = 0.5


def read_glb(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'glTF':
        raise ValueError(path + ': not a .glb')
    length = struct.unpack_from('<I', data, 12)[0]
    doc = json.loads(data[20:20 + length])
    binary = data[20 + length + 8:]
    return doc, binary


def accessor(doc, binary, index):
    a = doc['accessors'][index]
    view = doc['bufferViews'][a['bufferView']]
    width = {'SCALAR': 1, 'VEC2': 2, 'VEC3': 3, 'VEC4': 4, 'MAT4': 16}[a['type']]
    kind = {5126: 'f', 5121: 'B', 5123: 'H', 5125: 'I'}[a['componentType']]
    values = struct.unpack_from('<%d%s' % (a['count'] * width, kind), binary,
                                view.get('byteOffset', 0) + a.get('byteOffset', 0))
    return [values[i:i + width] for i in range(0, len(values), width)]


def quaternion_matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def multiply(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def transposed(a):
    return [[a[c][r] for c in range(3)] for r in range(3)]


def apply(rotation, translation, p):
    return [sum(rotation[r][k] * p[k] for k in range(3)) + translation[r] for r in range(3)]


def angle_between(a, b):
    """The angle in degrees of the turn from rotation a to rotation b."""
    r = multiply(transposed(a), b)
    cosine = (r[0][0] + r[1][1] + r[2][2] - 1) / 2
    return math.degrees(math.acos(max(-1.0, min(1.0, cosine))))


def clip_poses(doc, binary, clip):
    """For each sample of the clip: its time and, per node, the local
    rotation and the world rotation and translation."""
    nodes = doc['nodes']
    parent = {c: n for n, node in enumerate(nodes) for c in node.get('children', [])}
    channels = {}
    times = None
    for channel in clip['channels']:
        sampler = clip['samplers'][channel['sampler']]
        channels[(channel['target']['node'], channel['target']['path'])] = accessor(doc, binary, sampler['output'])
        times = [t[0] for t in accessor(doc, binary, sampler['input'])]
    poses = []
    for s in range(len(times)):
        local, world = {}, {}
        for n, node in enumerate(nodes):  # parents come first in the export
            t = channels.get((n, 'translation'), [node.get('translation', [0, 0, 0])] * len(times))[s]
            q = channels.get((n, 'rotation'), [node.get('rotation', [0, 0, 0, 1])] * len(times))[s]
            local[n] = quaternion_matrix(q)
            if n in parent:
                pr, pt = world[parent[n]]
                world[n] = (multiply(pr, local[n]), apply(pr, pt, t))
            else:
                world[n] = (local[n], list(t))
        poses.append((times[s], local, world))
    return poses


def main(path, bone, degrees):
    doc, binary = read_glb(path)
    clips = doc.get('animations', [])
    if len(clips) != 2:
        print('%s: %d clips, not the 2 (original, brought back) the check compares' % (path, len(clips)))
        return 1
    names = [node['name'] for node in doc['nodes']]
    if bone not in names:
        print('%s: no node %s' % (path, bone))
        return 1
    turned = names.index(bone)
    vertices = {}
    for n, node in enumerate(doc['nodes']):
        if 'mesh' in node and n != turned:
            vertices[n] = [p for primitive in doc['meshes'][node['mesh']]['primitives']
                           for p in accessor(doc, binary, primitive['attributes']['POSITION'])]
    original, back = (clip_poses(doc, binary, clip) for clip in clips)
    if len(original) != len(back):
        print('%s: %d samples against %d' % (path, len(back), len(original)))
        return 1
    bad = 0
    for s, ((time, local, world), (time_back, local_back, world_back)) in enumerate(zip(original, back)):
        turn = angle_between(local[turned], local_back[turned])
        miss = 0.0
        for n, points in vertices.items():
            for p in points:
                a = apply(world[n][0], world[n][1], p)
                b = apply(world_back[n][0], world_back[n][1], p)
                miss = max(miss, math.dist(a, b))
        ok = abs(time - time_back) < 1e-6 and abs(turn - degrees) <= TOLERANCE_DEGREES and miss <= TOLERANCE_UNITS
        bad += not ok
        print('sample %2d at %.4f s: %s turned %.3f degrees, other vertices within %.4f units%s'
              % (s, time, bone, turn, miss, '' if ok else '  <- MISS'))
    print('%s: %d of %d samples %s' % (path, len(original) - bad, len(original),
                                        'as expected' if not bad else 'as expected, the others miss'))
    return 1 if bad else 0


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3])))
