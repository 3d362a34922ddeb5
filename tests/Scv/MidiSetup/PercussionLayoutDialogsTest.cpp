// Percussion layouts as the designer checks and saves them: faults of the notes that keep the dialog open, the
// name and notes stored in order, and the note types of the music a layout would no longer hold (found once each,
// on the staves that use that layout only, and taken out when asked).
#include "Scv/MidiSetup/PercussionLayoutDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare;
constexpr uint16_t kHiHat = PercussionNoteType::kClosedHiHat;

PercussionNoteInfo LayoutNote(uint16_t type, int16_t position) {
    PercussionNoteInfo n;
    n.noteType = type;
    n.staffPosition = position;
    n.noteheads[0] = 207;
    n.noteheads[1] = 250;
    n.noteheads[2] = n.noteheads[3] = 119;
    return n;
}

TEST(PercussionLayoutNotes, FaultsThatKeepTheDesignerOpen) {
    struct Case {
        std::vector<PercussionNoteInfo> notes;
        PercussionLayoutFault fault;
        int at;
    } cases[] = {
        {{}, PercussionLayoutFault::kNoNotes, -1},
        {{LayoutNote(kSnare, 7), LayoutNote(0, 3), LayoutNote(kHiHat, 11)}, PercussionLayoutFault::kUntyped, 1},
        {{LayoutNote(kSnare, 7), LayoutNote(kHiHat, 11), LayoutNote(kSnare, 9)}, PercussionLayoutFault::kDuplicate, 2},
        {{LayoutNote(kSnare, 7), LayoutNote(kHiHat, 11)}, PercussionLayoutFault::kNone, -1},
    };
    for (const Case& c : cases) {
        int at = 99;
        EXPECT_EQ(CheckPercussionLayoutNotes(c.notes, at), c.fault) << c.notes.size();
        EXPECT_EQ(at, c.at) << c.notes.size();
    }
}

class PercussionLayoutDialogsTest : public ScoreTest {
protected:
    // Staves 1 and 2 are percussion staves drawn with layouts 1 and 2; each has a measure of a bass drum with a
    // hi-hat and a snare.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Staff(2);
        for (int16_t staff : {int16_t{1}, int16_t{2}}) {
            StaffSpec spec(staff);
            spec.flag |= StaffFlag::Percussion;
            ASSERT_TRUE(spec.Save(staff));
            ASSERT_TRUE(SaveDrumStaffRec(false, staff, {staff, {}}));
            SavePercussionLayout(staff, ScvUString("Kit"),
                                 {LayoutNote(kBassDrum, 3), LayoutNote(kSnare, 7), LayoutNote(kHiHat, 11)});
            StoreLayer(staff, 1, 0,
                       {Note(HALF, {0x30, 0xB0}, EntryFlag::NoteDetails), Note(HALF, {0x70}, EntryFlag::NoteDetails)});
            const TGRAF graph = LoadedLayer(staff, 1, 0);
            const uint16_t types[2][2] = {{kBassDrum, kHiHat}, {kSnare, 0}};
            for (int e = 0; e < 2; ++e)
                for (int n = 0; n < graph.entries[e].numNotes; ++n) {
                    NoteCodeRec code;
                    code.noteType = types[e][n];
                    ASSERT_GE(code.SaveForNote(graph.entries[e].entnum,
                                               static_cast<int16_t>(graph.entries[e].notes[n].GetNoteID())),
                              0);
                }
        }
    }
    static std::vector<uint16_t> TypesOfStaff(int16_t staff) {
        std::vector<uint16_t> types;
        const TGRAF graph = LoadedLayer(staff, 1, 0);
        for (int e = 0; e < graph.GetEntryCount(); ++e)
            for (int n = 0; n < graph.entries[e].numNotes; ++n) {
                NoteCodeRec code;
                if (code.LoadForNote(graph.entries[e].entnum,
                                     static_cast<int16_t>(graph.entries[e].notes[n].GetNoteID())) >= 0)
                    types.push_back(code.noteType);
            }
        return types;
    }
};

TEST_F(PercussionLayoutDialogsTest, TheNameAndTheNotesAreStoredInOrder) {
    const std::string longName(60, 'x');
    SavePercussionLayout(1, ScvUString(longName.c_str()), {LayoutNote(kHiHat, 11), LayoutNote(kSnare, 8)});
    ScvUString name;
    ASSERT_TRUE(LoadPercussionMapName(1, name));
    EXPECT_EQ(name.GetStrLength(), PercussionLayoutDesigner::kNameLength);
    PercussionNoteInfo stored;
    ASSERT_TRUE(LoadPercussionEntry(1, 0, stored));
    EXPECT_EQ(stored.noteType, kHiHat);
    ASSERT_TRUE(LoadPercussionEntry(1, 1, stored));
    EXPECT_EQ(stored.noteType, kSnare);
    EXPECT_EQ(stored.staffPosition, 8);
    EXPECT_FALSE(LoadPercussionEntry(1, 2, stored)) << "the third note of before is gone";
}

TEST_F(PercussionLayoutDialogsTest, NoteTypesTheLayoutLosesAreFoundOnItsStavesAndTakenOut) {
    const std::vector<PercussionNoteInfo> withoutHiHat = {LayoutNote(kBassDrum, 3), LayoutNote(kSnare, 7)};
    EXPECT_EQ(PercussionNoteTypesOutside(1, withoutHiHat, false), std::vector<uint16_t>{kHiHat});
    EXPECT_EQ(TypesOfStaff(1), (std::vector<uint16_t>{kBassDrum, kHiHat, kSnare})) << "asked only";
    const std::vector<PercussionNoteInfo> snareOnly = {LayoutNote(kSnare, 7)};
    EXPECT_EQ(PercussionNoteTypesOutside(1, snareOnly, true), (std::vector<uint16_t>{kBassDrum, kHiHat}));
    EXPECT_EQ(TypesOfStaff(1), std::vector<uint16_t>{kSnare});
    EXPECT_EQ(TypesOfStaff(2), (std::vector<uint16_t>{kBassDrum, kHiHat, kSnare})) << "another layout's staff";
    EXPECT_TRUE(PercussionNoteTypesOutside(1, snareOnly, false).empty());
}

} // namespace

// The designer driven by the dialog robot: a row chosen stays selected and its note shows in the fields and in the
// preview; a notehead chosen from the music font goes into its field and into the note.
TEST_F(PercussionLayoutDialogsTest, TheDesignerShowsTheChosenRowAndTakesANoteheadFromTheMusicFont) {
    namespace pld = PercussionLayoutDesigner;
    SavePercussionLayout(1, ScvUString("Kit"), {LayoutNote(kSnare, 7), LayoutNote(kHiHat, 11)});
    int shownPosition = 0;
    LRESULT shownRow = -1;
    bool previewEnabled = false;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId == pld::kTemplate) {
            SendDlgItemMessageW(dialog, pld::kNotes, LB_SETCURSEL, 1, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(pld::kNotes, LBN_SELCHANGE), 0);
            shownRow = SendDlgItemMessageW(dialog, pld::kNotes, LB_GETCURSEL, 0, 0);
            shownPosition = static_cast<int>(GetDlgItemInt(dialog, pld::kPosition, nullptr, TRUE));
            previewEnabled = IsWindowEnabled(GetDlgItem(dialog, pld::kPreview)) != FALSE;
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(pld::kChooseHalf, BN_CLICKED), 0);
        } else {
            // The symbol selection opens on the half notehead; the key moves the choice to the next character.
            SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    int16_t id = 1;
    EXPECT_TRUE(RunPercussionLayoutDesigner(nullptr, id, -1));
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(shownRow, 1);
    EXPECT_EQ(shownPosition, 11);
    EXPECT_TRUE(previewEnabled);
    PercussionNoteInfo stored;
    ASSERT_TRUE(LoadPercussionEntry(1, 1, stored));
    EXPECT_EQ(stored.noteheads[1], 251u) << "the half notehead chosen";
    EXPECT_EQ(stored.noteheads[0], 207u);
}

// The selection dialog of the layouts moves, duplicates and removes them as the other library dialogs do: the
// staves' layouts follow a move; a layout in use that is removed leaves its staves without a layout when the user
// says so, and the later layouts move down with their staves.
TEST_F(PercussionLayoutDialogsTest, TheSelectionDialogMovesDuplicatesAndRemovesLayoutsWithTheirStaves) {
    SavePercussionLayout(2, ScvUString("Toms"), {LayoutNote(kSnare, 5)});
    const auto name = [](int16_t id) {
        ScvUString text;
        return LoadPercussionMapName(id, text) ? std::string(ScvString(text).GetText()) : std::string();
    };
    const auto command = [](int id) {
        WindowCore::SetDialogRobot([id](HWND dialog, int templateId) {
            if (templateId == static_cast<int>(SelectItems::kTemplate)) {
                SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
            } else if (templateId == ItemInUseDialog::kTemplate) {
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ItemInUseDialog::kRemoveUsages, BN_CLICKED), 0);
                CheckDlgButton(dialog, ItemInUseDialog::kRemoveUsages, BST_CHECKED);
                CheckDlgButton(dialog, ItemInUseDialog::kReplace, BST_UNCHECKED);
            }
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    };
    uint16_t chosen = 1;
    command(SelectItems::kMoveLater);
    ASSERT_TRUE(RunDrumLibSelectDialog(nullptr, chosen, nullptr, -1));
    EXPECT_EQ(chosen, 2) << "the moved layout stays the choice";
    EXPECT_EQ(name(1), "Toms");
    EXPECT_EQ(name(2), "Kit");
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 2) << "staff 1 keeps its layout under its new number";
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 1);

    command(SelectItems::kDuplicate);
    ASSERT_TRUE(RunDrumLibSelectDialog(nullptr, chosen, nullptr, -1));
    EXPECT_EQ(chosen, 3) << "the copy is the choice";
    EXPECT_EQ(name(3), "Kit");
    PercussionMap original, copy;
    original.Load(2);
    copy.Load(3);
    EXPECT_TRUE(copy == original);

    chosen = 1;
    command(SelectItems::kRemove);
    RunDrumLibSelectDialog(nullptr, chosen, nullptr, -1);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(name(1), "Kit");
    EXPECT_EQ(name(2), "Kit");
    EXPECT_EQ(name(3), "");
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 0) << "its staff has no layout now";
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 1) << "the later layout moved down with its staff";
}
