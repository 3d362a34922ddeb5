// The program's clipboard service: its text formats in their order of preference, and a Standard MIDI File on the
// clipboard pasted into a region (the region's staves take the file's parts from its first measure, in one edit; the
// paste options asked first when told, their choice kept and the import's other settings given back).
#include "Scv/Clipboard/ScvClipboard.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Scv/Midi/ClipMidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Format 0 at 480 ticks per quarter in 4/4: a whole note a measure, C4 D4 E4 F4.
std::vector<uint8_t> WholeNotes() {
    // The bytes are gathered in a std::string so that pieces can be appended with +=; the return
    // line turns them into unsigned bytes.
    std::string track = {0x00, '\xFF', 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
    for (const uint8_t key : {60, 62, 64, 65}) {
        track += {0x00, '\x90', static_cast<char>(key), 0x50};
        // The two-byte delta 8F 00 is 15 * 128 + 0 = 1920 ticks, four quarters of 480, so each
        // note fills one 4/4 measure and the next starts on the barline.
        track += {'\x8F', 0x00, '\x80', static_cast<char>(key), 0x40};
    }
    track += {0x00, '\xFF', 0x2F, 0x00};
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, '\xE0', 'M', 'T', 'r', 'k', 0, 0, 0};
    // Last byte of the big-endian track length, after the three zeros above. It holds the length
    // only while the track stays under 256 bytes; here it is 8 + 4 * 9 + 4 = 48.
    file += static_cast<char>(track.size());
    file += track;
    return {file.begin(), file.end()};
}

// Tone codes of the score's notes (16 a step from C4).
constexpr int16_t kScoreE4 = 0x20, kScoreG4 = 0x40, kScoreA3 = -0x20;

// The runner is a plain function, so its answer and its call count live outside the fixture. SetUp
// resets only the count; a test that asks sets the answer itself.
bool askAnswer = false;
int asked = 0;
bool AskPaste() {
    ++asked;
    // Changes a setting before answering, whatever the answer, so a test can tell a kept choice
    // from a dropped one.
    GetMidiImportOptions().importTempoChanges = false;
    return askAnswer;
}

class ScvClipboardTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        // Every measure is filled alike, so the notes of one measure can stand as the expected
        // content of another on the same staff.
        for (int16_t m = 1; m <= 4; ++m) {
            b.Layer(1, m, 0, {Note(HALF, {kScoreE4}), Note(HALF, {kScoreG4})});
            b.Layer(2, m, 0, {Note(WHOLE, {kScoreA3})});
        }
        asked = 0;
        SetPasteOptionsRunner(AskPaste);
    }
    void TearDown() override {
        // The runner is global; taking it out here keeps later tests from calling AskPaste.
        SetPasteOptionsRunner(nullptr);
        ScoreTest::TearDown();
    }
    // With emptyFirst false the bytes join the formats already there. A failed ASSERT leaves only
    // this helper, not the calling test.
    static void Put(int index, const std::vector<uint8_t>& bytes, bool emptyFirst = true) {
        ScvClipboard& clipboard = ScvClipboard::Get();
        ASSERT_TRUE(clipboard.Open());
        if (emptyFirst)
            clipboard.Empty();
        EXPECT_TRUE(clipboard.PutBytes(index, bytes));
        clipboard.Close();
    }
    // Measures 2-3 of staff 2.
    static SCVREGION Region() {
        SCVREGION region{};
        region.start = {0, 2, 2, 0};
        // The end position is the largest 32-bit value, so the region reaches through the whole of
        // measure 3.
        region.end = {0, 2, 3, 0x7FFFFFFF};
        return region;
    }
    // Gives the first tone of each note entry in layer 0: rests are skipped, a chord counts once,
    // and an empty layer gives an empty list.
    static std::vector<int> Notes(int16_t staff, int16_t measure) {
        std::vector<int> tones;
        const TGRAF frame = LoadedLayer(staff, measure, 0);
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.entries[i].IsNote())
                tones.push_back(frame.entries[i].notes[0].tcd);
        return tones;
    }
};

TEST_F(ScvClipboardTest, TextComesInTheProgramsOwnFormatsFirst) {
    const std::vector<uint8_t> own = {'^', 'b', 0}, plain = {'x', 0, 0, 0};
    Put(ScvClipFormat::kUnicodeText, plain);
    // The program's own format is added second, so getting it back shows that preference decides,
    // not the order of putting.
    Put(ScvClipFormat::kScorvoText, own, false);
    ScvClipboard& clipboard = ScvClipboard::Get();
    ASSERT_TRUE(clipboard.Open());
    int kind = 0;
    HGLOBAL text = clipboard.GetText(kind);
    EXPECT_EQ(kind, ScvClipFormat::kScorvoText);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "^b");
    GlobalUnlock(text);
    clipboard.Empty();
    // Still open but emptied: the kind has to become -1 rather than keep the value of the call
    // before.
    EXPECT_EQ(clipboard.GetText(kind), nullptr);
    EXPECT_EQ(kind, -1);
    clipboard.Close();
}

TEST_F(ScvClipboardTest, AMidiFilePastesIntoTheRegionInOneEdit) {
    Put(ScvClipFormat::kMidi, WholeNotes());
    // Read before the paste. Measure 1 also serves as the old content of measure 2, since both
    // began alike.
    const std::vector<int> before = Notes(2, 1), after = Notes(2, 4), upper = Notes(1, 2);
    ASSERT_TRUE(ScvClipboard::Get().PasteMidi(Region(), false));
    EXPECT_EQ(asked, 0) << "not asked";
    EXPECT_EQ(Notes(2, 1), before);
    EXPECT_EQ(Notes(2, 4), after) << "the file's later measures stay outside the region";
    EXPECT_EQ(Notes(1, 2), upper) << "the staff outside the region stays";
    const std::vector<int> second = Notes(2, 2), third = Notes(2, 3);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    // Compares the order of the two tones instead of fixed tone codes: the file's first two notes
    // rise, and its last two find no measure in the region.
    EXPECT_LT(second[0], third[0]) << "C4 in measure 2, D4 in measure 3";
    EXPECT_NE(second, before);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Notes(2, 2), before) << "one undo step takes the paste back";
}

TEST_F(ScvClipboardTest, APasteOverTwoStavesEndsWithTheRegion) {
    Put(ScvClipFormat::kMidi, WholeNotes());
    SCVREGION region = Region();
    // Moves only the start up to staff 1, so the region is staves 1 and 2 over measures 2-3; the
    // checks look at measures on either side of it.
    region.start.iuSlot = 1;
    const std::vector<int> upper = Notes(1, 4), lower = Notes(2, 4), first = Notes(1, 1);
    ASSERT_TRUE(ScvClipboard::Get().PasteMidi(region, false));
    EXPECT_EQ(Notes(1, 4), upper);
    EXPECT_EQ(Notes(2, 4), lower);
    EXPECT_EQ(Notes(1, 1), first);
}

TEST_F(ScvClipboardTest, TheAskedPasteKeepsTheChoiceOrChangesNothing) {
    Put(ScvClipFormat::kMidi, WholeNotes());
    // A reference to the same options AskPaste changes, so what the paste keeps or gives back can
    // be read here directly.
    MidiImportOptions& options = GetMidiImportOptions();
    options.importTempoChanges = true;
    options.trackSetupMode = 3;
    const std::vector<int> before = Notes(2, 2);
    // The cancelled paste comes first: it leaves the score and the tempo option as they were, so
    // the confirmed one starts from the same state and can reuse the old notes.
    askAnswer = false;
    EXPECT_FALSE(ScvClipboard::Get().PasteMidi(Region(), true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Notes(2, 2), before) << "cancelled: nothing pasted";
    EXPECT_TRUE(options.importTempoChanges) << "a cancelled choice is not kept";
    askAnswer = true;
    EXPECT_TRUE(ScvClipboard::Get().PasteMidi(Region(), true));
    EXPECT_EQ(asked, 2);
    EXPECT_NE(Notes(2, 2), before);
    EXPECT_FALSE(options.importTempoChanges) << "the confirmed choice stays the setting";
    EXPECT_EQ(options.trackSetupMode, 3) << "the import's own settings are given back";
}

TEST_F(ScvClipboardTest, NothingIsPastedWithoutARegionOrAFile) {
    const std::vector<int> before = Notes(2, 2);
    Put(ScvClipFormat::kText, {'x', 0});
    EXPECT_FALSE(ScvClipboard::Get().PasteMidi(Region(), false)) << "no MIDI file on the clipboard";
    // Six bytes end inside the header chunk, which takes 14: four of tag, four of length and six
    // of data.
    Put(ScvClipFormat::kMidi, {'M', 'T', 'h', 'd', 0, 0});
    EXPECT_FALSE(ScvClipboard::Get().PasteMidi(Region(), false)) << "a cut header is refused";
    // A whole file goes back on the clipboard, so the empty region is the one reason left to
    // refuse.
    Put(ScvClipFormat::kMidi, WholeNotes());
    EXPECT_FALSE(ScvClipboard::Get().PasteMidi(SCVREGION{}, false)) << "an empty region";
    EXPECT_EQ(Notes(2, 2), before);
}

} // namespace
