#include "BodyCheck.h"

#include "MeshDecode.h"
#include "Textures.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"
#include "wad/WadOffsets.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

std::string N(std::int64_t v) { return std::to_string(v); }

// The most bytes one decode can read: every count is at most 16 bits wide.
constexpr std::uint64_t kMaxMeshBytes = 12 + 6ull * 32767 + 2 + 6ull * 32767 + 2 + 14ull * 65535 + 4;
constexpr std::size_t kNamedUnused = 8; // unused entries named in the note; the rest are counted

WadFinding Finding(WadSeverity severity, std::string record, std::int64_t index, std::string field, std::int64_t value,
                   std::string limit, std::uint64_t offset, std::string text) {
    WadFinding f;
    f.Severity = severity;
    f.Record = std::move(record);
    f.Index = index;
    f.Field = std::move(field);
    f.Value = value;
    f.Limit = std::move(limit);
    f.Offset = offset;
    f.Text = std::move(text);
    return f;
}

// The meshes of MeshData one after another from byte 0, each starting where
// the one before ends; past a mesh that does not decode, the walk goes on at
// the next mesh pointer after it. A mesh pointer is on a mesh start when the
// walk reaches it.
struct MeshWalk {
    // One stretch of the walk, [Start, End). A mesh that does not decode has no known end, so its
    // step covers its first byte only and Problem holds the decoder's message.
    struct Step {
        std::uint64_t Start = 0, End = 0;
        std::optional<DecodedMesh> Mesh; // empty when it does not decode
        std::string Problem;
    };
    std::vector<Step> Steps;           // by Start
    // Stays UINT64_MAX when the walk was not cut short, so that no offset counts as unchecked.
    std::uint64_t Unchecked = UINT64_MAX; // where the walk stopped on its budget

    // Takes the pointers by value because it sorts them for the binary searches below. They must
    // lie inside `data`, since the walk moves to them as positions.
    MeshWalk(std::span<const std::uint8_t> data, std::vector<std::uint64_t> pointers) {
        std::sort(pointers.begin(), pointers.end());
        // Damaged meshes could make the walk re-read the same bytes; it stops
        // once it has (at worst) read the bytes of MeshData several times.
        const std::uint64_t budget = kDecodeBudgetFactor * data.size() + 4096;
        std::uint64_t read = 0;
        std::uint64_t pos = 0;
        while (pos < data.size()) {
            // Tested before each decode, so the last one may overshoot the budget by its own
            // length.
            if (read > budget) {
                Unchecked = pos;
                break;
            }
            Step step;
            step.Start = pos;
            try {
                step.Mesh = DecodeMesh(data, std::int64_t(pos));
                // At least one byte further on, so the walk moves forward whatever end the decoder
                // gives.
                step.End = std::max(step.Mesh->End, pos + 1);
                // Bytes no pointer names that read as a mesh swallowing a
                // pointer are no mesh: the walk goes on at that pointer.
                const auto next = std::upper_bound(pointers.begin(), pointers.end(), pos);
                // Example: the pointers are 0 and 100 and the mesh at 0 ends at 40. No pointer
                // names byte 40; if it reads as a mesh ending at 120, no step is kept and the walk
                // resumes at 100. The gap from 40 to 99 holds no pointer, so nothing looks it up.
                // A mesh that a pointer does name is kept even if it covers another pointer, which
                // is then reported as lying inside it.
                if (!std::binary_search(pointers.begin(), pointers.end(), pos) && next != pointers.end() &&
                    *next < step.End) {
                    // Charged although no step is kept, since the bytes from the pointer on will
                    // be read again.
                    read += step.End - pos;
                    pos = *next;
                    continue;
                }
                read += step.End - pos;
                pos = step.End;
            } catch (const PellomarError& e) {
                step.Problem = e.what();
                step.End = pos + 1;
                // A failed decode does not tell how far it read, so the worst case is charged.
                read += std::min<std::uint64_t>(data.size() - pos, kMaxMeshBytes);
                const auto next = std::upper_bound(pointers.begin(), pointers.end(), pos);
                // With no later pointer the walk ends here: without a decoded end, nothing else
                // says where another mesh could start.
                pos = next == pointers.end() ? data.size() : *next;
            }
            Steps.push_back(std::move(step));
        }
    }

    // The step that starts at `offset`, or the decoded one that holds it, or nullptr.
    const Step* At(std::uint64_t offset) const {
        // Steps ascend by Start because the walk only moves forward. The search finds the first
        // step beyond `offset`, so the one before it is the only step that can hold it.
        auto it = std::upper_bound(Steps.begin(), Steps.end(), offset,
                                   [](std::uint64_t o, const Step& s) { return o < s.Start; });
        if (it == Steps.begin()) return nullptr;
        --it;
        return offset < it->End ? &*it : nullptr;
    }
};

void CheckTextureSize(const TWad& wad, const TWadOffsets& offsets, std::vector<WadFinding>& out) {
    const std::int64_t size = wad.TextureSize;
    const std::uint64_t at = offsets.Count(WadSection::TextureBitmap);
    // Rows come first, since a size that breaks a row breaks a page too and should give one
    // finding, not two. Example: 204288 bytes are 266 whole rows, that is one page of 256 and a
    // last page with 10, which is only the warning.
    if (size % kTextureRowBytes != 0) {
        out.push_back(Finding(WadSeverity::Error, "WAD", -1, "TextureSize", size, "a multiple of 768", at,
                              "TextureSize " + N(size) + " is not a whole number of 256-texel rows (768 bytes): " +
                                  N(size % kTextureRowBytes) + " bytes are left over"));
    } else if (size % kTexturePageBytes != 0) {
        out.push_back(Finding(WadSeverity::Warning, "WAD", -1, "TextureSize", size, "a multiple of 196608", at,
                              "TextureSize " + N(size) + " is not a whole number of pages (196608 bytes): the last page has " +
                                  N((size % kTexturePageBytes) / kTextureRowBytes) + " of its 256 rows"));
    }
}

void CheckEntries(const TWad& wad, const TexturePages& pages, const TWadOffsets& offsets, std::vector<WadFinding>& out) {
    for (std::size_t i = 0; i < wad.Textures.size(); ++i) {
        const TextureEntry e = ReadTextureEntry(wad.Textures[i]);
        const auto at = [&](std::uint64_t byte) { return offsets.Element(WadSection::Textures, i, byte); };
        const std::int64_t index = std::int64_t(i);
        // A page with no rows does not exist, and without its row count the rectangle cannot be
        // judged, so the entry's other checks are skipped.
        if (pages.RowsOf(e.Page) == 0) {
            out.push_back(Finding(WadSeverity::Error, "Texture", index, "Page", e.Page, "< " + N(pages.Count()), at(2),
                                  "Page " + N(e.Page) + " is past the last page of the bitmap (" + N(pages.Count()) +
                                      " pages)"));
            continue;
        }
        // The limit is given as what X leaves over: on a page 256 texels wide, X 200 allows a
        // Width of at most 56.
        if (e.X + e.Width > kPageTexels)
            out.push_back(Finding(WadSeverity::Error, "Texture", index, "Width", e.Width, "<= " + N(kPageTexels - e.X), at(5),
                                  "X " + N(e.X) + " + Width " + N(e.Width) + " runs past the right edge of its page (" +
                                      N(kPageTexels) + " texels)"));
        // Height is held against the rows this page really has. On a last page of 10 rows, Y 4
        // allows a Height of at most 6.
        const std::int32_t rows = pages.RowsOf(e.Page);
        if (e.Y + e.Height > rows)
            out.push_back(Finding(WadSeverity::Error, "Texture", index, "Height", e.Height, "<= " + N(rows - e.Y), at(7),
                                  "Y " + N(e.Y) + " + Height " + N(e.Height) + " runs past the bottom of page " + N(e.Page) +
                                      " (" + N(rows) + " rows)"));
    }
}

// Polygons naming entries past the table, and the notes for entries and pages no polygon uses.
void CheckUse(const TWad& wad, const TexturePages& pages, const TWadOffsets& offsets,
              const std::vector<std::pair<std::size_t, const DecodedMesh*>>& meshes, std::vector<WadFinding>& out) {
    std::vector<bool> usedEntry(wad.Textures.size(), false);
    // The bytes of MeshData follow its 4-byte count; adding this turns a position within MeshData
    // into a file offset.
    const std::uint64_t meshData = offsets.Count(WadSection::MeshData) + 4;
    for (const auto& [pointer, mesh] : meshes)
        for (const MeshPolygon& polygon : mesh->Polygons) {
            // The word is decoded together with the corner count, so a triangle and a quad may
            // read the same word differently.
            const TextureWord word = DecodeTextureWord(polygon.Texture, polygon.Corners);
            if (std::size_t(word.Entry) < usedEntry.size()) {
                usedEntry[std::size_t(word.Entry)] = true;
                continue;
            }
            out.push_back(Finding(WadSeverity::Error, "Mesh", std::int64_t(pointer), "Texture", polygon.Texture,
                                  "< " + N(std::int64_t(wad.Textures.size())) + " entries", meshData + polygon.TextureAt,
                                  "a " + std::string(polygon.Corners == 3 ? "triangle" : "quad") + " at byte " +
                                      N(std::int64_t(polygon.At)) + " of MeshData names texture entry " + N(word.Entry) +
                                      ", past the texture table (" + N(std::int64_t(wad.Textures.size())) + " entries)"));
        }

    // A page counts as used only through an entry that some polygon uses; an unused entry does not
    // keep its page in use.
    std::vector<bool> usedPage(std::size_t(pages.Count()), false);
    std::vector<std::size_t> unused;
    for (std::size_t i = 0; i < usedEntry.size(); ++i) {
        if (!usedEntry[i]) {
            unused.push_back(i);
            continue;
        }
        const std::uint16_t page = ReadTextureEntry(wad.Textures[i]).Page;
        // An entry may name a page past the bitmap; CheckEntries has reported that, and here it
        // must not index past the vector.
        if (page < usedPage.size()) usedPage[page] = true;
    }
    // All unused entries share one note, placed at the first of them. With 10 unused, 8 are named
    // and the text ends in "and 2 more".
    if (!unused.empty()) {
        std::string names;
        for (std::size_t k = 0; k < unused.size() && k < kNamedUnused; ++k) names += (k ? ", " : "") + N(std::int64_t(unused[k]));
        if (unused.size() > kNamedUnused) names += " and " + N(std::int64_t(unused.size() - kNamedUnused)) + " more";
        const auto count = std::int64_t(unused.size());
        out.push_back(Finding(WadSeverity::Note, "Texture", std::int64_t(unused.front()), "", count, "",
                              offsets.Element(WadSection::Textures, unused.front()),
                              N(count) + " of the " + N(std::int64_t(usedEntry.size())) +
                                  " texture entries " + (count == 1 ? "is" : "are") + " used by no polygon (" + N(8 * count) + " bytes): " + names));
    }
    for (std::size_t p = 0; p < usedPage.size(); ++p) {
        if (usedPage[p]) continue;
        // Taken from the page's own row count, because the last page may be short.
        const std::int64_t bytes = std::int64_t(pages.RowsOf(std::int64_t(p))) * kTextureRowBytes;
        out.push_back(Finding(WadSeverity::Note, "TexturePage", std::int64_t(p), "", bytes, "",
                              offsets.Element(WadSection::TextureBitmap, p * std::uint64_t(kTexturePageBytes)),
                              "no polygon uses texture page " + N(std::int64_t(p)) + " (" + N(bytes) + " bytes)"));
    }
}

struct MeshProblem {
    std::string Text; // empty: none
    enum class Kind { Decode, Inside, Texture } What = Kind::Decode;
};

// What the commands do with an object whose mesh has the problem.
std::string Refusal(const MeshProblem& problem, bool movable) {
    switch (problem.What) {
    case MeshProblem::Kind::Decode:
        return movable ? "extract and merge refuse the movable, export and the preview show it without that mesh"
                       : "export, extract, merge and the preview refuse it";
    case MeshProblem::Kind::Inside:
        return "what export, extract, merge and the preview read there is part of another mesh, if it reads at all";
    case MeshProblem::Kind::Texture: return "extract and merge refuse it";
    }
    return {};
}

// What in a decoded mesh's polygons stops moving it (the object mover
// re-indexes every texture entry its polygons name and the page of each), or
// empty: the first polygon naming an entry past the table or on a page the
// bitmap lacks.
std::string TextureProblem(const TWad& wad, const TexturePages& pages, const DecodedMesh& mesh) {
    for (const MeshPolygon& polygon : mesh.Polygons) {
        const TextureWord word = DecodeTextureWord(polygon.Texture, polygon.Corners);
        const std::string which = std::string(polygon.Corners == 3 ? "a triangle" : "a quad") + " at byte " +
                                  N(std::int64_t(polygon.At)) + " of MeshData names texture entry " + N(word.Entry);
        if (std::size_t(word.Entry) >= wad.Textures.size())
            return which + ", past the texture table (" + N(std::int64_t(wad.Textures.size())) + " entries)";
        const std::uint16_t page = ReadTextureEntry(wad.Textures[std::size_t(word.Entry)]).Page;
        if (pages.RowsOf(page) == 0)
            return which + ", which lies on page " + N(page) + ", past the bitmap's " + N(pages.Count()) + " pages";
    }
    return {};
}

// One error for each object whose mesh pointers (within MeshPointers) name a
// mesh that cannot be moved: the first such mesh. The objects' references
// themselves are the rules' (wad/ObjectReferences.h).
void CheckObjectMeshes(const TWad& wad, const TWadOffsets& offsets, const std::vector<MeshProblem>& pointerProblem,
                       std::vector<WadFinding>& out) {
    // nextBad[i]: the first pointer from i on with a problem (size() when none), so that each object costs O(1).
    std::vector<std::size_t> nextBad(pointerProblem.size() + 1, pointerProblem.size());
    for (std::size_t i = pointerProblem.size(); i-- > 0;) nextBad[i] = pointerProblem[i].Text.empty() ? nextBad[i + 1] : i;
    const auto firstBad = [&](std::uint64_t first, std::uint64_t count) -> std::optional<std::size_t> {
        if (count == 0 || first + count > pointerProblem.size()) return std::nullopt; // the rules report it
        const std::size_t bad = nextBad[std::size_t(first)];
        return bad < first + count ? std::optional<std::size_t>(bad) : std::nullopt;
    };
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) {
        const TWadMovable& movable = wad.Movables[m];
        const auto bad = firstBad(movable.StartMesh, movable.NumMeshes);
        if (!bad) continue;
        out.push_back(Finding(WadSeverity::Error, "Movable", std::int64_t(m), "StartMesh", movable.StartMesh, "",
                              offsets.Element(WadSection::Movables, m, 6),
                              "its mesh " + N(std::int64_t(*bad - movable.StartMesh)) + " (MeshPointers[" +
                                  N(std::int64_t(*bad)) + "]): " + pointerProblem[*bad].Text + "; " +
                                  Refusal(pointerProblem[*bad], true)));
    }
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s) {
        const std::uint16_t mesh = wad.StaticMeshes[s].Mesh;
        if (!firstBad(mesh, 1)) continue;
        out.push_back(Finding(WadSeverity::Error, "StaticMesh", std::int64_t(s), "Mesh", mesh, "",
                              offsets.Element(WadSection::StaticMeshes, s, 4),
                              "its mesh (MeshPointers[" + N(mesh) + "]): " + pointerProblem[mesh].Text + "; " +
                                  Refusal(pointerProblem[mesh], false)));
    }
}

std::vector<WadFinding> Bodies(const TWad& wad) {
    std::vector<WadFinding> out;
    const TWadOffsets offsets(wad);
    const std::span<const std::uint8_t> data(wad.MeshData);

    std::vector<std::uint64_t> inside;
    for (const std::int32_t p : wad.MeshPointers)
        if (p >= 0 && std::uint64_t(p) < data.size()) inside.push_back(std::uint64_t(p));
    const MeshWalk walk(data, inside);

    // The meshes the pointers name, each distinct one once, under the first pointer naming it.
    std::vector<std::pair<std::size_t, const DecodedMesh*>> meshes;
    // Why each pointer's mesh cannot be moved, for the objects' own findings; none when it can (or is unchecked).
    std::vector<MeshProblem> pointerProblem(wad.MeshPointers.size());
    std::vector<const DecodedMesh*> pointerMesh(wad.MeshPointers.size(), nullptr);
    std::map<std::uint64_t, bool> named;
    bool toldUnchecked = false;
    for (std::size_t i = 0; i < wad.MeshPointers.size(); ++i) {
        const std::int32_t p = wad.MeshPointers[i];
        const std::uint64_t at = offsets.Element(WadSection::MeshPointers, i);
        const auto bad = [&](const std::string& text) {
            out.push_back(Finding(WadSeverity::Error, "MeshPointer", std::int64_t(i), "", p, "a mesh start in MeshData", at,
                                  text));
            pointerProblem[i] = {text, MeshProblem::Kind::Decode};
        };
        if (p < 0 || std::uint64_t(p) >= data.size()) {
            bad("points to byte " + N(p) + ", outside MeshData (" + N(std::int64_t(data.size())) + " bytes)");
            continue;
        }
        const auto offset = std::uint64_t(p);
        if (offset >= walk.Unchecked) {
            if (!toldUnchecked)
                out.push_back(Finding(WadSeverity::Warning, "MeshPointer", std::int64_t(i), "", p, "", at,
                                      "the meshes from byte " + N(std::int64_t(walk.Unchecked)) +
                                          " of MeshData on are not checked: the damaged meshes before them took the "
                                          "check's time"));
            toldUnchecked = true;
            continue;
        }
        const MeshWalk::Step* step = walk.At(offset);
        if (!step) continue; // cannot happen: the walk covers every byte before it stops
        if (step->Start != offset) {
            const auto insideMesh = [&](const std::string& text) {
                bad(text);
                pointerProblem[i].What = MeshProblem::Kind::Inside;
            };
            insideMesh("points to byte " + N(p) + ", inside the mesh that starts at byte " + N(std::int64_t(step->Start)) +
                " and ends at byte " + N(std::int64_t(step->End)));
        } else if (!step->Mesh) {
            bad("the mesh at byte " + N(p) + " does not decode: " + step->Problem);
        } else {
            pointerMesh[i] = &*step->Mesh;
            if (named.emplace(offset, true).second) meshes.emplace_back(i, &*step->Mesh);
        }
    }

    if (HasTextureFacts(wad)) {
        const TexturePages pages(wad);
        CheckTextureSize(wad, offsets, out);
        CheckEntries(wad, pages, offsets, out);
        CheckUse(wad, pages, offsets, meshes, out);
        std::map<const DecodedMesh*, std::string> textureProblem;
        for (const auto& [pointer, mesh] : meshes) textureProblem[mesh] = TextureProblem(wad, pages, *mesh);
        for (std::size_t i = 0; i < pointerMesh.size(); ++i)
            if (pointerMesh[i] && pointerProblem[i].Text.empty())
                pointerProblem[i] = {textureProblem[pointerMesh[i]], MeshProblem::Kind::Texture};
    }
    CheckObjectMeshes(wad, offsets, pointerProblem, out);
    std::stable_sort(out.begin(), out.end(), [](const WadFinding& a, const WadFinding& b) { return a.Offset < b.Offset; });
    return out;
}

} // namespace

std::vector<WadFinding> CheckBodies(const TWad& wad) {
    return TranslateOutOfMemory([&] { return Bodies(wad); });
}

// The two lists are joined, not merged by offset, so offsets may step back where the second
// begins.
std::vector<WadFinding> CheckWadAndBodies(const TWad& wad) {
    std::vector<WadFinding> findings = CheckWad(wad);
    std::vector<WadFinding> bodies = CheckBodies(wad);
    return TranslateOutOfMemory([&] {
        findings.insert(findings.end(), std::make_move_iterator(bodies.begin()), std::make_move_iterator(bodies.end()));
        return findings;
    });
}
