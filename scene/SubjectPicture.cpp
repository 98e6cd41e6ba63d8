/*
 * Gathers what a subject and one of its frames offer into one picture, and turns that picture into
 * a scene for the renderer.
 */
#include "SubjectPicture.h"

#include "render/SubjectScenes.h"

SubjectPicture PictureOf(const PreviewSubject& subject, const PreviewFrame& frame) {
    SubjectPicture picture;
    if (subject.HasRig()) {
        picture.Rig = &subject.Rig();
        picture.Meshes = &subject.Meshes();
    }
    // Null when the frame has no pose; SceneOf then builds no posed scene.
    picture.Posed = frame.Posed ? &*frame.Posed : nullptr;
    if (frame.Values) picture.Box = frame.Values->Box;
    picture.StaticMesh = subject.StaticMesh();
    picture.StaticRecord = subject.StaticRecord();
    if (const auto& textures = subject.Textures(); textures && textures->Usable) {
        picture.Table = textures->Table;
        picture.Pages = &textures->Pages;
    }
    return picture;
}

Scene SceneOf(const SubjectPicture& picture) {
    Scene scene;
    // A static mesh wins over a pose. A movable needs all three pointers, as each is dereferenced;
    // with neither, the scene stays empty but for the textures.
    if (picture.StaticMesh) scene = StaticScene(*picture.StaticMesh, picture.StaticRecord);
    else if (picture.Posed && picture.Meshes && picture.Rig)
        scene = PosedScene(*picture.Rig, *picture.Meshes, *picture.Posed, picture.Box);
    scene.Table = picture.Table;
    scene.Pages = picture.Pages;
    return scene;
}

std::string FlatShadedNote(std::int32_t version) {
    return "Drawn flat-shaded: textures are read for WAD version " + std::to_string(kTexturedVersion) +
           " only, this is version " + std::to_string(version);
}
