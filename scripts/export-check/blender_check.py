"""Run inside Blender: blender -b --factory-startup --python blender_check.py -- FILE...
Imports every file with Blender's own glTF importer and compares its objects,
meshes, materials and animations with what the file holds. Blender makes one
object per node that is no joint, one armature object per skin with one bone
per joint (named as the joint, under its parent joint's bone), one mesh per
glTF mesh and, per animation, one NLA track of that name on each animated
object (an armature's action moves its pose bones). Exit status 1 on any
difference."""
import os
import sys

import numpy
# Debian 12's Blender 3.4 importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_counts import compare_all, counts  # noqa: E402


def imported(path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    result = bpy.ops.import_scene.gltf(filepath=path)
    if 'FINISHED' not in result:
        raise RuntimeError('the importer returned ' + str(result))
    tracks = set()
    targets = {}  # animation name to the names of the nodes (objects or bones) it moves
    for o in bpy.data.objects:
        if o.animation_data:
            for t in o.animation_data.nla_tracks:
                tracks.add(t.name)
                moved = targets.setdefault(t.name, set())
                if o.type != 'ARMATURE':
                    moved.add(o.name)
                    continue
                for strip in t.strips:
                    for curve in strip.action.fcurves:
                        if curve.data_path.startswith('pose.bones["'):
                            moved.add(curve.data_path.split('"')[1])
    armatures = [o for o in bpy.data.objects if o.type == 'ARMATURE']
    bones = [b for a in armatures for b in a.data.bones]
    want = counts(path)
    return {
        # The joints are bones, not objects; each skin is an armature object.
        'nodes': len(bpy.data.objects) - len(armatures) + want['joints'],
        'skins': len(armatures),
        'joints': len(bones),
        'meshes': len(bpy.data.meshes),
        'materials': len(bpy.data.materials),
        'animations': len(tracks),
        'bones': sorted((b.name, b.parent.name if b.parent else None) for b in bones),
        'animation targets': sorted((name, tuple(sorted(moved))) for name, moved in targets.items()),
    }


def main(paths):
    return compare_all(paths, 'Blender', imported, verb='import')


argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
sys.exit(main(argv))
