// The main frame's menus and keys: the menu bar of its resource with each item's state from the command route, the
// keys of its accelerator table, the score view's context menu and the tool menus put into the menu bar.

#include "ProgramFixture.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Shell/CommandStates.h"
#include "support/Mensor/ScoreBuilder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The page view's arrangements and the commands that choose them.
struct PageArrangementCase {
    UINT id;
    int mode;
    bool facing;
};
constexpr PageArrangementCase kPageArrangementCases[] = {
    {53178, PageDisplay::OnePage, false},        {58507, PageDisplay::OnePage, true},
    {58508, PageDisplay::Rows, false},           {53173, PageDisplay::Rows, true},
    {53174, PageDisplay::HorizontalRow, false},  {53175, PageDisplay::HorizontalRow, true},
    {53176, PageDisplay::VerticalColumn, false}, {53177, PageDisplay::VerticalColumn, true},
};

class MenusTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        bar = ::GetMenu(Main()->m_hWnd);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        WindowCore::SetKeyDown(VK_CONTROL, false);
        ProgramTest::TearDown();
    }
    // The popup of the menu bar whose text is this, opened as a click on it opens it.
    HMENU Open(const char16_t* text) {
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            WCHAR item[64] = {};
            GetMenuStringW(bar, static_cast<UINT>(i), item, 64, MF_BYPOSITION);
            if (std::u16string(item) == text) {
                HMENU popup = GetSubMenu(bar, i);
                ::SendMessageW(Main()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
                return popup;
            }
        }
        ADD_FAILURE() << "no popup " << Narrow(CString(text));
        return nullptr;
    }
    bool Grayed(UINT id) const { return GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED; }
    bool Checked(UINT id) const { return GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED; }
    // A popup inside a popup, opened as the pointer opens it.
    HMENU OpenInside(HMENU menu, const char16_t* text) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR item[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), item, 64, MF_BYPOSITION);
            if (std::u16string(item) == text) {
                HMENU popup = GetSubMenu(menu, i);
                ::SendMessageW(Main()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
                return popup;
            }
        }
        ADD_FAILURE() << "no popup " << Narrow(CString(text));
        return nullptr;
    }
    static CommandState State(UINT id) {
        CommandState state;
        GetCommandState(id, state);
        return state;
    }
    // Exactly the arrangement's command is checked, and every one is enabled as the view mode says.
    static void ExpectChecked(UINT chosen, bool enabled) {
        for (const PageArrangementCase& a : kPageArrangementCases) {
            SCOPED_TRACE(a.id);
            const CommandState state = State(a.id);
            EXPECT_TRUE(state.setEnable);
            EXPECT_EQ(state.enable, enabled);
            EXPECT_TRUE(state.setCheck);
            EXPECT_EQ(state.check, a.id == chosen);
            EXPECT_EQ(state.textId, 0);
        }
    }
    HMENU bar = nullptr;
};

} // namespace

TEST_F(MenusTest, TheMenuBarShowsEveryCommandAndGraysWhatNoSubsystemTakesYet) {
    const int topItems = GetMenuItemCount(bar);
    // The eleven menus of the bar, the Plug-ins menu among them, and the menu of the current tool, Simple Entry,
    // after the sixth.
    EXPECT_EQ(topItems, 12);
    WCHAR toolMenu[32] = {};
    GetMenuStringW(bar, 6, toolMenu, 32, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(toolMenu), u"&Simple");
    // Nothing open: the score's commands have no one to take them.
    Open(u"&File");
    EXPECT_TRUE(Grayed(kCmdFileSave));
    EXPECT_FALSE(Grayed(10003)) << "Open is the main frame's";
    EXPECT_TRUE(Grayed(kCmdFilePrint)) << "printing is the score view's";

    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    const struct {
        const char16_t* popup;
        UINT id;
        bool grayed;
    } items[] = {
        {u"&File", kCmdFileSave, false},
        {u"&File", kCmdFilePrint, false},
        {u"&File", kCmdFilePageSetup, false},
        {u"&Edit", kCmdEditUndo, true},
        {u"&View", kCmdViewPageView, false},
        {u"&View", kCmdViewZoomIn, false},
        {u"&Tools", kCmdHandGrabberTool, false},
        {u"M&IDI", kCmdMIDIPlay, false},
        {u"M&IDI", kCmdMIDISetup, false},
        {u"&Window", kCmdWindowMainToolPalette, false},
        {u"&Mass Edit", kCmdMassEditRebarMusic, true},
        {u"&Plug-ins", 49799, true}, // no plug-in folder in the tests: the placeholder stays, grayed
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.id);
        HMENU popup = Open(item.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_NE(GetMenuState(popup, item.id, MF_BYCOMMAND), static_cast<UINT>(-1)) << "in its popup, not hidden";
        EXPECT_EQ(Grayed(item.id), item.grayed);
    }
    // Check marks come from the same route: the view mode and the bars shown.
    Open(u"&View");
    EXPECT_TRUE(Checked(kCmdViewPageView));
    EXPECT_FALSE(Checked(kCmdViewScrollView));
    Open(u"&Window");
    EXPECT_EQ(Checked(kCmdWindowMainToolPalette), Main()->GetPalette(kMainPaletteId)->IsVisible() != FALSE);
    EXPECT_EQ(GetMenuItemCount(bar), topItems);
}

TEST_F(MenusTest, TheKeysOfTheMainFrameRunTheirCommands) {
    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    HWND view = View(document)->m_hWnd;
    ::SetFocus(view);
    const int zoom = GetCurrentZoom();
    PressKey(view, VK_OEM_PLUS, true);
    EXPECT_GT(GetCurrentZoom(), zoom) << "Ctrl and + zoom in";
    PressKey(view, VK_OEM_MINUS, true);
    EXPECT_EQ(GetCurrentZoom(), zoom) << "Ctrl and - zoom out";
    PressKey(view, VK_OEM_PLUS, false);
    EXPECT_EQ(GetCurrentZoom(), zoom) << "+ alone is no key of the table";

    // Ctrl+S saves the changed score where it came from.
    const std::filesystem::path file(std::u16string(document->GetPathName().Str()));
    std::filesystem::remove(file);
    SetDocumentDirtyValue(document->GetDocumentKey(), kDocumentChanged);
    PressKey(view, 'S', true);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(GetDocumentDirtyValue(document->GetDocumentKey()), kDocumentUnchanged);
    // Ctrl+W closes the window of the unchanged score.
    PressKey(view, 'W', true);
    EXPECT_EQ(Main()->MDIGetActive(), nullptr);
    EXPECT_EQ(GetCurrentDocumentWindow(), nullptr);
}

// A right click in the score view is the hand grabber's until the button is released; the context menu is the
// main frame's answer to a context-menu request that reaches it.
TEST_F(MenusTest, TheMainFramesContextMenuShowsItsItemsStates) {
    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    HWND view = View(document)->m_hWnd;
    int shown = 0;
    bool selectAllGrayed = false, pageViewChecked = false;
    WindowCore::SetMenuRobot([&](HMENU menu) {
        ++shown;
        EXPECT_EQ(GetMenuItemID(menu, 0), kCmdViewZoomIn);
        selectAllGrayed = GetMenuState(menu, kCmdEditSelectAll, MF_BYCOMMAND) & MF_GRAYED;
        pageViewChecked = GetMenuState(menu, kCmdViewPageView, MF_BYCOMMAND) & MF_CHECKED;
        return kCmdViewZoomIn;
    });
    const int zoom = GetCurrentZoom();
    ::PostMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 40));
    ::PostMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(40, 40));
    Pump();
    EXPECT_EQ(shown, 0) << "the right button ran the hand grabber";
    ::PostMessageW(Main()->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(40, 40));
    Pump();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(selectAllGrayed) << "selecting arrives with the tools";
    EXPECT_TRUE(pageViewChecked);
    EXPECT_GT(GetCurrentZoom(), zoom) << "the chosen command ran";
}

TEST_F(MenusTest, AToolMenuGoesInOnceAtItsPlaceAndComesOutAgain) {
    const int count = GetMenuItemCount(bar);
    EXPECT_EQ(Main()->InsertToolMenu(9000), nullptr) << "no such menu in the resources";
    HMENU debug = Main()->InsertToolMenu(14000);
    ASSERT_NE(debug, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), count + 1);
    EXPECT_EQ(GetSubMenu(bar, 9), debug) << "after the eight menus of the bar and the current tool's menu";
    WCHAR caption[32] = {};
    GetMenuStringW(bar, 9, caption, 32, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(caption), u"&Debug");
    ASSERT_EQ(GetMenuItemCount(debug), 1) << "the caption item is taken out";
    EXPECT_EQ(GetMenuItemID(debug, 0), 49037u);
    EXPECT_EQ(Main()->InsertToolMenu(14000), nullptr) << "inserted once";
    EXPECT_EQ(GetMenuItemCount(bar), count + 1);
    Main()->RemoveToolMenu(14000);
    EXPECT_EQ(GetMenuItemCount(bar), count);
    EXPECT_FALSE(IsMenu(debug));
    Main()->RemoveToolMenu(14000);
    EXPECT_EQ(GetMenuItemCount(bar), count) << "a menu not present is not removed";
}

// The file toolbar's Open button drops the open menu from its arrow, one pixel below the button.
TEST_F(MenusTest, TheOpenButtonsArrowDropsTheOpenMenuBelowTheButton) {
    CToolBar& toolbar = Main()->FileToolbar();
    const int open = toolbar.CommandToIndex(10003);
    ASSERT_GE(open, 0);
    EXPECT_TRUE(toolbar.GetButtonStyle(open) & TBSTYLE_DROPDOWN);
    RECT button, neighbour;
    toolbar.GetItemRect(open, &button);
    toolbar.GetItemRect(open + 1, &neighbour);
    EXPECT_GT(button.right - button.left, neighbour.right - neighbour.left) << "the arrow widens the button";
    EXPECT_LE(button.right, neighbour.left) << "buttons after it move along";

    std::vector<UINT> items;
    WindowCore::SetMenuRobot([&](HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            items.push_back(GetMenuItemID(menu, i));
        return 0u;
    });
    const auto click = [&](LONG x) {
        const LPARAM at = MAKELPARAM(x, (button.top + button.bottom) / 2);
        ::PostMessageW(toolbar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(toolbar.m_hWnd, WM_LBUTTONUP, 0, at);
        Pump();
    };
    click(button.right - 3);
    EXPECT_EQ(items, (std::vector<UINT>{10003, 35607, 35409, 35404}));
    POINT below{button.left, button.bottom + 1};
    ::ClientToScreen(toolbar.m_hWnd, &below);
    EXPECT_EQ(WindowCore::LastPopupPoint().x, below.x);
    EXPECT_EQ(WindowCore::LastPopupPoint().y, below.y);

    // Another button of the bar drops nothing.
    items.clear();
    toolbar.GetItemRect(open + 1, &button);
    click(button.right - 3);
    EXPECT_TRUE(items.empty());
}

// Colour display, the MIDI echo and automatic music spacing switch on and off, their check marks following.
TEST_F(MenusTest, ToggleCommandsSwitchTheirStateAndItsCheckMark) {
    const struct {
        const char16_t* popup;
        UINT id;
        std::function<bool()> state;
    } toggles[] = {
        {u"&View", 10606, [] { return GetColorDisplay(); }},
        {u"M&IDI", 11802, [] { return GetMidiEchoMode() != 0; }},
        {u"&Document", 34019, [] { return AutoMusicSpacingOption(); }},
        {u"&Document", kCmdDocumentAutomaticLayoutUpdate, [] { return GetLayoutRecalcOptions().recalcAuto; }},
    };
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.id);
        const bool before = toggle.state();
        for (const bool expected : {!before, before}) {
            Command(toggle.id);
            EXPECT_EQ(toggle.state(), expected);
            Open(toggle.popup);
            EXPECT_EQ(Checked(toggle.id), expected);
        }
    }
    // On from any mode it goes off; off, it comes on in mode 3 whatever mode it had before.
    for (const int32_t mode : {0, 1, 4}) {
        SetMidiEchoMode(mode);
        Command(11802);
        EXPECT_EQ(GetMidiEchoMode(), mode == 0 ? 3 : 0) << mode;
        Command(11802);
        EXPECT_EQ(GetMidiEchoMode(), mode == 0 ? 0 : 3) << mode;
    }
    SetMidiEchoMode(0);
}

// The state a command's update handler gives its item.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int on) override { checked = on; }
    bool enabled = true;
    int checked = -1;
};

// The editing tools' option 434 switches on and off with a score open, its check mark following; without one its
// command is grayed. The tool option command only turns its flag on.
TEST_F(MenusTest, TheEditingToolOptionTogglesWithAScoreAndTheToolOptionTurnsOn) {
    RecordingCmdUI ui;
    ui.m_nID = kCmdEditingToolOption;
    ASSERT_TRUE(ui.DoUpdate(Main()));
    EXPECT_FALSE(ui.enabled) << "no score is open";
    ASSERT_NE(ProgramTest::Open(WriteTwoPageScore("song.mus")), nullptr);
    const bool before = GetProgramOption434();
    for (const bool expected : {!before, before}) {
        Command(kCmdEditingToolOption);
        EXPECT_EQ(GetProgramOption434(), expected);
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ProgramOption434), expected ? 1 : 0) << "kept with the options";
        ui.DoUpdate(Main());
        EXPECT_TRUE(ui.enabled);
        EXPECT_EQ(ui.checked, expected ? 1 : 0);
    }
    EXPECT_FALSE(IsToolOptionFlagOn());
    for (int i = 0; i < 2; ++i) {
        Command(kCmdToolOptionFlagOn);
        EXPECT_TRUE(IsToolOptionFlagOn()) << "on, and on again";
    }
}

TEST_F(MenusTest, EachArrangementCommandChoosesItsArrangementAndIsTheOneChecked) {
    const CommandState closed = State(53178);
    EXPECT_TRUE(closed.setEnable && !closed.enable) << "no page view is shown without a window";
    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    for (const PageArrangementCase& a : kPageArrangementCases) {
        SCOPED_TRACE(a.id);
        Command(a.id);
        EXPECT_EQ(GetPageDisplayMode(), a.mode);
        EXPECT_EQ(IsFacingPages(), a.facing);
        ExpectChecked(a.id, true);
    }
    // Scroll view grays them, still checked, and a command that reaches the frame changes nothing.
    Command(kCmdViewScrollView);
    ExpectChecked(53177, false);
    Command(53174);
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::VerticalColumn);
    EXPECT_TRUE(IsFacingPages());
    Command(kCmdViewPageView);
    ExpectChecked(53177, true);

    // The View menu's arrangement items show it.
    HMENU view = Open(u"&View");
    ASSERT_NE(view, nullptr);
    HMENU arrangement = OpenInside(view, u"Page &Arrangement");
    ASSERT_NE(arrangement, nullptr);
    EXPECT_EQ(GetMenuItemCount(arrangement), 8);
    EXPECT_EQ(GetMenuState(arrangement, 53177, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), UINT{MF_CHECKED});
    EXPECT_EQ(GetMenuState(arrangement, 53178, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u);
}

TEST_F(MenusTest, EachWindowKeepsItsOwnArrangement) {
    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    CScorvoChildFrame* first = Frame(document);
    Command(53175);
    Command(kCmdWindowNewWindow);
    ASSERT_EQ(document->Views().size(), 2u);
    CScorvoChildFrame* second = Frame(document, 1);
    EXPECT_EQ(GetPageDisplayFlags(), 0) << "a new window takes the arrangement of the settings";
    Command(58508);
    Main()->MDIActivate(first);
    Pump();
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::HorizontalRow);
    EXPECT_TRUE(IsFacingPages());
    Main()->MDIActivate(second);
    Pump();
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::Rows);
    EXPECT_FALSE(IsFacingPages());
}

TEST_F(MenusTest, TheSpecialStaffCommandsFollowTheSpecialStavesAndTheirRecords) {
    CScorvoDoc* document = ProgramTest::Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    {
        ScoreBuilder builder;
        builder.Parts(1);
    }
    EXPECT_FALSE(State(53149).enable) << "no special staff";
    EXPECT_FALSE(State(53148).enable);
    CommandState toggle = State(53150);
    EXPECT_TRUE(toggle.setEnable && toggle.enable) << "the score";
    EXPECT_FALSE(toggle.setCheck);
    EXPECT_EQ(toggle.textId, static_cast<int32_t>(LibraryString::AddSpecialStaffItem));

    INSTUSED staff(kScoreIUList, 0);
    staff.SetKind(kIUSpecialStaff);
    ASSERT_TRUE(staff.Save(kScoreIUList, 0, true));
    const int16_t special = staff.inst;
    ASSERT_GT(InstToSlot(kFirstSpecialIUList, special, kIUSpecialStaff), 0) << "the special list follows";
    EXPECT_TRUE(State(53149).enable) << "exactly one special staff";
    EXPECT_EQ(State(53154).textId, static_cast<int32_t>(LibraryString::RemoveSpecialStaffItem));

    // Its records count up to two; a record of a plain staff does not count.
    const int32_t record[3] = {};
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special + 1), 1, record), 0);
    EXPECT_FALSE(State(53148).enable);
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special), 1, record), 0);
    EXPECT_TRUE(State(53148).enable);
    EXPECT_EQ(CountSpecialStaffDetails(5), 1);
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special), 2, record), 0);
    EXPECT_FALSE(State(53148).enable) << "two records";
    EXPECT_EQ(CountSpecialStaffDetails(2), 2);

    SetCurrentPart(1, false);
    EXPECT_FALSE(State(53150).enable) << "a linked part";
    SetCurrentPart(0, false);
    // Any other command gets no state: its item stays as it is.
    const CommandState none = State(53151);
    EXPECT_FALSE(none.setEnable || none.setCheck || none.textId != 0);
    EXPECT_TRUE(HandleProgramCommand(60305));
    EXPECT_FALSE(HandleProgramCommand(53151));
}
