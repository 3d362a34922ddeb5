// The document options and their records: reset values, the encodings and read rules of the option words, the
// blocks and their version gates, the older music-spacing form, the playback range, the view state, the guide
// lists, the undo of an options change, and the faults of the older writer mended here.

#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SmartLineCharOption.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <functional>

namespace {

class DocumentOptionsTest : public DatabaseTest {
protected:
    // Gives the options block itself, by reference: what a test assigns through it is what the
    // next save stores, and what a load changes is seen here at once.
    static DOCOPTIONBLOCK& O() { return GetDocOptions(); }
    // The measures have empty specs, as only their number matters: the end of the playback range
    // and the positions of the view state are read against it.
    static void AddMeasures(int n) {
        uint8_t spec[kMeasureSpecSize] = {};
        for (int i = 0; i < n; ++i)
            GetMeasSpecListMgr()->AppendMeasure(spec, false);
    }
    // Saves the options, gives every variable its reset value, and reads them back.
    static void SaveAndReload() {
        SaveDocumentOptions();
        // The reset between save and load is what gives the test its force: a value that was not
        // stored would otherwise still be in memory and seem to have come back.
        ResetDocumentOptions();
        LoadDocumentOptions();
    }
};

TEST_F(DocumentOptionsTest, ADocumentWithoutOptionRecordsLoadsTheResetValues) {
    // Two options are moved off their reset values first, so that the load is seen to put them
    // back although there is no record to read.
    O().beamStyle = 3;
    O().pageFormat.height = 1;
    LoadDocumentOptions();
    EXPECT_EQ(O().pageFormat.height, 3168);
    EXPECT_EQ(O().pageFormat.width, 2448);
    EXPECT_EQ(O().pageFormat.Word(4), 100);
    EXPECT_EQ(O().pageFormat.Word(26), 1536);
    EXPECT_EQ(O().beamStyle, 2);
    EXPECT_EQ(O().signature[15], -12);
    EXPECT_EQ(O().curveResolution, 32);
    EXPECT_EQ(O().defaultStaffSeparation, -320);
    EXPECT_DOUBLE_EQ(O().drawingT76W0, -1.5);
    EXPECT_EQ(O().multimeasureRest[0], 360);
    EXPECT_EQ(uint32_t{O().clefDefs[0].clefChar}, 38u); // the factory clef table
    EXPECT_EQ(O().clefDefs[13].adjust, -17);
    EXPECT_EQ(O().clefDefs[17].flag, 5);
    // As a 16-bit value 0x8011 is negative, 0x8011 - 0x10000 = -32751, so the cast is needed for
    // the comparison to hold.
    EXPECT_EQ(O().fullNamePosition[5], static_cast<int16_t>(0x8011));
    EXPECT_FLOAT_EQ(O().musicSpacing.ratio, 1.618f);
    EXPECT_TRUE(O().abbreviateCommonTime);
    EXPECT_TRUE(O().abbreviateCutTime);
    EXPECT_EQ(O().playbackRange.start.measure, 1);
    EXPECT_EQ(O().playbackRange.startChoice, 2);
    EXPECT_TRUE(O().playbackRange.toEnd);
    // Without a stored range the end keeps this marker. In a document of ten measures the same
    // state reads as measure 11 after a save and a load, as the playback range test shows.
    EXPECT_EQ(O().playbackRange.end.measure, PlaybackRange::kToTheEnd);
    EXPECT_EQ(GetMusicCharacters()[symQuartHead], 207);
    // The parts' page format copies the score's and adds its own fields.
    EXPECT_EQ(std::memcmp(O().partsPageFormat.words, &O().pageFormat, sizeof O().pageFormat), 0);
    EXPECT_EQ(O().partsPageFormat.words[28], 2);
}

TEST_F(DocumentOptionsTest, OptionWordsReadByTheirEncodingsAndRules) {
    struct Case {
        const char* what;
        int16_t tag;
        int16_t inci;
        Inci12 words;
        std::function<void()> check;
    };
    // Option block n has tag n + 14, and names such as playbackT50W5 give tag and word: block 36,
    // word 5. Longs and decimals take two words with the high word first, so {1, 0} is 65536;
    // decimals are counted in ten-thousandths, so {0, 15000} is 1.5.
    const Case cases[] = {
        {"long, high word first",
         OtherTag::OptionBlock14,
         0,
         {1, 0, 85, -12, 12, 0},
         [] { EXPECT_EQ(O().pageFormat.height, 65536); }},
        {"decimal, high word first",
         OtherTag::OptionBlock62,
         0,
         {0, 15000, 0, 5000, 0, 768},
         [] { EXPECT_DOUBLE_EQ(O().drawingT76W0, 1.5); }},
        {"one-two flag 0 and plus-one 0",
         OtherTag::OptionBlock50,
         0,
         {0, 6, 0, 6, 0, 0},
         [] {
             // In both encodings 0 means that nothing was stored: the flag takes its default,
             // true, and the clearance its default, 8, not -1.
             EXPECT_TRUE(O().slurAvoidAccidentalsDefault);
             EXPECT_EQ(O().slurStaffLineClearance, 8);
         }},
        {"one-two flag 1 and plus-one 9",
         OtherTag::OptionBlock50,
         0,
         {0, 6, 0, 6, 1, 9},
         [] {
             // A stored 1 is an explicit false. The clearance is stored plus one, so 9 gives 8,
             // here as a real value and not as the default.
             EXPECT_FALSE(O().slurAvoidAccidentalsDefault);
             EXPECT_EQ(O().slurStaffLineClearance, 8);
         }},
        {"one-two flag 2 and plus-one 1",
         OtherTag::OptionBlock50,
         0,
         {0, 6, 0, 6, 2, 1},
         [] {
             // A stored 2 is an explicit true, and 1 - 1 = 0: the added one is what keeps a
             // clearance of 0 apart from a word never written.
             EXPECT_TRUE(O().slurAvoidAccidentalsDefault);
             EXPECT_EQ(O().slurStaffLineClearance, 0);
         }},
        {"curve resolution below 1",
         OtherTag::OptionBlock15,
         0,
         {0, 144, 0, 2448, 0, 6},
         [] { EXPECT_EQ(O().curveResolution, 16); }},
        {"curve resolution above 128",
         OtherTag::OptionBlock15,
         0,
         {0, 144, 0, 2448, 200, 6},
         [] { EXPECT_EQ(O().curveResolution, 128); }},
        {"curve resolution kept",
         OtherTag::OptionBlock15,
         0,
         {0, 144, 0, 2448, 50, 6},
         [] { EXPECT_EQ(O().curveResolution, 50); }},
        {"start choice is not read",
         OtherTag::OptionBlock37,
         0,
         {0, 1, 32767, 12, 12, 12},
         [] {
             EXPECT_EQ(O().playbackRange.startChoice, 2);
             EXPECT_EQ(O().playbackRange.start.measure, 1);
         }},
        {"slur value outside -1..1",
         OtherTag::OptionBlock10,
         0,
         {7, 0, 0, 0, 0, 0},
         [] { EXPECT_EQ(O().slurTieT24W0, 0); }},
        {"slur value -1", OtherTag::OptionBlock10, 0, {-1, 0, 0, 0, 0, 0}, [] { EXPECT_EQ(O().slurTieT24W0, -1); }},
        {"negative pickup", OtherTag::OptionBlock17, 0, {0, 0, 0, 0, 6, -5}, [] { EXPECT_EQ(O().pickupValue, 0); }},
        {"inverted flag",
         OtherTag::OptionBlock57,
         0,
         {1, 0, 38, 1, 1, 0},
         [] { EXPECT_FALSE(O().alignIgnoresPunctuation); }},
        {"bits of one word",
         OtherTag::OptionBlock44,
         0,
         {0, 0, 0, 0x5, 1, 2},
         [] {
             // 0x5 is binary 101: bits 0 and 2 are set and bit 1 is clear, one flag for each bit.
             EXPECT_TRUE(O().keySigT58W3Bit0);
             EXPECT_FALSE(O().timeSigT58W3Bit1);
             EXPECT_TRUE(O().clefT58W3Bit2);
         }},
        {"zero reads as its default",
         OtherTag::OptionBlock36,
         0,
         {0, 0, 0, 1, 1, 0},
         [] { EXPECT_EQ(O().playbackT50W5, 64); }},
        {"read only when non-zero",
         OtherTag::OptionBlock39,
         0,
         {36, 0, 0, 0, 0, 0},
         [] {
             // A 0 in the record does not overwrite these options, so a document that never stored
             // them keeps a usable 100 and 96.
             EXPECT_EQ(O().pageFormat.Word(4), 100);
             EXPECT_EQ(O().playbackT53W3, 96);
         }},
        {"a 16-bit value widened to a long, read from its low word",
         OtherTag::OptionBlock64,
         0,
         {-1, -300, 0, 0, 0, 7},
         [] {
             // The -1 in word 0 is just the sign of the -300 in word 1. Words 4 and 5 hold the
             // second value in the same way, as 0 and 7.
             EXPECT_EQ(O().graceSlashLineWidth, -300);
             EXPECT_EQ(O().stemLineWidth, 7);
         }},
        {"a stored 0 reads as its decimal default",
         OtherTag::OptionBlock41,
         2,
         {1, 1, 24, -12, 0, 0},
         [] { EXPECT_DOUBLE_EQ(O().chordScale, 100.0); }},
        {"the octave-below character 0 reads as its own default",
         OtherTag::OptionBlock11,
         0,
         {110, 98, 35, 186, 220, 0},
         [] { EXPECT_EQ(GetMusicCharacters()[symEightVbDown], 215); }},
        {"the smart character line takes the wiggle character",
         OtherTag::OptionBlock69,
         0,
         {224, 1, 217, '=', 219, 96},
         [] { EXPECT_EQ(GetSmartLineChar(), static_cast<uint32_t>('=')); }},
        {"a stored wiggle character 0 draws smart character lines with '~'",
         OtherTag::OptionBlock69,
         0,
         {224, 1, 217, 0, 219, 96},
         [] { EXPECT_EQ(GetSmartLineChar(), static_cast<uint32_t>('~')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases use the same tag, so the incidents of an earlier case are removed first.
        // Records of other tags stay from case to case, and a check should therefore look only at
        // options that its own record decides.
        DeleteAllOthersOfTag(c.tag);
        PutOther(c.tag, kOptionBlockCmper, c.inci, c.words);
        LoadDocumentOptions();
        c.check();
    }
}

// OptionBlock13 has tag 27 and OptionBlock16 tag 30. Both are present, and the 22 from word 4 of
// the second is what ends up in page word 20.
TEST_F(DocumentOptionsTest, ThePageWordOfTag30WinsOverThatOfTag27) {
    PutOther(OtherTag::OptionBlock13, kOptionBlockCmper, 0, {4, 1024, 75, -8, 11, 1});
    PutOther(OtherTag::OptionBlock16, kOptionBlockCmper, 0, {0, 0, 0, 0, 22, 0});
    LoadDocumentOptions();
    EXPECT_EQ(O().pageFormat.Word(20), 22);
}

TEST_F(DocumentOptionsTest, SavedWordsFollowTheirEncodings) {
    O().slurAvoidAccidentalsDefault = false;
    O().slurStaffLineClearance = 0;
    O().alignIgnoresPunctuation = true;
    O().pageFormat.height = 0x12345;
    O().keySigT58W3Bit0 = false;
    SaveDocumentOptions();
    // The saved words mirror the read rules: an explicit false is 1, a clearance of 0 is stored as
    // 0 + 1 = 1, and the inverted flag that is true becomes 0.
    EXPECT_EQ(Other(OtherTag::OptionBlock50, kOptionBlockCmper, 0)[4], 1);
    EXPECT_EQ(Other(OtherTag::OptionBlock50, kOptionBlockCmper, 0)[5], 1);
    EXPECT_EQ(Other(OtherTag::OptionBlock57, kOptionBlockCmper, 0)[4], 0);
    // 0x12345 is split into the high word 1 and the low word 0x2345.
    EXPECT_EQ((Other(OtherTag::OptionBlock14, kOptionBlockCmper, 0)), (Inci12{1, 0x2345, 85, -12, 12, 0}));
    // Only bit 0 was cleared; the other two flags kept their reset value, true, which leaves
    // binary 110.
    EXPECT_EQ(Other(OtherTag::OptionBlock44, kOptionBlockCmper, 0)[3], 0x6);
    EXPECT_EQ(Other(OtherTag::OptionBlock15, kOptionBlockCmper, 0)[5], 6);
    // The same value as tag 19 word 0, the 16-bit copy of a music character.
    EXPECT_EQ(Other(OtherTag::OptionBlock06, kOptionBlockCmper, 0)[0],
              static_cast<int16_t>(GetMusicCharacters()[symFlg16Up]));
    for (int16_t tag : {OtherTag::OptionBlock28, OtherTag::OptionBlock32, OtherTag::OptionBlock33})
        EXPECT_TRUE(OtherInciExists(tag, kOptionBlockCmper, 0)) << tag;
    EXPECT_FALSE(OtherInciExists(OtherTag::OptionBlock49, kOptionBlockCmper, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OptionBlock54, kOptionBlockCmper, 0));
}

TEST_F(DocumentOptionsTest, EveryOptionVariableComesBackFromItsRecords) {
    O().beamStyle = 3;
    O().abbreviateCutTime = false;
    // Several values here, such as -100000, 123456 and 0x1D11E, do not fit in 16 bits, so a save
    // or load that dropped the high word would be caught.
    O().hyphenMaxSpacing = -100000;
    O().pageFormat.Word(13) = -7;
    O().signature[9] = 5;
    O().chordStyle = 4;
    O().textBlockJustification = 7;
    O().defaultStaffSeparation = -400;
    O().smartDashGap = 123456;
    O().multimeasureRest[5] = 11;
    // An index this high lies many incidents into the block, which shows that long blocks are
    // stored and read well past their first incident.
    O().stemConnections[1791] = 9;
    O().clefDefs[0].adjust = 1;
    O().clefDefs[17].clefChar = 0x1D11E;
    O().lyricPunctuation = ScvUString(u".,;");
    O().musicSpacing.ratio = 1.5f;
    O().musicSpacing.graceDistance = -70000;
    O().playbackSettings.movieWindow[1] = -2;
    O().viewState.scrollView = true;
    // The 16-bit slot cannot hold this character either; it comes back only because the full
    // 32-bit copy overrides the slot on loading.
    GetMusicCharacters()[symFlgUp] = 0x1F3B5;
    SaveAndReload();
    EXPECT_EQ(O().beamStyle, 3);
    EXPECT_FALSE(O().abbreviateCutTime);
    EXPECT_EQ(O().hyphenMaxSpacing, -100000);
    EXPECT_EQ(O().pageFormat.Word(13), -7);
    EXPECT_EQ(O().signature[9], 5);
    EXPECT_EQ(O().chordStyle, 4);
    EXPECT_EQ(O().textBlockJustification, 7);
    EXPECT_EQ(O().defaultStaffSeparation, -400);
    EXPECT_EQ(O().smartDashGap, 123456);
    EXPECT_EQ(O().multimeasureRest[5], 11);
    EXPECT_EQ(O().stemConnections[1791], 9);
    EXPECT_EQ(O().clefDefs[0].adjust, 1);
    EXPECT_EQ(uint32_t{O().clefDefs[17].clefChar}, 0x1D11Eu);
    EXPECT_TRUE(O().lyricPunctuation == ScvUString(u".,;"));
    EXPECT_FLOAT_EQ(O().musicSpacing.ratio, 1.5f);
    EXPECT_EQ(O().musicSpacing.graceDistance, -70000);
    EXPECT_EQ(O().playbackSettings.movieWindow[1], -2);
    EXPECT_TRUE(O().viewState.scrollView);
    EXPECT_EQ(GetMusicCharacters()[symFlgUp], 0x1F3B5);

    // An empty punctuation string leaves no text incident behind.
    O().lyricPunctuation = ScvUString();
    // The earlier save stored the string in incident 1 of this block. The save has to delete that
    // incident, or the next load would bring the old punctuation back.
    SaveDocumentOptions();
    EXPECT_FALSE(OtherInciExists(OtherTag::OptionBlock57, kOptionBlockCmper, 1));
}

// Mended: decimals were stored truncated, so that many four-decimal values lost 0.0001 on every save.
TEST_F(DocumentOptionsTest, DecimalsAreStoredRoundedAndSurviveRepeatedSaves) {
    for (double value : {0.0003, 0.0007, 1.0001, 2.3456, -0.0003, -1.5, 99.9999, 12.0}) {
        O().fretboardScale = value;
        // A loss of 0.0001 on each save would add up to 0.002 after twenty rounds, far beyond what
        // the comparison below accepts.
        for (int round = 0; round < 20; ++round)
            SaveAndReload();
        EXPECT_DOUBLE_EQ(O().fretboardScale, value) << value;
    }
    O().fretboardScale = 0.0003;
    SaveDocumentOptions();
    // 0.0003 is three ten-thousandths, stored as high word 0 and low word 3. Where the product
    // falls just under 3 in binary, truncation would store 2.
    EXPECT_EQ(Other(OtherTag::OptionBlock41, kOptionBlockCmper, 1)[3], 0);
    EXPECT_EQ(Other(OtherTag::OptionBlock41, kOptionBlockCmper, 1)[4], 3);
}

// Mended: a 16-bit tool value was written to one word and read back as a 32-bit value of two, so that a
// negative value came back as a large positive one.
TEST_F(DocumentOptionsTest, TheSixteenBitToolValueComesBackNegative) {
    O().pageLayoutFlags = -5;
    SaveAndReload();
    EXPECT_EQ(O().pageLayoutFlags, -5);
    // The value takes word 2 alone and word 3 stays 0. Read as one long with the low word first,
    // the two would give 65531 in place of -5.
    EXPECT_EQ((Other(OtherTag::ToolSettings, 10, 0)), (Inci12{64, 0, -5, 0, 0, 0}));
    // The record is also written by hand, with word 4 set, to show that the neighbouring flag is
    // read from its own word and does not disturb the value.
    PutOther(OtherTag::ToolSettings, 10, 0, {64, 0, -300, 0, 1, 0});
    LoadDocumentOptions();
    EXPECT_EQ(O().pageLayoutFlags, -300);
    EXPECT_TRUE(O().showCurrentLayerOnly);
}

TEST_F(DocumentOptionsTest, ToolValuesApplyTheirReadRules) {
    PutOther(OtherTag::ToolSettings, 11, 0, {36, 0, 0, 1, 300, 0});
    LoadDocumentOptions();
    EXPECT_EQ(O().hairpinLineWidth, 300);
    // No word of the record is 12: the hook length has fallen back to its default, while the
    // hairpin width takes the stored 300.
    EXPECT_EQ(O().smartHookLength, 12);
    O().smartLineWidth = 1;
    // This reset takes effect at once, without a load: the 1 just assigned is replaced by 224.
    ResetToolValues();
    EXPECT_EQ(O().smartLineWidth, 224);
}

// Mended: the end point was always saved as "to the end", so that a set end point was lost on every save.
TEST_F(DocumentOptionsTest, ThePlaybackRangeSurvivesASave) {
    // With ten measures, the end of the piece is measure 11, one past the last; the checks below
    // depend on this number.
    AddMeasures(10);
    O().playbackRange.start = {3, 256};
    // Setting a point inside the piece also clears toEnd; the test never touches that flag itself.
    SetStoredEndPosition({5, 480});
    EXPECT_FALSE(O().playbackRange.toEnd);
    SaveAndReload();
    EXPECT_EQ(O().playbackRange.start.measure, 3);
    EXPECT_EQ(O().playbackRange.start.position, 256);
    EXPECT_FALSE(O().playbackRange.toEnd);
    EXPECT_EQ(O().playbackRange.end.measure, 5);
    EXPECT_EQ(O().playbackRange.end.position, 480);

    // A point of measure 0 stands for the end of the piece. After the reload the range is open
    // again and its end reads as 10 + 1 = 11.
    SetStoredEndPosition({0, 0});
    SaveAndReload();
    EXPECT_TRUE(O().playbackRange.toEnd);
    EXPECT_EQ(O().playbackRange.end.measure, 11);

    // The position that stands for the end of the piece stops at the end as well.
    PlaybackPoint end{4, 96};
    // The reset point carries the marker as its measure and drops the old position 96.
    ResetPosition(end);
    EXPECT_EQ(end.measure, PlaybackRange::kToTheEnd);
    EXPECT_EQ(end.position, 0);
    // A real end point is set in between, so that toEnd is false again and the next call has to
    // turn it back on.
    SetStoredEndPosition({5, 480});
    SetStoredEndPosition(end);
    EXPECT_TRUE(O().playbackRange.toEnd);
    EXPECT_EQ(O().playbackRange.end.measure, 11);
    EXPECT_EQ(O().playbackRange.end.position, 0);
    // The variable shows measure 11, but the record keeps the marker, which does not depend on how
    // many measures the document has.
    EXPECT_EQ(Other(OtherTag::OptionBlock37, kOptionBlockCmper, 0)[2], PlaybackRange::kToTheEnd);

    // Records of the older writer: end measure 32767 runs to the end; a start measure of 0 reads as 1.
    PutOther(OtherTag::OptionBlock37, kOptionBlockCmper, 0, {0, 0, 32767, 12, 12, 12});
    // The start position comes from this second record, so both must be present for the older
    // range to be read in full: measure 1, position 100.
    PutOther(OtherTag::OptionBlock47, kOptionBlockCmper, 0, {0, 100, 0, 0, 1, 1});
    LoadDocumentOptions();
    EXPECT_EQ(O().playbackRange.start.measure, 1);
    EXPECT_EQ(O().playbackRange.start.position, 100);
    EXPECT_TRUE(O().playbackRange.toEnd);
    EXPECT_EQ(O().playbackRange.end.measure, 11);
}

TEST_F(DocumentOptionsTest, VersionGatesDecideWhichBlocksAreWrittenAndRead) {
    struct Case {
        uint32_t version;
        bool stems, styles;
    };
    // The versions lie at the edges: 0x1100021F is the last without the stem blocks 40 and 78, and
    // 0x11000220 the first with them. Block 95 is still absent at 0x11000220 and present at
    // 0x11000222.
    for (const Case c : {Case{0x1100021F, false, false}, Case{0x11000220, true, false}, Case{0x11000222, true, true}}) {
        // The blocks are removed before each save, because one left by an earlier save would pass
        // for one written now.
        DeleteAllOthersOfTag(OtherTag::OptionBlock40);
        DeleteAllOthersOfTag(OtherTag::OptionBlock78);
        DeleteAllOthersOfTag(OtherTag::OptionBlock95);
        UpgradeDriverState::converting = true;
        UpgradeDriverState::targetVersion = c.version;
        UpgradeDriverState::dataVersion = c.version;
        SaveDocumentOptions();
        EXPECT_EQ(OtherInciExists(OtherTag::OptionBlock40, kOptionBlockCmper, 0), c.stems) << std::hex << c.version;
        EXPECT_EQ(OtherInciExists(OtherTag::OptionBlock78, kOptionBlockCmper, 0), c.stems) << std::hex << c.version;
        EXPECT_EQ(OtherInciExists(OtherTag::OptionBlock95, kOptionBlockCmper, 0), c.styles) << std::hex << c.version;
    }
    // A table stored by a newer layout is not read from a document of an older one.
    O().stemConnections[0] = 7;
    // The table is saved with conversion off and then read with it on. Between the two loads only
    // dataVersion changes, so the difference in the result comes from the read gate alone.
    UpgradeDriverState::converting = false;
    SaveDocumentOptions();
    UpgradeDriverState::converting = true;
    UpgradeDriverState::dataVersion = 0x1100021F;
    LoadDocumentOptions();
    // The loaded value is 0, not the 7 still in memory: a block that the gate shuts out leaves its
    // options at their reset values.
    EXPECT_EQ(O().stemConnections[0], 0);
    UpgradeDriverState::dataVersion = 0x11000220;
    LoadDocumentOptions();
    EXPECT_EQ(O().stemConnections[0], 7);
    // The driver state is not part of the document, so it is put back here; otherwise its versions
    // would go on gating later saves and loads.
    ResetUpgradeDriverState();
}

TEST_F(DocumentOptionsTest, TheOlderSpacingFormIsReadRepairedAndDeletedOnTheNextSave) {
    // A width of 99 is saved in the current form first. The checks for 100 then show that the
    // older block, when present, wins over the current one.
    O().musicSpacing.referenceWidth = 99;
    SaveDocumentOptions();
    struct Case {
        uint16_t durationLow, durationHigh;
        int32_t duration;
    };
    // The duration is stored low word first. A lone high word is taken as the value itself, so {0,
    // 4} gives 4 and not 4 * 65536; a stored 0 and the too large 0x4001 (16385) both give 1024.
    for (const Case c : {Case{0, 4, 4}, Case{0, 0, 1024}, Case{512, 0, 512}, Case{0x4001, 0, 1024}}) {
        // Words 0-12: ratio 1.2 and width 100 are valid; the duration is as the case gives it.
        int16_t old[13] = {1,
                           300,
                           1500,
                           10,
                           40,
                           0x4863,
                           1,
                           static_cast<int16_t>(c.durationLow),
                           static_cast<int16_t>(c.durationHigh),
                           100,
                           0,
                           12000,
                           0};
        SaveOtherMultiInci(OtherTag::OptionBlock89, kOptionBlockCmper, 0, old, 26);
        LoadDocumentOptions();
        EXPECT_EQ(O().musicSpacing.referenceDuration, c.duration);
        EXPECT_EQ(O().musicSpacing.referenceWidth, 100);
        // Words 11 and 12 hold the ratio in ten-thousandths, low word first: 12000 / 10000 = 1.2.
        EXPECT_FLOAT_EQ(O().musicSpacing.ratio, 1.2f);
        EXPECT_EQ(O().musicSpacing.allotmentSpace, 84);
        EXPECT_EQ(O().musicSpacing.method, 1);
    }
    // A ratio stored with its halves exchanged, and one beyond repair.
    int16_t swapped[13] = {2, 360, 1800, 12, 48, 0, 1, 1024, 0, 0, 84, 0, 15000};
    // Here the ratio words are 0 and 15000. Read in order they would mean 15000 * 65536
    // ten-thousandths, or 98304; with the halves exchanged they give 1.5.
    SaveOtherMultiInci(OtherTag::OptionBlock89, kOptionBlockCmper, 0, swapped, 26);
    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(O().musicSpacing.ratio, 1.5f);
    EXPECT_EQ(O().musicSpacing.referenceWidth, 84);
    // The save moves the values to the current form and deletes the older block. If the older
    // block stayed, it would override every later change of the spacing, so the load below has to
    // find 1.5 without it.
    SaveDocumentOptions();
    EXPECT_FALSE(OtherInciExists(OtherTag::OptionBlock89, kOptionBlockCmper, 0));
    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(O().musicSpacing.ratio, 1.5f);
}

TEST_F(DocumentOptionsTest, TheViewStateIsWrittenOnlyForTheScore) {
    AddMeasures(4);
    O().viewState.scrollView = true;
    O().viewState.firstPosition = 2;
    O().viewState.secondPosition = 3;
    SaveDocumentOptions();
    EXPECT_EQ((Other(OtherTag::ViewRecord, kOptionBlockCmper, 0)), (Inci12{1, 2, 3, -8, 0, 0}));
    LoadDocumentOptions();
    EXPECT_TRUE(O().viewState.scrollView);
    // In scroll view the current page is the second position, 3; without it, as further down, it
    // is the first position, 2.
    EXPECT_EQ(O().viewState.currentViewPage, 3);
    // The second position 9 lies beyond the four measures, and word 3 is now 0. Loading such a
    // record leaves scroll view off although word 0 asks for it.
    PutOther(OtherTag::ViewRecord, kOptionBlockCmper, 0, {1, 2, 9, 0, 0, 0});
    LoadViewState();
    EXPECT_FALSE(O().viewState.scrollView);
    EXPECT_EQ(O().viewState.currentViewPage, 2);
    // The score's own record has to go first, or the last check would find it and say nothing
    // about the save made in the part.
    ASSERT_TRUE(DeleteViewState());
    SetCurrentPart(1, false);
    SaveDocumentOptions();
    // The score is made current again before the lookup, so that the check asks about the score's
    // records.
    SetCurrentPart(0, false);
    EXPECT_FALSE(OtherInciExists(OtherTag::ViewRecord, kOptionBlockCmper, 0));
}

TEST_F(DocumentOptionsTest, GuideListsFollowTheirCounts) {
    O().gridAndGuides[kGuideCountWord] = 3;
    O().guides[0] = {10, -20, 30};
    // This count has no list behind it. After the round trip it is 0, as a count must agree with
    // the length of its list.
    O().gridAndGuides[kGuideCountWord + 1] = 1000;
    SaveAndReload();
    EXPECT_EQ(O().guides[0], (std::vector<int32_t>{10, -20, 30}));
    EXPECT_TRUE(O().guides[1].empty());
    EXPECT_EQ(O().gridAndGuides[kGuideCountWord + 1], 0);
    // A count whose list is missing gives an empty list.
    DeleteOtherRecords(OtherTag::Guides, 1);
    LoadDocumentOptions();
    EXPECT_TRUE(O().guides[0].empty());
    EXPECT_EQ(O().gridAndGuides[kGuideCountWord], 0);
}

TEST_F(DocumentOptionsTest, ThePartsPageFormatIsCompletedAndAShortFormLosesItsNewestFields) {
    unsigned char form[84];
    std::memset(form, 0x11, sizeof form);
    // 84 bytes are seven whole incidents, so the stored form ends exactly at byte 83 and no
    // padding is read as a field.
    SaveOptionBlock(OtherTag::OptionBlock77, form, sizeof form);
    LoadDocumentOptions();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(O().partsPageFormat.words);
    EXPECT_EQ(bytes[83], 0x11);
    // From byte 84 on nothing was stored, and the load supplies the values: 1 and 200 here, and
    // zeros from byte 88 to the end.
    EXPECT_EQ(bytes[84], 1);
    EXPECT_EQ(bytes[85], 200);
    for (int at = 88; at < PartsPageFormat::kBytes; ++at)
        EXPECT_EQ(bytes[at], 0) << at;
}

TEST_F(DocumentOptionsTest, BlocksGetTheirFixUps) {
    int16_t shape[12] = {0, 0, 0, 0, 0, 0, 5, 6, 7, 0, 0, 0};
    SaveOptionBlock(OtherTag::OptionBlock52, shape, sizeof shape);
    PutOther(OtherTag::OptionBlock48, kOptionBlockCmper, 4, {1, 2, 3, 4, 0, 0});
    LoadDocumentOptions();
    // Words 9 to 11 were stored as 0 and are filled on loading: word 9 with 1152, words 10 and 11
    // with 6 and 7, the values of words 7 and 8.
    EXPECT_EQ(O().smartShapeBlock[9], 1152);
    EXPECT_EQ(O().smartShapeBlock[10], 6);
    EXPECT_EQ(O().smartShapeBlock[11], 7);
    // The stored words do not contain 144, so the load puts it in, and it does so only for the
    // table entry that has a record: the entry before it keeps 0.
    EXPECT_EQ(O().playbackTables[0][1].bytes[0], 144);
    EXPECT_EQ(O().playbackTables[0][1].a, 4);
    EXPECT_EQ(O().playbackTables[0][0].bytes[0], 0);
    // This correction is made by the save, and in the variable itself: -3 has become 1 without any
    // load.
    O().multimeasureRest[4] = -3;
    SaveDocumentOptions();
    EXPECT_EQ(O().multimeasureRest[4], 1);
}

TEST_F(DocumentOptionsTest, SmallOperationsNameTheOptionRecords) {
    // The option records are a closed run of tags, 15 to 113. Block numbers count from 1, so block
    // 99 has tag 99 + 14 = 113.
    EXPECT_TRUE(IsDocumentOptionTag(15));
    EXPECT_TRUE(IsDocumentOptionTag(113));
    EXPECT_FALSE(IsDocumentOptionTag(14));
    EXPECT_FALSE(IsDocumentOptionTag(114));
    EXPECT_FALSE(IsDocumentOptionTag(-1));
    EXPECT_EQ(DocumentOptionTag(1), 15);
    EXPECT_EQ(DocumentOptionTag(99), 113);
    int16_t words[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(SaveOptionIncident(OtherTag::OptionBlock05, 2, words));
    int16_t back[6] = {};
    ASSERT_TRUE(LoadOptionIncident(OtherTag::OptionBlock05, 2, back));
    EXPECT_EQ(back[5], 6);
    int16_t block[3] = {};
    // No such block was stored. The buffer starts as zeros and must still be zero, so a missing
    // block brings in no stray data.
    LoadOptionBlock(OtherTag::OptionBlock80, block, sizeof block);
    EXPECT_EQ(block[0], 0);
}

TEST_F(DocumentOptionsTest, UndoingAnOptionsChangeReloadsTheOptions) {
    // The first save puts the reset values into records before the transaction opens, so that the
    // step holds only the change of beamStyle from 2 to 3 and undoing it has a record to go back
    // to.
    SaveDocumentOptions();
    ASSERT_NE(StartEditTransaction(LibraryString::ChangeCaption), 0u);
    O().beamStyle = 3;
    SaveDocumentOptions();
    ASSERT_TRUE(EndEditTransaction(false, true));
    // The test does not load the options itself after the undo or the redo: both must refresh the
    // variables as well as the records, or beamStyle would still show the value from before the
    // step.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(O().beamStyle, 2);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(O().beamStyle, 3);
}

} // namespace
