// The change of note types in use: a row for each note type or plain MIDI note, the popup of note types for the
// selected row only, and OK handing back one pair a row with the caller's switch; Cancel hands back nothing.

#include "Scv/MidiSetup/ChangeNoteTypesDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "support/CleanState.h"
#include "support/Mensor/PercussionNoteTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kClosedHiHat, PercussionNoteType::kSnare;
namespace Item = ChangeNoteTypes;
// Runs the modal dialog without a user: Run installs a robot that acts on the open window and then
// posts the closing button, so the dialog call returns and its results can be checked. A test sets
// keys and definition before Run and reads output and option after it. The checks inside the robot
// address rows by number, and those numbers follow the sort order of keys, so another key in the
// set can shift them.
constexpr uint8_t kMiddleC = 60;

NoteTypeKey Type(uint16_t type) {
    NoteTypeKey key;
    key.noteType = type;
    return key;
}
// Midi(60) leaves the note type at its default, and the table shows such a key as the negative
// number -60.
NoteTypeKey Midi(uint8_t note) {
    NoteTypeKey key;
    key.midiNote = note;
    return key;
}

class ChangeNoteTypesTest : public ProgramDialogTest<CleanStateTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // The library of note types is loaded before the menu is built from its groups; if loading
        // fails, the assertion leaves SetUp and the test body does not run.
        ASSERT_TRUE(LoadPercNoteTypes());
        BuildPercNoteTypeMenu(PercGroupNodes());
    }
    void TearDown() override {
        // The robot belongs to WindowCore, not to the fixture, so without this it would still
        // answer menus in later tests.
        WindowCore::SetMenuRobot(nullptr);
        ProgramDialogTest::TearDown();
    }
    static HWND Table(HWND dialog) { return GetDlgItem(dialog, Item::kTable); }
    // A negative row clears the selection: the list view takes index -1 as all items, and state 0
    // under the same mask removes both selection and focus from them.
    static void Select(HWND dialog, int row) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = row >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageW(Table(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(row >= 0 ? row : -1),
                     reinterpret_cast<LPARAM>(&item));
    }
    // Reads the text as the control shows it. The buffer holds 63 characters and the terminator,
    // so a longer name would be cut, and it starts zeroed, so a cell that writes nothing reads as
    // empty.
    static std::u16string Cell(HWND dialog, int row, int column) {
        WCHAR text[64] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(Table(dialog), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static bool PopupEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, Item::kNoteType)); }
    // The note type chosen from the popup button: its menu's commands are the note types.
    static void Choose(HWND dialog, uint16_t type) {
        // The robot must stand ready before the click, because SendMessageW returns after the
        // dialog has handled it, menu included. For the same reason a caller can read the changed
        // row right after Choose.
        WindowCore::SetMenuRobot([type](HMENU) { return UINT(type); });
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::kNoteType, BN_CLICKED),
                     LPARAM(GetDlgItem(dialog, Item::kNoteType)));
    }
    // The robot captures by reference, which holds because the dialog opens and closes within this
    // call. The option goes in as the switch's first state and carries the result out.
    bool Run(int button, uint8_t& option, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, Item::kTemplate);
            act(dialog);
            // Posted rather than sent, so that the button is handled from the message queue, after
            // act has made its changes and the robot has returned.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunChangeNoteTypesDialog(keys, definition, output, option);
    }
    static std::u16string Name(uint16_t type) {
        ScvString name;
        GetPercNoteTypeName(name, type);
        return ScvUString(name).GetText();
    }
    // The set sorts these whatever order they are written in: row 0 is the bass drum (number 2),
    // row 1 the snare (number 4), row 2 the MIDI note 60.
    std::set<NoteTypeKey> keys{Type(kSnare), Midi(kMiddleC), Type(kBassDrum)};
    std::map<NoteTypeKey, NoteTypeKey> output;
    // With null the rows show the library's names; a test that sets it must keep the map alive
    // until Run returns.
    const PercMidiMap* definition = nullptr;
};

TEST_F(ChangeNoteTypesTest, OkWithoutChangesMapsEveryKeyToItselfAndStoresTheSwitch) {
    uint8_t option = 0;
    EXPECT_TRUE(Run(IDOK, option, [](HWND dialog) {
        EXPECT_FALSE(PopupEnabled(dialog)) << "no row selected";
        // Rows in key order (the MIDI note, then the note type): the note types of MIDI note 0 before MIDI note 60.
        EXPECT_EQ(Cell(dialog, 0, Item::kColumnFrom), u"2");
        EXPECT_EQ(Cell(dialog, 0, Item::kColumnText), Name(kBassDrum));
        EXPECT_EQ(Cell(dialog, 1, Item::kColumnTo), u"4");
        EXPECT_EQ(Cell(dialog, 2, Item::kColumnFrom), u"-60");
        // An untouched row has its own key as target, so both name columns agree.
        EXPECT_EQ(Cell(dialog, 2, Item::kColumnText), Cell(dialog, 2, Item::kColumnToText));
        CheckDlgButton(dialog, Item::kOption, BST_CHECKED);
    }));
    EXPECT_EQ(option, 1);
    const std::map<NoteTypeKey, NoteTypeKey> same{
        {Midi(kMiddleC), Midi(kMiddleC)}, {Type(kBassDrum), Type(kBassDrum)}, {Type(kSnare), Type(kSnare)}};
    // Comparing whole maps also catches a pair too many, which looking up single keys would miss.
    EXPECT_EQ(output, same);
}

TEST_F(ChangeNoteTypesTest, AChosenNoteTypeReplacesTheRowsTargetAlsoForAMidiNote) {
    // Starts at 1 and is never touched in the dialog, so a result of 1 shows that the switch was
    // set from the incoming value.
    uint8_t option = 1;
    EXPECT_TRUE(Run(IDOK, option, [](HWND dialog) {
        Select(dialog, 2);
        EXPECT_TRUE(PopupEnabled(dialog));
        Choose(dialog, kClosedHiHat);
        EXPECT_EQ(Cell(dialog, 2, Item::kColumnTo), u"8");
        EXPECT_EQ(Cell(dialog, 2, Item::kColumnToText), Name(kClosedHiHat));
        EXPECT_NE(Cell(dialog, 2, Item::kColumnText), Name(kClosedHiHat)) << "the shown key stays";
        Select(dialog, -1);
        EXPECT_FALSE(PopupEnabled(dialog)) << "no row selected again";
    }));
    EXPECT_EQ(option, 1);
    // The key stays the MIDI note while its value becomes a note type, so a pair may cross from
    // one kind to the other.
    EXPECT_EQ(output.at(Midi(kMiddleC)), Type(kClosedHiHat));
    EXPECT_EQ(output.at(Type(kSnare)), Type(kSnare));
}

TEST_F(ChangeNoteTypesTest, CancelHandsBackNothingAndKeepsTheSwitch) {
    uint8_t option = 0;
    EXPECT_FALSE(Run(IDCANCEL, option, [](HWND dialog) {
        // Switch and target are both changed before Cancel, so the checks below would fail if
        // either change got through.
        CheckDlgButton(dialog, Item::kOption, BST_CHECKED);
        Select(dialog, 1);
        Choose(dialog, kSnare);
    }));
    EXPECT_EQ(option, 0);
    EXPECT_TRUE(output.empty());
}

// A definition's own names stand for its note types, in the rows and for a chosen type; a type it does not name keeps
// the library's name.
TEST_F(ChangeNoteTypesTest, TheNoteTypesGoByTheDefinitionsNames) {
    PercMidiMap map;
    // The snare and the closed hi-hat get names of their own; the bass drum is left out to show
    // the fallback in row 0.
    map.AddNote(PercMidiNote{static_cast<int16_t>(kSnare), 38, u"Rim Snare"});
    map.AddNote(PercMidiNote{static_cast<int16_t>(kClosedHiHat), 42, u"Tight Hat"});
    definition = &map;
    uint8_t option = 0;
    EXPECT_TRUE(Run(IDOK, option, [](HWND dialog) {
        EXPECT_EQ(Cell(dialog, 0, Item::kColumnText), Name(kBassDrum)) << "not named by the definition";
        EXPECT_EQ(Cell(dialog, 1, Item::kColumnText), u"Rim Snare");
        EXPECT_EQ(Cell(dialog, 1, Item::kColumnToText), u"Rim Snare");
        Select(dialog, 0);
        Choose(dialog, kClosedHiHat);
        EXPECT_EQ(Cell(dialog, 0, Item::kColumnToText), u"Tight Hat");
    }));
    EXPECT_EQ(output.at(Type(kBassDrum)), Type(kClosedHiHat));
}

TEST_F(ChangeNoteTypesTest, KeysReadAsTheTableWritesThem) {
    // Takes both kinds of key through the number and back, with 0 and 127 as the ends of the MIDI
    // note range.
    for (const NoteTypeKey& key : {Type(kSnare), Midi(0), Midi(127), Type(1)})
        EXPECT_EQ(NoteTypeKeyOfNumber(NoteTypeKeyNumber(key)), key) << NoteTypeKeyNumber(key);
    EXPECT_EQ(NoteTypeKeyNumber(Midi(kMiddleC)), -60);
}

} // namespace
