// The Simple menu: the built-in keys of the Simple Entry commands on standard and tablature staves, the switches
// checked by the options they toggle, the command items enabled by the selection, the caret and the staff's kind,
// the commands handed to the tool's command runner, and the Simple Entry options dialog.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryMenu.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/SimpleEntry/SimpleOptionsDialog.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ShortcutTables.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace simple_entry_menu_test {

// One number serves the builder, the StaffSpec and the tablature cases; staff 1 stays the standard
// staff.
constexpr int kTablatureStaff = 2;

// Each test gets two measures on two staves with no music added, the built-in shortcut table in
// use and the dialog templates at hand. Selection, caret and options live behind global accessors,
// so a test must set what it relies on before checking it.
class SimpleEntryMenuTest : public ToolWindowTest {
protected:
    // Declared first because the three members below build their paths from it: members are
    // initialized in declaration order and destroyed in reverse, so the folder outlives them.
    ScratchFolder scratch;
    ScopedEnvironment home{"HOME", scratch.File("home").c_str()};
    ScopedEnvironment data{"XDG_DATA_HOME", scratch.File("data").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", scratch.File("config").c_str()};

    void SetUp() override {
        ToolWindowTest::SetUp();
        // The environment variables already point into the scratch folder here, since the members
        // are built before SetUp runs. Shortcut files saved by a test therefore stay out of the
        // user's own folders.
        InitUserDataFolders();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1).Staff(kTablatureStaff);
        StaffSpec spec(kTablatureStaff);
        // Notation style 4 is what makes staff 2 tablature. Without it the tablature cases would
        // be checked against a standard staff.
        spec.SetNotationStyle(4);
        ASSERT_TRUE(spec.Save(kTablatureStaff));
        ResetToDefaultTable(CurrentShortcutTable());
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // The handle is there only once the library has loaded, so this has to follow the check
        // above.
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        // The robot captures the fixture's this pointer and is kept outside the fixture, so it has
        // to go before the fixture does.
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ToolWindowTest::TearDown();
    }
    // The caret (and no selection) on the staff: the current staff of the menu and the keys.
    static void OnStaff(int16_t staff) {
        // Resets the pending entry but not GetNoteSelection(). A test that has selected something
        // must clear that record itself, as the loop over the command items does.
        GetSimpleEntryState().caretStaff = staff;
        GetSimpleEntryState().caretMeasure = 1;
        GetPendingSimpleEntry() = PendingSimpleEntry{};
    }
    // An entry of the current staff selected: its notes (mask) or, with NoteSelection::kWholeEntry alone, a rest.
    static void Select(int16_t staff, uint32_t mask) {
        // Writes the two selection records directly. Bit n of the mask names note n, so 0x3 is two
        // notes and 0x1 a single one; the entry number only has to be non-zero here, as the
        // fixture adds no music.
        GetPendingSimpleEntry().staff = staff;
        GetPendingSimpleEntry().measure = 1;
        GetNoteSelection().entry = 1;
        GetNoteSelection().mask = mask;
    }
    static SimpleMenuItemState State(int32_t item) {
        SimpleMenuItemState state;
        // An unknown item is recorded as a failure and a default state is returned, so the check
        // for an id without an item calls GetSimpleMenuItemState directly.
        EXPECT_TRUE(GetSimpleMenuItemState(item, state)) << item;
        return state;
    }
    // The next dialog runs fill(dialog) and is then closed with the button; its template is kept.
    void AnswerDialog(int button, std::function<void(HWND)> fill = nullptr) {
        // Must be called before the command that opens the dialog, because a modal dialog does not
        // return until it is closed. The robot runs after this method has returned, hence button
        // and fill are captured by value; what fill itself captures must live until the dialog
        // closes.
        WindowCore::SetDialogRobot([this, button, fill](HWND dialog, int templateId) {
            shown.push_back(templateId);
            if (fill)
                fill(dialog);
            // Posted, not sent: the button press waits in the queue until the robot has returned
            // and the dialog runs its own message loop.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    static void Click(HWND dialog, int box, bool checked) {
        // CheckDlgButton changes the box without telling the dialog. The BN_CLICKED message sent
        // by hand is what lets the dialog react, for instance by greying another box.
        CheckDlgButton(dialog, box, checked ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, box)));
    }
    static std::vector<std::u16string> PopupItems(HWND dialog) {
        std::vector<std::u16string> items;
        // On an error CB_GETCOUNT gives CB_ERR, which is -1, so the loop does not run and the list
        // comes back empty.
        const auto count =
            static_cast<int>(SendDlgItemMessageW(dialog, SimpleOptions::kShortcutSetPopup, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            WCHAR text[64] = {};
            SendDlgItemMessageW(dialog, SimpleOptions::kShortcutSetPopup, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }
    // The index counts from 0 and the shortcut sets from 1: index 1 is set 2. CB_ERR (-1) means
    // that nothing is selected.
    static int PopupSelection(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, SimpleOptions::kShortcutSetPopup, CB_GETCURSEL, 0, 0));
    }
    // The shortcut file with the two built-in sets.
    static void SaveBothBuiltInSets() {
        // Stores the sets as numbers 1 and 2, the order in which the popup lists them. The first
        // is named here; the second brings its own name, which the dialog test expects to be
        // "Keypad Entry".
        SVCommandTable first, second;
        ResetToDefaultTable(first);
        first.SetName("Default");
        BuildSecondDefaultTable(second);
        ASSERT_TRUE(SaveTable(first, 1));
        ASSERT_TRUE(SaveTable(second, 2));
    }
    std::vector<int> shown;
};

// Windows virtual key codes. The keypad digits follow each other, so kKeypad0 + 5 is 0x65, the
// keypad's 5.
constexpr int32_t kKeypad0 = 0x60, kSlash = 0xBF, kUp = 0x26;

TEST_F(SimpleEntryMenuTest, TheBuiltInKeysNameTheCommandsOfTheStaffsKind) {
    // Kind 2 holds the keys of a standard staff and kind 3 those of tablature.
    EXPECT_EQ(CurrentShortcutTable().CountShortcuts(2), 160);
    EXPECT_EQ(CurrentShortcutTable().CountShortcuts(3), 162);
    // Command 0 means that the key has none. On tablature a key without an entry of its own falls
    // back to kind 2, so the slash gives 10051, but not when that command lies in 13001-14000:
    // Shift+C gives 0. Keypad 5 is 10008 on staff 1 and 14075 on tablature, where 10008 needs
    // Ctrl+Alt.
    struct Case {
        int16_t staff;
        int32_t key;
        bool ctrl, alt, shift;
        int32_t command;
    } cases[] = {
        {1, kKeypad0 + 5, false, false, false, 10008}, // pick the quarter note
        {1, '5', false, true, false, 10007},           // the selection a quarter note
        {1, kKeypad0 + 5, true, false, false, 10072},  // pick the quarter rest
        {1, 'N', false, false, false, 13005},          // natural
        {1, '0', true, true, true, 10018},             // pick the 128th
        {1, kUp, false, false, false, 10081},
        {1, kKeypad0 + 5, true, true, false, 0},
        {kTablatureStaff, kKeypad0 + 5, false, false, false, 14075}, // fret 5
        {kTablatureStaff, '5', false, false, false, 14045},          // the caret to string 5
        {kTablatureStaff, 'C', false, false, true, 0},               // a command of 13001-14000 only in kind 2
        {kTablatureStaff, 'N', false, false, false, 14082},          // fret 12 by letter, not the natural
        {kTablatureStaff, kSlash, false, false, false, 10051},       // kind 2's other commands serve tablature
        {kTablatureStaff, 'L', false, false, false, 14080},          // fret 10 by letter
        {kTablatureStaff, kKeypad0 + 5, true, true, false, 10008},   // pick the quarter note
        {kTablatureStaff, '5', false, true, false, 14104},           // add a note on string 5
        {kTablatureStaff, kUp, false, false, false, 10081},
    };
    for (const Case& c : cases) {
        OnStaff(c.staff);
        TM_KEYDOWN_DATA key;
        // The mark tells a key-down from a typed character. With it 'N' finds 13005 on staff 1;
        // without it, as in the last check below, the same letter finds nothing.
        key.key = kVirtualKeyMark | c.key;
        key.ctrl = c.ctrl, key.alt = c.alt, key.shift = c.shift;
        EXPECT_EQ(LookupSimpleShortcut(key), c.command)
            << "staff " << c.staff << " key " << std::hex << c.key << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "")
            << (c.shift ? " shift" : "");
    }
    TM_KEYDOWN_DATA typed;
    typed.key = 'N';
    OnStaff(1);
    EXPECT_EQ(LookupSimpleShortcut(typed), 0) << "a typed character is no key-down";
}

TEST_F(SimpleEntryMenuTest, TheSwitchesAreCheckedByTheOptionsTheyToggle) {
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    options.midiInput = false;
    const struct {
        int32_t item;
        bool SimpleEntryOptions::*option;
    } switches[] = {{27001, &SimpleEntryOptions::checkOverflow}, {27002, &SimpleEntryOptions::playEnteredNotes},
                    {27004, &SimpleEntryOptions::fillWithRests}, {27005, &SimpleEntryOptions::clickKeepsSelection},
                    {27193, &SimpleEntryOptions::caretFollow},   {27194, &SimpleEntryOptions::fillGaps},
                    {27195, &SimpleEntryOptions::caret}};
    for (const auto& s : switches) {
        // Read first, so the loop holds whatever the option's default is. Each switch is run once
        // and its option stays flipped, which is why the checks after the loop set the caret
        // option themselves.
        const bool before = options.*s.option;
        EXPECT_EQ(State(s.item).checked, before ? 1 : 0) << s.item;
        EXPECT_TRUE(SimpleEntryMenuCommand(s.item));
        EXPECT_EQ(options.*s.option, !before) << s.item;
        EXPECT_EQ(State(s.item).checked, before ? 0 : 1) << s.item;
    }
    options.caret = true;
    EXPECT_FALSE(State(27005).enabled) << "with the caret, a click's selection rule is not the user's";
    options.caret = false;
    EXPECT_TRUE(State(27005).enabled);
    EXPECT_TRUE(GetClickKeepsSelectionOption(false)) << "without the caret a click keeps the selection";
    // Cleared so that the next answer can only be the stored value: with the caret option off, the
    // rule in force was true just above. Passing true asks for the stored value, passing false for
    // the rule in force.
    options.clickKeepsSelection = false;
    EXPECT_FALSE(GetClickKeepsSelectionOption(true)) << "the stored value";
    options.caret = true;
    EXPECT_FALSE(GetClickKeepsSelectionOption(false));

    CurrentShortcutTableNumber() = 2;
    EXPECT_EQ(State(27199).checked, 0);
    EXPECT_EQ(State(27200).checked, 1);
}

TEST_F(SimpleEntryMenuTest, TheCommandItemsFollowTheSelectionTheCaretAndTheStaffsKind) {
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    SimpleEntryState& state = GetSimpleEntryState();
    options.caret = false;
    OnStaff(1);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<int32_t> enabled, greyed;
    } cases[] = {
        // Without a selection an item whose command chooses a tool of the palette (a duration, the eraser, the tie)
        // is offered, as its key is.
        {"nothing selected, no caret",
         [] {},
         {27094, 27098, 27101, 27106, 27082, 27109},
         {27044, 27069, 27111, 27115, 27037}},
        {"a rest",
         [] { Select(1, NoteSelection::kWholeEntry); },
         {27069, 27082, 27098, 27062, 27115, 27095},
         {27044, 27073, 27078, 27084, 27149}},
        {"notes", [] { Select(1, 0x3); }, {27044, 27073, 27078, 27084, 27192, 27069}, {27149, 27061}},
        {"notes on tablature",
         [] { Select(kTablatureStaff, 0x1); },
         {27078, 27149, 27175, 27069},
         {27044, 27073, 27062}},
        {"the caret shown",
         [&] { options.caret = true, state.active = true; },
         {27035, 27037, 27111, 27113, 27115, 27095},
         {27123, 27182, 27069}},
        {"the caret hidden",
         [&] { options.caret = true, state.active = true, state.caretHidden = true; },
         {27037},
         {27035, 27111, 27115}},
        {"the caret on tablature",
         [&] { options.caret = true, state.active = true, OnStaff(kTablatureStaff); },
         {27123, 27182, 27111},
         {27035, 27037, 27149}},
    };
    for (const Case& c : cases) {
        // The rows change global records, so each one starts from a neutral state. Otherwise the
        // caretHidden set by one row would still hold in the tablature row after it. The note
        // selection is cleared separately because OnStaff leaves it alone.
        options.caret = false;
        state.active = false, state.caretHidden = false;
        OnStaff(1);
        GetNoteSelection() = NoteSelection{};
        c.setUp();
        for (int32_t item : c.enabled)
            EXPECT_TRUE(State(item).enabled) << c.what << ": " << item;
        for (int32_t item : c.greyed)
            EXPECT_FALSE(State(item).enabled) << c.what << ": " << item;
    }
    SimpleMenuItemState none;
    EXPECT_FALSE(GetSimpleMenuItemState(27110, none)) << "no item";
}

TEST_F(SimpleEntryMenuTest, ACommandItemGoesToTheToolsCommandRunner) {
    Record<kCmdSimpleEighthNoteTool>();
    ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
    ASSERT_TRUE(SelectToolByID(kCmdSimpleEntryTool));
    OnStaff(1);
    // Drops whatever the two tool changes sent, so that the messages counted below come from the
    // menu command alone.
    received.clear();
    EXPECT_TRUE(SimpleEntryMenuCommand(27101));
    // An ASSERT, because received[0] is read next and an empty list has no such element. The value
    // 10007 is the command that Alt+5 looks up on a standard staff.
    ASSERT_EQ(Messages(), std::vector<int>{ToolMessage::Message16});
    EXPECT_EQ(received[0].param, 10007) << "the quarter note";
    received.clear();
    OnStaff(kTablatureStaff);
    EXPECT_TRUE(SimpleEntryMenuCommand(27182));
    ASSERT_EQ(Messages(), std::vector<int>{ToolMessage::Message16});
    EXPECT_EQ(received[0].param, 10081) << "the caret a step up, tablature's item";
    received.clear();
    EXPECT_FALSE(SimpleEntryMenuCommand(27110)) << "an id without a Simple Entry command";
    OnStaff(1);
    EXPECT_FALSE(SimpleEntryMenuCommand(27123)) << "a tablature item on a standard staff";
    EXPECT_TRUE(received.empty());
}

TEST_F(SimpleEntryMenuTest, TheMenuShowsTheKeysOfTheStaffsKind) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 27101, u"Quarter Note");
    // The old key after the tab shows that the update replaces it, while the item above starts
    // without one and gets it added.
    AppendMenuW(menu, MF_STRING, 27075, u"Natural\tOld");
    auto update = [menu](UINT index) {
        CCmdUI ui;
        ui.m_nID = GetMenuItemID(menu, static_cast<int>(index));
        ui.m_pMenu = menu;
        ui.m_nIndex = index;
        EXPECT_TRUE(UpdateSimpleMenuItem(ui));
        WCHAR text[64] = {};
        GetMenuStringW(menu, index, text, 64, MF_BYPOSITION);
        return std::u16string(text);
    };
    OnStaff(1);
    EXPECT_EQ(update(0), u"Quarter Note\tAlt+5");
    EXPECT_EQ(update(1), u"Natural\tN");
    OnStaff(kTablatureStaff);
    EXPECT_EQ(update(0), u"Quarter Note\tCtrl+Alt+5");
    EXPECT_EQ(update(1), u"Natural\tN") << "kind 2's item where tablature has none";
    // The menu belongs to no window, so nothing else would destroy it.
    DestroyMenu(menu);
}

TEST_F(SimpleEntryMenuTest, TheOptionsDialogShowsAndWritesTheOptionsAndTheShortcutSet) {
    // Has to come before the dialog opens, since the popup lists the sets found in the shortcut
    // file.
    SaveBothBuiltInSets();
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    options = SimpleEntryOptions{};
    options.caret = false;
    options.midiInput = false;
    CurrentShortcutTableNumber() = 1;
    // The starting values are the opposite of what is expected, and selected starts at -1, so a
    // robot that never ran makes the checks fail.
    bool clickBoxFree = false, clickBoxFreeAfter = true;
    std::vector<std::u16string> sets;
    int selected = -1;
    AnswerDialog(IDOK, [&](HWND dialog) {
        sets = PopupItems(dialog);
        selected = PopupSelection(dialog);
        clickBoxFree = IsWindowEnabled(GetDlgItem(dialog, SimpleOptions::kTabClickKeepsSelectionBox)) != FALSE;
        Click(dialog, SimpleOptions::kCheckCapacityBox, false);
        Click(dialog, SimpleOptions::kCaretBox, true);
        clickBoxFreeAfter = IsWindowEnabled(GetDlgItem(dialog, SimpleOptions::kClickKeepsSelectionBox)) != FALSE;
        // CB_SETCURSEL sends the dialog no selection notice, so the set is taken from the popup
        // when OK is handled. Index 1 becomes set 2.
        SendDlgItemMessageW(dialog, SimpleOptions::kShortcutSetPopup, CB_SETCURSEL, 1, 0);
    });
    EXPECT_TRUE(SimpleEntryMenuCommand(kCmdSimpleSimpleEntryOptions));
    EXPECT_EQ(shown, std::vector<int>{static_cast<int>(SimpleOptions::kTemplate)});
    EXPECT_EQ(sets, (std::vector<std::u16string>{u"Default", u"Keypad Entry"}));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(clickBoxFree) << "offered while the caret box is clear";
    EXPECT_FALSE(clickBoxFreeAfter) << "not once it is checked";
    EXPECT_FALSE(options.checkOverflow);
    EXPECT_TRUE(options.caret);
    EXPECT_TRUE(options.fillGaps) << "as it was";
    EXPECT_EQ(CurrentShortcutTableNumber(), 2);
    EXPECT_STREQ(CurrentShortcutTable().GetName(), "Keypad Entry");

    // Cancel changes nothing.
    AnswerDialog(IDCANCEL, [](HWND dialog) {
        // Both controls are moved away from the values in force, fillGaps set and set 2, so an
        // unwanted write would show.
        Click(dialog, SimpleOptions::kFillGapsBox, false);
        SendDlgItemMessageW(dialog, SimpleOptions::kShortcutSetPopup, CB_SETCURSEL, 0, 0);
    });
    EXPECT_TRUE(SimpleEntryMenuCommand(kCmdSimpleSimpleEntryOptions));
    EXPECT_TRUE(options.fillGaps);
    EXPECT_EQ(CurrentShortcutTableNumber(), 2);
}

TEST_F(SimpleEntryMenuTest, WithoutAShortcutFileTheDialogOffersTheBuiltInSetAlone) {
    // A number past the end of the one-item list. The popup falls back to index 0, and OK then
    // writes set 1.
    CurrentShortcutTableNumber() = 7;
    std::vector<std::u16string> sets;
    int selected = -1;
    AnswerDialog(IDOK, [&](HWND dialog) {
        sets = PopupItems(dialog);
        selected = PopupSelection(dialog);
    });
    EXPECT_TRUE(RunSimpleOptionsDialog());
    EXPECT_EQ(sets, std::vector<std::u16string>{u"Default"});
    EXPECT_EQ(selected, 0) << "a set in use beyond the list selects the first";
    EXPECT_EQ(CurrentShortcutTableNumber(), 1);
    EXPECT_EQ(CurrentShortcutTable().CountShortcuts(2), 160);
}

} // namespace simple_entry_menu_test
