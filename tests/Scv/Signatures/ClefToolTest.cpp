// The clef tool and its clef changes: a change over a region restores the clef after it, one from a point goes on
// until the next change or to the end, a change inside a measure keeps a mid-measure clef list, which folds back into
// the measure's clef when only its first entry is left; mid-measure clefs are moved and deleted by their handles;
// the clef changes of a region are captured and pasted; the Change Clef dialog gives back the clef chosen on its
// selector. The clef records are compared as text dumps.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Staves/ClefDefinitionPage.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/Signatures/ClefChangeDialog.h"
#include "Scv/Signatures/ClefChanges.h"
#include "Scv/Signatures/ClefHandles.h"
#include "Scv/Signatures/MidMeasureClefDialog.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/ExpectedDump.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace clef_tool_test {

constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);
constexpr int16_t kTreble = 0, kAlto = 1, kBass = 3;
constexpr int16_t kMeasures = 8;

std::string EntryText(const CLEFENUM& e) {
    std::ostringstream out;
    out << e.clef << "@" << e.clefMdur << " v" << e.verticalOffset << " p" << e.percent << " h" << e.offset << " f"
        << e.flags;
    return out.str();
}

// The staff's first clef, then each measure: its holder's clef (or list), display mode, percent and flag word.
std::string ClefRecords(int16_t staff = 1) {
    std::ostringstream out;
    out << "first " << int(StaffSpec(staff, MeasPoint{1, 0}).clefs[0]) << "\n";
    for (int16_t m = 1; m <= kMeasures; ++m) {
        out << "m" << m << ":";
        GFHOLD holder;
        if (!holder.Load(staff, m)) {
            out << " -\n";
            continue;
        }
        if (holder.HasClefList()) {
            out << " list";
            CLEFLIST list(holder.data.clef);
            for (int i = 0; i < list.GetSize(); ++i)
                out << " [" << EntryText(list[i]) << "]";
        } else {
            out << " clef " << holder.data.clef;
        }
        out << " mode " << holder.GetClefDisplayMode() << " p" << holder.data.clefPercent << " f" << holder.data.flag
            << "\n";
    }
    return out.str();
}

SCVREGION Region(int16_t first, int32_t startPos, int16_t last, int32_t endPos) {
    SCVREGION r;
    r.start = {kList, 1, first, startPos};
    r.end = {kList, 1, last, endPos};
    return r;
}

void GiveHolderClef(int16_t measure, int16_t clef) {
    GFHOLD holder;
    holder.Load(1, measure);
    holder.data.clef = clef;
    ASSERT_TRUE(holder.Save(1, measure));
}

// A mid-measure clef list for the measure: the entries as given.
void GiveClefList(int16_t measure, std::vector<CLEFENUM> entries) {
    const int16_t id = GetFreeClefListId();
    ASSERT_GT(id, 0);
    CLEFLIST list;
    for (const CLEFENUM& e : entries)
        list.Append(e);
    ASSERT_TRUE(list.Save(id));
    GFHOLD holder;
    holder.Load(1, measure);
    holder.data.clef = id;
    holder.data.flag |= HolderFlag::ClefList;
    ASSERT_TRUE(holder.Save(1, measure));
}

CLEFENUM Entry(int16_t clef, int16_t at, int16_t offset = 0) {
    CLEFENUM e;
    e.clef = clef;
    e.clefMdur = at;
    e.percent = 75;
    e.offset = offset;
    return e;
}

class ClefToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(kMeasures).Staff(1);
        b.Layer(1, 3, 0, {Note(QUARTER, {0}), Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previousHandles = GetHandleList();
        SetHandleList(&handles);
        ASSERT_TRUE(SelectToolByID(kCmdClefTool));
    }
    void TearDown() override {
        SetHandleList(previousHandles);
        WindowCore::SetDialogRobot(nullptr);
        ToolWindowTest::TearDown();
    }
    int16_t Apply(const SCVREGION& region, int mode, int16_t clef) {
        EXPECT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
        const int16_t answer =
            ApplyClefChange(region, mode, clef, kClefNormal, 100, false, kDefaultMidClefOffsetArg, 0);
        EndEditTransaction(true, true);
        return answer;
    }
    SelectionHandleList handles;
    SelectionHandleList* previousHandles = nullptr;
    void Expect(const std::string& name) { ExpectDumpBeside(__FILE__, ClefRecords(), "clef-" + name + ".txt"); }
};

struct RegionCase {
    const char* name;
    SCVREGION region;
    int mode;
    int16_t returned;
    std::function<void()> before;
};

TEST_F(ClefToolTest, AChangeOverARegionOrFromAPointWritesTheClefRecords) {
    const RegionCase cases[] = {
        // Whole measures: the clef after them comes back in the next measure, which had no holder.
        {"region-whole", Region(3, 0, 4, kEndOfMeasure), ClefChangeMode::RegionOnly, 3, nullptr},
        // A region that ends inside its measure: the old clef comes back one MDUR after it.
        {"region-inside", Region(3, 0, 3, 1023), ClefChangeMode::RegionOnly, 3, nullptr},
        // From inside a measure to the end of the next: a list in the first, the old clef in the third.
        {"region-from-inside", Region(3, 2048, 4, kEndOfMeasure), ClefChangeMode::RegionOnly, 3, nullptr},
        // Until the next change: measures 3-5 take the bass clef, measure 6 keeps its alto clef.
        {"until-next", Region(3, 0, 3, kEndOfMeasure), ClefChangeMode::UntilNextChange, 6,
         [] { GiveHolderClef(6, kAlto); }},
        // To the end: every later holder takes the clef and the later mid-measure list goes.
        {"to-end", Region(3, 0, 3, kEndOfMeasure), ClefChangeMode::ToEnd, kMeasures,
         [] {
             GiveHolderClef(6, kAlto);
             GiveClefList(7, {Entry(kAlto, 0), Entry(kTreble, 2048)});
         }},
        // At the start of measure 1 the clef is also the staff's first clef.
        {"first-measure", Region(1, 0, 1, kEndOfMeasure), ClefChangeMode::UntilNextChange, kMeasures, nullptr},
        // A point inside a measure until the next change: a mid-measure clef at the point.
        {"point-inside", Region(3, 2048, 3, kEndOfMeasure), ClefChangeMode::UntilNextChange, kMeasures, nullptr},
        // A change inside a measure that has a list replaces the entry at the same point and keeps the others.
        {"kept-list", Region(3, 1024, 3, kEndOfMeasure), ClefChangeMode::UntilNextChange, 3,
         [] {
             GiveClefList(3, {Entry(kTreble, 0), Entry(kAlto, 1024), Entry(kTreble, 3072)});
         }},
        // A list left with its first entry folds back into the measure's clef.
        {"collapsed", Region(3, 0, 3, kEndOfMeasure), ClefChangeMode::ToEnd, kMeasures,
         [] {
             GiveClefList(3, {Entry(kTreble, 0), Entry(kAlto, 1024)});
         }},
    };
    const std::string opened = ScoreBuilder::Dump();
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
            c.before();
            EndEditTransaction(true, true);
        }
        EXPECT_EQ(Apply(c.region, c.mode, kBass), c.returned);
        Expect(c.name);
        while (ScoreBuilder::Dump() != opened && GetLastUndoStepNumber() > 0)
            UndoStep();
        ASSERT_EQ(ScoreBuilder::Dump(), opened);
    }
}

TEST_F(ClefToolTest, TheLastClefAppliedIsTheMinusKeysMetatool) {
    Apply(Region(2, 0, 2, kEndOfMeasure), ClefChangeMode::UntilNextChange, kBass);
    int16_t words[kOtherInciWords] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::MetaClef, 189, 0, words));
    EXPECT_EQ(words[0], kBass);
}

TEST_F(ClefToolTest, CapturedClefChangesArePastedAtAnotherRegion) {
    Apply(Region(2, 0, 2, kEndOfMeasure), ClefChangeMode::RegionOnly, kBass);
    Apply(Region(3, 2048, 3, kEndOfMeasure), ClefChangeMode::UntilNextChange, kAlto);
    std::vector<ClefChange> changes;
    ASSERT_TRUE(CollectClefChanges(Region(2, 0, 3, kEndOfMeasure), changes, false));
    std::ostringstream captured;
    for (const ClefChange& c : changes)
        captured << c.staff << " m" << c.measure << " " << EntryText(c.entry) << "\n";
    EXPECT_EQ(captured.str(), "1 m2 3@0 v0 p100 h0 f0\n"
                              "1 m3 0@0 v0 p75 h0 f0\n"
                              "1 m3 1@2048 v0 p100 h-45 f0\n");
    for (ClefChange& c : changes)
        c.measure = static_cast<int16_t>(c.measure + 4);
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    PasteClefChanges(changes, Region(6, 0, 7, kEndOfMeasure));
    EndEditTransaction(true, true);
    Expect("pasted");
}

TEST_F(ClefToolTest, MidMeasureClefsAreMovedAndDeletedByTheirHandles) {
    // Spaced first: music spacing gives mid-measure clefs offsets of its own.
    RespaceDocument();
    GiveClefList(3, {Entry(kTreble, 0), Entry(kBass, 2048, 20)});
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildClefHandles(false));
    SelectionHandleList* list = GetHandleList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CountHandles(ClefHandleKind(), false), 1);
    (*list)[0].selected = true;
    // A small move left takes the positive offset down first; the position stays.
    ASSERT_TRUE(DragSelectedClefs(-2, 0));
    CLEFLIST moved(GetMeasureClefListId(1, 3));
    ASSERT_EQ(moved.GetSize(), 2);
    EXPECT_EQ(moved[1].clefMdur, 2048);
    EXPECT_LT(moved[1].offset, 20);
    EXPECT_GE(moved[1].offset, 0);
    // A long move left reaches the start of the measure: the clef becomes the measure's own and the list goes.
    ASSERT_EQ(list->CountHandles(ClefHandleKind(), false), 1);
    (*list)[0].selected = true;
    ASSERT_TRUE(DragSelectedClefs(-2000, 0));
    Expect("moved-to-start");
    UndoStep();
    UndoStep();
    // Delete takes the mid-measure clef away; the measure keeps its treble clef.
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildClefHandles(false));
    ASSERT_EQ(list->CountHandles(ClefHandleKind(), false), 1);
    ASSERT_TRUE(DeleteMidMeasureClef((*list)[0]));
    Expect("deleted");
}

// Dragging a mid-measure clef by its handle moves it once the button is let go; the guide lines that follow the
// dragged handles are gone with the drag.
TEST_F(ClefToolTest, AClefDraggedByItsHandleMovesAndItsGuideLinesGoWithTheDrag) {
    RespaceDocument();
    GiveClefList(3, {Entry(kTreble, 0), Entry(kBass, 2048, 20)});
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildClefHandles(false));
    SelectionHandleList* list = GetHandleList();
    ASSERT_EQ(list->CountHandles(ClefHandleKind(), false), 1);
    const POINT at{(*list)[0].x, (*list)[0].y};
    Move(at.x - 2, at.y);
    PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x - 2, at.y));
    TM_MOUSECLICK_DATA click;
    click.window = host->view;
    click.x = at.x, click.y = at.y;
    EXPECT_TRUE(GetCurrentTool().OnMouseDown(&click));
    Pump();
    EXPECT_FALSE(HandleGuideLinesShown());
    const CLEFLIST moved(GetMeasureClefListId(1, 3));
    ASSERT_EQ(moved.GetSize(), 2);
    EXPECT_LT(moved[1].offset, 20) << "the clef followed the mouse left";
}

TEST_F(ClefToolTest, TheDialogGivesBackTheClefChosenOnItsSelector) {
    int16_t clef = kTreble, first = 2, last = 4, number = 75;
    uint8_t lock = 0, flag = 0;
    int32_t mode = ClefRangeMode::Through, display = 0;
    // The fourth button (the bass clef) clicked, then OK.
    AnswerDialogs({IDOK}, [](HWND dialog) {
        HWND button = GetDlgItem(dialog, ClefChangeDialogId::kPalette + kBass);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(button, WM_LBUTTONUP, 0, 0);
    });
    ASSERT_TRUE(RunClefChangeDialog(nullptr, clef, lock, first, last, mode, display, number, flag));
    EXPECT_EQ(clef, kBass);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    // A clef outside the buttons comes back as the last one; with the lock the range cannot be changed.
    clef = 12;
    lock = 1;
    bool rangeEnabled = true, displayEnabled = false;
    AnswerDialogs({IDOK}, [&](HWND dialog) {
        rangeEnabled = IsWindowEnabled(GetDlgItem(dialog, ClefChangeDialogId::kThrough)) != FALSE;
        displayEnabled = IsWindowEnabled(GetDlgItem(dialog, ClefChangeDialogId::kShowHidden)) != FALSE;
    });
    ASSERT_TRUE(RunClefChangeDialog(nullptr, clef, lock, first, last, mode, display, number, flag));
    EXPECT_EQ(clef, 7);
    EXPECT_FALSE(rangeEnabled);
    EXPECT_TRUE(displayEnabled);
    // A last measure before the first keeps the dialog open; Cancel then changes nothing.
    lock = 0;
    AnswerDialogs({IDOK, IDCANCEL}, [](HWND dialog) {
        SetDlgItemInt(dialog, ClefChangeDialogId::kThroughFirst, 5, FALSE);
        SetDlgItemInt(dialog, ClefChangeDialogId::kThroughLast, 3, FALSE);
    });
    EXPECT_FALSE(RunClefChangeDialog(nullptr, clef, lock, first, last, mode, display, number, flag));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(FindClefButton(8), -1);
    EXPECT_EQ(FindClefButton(kBass), 3);
}

// A clef display in place of a dialog item shows the clef given, clamped to the eight; a missing item has none.
TEST_F(ClefToolTest, AClefDisplayShowsTheClefItIsGiven) {
    ClefSelector::ButtonItem item;
    uint16_t shown = 0, changed = 0, twelfth = 0, clamped = 0, missing = 0;
    HWND picture = nullptr;
    AnswerDialogs({IDCANCEL}, [&](HWND dialog) {
        picture = SetupClefDisplay(dialog, ClefChangeDialogId::kShowHidden, item, kBass);
        shown = GetClefDisplay(dialog, ClefChangeDialogId::kShowHidden);
        SetClefDisplay(dialog, ClefChangeDialogId::kShowHidden, 2);
        changed = GetClefDisplay(dialog, ClefChangeDialogId::kShowHidden);
        SetClefDisplay(dialog, ClefChangeDialogId::kShowHidden, 12);
        twelfth = GetClefDisplay(dialog, ClefChangeDialogId::kShowHidden);
        SetClefDisplay(dialog, ClefChangeDialogId::kShowHidden, 40);
        clamped = GetClefDisplay(dialog, ClefChangeDialogId::kShowHidden);
        missing = GetClefDisplay(dialog, 32123);
    });
    int16_t clef = kTreble, first = 1, last = 1, number = 0;
    uint8_t lock = 0, flag = 0;
    int32_t mode = ClefRangeMode::Through, display = 0;
    EXPECT_FALSE(RunClefChangeDialog(nullptr, clef, lock, first, last, mode, display, number, flag));
    EXPECT_NE(picture, nullptr);
    EXPECT_EQ(shown, kBass);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(twelfth, 12) << "a picture shows any of the document's clefs";
    EXPECT_EQ(clamped, kClefCount - 1);
    EXPECT_EQ(missing, kNoClefDisplay);
    EXPECT_EQ(GetClefDisplay(nullptr, ClefChangeDialogId::kShowHidden), kNoClefDisplay);
    // The definitions are packed records: their fields are copied out to be compared.
    const uint32_t shownChar = item.definition.clefChar, lastChar = GetDocOptions().clefDefs[kClefCount - 1].clefChar;
    const int16_t shownAdjust = item.definition.adjust, lastAdjust = GetDocOptions().clefDefs[kClefCount - 1].adjust;
    EXPECT_EQ(shownChar, lastChar) << "the item holds the shown clef's definition";
    EXPECT_EQ(shownAdjust, lastAdjust);
    EXPECT_FALSE(ClefKeyLabelsShown());
}

std::string DefinitionText(const ClefDef& d) {
    std::ostringstream out;
    out << "adjust " << d.adjust << " char " << uint32_t{d.clefChar} << " ydisp " << d.clefYdisp << " base "
        << d.baseAdjust << " shape " << d.shapeID << " font " << d.font.font << "/" << d.font.size << "/" << d.font.efx
        << " flag " << d.flag;
    return out.str();
}

// Which of the page's items are enabled: reset, reset all, shape items, clear shape, character items.
std::string PageItemsEnabled(HWND dialog) {
    namespace Id = ClefDefinitionPageId;
    std::string out;
    for (int id : {Id::kReset, Id::kResetAll, Id::kShape, Id::kShapeLabel, Id::kClearShape, Id::kCharacterLabel,
                   Id::kCharacter, Id::kMusicFont, Id::kFont})
        out += IsWindowEnabled(GetDlgItem(dialog, id)) ? '1' : '0';
    return out;
}

// The page edits the checked clef's definition, keeps its font and flags, and enables its items from the
// definition as edited and the document's; Cancel gives nothing back.
TEST_F(ClefToolTest, TheClefDefinitionPageEditsTheCheckedClef) {
    namespace Id = ClefDefinitionPageId;
    ClefDef bass = GetDocOptions().clefDefs[kBass];
    bass.adjust = -10;
    bass.clefChar = 0xE062;
    bass.clefYdisp = -24;
    bass.baseAdjust = 100;
    bass.font = MENSORFONT{5, 24, 0};
    bass.flag = ClefDef::kOwnFont;
    GetDocOptions().clefDefs[kBass] = bass;
    ClefDef shape = GetDocOptions().clefDefs[2];
    shape.flag = ClefDef::kDrawnFromShape;
    shape.shapeID = 0;
    GetDocOptions().clefDefs[2] = shape;
    ClefDefinitions definitions{};
    for (size_t i = 0; i < definitions.size(); ++i)
        definitions[i] = GetDocOptions().clefDefs[i];
    const ClefDefinitions before = definitions;

    std::vector<std::string> steps;
    auto edit = [](HWND dialog, int id, const char* text) {
        SetDlgItemTextA(dialog, id, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
    };
    auto command = [](HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); };
    AnswerDialogs({IDOK}, [&](HWND dialog) {
        steps.push_back("first " + PageItemsEnabled(dialog));
        command(dialog, Id::kButtons + 2);
        steps.push_back("shape 0 " + PageItemsEnabled(dialog));
        edit(dialog, Id::kShape, "7");
        steps.push_back("shape 7 " + PageItemsEnabled(dialog));
        edit(dialog, Id::kShape, "0");
        command(dialog, Id::kButtons + kBass);
        edit(dialog, Id::kMiddleLine, "-6");
        steps.push_back("bass edited " + PageItemsEnabled(dialog));
        command(dialog, Id::kButtons + kAlto);
        steps.push_back("alto " + PageItemsEnabled(dialog));
        command(dialog, Id::kButtons + kBass);
        edit(dialog, Id::kMiddleLine, "-10");
        steps.push_back("bass back " + PageItemsEnabled(dialog));
        edit(dialog, Id::kGlyphShift, "5");
        command(dialog, Id::kButtons + 4);
        command(dialog, Id::kFromShape);
        steps.push_back("clef 4 shape " + PageItemsEnabled(dialog));
        command(dialog, Id::kReset);
        steps.push_back("clef 4 reset " + PageItemsEnabled(dialog));
    });
    ASSERT_TRUE(RunClefDefinitionPage(nullptr, definitions));
    EXPECT_EQ(steps, (std::vector<std::string>{"first 000001111", "shape 0 001100000", "shape 7 111110000",
                                               "bass edited 110001111", "alto 010001111", "bass back 000001111",
                                               "clef 4 shape 111100000", "clef 4 reset 010001111"}));
    ClefDef expected = bass;
    expected.clefYdisp = 5;
    EXPECT_EQ(DefinitionText(definitions[kBass]), DefinitionText(expected));
    for (size_t i : {size_t{0}, size_t{2}, size_t{4}})
        EXPECT_EQ(DefinitionText(definitions[i]), DefinitionText(before[i])) << i;

    // Reset All gives every clef the document's definition back; Cancel gives nothing back.
    ClefDefinitions kept = before;
    std::string edited, reset;
    AnswerDialogs({IDCANCEL}, [&](HWND dialog) {
        command(dialog, Id::kButtons + kBass);
        edit(dialog, Id::kMiddleLine, "3");
        command(dialog, Id::kButtons + kAlto);
        edit(dialog, Id::kGlyphShift, "9");
        edited = PageItemsEnabled(dialog);
        command(dialog, Id::kResetAll);
        command(dialog, Id::kButtons + kBass);
        reset = PageItemsEnabled(dialog) + " " + std::to_string(GetDlgItemShort(dialog, Id::kMiddleLine));
        edit(dialog, Id::kMiddleLine, "3");
    });
    EXPECT_FALSE(RunClefDefinitionPage(nullptr, kept));
    EXPECT_EQ(edited, "110001111");
    EXPECT_EQ(reset, "000001111 -10");
    EXPECT_EQ(DefinitionText(kept[kBass]), DefinitionText(before[kBass]));
}

TEST_F(ClefToolTest, EnterOnSelectedMeasuresChangesTheirClefThroughTheDialogAsOneStep) {
    SCVREGION r = Region(3, 0, 4, kEndOfMeasure);
    SetCurrentRegion(r, -1);
    const std::string opened = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    AnswerDialogs({IDOK}, [](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, ClefChangeDialogId::kPalette + kBass), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    });
    TM_KEYDOWN_DATA key;
    key.window = host->view;
    key.key = kVirtualKeyMark | VK_RETURN;
    ASSERT_TRUE(GetCurrentTool().OnKeyDown(&key));
    Expect("enter");
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), opened);
    // Cancel opens no step.
    AnswerDialogs({IDCANCEL});
    ASSERT_TRUE(GetCurrentTool().OnKeyDown(&key));
    EXPECT_EQ(ScoreBuilder::Dump(), opened);
}

TEST_F(ClefToolTest, TheMinusKeyAppliesTheLastClefToTheSelectedMeasures) {
    Apply(Region(1, 0, 1, kEndOfMeasure), ClefChangeMode::RegionOnly, kBass);
    SetCurrentRegion(Region(5, 0, 6, kEndOfMeasure), -1);
    const uint32_t steps = GetLastUndoStepNumber();
    TM_KEYDOWN_DATA key;
    key.window = host->view;
    key.key = kVirtualKeyMark | VK_OEM_MINUS;
    ASSERT_TRUE(GetCurrentTool().OnKeyDown(&key));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    Expect("minus-key");
    // A letter whose metatool does not exist is taken and changes nothing.
    const std::string before = ClefRecords();
    key.key = kVirtualKeyMark | 'Q';
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&key));
    EXPECT_EQ(ClefRecords(), before);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

TEST_F(ClefToolTest, TheMidMeasureClefDialogsButtonsShowTheKeysOfTheirClefMetatools) {
    ASSERT_TRUE(METACLEF(kBass).Save('B'));
    ASSERT_TRUE(METACLEF(kBass).Save('7'));
    ASSERT_TRUE(METACLEF(kAlto).Save(kLastItemMetatool));
    const struct {
        int16_t clef;
        const char* label;
    } cases[] = {{kBass, "(7)"}, {kAlto, ""}, {kTreble, ""}};
    constexpr int kSide = 40;
    auto inkInCorner = [](GdiDC& dc) {
        int ink = 0;
        for (int y = kSide / 2; y < kSide; ++y)
            for (int x = kSide / 2; x < kSide; ++x)
                ink += dc.GetPixel(x, y) != 0xFFFFFF;
        return ink;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clef);
        EXPECT_EQ(ClefKeyLabel(c.clef), c.label) << "the first key in key order; the last-used key is no label";
        std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(kSide, kSide);
        ASSERT_TRUE(dc);
        dc->FillRect(0, 0, kSide, kSide, 0xFFFFFF);
        EXPECT_EQ(DrawClefKeyLabel(*dc, RECT{0, 0, kSide, kSide}, c.clef, 0x000000), *c.label != 0);
        EXPECT_EQ(inkInCorner(*dc) > 0, *c.label != 0) << "drawn in the bottom right corner";
    }
    // Shown in the mid-measure clef dialog only, and hidden again after it.
    RespaceDocument();
    GiveClefList(3, {Entry(kTreble, 0), Entry(kBass, 2048)});
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildClefHandles(false));
    bool shownInDialog = false;
    AnswerDialogs({IDCANCEL}, [&](HWND dialog) {
        shownInDialog = ClefKeyLabelsShown();
        for (int id = MidMeasureClefDialogId::kPalette; id < MidMeasureClefDialogId::kPalette + 8; ++id)
            UpdateWindow(GetDlgItem(dialog, id));
    });
    EXPECT_FALSE(EditMidMeasureClef(handles[0], kAskForClef));
    EXPECT_TRUE(shownInDialog);
    EXPECT_FALSE(ClefKeyLabelsShown());
}

TEST_F(ClefToolTest, TheMidMeasureClefDialogEditsTheOneEntry) {
    RespaceDocument();
    CLEFENUM mid = Entry(kBass, 2048, 12);
    mid.flags = 0x0040 | CLEFENUM::kChangeMarker;
    mid.percent = 60;
    GiveClefList(3, {Entry(kTreble, 0), mid});
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildClefHandles(false));
    // A clef given changes the clef only.
    ASSERT_TRUE(EditMidMeasureClef(handles[0], static_cast<uint16_t>(kAlto)));
    CLEFLIST given(GetMeasureClefListId(1, 3));
    ASSERT_EQ(given.GetSize(), 2);
    EXPECT_EQ(EntryText(given[1]), "1@2048 v0 p60 h12 f80");
    // Through the dialog: beat 2.5 reads 1536 in MDUR; a size of 0 is stored as 75; the flags are made again from
    // the boxes and the display mode.
    std::string shownInMdur;
    AnswerDialogs({IDOK}, [&](HWND dialog) {
        SetDlgItemText8(dialog, MidMeasureClefDialogId::kPosition, "2.5");
        SendDlgItemMessageW(dialog, MidMeasureClefDialogId::kPositionUnit, CB_SETCURSEL, 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(MidMeasureClefDialogId::kPositionUnit, CBN_SELCHANGE), 0);
        BOOL ok = FALSE;
        shownInMdur = std::to_string(GetDlgItemInt(dialog, MidMeasureClefDialogId::kPosition, &ok, TRUE));
        SetDlgItemInt(dialog, MidMeasureClefDialogId::kPercent, 0, TRUE);
        CheckDlgButton(dialog, MidMeasureClefDialogId::kClefFlag, BST_UNCHECKED);
        CheckRadioButton(dialog, MidMeasureClefDialogId::kShowNormal, MidMeasureClefDialogId::kShowAlways,
                         MidMeasureClefDialogId::kShowHidden);
    });
    ASSERT_TRUE(BuildClefHandles(false));
    ASSERT_TRUE(EditMidMeasureClef(handles[0], kAskForClef));
    EXPECT_EQ(shownInMdur, "1536");
    CLEFLIST asked(GetMeasureClefListId(1, 3));
    ASSERT_EQ(asked.GetSize(), 2);
    EXPECT_EQ(EntryText(asked[1]), "1@1536 v0 p75 h12 f2");
    // Cancel leaves the entry as it was.
    AnswerDialogs({IDCANCEL});
    ASSERT_TRUE(BuildClefHandles(false));
    EXPECT_FALSE(EditMidMeasureClef(handles[0], kAskForClef));
    EXPECT_EQ(EntryText(CLEFLIST(GetMeasureClefListId(1, 3))[1]), "1@1536 v0 p75 h12 f2");
}

} // namespace clef_tool_test
