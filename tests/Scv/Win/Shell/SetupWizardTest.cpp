// The setup wizard: File > New > Document With Setup Wizard makes the score its four pages chose (instruments of an
// ensemble, title texts, meter, key, pickup, tempo marking, number of measures, paper); Cancel makes none; the pages
// refuse what cannot make a score; the wizard's values and the ensemble file's lists.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Shell/LaunchWindow.h"
#include "Scv/Win/Shell/SetupWizardCommand.h"
#include "Scv/Wizards/Ensembles.h"
#include "Scv/Wizards/SetupWizard.h"
#include "Scv/Wizards/SetupWizardDocument.h"
#include "Scv/Wizards/SystemFitting.h"
#include "Tutorio/kvINIFile.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Ids = SetupWizardIds;

// Each test installs its answer first and then issues a command. The wizard runs inside Command,
// so the robot's steps happen there, and the locals they fill by reference are checked once
// Command has returned.
class SetupWizardTest : public DialogRobotTest<ProgramTest> {
protected:
    // The wizard's sheet is driven by the action; every other dialog is cancelled.
    void Answer(std::function<void(HWND)> onSheet) {
        // onSheet is captured by value because the robot outlives this call. Test locals that
        // onSheet itself captures by reference must still be alive whenever a dialog opens.
        WindowCore::SetDialogRobot([this, onSheet](HWND dialog, int id) {
            if (id == CPropertySheet::kSheetTemplateId) {
                ++sheets;
                onSheet(dialog);
            } else {
                // Posted rather than sent, so the cancel is handled from the message queue after
                // the robot has returned and not in the middle of its call.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
    }
    // Sent, so the page change or refusal is done when Press returns and the next line can look up
    // controls of the new page. Tests that end the sheet post the last button instead, so that it
    // does not close while the robot is still working on it.
    static void Press(HWND sheet, int button) { SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
    static void ChooseRow(HWND sheet, int id, int row) {
        HWND list = SheetItem(sheet, id);
        // LB_SETCURSEL counts rows from 0 and raises no LBN_SELCHANGE by itself. Without the
        // notification below, the page would not learn of the choice.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        NotifyParent(list, LBN_SELCHANGE);
    }
    static void Check(HWND sheet, int id) {
        HWND button = SheetItem(sheet, id);
        // BM_SETCHECK changes the mark without a BN_CLICKED, so the click is reported to the
        // parent separately.
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
        NotifyParent(button, BN_CLICKED);
    }
    static void Type(HWND sheet, int id, const std::u16string& text) {
        HWND edit = SheetItem(sheet, id);
        SetWindowTextW(edit, text.c_str());
        NotifyParent(edit, EN_CHANGE);
    }
    static std::vector<std::u16string> Rows(HWND sheet, int id) {
        std::vector<std::u16string> rows;
        HWND list = SheetItem(sheet, id);
        for (int i = 0; i < static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
            // LB_GETTEXT is given no buffer size, so a row's text together with its terminator
            // must fit in these 256 characters.
            WCHAR text[256] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }
    static bool Shown(HWND sheet, int button) {
        // The wizard buttons belong to the sheet itself, not to a page, hence GetDlgItem on the
        // sheet. Both tests are needed, since a hidden button can still be enabled and a visible
        // one can be greyed.
        HWND item = GetDlgItem(sheet, button);
        return IsWindowVisible(item) && IsWindowEnabled(item);
    }
    // The Quartet ensemble on the first page, the rest of the pages as they come.
    static void ChooseQuartet(HWND sheet) {
        // Row 2 is the third ensemble, as rows count from 0. The sheet is left on the instruments
        // page, so callers need one more Next for the titles and two for the score settings.
        ChooseRow(sheet, Ids::kEnsembles, 2);
        Press(sheet, WizardButton::kNext);
    }
    std::vector<std::u16string> Messages() const {
        std::vector<std::u16string> texts;
        // The cast to a reference throws if another UI service is installed, so a wrong setup
        // fails the test instead of reading through a null pointer.
        for (const auto& shown : dynamic_cast<RecordingUiService&>(GetUiService()).messages)
            texts.push_back(shown.text);
        return texts;
    }
    static int Area(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        // A client rectangle starts at 0,0, so right and bottom are its width and height.
        return client.right * client.bottom;
    }
    int sheets = 0;
};

std::vector<std::u16string> StaffNames() {
    std::vector<std::u16string> names;
    // Slots count from 1, and the declaration in the condition ends the loop at the first slot
    // that yields staff 0. The names therefore come in score order.
    for (int slot = 1; int16_t staff = SlotToInst(kScoreIUList, slot, -1); ++slot)
        names.push_back(GetStaffNameText(staff, false));
    return names;
}

TEST_F(SetupWizardTest, FinishMakesTheQuartetWithItsTitleMeterKeyPickupAndTempo) {
    ASSERT_TRUE(Start());
    std::vector<std::u16string> chosen;
    // Starts as true, the opposite of what is expected, so the check below can pass only if the
    // robot really looked at the button.
    bool firstOffersBack = true;
    Answer([&](HWND sheet) {
        firstOffersBack = IsWindowEnabled(GetDlgItem(sheet, WizardButton::kBack)) != FALSE;
        ChooseQuartet(sheet);
        // Read while the instruments page is up, before Next leaves it. The same four names are
        // compared later with the staves of the finished score.
        chosen = Rows(sheet, ChooseInstruments::kChosen);
        Press(sheet, WizardButton::kNext);
        Type(sheet, WizardFileInfo::kTitle, u"Test");
        Type(sheet, WizardFileInfo::kComposer, u"A. Composer");
        Press(sheet, WizardButton::kNext);
        Check(sheet, 1157); // 3/4
        HWND key = SheetItem(sheet, Ids::kKeyScrollBar);
        // A scroll bar reports to its parent, with the position in the high word and its own
        // handle in lParam. The position runs against the key: -1 gives one sharp, which the key
        // check below sees as 1.
        SendMessageW(GetParent(key), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<uint16_t>(-1)),
                     reinterpret_cast<LPARAM>(key));
        Check(sheet, Ids::kPickup);
        Check(sheet, Ids::kFirstPlainPickup + 1); // a quarter
        Type(sheet, Ids::kTempoText, u"Allegro");
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    ASSERT_EQ(sheets, 1);
    EXPECT_FALSE(firstOffersBack) << "the first page offers Next alone";
    EXPECT_EQ(chosen, (std::vector<std::u16string>{u"Flute", u"Oboe", u"Violin", u"Violoncello"}));
    ASSERT_EQ(CountDocumentSlots(true), 1) << "the serving document went, the score stays";
    EXPECT_EQ(StaffNames(), (std::vector<std::u16string>{u"Flute", u"Oboe", u"Violin", u"Violoncello"}));
    ScvUString title, composer;
    GetFileInfoStringU(title, tti_title);
    GetFileInfoStringU(composer, tti_composer);
    EXPECT_EQ(std::u16string(title.GetText()), u"Test");
    EXPECT_EQ(std::u16string(composer.GetText()), u"A. Composer");
    // 31 measures and the pickup's.
    EXPECT_EQ(MSPEC::CountMeasures(), 32);
    TimeSig meter;
    // Measure 2 is the first after the pickup's, so the meter is read from a regular measure:
    // three beats of 1024, a quarter each.
    ASSERT_TRUE(meter.LoadFromMeasure(2));
    EXPECT_EQ(meter.beats, 3);
    EXPECT_EQ(meter.beatDuration, 1024);
    // The low byte of the key holds the accidentals, sharps counted upwards, so 1 is one sharp.
    EXPECT_EQ(MSPEC(5).key & 0xFF, 1) << "G major";
    EXPECT_EQ(GetDocOptions().pickupValue, 1024);
    EXPECT_GE(ScoreExpression::Count(1), 1) << "the tempo marking stands on measure 1";
    EXPECT_EQ(GetDocOptions().playbackT53W3, 120);
    EXPECT_TRUE(PageTextAssignExists(1, 0)) << "the title shows on page 1";
    EXPECT_GE(PageSpec(2).stavestr, 3) << "the systems were fitted: page 1 holds two of them under the title";
    // The style's own routes went when it was opened: the four staves play through four routes, the flute on the
    // first channel.
    int routes = 0;
    for (int route = 0; route < kRouteCount; ++route)
        routes += RouteExists(route) ? 1 : 0;
    EXPECT_EQ(routes, 4);
    const auto flute = static_cast<uint16_t>(SlotToInst(kScoreIUList, 1, -1));
    // Channels count from 0 here, so the first channel is 0.
    EXPECT_EQ(LoadRoute(GetPlaySpecCommonRoute(flute, false)).channel, 0);
}

// The fitting raises the first system of a quintet towards the title texts, which stand already: it stays 144
// below the composer's text (150 below the top margin), or below the title just under the top when there is no
// composer.
TEST_F(SetupWizardTest, TheFittedFirstSystemStaysBelowTheTitleTexts) {
    const struct {
        const char16_t* composer;
        int32_t lowestText;
    } cases[] = {{u"A. Composer", -150}, {u"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lowestText);
        // The fixture is taken down and set up again in each pass, so the second score starts from
        // a fresh program and the count of one document below holds for both cases.
        TearDown();
        SetUp();
        ASSERT_TRUE(Start());
        Answer([&](HWND sheet) {
            // Row 4 is the fifth ensemble. The first Next opens the instruments page, and the
            // second accepts its list unchanged and reaches the titles.
            ChooseRow(sheet, Ids::kEnsembles, 4);
            Press(sheet, WizardButton::kNext);
            Press(sheet, WizardButton::kNext);
            Type(sheet, WizardFileInfo::kTitle, u"Test");
            Type(sheet, WizardFileInfo::kComposer, c.composer);
            PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
        });
        Command(kCmdFileNewDocumentWithSetupWizard);
        ASSERT_EQ(CountDocumentSlots(true), 1);
        // Positions grow more negative down the page, so "at most" means "at least this far down".
        // With a composer the limit is -150 - 144 + 10 = -284, without one 0 - 144 + 10 = -134;
        // the 10 is tolerance.
        EXPECT_LE(GetScorePageFormat().firstSysTop, c.lowestText - 144 + 10);
    }
}

TEST_F(SetupWizardTest, TheStavesThatBeginAGroupJoinTheMarkingsStaffLists) {
    ASSERT_TRUE(Start());
    Answer([&](HWND sheet) {
        ChooseQuartet(sheet);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    ASSERT_EQ(CountDocumentSlots(true), 1);
    // The distances in the table are built from these two values, so they are asserted first: -320
    // - 72 = -392 and -320 - 2 * 72 = -464. If the defaults change, the table must change with
    // them.
    ASSERT_EQ(GetDocOptions().defaultStaffSeparation, -320);
    ASSERT_EQ(GetDocOptions().groupStaffSeparation, 72);
    // The distances of the four staves from the top; a gap of -392 sets a staff off by the group separation,
    // one of -464 by twice that.
    const struct {
        // Distances add up from the top, so the gaps are their differences. In the second case
        // they are -392, -464 and -320: staff 2 is set off too, yet staff 3 alone is expected. In
        // the third they are -392, -320 and -392, which gives staves 2 and 4; equal gaps of -320
        // give none.
        std::vector<int32_t> distances;
        std::vector<int16_t> listed;
    } cases[] = {
        {{0, -320, -712, -1032}, {3}},
        {{0, -392, -856, -1176}, {3}},
        {{0, -392, -712, -1104}, {2, 4}},
        {{0, -320, -640, -960}, {}},
    };
    for (const auto& c : cases) {
        IULIST staves(kScoreIUList);
        ASSERT_EQ(staves.GetSize(), 4);
        // Slots count from 1 and list elements from 0, hence the two subtractions.
        for (int slot = 1; slot <= 4; ++slot)
            staves[slot - 1].separ = c.distances[static_cast<size_t>(slot - 1)];
        // The staves must be stored before SetGroupStaffLists runs, because it takes no arguments
        // and this list is a local copy.
        ASSERT_TRUE(staves.Save());
        for (int number = 1; number <= 4; ++number) {
            ShowStaffList list(SL_TYPE_CATEGORY, number, true);
            // The lists are emptied before each case, so staves entered by the case before, or by
            // the wizard itself, cannot pass for a result of this one.
            list.lists[ShowStaffList::kScoreList].SetSize(0);
            list.Save(number);
        }
        SetGroupStaffLists();
        for (int number = 1; number <= 4; ++number) {
            // Loaded afresh after the call, so the check sees what was stored. The same staves are
            // expected in all four lists.
            const ShowStaffList list(SL_TYPE_CATEGORY, number, true);
            std::vector<int16_t> listed;
            for (int i = 0; i < list.lists[ShowStaffList::kScoreList].GetSize(); ++i)
                listed.push_back(list.lists[ShowStaffList::kScoreList][i]);
            EXPECT_EQ(listed, c.listed) << "list " << number << ", staff 3 at " << c.distances[2];
        }
    }
}

TEST_F(SetupWizardTest, TheFittingLeversNarrowTheStavesAndShrinkTheSystems) {
    ASSERT_TRUE(Start());
    Answer([](HWND sheet) {
        ChooseQuartet(sheet);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    ASSERT_EQ(CountDocumentSlots(true), 1);
    // Kept as a number, because the calls below change the stored distance that later checks
    // compare with it.
    const int32_t gap = INSTUSED(kScoreIUList, 1).separ;
    GetDocOptions().autoAdjustStaffSeparation = false;
    EXPECT_TRUE(AdjustStaffSpace()) << "the option off: no staff moves";
    EXPECT_EQ(INSTUSED(kScoreIUList, 1).separ, gap);
    GetDocOptions().autoAdjustStaffSeparation = true;
    // False means that the staves moved and the least gap is not reached yet; true, as with the
    // option off, means there is nothing left to do. One call changes the distance by 4.
    EXPECT_FALSE(AdjustStaffSpace()) << "four staves are far from the least gap";
    EXPECT_EQ(INSTUSED(kScoreIUList, 1).separ, gap + 4);
    LayoutPageFormat format = GetScorePageFormat();
    // One above the floor, so a single reduction lands on 25 and must report that it can go no
    // further. One percent off the height of 1536 leaves 1520.64, expected as 1521.
    format.sysPercent = 26;
    format.staffHeight = 1536;
    StoreScorePageFormat(format);
    EXPECT_TRUE(ReduceSystemScaling(1)) << "25 percent is the floor";
    EXPECT_EQ(GetScorePageFormat().sysPercent, 25);
    EXPECT_EQ(GetScorePageFormat().staffHeight, 1521) << "one percent smaller on a grid of quarter units";
}

TEST_F(SetupWizardTest, TheTemplateRunKeepsTheTemplatesStavesAndAppliesTheTitleAndSettings) {
    ASSERT_TRUE(Start());
    const std::u16string path = WriteTwoPageScore("template.mus");
    // The answer to the file dialog is queued before the command, since the command asks for the
    // template while it runs.
    dynamic_cast<RecordingUiService&>(GetUiService()).AnswerFile(path);
    bool titleFirst = false;
    Answer([&](HWND sheet) {
        titleFirst = SheetItem(sheet, WizardFileInfo::kTitle) != nullptr;
        Type(sheet, WizardFileInfo::kTitle, u"From a Template");
        Press(sheet, WizardButton::kNext);
        Check(sheet, 1157); // 3/4
        Type(sheet, Ids::kMeasureCount, u"12");
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewDocumentFromTemplate);
    ASSERT_EQ(sheets, 1);
    EXPECT_TRUE(titleFirst) << "the template run starts on the title page";
    ASSERT_EQ(CountDocumentSlots(true), 1);
    EXPECT_EQ(StaffNames().size(), 1u) << "the template keeps its staff";
    // The typed count replaces the template's own number of measures. No pickup is chosen in this
    // run, so no measure is added to the 12, unlike the 31 + 1 of the quartet.
    EXPECT_EQ(MSPEC::CountMeasures(), 12);
    TimeSig meter;
    // Read from the last measure, which shows that the chosen meter reaches the end of the score.
    ASSERT_TRUE(meter.LoadFromMeasure(12));
    EXPECT_EQ(meter.beats, 3);
    ScvUString title;
    GetFileInfoStringU(title, tti_title);
    EXPECT_EQ(std::u16string(title.GetText()), u"From a Template");
}

TEST_F(SetupWizardTest, WithTheTemplateWizardOptionOffTheTemplateOpensWithoutTheWizard) {
    ASSERT_TRUE(Start());
    SetProgramOptionSlot(OptionSlot::TemplateWizard, 0);
    dynamic_cast<RecordingUiService&>(GetUiService()).AnswerFile(WriteTwoPageScore("template.mus"));
    // No sheet is expected, but if one did open it would be counted and finished, so the test
    // would fail on the count rather than wait for an answer.
    Answer([](HWND sheet) { PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0); });
    Command(kCmdFileNewDocumentFromTemplate);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(CountDocumentSlots(true), 1);
    EXPECT_FALSE(RunSetupWizardOnDocument()) << "the current document is left as it is";
    EXPECT_EQ(sheets, 0);
    // Put back on, so the changed option does not carry over to whatever runs next.
    SetProgramOptionSlot(OptionSlot::TemplateWizard, 1);
}

// The score settings page draws its meter buttons with their time signatures, the chosen one pressed (its picture
// turned dark), and the key on a staff, which two sharps give more ink; a click on a button chooses its meter.
TEST_F(SetupWizardTest, TheMeterButtonsAndTheKeyAreDrawnAndAClickOnAButtonChoosesItsMeter) {
    ASSERT_TRUE(Start());
    int common = 0, twelve = 0, twelveChosen = 0, commonLeft = 0, noKey = 0, twoSharps = 0, area = 0;
    Answer([&](HWND sheet) {
        ChooseQuartet(sheet);
        Press(sheet, WizardButton::kNext);
        Press(sheet, WizardButton::kNext);
        HWND commonButton = SheetItem(sheet, 1156), twelveButton = SheetItem(sheet, 1151),
             preview = SheetItem(sheet, Ids::kKeyPreview);
        // All measuring is done inside the robot, because these windows exist only while the sheet
        // is open.
        area = Area(twelveButton);
        common = DarkPixels(commonButton);
        twelve = DarkPixels(twelveButton);
        noKey = DarkPixels(preview);
        HWND key = SheetItem(sheet, Ids::kKeyScrollBar);
        // Position -2 stands for two sharps. The preview is measured before and after, so the
        // added ink can come only from the key.
        SendMessageW(GetParent(key), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<uint16_t>(-2)),
                     reinterpret_cast<LPARAM>(key));
        twoSharps = DarkPixels(preview);
        // Real mouse messages rather than Check, so the button's own click handling has to choose
        // the meter and release the 4/4 button.
        SendMessageW(twelveButton, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(twelveButton, WM_LBUTTONUP, 0, 0);
        twelveChosen = DarkPixels(twelveButton);
        commonLeft = DarkPixels(commonButton);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    // Without an area the comparisons with half of it would say nothing, so this is asserted
    // before them. A pressed button has more than half its pixels dark, an unpressed one fewer.
    ASSERT_GT(area, 0);
    EXPECT_GT(common, area / 2) << "4/4, chosen first, is pressed";
    EXPECT_GT(twelve, 0) << "12/8 shows its time signature";
    EXPECT_LT(twelve, area / 2);
    EXPECT_GT(twelveChosen, area / 2);
    EXPECT_LT(commonLeft, area / 2);
    EXPECT_GT(noKey, 0) << "the staff and its clef";
    EXPECT_GT(twoSharps, noKey);
    ASSERT_EQ(CountDocumentSlots(true), 1);
    TimeSig meter;
    ASSERT_TRUE(meter.LoadFromMeasure(1));
    EXPECT_EQ(meter.beats, 4);
    // 12/8 is stored as four dotted quarters: 4 * 1536 = 6144, the same as twelve eighths of 512.
    EXPECT_EQ(meter.beatDuration, 1536);
    EXPECT_EQ(MSPEC(1).key & 0xFF, 2) << "D major";
}

TEST_F(SetupWizardTest, CancelMakesNoDocument) {
    ASSERT_TRUE(Start());
    Answer([](HWND sheet) {
        ChooseQuartet(sheet);
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    // One sheet proves that the wizard did open, so the missing document is due to Cancel and not
    // to a wizard that never ran.
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(CountDocumentSlots(true), 0);
}

TEST_F(SetupWizardTest, ThePagesRefuseWhatMakesNoScore) {
    ASSERT_TRUE(Start());
    struct Refusal {
        const char* what;
        std::function<void(HWND)> onLastPage;
        const char16_t* message;
    };
    bool stayed = false;
    int messagesBefore = 0;
    // No instrument: Next stays on the instruments page.
    Answer([&](HWND sheet) {
        Press(sheet, WizardButton::kNext);
        // Counted between the two presses: the first Next moves from the ensembles to the
        // instruments without a choice, and the second is the one that must be refused with a
        // message.
        messagesBefore = static_cast<int>(Messages().size());
        Press(sheet, WizardButton::kNext);
        stayed = IsWindowVisible(SheetItem(sheet, ChooseInstruments::kChosen)) != FALSE;
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kCmdFileNewDocumentWithSetupWizard);
    EXPECT_TRUE(stayed);
    ASSERT_GT(static_cast<int>(Messages().size()), messagesBefore);
    EXPECT_NE(Messages().back().find(u"at least one instrument"), std::u16string::npos);
    const Refusal refusals[] = {
        {"no measures", [](HWND sheet) { Type(sheet, Ids::kMeasureCount, u"0"); }, u"from 1 to 1000"},
        {"1001 measures", [](HWND sheet) { Type(sheet, Ids::kMeasureCount, u"1001"); }, u"from 1 to 1000"},
        {"tempo 19",
         [](HWND sheet) {
             // The marking has to be switched on for the tempo to matter: without it even 5 beats
             // a minute are valid, as the tempo bounds test below shows.
             Check(sheet, Ids::kTempoMarking);
             Type(sheet, Ids::kBeatsPerMinute, u"19");
         },
         u"from 20 to 1000"},
    };
    for (const Refusal& r : refusals) {
        bool finishShown = false;
        // Reset in each pass, so the result of the case before cannot stand in for a robot that
        // did not run.
        stayed = false;
        Answer([&](HWND sheet) {
            ChooseQuartet(sheet);
            Press(sheet, WizardButton::kNext);
            Press(sheet, WizardButton::kNext);
            // Lets waiting messages be handled first, so the buttons are looked at in their
            // settled state on the last page.
            Pump();
            finishShown =
                Shown(sheet, WizardButton::kFinish) && !IsWindowVisible(GetDlgItem(sheet, WizardButton::kNext));
            r.onLastPage(sheet);
            // Sent, not posted, so the refusal is complete before the next line looks whether the
            // page is still there. The sheet stays open after it and has to be cancelled.
            Press(sheet, WizardButton::kFinish);
            stayed = IsWindowVisible(SheetItem(sheet, Ids::kMeasureCount)) != FALSE;
            PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        });
        Command(kCmdFileNewDocumentWithSetupWizard);
        EXPECT_TRUE(finishShown) << r.what << ": the last page offers Finish";
        EXPECT_TRUE(stayed) << r.what;
        EXPECT_NE(Messages().back().find(r.message), std::u16string::npos) << r.what;
        EXPECT_EQ(CountDocumentSlots(true), 0) << r.what;
    }
}

// The wizard does not open without its document-style folder, nor when the default document is not a score.
TEST_F(SetupWizardTest, AMissingStyleFolderOrADamagedDefaultDocumentKeepsTheWizardClosed) {
    std::filesystem::create_directories(folder.Path() / "defaults");
    folder.Write("defaults/Cadenzo Font Default.STM", "not a score");
    const struct {
        const char* key;
        std::string value;
        const char16_t* message;
    } cases[] = {{"DocStyles", folder.File("no-such-folder"), u"no document style"},
                 {"DefaultFilesDir", folder.File("defaults"), u"\"Cadenzo Font Default.STM\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Written before Start, so the program starts with it. Each pass replaces the whole file,
        // so just one of the two directories is overridden at a time.
        folder.Write("scorvo.INI", std::string("[Directories]\n") + c.key + "=" + c.value + "\n");
        ASSERT_TRUE(Start());
        sheets = 0;
        Answer([](HWND sheet) { PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0); });
        Command(kCmdFileNewDocumentWithSetupWizard);
        EXPECT_EQ(sheets, 0);
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages().back().find(c.message), std::u16string::npos);
        EXPECT_EQ(CountDocumentSlots(true), 0);
        // The program is stopped so that the next pass can start it again with its own settings
        // file.
        Stop();
    }
}

// A style is a score the full program made: a score another product created or saved is not offered.
TEST_F(SetupWizardTest, OnlyTheFullProgramsScoresAreOfferedAsStyles) {
    ASSERT_TRUE(Start());
    WriteTwoPageScore("made.mus");
    const std::string score = folder.Read("made.mus");
    const size_t created = score.find("ZTQ"), saved = score.find("ZTQ", created + 1);
    // This covers both searches: if the first finds nothing, created + 1 wraps round to 0 and the
    // second search runs over the whole text and fails as well.
    ASSERT_NE(saved, std::string::npos) << "the created and the saved stamps";
    std::filesystem::create_directories(folder.Path() / "styles");
    const auto write = [&](const std::string& name, size_t at, const char* code) {
        std::string bytes = score;
        // npos leaves the score as it was made. A stamp is replaced by a code of the same three
        // characters, so the length and every later offset in the file stay the same.
        if (at != std::string::npos)
            bytes.replace(at, 3, code);
        folder.Write("styles/" + name, bytes);
    };
    write("Full.mus", std::string::npos, "");
    write("Other created.mus", created, "ZTC");
    write("Other saved.mus", saved, "ZTS");
    write("Unknown saved.mus", saved, "???");
    folder.Write("styles/Text.mus", "not a score");
    EXPECT_EQ(ListDocumentStyles(folder.WideFile("styles")),
              (std::vector<std::string>{"Full.mus", "Unknown saved.mus"}));
}

// An instrument that cannot be added is named in one message; the others become staves.
TEST_F(SetupWizardTest, AnInstrumentThatCannotBeAddedIsNamedAndTheOthersAreAdded) {
    ASSERT_TRUE(Start());
    Command(32615); // File > New
    ASSERT_EQ(CountDocumentSlots(true), 1);
    const size_t staves = StaffNames().size();
    const int32_t flute = GetInstrumentDatabase()->FindInstrumentByName("Flute")->instrumentId;
    constexpr int32_t kUnknown = 987654;
    // The return value lists what could not be added. The unknown instrument has no name to show,
    // so its number stands in the list and in the message.
    EXPECT_EQ(AddChosenInstruments({flute, kUnknown}), std::vector<std::u16string>{u"987654"});
    EXPECT_EQ(StaffNames().size(), staves + 1);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find(u"percussion layout:\n987654"), std::u16string::npos);
}

TEST_F(SetupWizardTest, StartActionOneAndTheLaunchWindowOpenTheWizard) {
    folder.Write("scorvo.INI", "[Program Options]\nMaxProgOpts=465\ng260=0 0 0 0 0 0 0 0 1 0\n");
    // Installed before Start, because with this setting the wizard opens during Start itself and
    // needs an answer there.
    Answer([](HWND sheet) { PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0); });
    ASSERT_TRUE(Start({}, true));
    EXPECT_EQ(sheets, 1) << "start action 1 runs the wizard";
    // Replaces the robot set by Answer, since the launch window now needs its wizard button
    // pressed instead of a cancel. The sheet counter runs on from the start-up wizard, hence the 2
    // expected below.
    WindowCore::SetDialogRobot([this](HWND dialog, int id) {
        if (id == static_cast<int>(LaunchWindow::kTemplate))
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(LaunchWindow::kNewWithWizard, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, LaunchWindow::kNewWithWizard)));
        else if (id == CPropertySheet::kSheetTemplateId) {
            ++sheets;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Command(kCmdWindowLaunchWindow);
    EXPECT_EQ(sheets, 2) << "the launch window's Setup Wizard";
}

TEST(SetupWizardValues, TheWizardButtonsFollowThePagesPlace) {
    const struct {
        int index, count;
        LPARAM flags;
    } cases[] = {
        {0, 1, WizardButton::kOfferFinish},
        {0, 4, WizardButton::kOfferNext},
        {1, 4, WizardButton::kOfferBack | WizardButton::kOfferNext},
        {3, 4, WizardButton::kOfferBack | WizardButton::kOfferFinish},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SVWizardPage::ButtonsOfPlace(c.index, c.count), c.flags) << c.index << " of " << c.count;
}

TEST(SetupWizardValues, TimeSignatureButtonsAndPresets) {
    const struct {
        int button, preset;
    } cases[] = {{1160, 0}, {1157, 3}, {1155, 5}, {1154, 7}, {1151, 14}, {1161, 4}, {1162, 17}};
    for (const auto& c : cases)
        EXPECT_EQ(WizardTimeSig::PresetFromButton(c.button, true), c.preset) << c.button;
    // The same button gives preset 17 when custom meters are allowed and falls back to 4 when they
    // are not.
    EXPECT_EQ(WizardTimeSig::PresetFromButton(1162, false), 4) << "no custom meter without custom allowed";
    WizardTimeSig choice;
    // The button reported before anything is chosen differs from the one ResolveUnchosen settles
    // on, so the order of these calls matters.
    EXPECT_EQ(choice.GetPresetButton(), 1155) << "nothing chosen yet";
    choice.ResolveUnchosen();
    EXPECT_EQ(choice.GetPresetButton(), 1156);
    choice.SelectButton(1157);
    EXPECT_EQ(choice.GetMeasureDuration(), 3 * 1024);
}

TEST(SetupWizardValues, KeysStayWithinSevenAccidentalsAndKeepTheirCountInMinor) {
    WizardKeySig key;
    EXPECT_EQ(key.Resolve(), WizardKeySig::kMajorMode);
    EXPECT_EQ(key.key, 0);
    // The sign is turned round and the result limited: -9 would be nine sharps and becomes 7,
    // while 3 becomes three flats, -3.
    key.SetFromScrollPosition(-9);
    EXPECT_EQ(key.Accidentals(), 7);
    key.SetFromScrollPosition(3);
    EXPECT_EQ(key.Accidentals(), -3);
    key.SetMode(WizardKeySig::kMinorMode);
    // The low byte holds the accidentals as a signed number and the high byte the mode: -3 is
    // 0xFD, and minor adds 0x0100, giving 0x01FD.
    EXPECT_EQ(key.key, 0x01FD) << "three flats, minor";
}

TEST(SetupWizardValues, TempoBoundsAndTheBeatsNote) {
    const struct {
        bool marking;
        int bpm;
        // Both bounds are inclusive, so 20 and 1000 pass while 19 and 1001 fail. Without a marking
        // the tempo is not checked.
        bool valid;
    } cases[] = {{true, 20, true}, {true, 1000, true}, {true, 19, false}, {true, 1001, false}, {false, 5, true}};
    for (const auto& c : cases) {
        WizardTempo tempo;
        tempo.addMarking = c.marking;
        tempo.beatsPerMinute = c.bpm;
        EXPECT_EQ(tempo.IsValid(), c.valid) << c.bpm;
    }
    const struct {
        int32_t beat;
        int glyph;
        // A dotted value is one and a half times its plain note: 3072 = 2048 * 1.5 and 6144 = 4096
        // * 1.5. 1000 matches no note, so it gives glyph 0 and no dot.
        bool dotted;
    } notes[] = {{1024, 113, false}, {3072, 104, true}, {4096, 119, false}, {6144, 119, true}, {1000, 0, false}};
    for (const auto& n : notes) {
        WizardTempo tempo;
        tempo.beatDuration = n.beat;
        // Starts as the opposite of what is expected, so GetNoteGlyph has to write the flag for
        // the check to pass.
        bool dotted = !n.dotted;
        EXPECT_EQ(tempo.GetNoteGlyph(dotted), n.glyph) << n.beat;
        EXPECT_EQ(dotted, n.dotted) << n.beat;
    }
}

TEST(SetupWizardValues, TheBeatUnitListAndTheModeListChooseTheBeatAndTheMode) {
    const struct {
        int32_t beat;
        int item;
    } beats[] = {{512, 1}, {1536, 4}, {4096, 7}, {1000, 3}};
    for (const auto& b : beats) {
        WizardTempo tempo;
        tempo.beatDuration = b.beat;
        EXPECT_EQ(tempo.GetBeatMenuItem(), b.item) << b.beat << " (a beat the list lacks: the quarter note's entry)";
    }
    WizardTempo tempo;
    tempo.SetBeatFromMenu(6);
    EXPECT_EQ(tempo.beatDuration, 3072);
    tempo.SetBeatFromMenu(8);
    EXPECT_EQ(tempo.beatDuration, 3072) << "no such entry";
    WizardKeySig key;
    // 0xFE in the low byte is -2. Changing the mode touches the high byte alone, so the two flats
    // survive the way to minor and back.
    key.key = 0x00FE; // two flats
    key.OnModeClick(WizardKeySig::kMinorMode);
    EXPECT_EQ(key.key, 0x01FE);
    key.OnModeClick(WizardKeySig::kMajorMode);
    EXPECT_EQ(key.key, 0x00FE);
}

TEST(SetupWizardValues, CommaListsAndOlderInstrumentNames) {
    EXPECT_EQ(SplitCommaList(",,"), (std::vector<std::string>{"", "", ""})) << "three blank staves";
    // Spaces before an item are dropped, however many follow the comma.
    EXPECT_EQ(SplitCommaList("Flute,  Oboe"), (std::vector<std::string>{"Flute", "Oboe"}));
    const struct {
        const char* given;
        const char* known;
    } names[] = {{"Clarinet in Bb", "Clarinet in B%"},
                 {"Alto Sax in Eb", "Alto Sax in E%"},
                 {"Vln.", "Vln"},
                 {"Piano MIDI", "Piano "},
                 {"MIDI Piano", "Piano"},
                 {". Flute", "Flute"}};
    for (const auto& n : names)
        EXPECT_EQ(NormalizeEnsembleInstrumentName(n.given), n.known) << n.given;
}

// A name that is nothing but what normalising erases names no staff; an empty item stays a blank staff.
TEST(SetupWizardValues, ANameOfNothingButErasedPartsIsLeftOut) {
    kvLib::kvFile bytes("mem://tests/ensembles.txt");
    bytes.Create();
    // Item by item: "MIDI" is erased whole and left out, the empty item stays blank, " Flute"
    // loses its space, ".." is erased and left out, and "MIDI Oboe" becomes "Oboe". Five items
    // thus leave three.
    const std::string text = "[GRP:Duo]\nName=Duo\nInstNames=MIDI,, Flute,..,MIDI Oboe\n";
    bytes.Write(text.data(), static_cast<int32_t>(text.size()));
    bytes.Close();
    const kvLib::kvINIFile file(bytes);
    std::string got;
    for (const EnsembleItem& item : ReadEnsembleItems(file, "Duo"))
        got += (item.blank ? std::string("(blank)") : item.text) + ";";
    EXPECT_EQ(got, "(blank);Flute;Oboe;");
}

} // namespace
