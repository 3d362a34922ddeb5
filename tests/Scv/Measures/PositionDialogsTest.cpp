// The position dialogs: the offsets shown and read in the measurement unit, a new alignment resetting the horizontal
// offset and taking the justification with it, a drag in the preview adding its distance to the fields, Cancel
// leaving the caller's values, the smart-shape form without the alignment controls, and the measure tool's command
// that saves a region's number position in one undo step.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Measures/PositionDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace position_dialogs_test {

namespace Item = PositionItem;

// One staff space at 100 percent on a 96-unit screen: 24 page units.
constexpr int kPixelsPerStaffSpace = 8;

// Builds the region that SetUp saves as record 0 and that RunNumbers passes to the dialog. Its
// offsets, 6 across and 44 up, are the starting values that the tests below compare with, so
// changing them here changes those expectations too.
MeasNumbRegion EveryMeasure() {
    MeasNumbRegion region;
    region.InitDefault();
    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    MeasNumbScorePartData numbers = region.GetData();
    numbers.flags = MeasNumbScorePartData::kEveryN;
    numbers.incidence = 1;
    numbers.multiplexdisp = 6;
    numbers.multipleydisp = 44;
    region.SetData(numbers, true);
    return region;
}

// Each test works on a new document of two measures and one staff with one saved number region. A
// test first calls WhileShown, which only installs a callback, and then the function that opens
// the dialog; the callback acts on the dialog while that function is still running.
class PositionDialogsTest : public MvpuTest<ToolWindowTest> {
protected:
    void SetUp() override {
        MvpuTest::SetUp();
        // The document has to exist before ScoreBuilder and Save write to it. A fatal failure here
        // keeps the test's body from running.
        ASSERT_GT(CreateDocumentSlot(), 0);
        ScoreBuilder().Measures(2).Staff(1);
        ASSERT_TRUE(EveryMeasure().Save(0));
    }
    void TearDown() override {
        // The installed callback holds this fixture and references to a finished test's locals, so
        // it has to go before the fixture does.
        WindowCore::SetDialogRobot(nullptr);
        MvpuTest::TearDown();
    }
    // While the next dialog shows: the action, then the command that closes it; the template shown is kept.
    void WhileShown(std::function<void(HWND)> action, int command) {
        // Cleared so that a later check of the template cannot pass on the number left by an
        // earlier dialog.
        shown = 0;
        // The callback keeps its own copies of action and command because WhileShown returns
        // before the dialog opens. What the action itself captures by reference must live until
        // the dialog has closed.
        WindowCore::SetDialogRobot([this, action, command](HWND dialog, int templateId) {
            shown = templateId;
            action(dialog);
            // Posted, not sent: the command waits in the queue until the callback has returned, so
            // the action has finished before the dialog starts to close.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    // Reads in Mvpu whatever unit the user has chosen, so the result compares directly with the
    // stored offsets.
    static int Field(HWND dialog, int id) { return GetDlgItemUnits(dialog, id, MeasurementUnit::Mvpu); }
    // Selecting a combo entry from code does not by itself raise CBN_SELCHANGE, so the
    // notification is sent by hand. Because it is sent, the dialog has reacted by the time this
    // returns, and the caller can read the other fields at once. In the alignment list, entry 2
    // gives Right and entry 3 gives Centre.
    static void Choose(HWND dialog, int id, int entry) {
        SetDlgComboSelection(dialog, id, entry);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // A drag in the preview from its centre by (dx, dy) pixels.
    static void DragPreview(HWND dialog, int dx, int dy) {
        HWND preview = GetDlgItem(dialog, Item::Preview);
        RECT r{};
        GetClientRect(preview, &r);
        UpdateWindow(preview);
        // Window coordinates grow downwards while the vertical offset grows upwards, so a negative
        // dy raises the offset.
        const POINT from{r.right / 2, r.bottom / 2}, to{from.x + dx, from.y + dy};
        // The move and the release are queued before the press is sent. If the press handler
        // tracks the mouse in a message loop of its own, it finds both waiting and can end; if it
        // returns at once, the pump below delivers them.
        PostMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        PostMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        PumpPendingMessages();
    }
    // The four references carry values both ways: they fill the dialog, and after OK they hold its
    // result. The region is a fresh one from EveryMeasure, so the saved record plays no part here.
    bool RunNumbers(int32_t& h, int32_t& v, int32_t& alignment, int32_t& justification) {
        const MeasNumbRegion region = EveryMeasure();
        const int32_t settings[2] = {1, 1};
        return EditMeasureNumberPosition(nullptr, region, 1, h, v, region.GetData().multipleFont, settings, alignment,
                                         justification);
    }

    // Template number of the last dialog shown, or 0 if none has appeared since WhileShown was
    // called.
    int shown = 0;
};

TEST_F(PositionDialogsTest, TheNumbersDialogShowsTheOffsetsAndANewAlignmentResetsTheHorizontalOne) {
    int32_t h = 6, v = 44, alignment = PositionAlign::Left, justification = PositionAlign::Left;
    std::u16string caption;
    // afterH starts at -1 because 0 is the expected result; a callback that never ran would
    // otherwise pass unnoticed.
    int shownH = 0, shownV = 0, afterH = -1, afterJustification = 0;
    WhileShown(
        [&](HWND dialog) {
            // The casts rely on wchar_t, WCHAR and char16_t all being 16 bits wide. The size of 64
            // includes the terminator, so a longer caption would be cut to 63 characters.
            wchar_t text[64] = {};
            GetWindowTextW(dialog, reinterpret_cast<WCHAR*>(text), 64);
            caption = reinterpret_cast<const char16_t*>(text);
            shownH = Field(dialog, Item::Horizontal), shownV = Field(dialog, Item::Vertical);
            Choose(dialog, Item::Alignment, 2);
            afterH = Field(dialog, Item::Horizontal);
            afterJustification = GetDlgComboSelection(dialog, Item::Justification);
        },
        IDOK);
    EXPECT_TRUE(RunNumbers(h, v, alignment, justification));
    EXPECT_EQ(caption, u"Measure Number Position");
    EXPECT_EQ(shownH, 6);
    EXPECT_EQ(shownV, 44);
    EXPECT_EQ(afterH, 0) << "a new alignment starts from the reference point";
    EXPECT_EQ(afterJustification, 2) << "right alignment, right justification";
    // OK hands back what the fields showed: the horizontal 6 has become 0, while the vertical 44
    // was not touched by the new alignment.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 44);
    EXPECT_EQ(alignment, PositionAlign::Right);
    EXPECT_EQ(justification, PositionAlign::Right);
}

// Eight pixels stand for 24 units, so one pixel is worth 3. From 6 and 44, the drags give 30 and
// 44, then 6 and 68, then -18 and 20.
TEST_F(PositionDialogsTest, DraggingThePreviewAddsTheDistanceAndCancelKeepsTheCallersValues) {
    struct Case {
        const char* what;
        int dx, dy, wantH, wantV;
    } cases[] = {
        {"one staff space right", kPixelsPerStaffSpace, 0, 6 + 24, 44},
        {"one staff space up", 0, -kPixelsPerStaffSpace, 6, 44 + 24},
        {"a space left and down", -kPixelsPerStaffSpace, kPixelsPerStaffSpace, 6 - 24, 44 - 24},
    };
    for (const Case& c : cases) {
        // Set again for each case, so that one drag's distance does not carry over into the next.
        int32_t h = 6, v = 44, alignment = 0, justification = 0;
        int fieldH = 0, fieldV = 0;
        WhileShown(
            [&](HWND dialog) {
                DragPreview(dialog, c.dx, c.dy);
                // Read while the dialog is still open, to separate the drag's effect on the fields
                // from what OK later writes to h and v.
                fieldH = Field(dialog, Item::Horizontal), fieldV = Field(dialog, Item::Vertical);
            },
            IDOK);
        EXPECT_TRUE(RunNumbers(h, v, alignment, justification)) << c.what;
        EXPECT_EQ(fieldH, c.wantH) << c.what;
        EXPECT_EQ(fieldV, c.wantV) << c.what;
        EXPECT_EQ(h, c.wantH) << c.what;
        EXPECT_EQ(v, c.wantV) << c.what;
    }
    int32_t h = 6, v = 44, alignment = 0, justification = 0;
    WhileShown(
        [&](HWND dialog) {
            // Both kinds of change are made before Cancel, so each of the four values would differ
            // if the dialog wrote to its caller early.
            DragPreview(dialog, kPixelsPerStaffSpace, 0);
            Choose(dialog, Item::Alignment, 3);
        },
        IDCANCEL);
    EXPECT_FALSE(RunNumbers(h, v, alignment, justification));
    EXPECT_EQ(h, 6);
    EXPECT_EQ(v, 44);
    EXPECT_EQ(alignment, 0);
    EXPECT_EQ(justification, 0);
}

TEST_F(PositionDialogsTest, EachKindShowsItsOwnControls) {
    struct Case {
        const char* what;
        int16_t kind;
        bool choices;
        int justifications;
    } cases[] = {
        {"staff name", PositionKind::StaffName, true, 5},
        {"group name", PositionKind::GroupName, true, 5},
        {"smart-shape text", PositionKind::SmartShapeText, false, 0},
    };
    for (const Case& c : cases) {
        STAFFNAMESTUFF name;
        GROUPNAMESTUFF group;
        SmartShapeTextStuff shape;
        // The casts give all branches the common base type, which the conditional operator needs
        // in order to yield one reference. Only the object chosen here is edited; the other two
        // stay as they were built.
        XYPOSSTUFF& stuff = c.kind == PositionKind::StaffName   ? static_cast<XYPOSSTUFF&>(name)
                            : c.kind == PositionKind::GroupName ? static_cast<XYPOSSTUFF&>(group)
                                                                : static_cast<XYPOSSTUFF&>(shape);
        name.text = group.text = shape.text = u"Flute";
        // Has to agree with the object bound above, since the call below passes only the base
        // reference.
        stuff.kind = c.kind;
        stuff.vertical = 12;
        bool hasAlignment = false, hasExpand = false;
        int justifications = 0;
        WhileShown(
            [&](HWND dialog) {
                hasAlignment = GetDlgItem(dialog, Item::Alignment) != nullptr;
                hasExpand = GetDlgItem(dialog, Item::Expand) != nullptr;
                // The count stays 0 when the list is missing, which is what the smart-shape row
                // expects.
                if (HWND list = GetDlgItem(dialog, Item::Justification))
                    justifications = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
                if (hasExpand)
                    SetDlgItemCheckState(dialog, Item::Expand, CheckState::Checked);
                DragPreview(dialog, 0, -kPixelsPerStaffSpace);
            },
            IDOK);
        EXPECT_TRUE(RunPositionDialog(stuff, nullptr)) << c.what;
        EXPECT_EQ(shown, Item::kNameTemplate) << c.what;
        EXPECT_EQ(hasAlignment, c.choices) << c.what;
        EXPECT_EQ(hasExpand, c.choices) << c.what;
        EXPECT_EQ(justifications, c.justifications) << c.what;
        // The drag is eight pixels up, so 12 becomes 36 for every kind, with or without the
        // alignment controls.
        EXPECT_EQ(stuff.vertical, 12 + 24) << c.what;
        // The base reference is no longer enough here: the result is read from the concrete object
        // that was edited.
        if (c.kind == PositionKind::StaffName) {
            EXPECT_TRUE(name.expand);
        } else if (c.kind == PositionKind::GroupName) {
            EXPECT_TRUE(group.expand);
        }
    }
}

TEST_F(PositionDialogsTest, TheMeasureToolSavesTheRegionsNumberPositionInOneUndoStep) {
    // Undo steps are counted from here, since building the document may already have made some.
    const uint32_t steps = GetLastUndoStepNumber();
    WhileShown(
        [&](HWND dialog) {
            SetDlgItemUnits(dialog, Item::Vertical, 60, MeasurementUnit::Mvpu);
            Choose(dialog, Item::Alignment, 3);
        },
        IDOK);
    EXPECT_TRUE(EditMeasureNumberPositionOfSelection(nullptr));
    EXPECT_EQ(shown, Item::kMeasureNumberTemplate);
    MeasNumbRegion saved;
    // Read back from the document, so the checks see what was stored and not a copy held by the
    // command.
    ASSERT_TRUE(saved.Load(0));
    const MeasNumbScorePartData d = saved.GetData();
    EXPECT_EQ(d.multipleydisp, 60);
    EXPECT_EQ(d.multiplexdisp, 0) << "centred now, from the reference point";
    // The alignment lies in the flag word from bit 2 upwards, so the masked bits are shifted down
    // by 2 before they are compared.
    EXPECT_EQ((d.flags & MeasNumbScorePartData::kMultipleAlignMask) >> 2, PositionAlign::Centre);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    ASSERT_TRUE(saved.Load(0));
    EXPECT_EQ(saved.GetData().multipleydisp, 44);
    EXPECT_EQ(saved.GetData().multiplexdisp, 6);

    // The undo above put 44 back, so a 90 saved in spite of Cancel would show.
    WhileShown([](HWND dialog) { SetDlgItemUnits(dialog, Item::Vertical, 90, MeasurementUnit::Mvpu); }, IDCANCEL);
    EXPECT_FALSE(EditMeasureNumberPositionOfSelection(nullptr));
    ASSERT_TRUE(saved.Load(0));
    EXPECT_EQ(saved.GetData().multipleydisp, 44) << "Cancel saves nothing";
}

} // namespace position_dialogs_test

namespace position_dialogs_test {

TEST_F(PositionDialogsTest, AStaffNamesPositionTakesTheDialogsValuesOnlyOnOk) {
    NamePos position;
    position.Set(-30, 12, true, PositionAlign::Left, PositionAlign::Left, false);
    position.SetHidden(true);
    std::u16string caption;
    WhileShown(
        [&](HWND dialog) {
            wchar_t text[64] = {};
            GetWindowTextW(dialog, reinterpret_cast<WCHAR*>(text), 64);
            caption = reinterpret_cast<const char16_t*>(text);
            Choose(dialog, Item::Alignment, 3);
            SetDlgItemUnits(dialog, Item::Vertical, -20, MeasurementUnit::Mvpu);
            SetDlgItemCheckState(dialog, Item::Expand, CheckState::Checked);
        },
        IDOK);
    // With true as the second argument, the caption speaks of the abbreviated name.
    EXPECT_TRUE(EditStaffNamePositionOf(nullptr, true, position, 1));
    EXPECT_EQ(caption, u"Abbreviated Staff Name Position");
    int16_t h = 0, v = 0;
    position.GetPosition(h, v);
    EXPECT_EQ(h, 0) << "a new alignment";
    EXPECT_EQ(v, -20);
    EXPECT_EQ(position.GetAlignment(), PositionAlign::Centre);
    EXPECT_EQ(position.GetJustification(), PositionAlign::Centre);
    EXPECT_TRUE(position.IsExpanded());
    EXPECT_TRUE(position.UsesOwnPosition());
    EXPECT_TRUE(position.IsHidden()) << "hiding is not the dialog's to change";

    // A full copy, so that the comparison after Cancel covers everything the equality operator
    // looks at and not just the vertical offset that was typed.
    const NamePos before = position;
    WhileShown([](HWND dialog) { SetDlgItemUnits(dialog, Item::Vertical, 99, MeasurementUnit::Mvpu); }, IDCANCEL);
    EXPECT_FALSE(EditStaffNamePositionOf(nullptr, false, position, 1));
    EXPECT_TRUE(position == before);
}

TEST_F(PositionDialogsTest, ALineStyleTextTakesTheOffsetsOnlyOnOkAndOkWithoutAChangeReportsNone) {
    SmartLineStyle style;
    style.SetTextPosition(2, LineStyleTextPosition{10, 20});
    for (int button : {IDOK, IDCANCEL}) {
        // Each button starts from a copy of the same style, so the OK round cannot leave its 48
        // and -24 to the Cancel round.
        SmartLineStyle edited = style;
        int32_t shownHorizontal = 0;
        WhileShown(
            [&](HWND d) {
                shownHorizontal = Field(d, Item::Horizontal);
                SetDlgItemUnits(d, Item::Horizontal, 48, MeasurementUnit::Mvpu);
                SetDlgItemUnits(d, Item::Vertical, -24, MeasurementUnit::Mvpu);
            },
            button);
        EXPECT_EQ(EditTextPosition(2, edited, nullptr), button == IDOK);
        EXPECT_EQ(shown, Item::kNameTemplate);
        EXPECT_EQ(shownHorizontal, 10);
        EXPECT_EQ(edited.GetTextPosition(2).horizontal, button == IDOK ? 48 : 10);
        EXPECT_EQ(edited.GetTextPosition(2).vertical, button == IDOK ? -24 : 20);
        EXPECT_EQ(edited.GetTextPosition(1).horizontal, 0) << "the other texts stay";
    }
    // OK on untouched fields returns false, just as Cancel does, so a caller cannot tell the two
    // apart by the result; true means that the style has changed.
    WhileShown([](HWND) {}, IDOK);
    EXPECT_FALSE(EditTextPosition(2, style, nullptr));
}

} // namespace position_dialogs_test
