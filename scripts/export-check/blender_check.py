"""Run inside Blender: blender -b --factory-startup --python blender_check.py -- FILE...
Imports every file with Blender's own glTF importer and compares its objects,
meshes, materials and animations with what the file holds. Blender makes one
object per node, one mesh per glTF mesh and, per animation, one NLA track of
that name on each animated object. Exit status 1 on any difference."""
import os
import sys

import numpy
# Debian 12's Blender 3.4 importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_counts import compare_all  # noqa: E402


def imported(path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    result = bpy.ops.import_scene.gltf(filepath=path)
    if 'FINISHED' not in result:
        raise RuntimeError('the importer returned ' + str(result))
    tracks = set()
    for o in bpy.data.objects:
        if o.animation_data:
            tracks.update(t.name for t in o.animation_data.nla_tracks)
    return {
        'nodes': len(bpy.data.objects),
        'meshes': len(bpy.data.meshes),
        'materials': len(bpy.data.materials),
        'animations': len(tracks),
    }


def main(paths):
    return compare_all(paths, 'Blender', imported, verb='import')


argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
sys.exit(main(argv))
