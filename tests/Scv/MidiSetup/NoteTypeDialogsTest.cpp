// The conversion of a percussion map of the score to another percussion MIDI map definition: the dialog lists the
// score's maps with their definitions, Apply converts at once, OK converts a choice not yet applied, and a score
// without percussion maps opens the dialog with nothing to choose.

#include "Scv/MidiSetup/NoteTypeDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare;
// A step of the staff is 16 units here, because the position is shifted left by four and the low
// four bits stay zero: C2 is -224 and D2 is -208.
constexpr int16_t kC2 = -14 << 4, kD2 = -13 << 4;
namespace Item = ConvertNoteTypes::Item;

// Tests that read notes call Kit first, then Run, then Types. Kit fills the score and the run
// member, Run drives the modal dialog, and Types reads the result back from the store rather than
// from the dialog.
class ConvertNoteTypesTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        ASSERT_TRUE(LoadPercNoteTypes());
        ASSERT_EQ(InitPercMidiMaps(), 0);
        RebuildPercMIDIMapMenus();
    }
    void TearDown() override {
        // Choose leaves its menu robot installed when it returns, so it is taken away here before
        // the next test can meet it.
        WindowCore::SetMenuRobot(nullptr);
        ProgramDialogTest::TearDown();
    }
    // A percussion staff of one measure, C2 and D2 together, whose map "Kit" plays bass drum and snare through the
    // built-in definition; the program also knows a definition that swaps their keys.
    void Kit() {
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        StaffSpec spec(1);
        spec.flag |= StaffFlag::Percussion;
        ASSERT_TRUE(spec.Save(1));
        ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
        for (uint16_t type : {kBassDrum, kSnare}) {
            PercussionNoteInfo note;
            note.noteType = type;
            ASSERT_GE(AppendPercussionEntry(1, note), 0);
        }
        // Reference 0 stands for the definition at index 0 of the table, the built-in one, so the
        // map starts out linked to it.
        const int16_t link[kOtherInciWords] = {StorePercMapRef(0)};
        ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionMapMidiLink, 1, 0, link));
        ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
        run = StoreEntryRun({Note(WHOLE, {kC2, kD2})});
        StoreFrame(1, 1, 0, run);
        // Notes of an entry are numbered from one: note 1 (C2) gets the bass drum and note 2 (D2)
        // the snare. Types reads the two codes back in this order.
        for (auto [id, type] : {std::pair{1, kBassDrum}, std::pair{2, kSnare}}) {
            NoteCodeRec code;
            code.noteType = type;
            ASSERT_GE(code.SaveForNote(run[0], int16_t(id)), 0);
        }
        // Conversion keeps the key and looks for the type that has it in the new definition. The
        // bass drum, on key 36 in the built-in definition, therefore becomes a snare here, and the
        // snare on 38 becomes a bass drum.
        PercMidiMap swapped;
        swapped.name = swapped.displayName = u"Swapped Kit";
        swapped.AddNote({int16_t(kSnare), 36, u"Snare"});
        swapped.AddNote({int16_t(kBassDrum), 38, u"Kick"});
        // The copy goes to the end of the table, behind the built-in definition, which makes it
        // index 1. The tests choose it and check for it by that number.
        PercMidiMapTable().push_back(swapped);
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 128); }
    static bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)); }
    // The definition chosen from the popup button: the menu command of a definition is its place counted from one.
    static void Choose(HWND dialog, int32_t definition) {
        // The robot answers in place of the user when the popup opens: definition 1 returns
        // command 2. The number is captured by value because the robot stays installed after this
        // call.
        WindowCore::SetMenuRobot([definition](HMENU) { return UINT(definition + 1); });
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Definition, BN_CLICKED),
                     LPARAM(GetDlgItem(dialog, Item::Definition)));
    }
    // The button is posted, not sent, so the dialog handles it after the robot has returned and
    // everything in act has taken effect. Capturing by reference works because the dialog is modal
    // and ends before Run returns.
    void Run(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, ConvertNoteTypes::kTemplate);
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        RunConvertNoteTypesDialog();
    }
    // Kit must have run before this, since run is empty until then. The codes are loaded afresh on
    // each call.
    std::vector<uint16_t> Types() const { return {NoteCodeRec(run[0], 1).noteType, NoteCodeRec(run[0], 2).noteType}; }
    std::vector<int32_t> run;
};

TEST_F(ConvertNoteTypesTest, AScoreWithoutPercussionMapsHasNothingToChoose) {
    ScoreBuilder().Measures(1).Staff(1);
    // The count is taken after the score is built, so the steps of building it do not enter the
    // comparison.
    const uint32_t steps = GetLastUndoStepNumber();
    Run(IDOK, [](HWND dialog) {
        EXPECT_EQ(Text(dialog, Item::NoMaps), CachedStringResource(LibraryString::NoPercussionMapsText));
        for (int item : {Item::Maps, Item::Definition, Item::Apply})
            EXPECT_FALSE(Enabled(dialog, item)) << item;
    });
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "the empty edit is dropped";
}

TEST_F(ConvertNoteTypesTest, ApplyConvertsTheMapsNotesAndMakesTheChosenDefinitionItsOwn) {
    Kit();
    const uint32_t steps = GetLastUndoStepNumber();
    // The dialog is left with Cancel on purpose: whatever has changed afterwards can come from
    // Apply alone, not from the closing button.
    Run(IDCANCEL, [&](HWND dialog) {
        EXPECT_EQ(Text(dialog, Item::DefinitionName), PercMidiMapTable()[0].displayName);
        Choose(dialog, 0);
        EXPECT_FALSE(Enabled(dialog, Item::Apply)) << "the current definition";
        Choose(dialog, 1);
        EXPECT_TRUE(Enabled(dialog, Item::Apply));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Apply, BN_CLICKED), 0);
        EXPECT_FALSE(Enabled(dialog, Item::Apply));
        EXPECT_EQ(Text(dialog, Item::DefinitionName), u"Swapped Kit");
    });
    EXPECT_EQ(Types(), (std::vector<uint16_t>{kSnare, kBassDrum})) << "Cancel keeps what was applied";
    EXPECT_EQ(CurrentNoteTypeDefinition(1), 1);
    // One press of Apply makes one undo step, and the Cancel that follows neither adds another nor
    // takes it back.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, LibraryString::ConvertNoteTypesCaption);
}

TEST_F(ConvertNoteTypesTest, OkConvertsAChoiceNotYetApplied) {
    Kit();
    // Apply is never pressed here, so the conversion checked below has to come from OK itself.
    Run(IDOK, [](HWND dialog) { Choose(dialog, 1); });
    EXPECT_EQ(Types(), (std::vector<uint16_t>{kSnare, kBassDrum}));
    EXPECT_EQ(CurrentNoteTypeDefinition(1), 1);
}

TEST_F(ConvertNoteTypesTest, AMapTakesTheNameTypedIntoTheDialogCutAtFortyEightCharacters) {
    Kit();
    // RenamePercussionMap reads the name from a child of the window it is given, so a bare holder
    // with one edit control can stand in for the dialog.
    const HWND holder =
        CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control's number, by which the edit is
    // found. The cast through intptr_t widens the number to the size of a handle.
    const HWND edit =
        CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 80, 20, holder,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(kPercussionMapNameItem)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // The first name has 21 characters and is stored whole; the second has 60 and loses the last
    // 12.
    struct Case {
        std::u16string typed, stored;
    } const cases[] = {{u"Orchestral Percussion", u"Orchestral Percussion"},
                       {std::u16string(60, u'x'), std::u16string(kPercussionMapNameChars, u'x')}};
    for (const Case& c : cases) {
        SetWindowTextW(edit, c.typed.c_str());
        EXPECT_TRUE(RenamePercussionMap(holder, 1));
        ScvUString name;
        ASSERT_TRUE(LoadPercussionMapName(1, name));
        EXPECT_EQ(std::u16string(name.GetText()), c.stored);
    }
    // Destroying the holder destroys its child edit as well.
    DestroyWindow(holder);
}

} // namespace
