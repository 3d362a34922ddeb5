// The transcription's option dialogs: the split by hands keeps two hand keys and a span of 5-23 semitones (its
// absolute value, else 13) and chooses the two-staff take by hands, Cancel one staff; the MIDI input filter is
// shown, read back and taken from what the user plays (a controller heard twice fills one slot).

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ClickSettings.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/Midi/MidiInputFilter.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/ClickDialog.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/MidiSetup/TranscriptionOptionDialogs.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace shd = SplitHandsDialog;
namespace ifd = InputFilterDialog;
namespace cmd = ClickMessagesDialog;

// Two data bytes are claimed for every status, even for a program change or a clock. Fields not
// set here are zero, so virtChannel stands for the first channel unless a test changes it.
MIDIPACKET Input(uint8_t status, uint8_t data1, uint8_t data2) {
    MIDIPACKET p{};
    p.status = status;
    p.data[0] = data1;
    p.data[1] = data2;
    p.dataBytes = 2;
    return p;
}

std::u16string Text(HWND dialog, int id) {
    return DialogItemText(dialog, id, 32);
}

// Expected names come from the program's own converter, so comparisons check which key is shown
// and not how its name is spelt.
std::u16string KeyName(int16_t key) {
    WCHAR text[16] = {};
    MidiNoteToText(key, text, 16, 1);
    return text;
}

// SendMessageW returns only when the dialog has handled the click. A listening dialog opened by it
// has therefore run and closed before the script's next line reads the items.
void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

class TranscriptionOptionDialogsTest : public MidiProgramTest {
protected:
    // The dialog's script runs and the button ends it; a listening dialog that opens hears the events, one per timer
    // tick, and is ended with listenEnd unless that is 0 (a dialog that ends by itself).
    void Robot(int templateId, std::function<void(HWND)> script, int button, std::vector<MIDIPACKET> played = {}) {
        // The robot runs later, when a dialog opens, so script, button and events are captured by
        // copy. The scripts themselves refer to locals of the test, which must live until the
        // dialog has ended. listenEnd is read through `this` at that time, not when Robot() is
        // called.
        WindowCore::SetDialogRobot([=, this](HWND dialog, int shown) {
            if (shown == templateId) {
                script(dialog);
                // The button is posted, not sent, so it waits in the queue until the script has
                // finished and the dialog fetches messages.
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
                return;
            }
            // A dialog with another template than the expected one is taken for a listening
            // dialog, and its template id is noted so that a test can check which one opened and
            // how often.
            listened.push_back(shown);
            // Each event is followed by its own timer tick, so the dialog handles the events one
            // by one in the order played.
            for (const MIDIPACKET& event : played) {
                ProcessMIDIInput(event, kInputFromMidi);
                SendMessageW(dialog, WM_TIMER, 1, 0);
            }
            if (listenEnd != 0)
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(listenEnd), 0);
        });
    }

    // Robot() does not empty this list, so a test that opens listening dialogs in a loop has to
    // clear it each round.
    std::vector<int> listened;
    int listenEnd = 0;
};

TEST_F(TranscriptionOptionDialogsTest, TheSplitByHandsKeepsTheHandsAndASpanFromFiveToTwentyThree) {
    struct Case {
        const char16_t* span;
        int16_t stored;
    };
    // Both ends of the range count: 5 and 23 are kept as typed. -7 becomes 7, while 30, 4 and a
    // word that is no number each fall back to 13.
    const Case cases[] = {{u"30", 13}, {u"-7", 7}, {u"5", 5}, {u"23", 23}, {u"4", 13}, {u"wide", 13}};
    for (const Case& c : cases) {
        // The mode is set back to one staff for each case, so the split found afterwards must come
        // from this round's OK.
        SetKeyflowStaffMode(KeyflowStaffMode::kOneStaff);
        Robot(
            shd::kTemplate,
            [&](HWND dialog) {
                SetDlgItemTextW(dialog, shd::kUpperHand, KeyName(72).c_str());
                SetDlgItemTextW(dialog, shd::kLowerHand, KeyName(55).c_str());
                SetDlgItemTextW(dialog, shd::kSpan, c.span);
            },
            IDOK);
        EXPECT_TRUE(RunSplitPointDialog(nullptr));
        const SplitOptions& hands = GetKeyflowOptions().hands;
        EXPECT_EQ(hands.maxHandSpan, c.stored) << c.stored;
        EXPECT_EQ(hands.upperHandPosition, 72);
        EXPECT_EQ(hands.lowerHandPosition, 55);
        EXPECT_EQ(GetKeyflowOptions().staffMode, KeyflowStaffMode::kSplitByHands);
    }
}

TEST_F(TranscriptionOptionDialogsTest, DefaultsListenAndCancel) {
    // Starting from the split makes the one staff found at the end the work of Cancel.
    SetKeyflowStaffMode(KeyflowStaffMode::kSplitByHands);
    // 9 differs from the typed 20, the default 13 and the heard 16, so finding it again shows that
    // none of them was stored.
    GetKeyflowOptions().hands.maxHandSpan = 9;
    std::u16string upper, lower, span, heardSpan;
    Robot(shd::kTemplate,
          [&](HWND dialog) {
              // A span other than the default is typed first, so that the 13 read afterwards must
              // have been put there by the Defaults button.
              SetDlgItemTextW(dialog, shd::kSpan, u"20");
              Click(dialog, shd::kDefaults);
              upper = Text(dialog, shd::kUpperHand);
              lower = Text(dialog, shd::kLowerHand);
              span = Text(dialog, shd::kSpan);
              // Two keys a tenth apart give the span.
              Click(dialog, shd::kListen);
              heardSpan = Text(dialog, shd::kSpan);
          },
          IDCANCEL, {Input(0x90, 60, 80), Input(0x90, 76, 80)});
    EXPECT_FALSE(RunSplitPointDialog(nullptr));
    EXPECT_EQ(upper, KeyName(65));
    EXPECT_EQ(lower, KeyName(48));
    EXPECT_EQ(span, u"13");
    // The span is the distance between the two keys played: 76 - 60 = 16 semitones. listenEnd is 0
    // here, so the listening dialog closed by itself after the second note.
    EXPECT_EQ(heardSpan, u"16");
    EXPECT_EQ(listened, std::vector<int>{185});
    // Cancel keeps the values and records into one staff.
    EXPECT_EQ(GetKeyflowOptions().hands.maxHandSpan, 9);
    EXPECT_EQ(GetKeyflowOptions().staffMode, KeyflowStaffMode::kOneStaff);
}

TEST_F(TranscriptionOptionDialogsTest, TheFilterIsShownAndReadBack) {
    // This refers to the program's own filter, so the checks after OK read what the dialog stored.
    MidiInputFilter& filter = GetMidiInputFilter();
    filter.Clear();
    filter.programChanges = 1;
    filter.controllerMode = MidiInputFilter::kListedControllers;
    filter.SetController(0, 7);
    bool shownPrograms = false, shownListed = false, enabled = false, disabled = true;
    std::u16string first;
    Robot(
        ifd::kTemplate,
        [&](HWND dialog) {
            shownPrograms = Checked(dialog, ifd::kPrograms);
            // Listed controllers are in force only when both the Controllers box and the choice
            // below it are marked, so both are asked.
            shownListed = Checked(dialog, ifd::kListedControllers) && Checked(dialog, ifd::kControllers);
            first = Text(dialog, ifd::kFirstNumber);
            enabled = IsWindowEnabled(GetDlgItem(dialog, ifd::kFirstNumber + 3));
            // Controllers off: their items are greyed and the mode is stored as 0.
            CheckDlgButton(dialog, ifd::kControllers, BST_UNCHECKED);
            // CheckDlgButton changes the mark without notifying the dialog. The click is sent
            // separately so that the dialog greys the items that depend on the box, and it does
            // not toggle the mark again.
            Click(dialog, ifd::kControllers);
            disabled = !IsWindowEnabled(GetDlgItem(dialog, ifd::kAllControllers));
            // This one box stands for two fields of the filter, noteOff and noteOn, which are both
            // checked below.
            CheckDlgButton(dialog, ifd::kNotes, BST_CHECKED);
            CheckDlgButton(dialog, ifd::kPrograms, BST_UNCHECKED);
            CheckDlgButton(dialog, ifd::kPitchBends, BST_CHECKED);
            // MIDI controller numbers end at 127, so 200 is no valid entry and the slot is read
            // back as empty.
            SetDlgItemTextW(dialog, ifd::kFirstNumber + 1, u"200");
        },
        IDOK);
    EXPECT_TRUE(RunInputFilterDialog(nullptr));
    EXPECT_TRUE(shownPrograms);
    EXPECT_TRUE(shownListed);
    EXPECT_EQ(first, u"7");
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(filter.noteOff, 1);
    EXPECT_EQ(filter.noteOn, 1);
    EXPECT_EQ(filter.controllerMode, MidiInputFilter::kNoControllers);
    // Turning controllers off changes the mode only; the number in the first slot is kept.
    EXPECT_EQ(filter.controllers[0], 7);
    EXPECT_EQ(filter.controllers[1], MidiInputFilter::kEmpty);
    EXPECT_EQ(filter.programChanges, 0);
    EXPECT_EQ(filter.pitchBends, 1);
}

TEST_F(TranscriptionOptionDialogsTest, ListeningTakesWhatIsPlayed) {
    struct Case {
        std::vector<MIDIPACKET> played;
        bool notes, programs, bends;
        // The mode is the item id of the marked choice, or 0 when the Controllers box is off.
        int mode;
        std::vector<std::u16string> numbers;
    };
    // Numbers fill the slots in the order first heard, so 74 stands before 1. When a fifth
    // controller arrives, the mode changes to all controllers, but the first four numbers stay in
    // their slots.
    const Case cases[] = {
        // A controller heard twice fills one slot.
        {{Input(0xB0, 74, 10), Input(0xB0, 74, 90), Input(0xB0, 1, 3)},
         false,
         false,
         false,
         40,
         {u"74", u"1", u"", u""}},
        {{Input(0x90, 60, 80), Input(0x80, 60, 0), Input(0xC0, 5, 0), Input(0xE0, 0, 70)},
         true,
         true,
         true,
         0,
         {u"", u"", u"", u""}},
        // One more controller than the slots hold: every controller.
        {{Input(0xB0, 1, 1), Input(0xB0, 2, 1), Input(0xB0, 3, 1), Input(0xB0, 4, 1), Input(0xB0, 5, 1)},
         false,
         false,
         false,
         30,
         {u"1", u"2", u"3", u"4"}},
    };
    // This listening dialog goes on until it is closed, so the robot ends it with OK once the
    // events have been heard.
    listenEnd = IDOK;
    for (const Case& c : cases) {
        GetMidiInputFilter().Clear();
        // Program changes are on beforehand. The cases that play none expect the box unmarked,
        // which shows that listening replaces the former marks instead of adding to them.
        GetMidiInputFilter().programChanges = 1;
        bool notes = false, programs = false, bends = false;
        int mode = 0;
        std::vector<std::u16string> numbers;
        listened.clear();
        Robot(
            ifd::kTemplate,
            [&](HWND dialog) {
                Click(dialog, ifd::kListen);
                notes = Checked(dialog, ifd::kNotes);
                programs = Checked(dialog, ifd::kPrograms);
                bends = Checked(dialog, ifd::kPitchBends);
                // The Controllers box is asked first because it overrules the choices below it.
                // The -1 stands for a marked box with neither choice, which matches no case and so
                // fails the test.
                mode = !Checked(dialog, ifd::kControllers)        ? 0
                       : Checked(dialog, ifd::kAllControllers)    ? ifd::kAllControllers
                       : Checked(dialog, ifd::kListedControllers) ? ifd::kListedControllers
                                                                  : -1;
                for (int i = 0; i < MidiInputFilter::kSlots; ++i)
                    numbers.push_back(Text(dialog, ifd::kFirstNumber + i));
            },
            IDCANCEL, c.played);
        EXPECT_FALSE(RunInputFilterDialog(nullptr));
        EXPECT_EQ(listened, std::vector<int>{ifd::kListenTemplate});
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(programs, c.programs);
        EXPECT_EQ(bends, c.bends);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(numbers, c.numbers);
        // Cancel leaves the filter as it was.
        EXPECT_EQ(GetMidiInputFilter().programChanges, 1);
    }
}

TEST_F(TranscriptionOptionDialogsTest, TheClickMessagesAreShownAndStored) {
    struct Case {
        const char16_t* noteOff;
        bool sendsNoteOff;
    };
    // The status typed for the note-off also decides whether one is sent at all: $8A turns sending
    // on and 0 turns it off.
    const Case cases[] = {{u"$8A", true}, {u"0", false}};
    for (const Case& c : cases) {
        ClickEntry entry;
        // The channel is stored from 0 and shown from 1, so 3 appears as "4" and a typed 10 is
        // stored as 9.
        entry.clickChannel = 3;
        // The duration is shown in tenths of its stored value: 250 appears as "25", and a typed 12
        // is stored as 120.
        entry.clickDuration = 250;
        entry.noteOn[0] = 0x99;
        entry.noteOn[1] = 0x25;
        entry.noteOn[2] = 0x64;
        entry.noteOff[0] = 0x89;
        entry.noteOff[1] = 0x25;
        SetClickEntry(1, ClickBeat::kOtherBeats, entry);
        // Set 0 is current at first, so the dialog opens with the notes choice marked. The set 1
        // found at the end comes from marking the messages choice.
        SetClickSet(0);
        std::vector<std::u16string> shown;
        bool notes = false;
        Robot(
            cmd::kTemplate,
            [&](HWND dialog) {
                for (int item : {cmd::kChannel, cmd::kNoteOn[0], cmd::kNoteOn[1], cmd::kNoteOn[2], cmd::kNoteOff[0],
                                 cmd::kNoteOff[2], cmd::kDuration})
                    shown.push_back(Text(dialog, item));
                notes = Checked(dialog, cmd::kNotes);
                SetDlgItemTextW(dialog, cmd::kChannel, u"10");
                // The bytes are typed in each accepted form: "$9A" and "0x30" are hexadecimal,
                // while "100" and "48" are decimal.
                SetDlgItemTextW(dialog, cmd::kNoteOn[0], u"$9A");
                SetDlgItemTextW(dialog, cmd::kNoteOn[1], u"0x30");
                SetDlgItemTextW(dialog, cmd::kNoteOn[2], u"100");
                SetDlgItemTextW(dialog, cmd::kNoteOff[0], c.noteOff);
                SetDlgItemTextW(dialog, cmd::kNoteOff[1], u"48");
                SetDlgItemTextW(dialog, cmd::kDuration, u"12");
                // CheckRadioButton clears the other buttons of the range as it marks one, so the
                // two choices cannot both stay marked.
                CheckRadioButton(dialog, cmd::kNotes, cmd::kMessages, cmd::kMessages);
            },
            IDOK);
        EXPECT_TRUE(RunMidiMessagesDialog(nullptr));
        EXPECT_EQ(shown, (std::vector<std::u16string>{u"4", u"$99", u"$25", u"$64", u"$89", u"$00", u"25"}));
        EXPECT_TRUE(notes);
        const ClickEntry stored = GetClickEntry(1, ClickBeat::kOtherBeats);
        EXPECT_EQ(stored.clickChannel, 9);
        EXPECT_EQ(stored.clickDuration, 120);
        // The three bytes are copied into a vector of int, so they are compared in one step and a
        // failure prints them as numbers.
        EXPECT_EQ(std::vector<int>(stored.noteOn, stored.noteOn + 3), (std::vector<int>{0x9A, 0x30, 100}));
        EXPECT_EQ(stored.noteOff[1], 48);
        EXPECT_EQ(GetSendClickNoteOff(), c.sendsNoteOff);
        EXPECT_EQ(GetClickSet(), 1);
    }
}

// Two messages played fill both triples (a clock between them is passed over); one alone clears the note-off.
TEST_F(TranscriptionOptionDialogsTest, TheClickMessagesAreHeardFromTheDevice) {
    struct Case {
        std::vector<MIDIPACKET> played;
        int end;
        std::vector<std::u16string> shown;
    };
    MIDIPACKET onChannel5 = Input(0x90, 76, 110);
    // The channel shown comes from virtChannel, counted from 0, so 4 appears as "5". The status
    // byte stays a plain 0x90.
    onChannel5.virtChannel = 4;
    MIDIPACKET offChannel5 = Input(0x80, 76, 0);
    offChannel5.virtChannel = 4;
    // With both messages heard the listening dialog ends by itself, so its end button is 0. With
    // only one it would go on waiting and is cancelled, yet the note-on already heard stays in the
    // items. Key 76 is $4C and velocity 110 is $6E.
    const Case cases[] = {
        {{onChannel5, Input(0xF8, 0, 0), offChannel5}, 0, {u"5", u"$90", u"$4C", u"$6E", u"$80", u"$4C", u"$00"}},
        {{onChannel5}, IDCANCEL, {u"5", u"$90", u"$4C", u"$6E", u"$00", u"$00", u"$00"}},
    };
    for (const Case& c : cases) {
        // Set for each case before the dialog opens, because the robot reads it only when the
        // listening dialog appears.
        listenEnd = c.end;
        std::vector<std::u16string> shown;
        Robot(
            cmd::kTemplate,
            [&](HWND dialog) {
                Click(dialog, cmd::kListen);
                for (int item : {cmd::kChannel, cmd::kNoteOn[0], cmd::kNoteOn[1], cmd::kNoteOn[2], cmd::kNoteOff[0],
                                 cmd::kNoteOff[1], cmd::kNoteOff[2]})
                    shown.push_back(Text(dialog, item));
            },
            IDCANCEL, c.played);
        EXPECT_FALSE(RunMidiMessagesDialog(nullptr));
        EXPECT_EQ(shown, c.shown);
    }
}

} // namespace

namespace {

// The MIDI message setting: its bytes shown as "$" and two hexadecimal digits, read back from hexadecimal or decimal,
// taken from a message played (real-time bytes skipped); the switches kept; Cancel keeps the setting.
TEST_F(TranscriptionOptionDialogsTest, TheMessageBytesAreShownInHexAndTakenFromWhatIsPlayed) {
    namespace mbd = MessageBytesDialog;
    TranscriptionMessageSetting& setting = GetTranscriptionMessageSetting();
    // The low value 0x0A shows that a leading zero is kept, as "$0A". The two switches start out
    // different, so one taken for the other would be noticed.
    setting = TranscriptionMessageSetting{{0x90, 0x3C, 0x0A}, false, true};
    std::u16string shown[3], heard[3];
    bool second = false;
    Robot(mbd::kTemplate,
          [&](HWND dialog) {
              // The items of the three bytes have the ids 10, 20 and 30, which lets a loop reach
              // them by index.
              for (int i = 0; i < 3; ++i)
                  shown[i] = Text(dialog, (i + 1) * 10);
              second = Checked(dialog, mbd::kSecondSwitch);
              Click(dialog, mbd::kListen);
              for (int i = 0; i < 3; ++i)
                  heard[i] = Text(dialog, (i + 1) * 10);
              // Listening has just put $7F here. Typing a decimal 100 over it shows that OK stores
              // what the item holds at the end, not the message heard.
              SetDlgItemTextW(dialog, mbd::kData2, u"100");
              CheckDlgButton(dialog, mbd::kFirstSwitch, BST_CHECKED);
          },
          IDOK, {Input(0xFE, 0, 0), Input(0xB2, 0x07, 0x7F)});
    // The first event, 0xFE, is a real-time byte and is passed over, so the three bytes heard are
    // those of the 0xB2 message.
    EXPECT_TRUE(RunMessageBytesDialog(nullptr));
    EXPECT_EQ(shown[0], u"$90");
    EXPECT_EQ(shown[1], u"$3C");
    EXPECT_EQ(shown[2], u"$0A");
    EXPECT_TRUE(second);
    EXPECT_EQ(heard[0], u"$B2");
    EXPECT_EQ(heard[1], u"$07");
    EXPECT_EQ(heard[2], u"$7F");
    EXPECT_EQ(listened, std::vector<int>{181});
    EXPECT_EQ(setting.bytes[0], 0xB2);
    EXPECT_EQ(setting.bytes[1], 0x07);
    EXPECT_EQ(setting.bytes[2], 100);
    EXPECT_TRUE(setting.firstSwitch);
    EXPECT_TRUE(setting.secondSwitch);

    // The dialog is opened again and cancelled with another status typed, so the 0xB2 stored by
    // the first run must remain.
    Robot(
        mbd::kTemplate, [&](HWND dialog) { SetDlgItemTextW(dialog, mbd::kStatus, u"0x80"); }, IDCANCEL);
    EXPECT_FALSE(RunMessageBytesDialog(nullptr));
    EXPECT_EQ(setting.bytes[0], 0xB2);
}

// The key-range table: four rows of a number and two keys; a row's Listen button takes its keys from two notes played.
TEST_F(TranscriptionOptionDialogsTest, TheKeyRangeRowsTakeTheirKeysFromTwoNotesPlayed) {
    namespace krd = KeyRangeTableDialog;
    // Points at the program's own table, so the rows can be read after OK without asking for them
    // again.
    KeyRangeRow* table = GetKeyRangeTable();
    table[0] = {3, 48, 60};
    std::u16string first;
    Robot(krd::kTemplate,
          [&](HWND dialog) {
              first = Text(dialog, krd::FirstKey(0));
              // The number is typed before listening starts; finding 7 in the row later shows that
              // listening fills the two keys and leaves the number alone.
              SetDlgItemTextW(dialog, krd::Number(2), u"7");
              Click(dialog, krd::Listen(2));
          },
          IDOK, {Input(0x90, 62, 0), Input(0x90, 64, 90), Input(0x90, 71, 90)});
    EXPECT_TRUE(RunKeyRangeTableDialog(nullptr));
    EXPECT_EQ(first, KeyName(48));
    EXPECT_EQ(listened, std::vector<int>{183});
    // OK writes back the row that was not edited with the values it had.
    EXPECT_EQ(table[0].number, 3);
    EXPECT_EQ(table[0].secondKey, 60);
    EXPECT_EQ(table[2].number, 7);
    EXPECT_EQ(table[2].firstKey, 64) << "a note-on of velocity 0 is no note played";
    EXPECT_EQ(table[2].secondKey, 71);
}

// The choice dialog's radios preset from the choice and what OK answers for each; Cancel answers the choice.
TEST_F(TranscriptionOptionDialogsTest, TheChoiceDialogAnswersItsRadio) {
    namespace chd = ChoiceDialog;
    // The presets for 1 and 2 are crossed: 1 marks the second radio and 2 the first. 0 and a value
    // without a radio of its own, such as 9, both mark the fourth.
    const struct {
        int choice, preset;
    } presets[] = {{1, chd::kSecond}, {2, chd::kFirst}, {3, chd::kThird}, {0, chd::kFourth}, {9, chd::kFourth}};
    for (const auto& p : presets) {
        bool checked = false;
        Robot(
            chd::kTemplate, [&](HWND dialog) { checked = Checked(dialog, p.preset); }, IDCANCEL);
        // Cancel hands back the very number passed in, even 9, rather than the answer of the radio
        // that was marked for it.
        EXPECT_EQ(RunChoiceDialog(nullptr, p.choice), p.choice);
        EXPECT_TRUE(checked) << p.choice;
    }
    // The answers mirror the presets: IDCANCEL is 2 and belongs to the first radio, IDOK is 1 and
    // belongs to the second. After OK, an answer equal to IDCANCEL therefore means the first radio
    // and not a cancelled dialog.
    const struct {
        int radio, answer;
    } answers[] = {{chd::kFirst, IDCANCEL}, {chd::kSecond, IDOK}, {chd::kThird, 3}, {chd::kFourth, 0}};
    for (const auto& a : answers) {
        Robot(
            chd::kTemplate,
            [&](HWND dialog) {
                // CheckDlgButton changes one button only, so the preset radio has to be cleared by
                // hand. The loop needs the four ids to follow one another.
                for (int radio = chd::kFirst; radio <= chd::kFourth; ++radio)
                    CheckDlgButton(dialog, radio, radio == a.radio ? BST_CHECKED : BST_UNCHECKED);
            },
            IDOK);
        EXPECT_EQ(RunChoiceDialog(nullptr, 1), a.answer) << a.radio;
    }
}

// The share dialog: total × thousandths typed (preset 200, at most 1000) / 1000, 0 on Cancel; the value dialog: the
// number typed in units (preset value / unit) × unit, the preset on Cancel.
TEST_F(TranscriptionOptionDialogsTest, TheValueDialogsScaleWhatIsTyped) {
    namespace pvd = PercentValueDialog;
    std::u16string preset;
    Robot(
        pvd::kTemplate, [&](HWND dialog) { preset = Text(dialog, pvd::kValue); }, IDOK);
    // Nothing is typed, so the preset counts: 5000 × 200 / 1000 = 1000.
    EXPECT_EQ(RunPercentDialog(nullptr, 5000), 1000);
    EXPECT_EQ(preset, u"200");
    Robot(
        pvd::kTemplate, [&](HWND dialog) { SetDlgItemTextW(dialog, pvd::kValue, u"1500"); }, IDOK);
    // 1500 is held to 1000 thousandths, so the result is the whole 5000 and not 7500.
    EXPECT_EQ(RunPercentDialog(nullptr, 5000), 5000);
    Robot(
        pvd::kTemplate, [&](HWND dialog) { SetDlgItemTextW(dialog, pvd::kValue, u"500"); }, IDCANCEL);
    // The typed 500 would give 2500 on OK; Cancel drops it and answers 0.
    EXPECT_EQ(RunPercentDialog(nullptr, 5000), 0);

    Robot(
        pvd::kScaledTemplate,
        [&](HWND dialog) {
            preset = Text(dialog, pvd::kValue);
            SetDlgItemTextW(dialog, pvd::kValue, u"6");
        },
        IDOK);
    // The preset is 1024 / 256 = 4 units, and the 6 typed over it give 6 × 256 = 1536.
    EXPECT_EQ(RunScaledValueDialog(nullptr, 1024, 256), 1536);
    EXPECT_EQ(preset, u"4");
    Robot(
        pvd::kScaledTemplate, [&](HWND dialog) { SetDlgItemTextW(dialog, pvd::kValue, u"9"); }, IDCANCEL);
    // Here Cancel answers the value passed in, unlike the share dialog with its 0. The typed 9
    // would have given 2304.
    EXPECT_EQ(RunScaledValueDialog(nullptr, 1024, 256), 1024);
}

// A MIDI message definition in six items: its numbers unsigned, its channel shown plus one, its bytes in hexadecimal;
// read back, a second number of 0 or less is 1 and a byte may be typed in decimal.
TEST_F(TranscriptionOptionDialogsTest, AMessageDefinitionGoesIntoItsItemsAndBack) {
    namespace krd = KeyRangeTableDialog;
    // The reading and writing functions work on whatever item ids they are given, so six text
    // items of the key-range dialog serve to hold the message here.
    const MidiMessageItems items{krd::Number(0),   krd::Number(1),   krd::Number(2),
                                 krd::FirstKey(0), krd::FirstKey(1), krd::FirstKey(2)};
    MidiMessageDefinition written;
    written.channel = 9;
    written.data[0] = 0xC0;
    written.data[1] = 0x05;
    written.data[2] = 0x7F;
    written.firstNumber = 480;
    written.secondNumber = 3;
    std::u16string shown[6];
    // A separate definition is read into, so the values checked below have come from the dialog's
    // items and not from what was written.
    MidiMessageDefinition read;
    Robot(
        krd::kTemplate,
        [&](HWND dialog) {
            WriteMidiMessageFields(dialog, written, items);
            const int ids[] = {items.firstNumber, items.secondNumber, items.channel,
                               items.data1,       items.data2,        items.data3};
            for (int i = 0; i < 6; ++i)
                shown[i] = Text(dialog, ids[i]);
            // Two items are changed between writing and reading: a second number of 0 is read as
            // 1, and "64" without a prefix is decimal 64, not 0x64. The other items come back as
            // they were written.
            SetDlgItemTextW(dialog, items.secondNumber, u"0");
            SetDlgItemTextW(dialog, items.data2, u"64");
            ReadMidiMessageFields(dialog, read, items);
        },
        IDCANCEL);
    // The dialog is only a place for the items and is cancelled, so its answer does not matter.
    RunKeyRangeTableDialog(nullptr);
    EXPECT_EQ(shown[0], u"480");
    EXPECT_EQ(shown[1], u"3");
    EXPECT_EQ(shown[2], u"10");
    EXPECT_EQ(shown[3], u"$C0");
    EXPECT_EQ(shown[4], u"$05");
    EXPECT_EQ(shown[5], u"$7F");
    EXPECT_EQ(int{read.firstNumber}, 480);
    EXPECT_EQ(int{read.secondNumber}, 1);
    // The channel appeared as "10", so reading has to take off the one that writing added.
    EXPECT_EQ(int{read.channel}, 9);
    EXPECT_EQ(int{read.data[0]}, 0xC0);
    EXPECT_EQ(int{read.data[1]}, 64);
    EXPECT_EQ(int{read.data[2]}, 0x7F);
}

} // namespace
