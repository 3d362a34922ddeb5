// The record exchange of staff records in the layouts of each layout version: staff records (the beat staff
// refused, a staff created and removed with its music), staff systems with their spacing units and the swapped
// words of the oldest layout, instrument-use list entries and the older form of playback settings.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Exchanges raw staff records with the host through the SX_ calls and compares them with what the
// score's own classes store. The caller's version number picks the layout, so the same record has
// other sizes, units or word orders for older callers. A load takes the buffer's size in `count`
// and a null buffer only asks for the size, while a create with the key -1 gets the chosen id back
// in the key. The tests share a small score of two staves with music on the second.
constexpr uint32_t kStaff = MakeRecordCode('S', 'O', 'I', 'S');
constexpr uint32_t kSystem = MakeRecordCode('S', 'O', 'S', 'S');
// The 2 is passed as a number, not as the character '2'. This code names the same systems as
// kSystem but does not scale the staff height, as the spacing test shows.
constexpr uint32_t kCountedSystem = MakeCountedCode('O', 2, 'S', 'S');
constexpr uint32_t kListEntry = MakeRecordCode('S', 'O', 'I', 'u');
constexpr uint32_t kPlaySpec = MakeRecordCode('o', 't', 'P', 'L');

class StaffRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(3).Staff(1).Staff(2);
        // Only staff 2 gets notes, in measure 1; the test that deletes this staff needs them there
        // to see them go.
        b.Layer(2, 1, 0, {Note(QUARTER), Note(QUARTER)});
    }
};

TEST_F(StaffRecordsTest, TheBeatStaffIsRefusedAndNeverSteppedOnto) {
    StaffSpec beat;
    // The beat staff is really stored first, so the refusals below cannot come from a missing
    // record.
    ASSERT_TRUE(beat.Save(kBeatStaff));
    std::vector<uint8_t> record(132);
    int32_t count = 132;
    int16_t key[4] = {kBeatStaff, 0, 0, 0};
    EXPECT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_SaveEData(kStaff, key, record.data(), count, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_DeleteEData(kStaff, key, kPlugInHostVersion), 0);
    // The walk starts below the first staff, and each call moves the key to the next one until it
    // answers 0.
    key[0] = 0;
    std::vector<int16_t> visited;
    while (SX_NextEData(kStaff, key, record.data(), count, kPlugInHostVersion))
        visited.push_back(key[0]);
    EXPECT_EQ(visited, (std::vector<int16_t>{1, 2}));
}

TEST_F(StaffRecordsTest, AStaffSpecIsReadInTheSizeOfEachLayout) {
    int16_t key[4] = {1, 0, 0, 0};
    for (auto [version, size] :
         {std::pair{0x11000000u, 132}, {0x0F000000u, 114}, {0x08000000u, 102}, {0x07000000u, 66}}) {
        int32_t count = 0;
        EXPECT_EQ(SX_LoadEData(kStaff, key, nullptr, &count, version), 1);
        EXPECT_EQ(count, size) << std::hex << version;
    }
    // The current layout carries the record, the references to the staff's own records and its instrument.
    StaffSpec spec(1);
    spec.botLines = 3;
    spec.Save(1);
    std::vector<uint8_t> record(132);
    int32_t count = 132;
    ASSERT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 1);
    // Copied with memcpy because a byte buffer promises no alignment for wider types. The
    // instrument identifier fills bytes 114 to 129, just past the end of the 114-byte layout, so
    // callers of that layout do not get it.
    int16_t lines, drumTag;
    std::memcpy(&lines, record.data() + 16, 2);
    std::memcpy(&drumTag, record.data() + 90, 2);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(drumTag, MakeOldTag('D', 'S'));
    EXPECT_EQ(std::memcmp(record.data() + 114, &spec.instUuid, 16), 0);
    // One byte less than the layout needs is refused outright; the record is not cut to fit.
    count = 131;
    EXPECT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 0) << "too short a buffer";

    // Written back with another line count.
    lines = 1;
    std::memcpy(record.data() + 16, &lines, 2);
    ASSERT_EQ(SX_SaveEData(kStaff, key, record.data(), 132, kPlugInHostVersion), 1);
    EXPECT_EQ(StaffSpec(1).botLines, 1);
    const StaffSpec saved(1);
    EXPECT_EQ(std::memcmp(&saved.instUuid, &spec.instUuid, 16), 0);
}

// A plug-in that turns a staff into tablature gets it set up for its fretted instrument (lines, clef), as the
// Notation Style command sets it up; a staff that is tablature already keeps what the plug-in writes.
TEST_F(StaffRecordsTest, AStaffTurnedIntoTablatureIsSetUpForItsInstrument) {
    FretInst bass;
    bass.SetStringCount(4);
    // String 1 is the highest: 43 goes to string 1 and 28 to string 4.
    const int keys[] = {43, 38, 33, 28};
    for (int string = 1; string <= 4; ++string)
        bass.SetStringPitch(string, keys[string - 1]);
    // Stored under id 1 before the staff is saved, because that save looks the instrument up by
    // the id in the record.
    ASSERT_TRUE(bass.SaveAs(1, false));
    std::vector<uint8_t> record(132);
    int32_t count = 132;
    int16_t key[4] = {1, 0, 0, 0};
    ASSERT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 1);
    uint16_t flag;
    std::memcpy(&flag, record.data() + offsetof(StaffSpecData, flag), 2);
    // The bit is added to the flags as read, so the others stay. Flag and instrument go into one
    // save, since it is the save that sets the staff up.
    flag |= StaffFlag::Tablature;
    const int16_t instrument = 1;
    std::memcpy(record.data() + offsetof(StaffSpecData, flag), &flag, 2);
    std::memcpy(record.data() + offsetof(StaffSpecData, fretInstID), &instrument, 2);
    ASSERT_EQ(SX_SaveEData(kStaff, key, record.data(), 132, kPlugInHostVersion), 1);
    const StaffSpec tablature(1);
    EXPECT_TRUE(tablature.IsTablature());
    // Four strings give four lines, all counted in botLines.
    EXPECT_EQ(tablature.botLines, 4);
    EXPECT_EQ(tablature.topLines, 0);
    EXPECT_EQ(tablature.clefs[0], 16) << "the tablature clef";

    // The record still has the tablature flag and now so does the stored staff, so this save turns
    // nothing: the 3 stays and is not set back to 4.
    const int16_t lines = 3;
    std::memcpy(record.data() + offsetof(StaffSpecData, botLines), &lines, 2);
    ASSERT_EQ(SX_SaveEData(kStaff, key, record.data(), 132, kPlugInHostVersion), 1);
    EXPECT_EQ(StaffSpec(1).botLines, 3);
}

// A plug-in that turns staves into percussion gets them played as drums: both take the document's one General MIDI
// kit as their percussion layout and play through one route on the drum channel; a staff that is percussion already
// keeps the layout it has.
TEST_F(StaffRecordsTest, StavesTurnedIntoPercussionPlayAsDrums) {
    ASSERT_TRUE(LoadPercNoteTypes());
    // An ASSERT inside the lambda leaves only the lambda, not the test, so a failed load or save
    // here still lets the checks below run.
    auto turnIntoPercussion = [](int16_t staff) {
        std::vector<uint8_t> record(132);
        int32_t count = 132;
        int16_t key[4] = {staff, 0, 0, 0};
        ASSERT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 1);
        uint16_t flag;
        std::memcpy(&flag, record.data() + offsetof(StaffSpecData, flag), 2);
        flag |= StaffFlag::Percussion;
        std::memcpy(record.data() + offsetof(StaffSpecData, flag), &flag, 2);
        ASSERT_EQ(SX_SaveEData(kStaff, key, record.data(), 132, kPlugInHostVersion), 1);
    };
    turnIntoPercussion(1);
    turnIntoPercussion(2);
    const int16_t map = GetDrumStaffMapId(false, 1);
    ASSERT_GT(map, 0);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), map) << "one kit for both";
    PercussionMap kit;
    kit.Load(map);
    EXPECT_GT(kit.GetEntryCount(), 0);
    // Staff 1 is compared with itself here; it is staff 2 that proves the route is shared.
    for (uint16_t staff : {1, 2}) {
        const int16_t route = GetPlaySpecRoute(staff, false, 0);
        EXPECT_EQ(LoadRoute(route).channel, kPercussionChannel) << staff;
        EXPECT_EQ(route, GetPlaySpecRoute(1, false, 0));
    }

    DrumStaffRec own;
    // One above the kit's id, so it must differ from what a fresh setup would assign. Only the
    // number is compared; no map is stored under it here.
    own.mapId = static_cast<int16_t>(map + 1);
    ASSERT_TRUE(SaveDrumStaffRec(false, 2, own));
    turnIntoPercussion(2);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), own.mapId);
}

TEST_F(StaffRecordsTest, ACreatedStaffJoinsTheScoreAndADeletedOneTakesItsMusic) {
    // Staff 2 serves as the pattern: its record is loaded and then handed to the create under
    // another key.
    std::vector<uint8_t> record(132);
    int32_t count = 132;
    int16_t key[4] = {2, 0, 0, 0};
    ASSERT_EQ(SX_LoadEData(kStaff, key, record.data(), &count, kPlugInHostVersion), 1);
    key[0] = -1;
    ASSERT_EQ(SX_CreateEData(kStaff, key, record.data(), count, kPlugInHostVersion), 1);
    const int16_t made = key[0];
    EXPECT_GT(made, 2);
    // Slots count from 1, and 0 means the staff is not in the list. The new staff is in slot 3
    // after staves 1 and 2, and in slot 2 once staff 2 is deleted.
    EXPECT_EQ(InstToSlot(0, made, -1), 3) << "after the last staff";

    key[0] = 2;
    // Checked before the delete, or the missing music afterwards would prove nothing.
    ASSERT_TRUE(GFHOLD::Exists(2, 1));
    ASSERT_EQ(SX_DeleteEData(kStaff, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(StaffSpec::Exists(2));
    EXPECT_FALSE(GFHOLD::Exists(2, 1)) << "the staff's music goes with it";
    EXPECT_EQ(InstToSlot(0, 2, -1), 0);
    EXPECT_EQ(InstToSlot(0, made, -1), 2) << "the staves below move up";
}

TEST_F(StaffRecordsTest, AStaffCreatedWithoutDataStandsTheStaffDistanceBelowInEverySystem) {
    StaffSystemSpec system;
    ASSERT_TRUE(system.Save(1));
    IULIST score(0);
    ASSERT_EQ(score.GetSize(), 2);
    // List 0 is the score's and list 1 the system's. The system needs a list of its own here, to
    // show that the create adds the staff to both.
    ASSERT_TRUE(score.SaveAll(1, false)) << "the system's own list: the score's staves";
    int16_t key[4] = {-1, 0, 0, 0};
    // No data is passed, yet the size given is still that of the version's layout, 102 bytes for
    // 0x08000000.
    ASSERT_EQ(SX_CreateEData(kStaff, key, nullptr, 102, 0x08000000), 1);
    const int16_t made = key[0];
    // This copy was read before the create, so it is loaded again; `own` is built afterwards and
    // needs no reload.
    score.Load(0);
    const IULIST own(1);
    // FindStaff counts from 1 and the brackets from 0, so position 3 is the entry [2] compared
    // below with [1].
    ASSERT_EQ(score.FindStaff(made, -1), 3);
    ASSERT_EQ(own.FindStaff(made, -1), 3) << "the new staff joins the system";
    EXPECT_EQ(score[2].separ, score[1].separ + GetDefaultStaffSeparation());
    EXPECT_EQ(own[2].separ, own[1].separ + GetDefaultStaffSeparation());
    // With a default distance of 0 the two sums above would hold even for a staff lying on top of
    // the one before it.
    EXPECT_NE(GetDefaultStaffSeparation(), 0);
}

TEST_F(StaffRecordsTest, ASystemsSpacingIsScaledByItsCodeAndItsOldestWordsSwap) {
    StaffSystemSpec system;
    // The two distances differ so that a swap can be seen.
    system.top = 11;
    system.extraEndSystemSpace = 0;
    system.betweenSystems = 22;
    ASSERT_TRUE(system.Save(1));
    int16_t key[4] = {1, 0, 0, 0};
    int16_t words[14] = {};
    // 22 bytes are 11 words, so words[10] is the last one read.
    int32_t count = 22;
    // The swap ends between two neighbouring versions: 0x05000005 gets words 0 and 10 exchanged,
    // 0x05000006 gets them in place.
    ASSERT_EQ(SX_LoadEData(kSystem, key, words, &count, 0x05000005), 1);
    EXPECT_EQ(words[0], 22) << "the record's words 0 and 10 change places";
    EXPECT_EQ(words[10], 11);
    ASSERT_EQ(SX_LoadEData(kSystem, key, words, &count, 0x05000006), 1);
    EXPECT_EQ(words[0], 11);
    EXPECT_TRUE(static_cast<uint16_t>(words[9]) & 0x4000) << "older callers see the flag set";

    std::fill(std::begin(words), std::end(words), int16_t{0});
    // Word 11 is the staff height. Through kSystem it is divided by 4, 6144 to 1536; through the
    // counted code 6144 is stored unchanged.
    words[11] = 6144;
    ASSERT_EQ(SX_SaveEData(kSystem, key, words, 28, kPlugInHostVersion), 1);
    EXPECT_EQ(StaffSystemSpec(1).staffHeight, 1536);
    ASSERT_EQ(SX_SaveEData(kCountedSystem, key, words, 24, kPlugInHostVersion), 1);
    EXPECT_EQ(StaffSystemSpec(1).staffHeight, 6144) << "the counted code stores the spacing as given";
    ASSERT_EQ(SX_LoadEData(kCountedSystem, key, words, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(count, 24);
}

TEST_F(StaffRecordsTest, ListEntriesCarryTheStaffAndItsDistance) {
    // The key holds the list and then the entry counted from 0, so entry 1 of list 0 is staff 2.
    int16_t key[4] = {0, 1, 0, 0};
    uint8_t entry[24];
    // Filled with a pattern to tell written bytes from untouched ones: byte 2 comes back as 0,
    // byte 12 still as 0x77.
    std::memset(entry, 0x77, sizeof entry);
    int32_t count = sizeof entry;
    ASSERT_EQ(SX_LoadEData(kListEntry, key, entry, &count, kPlugInHostVersion), 1);
    int16_t staff;
    int32_t distance;
    std::memcpy(&staff, entry, 2);
    std::memcpy(&distance, entry + 8, 4);
    EXPECT_EQ(staff, 2);
    EXPECT_EQ(distance, INSTUSED(0, 1).separ);
    EXPECT_EQ(entry[2], 0);
    EXPECT_EQ(entry[12], 0x77) << "bytes 12-23 are left as they were";
    distance = -400;
    std::memcpy(entry + 8, &distance, 4);
    ASSERT_EQ(SX_SaveEData(kListEntry, key, entry, count, kPlugInHostVersion), 1);
    EXPECT_EQ(INSTUSED(0, 1).separ, -400);
    key[1] = 9;
    EXPECT_EQ(SX_LoadEData(kListEntry, key, entry, &count, kPlugInHostVersion), 0);
}

TEST_F(StaffRecordsTest, AnOlderPlugInSeesTheRoutesAndFlagPairsOfAPlaySpec) {
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(1, false);
    spec.SetRoute(0, 3);
    // Layers count from 0 here, so this mutes layer 2. The old flag word means the opposite of
    // IsPlaying: a set bit is a muted layer.
    spec.SetPlaying(1, false);
    ASSERT_TRUE(spec.Save(1, false));
    int16_t key[4] = {1, 0, 0, 0};
    int16_t older[7] = {};
    int32_t count = sizeof older;
    ASSERT_EQ(SX_LoadEData(kPlaySpec, key, older, &count, 0x0A000000), 1);
    EXPECT_EQ(count, 14);
    EXPECT_EQ(older[0], 3) << "layer 1 is the stored entry 2";
    // Each layer has a pair of bits, so the pair of layer 2 starts at bit 2, and its mute bit is
    // the value 4.
    EXPECT_EQ((static_cast<uint16_t>(older[6]) >> 2) & 1, 1) << "layer 2 muted";

    older[0] = 5;
    // Clearing the whole flag word takes the mute away, so layer 2 plays again after the save.
    older[6] = 0;
    ASSERT_EQ(SX_SaveEData(kPlaySpec, key, older, count, 0x0A000000), 1);
    const SV_PlaySpec saved = SV_PlaySpec::LoadOrDefault(1, false);
    EXPECT_EQ(saved.GetRoute(0), 5);
    EXPECT_TRUE(saved.IsPlaying(1));
    key[0] = 9;
    // A staff without a stored record is answered with 0; the load does not fall back to defaults
    // as LoadOrDefault does.
    EXPECT_EQ(SX_LoadEData(kPlaySpec, key, older, &count, 0x0A000000), 0);
}

} // namespace
