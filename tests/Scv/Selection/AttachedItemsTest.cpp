// A lyric syllable, a text attached to a measure and ossia frames above a measure and on a page handed to their owners
// by the selection tool: dragged and nudged they move by the distance in one undo step each, Delete and their context
// menu (the ossia has none) remove them.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Selection/SelectionTool.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One staff of two measures of quarters; verse 1 under the notes of measure 1 and a text above measure 1.
void LyricsAndTextScore() {
    // A failed ASSERT returns from this helper alone, not from the SetUp that calls it, and it
    // needs the helper to return void.
    ASSERT_TRUE(BuildOneVerseScore());
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(u"Allegro", MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
    ASSERT_TRUE(block.SaveTextBlock());
    MeasTextAssign text;
    // The block number is read only after SaveTextBlock, since the measure's text record refers to
    // its text by that stored number.
    text.block = static_cast<int16_t>(block.blockId);
    text.ydisp = 60;
    // The item functions below load this text as index 0 of staff 1, measure 1, so it must stay
    // the first one appended there.
    const int16_t index = MeasTextAssign::Append(1, 1);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(text.Save(1, 1, index, false));
    MSPEC spec(1);
    // The measure carries its own mark that texts hang on it, kept apart from the text record. It
    // is set with |= so that the measure's other flags stay.
    spec.meflag |= MeasureFlag::HasTexts;
    ASSERT_TRUE(spec.Save());
    // A measure-number region that numbers every measure.
    MeasNumbRegion region;
    region.InitDefault();
    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    // GetData hands out the settings to be edited; they count for the region only once SetData
    // puts them back, and that must come before Save. An incidence of 1 together with kEveryN
    // gives a number on each measure.
    MeasNumbScorePartData numbers = region.GetData();
    numbers.flags = MeasNumbScorePartData::kEveryN;
    numbers.incidence = 1;
    region.SetData(numbers, true);
    ASSERT_TRUE(region.Save(0));
    // An ossia above measure 2 that shows measure 1.
    OssiaMusic music;
    // Music and header are saved under the same number, 1. Both assignments below name it as
    // arbnum, so the frame over the measure and the one on the page show the same music.
    music.qinst = 1, music.qmeasure = 1;
    music.percent = 75;
    ASSERT_TRUE(music.Save(1, 0));
    OssiaHeader header;
    header.beats = 4;
    header.divBeat = QUARTER;
    ASSERT_TRUE(header.Save(1, 0));
    MeasOssiaAssign ossia;
    ossia.arbnum = 1;
    ossia.topadd = 150;
    // Staff 1, measure 2, index 0: the keys under which MeasureOssiaItem loads the record again.
    ASSERT_TRUE(ossia.Save(1, 2, 0));
    MSPEC second(2);
    second.meflag |= MeasureFlag::HasOssias;
    ASSERT_TRUE(second.Save());
    // The same music placed on page 1, in the empty lower part of the page.
    PageOssiaAssign placed;
    placed.arbnum = 1;
    placed.leftadd = 300;
    placed.topadd = -1500;
    placed.mwidth = 600;
    // A negative result means that nothing was saved. PageOssiaItem expects the record as index 0
    // of page 1.
    ASSERT_GE(SavePageOssiaAssign(placed, 1, 0x8000, false), 0);
}

// What each kind gives the test: the drawn report of its first item, the item's offsets and whether it is there.
struct ItemKind {
    const char* name;
    // Asked anew at each use, because a redraw refills the report table. It returns null when
    // nothing of the kind is drawn, which is how the Delete test sees that the report went. The
    // lyric's pointer leads into the table itself; the other kinds return a static object that
    // their next call overwrites.
    std::function<const Report_Object*()> drawn;
    // The horizontal and vertical offsets as stored in the document, not as drawn.
    std::function<std::pair<int, int>()> offsets;
    std::function<bool()> exists;
    // The items of its context menu; 0: its owner shows none.
    int menuItems = 2;
    // The undo captions of a drag and of an arrow-key nudge.
    int32_t dragCaption = 0, nudgeCaption = 0;
};

// Report and record are both looked up by the number of the first entry in the loaded layer, so a
// drag of the drawn syllable is checked against the record of that same syllable.
ItemKind LyricItem() {
    return {"lyric syllable",
            []() -> const Report_Object* {
                const auto& lyrics = GetCurrentReportTable().lyrics;
                auto first = std::find_if(lyrics.begin(), lyrics.end(), [](const Lyric_Object& l) {
                    return l.entry == LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
                });
                return first == lyrics.end() ? nullptr : &*first;
            },
            [] {
                LyricAssign a;
                LoadLyricAssignment(DetailTag::VerseLyricAssign, LoadedLayer(1, 1, 0).GetEntry(0)->entnum, 0, a,
                                    nullptr);
                return std::pair<int, int>(a.words[LyricAssign::kHorizontalWord], a.words[LyricAssign::kVerticalWord]);
            },
            [] {
                LyricAssign a;
                return LoadLyricAssignment(DetailTag::VerseLyricAssign, LoadedLayer(1, 1, 0).GetEntry(0)->entnum, 0, a,
                                           nullptr);
            },
            2,
            LibraryString::MoveLyricCaption,
            LibraryString::MoveLyricCaption};
}

ItemKind MeasureTextItem() {
    return {"measure text",
            []() -> const Report_Object* {
                // Static because the caller gets a pointer to it after the lambda has returned.
                // The table keeps its texts in another form, so a report is built from staff,
                // measure and index.
                static Meas_Att_Text_Object report;
                const auto& texts = GetCurrentReportTable().measureTexts;
                if (texts.empty())
                    return nullptr;
                report = Meas_Att_Text_Object(texts[0].staff, texts[0].measure, texts[0].index);
                // Centre aims at the middle of these bounds, so they are taken over from the drawn
                // text as well.
                report.SetBoundsFromIntRect(texts[0].bounds);
                return &report;
            },
            [] {
                MeasTextAssign text;
                text.Load(1, 1, 0);
                return std::pair<int, int>(text.xdisp, text.ydisp);
            },
            [] {
                MeasTextAssign text;
                return text.Load(1, 1, 0);
            },
            2,
            LibraryString::MoveMeasureTextCaption,
            LibraryString::MoveMeasureTextCaption};
}

// The ossia has no context menu, hence 0 items. Its drag caption is its own, while the nudge
// caption is the one the page ossia uses too.
ItemKind MeasureOssiaItem() {
    return {"measure ossia",
            []() -> const Report_Object* {
                static Meas_Att_Ossia_Object report;
                const auto& ossias = GetCurrentReportTable().measureOssias;
                if (ossias.empty())
                    return nullptr;
                report = ReportOfMeasureOssia(ossias[0]);
                return &report;
            },
            [] {
                MeasOssiaAssign ossia;
                LoadMeasOssiaAssign(ossia, 1, 2, 0);
                return std::pair<int, int>(ossia.leftadd, ossia.topadd);
            },
            [] {
                MeasOssiaAssign ossia;
                return LoadMeasOssiaAssign(ossia, 1, 2, 0);
            },
            0,
            LibraryString::MoveMeasureOssiaCaption,
            LibraryString::NudgeOssiaCaption};
}

// Built like the measure ossia, but keyed by page and index alone.
ItemKind PageOssiaItem() {
    return {"page ossia",
            []() -> const Report_Object* {
                static Page_Att_Ossia_Object report;
                const auto& ossias = GetCurrentReportTable().pageOssias;
                if (ossias.empty())
                    return nullptr;
                report = ReportOfPageOssia(ossias[0]);
                return &report;
            },
            [] {
                PageOssiaAssign ossia;
                LoadPageOssiaAssign(ossia, 1, 0);
                return std::pair<int, int>(ossia.leftadd, ossia.topadd);
            },
            [] { return PageOssiaAssignExists(1, 0); },
            0,
            LibraryString::MovePageOssiaCaption,
            LibraryString::NudgeOssiaCaption};
}

// Runs each test for one kind of item; the parameter is a pointer to the function that makes the
// ItemKind. SetUp builds the score, spaces it and draws page 1 into the report table, and the
// tests then click where those reports say the items are. The selection tool gets its mouse and
// key records directly, and its answer is read from the hit list, the document's records and the
// undo steps.
class AttachedItemsTest : public ToolWindowTest, public testing::WithParamInterface<ItemKind (*)()> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        LyricsAndTextScore();
        // Spacing and drawing follow the last saved record, since the table holds only what was
        // there when the page was drawn.
        RespaceDocument();
        DrawPageOneIntoReports();
        // The display is a member of the fixture, so the previous one is kept and set again in
        // TearDown before this object goes.
        previousDisplay = SetReportDisplay(&display);
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        kind = GetParam()();
    }
    void TearDown() override {
        SetReportDisplay(previousDisplay);
        ToolWindowTest::TearDown();
    }
    // Gives window pixels and reads the report afresh, so after a drag it follows the moved item.
    // As it returns a value it can't use ASSERT; with nothing drawn it records the failure and
    // returns (0, 0).
    POINT Centre() {
        const Report_Object* report = kind.drawn();
        EXPECT_NE(report, nullptr) << kind.name << " drawn";
        if (!report)
            return POINT{};
        const RECT r = ReportRectToWindow(report->GetHiResRect());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool Press(POINT at) {
        // The button-up is queued before OnMouseDown is called, so that the tool finds the end of
        // the press in the queue while it tracks the mouse. Moves queued earlier come before it
        // and make the press a drag.
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = at.x, record.y = at.y;
        const bool answer = GetCurrentTool().OnMouseDown(&record);
        Pump();
        return answer;
    }
    bool Key(int32_t key) {
        TM_KEYDOWN_DATA record;
        record.window = host->view;
        // The mark sets virtual-key codes apart from characters: VK_RIGHT is 0x27, which is also
        // the apostrophe.
        record.key = kVirtualKeyMark | key;
        return GetCurrentTool().OnKeyDown(&record);
    }
    // Clicks at the item until it is the current one (the items drawn under it come one by one).
    void SelectItem() {
        const Report_Object* report = kind.drawn();
        ASSERT_NE(report, nullptr);
        for (int click = 0; click < 4; ++click) {
            Press(Centre());
            // The reports are compared by the item they name, not by address, because the hit list
            // has its own report objects. Four clicks are the limit.
            if (Current() && Current()->report->IsSameReportedItem(*report))
                return;
        }
        FAIL() << kind.name << " not selected by clicks";
    }
    // Null when the index is negative or past the end of the list. The pointer leads into the hit
    // list, so ask again after anything that may change the selection.
    const HitList_Item* Current() const {
        const int32_t i = GetCurrentHitIndex();
        return i >= 0 && i < GetSelectionHitList().GetSize() ? &GetSelectionHitList()[i] : nullptr;
    }

    ItemKind kind;
    ViewReportDisplay display;
    ReportDisplay* previousDisplay = nullptr;
};

TEST_P(AttachedItemsTest, ADragAndANudgeMoveTheItemEachInOneUndoStepWithItsCaption) {
    SelectItem();
    const POINT start = Centre();
    const std::pair<int, int> before = kind.offsets();
    const uint32_t steps = GetLastUndoStepNumber();
    // Both moves are queued before the press. Only the last one counts for the distance: 10 pixels
    // right and 6 up, not the sum of the two.
    Move(start.x + 5, start.y);
    Move(start.x + 10, start.y - 6);
    EXPECT_TRUE(Press(start));
    // One pixel is 3 units here: 10 pixels give 30 and 6 give 18. The button-up is posted at the
    // start point, yet the item doesn't go back there.
    EXPECT_EQ(kind.offsets(), std::make_pair(before.first + 30, before.second + 18)) << "up the screen is up the page";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, kind.dragCaption);
    ASSERT_NE(Current(), nullptr) << "the moved item stays selected";
    EXPECT_TRUE(Key(VK_RIGHT));
    // The nudge adds one pixel, 3 units, to the 30 of the drag.
    EXPECT_EQ(kind.offsets(), std::make_pair(before.first + 33, before.second + 18)) << "one pixel";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, kind.nudgeCaption);
    // The first undo takes back the nudge and the second the drag, so the offsets must be exactly
    // those before both.
    UndoStep();
    UndoStep();
    EXPECT_EQ(kind.offsets(), before);
}

TEST_P(AttachedItemsTest, DeleteRemovesTheItemInOneUndoStep) {
    SelectItem();
    ASSERT_NE(Current(), nullptr);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Key(VK_DELETE));
    EXPECT_FALSE(kind.exists());
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The test draws nothing itself after the key, so the deletion has to bring the redraw about.
    EXPECT_EQ(kind.drawn(), nullptr) << "its report went with the redraw";
    UndoStep();
    EXPECT_TRUE(kind.exists());
}

TEST_P(AttachedItemsTest, TheContextMenuComesFromTheOwner) {
    ASSERT_EQ(LoadResourceLibrary(), 0);
    SelectItem();
    const POINT centre = Centre();
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    record.x = centre.x, record.y = centre.y;
    EXPECT_TRUE(GetCurrentTool().OnRightMouseDown(&record));
    int offered = 0;
    // The robot answers a menu in place of the user: it gets the menu and returns the chosen
    // command, 0 for none. If no menu comes up it is not called and offered stays 0, which is what
    // the ossias expect.
    WindowCore::SetMenuRobot([&offered](HMENU menu) {
        offered = GetMenuItemCount(menu);
        return 0u;
    });
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    EXPECT_EQ(offered, kind.menuItems) << "delete and select, or none";
    EXPECT_TRUE(kind.exists());
    if (kind.menuItems == 0) {
        // The robot holds a reference to the local offered, so it is removed before the test
        // returns early.
        WindowCore::SetMenuRobot(nullptr);
        EXPECT_EQ(GetItemOwnerToolID(*Current()), 33073) << "the ossia tool owns it";
        return;
    }
    // The second menu answers with a command instead of 0; the item must be gone afterwards, where
    // the first menu left it in place.
    WindowCore::SetMenuRobot([](HMENU) { return 15001u; });
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_FALSE(kind.exists()) << "deleted from its menu";
}

// A measure number is an item of the measure tool (on the same score).
using MeasureNumberItemTest = AttachedItemsTest;

TEST_P(MeasureNumberItemTest, AMeasureNumberIsAnItemOfTheMeasureTool) {
    const std::vector<Meas_Number_Object>& numbers = GetCurrentReportTable().measureNumbers;
    ASSERT_FALSE(numbers.empty());
    // A copy, because the click and the redraw below may refill the table it comes from.
    const Meas_Number_Object number = numbers[0];
    EXPECT_EQ(number.staff, 1);
    EXPECT_GT(number.reportId, 0) << "drawn under its own marker";
    const RECT r = ReportRectToWindow(number.GetHiResRect());
    Press(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_NE(Current(), nullptr);
    // The hit list holds reports by their base type, so the cast fails if the click took some
    // other item.
    const auto* selected = dynamic_cast<const Meas_Number_Object*>(Current()->report.get());
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->IsSameNumber(number));
    EXPECT_EQ(GetItemOwnerToolID(*Current()), 33005);
    DrawPageOneIntoReports();
    EXPECT_EQ(GetCurrentReportTable().measureNumbers.size(), numbers.size()) << "drawn again, replaced";
}

// A scroll of a page view that still shows the page keeps the selected item; in another view it lets it go.
TEST_P(MeasureNumberItemTest, AScrollInThePageViewKeepsTheSelectedItem) {
    ScoreView pageView;
    pageView.viewMode = ViewMode::Page;
    ScoreView* previous = GetCurrentViewState();
    // From here to the end of the test the current view state is the local pageView.
    SetCurrentViewState(&pageView);
    Press(Centre());
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(GetCurrentTool().OnViewScrolled(true));
    EXPECT_NE(Current(), nullptr);
    // Only the mode changes, on the same view state, so the different outcome of the second scroll
    // comes from the mode alone.
    pageView.viewMode = ViewMode::Scroll;
    EXPECT_TRUE(GetCurrentTool().OnViewScrolled(true));
    EXPECT_EQ(Current(), nullptr);
    SetCurrentViewState(previous);
}

// One kind is enough: the measure number test doesn't use it, and the scroll test only needs
// something to click on.
INSTANTIATE_TEST_SUITE_P(Score, MeasureNumberItemTest, testing::Values(&LyricItem));

std::string KindName(const testing::TestParamInfo<ItemKind (*)()>& info) {
    // The order must match the Values list below, because info.index is the position in it. A kind
    // added there needs its name here too, or the index runs past the array.
    static const char* const names[] = {"Lyric", "MeasureText", "MeasureOssia", "PageOssia"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Kinds, AttachedItemsTest,
                         testing::Values(&LyricItem, &MeasureTextItem, &MeasureOssiaItem, &PageOssiaItem), KindName);

} // namespace
