"""Run inside Blender: blender -b --factory-startup --python blender_round_trip.py -- IN.glb BONE DEGREES OUT.glb
What an animator does with a skin export: with the scene at 30 frames a
second (so that Blender keeps the game's keyframe times), imports IN (one
armature "Rig" with one bone per mesh), turns bone BONE by DEGREES about its
own x axis on every keyframe of the armature's action, and writes OUT with
Blender's own glTF exporter (its default options). Exit status 1 when the
file has no such armature, bone or action."""
import math
import sys

import numpy
# Debian 12's Blender 3.4 importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy
from mathutils import Quaternion


def main(source, bone, degrees, target):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30
    bpy.context.scene.render.fps_base = 1
    if 'FINISHED' not in bpy.ops.import_scene.gltf(filepath=source):
        print(source + ': Blender cannot import it')
        return 1
    rig = bpy.data.objects.get('Rig')
    if rig is None or rig.type != 'ARMATURE' or bone not in rig.data.bones:
        print(source + ': no armature "Rig" with a bone "' + bone + '"')
        return 1
    action = rig.animation_data.action if rig.animation_data else None
    if action is None:
        print(source + ': the armature has no action')
        return 1
    path = 'pose.bones["' + bone + '"].rotation_quaternion'
    curves = [action.fcurves.find(path, index=i) for i in range(4)]
    if None in curves:
        print(source + ': the action does not turn ' + bone)
        return 1
    # A pose bone's rotation is in the bone's own frame: turning after it turns about the bone's own x axis.
    turn = Quaternion((1, 0, 0), math.radians(degrees))
    frames = sorted({k.co[0] for c in curves for k in c.keyframe_points})
    for frame in frames:
        q = Quaternion([c.evaluate(frame) for c in curves]) @ turn
        for i, c in enumerate(curves):
            c.keyframe_points.insert(frame, q[i], options={'REPLACE', 'FAST'})
    for c in curves:
        c.update()
    print('%s: %s turned by %g degrees on %d keyframes of %s' % (source, bone, degrees, len(frames), action.name))
    if 'FINISHED' not in bpy.ops.export_scene.gltf(filepath=target, export_format='GLB'):
        print(target + ': Blender cannot export it')
        return 1
    return 0


argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
if len(argv) != 4:
    print(__doc__)
    sys.exit(2)
sys.exit(main(argv[0], argv[1], float(argv[2]), argv[3]))
