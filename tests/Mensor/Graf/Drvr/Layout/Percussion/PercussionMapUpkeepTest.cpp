// The upkeep of a document's percussion maps: maps found by name and by notes, duplicated, swapped, numbered without
// gaps, merged when their notes are the same and purged when empty, with the staves' references following; the
// references shifted and normalised; the layout an instrument of percussion notation brings to a staff; and the
// list of instruments whose layout was not set.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare;

// Stores small percussion maps and staff records, applies one upkeep operation and compares the
// whole outcome as text. StoreUpkeepMap writes the maps, StoreFive lays down the five maps and
// four staff references that several tests start from, and UpkeepDump puts all maps and those
// references on one line. A change to a map's number that isn't followed by the staves therefore
// shows at once. The remaining tests cover the layout that an instrument brings to a staff, the
// list of names, and making the types of a map unique.
PercussionNoteInfo UpkeepEntry(uint16_t type, int16_t position) {
    PercussionNoteInfo e;
    e.noteType = type;
    e.staffPosition = position;
    for (int k = 0; k < 4; ++k)
        e.noteheads[k] = 207;
    return e;
}

void StoreUpkeepMap(int16_t id, const char16_t* name, std::vector<PercussionNoteInfo> entries) {
    PercussionMap map;
    map.SetName(ScvUString(name));
    // An empty list still stores a map with a name, which is what the purge and merge tests need.
    for (const PercussionNoteInfo& e : entries)
        map.AddEntry(e);
    map.Save(id);
}

std::u16string UpkeepNameOf(int16_t id) {
    ScvUString name;
    LoadPercussionMapName(id, name);
    // The text can be null, for a map without a name for instance, and a string must not be
    // constructed from a null pointer.
    return name.GetText() ? std::u16string(name.GetText()) : std::u16string();
}

// Every map as "id:name:types" and the drum-staff records of staves 1-4 as their map ids.
std::string UpkeepDump() {
    std::string text;
    // 0 stands before the first map. Maps come in rising order, so the text is the same whatever
    // order they were stored in.
    for (int16_t id = 0; GetNextPercussionMapId(id);) {
        PercussionMap map;
        map.Load(id);
        const std::u16string name = UpkeepNameOf(id);
        // Each UTF-16 unit is narrowed to one char, which keeps only ASCII names intact; the names
        // in these tests are ASCII.
        text += std::to_string(id) + ":" + std::string(name.begin(), name.end()) + ":";
        for (int k = 0; k < map.GetEntryCount(); ++k) {
            PercussionNoteInfo e;
            map.GetEntry(k, e);
            text += (k ? "," : "") + std::to_string(e.noteType);
        }
        text += " ";
    }
    text += "|";
    for (int16_t staff = 1; staff <= 4; ++staff)
        text += " " + std::to_string(GetDrumStaffMapId(false, staff));
    return text;
}

class PercussionMapUpkeepTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        // The note types are needed to find a note by its name when an instrument is assigned.
        ASSERT_TRUE(LoadPercNoteTypes());
    }
    // Maps 1 and 3 hold the same notes under other names, 2 others; 4 and 5 none. Staves 1-4 use maps 3, 5, 2, 1.
    void StoreFive() {
        StoreUpkeepMap(1, u"Kit", {UpkeepEntry(kBassDrum, 2), UpkeepEntry(kSnare, 6)});
        StoreUpkeepMap(2, u"Toms", {UpkeepEntry(kSnare, 4)});
        StoreUpkeepMap(3, u"Other Kit", {UpkeepEntry(kBassDrum, 2), UpkeepEntry(kSnare, 6)});
        StoreUpkeepMap(4, u"Empty", {});
        StoreUpkeepMap(5, u"Blank", {});
        const int16_t uses[] = {3, 5, 2, 1};
        for (int16_t staff = 1; staff <= 4; ++staff)
            SaveDrumStaffRec(false, staff, DrumStaffRec{uses[staff - 1], {}});
    }
};

TEST_F(PercussionMapUpkeepTest, MapsAreFoundByNameAndByTheirNotes) {
    StoreFive();
    int16_t id = 0;
    EXPECT_TRUE(FindPercussionMapByName(ScvUString(u"Other Kit"), id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(FindPercussionMapByName(ScvUString(u"other kit"), id)) << "exactly";
    PercussionMap wanted;
    wanted.AddEntry(UpkeepEntry(kSnare, 4));
    // Only the notes are compared, since the wanted map has no name. After the second note is
    // added no map matches, and 0 says so, as map ids start at 1.
    EXPECT_EQ(FindEqualPercussionMap(wanted), 2);
    wanted.AddEntry(UpkeepEntry(kBassDrum, 1));
    EXPECT_EQ(FindEqualPercussionMap(wanted), 0);
    ScvUString name;
    GetDefaultPercussionMapName(7, name);
    EXPECT_EQ(std::u16string(name.GetText()), u"Percussion Layout 7");
}

TEST_F(PercussionMapUpkeepTest, MergingKeepsTheLowerOfEqualMapsAndCompactsTheNumbers) {
    StoreFive();
    MergeIdenticalPercussionMaps(1);
    // Map 3 joins map 1, and the empty map 5 joins the empty map 4, which then moves down to 3.
    // The staves follow: 3 becomes 1, 5 becomes 3, while 2 and 1 stay.
    EXPECT_EQ(UpkeepDump(), "1:Kit:2,4 2:Toms:4 3:Empty: | 1 3 2 1") << "names never prevent a merge";
}

TEST_F(PercussionMapUpkeepTest, TheNumbersOfMapsAndTheirStavesMoveTogether) {
    // Each row starts again from the five maps. Purging alone leaves gaps and leaves staff 2 with
    // its reference to 5; shifting changes the references from 3 upwards but no map; a duplicate
    // takes the number after the last map.
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas can't capture anything and work on the document
        // alone.
        void (*change)();
        const char* after;
    } cases[] = {
        {"swap", [] { SwapPercussionMaps(2, 3); }, "1:Kit:2,4 2:Other Kit:2,4 3:Toms:4 4:Empty: 5:Blank: | 2 5 3 1"},
        {"purge", [] { PurgeEmptyPercussionMaps(); }, "1:Kit:2,4 2:Toms:4 3:Other Kit:2,4 | 3 5 2 1"},
        {"purge and compact",
         [] {
             // The deletion itself leaves staff 3 with reference 2. Closing the gap then moves map
             // 3 to 2, so that staff ends up naming Other Kit, and the references 3 and 5 become 2
             // and 4.
             DeletePercussionMap(2);
             CompactPercussionMapIds();
         },
         "1:Kit:2,4 2:Other Kit:2,4 3:Empty: 4:Blank: | 2 4 2 1"},
        {"shift", [] { EXPECT_TRUE(ShiftDrumStaffMapRefs(3, 10)); },
         "1:Kit:2,4 2:Toms:4 3:Other Kit:2,4 4:Empty: 5:Blank: | 13 15 2 1"},
        {"duplicate", [] { EXPECT_EQ(DuplicatePercussionMap(2), 6); },
         "1:Kit:2,4 2:Toms:4 3:Other Kit:2,4 4:Empty: 5:Blank: 6:Toms:4 | 3 5 2 1"},
    };
    for (const auto& c : cases) {
        // Goes up to 6 because the duplicate case leaves a sixth map; StoreFive rewrites only 1 to
        // 5.
        for (int16_t id = 1; id <= 6; ++id)
            DeletePercussionMap(id);
        StoreFive();
        c.change();
        EXPECT_EQ(UpkeepDump(), c.after) << c.what;
    }
}

TEST_F(PercussionMapUpkeepTest, ARecordKeepsOnlyItsMapIdWhenNormalised) {
    // The first word is the map id. The other five are filled to show that normalising clears
    // them, and a second incident is stored to show that it is removed.
    const int16_t words[6] = {4, 9, 9, 9, 9, 9};
    ASSERT_TRUE(SaveOtherInci(OtherTag::DrumStaffStyle, 2, 0, words));
    ASSERT_TRUE(SaveOtherInci(OtherTag::DrumStaffStyle, 2, 1, words));
    NormalizeDrumStaffRecs();
    EXPECT_EQ(CountOtherIncis(OtherTag::DrumStaffStyle, 2), 1);
    int16_t read[6] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::DrumStaffStyle, 2, 0, read));
    EXPECT_EQ(std::vector<int16_t>(read, read + 6), (std::vector<int16_t>{4, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(SetDrumStaffMapId(true, 2, 7));
    EXPECT_EQ(GetDrumStaffMapId(true, 2), 7);
    // 0 stands before the first record, so the first call finds 2 and the next finds no more.
    int16_t cmper = 0;
    EXPECT_TRUE(GetNextDrumStaffRec(true, cmper));
    EXPECT_EQ(cmper, 2);
    EXPECT_FALSE(GetNextDrumStaffRec(true, cmper));
    EXPECT_TRUE(DeleteDrumStaffRec(true, 2));
    EXPECT_FALSE(DrumStaffRecExists(true, 2));
}

TEST_F(PercussionMapUpkeepTest, AnInstrumentBringsItsLayoutOrAOneNoteMapOrJoinsTheList) {
    StoreUpkeepMap(1, u"Kit", {UpkeepEntry(kBassDrum, 2)});
    // One list goes through all four calls, so its final text shows that only the last instrument
    // was added.
    ScvUString list;
    AssignPercussionLayout(1, false, ScvUString(u"\"Kit\""), ScvUString(u""), ScvUString(u"Drums"), &list);
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 1) << "the quotes are dropped";
    // With no layout name the note name decides: a map with just this note is made under the next
    // number and named after the instrument.
    AssignPercussionLayout(2, false, ScvUString(u""), ScvUString(u"Snare Drum"), ScvUString(u"Snare"), &list);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 2);
    EXPECT_EQ(UpkeepNameOf(2), u"Snare");
    PercussionNoteInfo e;
    ASSERT_TRUE(LoadPercussionEntry(2, 0, e));
    EXPECT_EQ(e.noteType, kSnare);
    EXPECT_EQ(e.staffPosition, 6);
    AssignPercussionLayout(3, false, ScvUString(u""), ScvUString(u"Snare Drum"), ScvUString(u"Snare"), &list);
    EXPECT_EQ(GetDrumStaffMapId(false, 3), 2) << "the map of the same note is found";
    // Neither a layout nor a known note, so the staff gets no map and the instrument's name goes
    // into the list.
    AssignPercussionLayout(4, false, ScvUString(u""), ScvUString(u"No Such Note"), ScvUString(u"Gong"), &list);
    EXPECT_EQ(GetDrumStaffMapId(false, 4), 0);
    EXPECT_EQ(std::u16string(list.GetText()), u"Gong");
}

TEST(PercussionMapNameList, FiveNamesAreListedThenAnEllipsis) {
    ScvUString list;
    // The sixth and seventh names together add a single ellipsis, so the text stops growing
    // however many follow.
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G"})
        AppendToNameList(&list, ScvUString(name));
    EXPECT_EQ(std::u16string(list.GetText()), u"A, B, C, D, E...");
}

TEST(PercussionMapTypes, DuplicateTypesClimbOneVariantAPass) {
    PercussionMap map;
    // The first pass raises the second and third 4 to 0x1004, which are equal again, and the next
    // pass raises the last of them to 0x2004. 0xF008 is already the last variant and can't climb,
    // so its pair stays equal. The order of the entries doesn't change.
    for (uint16_t type : {uint16_t(4), uint16_t(4), uint16_t(4), uint16_t(0xF008), uint16_t(0xF008)})
        map.AddEntry(UpkeepEntry(type, 0));
    map.MakeTypesUnique();
    std::vector<uint16_t> types;
    for (int k = 0; k < map.GetEntryCount(); ++k) {
        PercussionNoteInfo e;
        map.GetEntry(k, e);
        types.push_back(e.noteType);
    }
    EXPECT_EQ(types, (std::vector<uint16_t>{4, 0x1004, 0x2004, 0xF008, 0xF008})) << "a last variant stays";
}

} // namespace
