// pellomar-cli info and check, the conventions every command shares, the
// JSON the check writes, and the sample WAD's generator.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "cli/JsonWriter.h"
#include "cli/PrintableText.h"
#include "samples/DemoWad.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::EndsWith;
using ::testing::StartsWith;

// Splits at line feeds and drops them. Text that ends in a line feed gives no empty last entry,
// blank lines inside it are kept, and empty text gives an empty vector. Whether the last line was
// terminated cannot be seen from the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Writes fixtures into a folder of the test's own.
class InfoCheck : public FixtureFolderTest {
protected:
    // This hides the base class's Write, which takes its arguments in the other order. Calls that
    // give no name all write in.wad, so a second one replaces the WAD behind a path returned
    // earlier; tests that need several files at once must name them.
    std::string Write(const WadFixture& f, const std::string& name = "in.wad") const {
        return FixtureFolderTest::Write(name, f);
    }
};

TEST_F(InfoCheck, InfoPrintsEveryCountInFileOrderThenEditable) {
    WadFixture f = WadFixture::SingleObject(3);
    // A negative version shows that the field is printed signed and that info reports it without
    // judging it.
    f.Version = -7;
    f.Textures.resize(2);
    // Five bytes are no whole texture page; info still loads the WAD and gives the size as it
    // stands.
    f.TextureBitmap.assign(5, 1);
    f.Commands = {3, 4};
    const CliRun r = Cli({"info", Write(f)});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    // The fixture has three meshes, which explains two of the counts: the tree has four values for
    // each mesh after the first, (3 - 1) * 4 = 8, and the keyframe has nine words and one rotation
    // word per mesh, 9 + 3 = 12.
    EXPECT_EQ(r.out,
              "Version: -7\n"
              "TextureCount: 2\n"
              "TextureSize: 5\n"
              "MeshPointerCount: 3\n"
              "MeshWordCount: 96\n"
              "AnimationCount: 1\n"
              "StateChangeCount: 0\n"
              "DispatchCount: 0\n"
              "CommandCount: 2\n"
              "MeshTreeCount: 8\n"
              "FrameWordCount: 12\n"
              "MovableCount: 1\n"
              "StaticMeshCount: 0\n"
              "Editable: yes\n"
              "movable 0 (ObjectId 0, LARA)\n");
}

// The objects close the report, one line each, by index, number and slot
// name; a number past the slot names shows alone.
TEST_F(InfoCheck, InfoListsTheObjectsByTheirSlotNames) {
    WadFixture f;
    // Object 8 has a slot name and 470 has none. The static meshes below are paired in the same
    // way, with 1 and 60.
    f.Movables = {MovableRec(8), MovableRec(470)};
    f.StaticMeshes.resize(2);
    f.StaticMeshes[0].IdObj = 1;
    f.StaticMeshes[1].IdObj = 60;
    const std::string in = Write(f);
    const std::vector<std::string> lines = Lines(Cli({"info", in}).out);
    // The iterator arithmetic below steps back four lines from the end, which is undefined on a
    // shorter report, so the test has to stop here.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"movable 0 (ObjectId 8, LARA_SKIN)", "movable 1 (ObjectId 470)",
                                        "static 0 (IdObj 1, PLANT1)", "static 1 (IdObj 60)"}));
    // A missing name is null in JSON, not a missing key. The number keeps the name of its field in
    // the WAD: ObjectId for a movable, IdObj for a static mesh.
    EXPECT_THAT(Cli({"info", "--json", in}).out,
                EndsWith(",\"objects\":[{\"kind\":\"movable\",\"index\":0,\"ObjectId\":8,\"name\":\"LARA_SKIN\"},"
                         "{\"kind\":\"movable\",\"index\":1,\"ObjectId\":470,\"name\":null},"
                         "{\"kind\":\"static\",\"index\":0,\"IdObj\":1,\"name\":\"PLANT1\"},"
                         "{\"kind\":\"static\",\"index\":1,\"IdObj\":60,\"name\":null}]}\n"));
}

// tut1's objects are named as the engine's tables name their numbers.
TEST_F(InfoCheck, InfoNamesTut1sObjectsAsTheSharedTablesDo) {
    SKIP_WITHOUT_TUT1();
    // Reads a slot table into a map from number to name. The first line is taken as a heading and
    // dropped, a line without a tab is skipped, and everything after the first tab is the name. A
    // file that cannot be opened gives an empty map, which leads to the skip below.
    const auto table = [](const std::string& file) {
        std::map<long long, std::string> names;
        std::ifstream in(std::string(PELLOMAR_SHARED_SLOTS) + "/" + file);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
                names[std::stoll(line.substr(0, tab))] = line.substr(tab + 1);
        return names;
    };
    const std::map<long long, std::string> movables = table("tr4-movables.tsv"), statics = table("tr4-statics.tsv");
    if (movables.empty() || statics.empty()) GTEST_SKIP() << "the slot tables in " << PELLOMAR_SHARED_SLOTS << " are absent";
    const TWad wad = LoadedWad(Tut1WadPath());
    ASSERT_EQ(wad.Movables.size(), 109u);
    ASSERT_EQ(wad.StaticMeshes.size(), 11u);
    std::string expected = ",\"objects\":[";
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) {
        const long long id = wad.Movables[m].ObjectId;
        // at() throws for a number that is not in the table; stopping here names the movable
        // instead.
        ASSERT_TRUE(movables.count(id)) << "movable " << m;
        // The comma goes before every entry but the first. The names are inserted without
        // escaping, which holds as long as the tables have no quote or backslash in them.
        expected += (m ? "," : "") + std::string("{\"kind\":\"movable\",\"index\":") + std::to_string(m) +
                    ",\"ObjectId\":" + std::to_string(id) + ",\"name\":\"" + movables.at(id) + "\"}";
    }
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s) {
        const long long id = wad.StaticMeshes[s].IdObj;
        ASSERT_TRUE(statics.count(id)) << "static " << s;
        // No test for the first entry is needed here: the 109 movables asserted above always come
        // before, so each static mesh starts with a comma.
        expected += ",{\"kind\":\"static\",\"index\":" + std::to_string(s) + ",\"IdObj\":" + std::to_string(id) +
                    ",\"name\":\"" + statics.at(id) + "\"}";
    }
    EXPECT_THAT(Cli({"info", "--json", Tut1WadPath()}).out, EndsWith(expected + "]}\n"));
}

TEST_F(InfoCheck, InfoEditableOnlyForExactlyOneMovableAndNoStaticMesh) {
    struct { int movables, statics; const char* editable; } cases[] = {
        {1, 0, "Editable: yes"}, {0, 0, "Editable: no"}, {2, 0, "Editable: no"}, {1, 1, "Editable: no"}};
    for (const auto& c : cases) {
        WadFixture f;
        f.Movables.assign(std::size_t(c.movables), MovableRec(5));
        f.StaticMeshes.resize(std::size_t(c.statics));
        const CliRun r = Cli({"info", Write(f)});
        EXPECT_EQ(r.exit, 0);
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GE(lines.size(), 14u);
        EXPECT_EQ(lines[13], c.editable) << c.movables << " movables, " << c.statics << " static meshes";
    }
}

TEST_F(InfoCheck, CheckExitsThreeOnErrorsOrWarningsAndZeroOnNotesAlone) {
    // `damage` changes one thing in a WAD that is otherwise without findings, so a single finding
    // is expected. A null `firstWord` stands for none at all, and `lineEnd` is what the finding's
    // line must end with.
    struct Case {
        const char* name;
        void (*damage)(WadFixture&);
        int exit;
        const char* firstWord;
        const char* lineEnd = "";
    } cases[] = {
        {"clean", [](WadFixture&) {}, 0, nullptr},
        {"note", [](WadFixture& f) { f.Animations[0].FrameSize = 0; }, 0, "note:", ")"},
        {"warning", [](WadFixture& f) { f.MeshTree[4] = 7; }, 3, "warning:", ")"},
        {"error", [](WadFixture& f) { f.StateChanges = {StateChangeRec(1, 5, 1)}; }, 3, "error:", ")"},
        {"refused", [](WadFixture& f) { f.Animations[0].FrameOffset = -2; }, 3, "error:", ") (the rebuild refuses it)"},
        {"stops", [](WadFixture& f) { f.Animations[0].FrameEnd = 1; f.Animations[0].FrameRate = 0; }, 3, "error:",
         ") (stops the outline)"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps one case's damage out of the next.
        WadFixture f = WadFixture::SingleObject(3);
        c.damage(f);
        const std::string in = Write(f);
        const CliRun r = Cli({"check", in});
        EXPECT_EQ(r.exit, c.exit) << c.name;
        // Findings are the command's result, so they go to standard output; standard error stays
        // empty even when the exit status is 3.
        EXPECT_EQ(r.err, "") << c.name;
        std::vector<std::string> lines = Lines(r.out);
        // The file's findings end with their counts.
        ASSERT_FALSE(lines.empty()) << c.name;
        // The null test has to come first, since building a std::string from a null pointer is
        // undefined. The texts also fix the grammar of the counts: "1 error" but "0 errors".
        const std::string counts = !c.firstWord                            ? "0 errors, 0 warnings, 0 notes"
                                   : std::string(c.firstWord) == "note:"    ? "0 errors, 0 warnings, 1 note"
                                   : std::string(c.firstWord) == "warning:" ? "0 errors, 1 warning, 0 notes"
                                                                            : "1 error, 0 warnings, 0 notes";
        EXPECT_EQ(lines.back(), in + ": " + counts) << c.name;
        // With the counts removed, the lines left are the findings alone, and their number can be
        // checked.
        lines.pop_back();
        if (!c.firstWord) {
            EXPECT_TRUE(lines.empty()) << c.name << ": " << r.out;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << r.out;
        EXPECT_THAT(lines[0], StartsWith(c.firstWord));
        EXPECT_THAT(lines[0], HasSubstr("(at offset "));
        EXPECT_THAT(lines[0], EndsWith(c.lineEnd));
    }
}

TEST_F(InfoCheck, CheckLineNamesRecordFieldValueLimitAndOffset) {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree[4] = 7;
    // The section starts with its four-byte count, and the values after it take four bytes each.
    // Value 4 therefore begins 4 + 4 * 4 = 20 bytes after the start of the count. As each mesh
    // after the first has four values, value 4 is the flag of mesh 2, the mesh the message names.
    const std::uint32_t at = f.CountOffset(WadSection::MeshTree) + 4 + 4 * 4;
    const std::string in = Write(f);
    const CliRun r = Cli({"check", in});
    EXPECT_EQ(r.out, "warning: MeshTree 4: NestingFlag 7 of mesh 2 is not 0 to 3; the outline sets it to 0 and hangs "
                     "the mesh below the previous one (at offset " + std::to_string(at) + ")\n" +
                     in + ": 0 errors, 1 warning, 0 notes\n");
}

// --min-severity leaves out the lesser findings from the list, never from the
// counts or the exit status.
TEST_F(InfoCheck, MinSeverityListsOnlyTheWorseFindingsAndCountsThemAll) {
    WadFixture f = WadFixture::SingleObject(3);
    // The three changes touch different records, so each gives its own finding and none hides
    // another.
    f.Animations[0].FrameSize = 0;                          // a note
    f.MeshTree[4] = 7;                                      // a warning
    f.StateChanges = {StateChangeRec(1, 5, 1)};             // an error
    const std::string in = Write(f);
    struct Case {
        const char* severity;
        std::vector<std::string> firstWords;
        const char* left;
    } cases[] = {
        {"note", {"error:", "warning:", "note:"}, ""},
        {"warning", {"error:", "warning:"}, " (notes not shown)"},
        {"error", {"error:"}, " (warnings and notes not shown)"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli({"check", "--min-severity", c.severity, in});
        // The status is the same for every threshold. With "error" the warning and the note go
        // unlisted, yet they are still in the counts.
        EXPECT_EQ(r.exit, kExitFindings) << c.severity;
        std::vector<std::string> lines = Lines(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), in + ": 1 error, 1 warning, 1 note" + c.left) << c.severity;
        lines.pop_back();
        std::vector<std::string> words;
        // The first word of a line, colon included, is the severity. Both lists are sorted before
        // the comparison, so this test does not depend on the order in which findings are printed.
        for (const std::string& line : lines) words.push_back(line.substr(0, line.find(' ')));
        std::sort(words.begin(), words.end());
        std::vector<std::string> expected = c.firstWords;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(words, expected) << c.severity << ": " << r.out;
        // JSON keeps the counts of all and lists the same findings.
        const CliRun json = Cli({"check", "--json", "--min-severity", c.severity, in});
        EXPECT_THAT(json.out, HasSubstr("\"errors\":1,\"warnings\":1,\"notes\":1,"));
        std::size_t listed = 0;
        // The key occurs once in each finding, so counting it gives the number of listed findings
        // without parsing the JSON.
        for (std::size_t at = json.out.find("\"severity\""); at != std::string::npos;
             at = json.out.find("\"severity\"", at + 1))
            ++listed;
        EXPECT_EQ(listed, c.firstWords.size()) << c.severity;
    }
    // An abbreviation is not accepted: "warn" is wrong usage, exit 2, and not a threshold.
    const CliRun wrong = Cli({"check", "--min-severity", "warn", in});
    EXPECT_EQ(wrong.exit, kExitUsage);
    EXPECT_THAT(wrong.err, HasSubstr("--min-severity"));
}

TEST_F(InfoCheck, CheckJsonHoldsTheSameFindings) {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree[4] = 7;
#ifdef _WIN32
    // Windows names cannot hold quotes; the folder's backslashes need escaping instead.
    const std::string name = "a name.wad", escaped = "\\\\a name.wad";
#else
    const std::string name = "a \"quoted\" name.wad", escaped = "a \\\"quoted\\\" name.wad";
#endif
    const std::string path = Write(f, name);
    const std::uint32_t at = f.CountOffset(WadSection::MeshTree) + 4 + 4 * 4;
    const CliRun r = Cli({"check", "--json", path});
    EXPECT_EQ(r.exit, 3);
    // JsonQuoted builds the expected path, so this comparison alone would not notice a mistake in
    // the escaping. The check for `escaped` after it uses a literal and does.
    EXPECT_EQ(r.out, "{\"file\":" + JsonQuoted(path) +
                         ",\"errors\":0,\"warnings\":1,\"notes\":0,\"findings\":[{\"severity\":\"warning\","
                         "\"record\":\"MeshTree\",\"index\":4,\"field\":\"NestingFlag\",\"value\":7,\"limit\":\"0 to 3\","
                         "\"offset\":" + std::to_string(at) +
                         ",\"text\":\"NestingFlag 7 of mesh 2 is not 0 to 3; the outline sets it to 0 and hangs the "
                         "mesh below the previous one\",\"blocks\":[]}]}\n");
    EXPECT_THAT(r.out, HasSubstr(escaped));
}

TEST_F(InfoCheck, CheckJsonOfACleanWadHasAnEmptyListAndNullIndexForTheWholeFile) {
    const CliRun clean = Cli({"check", "--json", Write(WadFixture::SingleObject(3))});
    EXPECT_EQ(clean.exit, 0);
    EXPECT_THAT(clean.out, HasSubstr("\"findings\":[]}"));
    // A WAD without any content still loads. Its finding concerns no single record, so the record
    // is "WAD" and the index null rather than 0, which would mean the first one.
    const CliRun empty = Cli({"check", "--json", Write(WadFixture(), "empty.wad")});
    EXPECT_EQ(empty.exit, 3);
    EXPECT_THAT(empty.out, HasSubstr("\"record\":\"WAD\",\"index\":null,\"field\":\"MeshPointerCount\""));
    EXPECT_THAT(empty.out, HasSubstr("\"blocks\":[\"rebuild\"]"));
    // What stops the outline stops the rebuild as well, so JSON lists both. The text form of the
    // same damage ends with "(stops the outline)" only.
    WadFixture stops = WadFixture::SingleObject(3);
    stops.Animations[0].FrameEnd = 1;
    stops.Animations[0].FrameRate = 0;
    EXPECT_THAT(Cli({"check", "--json", Write(stops, "stops.wad")}).out, HasSubstr("\"blocks\":[\"outline\",\"rebuild\"]"));
}

TEST(JsonQuoted, EscapesQuotesBackslashesControlsAndBytesOutsideUtf8) {
    EXPECT_EQ(JsonQuoted("plain"), "\"plain\"");
    EXPECT_EQ(JsonQuoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonQuoted("\n\r\t\b\f"), "\"\\n\\r\\t\\b\\f\"");
    // DEL, 0x7F, is escaped like the controls below 0x20, although JSON itself does not demand it.
    EXPECT_EQ(JsonQuoted(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
    // The length has to be given: a string made from the literal alone would end at the NUL and be
    // empty.
    EXPECT_EQ(JsonQuoted(std::string("\0", 1)), "\"\\u0000\"");
    // 0xE9 could begin a three-byte UTF-8 sequence, but a "t" follows the first one and nothing
    // follows the second. Each is escaped by itself as 0xDC00 + 0xE9 = 0xDCE9, and the "t" stays
    // readable.
    EXPECT_EQ(JsonQuoted("\xE9t\xE9"), "\"\\udce9t\\udce9\""); // a code-page byte: the surrogate that gives it back
}

// Each byte outside UTF-8 becomes the lone surrogate U+DC00 + byte, which a
// reader's "surrogateescape" turns back into that byte.
TEST(JsonQuoted, PassesWellFormedUtf8ThroughAndEscapesEveryOtherByteAlone) {
    struct Case {
        std::string text, quoted;
    };
    // Escaping goes on byte by byte after a failed sequence. For ED A0 80 the lead byte becomes
    // dced; A0 and 80 are then continuation bytes with no lead and become dca0 and dc80. In C3
    // followed by "t" only C3 is escaped, so no ASCII character is swallowed.
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},                 // U+00E9, two bytes
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xE2\x82\xAC \xF0\x9F\x98\x80\""}, // U+20AC and U+1F600
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\"\xEF\xBF\xBF\xF4\x8F\xBF\xBF\""}, // U+FFFF, U+10FFFF: the ends
        {"\xC3", "\"\\udcc3\""},                                  // cut short at the end
        {"\xC3t", "\"\\udcc3t\""},                                // cut short by ASCII
        {"\xA9", "\"\\udca9\""},                                  // a continuation byte alone
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},                        // overlong '/'
        {"\xE0\x80\xAF", "\"\\udce0\\udc80\\udcaf\""},              // overlong, three bytes
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},              // the surrogate U+D800
        {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},    // above U+10FFFF
        {"\xF5\x80", "\"\\udcf5\\udc80\""},                        // no lead byte at all
    };
    for (const Case& c : cases) EXPECT_EQ(JsonQuoted(c.text), c.quoted) << Printable(c.text);
}

TEST(JsonWriter, PlacesCommasInNestedObjectsAndArrays) {
    std::ostringstream out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("a"); json.BeginArray(); json.Int(-1); json.UInt(2); json.Bool(true); json.Null(); json.EndArray();
    json.Key("b"); json.BeginObject(); json.EndObject();
    // The array of "c" stays open past this line; the last EndArray below closes it. It holds an
    // object followed by an empty array, so a comma is needed after a closed container too, and
    // none may appear after a key or inside an empty container.
    json.Key("c"); json.BeginArray(); json.BeginObject(); json.Key("d"); json.String("e"); json.EndObject();
    json.BeginArray(); json.EndArray(); json.EndArray();
    json.EndObject();
    EXPECT_EQ(out.str(), "{\"a\":[-1,2,true,null],\"b\":{},\"c\":[{\"d\":\"e\"},[]]}");
}

TEST_F(InfoCheck, LoadErrorsGoToStderrAsOneLineNamingTheFile) {
    WadFixture truncated = WadFixture::SingleObject(3);
    // The section's count claims 1000 words where the file holds 12, so the damage is met while
    // loading, before either command has anything to report.
    truncated.OverrideCount(WadSection::Frames, 1000);
    const std::string bad = Write(truncated, "truncated.wad");
    const std::string missing = folder_ / "missing.wad";
    for (const char* command : {"info", "check"}) {
        for (const std::string& path : {bad, missing}) {
            const CliRun r = Cli({command, path});
            // A file that cannot be loaded gives 1, apart from the 3 for findings and the 2 for
            // wrong usage.
            EXPECT_EQ(r.exit, 1) << command << " " << path;
            EXPECT_EQ(r.out, "");
            EXPECT_THAT(r.err, StartsWith(path + ": "));
            EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        }
    }
}

// --json always prints JSON: one file that fails to load is a document of
// its own, naming the file and its error as standard error has it; the exit
// status stays 1.
TEST_F(InfoCheck, JsonOfOneFileThatFailsIsADocumentNamingItsError) {
    WadFixture truncated = WadFixture::SingleObject(3);
    truncated.OverrideCount(WadSection::Frames, 1000);
    const std::string bad = Write(truncated, "truncated.wad");
    const std::string missing = folder_ / "missing.wad";
    for (const char* command : {"info", "check"}) {
        for (const std::string& path : {bad, missing}) {
            SCOPED_TRACE(std::string(command) + " " + path);
            const CliRun text = Cli({command, path});
            const CliRun json = Cli({command, "--json", path});
            EXPECT_EQ(json.exit, 1);
            EXPECT_EQ(json.err, text.err);
            // Standard error ends its line with a line feed, which the JSON text does not have.
            // The file's name stays in front of the error even though "file" gives it already.
            const std::string error = text.err.substr(0, text.err.size() - 1);
            EXPECT_EQ(json.out, "{\"file\":" + JsonQuoted(path) + ",\"error\":" + JsonQuoted(error) + "}\n");
        }
    }
}

TEST_F(InfoCheck, InfoJsonHasTheTextFormsFieldsWithEditableAsABoolean) {
    WadFixture f = WadFixture::SingleObject(3);
    f.Version = -7;
    f.Commands = {3, 4};
    const std::string in = Write(f);
    const CliRun text = Cli({"info", in});
    const CliRun json = Cli({"info", "--json", in});
    EXPECT_EQ(json.exit, 0);
    // Built from the text form: "Name: value" becomes "Name":value, yes/no become true/false.
    std::string expected = "{" + JsonQuoted("file") + ":" + JsonQuoted(in);
    // The text form's names serve as the JSON keys, so a field added to one form only makes this
    // test fail. The numbers are copied without quotes.
    for (const std::string& line : Lines(text.out)) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue; // an object's line, in "objects" below
        std::string value = line.substr(colon + 2);
        if (value == "yes") value = "true";
        if (value == "no") value = "false";
        expected += ",\"" + line.substr(0, colon) + "\":" + value;
    }
    EXPECT_EQ(json.out, expected + ",\"objects\":[{\"kind\":\"movable\",\"index\":0,\"ObjectId\":0,\"name\":\"LARA\"}]}\n");
    // These two literals do not depend on the conversion above, so they would still catch an error
    // that both forms share.
    EXPECT_THAT(json.out, HasSubstr("\"Version\":-7,\"TextureCount\":0,"));
    EXPECT_THAT(json.out, HasSubstr("\"CommandCount\":2,"));
}

// Several files: each headed by its name or one object of an array; a file
// that fails does not stop the others; the worst status wins.
TEST_F(InfoCheck, SeveralFilesAreReportedInTurnAndTheWorstStatusWins) {
    WadFixture warned = WadFixture::SingleObject(3);
    warned.MeshTree[4] = 7;
    const std::string clean = Write(WadFixture::SingleObject(3), "clean.wad");
    const std::string finding = Write(warned, "warned.wad");
    const std::string missing = folder_ / "missing.wad";
    // The two commands need separate expectations: a finding gives check status 3 and leaves info
    // at 0. The worst status is not the highest number, since a file that fails to load, 1,
    // outranks findings, 3, wherever it stands in the list.
    struct Case {
        std::vector<std::string> files;
        int checkExit, infoExit;
    } cases[] = {
        {{clean, clean}, 0, 0},
        {{clean, finding}, 3, 0},
        {{finding, clean}, 3, 0},
        {{missing, finding}, 1, 1},
        {{finding, missing, clean}, 1, 1},
    };
    for (const Case& c : cases) {
        for (const char* command : {"check", "info"}) {
            std::vector<std::string> args{command};
            args.insert(args.end(), c.files.begin(), c.files.end());
            const CliRun text = Cli(args);
            // One side has to be a std::string; comparing two character pointers would compare
            // addresses instead of text.
            EXPECT_EQ(text.exit, command == std::string("check") ? c.checkExit : c.infoExit) << command << " " << c.files[0];
            std::string expected;
            for (const std::string& file : c.files) {
                // A blank line separates the files and does not come before the first.
                if (!expected.empty()) expected += "\n";
                expected += "==> " + file + " <==\n";
                // Below its heading a file's report must equal the one it gets alone. The missing
                // file keeps its heading with nothing below it, and its error goes to standard
                // error.
                if (file != missing) expected += Cli({command, file}).out;
            }
            EXPECT_EQ(text.out, expected);
            EXPECT_EQ(text.err, std::find(c.files.begin(), c.files.end(), missing) != c.files.end()
                                    ? missing + ": cannot open: No such file or directory\n"
                                    : "");

            // The option goes directly after the command's name; the files keep their order behind
            // it.
            args.insert(args.begin() + 1, "--json");
            const CliRun json = Cli(args);
            EXPECT_EQ(json.exit, text.exit);
            expected = "[";
            for (const std::string& file : c.files) {
                if (expected.size() > 1) expected += ",";
                const std::string one = Cli({command, "--json", file}).out;
                // A file's own document ends in a line feed that must go before it can be an
                // element of the array. The missing file's element is spelled out here, so its
                // wording does not rest on a second run of the command.
                expected += file == missing ? "{\"file\":" + JsonQuoted(missing) + ",\"error\":" +
                                                  JsonQuoted(missing + ": cannot open: No such file or directory") + "}"
                                            : one.substr(0, one.size() - 1);
            }
            EXPECT_EQ(json.out, expected + "]\n");
        }
    }
}

TEST(Cli, BadUsageExitsTwo) {
    // The cases are no command, a command without a file, an unknown option, an unknown command,
    // and an option with no file after it. A status of 2 rather than 1 shows that usage is judged
    // before x.wad is opened.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"info"}, {"check"}, {"check", "--bogus", "x.wad"}, {"frobnicate", "x.wad"}, {"info", "--json"}}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, 2) << testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(Cli, HelpWithExamplesAndVersionExitZero) {
    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_THAT(help.out, HasSubstr("pellomar-cli info samples/demo.wad"));
    EXPECT_THAT(help.out, HasSubstr("check"));
    const CliRun checkHelp = Cli({"check", "--help"});
    EXPECT_EQ(checkHelp.exit, 0);
    EXPECT_THAT(checkHelp.out, HasSubstr("--json"));
    const CliRun version = Cli({"--version"});
    EXPECT_EQ(version.exit, 0);
    // Only the beginning is fixed, so the test does not change with each version number.
    EXPECT_THAT(version.out, StartsWith("pellomar-cli "));
}

TEST(DemoWad, GeneratorReproducesTheCommittedFile) {
    MemorySink sink;
    SaveWad(MakeDemoWad(), sink);
    const ByteVector committed = ReadFileBytes(DemoWadPath());
    // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print the
    // contents of both byte vectors.
    EXPECT_TRUE(sink.Bytes() == committed) << "regenerate samples/demo.wad with make-demo-wad";
}

TEST(DemoWad, InfoAndCheckShowOneEditableObjectWithTwoRepairs) {
    const CliRun info = Cli({"info", DemoWadPath()});
    EXPECT_EQ(info.exit, 0);
    EXPECT_THAT(info.out, HasSubstr("MovableCount: 1\nStaticMeshCount: 0\nEditable: yes\n"));
    const CliRun check = Cli({"check", DemoWadPath()});
    EXPECT_EQ(check.exit, 3);
    const std::vector<std::string> lines = Lines(check.out);
    // Four findings and the line of counts. The checks by index also fix the order in which the
    // findings are listed.
    ASSERT_EQ(lines.size(), 5u) << check.out;
    EXPECT_EQ(lines[4], DemoWadPath() + ": 0 errors, 3 warnings, 1 note");
    EXPECT_THAT(lines[0], StartsWith("warning: Animation 4: FrameEnd 75 is below FrameStart 76"));
    // Value 24 is the flag of mesh 24 / 4 + 1 = 7, since the first mesh has no entry in the tree.
    EXPECT_THAT(lines[1], StartsWith("warning: MeshTree 24: NestingFlag 7"));
    // Its texture bitmap is 32 rows, an eighth of a page, and its entry 3 is for no polygon.
    EXPECT_THAT(lines[2], StartsWith("note: Texture 3: 1 of the 4 texture entries is used by no polygon (8 bytes)"));
    // 24576 bytes are 32 rows of 256 pixels at three bytes each; a full page has 196608, eight
    // times as many.
    EXPECT_THAT(lines[3], StartsWith("warning: WAD: TextureSize 24576 is not a whole number of pages"));
}

// The sample is plausible as well as damaged in the two intended places: every
// opcode, every nesting flag, both rotation forms, and runs already packed.
TEST(DemoWad, UsesEveryOpcodeFlagAndRotationForm) {
    const TWad w = MakeDemoWad();
    // Indexed by the opcode itself, so place 0 stays unused and the sample's opcodes must not go
    // above 6.
    std::vector<int> opcodes(7, 0);
    for (const TWadAnimation& a : w.Animations)
        for (std::size_t at = a.AnimCom, n = 0; n < a.NumAnimCom; ++n) {
            const std::uint16_t op = w.Commands[at];
            ++opcodes[op];
            // Steps over the command with its operands: opcode 1 takes four words in all, 2, 5 and
            // 6 take three, and 3 and 4 stand alone. With opcode 1 at word 10 the next command is
            // at word 14. A wrong length here would count operands as opcodes.
            at += op == 1 ? 4 : op == 2 || op == 5 || op == 6 ? 3 : 1;
        }
    for (int op = 1; op <= 6; ++op) EXPECT_GT(opcodes[std::size_t(op)], 0) << "opcode " << op;
    // Eight places, so that the damaged flag 7 can be counted beside the valid 0 to 3.
    std::vector<int> flags(8, 0);
    // The flag is the first of each group of four values, hence the step of 4.
    for (std::size_t i = 0; i < w.MeshTree.size(); i += 4) ++flags[std::size_t(w.MeshTree[i])];
    for (int flag = 0; flag <= 3; ++flag) EXPECT_GT(flags[std::size_t(flag)], 0) << "flag " << flag;
    EXPECT_EQ(flags[7], 1);
    EXPECT_GE(w.MeshTree.size() / 4, 6u);
    // One group for each mesh except the first, which hangs below nothing.
    EXPECT_EQ(w.MeshTree.size(), std::size_t(w.MeshPointerCount - 1) * 4);
    bool single = false, three = false;
    // Rotations start at word 9, after the box and offset, and FrameSize ends the walk with the
    // first keyframe. The conditional picks the variable to set: a word with one of its top two
    // bits set counts as the one-axis form, a word with neither as the three-axis form.
    for (std::size_t i = 9; i < w.Frames.size() && i < w.Animations[0].FrameSize; ++i)
        (w.Frames[i] & 0xC000 ? single : three) = true;
    EXPECT_TRUE(single && three);
}

TEST(Tut1, InfoAndCheckReportItsRealCounts) {
    SKIP_WITHOUT_TUT1();
    const CliRun info = Cli({"info", Tut1WadPath()});
    EXPECT_EQ(info.exit, 0);
    EXPECT_THAT(info.out, HasSubstr("AnimationCount: 731\n"));
    EXPECT_THAT(info.out, HasSubstr("MovableCount: 109\nStaticMeshCount: 11\nEditable: no\n"));
    const CliRun check = Cli({"check", Tut1WadPath()});
    // The status comes from the 28 warnings; the 426 notes alone would leave it at 0.
    EXPECT_EQ(check.exit, 3) << "tut1.wad breaks a condition of a well-formed WAD";
    int pastEnd = 0;
    std::vector<std::string> lines = Lines(check.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), Tut1WadPath() + ": 0 errors, 28 warnings, 426 notes");
    // The line of counts starts with the file's path and does not end in a parenthesis, so it
    // would fail the checks made on each finding below.
    lines.pop_back();
    for (const std::string& line : lines) {
        EXPECT_THAT(line, ::testing::Not(StartsWith("error:")));
        EXPECT_THAT(line, EndsWith(")")) << "nothing in it stops a command";
        EXPECT_THAT(line, ::testing::Not(HasSubstr("(stops the outline)")));
        EXPECT_THAT(line, ::testing::Not(HasSubstr("(the rebuild refuses it)")));
        // rfind from position 0 can match only at the start of the line, which makes this a prefix
        // test.
        if (line.rfind("warning:", 0) == 0) {
            EXPECT_THAT(line, HasSubstr("words past the end of Frames"));
            ++pastEnd;
        }
    }
    // Every warning has to be about words past the end of Frames, and the number listed has to
    // equal the 28 in the line of counts.
    EXPECT_EQ(pastEnd, 28);
}

} // namespace
