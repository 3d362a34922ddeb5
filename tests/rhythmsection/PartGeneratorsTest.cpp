// The bass, piano and drum generators' rules: registers, approach notes, voicing placement and drum layout.

#include "RhythmTestSupport.h"

#include "rhythmsection/BassLine.h"
#include "rhythmsection/DrumPart.h"
#include "rhythmsection/PianoComping.h"

using namespace rhythm;

namespace {

using PartGeneratorsTest = RhythmTest;

// Roots are first reduced to one octave, then 5 to 11 drop by twelve, which leaves -7 to 4. So 17
// becomes 5 and then -7, while 4 is the highest root that stays where it is.
TEST_F(PartGeneratorsTest, BassRootsFoldIntoTheBassRegister) {
    const std::pair<int, int> cases[] = {{7, -5}, {4, 4}, {5, -7}, {0, 0}, {11, -1}, {12, 0}, {17, -7}};
    for (const auto& [root, folded] : cases)
        EXPECT_EQ(BassRoot(root), folded) << root;
}

// A previous note below the target moves to one semitone under it (40 before 45 becomes 44), and
// one above moves to one semitone over it (50 becomes 46). A repeated note must move too, and its
// side depends on the pitch: 45 goes up to 46, but 46 goes down to 45.
TEST_F(PartGeneratorsTest, TheNoteBeforeAGroupApproachesItsFirstNote) {
    struct Case {
        int previous, next, expected;
    };
    for (const Case c :
         {Case{40, 45, 44}, Case{50, 45, 46}, Case{45, 45, 46}, Case{44, 45, 44}, Case{46, 46, 45}, Case{46, 45, 46}}) {
        EventBuffer buffer;
        buffer.bytes.assign(100, 0);
        // Short records hold one note each, so the note-off's pitch lies exactly kShortRecord
        // bytes after the note-on's.
        buffer.recordLength = kShortRecord;
        size_t p = 0;
        const uint8_t previous = static_cast<uint8_t>(c.previous), next = static_cast<uint8_t>(c.next), v = 90, o = 0;
        PutEventRecord(buffer, p, 0, kNoteOn, &previous, &v);
        PutEventRecord(buffer, p, 900, kNoteOff, &previous, &o);
        // Saved before the next write moves p on: this is the record of the group's first note,
        // and the two records to be rewritten lie just before it.
        const size_t at = p;
        PutEventRecord(buffer, p, 1000, kNoteOn, &next, &v);
        ApplyApproachNote(buffer, at);
        // Note-on and note-off have to change together. If one kept the old pitch, the off would
        // no longer match the sounding note. The target itself stays as it was.
        EXPECT_EQ(buffer.bytes[kRecordPairsOffset], c.expected) << c.previous << " before " << c.next;
        EXPECT_EQ(buffer.bytes[kShortRecord + kRecordPairsOffset], c.expected) << c.previous << " before " << c.next;
        EXPECT_EQ(buffer.bytes[at + kRecordPairsOffset], c.next);
    }
    // The first note of the part has no note before it.
    EventBuffer buffer;
    // With position 0 there is nothing to look back to, so the call must leave the filler bytes
    // alone.
    buffer.bytes.assign(20, 7);
    ApplyApproachNote(buffer, 0);
    EXPECT_EQ(buffer.bytes[kRecordPairsOffset], 7);
}

// Builds a voicing whose sixth interval puts its highest note at top. The interval is stored
// unsigned, so top must not be below root, and it must exceed root + 14 to stay the highest.
PlacedVoicing WithTop(int top, int root = 0) {
    PlacedVoicing v;
    v.intervals = {0, 4, 7, 10, 14, static_cast<uint8_t>(top - root)};
    v.root = root;
    return v;
}

std::vector<int> Tops(const std::vector<PlacedVoicing>& voicings) {
    std::vector<int> tops;
    for (const PlacedVoicing& v : voicings)
        tops.push_back(v.Top());
    return tops;
}

// Placement moves whole voicings by twelve semitones, so chords keep their shape. A top of 80 is
// too high and falls to 68, while 74 may stay. Tops far apart are drawn together by raising the
// lower one: 60 beside 74 becomes 72, and 62 beside 72 becomes 74. Four equal tops of 60 show that
// a low voicing isn't raised for its own sake.
TEST_F(PartGeneratorsTest, VoicingsMoveByOctavesUnderTheCeilingAndTowardEachOther) {
    struct Case {
        std::vector<int> tops;
        bool split;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{80}, false, {68}},
        {{60, 74}, false, {72, 74}},
        {{62, 72}, false, {74, 72}},
        {{70, 80}, false, {70, 68}},
        {{60, 60, 60, 60}, false, {60, 60, 60, 60}},
        {{70, 71, 82}, false, {70, 71, 70}},
        // A split measure keeps its second half within six semitones of its first.
        {{66, 55}, true, {66, 67}},
    };
    for (const Case& c : cases) {
        std::vector<PlacedVoicing> voicings;
        // Root 5 instead of 0 makes the result depend on root and interval together; the tops used
        // here give intervals from 50 to 77.
        for (int top : c.tops)
            voicings.push_back(WithTop(top, 5));
        PlaceVoicings(voicings, c.split);
        EXPECT_EQ(Tops(voicings), c.expected) << c.tops.front() << " ...";
    }
}

// A hit shortly before a chord change already takes the new chord, as an anticipation. In the
// four-measure layout the change comes 750 units ahead of the bar line: 7249 still plays voicing 1
// and 7250 plays voicing 2, although the bar starts at 8000. Within one measure the second chord
// starts at 2000 and is taken from 1500.
TEST_F(PartGeneratorsTest, EachHitPlaysTheVoicingOfTheChordThatSounds) {
    struct Case {
        VoicingLayout layout;
        int32_t start;
        size_t expected;
    };
    const Case cases[] = {{VoicingLayout::Alone, 3900, 0},
                          {VoicingLayout::TwoInOneMeasure, 1499, 0},
                          {VoicingLayout::TwoInOneMeasure, 1500, 1},
                          {VoicingLayout::TwoMeasures, 3250, 0},
                          {VoicingLayout::TwoMeasures, 3400, 1},
                          {VoicingLayout::Three, 1250, 0},
                          {VoicingLayout::Three, 1251, 1},
                          {VoicingLayout::Three, 3250, 2},
                          {VoicingLayout::Four, 3249, 0},
                          {VoicingLayout::Four, 7249, 1},
                          {VoicingLayout::Four, 7250, 2},
                          {VoicingLayout::Four, 11250, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(VoicingForHit(c.layout, c.start), c.expected) << c.start;
    // The alternative feel takes the next chord 500 units before its bar line.
    Generator().AltFeel = true;
    // 3400 chose voicing 1 above, but lies before 4000 - 500 = 3500 and now stays with voicing 0.
    // The change inside a measure keeps its 1500.
    EXPECT_EQ(VoicingForHit(VoicingLayout::TwoMeasures, 3400), 0u);
    EXPECT_EQ(VoicingForHit(VoicingLayout::TwoInOneMeasure, 1500), 1u);
}

TEST_F(PartGeneratorsTest, VoicingNumbersFollowTheGroupsBassType) {
    TMeasureInfo& m = Generator().Measures[1];
    m.GroupKind = kOneBarGroup;
    m.BassSet1 = "b121";
    // Repeated draws check that the first number stays within its six values, while the second
    // keeps a fixed distance from it: 270 goes with 258.
    for (int i = 0; i < 20; ++i) {
        const std::array<int, 2> n = PickOneBarVoicings(1);
        ASSERT_GE(n[0], 268);
        ASSERT_LE(n[0], 273);
        ASSERT_EQ(n[1], n[0] - 12);
    }
    // Another bass type changes the distance between the two numbers, here to 24 upward.
    m.BassSet1 = "b126";
    const std::array<int, 2> n = PickOneBarVoicings(1);
    EXPECT_EQ(n[1], n[0] + 24);
    m.BassSet1 = "bs21";
    const std::array<int, 3> three = PickTwoBarVoicings(1);
    EXPECT_EQ(three[2], three[0] + 6);
}

TEST_F(PartGeneratorsTest, DrumKeysMapThroughTheKitAndSpeedsPickThePatternFamily) {
    // The kit is looked up by position, not by value: key 38 gives the fifth entry, 36, even
    // though 38 is itself an entry. Key 42 has no place in the map and passes through unchanged.
    Generator().DrumKitMap = {47, 43, 41, 38, 36, 46, 44, 49, 51, 75};
    EXPECT_EQ(MapDrumKey(38), 36);
    EXPECT_EQ(MapDrumKey(42), 42);
    EXPECT_EQ(MapDrumKey(54), 51);
    struct Case {
        bool alt;
        uint16_t tempo;
        char speed;
    };
    // The alternative feel has its own bounds: 180 already counts as fast there, and 140 is medium
    // in both feels.
    for (const Case c : {Case{false, 60, 's'}, Case{false, 140, 'm'}, Case{false, 260, 'f'}, Case{true, 140, 'm'},
                         Case{true, 180, 'f'}, Case{false, 100, 's'}}) {
        Generator().AltFeel = c.alt;
        Generator().StyleTempo = c.tempo;
        EXPECT_EQ(DrumSpeedClass(), c.speed) << c.tempo;
    }
}

// A one-hit pattern of each length whose key tells the pattern's first measure.
std::string DrumLayout(int measures) {
    std::vector<StyleResource> style;
    // The hit is a four-byte time of 0, the key and the velocity. Keys 61, 62 and 64 stand for the
    // lengths 1, 2 and 4, so subtracting 60 from a played note tells which pattern was laid.
    for (int length : {1, 2, 4})
        style.push_back({std::string("drm") + static_cast<char>('0' + length),
                         256,
                         {0, 0, 0, 0, static_cast<uint8_t>(60 + length), 90}});
    // 140 is in the medium class, whose letter m is the third one in the resource names above.
    Generator().StyleTempo = 140;
    Generator().StyleModule = StyleLibrary::FromBytes(WriteStyleLibrary(style));
    SelectStyleModule(0);
    EventBuffer& drums = Generator().DrumEvents;
    EXPECT_TRUE(GenerateDrums(drums, measures));
    std::string layout;
    size_t p = 0;
    TEventRecord record;
    // The end marker also starts with a note-on, so the loop must stop on its time before the
    // status is looked at. A hit at 16000 units is shown as measure 16000 / 4000 + 1 = 5.
    for (ReadEventRecord(drums, p, record); record.Time() != kEndTime; ReadEventRecord(drums, p, record))
        if (record.Status() == kNoteOn)
            layout +=
                std::to_string(record.Time() / kUnitsPerMeasure + 1) + ":" + std::to_string(record.Note(0) - 60) + " ";
    return layout;
}

// Fours are laid while four measures remain. A rest of three takes the one-measure pattern before
// the two-measure one, so seven measures start patterns at 1, 5 and 6.
TEST_F(PartGeneratorsTest, DrumPatternsCoverTheSongInFoursThenOnesAndTwos) {
    EXPECT_EQ(DrumLayout(9), "1:4 5:4 9:1 ");
    EXPECT_EQ(DrumLayout(7), "1:4 5:1 6:2 ");
    EXPECT_EQ(DrumLayout(3), "1:1 2:2 ");
    EXPECT_EQ(DrumLayout(2), "1:2 ");
}

TEST_F(PartGeneratorsTest, EveryDrumNoteEndsAfterItsNoteOn) {
    // Hits a sixteenth apart and a triplet apart: each note-off comes after its note-on, before the hit after it.
    std::vector<uint8_t> hits;
    // Times go in as four bytes, highest first: 333 becomes 0, 0, 1, 77.
    for (int start : {0, 250, 333, 1000, 1001}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            hits.push_back(static_cast<uint8_t>(start >> shift));
        hits.push_back(38);
        hits.push_back(100);
    }
    Generator().StyleTempo = 140;
    Generator().StyleModule = StyleLibrary::FromBytes(WriteStyleLibrary({{"drm1", 256, hits}}));
    SelectStyleModule(0);
    EventBuffer& drums = Generator().DrumEvents;
    ASSERT_TRUE(GenerateDrums(drums, 1));
    std::vector<std::pair<int32_t, int>> events;
    size_t p = 0;
    TEventRecord record;
    for (ReadEventRecord(drums, p, record); record.Time() != kEndTime; ReadEventRecord(drums, p, record))
        events.emplace_back(record.Time(), record.Status());
    // Each note-off follows its note-on by 250 units, a sixteenth of the 4000-unit measure, so 333
    // ends at 583. At 250 the first hit's note-off precedes the second hit's note-on; the other
    // way round, it would cut off the new note of the same key.
    const std::vector<std::pair<int32_t, int>> expected = {{0, 0x90},    {250, 0x80}, {250, 0x90},  {333, 0x90},
                                                           {500, 0x80},  {583, 0x80}, {1000, 0x90}, {1001, 0x90},
                                                           {1250, 0x80}, {1251, 0x80}};
    EXPECT_EQ(events, expected);
}

} // namespace
