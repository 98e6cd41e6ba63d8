"""Run inside Blender: renders an exported file with Workbench, textured.
blender -b --factory-startup --python blender_render.py -- FILE OUT_PREFIX [--view front|side|back] [--times T...]
Writes OUT_PREFIX-<time>.png for each time in seconds (0 when none is given)
of the file's first animation, seen from the given side (front: Blender's
front view, looking along +Y at what faces -Y, which is glTF's +z)."""
import math
import sys

import numpy
numpy.bool = bool  # Debian 12's Blender 3.4 importer still uses numpy.bool

import bpy
from mathutils import Vector

args = sys.argv[sys.argv.index('--') + 1:]
path, prefix = args[0], args[1]
view = args[args.index('--view') + 1] if '--view' in args else 'front'
times = [float(t) for t in args[args.index('--times') + 1:]] if '--times' in args else [0.0]

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=path)
scene = bpy.context.scene
fps = scene.render.fps

# The box around every mesh at the first time, to frame the camera.
scene.frame_set(int(round(times[0] * fps)))
points = [o.matrix_world @ Vector(c) for o in scene.objects if o.type == 'MESH' for c in o.bound_box]
low = Vector((min(p.x for p in points), min(p.y for p in points), min(p.z for p in points)))
high = Vector((max(p.x for p in points), max(p.y for p in points), max(p.z for p in points)))
centre = (low + high) / 2
size = max(high - low) * 1.1

camera_data = bpy.data.cameras.new('Camera')
camera_data.type = 'ORTHO'
camera_data.ortho_scale = size * (1.4 if len(times) > 1 else 1.0)
camera = bpy.data.objects.new('Camera', camera_data)
scene.collection.objects.link(camera)
scene.camera = camera
direction = {'front': Vector((0, -1, 0)), 'back': Vector((0, 1, 0)), 'side': Vector((1, 0, 0))}[view]
camera.location = centre + direction * size * 4
camera.rotation_euler = (-direction).to_track_quat('-Z', 'Y').to_euler()

scene.render.engine = 'BLENDER_WORKBENCH'
scene.display.shading.light = 'STUDIO'
scene.display.shading.color_type = 'TEXTURE'
scene.display.shading.show_backface_culling = True
scene.render.resolution_x = 480
scene.render.resolution_y = 600
scene.render.film_transparent = False
world = bpy.data.worlds.new('World')
scene.world = world

for t in times:
    scene.frame_set(int(round(t * fps)))
    scene.render.filepath = '%s-%05.2f.png' % (prefix, t)
    bpy.ops.render.render(write_still=True)
    print('rendered', scene.render.filepath)
