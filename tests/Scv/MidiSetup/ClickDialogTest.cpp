// The metronome click dialog shows the engine's click table and count-off, and OK writes them back and keeps the
// table with the document options.

#include "Scv/MidiSetup/ClickDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Checks the click dialog in both directions: tests set the engine's click table and count-off,
// let Run open the dialog with a robot that reads or types item texts, and then look at the engine
// again. The two click sets appear in different forms, set 0 as note name and velocity and set 1
// as raw message bytes. In both, the channel is shown one higher than stored and the duration as a
// tenth of it. Item texts must be read inside the robot, while the dialog is open.
std::u16string NoteName(int16_t key) {
    WCHAR text[16] = {};
    MidiNoteToText(key, text, 16, 1);
    return text;
}

class ClickDialogTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    static void Type(HWND dialog, int item, const std::u16string& text) { SetDlgItemTextW(dialog, item, text.c_str()); }
    // Gives the dialog's result, true for OK and false for Cancel. The button is posted after act,
    // so what act typed is in the items before the dialog closes.
    bool Run(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(ClickDialog::kTemplate));
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunPlaybackDetailDialog(nullptr);
    }
};

// Builds a click whose note-off has the same key as its note-on. The third note-off byte keeps
// ClickEntry's default, whereas OK writes the velocity there, so a built entry and a stored one
// can differ in that byte.
ClickEntry Entry(int16_t channel, int16_t duration, uint8_t status, uint8_t key, uint8_t velocity) {
    ClickEntry e;
    e.clickChannel = channel;
    e.clickDuration = duration;
    e.noteOn[0] = status;
    e.noteOn[1] = key;
    e.noteOn[2] = velocity;
    e.noteOff[0] = DriverStatus::kNoteOff;
    e.noteOff[1] = key;
    return e;
}

TEST_F(ClickDialogTest, TheItemsShowTheClickTableAndTheCountOff) {
    // Shown as channel 10 (9 + 1), the name of key 37, velocity 127 and duration 50 (500 / 10).
    SetClickEntry(0, 0, Entry(9, 500, 0x90, 37, 127));
    SetClickEntry(0, 1, Entry(3, 250, 0x90, 60, 5));
    // Set 1 shows its bytes in hexadecimal with a dollar sign: 0xB2 as $B2, key 7 as $07 and 0x40
    // as $40, with channel 0 as 1 and duration 120 as 12.
    SetClickEntry(1, 0, Entry(0, 120, 0xB2, 7, 0x40));
    SetClickEntry(1, 1, Entry(127, 0, 0x99, 0x0A, 0));
    SetCountOffLength(3);
    // With just the second flag set, the switch can be checked only if the dialog looks at both.
    SetCountOffModes(false, true);
    // Filled while the dialog is open and compared after it has closed.
    std::map<int, std::u16string> shown;
    bool checked = false;
    EXPECT_FALSE(Run(IDCANCEL, [&](HWND dialog) {
        for (int item : {8, 19, 20, 21, 22, 25, 26, 27, 28, 38, 39, 40, 41, 42, 45, 46, 47, 48, 49})
            shown[item] = Text(dialog, item);
        checked = IsDlgButtonChecked(dialog, ClickDialog::kCountOffSwitch) == BST_CHECKED;
    }));
    EXPECT_TRUE(checked) << "either count-off flag checks the switch";
    const struct {
        int item;
        std::u16string text;
    } expected[] = {{8, u"3"},    {19, u"10"},        {20, NoteName(37)}, {21, u"127"}, {22, u"50"},
                    {25, u"4"},   {26, NoteName(60)}, {27, u"5"},         {28, u"25"},  {38, u"1"},
                    {39, u"$B2"}, {40, u"$07"},       {41, u"$40"},       {42, u"12"},  {45, u"128"},
                    {46, u"$99"}, {47, u"$0A"},       {48, u"$00"},       {49, u"0"}};
    for (const auto& e : expected)
        EXPECT_EQ(shown[e.item], e.text) << "item " << e.item;
}

TEST_F(ClickDialogTest, OkStoresTheTypedClicksMaskedAndScaled) {
    // Both flags start set, so the cleared second one below is the work of OK: the single switch
    // stores as the first flag alone.
    SetCountOffModes(true, true);
    ASSERT_TRUE(Run(IDOK, [&](HWND dialog) {
        Type(dialog, 8, u"4");
        CheckDlgButton(dialog, ClickDialog::kCountOffSwitch, BST_CHECKED);
        Type(dialog, 19, u"3");
        Type(dialog, 20, NoteName(62));
        // More than the seven bits of a MIDI data byte: 200 is 0xC8, and masking with 0x7F leaves
        // 0x48, which is 72.
        Type(dialog, 21, u"200");
        Type(dialog, 22, u"25");
        Type(dialog, 25, u"200");
        Type(dialog, 26, NoteName(40));
        Type(dialog, 27, u"64");
        Type(dialog, 28, u"7");
        Type(dialog, 38, u"16");
        Type(dialog, 39, u"$B0");
        Type(dialog, 40, u"7");
        Type(dialog, 41, u"$40");
        Type(dialog, 42, u"30");
        Type(dialog, 45, u"1");
        // The message fields take decimal as well as dollar hexadecimal: 153 is stored as 0x99,
        // and $2A in the next field as 42.
        Type(dialog, 46, u"153");
        Type(dialog, 47, u"$2A");
        Type(dialog, 48, u"90");
        Type(dialog, 49, u"1");
    }));
    EXPECT_EQ(GetCountOffLength(), 4);
    // Both start as the opposite of what is expected, so the checks fail if GetCountOffModes
    // leaves them alone.
    bool playing = false, recording = true;
    GetCountOffModes(playing, recording);
    EXPECT_TRUE(playing);
    EXPECT_FALSE(recording) << "the second flag is cleared";
    const struct {
        int set, beat;
        int16_t channel, duration;
        uint8_t on[3], off[3];
    } cells[] = {
        {0, 0, 2, 250, {0x90, 62, 72}, {0x80, 62, 72}},    // velocity 200 & 0x7F
        {0, 1, 127, 70, {0x90, 40, 64}, {0x80, 40, 64}},   // number clamped to 128
        {1, 0, 15, 300, {0xB0, 7, 0x40}, {0x80, 7, 0x40}}, // note-off status 128 whatever the status
        {1, 1, 0, 10, {0x99, 0x2A, 90}, {0x80, 0x2A, 90}},
    };
    for (const auto& c : cells) {
        const ClickEntry e = GetClickEntry(c.set, c.beat);
        SCOPED_TRACE(testing::Message() << "set " << c.set << " beat " << c.beat);
        EXPECT_EQ(e.clickChannel, c.channel);
        EXPECT_EQ(e.clickDuration, c.duration);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e.noteOn[i], c.on[i]) << "note-on byte " << i;
            EXPECT_EQ(e.noteOff[i], c.off[i]) << "note-off byte " << i;
        }
    }
    // The message form's click is kept in the document's option records: read back after a reset.
    ResetDocumentOptions();
    // Refills the options that the reset has just cleared, so the values below come from the
    // stored records and not from what OK left in memory.
    LoadDocumentOptions();
    // Indexed by set and beat like the click table, with a as the channel (16 typed, 15 kept), b
    // as the duration (30 typed, 300 kept) and bytes as the note-on message.
    const PlaybackTableEntry& kept = GetDocOptions().playbackTables[1][0];
    EXPECT_EQ(kept.a, 15);
    EXPECT_EQ(kept.b, 300);
    EXPECT_EQ(kept.bytes[0], 0xB0);
    EXPECT_EQ(kept.bytes[1], 7);
    EXPECT_EQ(kept.bytes[2], 0x40);
}

TEST_F(ClickDialogTest, OkWithoutChangesKeepsTheClicksAsShown) {
    // The durations are multiples of ten, so they stay whole through the shown tenth: 250 becomes
    // 25 and comes back as 250.
    const ClickEntry cells[2][2] = {{Entry(9, 500, 0x90, 37, 127), Entry(0, 250, 0x90, 70, 100)},
                                    {Entry(3, 120, 0xB2, 7, 0x40), Entry(127, 0, 0x99, 0x0A, 0)}};
    for (int set = 0; set < 2; ++set)
        for (int beat = 0; beat < 2; ++beat)
            SetClickEntry(set, beat, cells[set][beat]);
    ASSERT_TRUE(Run(IDOK, [](HWND) {}));
    for (int set = 0; set < 2; ++set)
        for (int beat = 0; beat < 2; ++beat) {
            const ClickEntry e = GetClickEntry(set, beat), was = cells[set][beat];
            SCOPED_TRACE(testing::Message() << "set " << set << " beat " << beat);
            EXPECT_EQ(e.clickChannel, was.clickChannel);
            EXPECT_EQ(e.clickDuration, was.clickDuration);
            // Note-off bytes are left out, since OK builds them anew from the note-on.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(e.noteOn[i], was.noteOn[i]) << "note-on byte " << i;
        }
}

TEST_F(ClickDialogTest, CancelKeepsEverything) {
    SetClickEntry(1, 0, Entry(4, 120, 0xB2, 7, 0x40));
    SetCountOffLength(2);
    SetCountOffModes(false, true);
    EXPECT_FALSE(Run(IDCANCEL, [&](HWND dialog) {
        // Each typed value differs from the stored one (9 against 2, $80 against $B2), so a write
        // on Cancel would show.
        Type(dialog, 8, u"9");
        Type(dialog, 39, u"$80");
        CheckDlgButton(dialog, ClickDialog::kCountOffSwitch, BST_UNCHECKED);
    }));
    EXPECT_EQ(GetCountOffLength(), 2);
    bool playing = true, recording = false;
    GetCountOffModes(playing, recording);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(recording);
    EXPECT_EQ(GetClickEntry(1, 0).noteOn[0], 0xB2);
}

TEST(ClickKindToFlags, OnlyKindsOneAndThreeSetAFlag) {
    const struct {
        int kind;
        bool first, second;
    } cases[] = {{1, true, false}, {3, false, true}, {2, false, false}, {0, false, false}, {4, false, false}};
    for (const auto& c : cases) {
        // Each flag starts as the opposite of its expected value, so the function must write both,
        // also for kinds 0, 2 and 4, where it has to clear them.
        bool first = !c.first, second = !c.second;
        ClickKindToFlags(c.kind, first, second);
        EXPECT_EQ(first, c.first) << "kind " << c.kind;
        EXPECT_EQ(second, c.second) << "kind " << c.kind;
    }
}

} // namespace
