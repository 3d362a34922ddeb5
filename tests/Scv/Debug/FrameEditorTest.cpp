// The raw frame editor: each check box changes its own bit of the entry or note (inverted boxes the other way round),
// the duration, offset, note id and pitch fields reach the saved frame on OK, entries and notes are stepped, inserted
// and deleted, and Cancel rolls back every change, a deleted entry included.

#include "Scv/Debug/FrameEditor.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace frame_editor_test {

// Drives the editor from inside its own modal run: Run installs a robot, the robot changes the
// controls of the open dialog and queues the closing button, and the answer of OpenFrameEditor
// comes back to the test. SetUp builds the score that the tests edit, so most of them compare
// LoadedLayer(1, 1, 0) taken before and after a run. Expectations inside the robot check what the
// dialog shows; those after Run check what was saved or rolled back.
class FrameEditorTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        // Entry 0 is a chord with two notes, so note stepping has somewhere to go; entry 1 is a
        // rest and entry 2 has a single note. Tone code 0x41 shows in the dialog as displacement
        // 4, alteration 1. Measure 2 gets no layer, which the last test relies on.
        ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0,
                                                  {Note(HALF, {0x20, 0x41}), Rest(QUARTER), Note(QUARTER, {0x10})});
    }
    // Opens the editor on staff 1, measure 1; the robot acts, then presses the button. The editor's answer.
    bool Run(const std::function<void(HWND)>& act, int button) {
        // The robot must be in place before OpenFrameEditor is called. It leaves any dialog with
        // another template alone, so act sees the frame editor's controls and no others.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId != FrameEditorDialog::kTemplate)
                return;
            act(dialog);
            // Posted, not sent: the button is handled from the message queue after the robot has
            // returned, so the dialog is not closed while act is still using it.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return OpenFrameEditor(nullptr, 1, 1);
    }
    // SendMessageW returns after the dialog has handled the click, so the next line of a test
    // already sees the new entry or note.
    static void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void Toggle(HWND dialog, int id) {
        // CheckDlgButton sets the state without sending a BN_CLICKED, so a toggled box reaches the
        // frame only if the editor reads the box itself.
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    // Reads signed, so a negative offset or alteration comes back as it stands. The read result is
    // not passed on: an empty or unreadable field gives 0, just like a field that holds 0.
    static int Number(HWND dialog, int id) {
        BOOL read = FALSE;
        return static_cast<int>(GetDlgItemInt(dialog, id, &read, TRUE));
    }
};

TEST_F(FrameEditorTest, EachBoxChangesItsOwnBit) {
    struct Case {
        int item;
        FrameFlagBox::Word word;
        int bit;
    };
    // The cases cover all three flag words and include bit 0 and the high bit 30, so a box tied to
    // the wrong word or shifted by one bit shows up.
    const Case cases[] = {
        {119, FrameFlagBox::EntryFlags, 12},      {131, FrameFlagBox::EntryFlags, 0},
        {132, FrameFlagBox::EntryExtraFlags, 6},  {16, FrameFlagBox::EntryExtraFlags, 9},
        {281, FrameFlagBox::EntryExtraFlags, 10}, {201, FrameFlagBox::NoteFlags, 30},
        {283, FrameFlagBox::NoteFlags, 22},       {320, FrameFlagBox::NoteFlags, 1},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, because each run is saved with OK and the next case starts
        // from the bits the earlier ones left changed.
        const TGRAF before = LoadedLayer(1, 1, 0);
        bool shownAsBit = false;
        EXPECT_TRUE(Run(
            [&](HWND dialog) {
                const FrameFlagBox* box = nullptr;
                for (int i = 0; i < kFrameFlagBoxCount; ++i)
                    if (kFrameFlagBoxes[i].item == c.item)
                        box = &kFrameFlagBoxes[i];
                // A failed assertion here leaves just this lambda. Run still posts OK and the
                // dialog closes, while shownAsBit stays false and fails the check after the run.
                ASSERT_NE(box, nullptr);
                const TENTRY& e = *before.GetEntry(0);
                const uint32_t word = c.word == FrameFlagBox::EntryFlags        ? e.ef
                                      : c.word == FrameFlagBox::EntryExtraFlags ? e.xef
                                                                                : e.notes[0].flags;
                // The box must be checked when the bit differs from inverted. A set bit gives a
                // checked box normally (1 != 0) and an unchecked one when inverted (1 != 1 is
                // false). This is read before Toggle changes the box.
                shownAsBit =
                    (IsDlgButtonChecked(dialog, c.item) == BST_CHECKED) == (((word >> c.bit) & 1u) != box->inverted);
                Toggle(dialog, c.item);
            },
            IDOK))
            << c.item;
        EXPECT_TRUE(shownAsBit) << c.item;
        const TGRAF after = LoadedLayer(1, 1, 0);
        const TENTRY &a = *after.GetEntry(0), &b = *before.GetEntry(0);
        const uint32_t flip = 1u << c.bit;
        // The exclusive or leaves exactly the bits that changed. The word of the case must show
        // the one flipped bit and the other two words must show 0, so a side effect on a
        // neighbouring flag fails too.
        EXPECT_EQ(a.ef ^ b.ef, c.word == FrameFlagBox::EntryFlags ? flip : 0u) << c.item;
        EXPECT_EQ(static_cast<uint32_t>(a.xef ^ b.xef), c.word == FrameFlagBox::EntryExtraFlags ? flip : 0u) << c.item;
        EXPECT_EQ(a.notes[0].flags ^ b.notes[0].flags, c.word == FrameFlagBox::NoteFlags ? flip : 0u) << c.item;
    }
}

TEST_F(FrameEditorTest, FieldsOfTheSecondEntryAndNoteReachTheSavedFrame) {
    const TGRAF before = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(Run(
        [&](HWND dialog) {
            EXPECT_GT(Number(dialog, FrameEditorDialog::kFrameNumber), 0);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kFirstEntry), before.GetEntry(0)->entnum);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kLastEntry), before.GetEntry(2)->entnum);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kEntryNumber), before.GetEntry(0)->entnum);
            // The buttons at the ends are disabled: no previous entry at entry 0, and below no
            // next note once note 1 of the two is shown.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, FrameEditorDialog::kPreviousEntry)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, FrameEditorDialog::kNextNote)));
            EXPECT_EQ(GetDlgItem(dialog, 13), nullptr);
            Press(dialog, FrameEditorDialog::kNextNote);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kNoteIndex), 1);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kDisplacement), 4);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kAlteration), 1);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, FrameEditorDialog::kNextNote)));
            // These four values are typed while note 1 of entry 0 is shown. Displacement and
            // alteration belong to that note, duration and offset to the whole entry.
            SetDlgItemInt(dialog, FrameEditorDialog::kDisplacement, 5, TRUE);
            SetDlgItemInt(dialog, FrameEditorDialog::kAlteration, static_cast<UINT>(-1), TRUE);
            SetDlgItemInt(dialog, FrameEditorDialog::kDuration, 0, TRUE);
            SetDlgItemInt(dialog, FrameEditorDialog::kOffset, static_cast<UINT>(-12), TRUE);
            // Stepping on must store the typed fields first, since the same controls now show
            // entry 1. The note index starts again at 0 although it was 1 before.
            Press(dialog, FrameEditorDialog::kNextEntry);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kEntryIndex), 1);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kNoteIndex), 0);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kDuration), QUARTER);
            // No step follows this change, so OK itself has to store the fields still on screen.
            SetDlgItemInt(dialog, FrameEditorDialog::kDuration, EIGHTH, TRUE);
        },
        IDOK));
    const TGRAF after = LoadedLayer(1, 1, 0);
    ASSERT_EQ(after.GetEntryCount(), 3);
    const TENTRY& first = *after.GetEntry(0);
    // A duration of 0 is not saved as 0 but as kDurationOfNone.
    EXPECT_EQ(first.dura, FrameEditorDialog::kDurationOfNone);
    EXPECT_EQ(first.orgposi, -12);
    ASSERT_EQ(first.NoteCount(), 2);
    EXPECT_EQ(first.notes[0].GetToneCode(), 0x20);
    // The high digit is the displacement, the low digit the alteration with 8 as its sign: 5 and
    // -1 give 0x50 + 8 + 1 = 0x59.
    EXPECT_EQ(first.notes[1].GetToneCode(), 0x59) << "displacement 5, alteration -1";
    EXPECT_EQ(after.GetEntry(1)->dura, EIGHTH);
}

TEST_F(FrameEditorTest, InsertedEntriesAndNotesAreSavedOnOk) {
    EXPECT_TRUE(Run(
        [](HWND dialog) {
            Press(dialog, FrameEditorDialog::kNextEntry);
            Press(dialog, FrameEditorDialog::kNextEntry);
            // The new note takes index 0, in front of the existing 0x10, and the displacement
            // typed next goes to it.
            Press(dialog, FrameEditorDialog::kInsertNote);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kNoteIndex), 0);
            SetDlgItemInt(dialog, FrameEditorDialog::kDisplacement, 2, TRUE);
            // The new entry takes index 2 and pushes the quarter note to index 3. The pending
            // displacement must be stored in the quarter note before the fields switch to the new
            // entry.
            Press(dialog, FrameEditorDialog::kInsertEntry);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kEntryIndex), 2);
            EXPECT_EQ(Number(dialog, FrameEditorDialog::kDuration), 0);
        },
        IDOK));
    const TGRAF after = LoadedLayer(1, 1, 0);
    ASSERT_EQ(after.GetEntryCount(), 4);
    EXPECT_EQ(after.GetEntry(2)->dura, FrameEditorDialog::kDurationOfNone);
    const TENTRY& last = *after.GetEntry(3);
    ASSERT_EQ(last.NoteCount(), 2);
    EXPECT_EQ(last.notes[0].GetToneCode(), 0x10);
    EXPECT_EQ(last.notes[1].GetToneCode(), 0x20) << "the new note, sorted above the first";
}

TEST_F(FrameEditorTest, CancelRollsBackEveryChangeADeletedEntryIncluded) {
    const TGRAF before = LoadedLayer(1, 1, 0);
    EXPECT_FALSE(Run(
        [](HWND dialog) {
            Press(dialog, FrameEditorDialog::kDeleteEntry);
            Press(dialog, FrameEditorDialog::kDeleteNote);
            Toggle(dialog, 119);
            Press(dialog, FrameEditorDialog::kInsertEntry);
        },
        IDCANCEL));
    EXPECT_FALSE(IsFrameEditorEditOpen());
    const TGRAF after = LoadedLayer(1, 1, 0);
    ASSERT_EQ(after.GetEntryCount(), before.GetEntryCount());
    for (int i = 0; i < after.GetEntryCount(); ++i) {
        // Comparing entry numbers shows that the deleted entry itself is back in its place, not a
        // fresh entry with the same contents.
        EXPECT_EQ(after.GetEntry(i)->entnum, before.GetEntry(i)->entnum) << i;
        EXPECT_EQ(after.GetEntry(i)->ef, before.GetEntry(i)->ef) << i;
        EXPECT_EQ(after.GetEntry(i)->NoteCount(), before.GetEntry(i)->NoteCount()) << i;
    }

    // The same deletion kept by OK.
    EXPECT_TRUE(Run([](HWND dialog) { Press(dialog, FrameEditorDialog::kDeleteEntry); }, IDOK));
    EXPECT_FALSE(IsFrameEditorEditOpen());
    const TGRAF kept = LoadedLayer(1, 1, 0);
    ASSERT_EQ(kept.GetEntryCount(), before.GetEntryCount() - 1);
    // The former second entry moves to index 0 and keeps its entry number.
    EXPECT_EQ(kept.GetEntry(0)->entnum, before.GetEntry(1)->entnum);
}

TEST_F(FrameEditorTest, AMeasureWithoutAFrameOpensNothing) {
    bool opened = false;
    // Sets its own robot because Run is tied to measure 1. It reacts to any template and posts
    // Cancel, so a dialog that opens by mistake closes and fails the test instead of blocking it.
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        opened = true;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(OpenFrameEditor(nullptr, 1, 2));
    EXPECT_FALSE(opened);
}

} // namespace frame_editor_test
