/*
 * Describes one object of a WAD as lines of text and finds the first line in which two
 * descriptions differ. LookOf writes the object's record, then its meshes with their polygons and
 * textures, and for a movable also its rig and animations. Positions in shared tables are left out
 * or made relative, so an object that was only moved within the WAD reads the same. Mesh and
 * keyframe data that cannot be read becomes a line of its own. FirstDifference pairs lines by
 * position, so the order in which they are written matters.
 */
#include "ObjectCompare.h"

#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string_view>

namespace {

// Bytes in one texture page: 256 by 256 texels of 3 bytes, 196608.
constexpr std::size_t kPage = 256 * 256 * 3;

// The texture a polygon shows: the entry's bytes but its page, the page's
// texels (by hash), and the word's bits beside the entry index.
std::string TextureOf(const TWad& wad, const MeshPolygon& p) {
    std::uint32_t entry = 0;
    std::uint16_t otherBits = 0;
    // A triangle's word has the entry in its low 12 bits and other bits in the top 4: 0x2002 is
    // entry 2 with bits 8192. A word on a four-cornered polygon is read differently, so the corner
    // count has to be tested first.
    if (p.Corners == 3) {
        entry = p.Texture & 0x0FFFu;
        otherBits = std::uint16_t(p.Texture & 0xF000u);
    } else if (p.Texture < 0x8000) {
        entry = p.Texture;
    } else {
        // A mirrored word counts down from 0x10000: 0xFFFF is entry 1 and 0xFFFE entry 2.
        entry = 0x10000u - p.Texture;
        otherBits = 1; // mirrored
    }
    std::ostringstream out;
    out << "bits " << otherBits;
    // The index itself is not written, so two different indices past the table read alike.
    if (entry >= wad.Textures.size()) return out.str() + " entry past the table";
    const TWadTexture& t = wad.Textures[entry];
    // Low byte first: bytes 5 and 1 make page 261.
    const std::size_t page = std::size_t(t.Bytes[2] | (t.Bytes[3] << 8));
    out << " rect";
    // Bytes 2 and 3 are skipped because they hold the page number, which may change when pages are
    // rearranged. The hash of the page's texels stands in for it.
    for (int i : {0, 1, 4, 5, 6, 7}) out << ' ' << int(t.Bytes[i]);
    // Without a bitmap the size counts as 0, so even page 0 is past the end and the null pointer
    // is not read.
    const std::size_t size = wad.TextureBitmap ? std::size_t(wad.TextureSize) : 0;
    if (page * kPage >= size) return out.str() + " page past the bitmap";
    const std::size_t length = std::min(kPage, size - page * kPage);
    // A short page reads as if padded with zeros.
    std::string texels(reinterpret_cast<const char*>(wad.TextureBitmap.get() + page * kPage), length);
    texels.resize(kPage, '\0');
    // std::hash need only agree within one run of the program, so looks must be compared in the
    // run that made them and not stored.
    out << " page " << std::hash<std::string_view>{}(texels);
    return out.str();
}

// The pointer's number is kept out of the lines, since the same mesh may sit at another place in
// another WAD.
void AddMesh(ObjectLook& look, const TWad& wad, std::int64_t pointer, const std::string& name) {
    if (pointer < 0 || pointer >= std::int64_t(wad.MeshPointers.size())) {
        look.Lines.push_back(name + ": no pointer");
        return;
    }
    try {
        const DecodedMesh mesh = DecodeMesh(wad.MeshData, wad.MeshPointers[std::size_t(pointer)]);
        std::ostringstream out;
        out << name << ": centre " << mesh.Centre[0] << ' ' << mesh.Centre[1] << ' ' << mesh.Centre[2] << " radius "
            << mesh.Radius << " vertices";
        for (const MeshVertex& v : mesh.Vertices) out << ' ' << v.X << ',' << v.Y << ',' << v.Z;
        // The size is the distance from the mesh's start to its end; the start alone would differ
        // for a mesh that was merely moved.
        out << " normals " << mesh.NormalCount << (mesh.Shaded ? " shaded" : "") << " size "
            << mesh.End - std::uint64_t(wad.MeshPointers[std::size_t(pointer)]);
        look.Lines.push_back(out.str());
        for (std::size_t i = 0; i < mesh.Polygons.size(); ++i) {
            const MeshPolygon& p = mesh.Polygons[i];
            std::ostringstream poly;
            poly << name << " polygon " << i << ":";
            for (int c = 0; c < p.Corners; ++c) poly << ' ' << p.Vertices[std::size_t(c)];
            poly << " attributes " << int(p.Attributes) << ' ' << TextureOf(wad, p);
            look.Lines.push_back(poly.str());
        }
    } catch (const PellomarError&) {
        // Decoding comes before the mesh's first line is added, so a mesh that fails there leaves
        // this line alone.
        look.Lines.push_back(name + ": does not decode");
    }
}

// An animation index as the object sees it: one of its own by its place
// among them; another object's as "outside", since that one may move.
std::string Relative(std::int64_t next, const AnimationRange& range) {
    // With a range starting at 10, animation 12 is written as "2".
    return range.Contains(next) ? std::to_string(next - range.First) : std::string("outside");
}

std::string Values(const KeyframeValues& v) {
    std::ostringstream out;
    out << "box";
    for (std::int16_t b : v.Box) out << ' ' << b;
    out << " offset " << v.Offset.X << ' ' << v.Offset.Y << ' ' << v.Offset.Z << " angles";
    for (const MeshAngles& a : v.Rotations) out << ' ' << a.X << ',' << a.Y << ',' << a.Z;
    return out.str();
}

} // namespace

ObjectLook LookOf(const TWad& wad, ObjectRef object) {
    ObjectLook look;
    if (object.Kind == ObjectKind::Static) {
        // The index is not checked here, so the caller must pass an object that exists; the same
        // holds for movables.
        TWadStaticMesh s = wad.StaticMeshes[std::size_t(object.Index)];
        const std::uint16_t mesh = s.Mesh;
        s.Mesh = 0;
        std::ostringstream out;
        out << "static IdObj " << s.IdObj << " boxes " << s.VX1 << ' ' << s.VX2 << ' ' << s.VY1 << ' ' << s.VY2 << ' '
            << s.VZ1 << ' ' << s.VZ2 << ' ' << s.CX1 << ' ' << s.CX2 << ' ' << s.CY1 << ' ' << s.CY2 << ' ' << s.CZ1
            << ' ' << s.CZ2 << " flag " << s.Flag;
        look.Lines.push_back(out.str());
        AddMesh(look, wad, mesh, "mesh");
        return look;
    }
    const TWadMovable& m = wad.Movables[std::size_t(object.Index)];
    look.Lines.push_back("movable ObjectId " + std::to_string(m.ObjectId) + " meshes " + std::to_string(m.NumMeshes));
    // Not inside a try, so an error from building the rig reaches the caller instead of becoming a
    // line.
    const MovableRig rig = BuildRig(wad, object.Index);
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        const RigMesh& r = rig.Meshes[i];
        std::ostringstream out;
        out << "rig " << i << ": parent " << r.Parent << " offset " << r.Offset.X << ' ' << r.Offset.Y << ' '
            << r.Offset.Z;
        look.Lines.push_back(out.str());
        AddMesh(look, wad, r.MeshPointer, "mesh " + std::to_string(i));
    }
    const AnimationRange range = rig.Animations;
    // Written before the animations, so a differing count is reported as such and not as a
    // mismatch in some later line.
    look.Lines.push_back("animations " + std::to_string(range.Count()));
    for (std::int32_t a = range.First; a < range.End; ++a) {
        const TWadAnimation& anim = wad.Animations[std::size_t(a)];
        const std::string name = "animation " + std::to_string(a - range.First);
        std::ostringstream head;
        // The positions in the state change and command tables are left out and just their counts
        // are written; what they refer to follows in the lines below.
        head << name << ": state " << anim.StateId << " frames " << anim.FrameStart << '-' << anim.FrameEnd
             << " rate " << int(anim.FrameRate) << " size " << int(anim.FrameSize) << " next "
             << Relative(anim.NextAnimation, range) << ':' << anim.NextFrame << " states " << anim.NumStateChanges
             << " commands " << anim.NumAnimCom;
        look.Lines.push_back(head.str());
        for (std::int64_t s = 0; s < anim.NumStateChanges; ++s) {
            const std::size_t at = std::size_t(anim.StateChange + s);
            // Ends the list at the table's end. A negative sum would become a very large
            // std::size_t and stop here too.
            if (at >= wad.StateChanges.size()) break;
            const TWadStateChange& change = wad.StateChanges[at];
            std::ostringstream sc;
            sc << name << " state change " << s << ": " << change.StateId;
            for (std::int64_t d = 0; d < change.NumAnimDispatch; ++d) {
                const std::size_t dat = std::size_t(change.AnimDispatch + d);
                if (dat >= wad.Dispatches.size()) break;
                const TWadDispatch& dispatch = wad.Dispatches[dat];
                // A dispatch reads like [0-5 -> 2:30]: the frames from Low to High, then the next
                // animation's place within the object and the frame in it.
                sc << " [" << dispatch.Low << '-' << dispatch.High << " -> "
                   << Relative(dispatch.NextAnimation, range) << ':' << dispatch.NextFrame << ']';
            }
            look.Lines.push_back(sc.str());
        }
        std::ostringstream commands;
        commands << name << " command words:";
        // NumAnimCom commands, each as long as its opcode says (1: 4 words,
        // 2: 3, 3 and 4: 1, 5 and 6: 3); an opcode without a length ends the walk.
        std::int64_t w = anim.AnimCom;
        for (std::int64_t c = 0; c < anim.NumAnimCom && w < std::int64_t(wad.Commands.size()); ++c) {
            static constexpr int kLength[] = {0, 4, 3, 1, 1, 3, 3};
            // w still points at the opcode here, and the lengths include it, so the loop below
            // prints the opcode with its operands. The words 1 10 20 30 3 are thus two commands,
            // of four words and of one.
            const std::uint16_t opcode = wad.Commands[std::size_t(w)];
            const int length = opcode < 7 ? kLength[opcode] : 0;
            // The start of the next command cannot be found without a length, so the walk has to
            // stop. Opcode 0 ends it as well.
            if (length == 0) {
                commands << " unknown " << opcode;
                break;
            }
            for (int i = 0; i < length && w < std::int64_t(wad.Commands.size()); ++i, ++w)
                commands << ' ' << wad.Commands[std::size_t(w)];
        }
        look.Lines.push_back(commands.str());
        try {
            const std::int32_t count = KeyframeCount(wad, a);
            for (std::int32_t k = 0; k < count; ++k) {
                // A try of its own for each keyframe, so one that cannot be read does not drop
                // those after it. It still yields one line, which keeps later lines paired with
                // the other look's.
                try {
                    look.Lines.push_back(name + " keyframe " + std::to_string(k) + ": " +
                                         Values(ReadKeyframe(wad, a, k, std::int64_t(rig.Meshes.size()))));
                } catch (const PellomarError&) {
                    // FirstDifference recognises this line by its ending, so the two texts must
                    // change together.
                    look.Lines.push_back(name + " keyframe " + std::to_string(k) + ": refused");
                }
            }
        } catch (const PellomarError&) {
            look.Lines.push_back(name + ": no keyframe count");
        }
    }
    return look;
}

// Returns an empty string when the looks match. Under MatchesAny a refused keyframe in a is
// accepted against whatever b has on that line; one refused in b alone still counts as a
// difference. The line counts are compared last, so a differing line is reported in preference to
// a differing length.
std::string FirstDifference(const ObjectLook& a, const ObjectLook& b, Refused refused) {
    const std::size_t n = std::min(a.Lines.size(), b.Lines.size());
    const auto isRefused = [](const std::string& line) { return line.ends_with(": refused"); };
    for (std::size_t i = 0; i < n; ++i)
        if (a.Lines[i] != b.Lines[i] && !(refused == Refused::MatchesAny && isRefused(a.Lines[i]))) return "- " + a.Lines[i] + "\n+ " + b.Lines[i];
    if (a.Lines.size() != b.Lines.size())
        return "line counts differ: " + std::to_string(a.Lines.size()) + " and " + std::to_string(b.Lines.size());
    return "";
}
