// The program's percussion MIDI maps looked up by index, name and document, the port slots stored as a document's
// path and a map's name, and the documents' references to maps: made with the file of the map's document, copied,
// compared, deleted for the default map, and resolved only while their document's map is loaded.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/ProgramFolders.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare;

// Looks up percussion MIDI maps in the program's table and follows a document's references to
// them. The fixture makes a scratch folder the percussion map folder and puts one hand-made map,
// Rock, behind the default map, so Rock has index 1 throughout. Paths are turned from relative to
// full and back, port slots are set by path and name, and reference records are resolved through
// the table. The last test shrinks the table and rebuilds the index to see what a reference gives
// once its map is gone.
class PercMidiMapRefsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(LoadPercNoteTypes());
        // The folder has to be set before the path calls can make or shorten anything, and before
        // the maps are initialised.
        ASSERT_TRUE(SetProgramFolderPath(kFolderPercussionMaps, 0, folder.Path().u16string().c_str()));
        folder.Write("Kits.xml", "<ScorvoNameDocument/>");
        InitPercMidiMaps();
        // InitPercMidiMaps leaves the default map at index 0, so this one becomes index 1. Its
        // contents are filled in here by hand.
        PercMidiMap& rock = PercMidiMapTable().emplace_back();
        rock.path = ScvString(folder.File("Kits.xml").c_str());
        rock.name = u"Rock";
        rock.displayName = u"Rock Kit";
        rock.AddNote({kBassDrum, 35, u"Kick"});
        // The name of a key is kept apart from the name of the note played on it: key 35 is Low B,
        // while its note type is called Kick.
        rock.keyNames[35] = u"Low B";
    }
    void TearDown() override {
        // The folder setting belongs to the program and not to the score, so it is undone here,
        // before the scratch folder goes with the fixture.
        ResetProgramFolders();
        ScoreTest::TearDown();
    }
    ScratchFolder folder;
};

TEST_F(PercMidiMapRefsTest, TheTablesMapsAreReadByIndex) {
    std::u16string text;
    ScvString path;
    EXPECT_TRUE(GetPercMidiMapDisplayName(1, text));
    EXPECT_EQ(text, u"Rock Kit");
    EXPECT_TRUE(GetPercMidiMapPath(1, path));
    EXPECT_STREQ(path.GetText(), folder.File("Kits.xml").c_str());
    EXPECT_TRUE(GetPercMidiMapNoteName(1, kBassDrum, text));
    EXPECT_EQ(text, u"Kick");
    // The map has no note for this type, so there is no name to give.
    EXPECT_FALSE(GetPercMidiMapNoteName(1, kSnare, text));
    // The misses are a key without a name, a key past 127, an index one past the table and a
    // negative index.
    const struct {
        int index, key;
        bool named;
    } keys[] = {{1, 35, true}, {1, 36, false}, {1, 128, false}, {2, 35, false}, {-1, 35, false}};
    for (const auto& k : keys)
        EXPECT_EQ(GetPercMidiMapKeyName(text, k.index, k.key), k.named) << k.index << " " << k.key;
    EXPECT_FALSE(GetPercMidiMapDisplayName(2, text));
}

TEST_F(PercMidiMapRefsTest, PathsAreMadeInsideThePercussionMapFolderAndBack) {
    ScvString full("unchanged");
    // A stored path may use backslashes; the full path comes out with the separators that the
    // scratch folder uses.
    MakePercMidiMapPath(ScvString("Sub\\Kits.xml"), full);
    EXPECT_EQ(std::string(full.GetText()), folder.File("Sub/Kits.xml"));
    MakePercMidiMapPath(ScvString(""), full);
    EXPECT_EQ(std::string(full.GetText()), folder.File("Sub/Kits.xml")) << "an empty path changes nothing";

    ScvString relative("unchanged");
    // The whole path is put in capitals, folder included. The folder part still matches, and what
    // remains keeps the letters as given, hence KITS.XML.
    std::string upper = folder.File("Kits.xml");
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(MakeRelativePercMidiMapPath(ScvString(upper.c_str()), relative)) << "letter case aside";
    EXPECT_STREQ(relative.GetText(), "KITS.XML");
    relative = ScvString("unchanged");
    // A path outside the folder fails, while an empty one succeeds; neither writes to the result,
    // which the single check after both confirms.
    EXPECT_FALSE(MakeRelativePercMidiMapPath(ScvString("/elsewhere/Kits.xml"), relative));
    EXPECT_TRUE(MakeRelativePercMidiMapPath(ScvString(""), relative));
    EXPECT_STREQ(relative.GetText(), "unchanged");

    // Both the path and the name have to match; a miss on either gives -1.
    EXPECT_EQ(FindPercMidiMapByPathAndName(ScvString("Kits.xml"), u"Rock"), 1);
    EXPECT_EQ(FindPercMidiMapByPathAndName(ScvString("Other.xml"), u"Rock"), -1);
    EXPECT_EQ(FindPercMidiMapByPathAndName(ScvString("Kits.xml"), u"Jazz"), -1);

    ResetProgramFolders();
    // The same file that lies inside the folder above can't be made relative once the folder
    // setting is reset.
    EXPECT_FALSE(MakeRelativePercMidiMapPath(ScvString(folder.File("Kits.xml").c_str()), relative));
}

TEST_F(PercMidiMapRefsTest, PortSlotsAreStoredAsADocumentAndAMapName) {
    SetPercInputMapFrom(2, ScvString("Kits.xml"), u"Rock");
    EXPECT_EQ(GetPercInputMapIndex(2), 1);
    ScvString path;
    std::u16string name;
    EXPECT_TRUE(GetPercInputMapFrom(2, path, name));
    EXPECT_STREQ(path.GetText(), "Kits.xml");
    EXPECT_EQ(name, u"Rock");

    SetPercInputMapFrom(2, ScvString("Kits.xml"), u"Jazz");
    EXPECT_EQ(GetPercInputMapIndex(2), 1) << "a map not loaded changes nothing";
    // An empty path with a name of one null character clears the slot. Reading the slot back still
    // succeeds and gives an empty path and an empty name.
    SetPercInputMapFrom(2, ScvString(""), std::u16string(1, u'\0'));
    EXPECT_EQ(GetPercInputMapIndex(2), kPercInputMapNone);
    EXPECT_TRUE(GetPercInputMapFrom(2, path, name));
    EXPECT_STREQ(path.GetText(), "");
    EXPECT_EQ(name, u"");

    // Ports are numbered from 0, so 7 is the last and setting 8 has no effect.
    SetPercInputMap(8, 1);
    EXPECT_EQ(GetPercInputMapIndex(8), kPercInputMapNone) << "there are eight ports";
}

TEST_F(PercMidiMapRefsTest, AReferenceNamesItsMapAndTheFileOfItsDocument) {
    ScoreBuilder().Measures(1).Staff(1);
    // The file is given relative to the percussion map folder, and FilePath below gives back the
    // full path.
    const uint16_t number = GetPercMidiMapRefFor(u"Rock", ScvString("Kits.xml"));
    ASSERT_EQ(number, 1);
    PercMidiMapRef reference;
    ASSERT_TRUE(reference.Load(number));
    EXPECT_EQ(reference.name, u"Rock");
    ScvString path;
    ASSERT_TRUE(reference.FilePath(path));
    EXPECT_STREQ(path.GetText(), folder.File("Kits.xml").c_str());
    EXPECT_EQ(GetPercMidiMapIndex(number), 1);
    EXPECT_EQ(GetNoteTypeOfKeyForRef(number, 35), kBassDrum);

    // A copy has its own file record and is the same reference.
    const uint16_t copy = CopyPercMidiMapRef(number, 0);
    EXPECT_EQ(copy, 2);
    PercMidiMapRef copied;
    ASSERT_TRUE(copied.Load(copy));
    // The two references point to different file records, so the comparison has to go by the file
    // that the records name and not by their numbers.
    EXPECT_NE(copied.externalFile, reference.externalFile);
    EXPECT_FALSE(PercMidiMapRefsDiffer(reference, copied));
    copied.name = u"Jazz";
    EXPECT_TRUE(PercMidiMapRefsDiffer(reference, copied));
    // There is no reference 9, so the second argument comes back unchanged.
    EXPECT_EQ(CopyPercMidiMapRef(9, 7), 7) << "nothing to copy";

    // 0 stands before the first reference; each call moves the number on to the next one in use.
    uint16_t walk = 0;
    std::vector<uint16_t> numbers;
    while (GetNextPercMidiMapRef(walk))
        numbers.push_back(walk);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(GetNewPercMidiMapRefNumber(), 3);

    // The default map needs no reference: the given one goes.
    EXPECT_EQ(SetPercMidiMapRef(copy, 0), 0);
    EXPECT_FALSE(OtherInciExists(OtherTag::PercussionMidiMap, copy, 0));

    // Without its document's map loaded the reference resolves to nothing: no note types, the default map's keys.
    PercMidiMapTable().resize(1);
    RebuildPercMidiMapIndex();
    EXPECT_FALSE(IsPercMidiMapRefKnown(number));
    EXPECT_EQ(GetNoteTypeOfKeyForRef(number, 35), 0);
    // The two directions differ: a key gives no note type through an unresolved reference, but a
    // note type still gets the key that the default map gives it.
    EXPECT_EQ(GetKeyOfTypeForRef(number, kBassDrum), GetPercMidiMapKeyForType(0, kBassDrum));
    DeleteAllPercMidiMapRefs();
    EXPECT_FALSE(OtherInciExists(OtherTag::PercussionMidiMap, number, 0));
}

} // namespace
