// The page view's arrangement commands and the special-staff commands: what each command's menu item shows, and
// the arrangement each window keeps.

#include "ProgramFixture.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/PartDefinition.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Media/MidiBackend.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Win/Shell/CommandStates.h"
#include "Scv/Win/Shell/MidiDriverStartup.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Sends menu commands to the program and compares the state each item would show, enabled, checked
// or renamed, with the state of the document. The arrangement table serves twice: it supplies the
// commands to send and, after each one, the whole set to check, so a second checked item is
// noticed too. The answers depend on the active window, its view, the current part and the special
// staves, so the steps within a test build on each other. The last fixture covers a command posted
// straight to the main window, with a loopback MIDI output in place of a device.
struct PageArrangementCase {
    UINT id;
    int mode;
    bool facing;
};

// Each display mode comes twice, first without and then with facing pages. The ids follow no
// usable order, so the pairing is written out instead of computed.
constexpr PageArrangementCase kPageArrangementCases[] = {
    {53178, PageDisplay::OnePage, false},        {58507, PageDisplay::OnePage, true},
    {58508, PageDisplay::Rows, false},           {53173, PageDisplay::Rows, true},
    {53174, PageDisplay::HorizontalRow, false},  {53175, PageDisplay::HorizontalRow, true},
    {53176, PageDisplay::VerticalColumn, false}, {53177, PageDisplay::VerticalColumn, true},
};

class CommandStatesTest : public ProgramTest {
protected:
    static constexpr UINT kScrollView = 10602, kPageView = 10601, kNewWindow = 58575;

    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Starts from a fresh state, so a command that gets no answer can be told by its set flags
    // staying false.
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
            // The set flag says that a value is to be applied, and the value stands beside it. A
            // grayed item therefore has setEnable true and enable false, which is not the same as
            // no answer.
            EXPECT_TRUE(state.setEnable);
            EXPECT_EQ(state.enable, enabled);
            EXPECT_TRUE(state.setCheck);
            EXPECT_EQ(state.check, a.id == chosen);
            EXPECT_EQ(state.textId, 0);
        }
    }
    // The popup of the menu whose text is this, told that it opens; null when there is none.
    HMENU OpenPopup(HMENU menu, const char16_t* text) {
        // The texts are compared whole, with the ampersand of the shortcut letter, so callers pass
        // it too.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR item[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), item, 64, MF_BYPOSITION);
            if (std::u16string(item) == text) {
                // WM_INITMENUPOPUP is what Windows sends before a popup is drawn. Sending it here
                // lets the window bring the items up to date; without it the test would read their
                // earlier states.
                HMENU popup = GetSubMenu(menu, i);
                ::SendMessageW(Main()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
                return popup;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(CommandStatesTest, EachArrangementCommandChoosesItsArrangementAndIsTheOneChecked) {
    const CommandState closed = State(53178);
    EXPECT_TRUE(closed.setEnable && !closed.enable) << "no page view is shown without a window";
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    for (const PageArrangementCase& a : kPageArrangementCases) {
        SCOPED_TRACE(a.id);
        Command(a.id);
        EXPECT_EQ(GetPageDisplayMode(), a.mode);
        EXPECT_EQ(IsFacingPages(), a.facing);
        ExpectChecked(a.id, true);
    }
    // Scroll view grays them, still checked, and a command that reaches the frame changes nothing.
    Command(kScrollView);
    // 53177 is the last row of the table, so its arrangement is the one in force when the loop
    // ends.
    ExpectChecked(53177, false);
    Command(53174);
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::VerticalColumn);
    EXPECT_TRUE(IsFacingPages());
    Command(kPageView);
    ExpectChecked(53177, true);

    // The View menu's arrangement items show it.
    HMENU view = OpenPopup(::GetMenu(Main()->m_hWnd), u"&View");
    ASSERT_NE(view, nullptr);
    HMENU arrangement = OpenPopup(view, u"Page &Arrangement");
    ASSERT_NE(arrangement, nullptr);
    EXPECT_EQ(GetMenuItemCount(arrangement), 8);
    // The mask keeps both bits, so equality with MF_CHECKED alone also proves that the item is not
    // grayed.
    EXPECT_EQ(GetMenuState(arrangement, 53177, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), UINT{MF_CHECKED});
    EXPECT_EQ(GetMenuState(arrangement, 53178, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), 0u);
}

TEST_F(CommandStatesTest, EachWindowKeepsItsOwnArrangement) {
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    CScorvoChildFrame* first = Frame(document);
    Command(53175);
    Command(kNewWindow);
    ASSERT_EQ(document->Views().size(), 2u);
    CScorvoChildFrame* second = Frame(document, 1);
    // The first window was just set to a facing horizontal row, so zero flags show that the new
    // window did not inherit them.
    EXPECT_EQ(GetPageDisplayFlags(), 0) << "a new window takes the arrangement of the settings";
    // Gives the second window a mode of its own; switching back and forth below must then bring up
    // two different arrangements.
    Command(58508);
    Main()->MDIActivate(first);
    // Pending messages are handled before the arrangement is read, so the activation has run its
    // course.
    Pump();
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::HorizontalRow);
    EXPECT_TRUE(IsFacingPages());
    Main()->MDIActivate(second);
    Pump();
    EXPECT_EQ(GetPageDisplayMode(), PageDisplay::Rows);
    EXPECT_FALSE(IsFacingPages());
}

TEST_F(CommandStatesTest, TheSpecialStaffCommandsFollowTheSpecialStavesAndTheirRecords) {
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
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
    // The staff's number is looked up rather than assumed, because the detail records below are
    // filed under it.
    const int16_t special = SlotToInst(kFirstSpecialIUList, 1, kIUSpecialStaff);
    ASSERT_GT(special, 0);
    EXPECT_TRUE(State(53149).enable) << "exactly one special staff";
    EXPECT_EQ(State(53154).textId, static_cast<int32_t>(LibraryString::RemoveSpecialStaffItem));

    // Its records count up to two; a record of a plain staff does not count.
    const int32_t record[3] = {};
    // Filed under the next number, which is not the special staff, so the command has to stay
    // disabled.
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special + 1), 1, record), 0);
    EXPECT_FALSE(State(53148).enable);
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special), 1, record), 0);
    // The command is enabled at exactly one record: none, as above, or two, as below, disable it.
    EXPECT_TRUE(State(53148).enable);
    EXPECT_EQ(CountSpecialStaffDetails(5), 1);
    ASSERT_GE(AppendDetailInci(DetailTag::Transcription, static_cast<uint16_t>(special), 2, record), 0);
    EXPECT_FALSE(State(53148).enable) << "two records";
    EXPECT_EQ(CountSpecialStaffDetails(2), 2);

    SetCurrentPart(1, false);
    EXPECT_FALSE(State(53150).enable) << "a linked part";
    // Back to the score, so that the linked part does not affect the checks that follow.
    SetCurrentPart(0, false);
    // Any other command gets no state: its item stays as it is.
    const CommandState none = State(53151);
    EXPECT_FALSE(none.setEnable || none.setCheck || none.textId != 0);
    // The result tells whether the command was taken: 60305 is, 53151 is not.
    EXPECT_TRUE(HandleProgramCommand(60305));
    EXPECT_FALSE(HandleProgramCommand(53151));
}

namespace {

class ProgramCommandMessageTest : public ProgramTest {
protected:
    static constexpr int kMidiSetupDialog = 21500;

    void SetUp() override {
        ProgramTest::SetUp();
        // The output is added and the backend set before the program and the driver start, so that
        // the driver finds it there.
        midi.AddOutput("Synth Out");
        SetMidiBackend(&midi);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(StartMIDIDriver(true));
    }
    // The robot goes first, as it refers to locals of a test that has ended. The driver is stopped
    // while its backend is still set, and only then is the backend withdrawn.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        StopMIDIDriver();
        SetMidiBackend(nullptr);
        ProgramTest::TearDown();
    }
    // A member, not a local of SetUp, because the program holds its address until TearDown clears
    // it.
    LoopbackMidi midi;
};

} // namespace

// A patch menu hands its MIDI Setup item to the main window as a program command, past the command route.
TEST_F(ProgramCommandMessageTest, TheMidiSetupItemOfAPatchMenuOpensTheSetUp) {
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    int shown = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        // Other dialogs are neither counted nor closed here.
        if (templateId != kMidiSetupDialog)
            return;
        ++shown;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ::PostMessageW(Main()->m_hWnd, kProgramCommandMessage, kPatchMidiSetupCommand, 0);
    // The command was posted, so nothing happens before this call; the dialog opens and is
    // cancelled within it.
    Pump();
    EXPECT_EQ(shown, 1);
}
