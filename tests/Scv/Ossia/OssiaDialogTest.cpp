// The ossia dialog reads its fields back into the ossia's records: a hide bit is set for each box left unchecked,
// the start line comes from its radio button, the distances are read in the measurement unit, the source measure as
// the document numbers measures; outside page view the ossia is always attached to a measure; Cancel changes
// nothing. The position dialogs read their offsets the same way. Measure fields show bookmarks' measures.

#include "Scv/Ossia/OssiaDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/MeasureNumberFields.h"
#include "Scv/ScoreDialogs/Selectors/ElementListDialog.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Lets a test choose the view mode that callers of ApplicationServices see. The mode starts at 0,
// which is page view, so tests that don't touch it run there.
struct ViewModeOf : ApplicationServices {
    int32_t mode = 0;
    int32_t GetCurrentViewMode() override { return mode; }
};

constexpr int32_t kScrollViewMode = 1, kPageViewMode = 0;

class OssiaDialogTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        SetUpPageLayoutDocument();
        // The registration hands back the services that were there before, and TearDown needs
        // them: view is a member of the fixture and must not stay registered after the fixture is
        // gone.
        previous = RegisterSubsystem<ApplicationServices>(&view);
        // With this unit the typed numbers reach the records unconverted, so "-48" is expected as
        // -48.
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
        ScoreBuilder b;
        // The tests need this much score: source measure 12 must exist, and the staff popup needs
        // a second staff to choose.
        b.Measures(14).Staff(1).Staff(2);
    }
    void TearDown() override {
        RegisterSubsystem<ApplicationServices>(previous);
        // The menu robot of the right click test refers to local variables of that test, so it
        // must not outlive it.
        WindowCore::SetMenuRobot(nullptr);
        ProgramDialogTest::TearDown();
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    // Sends the dialog the notification a clicked button would send, and returns when the dialog
    // has handled it. It doesn't change a check mark; a test that needs one sets it first.
    static void Press(HWND dialog, int item) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // Runs a dialog with the robot acting on it before the button.
    void Robot(int expectedTemplate, int button, std::function<void(HWND)> act) {
        // Captures by value because Robot returns before the dialog opens, when its own parameters
        // no longer exist. The button is posted, so the dialog handles it after act has finished.
        WindowCore::SetDialogRobot([=](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, expectedTemplate);
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    // Opens the dialog on the fixture's records for measure 5 and returns whether it was accepted.
    // The records keep what a run wrote, so a test with several runs must reset whatever it
    // compares.
    bool Run(int button, std::function<void(HWND)> act, bool& attached, bool allowSwitching = false) {
        Robot(OssiaDialogId::kDialog, button, std::move(act));
        return RunOssiaDialog(nullptr, music, header, bounds, 3, 5, allowSwitching, attached);
    }

    ViewModeOf view;
    ApplicationServices* previous = nullptr;
    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
};

TEST_F(OssiaDialogTest, EachUncheckedBoxSetsItsHideBitAndTheOtherBitsStay) {
    // These bits belong to no hide box. They must come through every run, so the expected value is
    // 0x00A1 plus the bit of the box left unchecked.
    music.flag = 0x00A0 | 0x0001;
    bool attached = true;
    // Starts false so that the check below fails if the robot never ran.
    bool allShownChecked = false;
    ASSERT_TRUE(Run(
        IDOK,
        [&](HWND dialog) {
            allShownChecked = true;
            for (const OssiaHideBox& box : kOssiaHideBoxes)
                allShownChecked = allShownChecked && IsDlgButtonChecked(dialog, box.item) == BST_CHECKED;
        },
        attached));
    EXPECT_TRUE(allShownChecked) << "no hide bit: every box checked";
    EXPECT_EQ(music.flag, 0x00A1);
    for (const OssiaHideBox& box : kOssiaHideBoxes) {
        SCOPED_TRACE(box.item);
        // The previous round left its box's bit set, so the flag is put back before the next box
        // is tried.
        music.flag = 0x00A1;
        ASSERT_TRUE(Run(
            IDOK, [&](HWND dialog) { CheckDlgButton(dialog, box.item, BST_UNCHECKED); }, attached));
        EXPECT_EQ(music.flag, 0x00A1 | box.bit);
    }
    // The opposite direction: all hide bits are set, and checking item 38 must clear NoClef and
    // leave the others.
    music.flag = kOssiaHideBits;
    ASSERT_TRUE(Run(
        IDOK, [&](HWND dialog) { CheckDlgButton(dialog, 38, BST_CHECKED); }, attached));
    EXPECT_EQ(music.flag, kOssiaHideBits & ~OssiaFlag::NoClef);
}

TEST_F(OssiaDialogTest, TheStartLineComesFromItsRadioButton) {
    // A pressed value of 0 means the dialog is accepted as it opened. The item numbers don't
    // follow the flag values: 0x30 belongs to item 27 but 0x50 to item 25. No button stands for
    // 0x70, so it is shown as item 28 and written back as 0x00.
    const struct {
        uint16_t before;
        int shown;
        int pressed;
        uint16_t after;
    } cases[] = {
        {0x00, 28, 0, 0x00}, {0x10, 23, 0, 0x10},  {0x40, 26, 0, 0x40},  {0x60, 29, 0, 0x60},
        {0x70, 28, 0, 0x00}, {0x00, 28, 25, 0x50}, {0x20, 24, 27, 0x30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before * 100 + c.pressed);
        header = OssiaHeader{};
        // CompositeTime shares the flag word with the start line and must still be set when the
        // start line changes.
        header.flag = static_cast<uint16_t>(c.before | OssiaHeaderFlag::CompositeTime);
        int shown = 0;
        bool attached = true;
        ASSERT_TRUE(Run(
            IDOK,
            [&](HWND dialog) {
                // Ends as the item number if exactly one button is checked, as 0 if none is, and
                // as -1 if there are several, so a double mark can't pass for a right answer.
                for (int item = OssiaDialogId::kFirstStartLine; item <= OssiaDialogId::kLastStartLine; ++item)
                    if (IsDlgButtonChecked(dialog, item) == BST_CHECKED)
                        shown = shown == 0 ? item : -1;
                if (c.pressed != 0) {
                    // CheckDlgButton marks this button without telling the dialog, so the click is
                    // reported separately.
                    CheckDlgButton(dialog, c.pressed, BST_CHECKED);
                    Press(dialog, c.pressed);
                }
            },
            attached));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(header.flag, c.after | OssiaHeaderFlag::CompositeTime);
    }
}

TEST_F(OssiaDialogTest, FieldsAreReadBackIntoTheRecords) {
    music.percent = 75;
    music.qinst = 1;
    music.qmeasure = 2;
    // Too large for 16 bits and not edited below, so it shows that the field displays and reads
    // back the full distance.
    bounds.topAdd = 100000;
    bounds.rightAdd = -12;
    header.key = 3;
    header.clef = 3;
    bool attached = true;
    std::u16string shownMeasure, shownSource;
    ASSERT_TRUE(Run(
        IDOK,
        [&](HWND dialog) {
            shownMeasure = Text(dialog, OssiaDialogId::kMeasure);
            shownSource = Text(dialog, OssiaDialogId::kSourceMeasure);
            SetDlgItemTextW(dialog, OssiaDialogId::kSourceMeasure, u"12");
            SetDlgItemTextW(dialog, OssiaDialogId::kPercent, u"60");
            // One above-range value for each kind of field: 70000 exceeds the unsigned 16-bit
            // limit of 65535, and 40000 below exceeds the signed limit of 32767.
            SetDlgItemTextW(dialog, OssiaDialogId::kList, u"70000");
            SetDlgItemTextW(dialog, OssiaDialogId::kLeftAdd, u"-48");
            SetDlgItemTextW(dialog, OssiaDialogId::kCenterPull, u"40000");
            // The index counts from 0, so 1 is the second staff. CB_SETCURSEL sends the dialog no
            // selection notice, so the staff has to be read from the popup itself when OK is
            // handled.
            SendDlgItemMessageW(dialog, OssiaDialogId::kStaffPopup, CB_SETCURSEL, 1, 0);
        },
        attached));
    EXPECT_EQ(shownMeasure, u"5");
    EXPECT_EQ(shownSource, u"2");
    EXPECT_EQ(music.qmeasure, 12);
    EXPECT_EQ(music.qinst, 2) << "the second staff of the popup";
    EXPECT_EQ(music.percent, 60);
    // The cast gives 65535 whether the field's type is signed or not; a signed 16-bit field would
    // otherwise compare as -1.
    EXPECT_EQ(static_cast<uint16_t>(header.group), 65535) << "clamped";
    EXPECT_EQ(bounds.topAdd, 100000) << "a 32-bit distance";
    EXPECT_EQ(bounds.leftAdd, -48);
    EXPECT_EQ(bounds.rightAdd, -12);
    EXPECT_EQ(bounds.centerPull, 32767) << "a 16-bit distance is clamped";
    EXPECT_EQ(header.key, 3) << "the pending key";
    EXPECT_EQ(header.clef, 3);
}

TEST_F(OssiaDialogTest, TheClefPictureDrawsTheHeadersClefAndGivesItBack) {
    for (const int16_t clef : {int16_t{0}, int16_t{3}, int16_t{12}}) {
        SCOPED_TRACE(clef);
        header.clef = clef;
        // Starts at the value for no clef, because 0 is itself one of the clefs tried and would
        // hide a picture that was never read.
        uint16_t shown = kNoClefDisplay;
        bool pictured = false, attached = true;
        ASSERT_TRUE(Run(
            IDOK,
            [&](HWND dialog) {
                shown = GetClefDisplay(dialog, OssiaDialogId::kClef);
                pictured = GetDispWindowUserData(GetDlgItem(dialog, OssiaDialogId::kClef)) != nullptr;
                Press(dialog, OssiaDialogId::kClefButton);
            },
            attached));
        EXPECT_TRUE(pictured) << "the item is a picture, not a number";
        EXPECT_EQ(shown, clef);
        EXPECT_EQ(header.clef, clef) << "read back from the picture";
    }
}

TEST_F(OssiaDialogTest, OutsidePageViewTheOssiaIsAttachedToAMeasureAndCancelChangesNothing) {
    // In scroll view the ossia starts unattached and OK attaches it, with the page button
    // disabled. In page view without switching it stays unattached. In the last case it starts
    // attached and choosing the page detaches it.
    const struct {
        const char* name;
        int32_t mode;
        bool allowSwitching, attachedBefore, pageChosen, attachedAfter, pageEnabled;
    } cases[] = {
        {"scroll view", kScrollViewMode, true, false, true, true, false},
        {"page view without switching", kPageViewMode, false, false, false, false, true},
        {"page view, switched to the page", kPageViewMode, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.mode = c.mode;
        bool attached = c.attachedBefore, pageEnabled = false;
        ASSERT_TRUE(Run(
            IDOK,
            [&](HWND dialog) {
                pageEnabled = IsWindowEnabled(GetDlgItem(dialog, OssiaDialogId::kPageAttached)) != FALSE;
                // CheckDlgButton would mark a disabled button too, so the choice is made only
                // where a user could make it.
                if (c.pageChosen && pageEnabled) {
                    // Setting one mark from code doesn't clear the other, so both are set by hand.
                    CheckDlgButton(dialog, OssiaDialogId::kMeasureAttached, BST_UNCHECKED);
                    CheckDlgButton(dialog, OssiaDialogId::kPageAttached, BST_CHECKED);
                }
            },
            attached, c.allowSwitching));
        EXPECT_EQ(attached, c.attachedAfter);
        EXPECT_EQ(pageEnabled, c.pageEnabled);
    }
    // The typed 90 must be dropped with the dialog, leaving the 40 set here.
    music.percent = 40;
    bool attached = true;
    EXPECT_FALSE(Run(
        IDCANCEL, [](HWND dialog) { SetDlgItemTextW(dialog, OssiaDialogId::kPercent, u"90"); }, attached));
    EXPECT_EQ(music.percent, 40);
}

TEST_F(OssiaDialogTest, ThePositionDialogsReadTheirOffsets) {
    MeasOssiaAssign measure;
    // Three different values, of which the dialog changes one. The other two must come back as
    // they were, which would show a field written to the wrong member.
    measure.arbnum = 4, measure.topadd = 10, measure.leftadd = 20;
    // Run is tied to the main ossia dialog, so the position dialogs install the robot directly
    // with their own template.
    Robot(OssiaDialogId::kMeasurePositionDialog, IDOK,
          [](HWND dialog) { SetDlgItemTextW(dialog, OssiaDialogId::kPositionTop, u"-36"); });
    ASSERT_TRUE(RunMeasureOssiaPositionDialog(nullptr, measure));
    EXPECT_EQ(measure.topadd, -36);
    EXPECT_EQ(measure.leftadd, 20);
    EXPECT_EQ(measure.arbnum, 4);
    PageOssiaAssign page;
    page.mwidth = 600;
    Robot(OssiaDialogId::kPagePositionDialog, IDOK, [](HWND dialog) {
        SetDlgItemTextW(dialog, OssiaDialogId::kPositionLeft, u"288");
        SetDlgItemTextW(dialog, OssiaDialogId::kPositionWidth, u"500");
    });
    ASSERT_TRUE(RunPageOssiaPositionDialog(nullptr, page));
    EXPECT_EQ(page.leftadd, 288);
    EXPECT_EQ(page.mwidth, 500);
    // The width is 500 from the accepted run above, so a cancelled dialog that still wrote its
    // field would leave 1.
    Robot(OssiaDialogId::kPagePositionDialog, IDCANCEL,
          [](HWND dialog) { SetDlgItemTextW(dialog, OssiaDialogId::kPositionWidth, u"1"); });
    EXPECT_FALSE(RunPageOssiaPositionDialog(nullptr, page));
    EXPECT_EQ(page.mwidth, 500);
}

TEST_F(OssiaDialogTest, AChosenBookmarkEntersItsMeasureOrTheOneBefore) {
    EXPECT_TRUE(BookmarkMenuItems().empty()) << "no bookmark: the field keeps its own menu";
    BookmarkRecord at12, at1, onPage;
    at12.kind = at1.kind = BookmarkKind::kMeasure;
    at12.position = 12, at1.position = 1;
    onPage.kind = BookmarkKind::kPage, onPage.position = 2;
    const uint16_t first = CreateBookmark(at12, u"Coda");
    const uint16_t second = CreateBookmark(at1, u"");
    // Its number isn't kept, since this bookmark is there to be left out of the menu's items.
    CreateBookmark(onPage, u"Page two");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // The mode decides whether the bookmark's own measure or the one before is entered: measure 12
    // gives 12 or 11. Measure 1 has none before it and stays 1. The number 0x7000 belongs to no
    // bookmark made here and gives 0.
    const struct {
        uint16_t bookmark;
        int mode;
        int16_t measure;
    } cases[] = {{first, MeasureFieldMode::Measure, 12},    {first, MeasureFieldMode::MeasureBefore, 11},
                 {first, MeasureFieldMode::MeasureToo, 12}, {second, MeasureFieldMode::MeasureBefore, 1},
                 {second, MeasureFieldMode::Measure, 1},    {0x7000, MeasureFieldMode::Measure, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bookmark * 10 + c.mode);
        EXPECT_EQ(BookmarkFieldMeasure(c.bookmark, c.mode), c.measure);
    }
    const std::vector<BookmarkMenuItem> items = BookmarkMenuItems();
    ASSERT_EQ(items.size(), 2u) << "the page's bookmark names no measure";
    // Measure 12 comes before measure 1, so the items aren't sorted by measure. A bookmark with an
    // empty name still gets its number and the separator.
    EXPECT_EQ(items[0].number, first);
    EXPECT_EQ(items[0].text, u"12 : Coda");
    EXPECT_EQ(items[1].text, u"1 : ");
}

// A right click on the source measure's field: the editing commands (grey as the field's state says) and the
// bookmarks; a chosen bookmark enters its measure, Copy and Paste go through the clipboard, Undo takes a paste back.
TEST_F(OssiaDialogTest, ARightClickOnAMeasureFieldOffersTheEditingCommandsAndTheBookmarks) {
    BookmarkRecord coda;
    coda.kind = BookmarkKind::kMeasure;
    coda.position = 12;
    const uint16_t number = CreateBookmark(coda, u"Coda");
    ASSERT_NE(number, 0);
    struct Shown {
        std::vector<UINT> ids;
        std::vector<bool> grey;
    };
    std::vector<Shown> menus;
    std::vector<UINT> choices;
    // Takes the place of the user at the popup menu: it records the items and their grey state,
    // then returns the next prepared choice, or 0 for none.
    WindowCore::SetMenuRobot([&](HMENU menu) -> UINT {
        Shown shown;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // A separator has the id 0, which is where the zeros in the expected list come from.
            // The state is asked by position because the separators share that id.
            shown.ids.push_back(GetMenuItemID(menu, i));
            shown.grey.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
        }
        menus.push_back(shown);
        const UINT choice = choices.empty() ? 0 : choices.front();
        if (!choices.empty())
            choices.erase(choices.begin());
        return choice;
    });
    std::u16string afterBookmark, afterPaste, afterUndo;
    bool attached = true;
    ASSERT_TRUE(Run(
        IDOK,
        [&](HWND dialog) {
            HWND field = GetDlgItem(dialog, OssiaDialogId::kSourceMeasure);
            // The message is sent, so the menu has been shown and its command carried out by the
            // time the call returns. Each choice must therefore be set before the click.
            auto rightClick = [field] { SendMessageW(field, WM_RBUTTONDOWN, 0, MAKELPARAM(4, 4)); };
            // Leaves a caret with no selection, which is what greys Cut, Copy and Clear in the
            // first menu. The chosen bookmark still leaves "12" alone in the field.
            SendMessageW(field, EM_SETSEL, 0, 0);
            choices = {number};
            rightClick();
            afterBookmark = Text(dialog, OssiaDialogId::kSourceMeasure);
            // An end of -1 selects the whole text, so Copy puts "12" on the clipboard.
            SendMessageW(field, EM_SETSEL, 0, -1);
            choices = {MeasureFieldMenu::kCopy};
            rightClick();
            SetDlgItemTextW(dialog, OssiaDialogId::kSourceMeasure, u"3");
            // The caret goes behind the "3", so the paste inserts there and gives "312" without
            // replacing anything. Undo then returns to "3", which OK stores as the source measure.
            SendMessageW(field, EM_SETSEL, 1, 1);
            choices = {MeasureFieldMenu::kPaste};
            rightClick();
            afterPaste = Text(dialog, OssiaDialogId::kSourceMeasure);
            choices = {MeasureFieldMenu::kUndo};
            rightClick();
            afterUndo = Text(dialog, OssiaDialogId::kSourceMeasure);
        },
        attached));
    EXPECT_EQ(afterBookmark, u"12");
    EXPECT_EQ(afterPaste, u"312");
    EXPECT_EQ(afterUndo, u"3");
    EXPECT_EQ(music.qmeasure, 3);
    ASSERT_EQ(menus.size(), 4u);
    // The bookmark's item uses the bookmark's number as its command id, which is why the robot can
    // choose it by that number.
    const std::vector<UINT> ids = {MeasureFieldMenu::kUndo,
                                   0,
                                   MeasureFieldMenu::kCut,
                                   MeasureFieldMenu::kCopy,
                                   MeasureFieldMenu::kPaste,
                                   MeasureFieldMenu::kClear,
                                   0,
                                   MeasureFieldMenu::kSelectAll,
                                   0,
                                   number};
    EXPECT_EQ(menus[0].ids, ids);
    // Items are counted with the separators: 0 is Undo, 2 Cut, 3 Copy, 4 Paste, 5 Clear and 7
    // Select All. Menu 3 is the one opened after the paste, recorded before its Undo is carried
    // out.
    const struct {
        size_t menu;
        size_t item;
        bool grey;
    } states[] = {
        {0, 0, true},  {0, 2, true},  {0, 3, true}, {0, 5, true}, {0, 7, false}, // nothing selected, nothing to undo
        {1, 2, false}, {1, 3, false}, {1, 7, true},                              // all of "12" selected
        {3, 0, false}, {3, 4, false},                                            // a paste to undo, text to paste
    };
    for (const auto& st : states) {
        SCOPED_TRACE(st.menu * 100 + st.item);
        ASSERT_LT(st.item, menus[st.menu].grey.size());
        EXPECT_EQ(menus[st.menu].grey[st.item], st.grey);
    }
}

// The list button edits the bracket list the list field names and stores it at once: a number without a list gets
// a new list under the first free number, which the field then shows; an element deleted later does not stay.
TEST_F(OssiaDialogTest, TheBracketListIsEditedAndStoredAtOnce) {
    // Takes list number 1, so the first free number for a new list is 2.
    const int16_t other[kDetailInciWords] = {1, 0, 0, 0, 0};
    ASSERT_TRUE(SaveDetailInci(DetailTag::Brackets, 1, 0, 0, other));
    struct Pass {
        const char16_t* list;
        std::function<void(HWND)> edit;
        std::vector<int16_t> kinds;
    };
    // The first pass names list 4, which doesn't exist, so a new list 2 is made and ends with two
    // elements, Piano and Desk. The second pass opens list 2 and deletes one, leaving Desk alone.
    const Pass passes[] = {
        {u"4",
         [](HWND list) {
             Press(list, ElementListDialog::kAdd);
             Press(list, 9);
         },
         {BracketKind::Piano, BracketKind::Desk}},
        {u"2", [](HWND list) { Press(list, ElementListDialog::kDelete); }, {BracketKind::Desk}},
    };
    for (const Pass& pass : passes) {
        // The list button opens the element list from inside the ossia dialog, so this robot is
        // entered a second time while the first call is still in Press. It tells the two by their
        // template, and the OK at the end closes whichever one it was called for.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId == ElementListDialog::kTemplate) {
                pass.edit(dialog);
            } else {
                SetDlgItemTextW(dialog, OssiaDialogId::kList, pass.list);
                Press(dialog, OssiaDialogId::kListButton);
                EXPECT_EQ(Text(dialog, OssiaDialogId::kList), u"2");
            }
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        bool attached = true;
        // Called directly, because Run would replace this robot with one that expects a single
        // template.
        ASSERT_TRUE(RunOssiaDialog(nullptr, music, header, bounds, 3, 5, false, attached));
        EXPECT_EQ(header.group, 2);
        // Counts the stored rows because a deleted element could otherwise remain behind the one
        // that moved up: after the second pass there must be one row, not two.
        ASSERT_EQ(CountDetailIncis(DetailTag::Brackets, 2, 0), static_cast<int>(pass.kinds.size()));
        for (size_t i = 0; i < pass.kinds.size(); ++i) {
            int16_t w[kDetailInciWords] = {};
            ASSERT_TRUE(LoadDetailInci(DetailTag::Brackets, 2, 0, static_cast<int16_t>(i), w));
            EXPECT_EQ(w[0], pass.kinds[i]);
            EXPECT_EQ(w[1], kDefaultBracketPos);
        }
    }
    // Neither pass may touch the list that was there from the start.
    EXPECT_EQ(CountDetailIncis(DetailTag::Brackets, 1, 0), 1);
}

} // namespace
