// The program's note-name documents written: the skeleton of a new document in the percussion map folder, and a
// percussion MIDI map saved into a document by copying it with one list rewritten or one list appended; a document
// that cannot be read whole is left as it was.
#include "Scv/Midi/NameDocumentWriter.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// WithLists searches this text for the exact empty Model element and the closing line with its
// tab, so changing either here means changing the searches there too.
const std::string kSkeleton = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ScorvoNameDocument>\n"
                              "\t<Author>Cantorel</Author>\n"
                              "\t<MasterDeviceNames>\n"
                              "\t\t<Manufacturer></Manufacturer>\n"
                              "\t\t<Model></Model>\n"
                              "\t</MasterDeviceNames>\n"
                              "</ScorvoNameDocument>\n";

// The skeleton with lines put before its closing MasterDeviceNames line.
std::string WithLists(const std::string& lists, const std::string& model = "") {
    std::string text = kSkeleton;
    // The replaced length 15 is that of the empty Model element, 7 characters for the opening tag
    // and 8 for the closing one. With an empty model the element stays as the skeleton has it.
    if (!model.empty())
        text.replace(text.find("<Model></Model>"), 15, "<Model>" + model + "</Model>");
    // The search text starts with the tab and holds the slash, so it passes over the opening tag.
    // The lists go before that tab and must therefore bring their own indentation and end with a
    // newline, or the closing line would lose its shape.
    text.insert(text.find("\t</MasterDeviceNames>"), lists);
    return text;
}

// Each note is given as type, key, name: {1, 36, u"Kick"} is written as Number 36 with
// PercNoteType 1.
PercMidiMap Map(const std::u16string& name, const std::u16string& displayName,
                std::initializer_list<PercMidiNote> notes) {
    PercMidiMap map;
    map.name = name;
    map.displayName = displayName;
    for (const PercMidiNote& note : notes)
        map.AddNote(note);
    return map;
}

// The folder setting outlives a single test, so SetUp points the percussion map folder at this
// test's scratch folder and TearDown clears it again. Without the reset a later test would find a
// folder that belongs to an earlier one.
class NameDocumentWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderPath(kFolderPercussionMaps, 0, Utf8ToUtf16(folder.Path().string()).c_str());
    }
    void TearDown() override { ResetProgramFolders(); }

    // The document written with the text, the map saved into it, and what the document holds afterwards.
    std::string Saved(const std::string& before, bool append, const std::u16string& listName, const PercMidiMap& map,
                      bool* result = nullptr) {
        // Writing the text anew for each call keeps one case's result out of the next, since they
        // all use the same file name.
        folder.Write("Kits.xml", before);
        MENSORFILE document(folder.WideFile("Kits.xml").c_str());
        const bool ok = SaveMapToNameDocument(document, append, listName, map);
        if (result)
            *result = ok;
        // The text is read back from disk, so callers compare the whole file, including tabs and
        // line ends.
        return folder.Read("Kits.xml");
    }

    ScratchFolder folder;
};

// The ampersand has to be replaced before or together with the others: done last, it would turn
// the &lt; made from < into &amp;lt;. Text that already looks like an entity is escaped again, so
// a name reads back exactly as it was typed.
TEST(NameDocumentEscapeTest, EveryMarkupCharacterBecomesItsEntityOnce) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"A&B<C>", "A&amp;B&lt;C&gt;"},
        {"&amp;", "&amp;amp;"},
        {"Say \"it's\"", "Say &quot;it&apos;s&quot;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EscapeXMLText(ScvString(c.text)).GetText(), c.escaped) << c.text;
    // The UTF-16 overload also changes the encoding: U+00E9 comes out as the two UTF-8 bytes C3
    // A9.
    EXPECT_STREQ(EscapeXMLUnicode(u"Caf\u00E9 & Bar").GetText(), "Caf\xC3\xA9 &amp; Bar");
}

TEST_F(NameDocumentWriterTest, ANewDocumentIsTheSkeletonInsideThePercussionMapFolderOnly) {
    ASSERT_TRUE(CreateNameDocument(ScvString(folder.File("Rock/Kits.xml").c_str())));
    EXPECT_EQ(folder.Read("Rock/Kits.xml"), kSkeleton) << "the folder the path names is made";

    // A second scratch folder is a writable place outside the map folder, so the refusal comes
    // from where the path lies and not from a failed write.
    ScratchFolder elsewhere;
    EXPECT_FALSE(CreateNameDocument(ScvString(elsewhere.File("Kits.xml").c_str())));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("Kits.xml")));
    // The map folder's own path is refused as well, because it names no document inside the
    // folder.
    EXPECT_FALSE(CreateNameDocument(ScvString(folder.Path().string().c_str())));

    // With the setting cleared, even a path in the folder that was accepted before is refused, and
    // no file may be left behind.
    ResetProgramFolders();
    EXPECT_FALSE(CreateNameDocument(ScvString(folder.File("Other.xml").c_str()))) << "no percussion map folder";
    EXPECT_FALSE(std::filesystem::exists(folder.File("Other.xml")));
}

TEST_F(NameDocumentWriterTest, SavedMapsReplaceTheirListOrComeLast) {
    const PercMidiMap kit = Map(u"Kit", u"My Kit", {{1, 36, u"Kick"}});
    // The old list differs from the new one in display name, keys and number of notes, so any line
    // left over from it shows in the comparison.
    const std::string oldList = "\t\t<NoteNameList Name=\"Kit\" DisplayName=\"Old\">\n"
                                "\t\t\t<Note Number=\"40\" PercNoteType=\"9\" />\n"
                                "\t\t\t<Note Number=\"41\" PercNoteType=\"10\" Name=\"Tom\" />\n"
                                "\t\t</NoteNameList>\n";
    const std::string kitList = "\t\t<NoteNameList Name=\"Kit\" DisplayName=\"My Kit\">\n"
                                "\t\t\t<Note Number=\"36\" PercNoteType=\"1\" Name=\"Kick\" />\n"
                                "\t\t</NoteNameList>\n";
    const std::string other = "\t\t<NoteNameList Name=\"Other\">\n"
                              "\t\t\t<Note Number=\"38\" PercNoteType=\"2\" />\n"
                              "\t\t</NoteNameList>\n";
    // DisplayName is written only when it is neither empty nor equal to the name, and a note
    // without a name gets no Name attribute. The type is written unsigned: int16_t(0xF001) is
    // -4095 in memory but 61441 in the document. Replaced lists keep their places among the
    // others, and a name that is not found still counts as success.
    const struct {
        const char* what;
        std::string before;
        bool append;
        std::u16string listName;
        PercMidiMap map;
        std::string after;
    } cases[] = {
        {"appended to a fresh skeleton", kSkeleton, true, u"", kit, WithLists(kitList)},
        {"appended without a display name", kSkeleton, true, u"",
         Map(u"Kit", u"", {{1, 36, u""}, {int16_t(0xF001), 255, u"A&B"}}),
         WithLists("\t\t<NoteNameList Name=\"Kit\">\n"
                   "\t\t\t<Note Number=\"36\" PercNoteType=\"1\" />\n"
                   "\t\t\t<Note Number=\"255\" PercNoteType=\"61441\" Name=\"A&amp;B\" />\n"
                   "\t\t</NoteNameList>\n")},
        {"replacing a list with a display name", WithLists(other + oldList), false, u"Kit", kit,
         WithLists(other + kitList)},
        {"replacing a list without one: the differing display name is added",
         WithLists("\t\t<NoteNameList Name=\"Kit\">\n\t\t</NoteNameList>\n"), false, u"Kit", kit, WithLists(kitList)},
        {"replacing a list without one: an equal display name is not",
         WithLists("\t\t<NoteNameList Name=\"Kit\">\n\t\t</NoteNameList>\n"), false, u"Kit",
         Map(u"Kit", u"Kit", {{1, 36, u"Kick"}}),
         WithLists("\t\t<NoteNameList Name=\"Kit\">\n"
                   "\t\t\t<Note Number=\"36\" PercNoteType=\"1\" Name=\"Kick\" />\n"
                   "\t\t</NoteNameList>\n")},
        {"both lists of the name are replaced", WithLists(oldList + other + oldList), false, u"Kit", kit,
         WithLists(kitList + other + kitList)},
        {"a document without the name is copied unchanged", WithLists(other, "M1"), false, u"Kit", kit,
         WithLists(other, "M1")},
        {"the model's text stays once, inside the model", WithLists(other, "M1"), true, u"", kit,
         WithLists(other + kitList, "M1")},
    };
    for (const auto& c : cases) {
        // Starting from false, the flag can only end up true if the save reports it.
        bool ok = false;
        EXPECT_EQ(Saved(c.before, c.append, c.listName, c.map, &ok), c.after) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_F(NameDocumentWriterTest, ASavedMapReadsBackAsTheMap) {
    // The ampersand tests that escaping is undone on reading, and the nameless note on key 38 that
    // a missing Name attribute doesn't lose the note.
    PercMidiMap kit = Map(u"Kit", u"Rock & Roll", {{1, 36, u"Kick"}, {2, 38, u""}, {3, 42, u"Shaker"}});
    Saved(kSkeleton, true, u"", kit);
    std::vector<PercMidiMap> maps;
    LoadPercMIDIMapsFromNameDocument(ScvString(folder.File("Kits.xml").c_str()), maps);
    // This has to stop the test on failure, as the lines below index the first map.
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].name, u"Kit");
    EXPECT_EQ(maps[0].displayName, u"Rock & Roll");
    ASSERT_EQ(maps[0].Notes().size(), 3u);
    EXPECT_EQ(maps[0].Notes()[0].name, u"Kick");
    EXPECT_EQ(maps[0].Notes()[2].name, u"Shaker");
    EXPECT_EQ(maps[0].NoteTypeOfKey(38), 2);
}

TEST_F(NameDocumentWriterTest, ADocumentThatCannotBeReadWholeStaysAsItWas) {
    // The text breaks off inside a Note tag, so the skeleton's closing lines follow within a tag
    // that never ends.
    const std::string broken = WithLists("\t\t<NoteNameList Name=\"Kit\">\n\t\t\t<Note Number=\"36\"");
    // The flag starts as true here, so the false below has to come from the save itself.
    bool ok = true;
    EXPECT_EQ(Saved(broken, true, u"Kit", Map(u"Kit", u"", {{1, 36, u""}}), &ok), broken);
    EXPECT_FALSE(ok);
    // This name was never written, so there is nothing to copy from; the save must fail without
    // creating the document.
    MENSORFILE missing(folder.WideFile("Missing.xml").c_str());
    EXPECT_FALSE(SaveMapToNameDocument(missing, true, u"", PercMidiMap()));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Missing.xml")));
}

} // namespace
