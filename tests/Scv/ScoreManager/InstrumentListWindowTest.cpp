// The instrument list window on a score of two staves that play a piano and a flute: the staff view's rows and
// their opened layers, the mute light, the cells typed in place with their range checks, the instrument choice,
// the instrument view's groups and a rename, an instrument's program and percussion map chosen from their
// menus, and the decibel values of audio tracks.

#include "Scv/ScoreManager/InstrumentListWindow.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreDialogs/WinMenu.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Window = UInstrumentListWindow;

// The typed text for the failure messages (the cases are ASCII).
std::string Shown(const char16_t* text) {
    // Each UTF-16 unit is narrowed to one char, which keeps ASCII and nothing beyond it. The text
    // must end in a null and must not be a null pointer.
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// Puts the window on a score where slot 0 (staff 1) plays instrument 0, Piano, on channel 0, and
// slot 1 (staff 2) plays instrument 1, Flute, on channel 1. Slots, rows and stored channels count
// from 0, while the channel and program cells count from 1. Tests act through Click and Type, then
// compare the cells with the playback model.
class InstrumentListWindowTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Set before the window is created, so that its dialog template is looked for in the
        // resource library. TearDown clears it again.
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        ScoreBuilder().Measures(2).Staff(1).Staff(2);
        Define(0, u"Piano", 0);
        Define(1, u"Flute", 1);
        InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
        // The model is rebuilt only after the staves and routes exist, because its slots come from
        // the score. The tests index slots 0 and 1 directly, hence the check for two.
        ASSERT_TRUE(model.Rebuild(true));
        ASSERT_EQ(model.SlotCount(), 2);
        model.SetSlotRoute(0, 0);
        model.SetSlotRoute(1, 1);
        model.SetAllPlays(true);
        ASSERT_TRUE(CreateInstrumentListWindow());
        window = GetInstrumentListWindow();
        ASSERT_NE(window, nullptr);
        // The rebuild above ran before there was a window to hear of it, so the window is told
        // here to bring its rows up to date.
        window->OnPlaybackModelRebuilt();
    }
    void TearDown() override {
        // Some tests have destroyed the window themselves by now, so this call must also do
        // nothing harmful when there is none.
        DestroyInstrumentListWindow();
        // A row selected everywhere made the program's Score Manager; the next test starts without one.
        DestroyScoreManagerController();
        // The robot is global and some tests give it lambdas that capture their locals by
        // reference. Left installed, it would reach into a test that has ended.
        WindowCore::SetMenuRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
    // An ASSERT that fails in here returns from Define alone: the failure is recorded, but SetUp
    // carries on with its next line. The channel is the stored one, so 0 shows as 1.
    static void Define(int16_t instrument, const std::u16string& name, int16_t channel) {
        PlaybackRoute route;
        route.channel = channel;
        ASSERT_TRUE(SaveRoute(instrument, route));
        ASSERT_TRUE(SaveRouteName(instrument, name));
    }
    // Calls the list's mouse handler directly with a left press in the middle of the cell, or atX
    // pixels from its left edge. The tests pass 2 for the name column to hit the spot that opens
    // and closes a row.
    void Click(int row, int column, int atX = -1) {
        const RECT cell = window->CellRect(row, column);
        window->OnListMouse(
            POINT{atX >= 0 ? cell.left + atX : (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, 0,
            WM_LBUTTONDOWN);
    }
    // Types into the cell and ends the edit; whether it was taken.
    bool Type(int row, int column, const char16_t* text) {
        Click(row, column);
        // No editor means the cell did not open, for example a locked channel. That gives false
        // just as a refused value does; only Editor() tells the two apart, as a refused value
        // leaves the editor open.
        if (!window->Editor())
            return false;
        SetWindowTextW(window->Editor(), text);
        // With false as the first argument the typed text is checked and written. The tests pass
        // true there to close an editor and drop its text.
        return window->EndCellEdit(false, true);
    }
    std::vector<std::u16string> Column(int column) const {
        std::vector<std::u16string> texts;
        // CountRows includes the rows of opened staves, so the result grows when a row is opened.
        for (int row = 0; row < window->CountRows(); ++row)
            texts.push_back(window->CellText(row, column));
        return texts;
    }

    // Not owned by the test: the program's create and destroy functions manage the window, so a
    // test that destroys it must fetch the pointer again or stop using it.
    Window* window = nullptr;
};

TEST_F(InstrumentListWindowTest, TheStaffViewShowsEachStaffWithItsInstrumentAndOpensIntoItsLayers) {
    EXPECT_EQ(Column(Window::kInstrumentColumn), (std::vector<std::u16string>{u"Piano", u"Flute"}));
    // The stored channels 0 and 1 show as 1 and 2. Define sets no patch, so both programs are the
    // default 0 and show as 1.
    EXPECT_EQ(Column(Window::kChannelColumn), (std::vector<std::u16string>{u"1", u"2"}));
    EXPECT_EQ(Column(Window::kProgramColumn), (std::vector<std::u16string>{u"1", u"1"}));
    Click(0, Window::kNameColumn, 2);
    // The first staff opens into six rows, which take rows 1 to 6, so the second staff goes from
    // row 1 to row 7: 2 + 6 = 8 rows.
    ASSERT_EQ(window->CountRows(), 8);
    EXPECT_EQ(window->CellText(1, Window::kNameColumn), u"Layer 1");
    EXPECT_EQ(window->CellText(6, Window::kNameColumn), u"Expressions");
    EXPECT_EQ(window->CellText(1, Window::kInstrumentColumn), u"Piano");
    EXPECT_EQ(window->RowAt(7).slot, 1) << "the next staff moves down by six rows";
    Click(0, Window::kNameColumn, 2);
    EXPECT_EQ(window->CountRows(), 2);
}

TEST_F(InstrumentListWindowTest, TheMuteCellMutesTheStaffAsOneUndoStep) {
    EXPECT_EQ(window->CellIcon(0, Window::kMuteColumn), 29);
    Click(0, Window::kMuteColumn);
    EXPECT_EQ(window->CellIcon(0, Window::kMuteColumn), 30);
    EXPECT_EQ(GetInstrumentPlaybackModel().GetSlotPlays(0), ModelValue::kPlaysNone);
    // The press must reach the pressed staff alone; the other one still plays all its layers.
    EXPECT_EQ(GetInstrumentPlaybackModel().GetSlotPlays(1), ModelValue::kPlaysAll);
    WCHAR undo[64] = {};
    ASSERT_TRUE(GetUndoMenuText(undo, 64, false));
    EXPECT_NE(std::u16string(undo).find(u"Mute"), std::u16string::npos);
    Click(1, Window::kSoloColumn);
    EXPECT_EQ(window->CellIcon(1, Window::kSoloColumn), 33);
}

TEST_F(InstrumentListWindowTest, WhileTheScorePlaysTheChannelIsLockedButTheVolumeIsNot) {
    {
        // The lock lasts as long as this object, so the closing brace of the block is what stops
        // the playing for the checks that follow.
        const InstrumentListPlaybackLock playing;
        Click(0, Window::kChannelColumn);
        EXPECT_EQ(window->Editor(), nullptr) << "the channel is locked while the score plays";
        EXPECT_TRUE(Type(0, Window::kVolumeColumn, u"90"));
    }
    EXPECT_EQ(window->CellText(0, Window::kVolumeColumn), u"90");
    EXPECT_TRUE(Type(0, Window::kChannelColumn, u"5")) << "unlocked when the score stops";
    EXPECT_EQ(window->CellText(0, Window::kChannelColumn), u"5");
}

TEST_F(InstrumentListWindowTest, APressSelectsItsRowWhoseInstrumentCellShowsInvertedInTheInstrumentView) {
    const auto darkInInstrumentCell = [this](int row) {
        HWND rows = window->RowsWindow();
        InvalidateRect(rows, nullptr, FALSE);
        // UpdateWindow paints at once instead of waiting for the message loop, so the pixel read
        // below belongs to the current selection and not to an earlier paint.
        UpdateWindow(rows);
        const RECT cell = window->CellRect(row, Window::kInstrumentColumn);
        // The cell's left part holds no text: window colour, or its inverse.
        const DWORD pixel = WindowCore::BackingPixel(rows, cell.left + 2, cell.top + 2);
        // One colour byte is enough to tell a light background from its inverse: 0xFF for white is
        // above the middle, 0x00 for black below it.
        return (pixel & 0xFF) < 0x80;
    };
    // A hidden window is not painted, so it has to be shown before its pixels mean anything.
    window->Show(true);
    // The mute cell is pressed because a press there selects the row without opening a menu or an
    // editor, as the instrument cell would. It also switches the mute, which this test does not
    // look at.
    Click(1, Window::kMuteColumn);
    EXPECT_EQ(window->SelectedRow(), 1);
    EXPECT_FALSE(darkInInstrumentCell(1)) << "not inverted in the staff view";
    window->SetViewMode(Window::kInstrumentView);
    EXPECT_EQ(window->SelectedRow(), -1) << "the view's rows are other rows";
    ASSERT_EQ(window->CountRows(), 2);
    Click(1, Window::kMuteColumn);
    EXPECT_TRUE(darkInInstrumentCell(1));
    EXPECT_FALSE(darkInInstrumentCell(0));
    Click(0, Window::kMuteColumn);
    EXPECT_TRUE(darkInInstrumentCell(0)) << "the selection moves";
    EXPECT_FALSE(darkInInstrumentCell(1));
}

// A staff selected everywhere has its row selected in the staff view and its instrument's row in the instrument
// view; a staff the list does not show changes nothing, and without the window nothing happens.
TEST_F(InstrumentListWindowTest, AStaffSelectedEverywhereSelectsItsRowInEitherView) {
    // The argument is a staff number counted from 1, so staff 2 is slot 1 and row 1. Staff 77 has
    // no row, and the selection stays where it was.
    SelectInstrumentEverywhere(2);
    EXPECT_EQ(window->SelectedRow(), 1);
    SelectInstrumentEverywhere(1);
    EXPECT_EQ(window->SelectedRow(), 0);
    SelectInstrumentEverywhere(77);
    EXPECT_EQ(window->SelectedRow(), 0);
    window->SetViewMode(Window::kInstrumentView);
    SelectInstrumentEverywhere(2);
    // The row is checked first because it is the index for CellText, and -1 stands for no
    // selection. The name is compared instead of a fixed row number, as the instrument view sorts
    // its rows by name.
    ASSERT_GE(window->SelectedRow(), 0);
    EXPECT_EQ(window->CellText(window->SelectedRow(), Window::kInstrumentColumn), u"Flute");
    SelectInstrumentEverywhere(1);
    ASSERT_GE(window->SelectedRow(), 0);
    EXPECT_EQ(window->CellText(window->SelectedRow(), Window::kInstrumentColumn), u"Piano");
    DestroyInstrumentListWindow();
    SelectInstrumentEverywhere(1);
    EXPECT_EQ(GetInstrumentListWindow(), nullptr);
}

TEST_F(InstrumentListWindowTest, TypedValuesOutsideTheirRangeAreRefusedWithTheRangeAlert) {
    // The recorder collects the alerts as messages, so a refused value can be checked by its text.
    RecordingUiService& ui = ResetRecordingUiService();
    struct Case {
        int column;
        const char16_t* text;
        bool taken;
        const char16_t* alert;
    };
    // The cases run in order on the flute's row, and the accepted values stay for the checks after
    // the loop. Channel and program are typed from 1 and stored one lower, so 128 becomes 127 and
    // 41 becomes 40; volume and pan are stored as typed.
    const Case cases[] = {
        {Window::kChannelColumn, u"0", false, u"The channel must be a number from 1 to 128."},
        {Window::kChannelColumn, u"129", false, u"The channel must be a number from 1 to 128."},
        {Window::kProgramColumn, u"200", false, u"The program must be a number from 1 to 128."},
        {Window::kVolumeColumn, u"128", false, u"The volume or pan must be a number from 0 to 127."},
        {Window::kChannelColumn, u"128", true, nullptr},
        {Window::kProgramColumn, u"41", true, nullptr},
        {Window::kPanColumn, u"20", true, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one message means one alert from this value.
        ui.messages.clear();
        EXPECT_EQ(Type(1, c.column, c.text), c.taken) << Shown(c.text);
        if (c.alert) {
            ASSERT_EQ(ui.messages.size(), 1u) << Shown(c.text);
            EXPECT_EQ(ui.messages[0].text, c.alert);
            EXPECT_NE(window->Editor(), nullptr) << "the editor stays for another try";
            // The refused value left its editor open; it is dropped here so that the next case
            // starts with a fresh one.
            window->EndCellEdit(true, false);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << Shown(c.text);
        }
    }
    EXPECT_EQ(InstrumentPlaybackModel::RouteChannel(1), 127);
    ScvPatch patch;
    InstrumentPlaybackModel::GetRoutePatch(1, patch);
    EXPECT_EQ(patch.GetProgram(), 40);
    // Pan belongs to a channel, not to a row. The flute had already moved to channel 127 when 20
    // was typed, so the value is found there.
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelPan(127), 20);
    EXPECT_EQ(window->CellText(1, Window::kProgramNameColumn).find(u"Violin") != std::u16string::npos, true);
}

TEST_F(InstrumentListWindowTest, AWindowShownAtExitIsShownAtTheNextStartAndOneClosedIsNot) {
    // A settings file of the test's own.
    ScratchFolder folder;
    // A copy, because the global path buffer is overwritten two lines further on. Restore refers
    // to this string and is declared after it, so it is destroyed first and still finds the old
    // path.
    const std::u16string kept(SettingsFilePath);
    const std::u16string file = folder.WideFile("scorvo.INI");
    // The extra element copies the terminating null, without which the tail of a longer old path
    // would remain.
    std::copy_n(file.c_str(), file.size() + 1, SettingsFilePath);
    struct Restore {
        const std::u16string& path;
        // Running in a destructor, this also puts the path back when an ASSERT leaves the test
        // early.
        ~Restore() { std::copy_n(path.c_str(), path.size() + 1, SettingsFilePath); }
    } restore{kept};
    EXPECT_FALSE(window->IsVisible());
    window->Show(true);
    DestroyInstrumentListWindow();
    // The default is the opposite of the expected value, here 0 against 1 and below 1 against 0,
    // so a setting that was never written fails the check.
    EXPECT_EQ(ReadSettingInt(Setting::InstrumentListShow, 0), 1);
    ASSERT_TRUE(CreateInstrumentListWindow());
    window = GetInstrumentListWindow();
    // The shown flag is the remembered wish and IsVisible the actual state: a window made at the
    // start can have the first without the second.
    EXPECT_TRUE(window->IsShownFlag());
    EXPECT_FALSE(window->IsVisible()) << "the score's view shows it";
    window->Show(true);
    // Closed with its Close box, it stays closed at the next start.
    SendMessageW(window->m_hWnd, WM_CLOSE, 0, 0);
    // The Close box only hides the window; it still exists here and is destroyed on the next line,
    // which writes the setting.
    EXPECT_FALSE(window->IsVisible());
    DestroyInstrumentListWindow();
    EXPECT_EQ(ReadSettingInt(Setting::InstrumentListShow, 1), 0);
    ASSERT_TRUE(CreateInstrumentListWindow());
    window = GetInstrumentListWindow();
    EXPECT_FALSE(window->IsShownFlag());
}

TEST_F(InstrumentListWindowTest, TheWindowIsNoNarrowerThanAtFirstAndNoLowerThanAListOfFourRows) {
    // Taken before anything resizes the window, so this is the width it was created with.
    RECT first{};
    GetWindowRect(window->m_hWnd, &first);
    window->Show(true);
    MINMAXINFO limits{};
    SendMessageW(window->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, first.right - first.left);
    // At that size the list shows four whole rows and the buttons below it stay inside the window.
    MoveWindow(window->m_hWnd, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y, TRUE);
    RECT client{}, list{}, band{};
    GetClientRect(window->m_hWnd, &client);
    GetWindowRect(GetDlgItem(window->m_hWnd, InstrumentListItem::kRows), &list);
    GetWindowRect(GetDlgItem(window->m_hWnd, InstrumentListItem::kLowerBand), &band);
    // GetWindowRect answers in screen coordinates. They are mapped into the window's client area
    // to compare with its client rectangle; the 2 stands for the two points that make up a RECT.
    MapWindowPoints(nullptr, window->m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    MapWindowPoints(nullptr, window->m_hWnd, reinterpret_cast<POINT*>(&band), 2);
    // A row is as high as a menu line plus 2 pixels: with a menu height of 20, four rows take 4 *
    // 22 = 88.
    EXPECT_EQ(list.bottom - list.top, 4 * (GetSystemMetrics(SM_CYMENU) + 2));
    // The gap below the lower band equals the list's left margin.
    EXPECT_EQ(band.bottom + list.left, client.bottom);
}

TEST_F(InstrumentListWindowTest, TheScrollBarShowsWhereTheRowsStandAndMovesThem) {
    MINMAXINFO limits{};
    SendMessageW(window->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // At the smallest size the list shows four rows, so the eight rows after opening the first
    // staff do not fit and have to scroll.
    MoveWindow(window->m_hWnd, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y, TRUE);
    Click(0, Window::kNameColumn, 2);
    ASSERT_EQ(window->CountRows(), 8);
    HWND bar = GetDlgItem(window->m_hWnd, InstrumentListItem::kScrollBar);
    // Read anew on each call, since every scroll below changes the position.
    const auto info = [&] {
        SCROLLINFO i{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar, SB_CTL, &i);
        return i;
    };
    // The range ends at the index of the last row, 7 for eight rows. With a page of 4 the highest
    // position is 7 - 4 + 1 = 4, where rows 4 to 7 fill the list.
    EXPECT_EQ(info().nMax, 7);
    EXPECT_EQ(info().nPage, 4u);
    RECT list{}, shown{};
    GetWindowRect(GetDlgItem(window->m_hWnd, InstrumentListItem::kRows), &list);
    GetWindowRect(bar, &shown);
    EXPECT_EQ(shown.left, list.right) << "the bar stands at the right of the rows";
    EXPECT_EQ(shown.bottom - shown.top, list.bottom - list.top);
    EXPECT_GT(shown.right, shown.left);
    const auto scroll = [&](WORD code, int thumb = 0) {
        // The scroll code goes in the low word and the thumb position in the high word. Only the
        // thumb codes use the position, so the other calls leave it at 0.
        SendMessageW(window->m_hWnd, WM_VSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(bar));
        return info().nPos;
    };
    EXPECT_EQ(scroll(SB_LINEDOWN), 1);
    EXPECT_EQ(window->CellRect(1, Window::kNameColumn).top, 0) << "the second row stands at the top";
    EXPECT_EQ(scroll(SB_PAGEDOWN), 4) << "no further than the last page";
    EXPECT_EQ(scroll(SB_THUMBTRACK, 2), 2);
    EXPECT_EQ(scroll(SB_TOP), 0);
}

TEST_F(InstrumentListWindowTest, EnterInTheEditorWritesTheValueAndEscapeDropsIt) {
    const auto press = [&](WPARAM key) {
        // The key goes straight to PreTranslateMessage, which sees it before the edit control
        // would; a true result means it was used up. The editor's handle is read at each press
        // because each edit opens its own.
        MSG message{window->Editor(), WM_KEYDOWN, key, 0, 0, {}, 0};
        return window->PreTranslateMessage(&message);
    };
    Click(0, Window::kChannelColumn);
    ASSERT_NE(window->Editor(), nullptr);
    SetWindowTextW(window->Editor(), u"9");
    EXPECT_TRUE(press(VK_ESCAPE));
    EXPECT_EQ(window->Editor(), nullptr);
    // The typed 9 is gone and the stored channel is still 0. After Enter below, the same 9 is
    // stored as 8.
    EXPECT_EQ(InstrumentPlaybackModel::RouteChannel(0), 0);
    Click(0, Window::kChannelColumn);
    SetWindowTextW(window->Editor(), u"9");
    EXPECT_TRUE(press(VK_RETURN));
    EXPECT_EQ(window->Editor(), nullptr);
    EXPECT_EQ(InstrumentPlaybackModel::RouteChannel(0), 8);
}

TEST_F(InstrumentListWindowTest, TheInstrumentCellGivesTheStaffAnotherInstrumentAndTheInstrumentViewGroupsIt) {
    // The drop-down's items: New Instrument..., (none), then Flute (3) and Piano (4).
    WindowCore::SetMenuRobot([](HMENU) { return 3u; });
    // The robot answers the menu while the press is being handled, so the choice is already in the
    // model when Click returns.
    Click(0, Window::kInstrumentColumn);
    EXPECT_EQ(GetInstrumentPlaybackModel().GetSlotRoute(0), 1);
    EXPECT_EQ(Column(Window::kInstrumentColumn), (std::vector<std::u16string>{u"Flute", u"Flute"}));
    window->SetViewMode(Window::kInstrumentView);
    // Flute has both staves (its group opens into two rows), Piano none.
    ASSERT_EQ(window->CountRows(), 2);
    EXPECT_EQ(window->CellText(0, Window::kInstrumentColumn), u"Flute");
    EXPECT_EQ(window->CellText(1, Window::kInstrumentColumn), u"Piano");
    EXPECT_EQ(window->List()->GetRowCount(0), 2);
    EXPECT_EQ(window->CellText(1, Window::kNameColumn), u"(no staff)");
    Click(0, Window::kNameColumn, 2);
    ASSERT_EQ(window->CountRows(), 3);
    // The group's first row stands for its first staff, so opening adds one row for the second:
    // slot 1, and three rows with Piano.
    EXPECT_EQ(window->RowAt(1).slot, 1);
    // A rename sorts the instrument again.
    RecordingUiService& ui = ResetRecordingUiService();
    // Names are compared without regard to case, so "piano" collides with the existing "Piano".
    EXPECT_FALSE(Type(0, Window::kInstrumentColumn, u"piano"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u"Another instrument already has this name.");
    window->EndCellEdit(true, false);
    EXPECT_TRUE(Type(0, Window::kInstrumentColumn, u"Recorder"));
    std::u16string stored;
    // The rename changes only the name; the instrument keeps its number 1, by which the routes and
    // rows refer to it.
    ASSERT_TRUE(LoadRouteName(1, stored));
    EXPECT_EQ(stored, u"Recorder");
    // Piano first now; the open group of rows goes with the instrument.
    EXPECT_EQ(window->List()->FindEntry(1), 1);
    EXPECT_EQ(window->CellText(1, Window::kInstrumentColumn), u"Recorder");
    // Row 0 is Piano, row 1 Recorder with its first staff and row 2 its second staff.
    EXPECT_EQ(window->CountRows(), 3);
}

// The program-name and percussion-map cells of an instrument in the instrument view.
class InstrumentListMenusTest : public ScoreTest {
protected:
    // Defines no instruments and creates no window: the test first needs its maps, menu and route
    // in place.
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        DestroyInstrumentListWindow();
        WindowCore::SetMenuRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
};

TEST_F(InstrumentListMenusTest, TheInstrumentListWindowStoresAChosenPatchAndMapInTheRouteAsOneUndoStepEach) {
    // The built-in maps must be in the table before Jazz is added, which puts Jazz at index 1, the
    // index expected at the end.
    InitPercMidiMaps();
    PercMidiMap& jazz = PercMidiMapTable().emplace_back();
    jazz.name = jazz.displayName = u"Jazz";
    // The shared map menu is filled by hand; its item ids count from 1, so id 2 chooses the map at
    // index 1.
    SVMenu& maps = *GetPercMIDIMapMenu();
    ASSERT_TRUE(maps.Create());
    maps.AppendItem(1, "General MIDI");
    maps.AppendItem(2, "Jazz");
    PlaybackRoute route;
    route.channel = 2;
    route.patch.Set(PatchType::kProgramOnly, 0, 0, 0);
    ASSERT_TRUE(SaveRoute(4, route));
    // The name's record number is one above the instrument number: instrument 4 has its name under
    // 5.
    ASSERT_GE(SaveOtherWString(OtherTag::ChannelName, 5, 0, u"Strings"), 0);
    std::vector<std::u16string> before, after;
    // One robot serves both menus and tells them apart by handle. It picks item 2, Jazz, in the
    // map menu, and 148 in the program menu, which is program 48 and shows as 49.
    WindowCore::SetMenuRobot([&](HMENU shown) { return shown == maps.GetHMenu() ? 2u : 100u + 48u; });
    ASSERT_TRUE(CreateInstrumentListWindow());
    UInstrumentListWindow& window = *GetInstrumentListWindow();
    window.SetViewMode(UInstrumentListWindow::kInstrumentView);
    // The instrument has a row although no staff plays it.
    ASSERT_EQ(window.CountRows(), 1);
    for (int column : {UInstrumentListWindow::kInstrumentColumn, UInstrumentListWindow::kChannelColumn,
                       UInstrumentListWindow::kProgramNameColumn, UInstrumentListWindow::kPercussionMapColumn})
        before.push_back(window.CellText(0, column));
    // The program is chosen first and the map second, so the map's step is the latest one when the
    // undo text is read.
    for (int column : {UInstrumentListWindow::kProgramNameColumn, UInstrumentListWindow::kPercussionMapColumn}) {
        const RECT cell = window.CellRect(0, column);
        window.OnListMouse(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, 0, WM_LBUTTONDOWN);
        after.push_back(window.CellText(0, column));
    }
    // Destroyed before the checks, which from here on read the collected texts and the stored
    // route only.
    DestroyInstrumentListWindow();
    EXPECT_EQ(before, (std::vector<std::u16string>{u"Strings", u"3", u"1 Acoustic Grand Piano", u"General MIDI"}));
    EXPECT_EQ(after, (std::vector<std::u16string>{u"49 String Ensemble 1", u"Jazz"}));
    EXPECT_EQ(LoadRoute(4).patch.GetProgram(), 48);
    EXPECT_EQ(GetPercMidiMapIndex(LoadRoute(4).percussionMap), 1);
    WCHAR undo[64] = {};
    ASSERT_TRUE(GetUndoMenuText(undo, 64, false));
    EXPECT_NE(std::u16string(undo).find(u"Change Percussion Map"), std::u16string::npos);
    // This takes back the map's step alone; the program chosen before it stays.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(LoadRoute(4).percussionMap, 0);
    EXPECT_EQ(LoadRoute(4).patch.GetProgram(), 48) << "the patch is a step of its own";
}

TEST(InstrumentListDecibelsTest, TypedDecibelsBecomeHundredthsWithMinusInfinityBelowTheLowest) {
    struct Case {
        const char16_t* text;
        bool valid;
        int value;
    };
    // Values are decibels times 100: -3.5 gives -350. The lowest finite one is -144, or -14400,
    // and anything below becomes minus infinity, as does a minus without a number. 6.02 is the
    // highest accepted, 6.03 is refused, and text without a number reads as 0.
    const Case cases[] = {{u"-Infinity", true, Decibels::kMinusInfinity},
                          {u"-i", true, Decibels::kMinusInfinity},
                          {u"-", true, Decibels::kMinusInfinity},
                          {u"-144", true, -14400},
                          {u"-145", true, Decibels::kMinusInfinity},
                          {u"6.02", true, 602},
                          {u"-3.5", true, -350},
                          {u"abc", true, 0},
                          {u"6.03", false, 0},
                          {u"1000", false, 0}};
    for (const Case& c : cases) {
        // Set back for each case, so that a result from the case before cannot pass for this one.
        // The value is compared for accepted texts only.
        int16_t value = 0;
        EXPECT_EQ(ParseDecibels(nullptr, c.text, value), c.valid) << Shown(c.text);
        if (c.valid) {
            EXPECT_EQ(value, c.value) << Shown(c.text);
        }
    }
    EXPECT_EQ(DecibelText(-350), u"-3.5");
    EXPECT_EQ(DecibelText(602), u"6.02");
    // One hundredth below the lowest finite value already shows as minus infinity, matching what
    // the parser does with -145.
    EXPECT_EQ(DecibelText(-14401), u"-inf");
    EXPECT_EQ(DecibelText(Decibels::kMinusInfinity), u"-inf");
}

} // namespace

namespace {

TEST_F(InstrumentListWindowTest, TheWindowsAccessorsAnswerForItsRowsColumnsAndEdits) {
    EXPECT_EQ(window->GetListWindowHandle(), window->m_hWnd);
    // The first state is read instead of assumed; each toggle must answer with the new state.
    const bool shown = window->IsShown();
    EXPECT_EQ(ToggleInstrumentListWindow(), !shown);
    EXPECT_EQ(ToggleInstrumentListWindow(), shown) << "twice is the first state again";
    ASSERT_NE(window->List(), nullptr);
    const int flute = FindInstrumentRow(1);
    ASSERT_GE(flute, 0);
    EXPECT_EQ(window->List()->GetInstrumentNumber(flute), 1);
    EXPECT_EQ(FindInstrumentRow(7), -2) << "an instrument without a row";
    // The pairs test both edges: -1 to 3 are layer columns, while -2 and 4 just outside are not.
    for (const auto& [column, layer] : {std::pair{-2, false}, {-1, true}, {0, true}, {3, true}, {4, false}})
        EXPECT_EQ(Window::IsLayerColumn(column), layer) << column;
    int32_t bounds = 0;
    ASSERT_TRUE(window->ColumnBoundsValid(Window::kChannelColumn, bounds));
    const RECT cell = window->CellRect(0, Window::kChannelColumn);
    // The two edges are packed into one number, left in the low 16 bits and right in the high
    // ones: 100 and 140 give 140 * 65536 + 100. The int16_t casts bring back the sign of an edge
    // scrolled past the left border.
    EXPECT_EQ(int16_t(bounds & 0xFFFF), cell.left);
    EXPECT_EQ(int16_t(uint32_t(bounds) >> 16), cell.right);
    RECT part{};
    // The top comes from the given row rectangle, the sides from the column.
    EXPECT_TRUE(window->ColumnRect(part, RECT{0, 40, 900, 58}, Window::kChannelColumn));
    EXPECT_EQ(part.top, 40);
    EXPECT_EQ(part.left, cell.left);
    // kColumns is one past the last column and has no bounds.
    EXPECT_FALSE(window->ColumnBounds(Window::kColumns, bounds));
    EXPECT_EQ(window->EditedRow(), -1);
    Click(1, Window::kChannelColumn);
    ASSERT_NE(window->Editor(), nullptr);
    EXPECT_EQ(window->EditedRow(), 1);
    EXPECT_EQ(window->EditedColumn(), Window::kChannelColumn);
    window->EndCellEdit(true, false);
    EXPECT_EQ(window->EditedColumn(), -1);
    RebuildInstrumentList();
    RefreshInstrumentListItems();
    EXPECT_EQ(window->CountRows(), 2);
    DestroyInstrumentListWindow();
    // The pointer is dangling after the destroy call, so it is cleared.
    window = nullptr;
    EXPECT_EQ(FindInstrumentRow(1), -2) << "no window";
}

TEST_F(InstrumentListWindowTest, AStaffPlayingOneInstrumentThroughoutCountsOnceAndItsRowStandsForTheWholeStaff) {
    // The second staff's chords play the piano: the piano has the first staff whole and that one entry.
    GetInstrumentPlaybackModel().SetEntryRoute(1, 4, 0, false);
    // The entry was changed in the model directly, so the window has to be told before its rows
    // are asked.
    window->OnPlaybackModelRebuilt();
    const int piano = window->ListPositionOf(0), flute = window->ListPositionOf(1);
    ASSERT_GE(piano, 0);
    ASSERT_GE(flute, 0);
    // The piano counts the first staff, whole, as one and entry 4 of the second as another. The
    // flute keeps the second staff's other five entries: 0, 1, 2, 3 and 5.
    EXPECT_EQ(window->List()->GetRowCount(piano), 2);
    EXPECT_EQ(window->List()->GetRowCount(flute), 5);
    const struct {
        int position, count, slot, entry;
    } cases[] = {{piano, 0, 0, -1}, {piano, 1, 1, 4},   {piano, 2, -1, -1}, {flute, 0, 1, 0},
                 {flute, 4, 1, 5},  {flute, 5, -1, -1}, {9, 0, -1, -1}};
    // Each case asks which staff and entry stand at a count within an instrument. Entry -1 with a
    // valid slot means the whole staff; -1 for both means there is no such row, past the last
    // count or at an unknown position.
    for (const auto& c : cases) {
        // Both start at 7, which no case expects, so an output left unset is noticed.
        int slot = 7, entry = 7;
        window->RowToStaffLayer(c.position, c.count, slot, entry);
        EXPECT_EQ(std::pair(slot, entry), std::pair(c.slot, c.entry)) << c.position << "/" << c.count;
    }
    EXPECT_EQ(window->RowKind(-1), 2);
    EXPECT_EQ(window->RowKind(-2), 1);
    // An instrument in the list gives 3 plus its position. Position 0 therefore gives 3 as well,
    // the same answer as an unknown number.
    EXPECT_EQ(window->RowKind(1), 3 + flute);
    EXPECT_EQ(window->RowKind(7), 3) << "not in the list";
    int16_t channel = 0, kind = 0;
    ScvPatch patch;
    // The argument is an instrument number, not a row. The special number -2 comes back in both
    // values, and an unknown instrument gives -1 for both with program 0.
    window->RowDetails(1, channel, kind, patch);
    EXPECT_EQ(std::pair(channel, kind), std::pair(int16_t{1}, int16_t{0}));
    window->RowDetails(-2, channel, kind, patch);
    EXPECT_EQ(std::pair(channel, kind), std::pair(int16_t{-2}, int16_t{-2}));
    window->RowDetails(7, channel, kind, patch);
    EXPECT_EQ(std::pair(channel, kind), std::pair(int16_t{-1}, int16_t{-1}));
    EXPECT_EQ(patch.GetProgram(), 0);
}

} // namespace

TEST_F(InstrumentListWindowTest, TheEditedVolumeCellSendsItsRowsControllersAndTheChoiceOpensAtTheCell) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    EXPECT_EQ(window->EditedSliderValue(), -1) << "no edit";
    EXPECT_FALSE(window->ApplySliderValue(kVolumeController, 50)) << "no edit";
    // Set before the edit opens, because the slider value checked below is the volume found at
    // that moment.
    model.SetChannelVolume(1, 90);
    Click(1, Window::kVolumeColumn);
    ASSERT_NE(window->Editor(), nullptr);
    EXPECT_EQ(window->EditedSliderValue(), 90) << "the flute's volume when its edit opened";
    struct Case {
        int controller;
        bool sent;
    };
    // With the volume cell open, the slider still sends pan and reverb to the same row's channel;
    // controller 11 is not one of its own and is refused.
    for (const Case& c :
         {Case{kVolumeController, true}, Case{kPanController, true}, Case{kReverbController, true}, Case{11, false}})
        EXPECT_EQ(window->ApplySliderValue(c.controller, 33), c.sent) << c.controller;
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelVolume(1), 33);
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelPan(1), 33);
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelReverb(1), 33);
    EXPECT_EQ(InstrumentPlaybackModel::GetChannelVolume(0), 101) << "the piano's row was not edited";
    window->EndCellEdit(true, false);
    EXPECT_EQ(window->EditedSliderValue(), -1);

    // The window's option box is the time-code display.
    for (bool on : {true, false}) {
        window->SetOptionChecked(on);
        EXPECT_EQ(window->IsOptionChecked(), on);
    }

    // The choice lists New Instrument..., (none), Flute and Piano, the given item checked; the one chosen answers.
    std::vector<UINT> checked;
    // The robot runs while the menu is open, so it can note the checked items before answering
    // with 2, the item (none).
    WindowCore::SetMenuRobot([&](HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                checked.push_back(GetMenuItemID(menu, i));
        return 2u;
    });
    // The popup only returns the choice and stores nothing: the press below still finds Piano
    // checked, and only that press changes the staff's instrument.
    EXPECT_EQ(window->OpenInPlacePopup(window->CellRect(0, Window::kInstrumentColumn), 4), 2);
    EXPECT_EQ(checked, std::vector<UINT>{4u});
    checked.clear();
    Click(0, Window::kInstrumentColumn);
    EXPECT_EQ(checked, std::vector<UINT>{4u}) << "the piano's staff shows Piano checked";
    EXPECT_EQ(model.GetSlotRoute(0), -1) << "(none) chosen";
}

// The model rebuilt from the document with its list to refresh (an undo, an opened score) brings the Score Manager
// along: one the user keeps shown comes back with the document's rows; a rebuild that only follows the model leaves
// it as it is.
TEST_F(InstrumentListWindowTest, ARebuildThatRefreshesTheListBringsTheScoreManagerAlong) {
    // Made anew: an earlier test's Score Manager may have outlived its window.
    DestroyScoreManagerController();
    // Asking for the controller creates it when there is none, so this one belongs to this test.
    ScoreManagerController* manager = GetScoreManagerController();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->view, nullptr);
    // Marked as shown and then hidden at the view only: the user's wish stays on while the window
    // is out of sight, the state a refreshing rebuild has to end.
    SetScoreManagerShown(true);
    manager->view->Show(false);
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    ASSERT_TRUE(model.Rebuild(false));
    EXPECT_FALSE(manager->view->IsVisible()) << "the model's own rebuild";
    EXPECT_EQ(window->CountRows(), 2) << "the window's rows are built again all the same";
    ASSERT_TRUE(model.Rebuild(true));
    EXPECT_TRUE(manager->view->IsVisible());
    DestroyScoreManagerController();
}
