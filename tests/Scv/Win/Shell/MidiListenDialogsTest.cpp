// Keys taken from the MIDI keyboard: the split dialogs of a MIDI import's track set-up open a listening dialog that
// reads the driver's input on its timer and fills the dialog's key fields with the notes played (a key range from
// two notes, a hand position from one, the hand span from the interval of two), and the MIDI tool's Set Tempo takes
// a tempo tapped on the keyboard; only struck notes count, and a cancelled listening dialog changes nothing.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/MidiSetup/MidiTrackSetup.h"
#include "Scv/MidiTool/MidiToolDialogs.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

MIDIPACKET PlayedInput(uint8_t status, uint8_t key, uint8_t velocity, int16_t source = 0) {
    MIDIPACKET p{};
    p.status = status;
    p.data[0] = key;
    p.data[1] = velocity;
    p.dataBytes = 2;
    p.virtChannel = source;
    return p;
}

std::u16string ListenedItemText(HWND dialog, int id) {
    return DialogItemText(dialog, id, 32);
}

std::u16string ListenedKeyName(int16_t key) {
    WCHAR text[16] = {};
    MidiNoteToText(key, text, 16, 1);
    return text;
}

} // namespace

class MidiListenDialogsTest : public MidiProgramTest {
protected:
    // Each listening dialog that opens hears the next group of events, one per timer tick, then one tick more;
    // the split dialog's script clicks its buttons and reads its fields before it is confirmed.
    void Robot(int splitTemplate, std::function<void(HWND)> script, std::vector<std::vector<MIDIPACKET>> played) {
        WindowCore::SetDialogRobot([this, splitTemplate, script, played](HWND dialog, int templateId) {
            if (templateId == splitTemplate) {
                script(dialog);
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            ++listened;
            const std::vector<MIDIPACKET> events = heard < played.size() ? played[heard++] : std::vector<MIDIPACKET>{};
            if (events.empty()) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            for (const MIDIPACKET& event : events) {
                ProcessMIDIInput(event, kInputFromMidi);
                SendMessageW(dialog, WM_TIMER, 1, 0);
            }
            SendMessageW(dialog, WM_TIMER, 1, 0);
        });
    }
    static void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    size_t heard = 0;
    int listened = 0;
};

TEST_F(MidiListenDialogsTest, AKeyRangeIsTakenFromTwoStruckNotesAndOtherInputIsPassedOver) {
    MidiStaffSetup setup;
    setup.staffCount = 2;
    std::u16string low, high;
    Robot(57380,
          [&](HWND dialog) {
              Click(dialog, 32);
              low = ListenedItemText(dialog, 12);
              high = ListenedItemText(dialog, 22);
          },
          {{PlayedInput(0xB0, 7, 100), PlayedInput(0x90, 48, 0), PlayedInput(0x90, 43, 90), PlayedInput(0x80, 43, 0),
            PlayedInput(0x90, 67, 70)}});
    ASSERT_TRUE(EditKeyRanges(nullptr, setup));
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(low, ListenedKeyName(43));
    EXPECT_EQ(high, ListenedKeyName(67));
    EXPECT_EQ(setup.ranges[3], 43);
    EXPECT_EQ(setup.ranges[2], 67);
}

TEST_F(MidiListenDialogsTest, HandPositionsComeFromOneNoteAndTheSpanFromTheIntervalOfTwo) {
    MidiStaffSetup setup;
    Robot(57376,
          [&](HWND dialog) {
              Click(dialog, 20);
              Click(dialog, 21);
              Click(dialog, 22);
          },
          {{PlayedInput(0x90, 65, 80, 3)},
           {PlayedInput(0x90, 52, 80)},
           {PlayedInput(0x90, 72, 80), PlayedInput(0x90, 60, 80)}});
    ASSERT_TRUE(EditTwoHands(nullptr, setup));
    EXPECT_EQ(listened, 3);
    EXPECT_EQ(setup.HandValue(0), 65);
    EXPECT_EQ(setup.HandValue(1), 52);
    EXPECT_EQ(setup.HandValue(2), 12);
}

TEST_F(MidiListenDialogsTest, ACancelledListeningDialogLeavesTheFields) {
    MidiStaffSetup setup;
    setup.tracks[0] = 2;
    setup.channels[0] = 0;
    std::u16string before, after;
    Robot(57378,
          [&](HWND dialog) {
              SetDlgItemTextW(dialog, 11, ListenedKeyName(40).c_str());
              before = ListenedItemText(dialog, 11);
              Click(dialog, 31);
              after = ListenedItemText(dialog, 11);
          },
          {{}});
    ASSERT_TRUE(EditTrackRanges(nullptr, setup));
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(setup.ranges[1], 40);
}

TEST_F(MidiListenDialogsTest, SetTempoTakesTheTempoOfTheLastTwoTapsAndCloseOrSilentTapsDoNotCount) {
    auto tap = [](int32_t time, uint8_t velocity = 90) {
        MIDIPACKET p = PlayedInput(0x90, 60, velocity);
        p.time = time;
        return p;
    };
    // 500 ms: 120 a minute; a tap 100 ms later is too close and leaves the reference; a silent one is no tap; the
    // last lies 750 ms after the one counted: 80.
    const std::vector<MIDIPACKET> taps{tap(1000), tap(1500), tap(1600), tap(1800, 0), tap(2250)};
    std::vector<std::u16string> shown;
    std::u16string afterTapping;
    int answer = IDOK;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != MidiListenDialog::kTempo) {
            SetDlgItemTextW(dialog, 10, u"100");
            Click(dialog, 11);
            afterTapping = ListenedItemText(dialog, 10);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        shown.push_back(ListenedItemText(dialog, MidiListenDialog::kTempoItem));
        for (const MIDIPACKET& event : taps) {
            ProcessMIDIInput(event, kInputFromMidi);
            SendMessageW(dialog, WM_TIMER, 1, 0);
            shown.push_back(ListenedItemText(dialog, MidiListenDialog::kTempoItem));
        }
        PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    MIDIEDITSPEC spec;
    spec.view = kCmdMIDIToolTempo;
    spec.operation = MidiEditOperation::kSetTo;
    ASSERT_TRUE(RunMidiEditDialog(spec));
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"100", u"100", u"120", u"120", u"120", u"80"}));
    EXPECT_EQ(afterTapping, u"80");
    EXPECT_EQ(spec.tempo1, 8000);

    // Cancelled: the typed tempo stays.
    answer = IDCANCEL;
    shown.clear();
    ASSERT_TRUE(RunMidiEditDialog(spec));
    EXPECT_EQ(afterTapping, u"100");
    EXPECT_EQ(spec.tempo1, 10000);
}
