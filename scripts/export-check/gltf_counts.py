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
    return {
        'nodes': len(d.get('nodes', [])),
        'meshes': len(meshes),
        'primitives': sum(len(m['primitives']) for m in meshes),
        'materials': len(d.get('materials', [])),
        'animations': len(d.get('animations', [])),
    }
