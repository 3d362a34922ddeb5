// What the database tells and asks the subsystems above it, seen through their registered implementations.
#include "DatabaseFixture.h"
#include "RecordingSubsystems.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Platform/Win32/Checks.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr int16_t kPlain = OtherTag::ExpressionOrder; // a tag whose changes neither playback nor instruments follow
constexpr int16_t kPlayback = OtherTag::RepeatBack;   // its changes invalidate the playback data
constexpr int16_t kInstrument = OtherTag::StaffSpec;  // its changes rebuild the instrument playback model
constexpr int16_t kMeasureSpec = OtherTag::MeasureSpec;
constexpr int16_t kMeasureNumberRegion = OtherTag::MeasNumbRegion;

class SubsystemRegistryTest : public DatabaseTest {
protected:
    // Registered after the clean state, which registers the program's own.
    void SetUp() override {
        DatabaseTest::SetUp();
        subsystems.emplace();
    }
    void TearDown() override {
        // Undone in reverse: the recording implementations go before the base class takes down the
        // state they were registered on.
        subsystems.reset();
        DatabaseTest::TearDown();
    }
    void Edit(std::initializer_list<int16_t> tags) {
        ASSERT_NE(StartEditTransaction(kCaption), 0u);
        for (int16_t tag : tags)
            PutOther(tag, 1, 0, {1});
        ASSERT_TRUE(EndEditTransaction(false, true));
    }

    // Optional, so that it can be built in SetUp after the base class and taken down before it.
    std::optional<RecordingSubsystems> subsystems;
};

TEST_F(SubsystemRegistryTest, UndoAndRedoTellPlaybackAndDrawingWhatTheStepsTouched) {
    const std::string font = "UpdateDocumentFontList(" + std::to_string(document) + ")";
    struct Case {
        std::initializer_list<int16_t> tags;
        Calls calls;
    };
    // The calls are compared in order. A plain tag gives the four common ones; a playback tag adds
    // InvalidatePlaybackData before MarkMusicChanged, an instrument tag adds
    // RefreshPlaybackModelAndMixer after it.
    const Case cases[] = {
        {{kPlain}, {"RefreshPlacedGraphics()", "MarkMusicChanged(0)", font, "ResetDrawingCache()"}},
        {{kPlayback},
         {"RefreshPlacedGraphics()", "InvalidatePlaybackData(1,0)", "MarkMusicChanged(0)", font,
          "ResetDrawingCache()"}},
        {{kPlain, kInstrument},
         {"RefreshPlacedGraphics()", "MarkMusicChanged(0)", "RefreshPlaybackModelAndMixer(1)", font,
          "ResetDrawingCache()"}},
    };
    for (const Case& c : cases) {
        Edit(c.tags);
        // Take hands over the calls since the last Take, so each comparison sees just one
        // operation.
        EXPECT_EQ(subsystems->Take(), Calls{}) << "an edit tells nobody";
        // Step 0 is the newest one: undoing the third case brings no InvalidatePlaybackData from
        // the second.
        ASSERT_TRUE(UndoToStep(0));
        EXPECT_EQ(subsystems->Take(), c.calls) << "undo of " << *c.tags.begin();
        ASSERT_TRUE(RedoToStep(0));
        EXPECT_EQ(subsystems->Take(), c.calls) << "redo of " << *c.tags.begin();
    }
}

TEST_F(SubsystemRegistryTest, ACancelledEditTellsPlayback) {
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    PutOther(kPlayback, 1, 0, {1});
    CancelEditTransaction();
    // Cancelling tells playback about the touched tag as an undo does, but the font list and
    // drawing calls stay out.
    EXPECT_EQ(subsystems->Take(), (Calls{"InvalidatePlaybackData(1,0)", "MarkMusicChanged(0)"}));
}

TEST_F(SubsystemRegistryTest, SwitchingAndClosingDocumentsTellPlaybackAndDrawing) {
    int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    EXPECT_EQ(subsystems->Take(), Calls{});
    // The new slot became current when it was created, so switching back to the first document
    // answers the second as the one left.
    ASSERT_EQ(SetCurrentDocument(document), second);
    EXPECT_EQ(subsystems->Take(), (Calls{"ResetInstrumentPlaybackModel()", "InvalidatePlaybackData(1,0)"}));
    ASSERT_EQ(SetCurrentDocument(0), document);
    EXPECT_EQ(subsystems->Take(), Calls{"InvalidatePlaybackData(1,0)"});
    CloseDocumentRecord(second);
    EXPECT_EQ(subsystems->Take(), Calls{"UpdateDocumentFontList(" + std::to_string(second) + ")"});
}

TEST_F(SubsystemRegistryTest, CopiedMeasuresGetCompositeMetersOfTheirOwn) {
    MeasSpecListMgr& measures = *GetMeasSpecListMgr();
    uint8_t record[kMeasureSpecSize] = {};
    for (int m = 1; m <= 3; ++m)
        ASSERT_EQ(measures.AppendMeasure(record, false), m);
    // Drops whatever the three appends have told, so that the copies are seen alone.
    subsystems->Take();
    // Measure 2 exists, so the composite meters it had are released first and those of measure 1
    // duplicated after.
    ASSERT_TRUE(measures.CopyMeasure(1, 2, false));
    EXPECT_EQ(subsystems->Take(), (Calls{"ReleaseCompositeMeters()", "DuplicateCompositeMeters()"}));
    // A measure that the copy appends had none to release; each one appended gets its own.
    ASSERT_TRUE(measures.CopyMeasure(1, 5, false));
    // Three measures exist, so copying to 5 appends 4 and 5, hence two duplications.
    EXPECT_EQ(subsystems->Take(), (Calls{"DuplicateCompositeMeters()", "DuplicateCompositeMeters()"}));
}

TEST_F(SubsystemRegistryTest, RecordsOfTheOtherByteOrderAreSwappedWithoutAskingASubsystem) {
    auto swapped = [](int16_t v) { return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v))); };
    struct Case {
        int16_t tag;
        int length;
        int32_t version;
        Calls calls;
    };
    const Case cases[] = {
        // Measure records and measure-number regions are file-format matters: the database swaps them itself.
        {kMeasureSpec, kMeasureSpecSize, 0x1100022A, {}},
        {kMeasureNumberRegion, 360, 0x1100022A, {}},
        {kMeasureNumberRegion, 360, 0x11000229, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.length));
        OtherRec block;
        // Tag and cmper go in with their bytes exchanged, as data of the other byte order holds
        // them; the zeros read the same either way.
        block.key = eOtherKey(swapped(c.tag), swapped(1), 0, 0);
        ASSERT_TRUE(block.SetBlock(bytes.data(), nullptr, c.length));
        ByteSwapOtherRecBlock(block, c.version, 0, 0x8000);
        EXPECT_EQ(block.key.tag, c.tag);
        EXPECT_EQ(subsystems->Take(), c.calls) << c.tag << " " << c.version;
    }
}

TEST_F(SubsystemRegistryTest, MeasureRecordsOfTheOtherByteOrderAreSwappedWordByWordWithoutLayout) {
    // Nothing is registered from here on, so the swap has to manage without any subsystem.
    ResetSubsystemRegistrations();
    std::vector<uint8_t> bytes(kMeasureSpecSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    OtherRec block;
    // 0x0100 is cmper 1 with its two bytes exchanged.
    block.key = eOtherKey(static_cast<int16_t>(__builtin_bswap16(kMeasureSpec)), static_cast<int16_t>(0x0100), 0, 0);
    ASSERT_TRUE(block.SetBlock(bytes.data(), nullptr, kMeasureSpecSize));
    ByteSwapOtherRecBlock(block, 0x1100022A, 0, 0x8000);
    ASSERT_EQ(block.Length(), kMeasureSpecSize);
    // Bytes start as 1, 2, 3, 4; each pair changes places, so offsets 0 and 1 hold 2 and 1, and
    // offsets 2 and 3 hold 4 and 3.
    for (int at = 0; at < kMeasureSpecSize; at += 2) {
        EXPECT_EQ(block.Values()[at], at + 2) << at;
        EXPECT_EQ(block.Values()[at + 1], at + 1) << at;
    }
}

TEST_F(SubsystemRegistryTest, AppendedLyricsAskTheTextEngine) {
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "one two"));
    // The recording engine answers 2 for the syllables already there, so the append answers 3, the
    // number of the next syllable.
    subsystems->syllables = 2;
    EXPECT_EQ(AppendTextBytes(TextTag::Verse, 1, "three", 5), 3);
    EXPECT_EQ(subsystems->Take(),
              (Calls{"CountTextSyllables(" + std::to_string(TextTag::Verse) + ",1)", "StripCaretCommands()"}));
}

// The checks that fail while the test runs, instead of failing it.
std::vector<std::string> failedChecks;
// Handed over as a plain function, it can carry no state, so the conditions are kept in a variable
// outside it.
void KeepFailedCheck(const char* condition, const char*, int) {
    failedChecks.emplace_back(condition);
}

TEST_F(SubsystemRegistryTest, AQuestionNobodyRegisteredFailsTheCheckAndGetsTheNeutralAnswer) {
    ResetSubsystemRegistrations();
    failedChecks.clear();
    const CheckFailureHandler before = SetCheckFailureHandler(KeepFailedCheck);
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "la"));
    // The syllables of the text and its text without caret commands are the text engine's to answer.
    EXPECT_EQ(AppendTextBytes(TextTag::Verse, 1, "^size(12)la", 11), 1);
    // Taken before the undo, so that a check failed by a notification would show as a larger
    // count.
    const size_t asked = failedChecks.size();
    // Notifications may go unheard: an undo step tells playback and drawing, which are not there.
    Edit({kPlayback});
    EXPECT_TRUE(UndoToStep(0));
    // Put back before the comparisons, so that later checks reach the usual handler again.
    SetCheckFailureHandler(before);
    EXPECT_GE(asked, 1u);
    EXPECT_EQ(failedChecks.size(), asked) << "a notification nobody hears is no fault";
    ScvString text;
    ASSERT_TRUE(LoadText(TextTag::Verse, 1, text));
    // With nobody to strip it, the caret command stays in the text; the count of syllables fell
    // back to 0, so the append answered 1.
    EXPECT_STREQ(text.GetText(), "la ^size(12)la");
    EXPECT_FALSE(OtherInciExists(kPlayback, 1, 0));
    // The recorder still exists but is no longer registered, so it heard nothing.
    EXPECT_EQ(subsystems->Take(), Calls{});
}

} // namespace
