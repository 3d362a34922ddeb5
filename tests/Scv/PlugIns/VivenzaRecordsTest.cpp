// The expressive-playback plug-in's record accessors against the program itself: records cut into 12-byte
// incidents round-trip and are deleted, the measure record's repeat marks, the swing value, texts in 8-bit and
// UTF-16 form, the staff record and the frame holder of a measure with music.

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/StyledString.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace vzp;

constexpr uint32_t kSettingsRecord = 0x4F036870;
constexpr int16_t kCmper = 7;

// Each test starts from a score of three measures with one staff, so measure 2 is there to edit,
// while measure 99 and staff 40 stand for things that do not exist. Changing the measure count
// also breaks the swing cases, which expect the document to end at measure 3.
class VivenzaRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(3).Staff(1);
        // The note detail test reads this whole note back for its entry number and note id, and
        // the frame holder test needs it for a first layer frame that is not 0.
        StoreLayer(1, 1, 0, {Note(WHOLE, {0})});
    }
};

TEST_F(VivenzaRecordsTest, IncidentsOfTwelveBytesRoundTripAndAreDeleted) {
    // Sizes round up to whole incidents: 36 bytes fill three exactly, 37 need a fourth and come
    // back as 48, and a single byte takes 12.
    const struct {
        size_t bytes;
        size_t stored;
    } cases[] = {{36, 36}, {37, 48}, {1, 12}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(c.bytes);
        // Values run from 1 to at most 37, so no data byte is 0 and the zeros of the padding
        // cannot be mistaken for data.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i + 1);
        ASSERT_TRUE(SaveMultiIncident(kSettingsRecord, kCmper, bytes)) << c.bytes;
        std::vector<uint8_t> loaded;
        // The load returns the padded size, not the size saved: a caller that needs the exact
        // length has to keep it elsewhere.
        ASSERT_EQ(LoadMultiIncident(kSettingsRecord, kCmper, loaded), static_cast<int32_t>(c.stored)) << c.bytes;
        bytes.resize(c.stored, 0);
        EXPECT_EQ(loaded, bytes) << "the last incident padded with zeros";
        std::vector<uint8_t> held{9};
        EXPECT_EQ(LoadMultiIncident(kSettingsRecord, kCmper, held), 0) << "a block that holds bytes is not read into";
        EXPECT_EQ(held, std::vector<uint8_t>{9});
        DeleteAllIncidents(kSettingsRecord, kCmper);
        // Without this the load would return 0 merely because the vector still holds bytes, and
        // the check would pass even if the incidents had not been deleted.
        loaded.clear();
        EXPECT_EQ(LoadMultiIncident(kSettingsRecord, kCmper, loaded), 0);
    }
    EXPECT_TRUE(SaveMultiIncident(kSettingsRecord, kCmper, {})) << "no bytes write nothing";
    std::vector<uint8_t> none;
    EXPECT_EQ(LoadMultiIncident(kSettingsRecord, kCmper, none), 0);
}

TEST_F(VivenzaRecordsTest, RepeatMarksOfTheMeasureRecord) {
    // Bit 0x0008 makes the forward repeat in both rows that have it; with 0x0004 beside it the
    // kind is 1, alone it is -1. Bit 0x0001 alone gives -2 and no forward repeat.
    const struct {
        uint16_t flags;
        int16_t kind;
        bool forward;
    } cases[] = {{0x000C, 1, true}, {0x0008, -1, true}, {0x0001, -2, false}, {0x0000, 0, false}};
    for (const auto& c : cases) {
        uint8_t spec[26] = {};
        // The record is loaded first so that only the two flag bytes at offset 10 change and the
        // rest is saved back as it was.
        ASSERT_TRUE(LoadMeasureSpec(2, spec));
        std::memcpy(spec + 10, &c.flags, 2);
        ASSERT_TRUE(SaveMeasureSpec(2, spec));
        EXPECT_EQ(LoadRepeatMark(2), c.kind) << std::hex << c.flags;
        EXPECT_EQ(MeasureRepeatKind(2), c.kind) << "the record accessors' name";
        EXPECT_EQ(MeasureHasForwardRepeat(2), c.forward) << std::hex << c.flags;
    }
    EXPECT_EQ(LoadRepeatMark(99), 0) << "a measure that does not exist";
    EXPECT_FALSE(MeasureHasForwardRepeat(99));
}

TEST_F(VivenzaRecordsTest, SwingTextsStaffAndFrameHolder) {
    SaveOther36(96);
    EXPECT_EQ(LoadOther36(), 96);

    // The number goes in as -1 for a text not stored yet and comes back through the same variable;
    // the loads below find the text by it.
    int16_t number = -1;
    // The escape is the single 8-bit character that the wide load must widen to U+00FB. It ends
    // before the t, which is not a hex digit.
    ASSERT_TRUE(pdk::SaveOrCreateRawText(number, "Fl\xFBte", pdk::kRawTextTag));
    DynString text;
    EXPECT_TRUE(LoadTextRecord(number, text, pdk::kRawTextTag));
    EXPECT_EQ(text.Text(), "Fl\xFBte");
    StyledString wide;
    EXPECT_TRUE(LoadWideTextRecord(number, wide, pdk::kRawTextTag));
    EXPECT_EQ(wide.Text(), u"Fl\u00fbte");
    // The string still holds the text loaded above, so this shows that a failed load does not
    // leave the old text behind.
    EXPECT_FALSE(LoadTextRecord(999, text, pdk::kRawTextTag));
    EXPECT_TRUE(text.IsEmpty()) << "emptied first";
    EXPECT_FALSE(LoadWideTextRecord(999, wide, pdk::kRawTextTag));

    uint8_t block[pdk::kTextBlockBytes] = {};
    // The kind field at byte 24 is two bytes wide, so only the low half of the tag goes into it.
    const uint16_t kind = pdk::kRawTextTag & 0xFFFF;
    const int16_t newText = -1;
    std::memcpy(block, &newText, 2);
    std::memcpy(block + 24, &kind, 2);
    int16_t blockNumber = -1;
    ASSERT_TRUE(pdk::SaveTextBlock(blockNumber, block, "^font(Times)Pi\xF9 mosso"));
    EXPECT_EQ(TextBlockMatchText(blockNumber), "Pi\xF9 mosso") << "caret commands out, the accent kept";
    uint8_t definition[26];
    EXPECT_NE(TextBlockTextNumber(blockNumber, definition), 0);
    EXPECT_TRUE(LoadTextBlockWideText(blockNumber, wide, pdk::kRawTextTag));
    EXPECT_EQ(TextBlockMatchText(0), "");

    const int32_t wideStaff = RecordSize(static_cast<uint32_t>(FourCharCode("SOIS")), kVersion);
    std::vector<uint8_t> wideRecord(static_cast<size_t>(wideStaff));
    EXPECT_TRUE(LoadPluginRecord(FourCharCode("SOIS"), 1, 0, wideRecord.data(), &wideStaff));
    // The key is 0x00010001: its low half is the staff that was just loaded, so a lookup that
    // dropped the high half would wrongly succeed.
    EXPECT_FALSE(LoadPluginRecord(FourCharCode("SOIS"), 1 + (1 << 16), 0, wideRecord.data(), &wideStaff))
        << "the high half of the first key is a key word of its own";
    EXPECT_EQ(GroupRecordFirstWord(1, 0), 0) << "no staff-group record";

    StaffRecordBuffer staff;
    std::memset(staff.bytes + kStaffRecordBytes - 12, 0x55, 12);
    EXPECT_EQ(StaffSpecForStaff(1, staff), 1);
    EXPECT_EQ(StaffSpecForStaff(40, staff), -1);

    FrameHolder holder;
    EXPECT_TRUE(LoadFrameHolder(1, 1, &holder)) << "layer 1 holds music";
    EXPECT_NE(holder.layerFrames[0], 0);
    EXPECT_EQ(FrameHolderClef(1, 1), holder.clef);
    EXPECT_EQ(FrameHolderClef(3, 40), -1) << "no frame holder";
    EXPECT_FALSE(LoadFrameHolder(40, 3, nullptr));
}

// The start is word 4 as long as word 5 is 0. Any other value in word 5, 3 as well as 1, makes it
// 1: {5, 1} gives 1, not 5. Word 6 comes back unchanged, negative values included.
TEST_F(VivenzaRecordsTest, ThePlaybackPreferencesGiveTheStartAndTheOtherWord) {
    // Words 4 (start measure), 5 (from the selection) and 6 of the 14-byte record.
    const struct {
        int16_t startMeasure, fromSelection, other;
        int16_t start, notStart;
    } cases[] = {{5, 0, 9, 5, 9}, {5, 1, 9, 1, 9}, {0, 3, -2, 1, -2}, {0, 0, 0, 0, 0}};
    int16_t key[2] = {0, 0};
    for (const auto& c : cases) {
        int16_t words[7] = {};
        int32_t size = sizeof words;
        // The result is not checked: if there is no record yet, the words stay zero, and the three
        // that matter are set next either way.
        pdk::SX_LoadEData(kPlaybackPrefsTag, key, words, &size, kVersion);
        words[4] = c.startMeasure;
        words[5] = c.fromSelection;
        words[6] = c.other;
        ASSERT_TRUE(pdk::SX_SaveEData(kPlaybackPrefsTag, key, words, sizeof words, kVersion));
        EXPECT_EQ(PlaybackPrefValue(true), c.start) << c.startMeasure << " " << c.fromSelection;
        EXPECT_EQ(PlaybackPrefValue(false), c.notStart);
    }
    pdk::SX_DeleteEData(kPlaybackPrefsTag, key, kVersion);
    EXPECT_EQ(PlaybackPrefValue(true), 0) << "without the record";
    EXPECT_EQ(PlaybackPrefValue(false), 0);
}

TEST_F(VivenzaRecordsTest, NoteDetailsOffsetsAndSixWordIncidents) {
    const TGRAF layer = LoadedLayer(1, 1, 0);
    ASSERT_GT(layer.GetEntryCount(), 0);
    const int32_t entry = layer.GetEntry(0)->entnum;
    const auto noteId = static_cast<int16_t>(layer.GetEntry(0)->notes[0].GetNoteID());
    EXPECT_EQ(LoadNoteDetail(entry, noteId), 0) << "no detail yet";
    SaveEntryNoteDetail(entry, 3, noteId, 42);
    EXPECT_EQ(LoadNoteDetail(entry, noteId), 42);
    EXPECT_EQ(LoadEntryNoteDetail(entry, noteId), 42) << "the record accessors' name";

    EXPECT_EQ(AddDocumentOffset({.kind = 2, .value = 17}), 17) << "a kind of its own adds nothing";
    // The offset already in force is not known here, so adding 0 reads it and adding 5 must land
    // exactly 5 higher.
    const int16_t above = AddDocumentOffset({.kind = 0, .value = 0});
    EXPECT_EQ(AddDocumentOffset({.kind = 0, .value = 5}), above + 5);

    int16_t words[kSixWordIncidents * 6];
    // The filler shows which words the load touches. A reader has to stop at the first incident
    // whose first word is 0, as the words behind it keep whatever the array held before.
    std::fill(std::begin(words), std::end(words), int16_t{-7});
    LoadSixWordIncidents(kCmper, words);
    EXPECT_EQ(words[0], 0) << "the first missing incident is marked";
    EXPECT_EQ(words[1], -7) << "and nothing after it is written";
    EXPECT_EQ(ShapeDataChecksum(999), 0) << "a shape without data";
}

TEST_F(VivenzaRecordsTest, ExpressionAssignmentsOnTheStaffAndOnTheMeasure) {
    EXPECT_FALSE(AddExpressionAssignment({.id = 0, .measure = 2}));
    uint8_t spec[26] = {};
    ASSERT_TRUE(LoadMeasureSpec(2, spec));
    // Checked after the refused call above: an id of 0 must not mark the measure as holding
    // expressions.
    EXPECT_EQ(vzp::WordAt(spec, 10) & 0x4000, 0);
    ASSERT_TRUE(AddExpressionAssignment(
        {.id = 5, .measure = 2, .position = -24, .staffWord = 1, .value = 30, .flags = 0x0002, .staffAttached = true}));
    ASSERT_TRUE(LoadMeasureSpec(2, spec));
    EXPECT_NE(vzp::WordAt(spec, 10) & 0x4000, 0) << "the measure now says it holds expressions";
    int16_t key[kKeyWords] = {2, 0};
    int16_t words[12] = {};
    int32_t size = 24;
    ASSERT_TRUE(pdk::SX_LoadEData(kAssignmentTag, key, words, &size, kAssignmentVersion));
    EXPECT_EQ(words[0], 5);
    EXPECT_EQ(words[1], 0) << "a position before the measure goes into the offset word";
    EXPECT_EQ(words[2], -24);
    EXPECT_EQ(words[3], 30);
    EXPECT_EQ(words[4], 1);
    // Bit 0x0002 was passed in the flags; 0x0400 was not, so the call adds it itself.
    EXPECT_EQ(words[5] & 0x0402, 0x0402);
    EXPECT_TRUE(AddExpressionAssignment({.id = 6, .measure = 2, .position = 512, .value = 3, .staffAttached = false}));
}

// The definition of the expression assigned first in the measure; 0 without one.
int16_t FirstAssignedDefinition(int16_t measure) {
    int16_t key[kKeyWords] = {measure, 0};
    int16_t words[12] = {};
    int32_t size = sizeof words;
    // Returning 0 for a missing record is unambiguous, because AddExpressionAssignment refuses the
    // id 0.
    return pdk::SX_LoadEData(kAssignmentTag, key, words, &size, kAssignmentVersion) ? words[0] : int16_t{0};
}

// A run over measures 1 to `regionEnd` of 3 with the swing: the swing marker at its first measure, a straight one
// (value 0) after it; a run to the document's end leaves the measure after it alone, and a score without swing gets
// no marker.
struct SwingCase {
    int16_t swing, regionEnd;
    // Measures count from 1, so a 0 here matches none of them and means that no such marker is
    // expected.
    int16_t swingAt, straightAt;
};

class VivenzaSwingMarkersTest : public VivenzaRecordsTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(VivenzaSwingMarkersTest, AtTheRegionsStartAndStraightAfterIt) {
    const SwingCase& c = GetParam();
    PerformanceScore score;
    // Both regions start as the whole document and only the run is shortened afterwards, which
    // leaves the document's true end to compare with.
    score.region = score.document = DocumentRegion();
    ASSERT_EQ(score.document.endMeasure, 3);
    score.region.endMeasure = c.regionEnd;
    score.settings.swing = c.swing;
    PlaceSwingMarkers(score);
    const int16_t swing = GetMarkerExpression(score, MarkerCode::kSwing, 256, -1, 0, false);
    const int16_t straight = GetMarkerExpression(score, MarkerCode::kSwing, 0, -1, 0, false);
    // If both lookups gave the same definition, the loop below could not tell a swing marker from
    // a straight one.
    ASSERT_NE(swing, straight);
    for (int16_t m = 1; m <= 3; ++m) {
        const int16_t expected = m == c.swingAt ? swing : m == c.straightAt ? straight : int16_t{0};
        EXPECT_EQ(FirstAssignedDefinition(m), expected) << "measure " << m;
    }
}

// In the first case the run ends at measure 2, so measure 1 gets the swing marker, measure 2
// nothing and measure 3 the straight one. In the second the run reaches measure 3 and no measure
// is left for a straight marker.
INSTANTIATE_TEST_SUITE_P(Runs, VivenzaSwingMarkersTest,
                         ::testing::Values(SwingCase{256, 2, 1, 3}, SwingCase{256, 3, 1, 0}, SwingCase{0, 2, 0, 0}));

} // namespace
