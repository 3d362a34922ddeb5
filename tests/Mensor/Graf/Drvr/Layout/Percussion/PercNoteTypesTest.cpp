// The percussion note-type definition file, the names of note types and groups, and the MIDI keys that play
// note types through the percussion MIDI maps.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Reads note-type definition files made in memory and checks the tables, names and MIDI keys that
// come out of them. DefinitionFile puts a matching checksum over the given lines, Read hands the
// bytes to the parser, and NameOf shows what a type is called afterwards. The parser fills tables
// shared by the program, and the default MIDI map is built from them, so a definition has to be
// read before a map is built or a name asked for. The later tests go from keys to types and back,
// including the fallback from one type to another.
class PercNoteTypesTest : public CleanStateTest {};

// A definition file: its checksum line over the given lines, each ended by CR LF.
std::string DefinitionFile(const std::vector<std::string>& lines) {
    // Two versions of the same lines: the bare text goes into the checksum and the text with line
    // ends goes into the file.
    std::string joined, text;
    for (const std::string& line : lines) {
        joined += line;
        text += line + "\r\n";
    }
    // Line ends stay out of the sum, which is what lets a file with other line ends pass with the
    // same checksum.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(joined.data()), uInt(joined.size()));
    return std::to_string(crc) + "\r\n" + text;
}

bool Read(const std::string& file) {
    // False doesn't mean that nothing was loaded: the types of a file whose checksum fails stay in
    // the table.
    return ReadPercNoteTypes(file.data(), file.size());
}

std::string NameOf(uint16_t type) {
    ScvString name;
    // A type that the table doesn't have gives an empty name.
    GetPercNoteTypeName(name, type);
    return name.GetText();
}

TEST_F(PercNoteTypesTest, TheProgramsOwnFileIsReadAndNoAlertIsShown) {
    ASSERT_TRUE(LoadPercNoteTypes());
    EXPECT_TRUE(ui->messages.empty());
    // The default types follow the drum keys as key - 34, so key 38 is type 4 and key 81 is type
    // 47. The table is indexed by type and so needs more than 47 places.
    EXPECT_GT(PercNoteTypeTable().GetSize(), 81 - 34);
    EXPECT_EQ(NameOf(uint16_t(38 - 34)), "Snare Drum");
}

TEST_F(PercNoteTypesTest, AMissingOrDamagedFileWarns) {
    std::string file = DefinitionFile({"1,1,Snare,0,38,0"});
    // Changes the first digit of the checksum but keeps it a digit: 9 becomes 1 and any other goes
    // up by one. The line still reads as a number, only as the wrong one.
    file[0] = file[0] == '9' ? '1' : char(file[0] + 1);
    EXPECT_FALSE(Read(file));
    // What was read stays.
    EXPECT_EQ(NameOf(1), "Snare");
}

TEST_F(PercNoteTypesTest, TheChecksumCoversCommentsAndLeadingBlanksButNoLineEnds) {
    EXPECT_TRUE(Read(DefinitionFile({"// only a comment"})));
    // Leading blanks and tabs count in the checksum but are skipped when the line is parsed, so
    // the group and the type are still recognised.
    EXPECT_TRUE(Read(DefinitionFile({"   // indented", "  Group:1,1,Drums", "\t2,2,Tom,0,45,1"})));
    EXPECT_EQ(NameOf(2), "Tom");
    EXPECT_EQ(PercGroupNodes().GetSize(), 1);
    // No line after the checksum: nothing was folded.
    EXPECT_FALSE(Read("4294967295\r\n"));
    EXPECT_FALSE(Read(""));
    // LF CR and lone CR end lines too.
    std::string lfcr = DefinitionFile({"1,1,Kick,0,36,0", "2,2,Snare,0,38,0"});
    // Each pair is turned round in place; both orders are two bytes long, so stepping by 2 goes
    // just past the replaced pair.
    for (size_t at = 0; (at = lfcr.find("\r\n", at)) != std::string::npos; at += 2)
        lfcr.replace(at, 2, "\n\r");
    EXPECT_TRUE(Read(lfcr));
    EXPECT_EQ(NameOf(2), "Snare");
}

TEST_F(PercNoteTypesTest, NamesFillTheirMemberAndVariantPlaceholders) {
    ASSERT_TRUE(Read(
        DefinitionFile({"Group:1,1,Metal%g", "5,5,Triangle%g,0,81,1,2,1", "6,6,Tom%d,0,45,1,3", "7,7,Tom,0,47,1"})));
    EXPECT_EQ(NameOf(5), "Triangle");
    // Variant 1 of a separate type is in the variant group 0x1001: member number 2, and its variant follows.
    EXPECT_EQ(NameOf(0x1005), "Triangle 2 (2)");
    // The upper four bits are the variant, counted from 0, while the name counts from 1: 0x2006 is
    // variant 2 of type 6 and reads (3). Type 7 has no placeholder in its name and gets the same
    // ending.
    EXPECT_EQ(NameOf(0x2006), "Tom (3)");
    EXPECT_EQ(NameOf(0x2007), "Tom (3)");
    EXPECT_EQ(NameOf(6), "Tom");
    EXPECT_EQ(NameOf(300), "");

    ScvString group;
    // The group placeholder gives nothing for the group itself and the member number for a variant
    // group, so 0x1001 reads Metal 2.
    GetPercGroupName(group, 1);
    EXPECT_STREQ(group.GetText(), "Metal");
    GetPercGroupName(group, 0x1001);
    EXPECT_STREQ(group.GetText(), "Metal 2");
    int index = -1;
    ASSERT_TRUE(FindPercGroupNode(0x1001, index));
    EXPECT_EQ(PercGroupNodes()[index].parentGroup, 0x1001);
    // Type 6 also shows as Tom, but its stored name still holds the placeholder, so the exact
    // match is type 7. Letter case counts, and 0 means not found.
    EXPECT_EQ(FindPercNoteTypeByName("Tom"), 7);
    EXPECT_EQ(FindPercNoteTypeByName("tom"), 0);
}

TEST_F(PercNoteTypesTest, MembersAreClampedToOneToSixteen) {
    ASSERT_TRUE(Read(DefinitionFile({"Group:1,1,Drums", "2,2,Many,0,40,1,20", "3,3,One,0,41,1,0"})));
    const PercGroupNode& node = PercGroupNodes()[0];
    // Type 2 and its fifteen variants, type 3 alone.
    ASSERT_EQ(node.members.GetSize(), 16 + 1);
    // The variant has four bits, which allows 16 members: a count of 20 is cut to 16 and a count
    // of 0 raised to 1. The last member of type 2 is variant 15, 0xF000 + 2.
    EXPECT_EQ(node.members[15], 0xF002);
    EXPECT_EQ(node.members[16], 3);
}

// Ids from the file index nothing until they are checked.
TEST_F(PercNoteTypesTest, IdsOutsideTheTablesAreIgnored) {
    // Ids below zero or too large are skipped without failing the read. 5000 doesn't fit the 12
    // bits beside the variant. The highest accepted type is 2, so the table has the three places 0
    // to 2, and group 9 of that type is not created.
    ASSERT_TRUE(Read(DefinitionFile(
        {"Group:-4,0,Bad", "Group:70000,0,Bad", "-3,0,Bad,0,30,0", "5000,0,Bad,0,31,0", "2,2,Good,0,38,9"})));
    EXPECT_EQ(PercGroupTable().GetSize(), 0);
    EXPECT_EQ(PercGroupNodes().GetSize(), 0);
    EXPECT_EQ(PercNoteTypeTable().GetSize(), 3);
    EXPECT_EQ(NameOf(2), "Good");
}

TEST_F(PercNoteTypesTest, VariantsStepUpToFifteen) {
    // One step adds 0x1000, so 0xE123 becomes 0xF123. Another would overflow 16 bits, so the call
    // returns false and leaves the type alone.
    uint16_t type = 0xE123;
    EXPECT_TRUE(NextPercNoteTypeVariant(type));
    EXPECT_EQ(type, 0xF123);
    EXPECT_FALSE(NextPercNoteTypeVariant(type));
    EXPECT_EQ(type, 0xF123);
    // The variant bits are ignored: 0x1F80 counts as 0xF80, the first custom type, and 0xF7F is
    // the last below it.
    EXPECT_TRUE(IsCustomPercNoteType(0x1F80));
    EXPECT_FALSE(IsCustomPercNoteType(0x0F7F));
}

TEST_F(PercNoteTypesTest, LabelsNameTheMapAndKey) {
    // 3968 is 0xF80, a custom type, and only such a type takes the name of its map into the label;
    // type 5 ignores it. The flag tells whether anything was added to the plain name.
    struct Case {
        uint16_t type;
        const char *map, *key, *label;
        bool extra;
    } cases[] = {
        {5, "", "", "Snare", false},
        {5, "Kit", "", "Snare", false},
        {5, "", "D1", "Snare (D1)", true},
        {3968, "Kit", "", "Kit (Snare)", true},
        {3968, "Kit", "D1", "Kit (Snare, D1)", true},
    };
    for (const Case& c : cases) {
        ScvString out;
        EXPECT_EQ(ComposePercNoteTypeLabel(c.type, "Snare", c.map, c.key, out), c.extra) << c.label;
        EXPECT_STREQ(out.GetText(), c.label);
    }
}

// Every General MIDI drum key plays the note type that the default map gives it, and back.
TEST_F(PercNoteTypesTest, EveryGeneralMidiDrumKeyTranslatesBothWaysThroughTheDefaultMap) {
    ASSERT_TRUE(LoadPercNoteTypes());
    ASSERT_EQ(InitPercMidiMaps(), 0);
    // 35 to 81 is the General MIDI drum range. Each key has to have a type, and going back has to
    // give the same key, so no two of these keys share a type.
    for (int key = 35; key <= 81; ++key) {
        const uint16_t type = GetNoteTypeOfKeyForRef(0, key);
        ASSERT_NE(type, 0) << key;
        EXPECT_EQ(GetKeyOfTypeForRef(0, type), key) << key;
        // A reference the document does not index plays through the default map.
        EXPECT_EQ(GetKeyOfTypeForRef(9, type), key) << key;
        EXPECT_EQ(GetNoteTypeOfKeyForRef(9, key), 0) << key;
    }
    EXPECT_EQ(GetNoteTypeOfKeyForRef(0, 128), 0);
    // Reference -1 means no map at all, not even the default one, so the key is 255, a number
    // outside the MIDI range of 0 to 127.
    EXPECT_EQ(GetKeyOfTypeForRef(-1, uint16_t(38 - 34)), 255);
    EXPECT_EQ(GetNoteTypeOfKeyForRef(-1, 38), 0);
}

TEST_F(PercNoteTypesTest, MapsKeepTheFirstTypeOfAKeyAndSkipKeysOutsideMidi) {
    PercMidiMap map;
    map.AddNote({7, 36, u"Kick"});
    map.AddNote({8, 36, u"Kick 2"});
    map.AddNote({9, 255, u"Silent"});
    map.AddNote({10, 200, u"Outside"});
    // The note with key 200 is dropped, but 255 is accepted as a note without a key. That leaves
    // three of the four.
    EXPECT_EQ(map.Notes().size(), 3u);
    EXPECT_EQ(map.NoteTypeOfKey(36), 7);
    // Type 8 shares key 36 with type 7. The key answers with the type added first, yet type 8
    // still finds its key.
    EXPECT_EQ(map.FindKeyOfType(8), 36);
    EXPECT_EQ(map.FindKeyOfType(9), 255);
    EXPECT_EQ(map.FindKeyOfType(10), 255);
    std::u16string name;
    EXPECT_TRUE(map.FindNoteName(8, name));
    EXPECT_EQ(name, u"Kick 2");
}

TEST_F(PercNoteTypesTest, AVariantWithoutAKeyFallsBackAlongItsChainAndACycleEndsIt) {
    // The second field names the type to fall back on and the fifth the key, where 255 means none.
    // Rim Shot leads to Rim and on to Snare, types 4 and 5 name each other, and types 6 and 7 name
    // ids that aren't in the table.
    ASSERT_TRUE(Read(DefinitionFile({"1,1,Snare,0,38,0", "2,1,Rim,0,255,0", "3,2,Rim Shot,0,255,0", "4,5,A,0,255,0",
                                     "5,4,B,0,255,0", "6,-2,C,0,255,0", "7,900,D,0,255,0"})));
    BuildDefaultPercMidiMap();
    const PercMidiMap& map = PercMidiMapTable()[0];
    // 0x2003 is a variant of type 3 and gets key 38 by way of types 3, 2 and 1. Without the
    // fallback it has no key of its own.
    EXPECT_EQ(map.GetKeyForType(0x2003, true), 38);
    EXPECT_EQ(map.GetKeyForType(0x2003, false), 255);
    // The walk from 4 to 5 and back has to be cut off, or it would never end; 255 is the result,
    // as for a fallback outside the table.
    EXPECT_EQ(map.GetKeyForType(4, true), 255);
    EXPECT_EQ(map.GetKeyForType(6, true), 255);
    EXPECT_EQ(map.GetKeyForType(7, true), 255);
}

} // namespace
