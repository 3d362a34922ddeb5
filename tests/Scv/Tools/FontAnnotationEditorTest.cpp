// The font annotation editor: what a press in the preview grabs and the cursor it shows, drags of the reference
// lines and box sides (a side never passes the opposite one), the zoom and character limits, and the dialog run by a
// robot: fields typed in the user's unit reach the stored set on OK and not on Cancel, a typed character number out of
// range becomes 255, Clear empties one character, and a drag in the preview moves the vertical reference line.

#include "ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/FontAnnotationEditor.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace font_annotation_editor_test {

// Pixels to 1/64 MVPU at 100 per cent on the screen: 3 MVPU a pixel.
constexpr int32_t kHiResPerPixel = 3 * 64;

// One press can grab something on each axis independently, so every case gives a mode for x and
// one for y. The cursor follows from the pair: a lone x grab is left-right, a lone y grab up-down,
// two sides a diagonal, and any pair with a reference line in it the four-way arrow.
TEST(FontAnnotationDragTargetTest, APressGrabsTheSidesAndLinesNearItWithTheirCursor) {
    AnnotationPreviewGeometry g;
    g.box = RECT{100, 50, 200, 150};
    g.refX = 140;
    g.refY = 90;
    struct Case {
        const char* what;
        POINT point;
        bool showBox, showLines;
        int32_t modeX, modeY;
        LPCWSTR cursor;
    };
    using namespace AnnotationDrag;
    // The cases put the reach of a press at two pixels: 202 still grabs the right side at 200 and
    // 152 the bottom at 150, while 97 is three pixels from the left side at 100 and grabs nothing.
    // The low side is the left one in x and the top one in y, as screen coordinates grow
    // downwards.
    const Case cases[] = {
        {"top-left corner", {101, 49}, true, true, LowSide, LowSide, IDC_SIZENWSE},
        {"bottom-left corner", {99, 152}, true, true, LowSide, HighSide, IDC_SIZENESW},
        {"top-right corner", {200, 50}, true, true, HighSide, LowSide, IDC_SIZENESW},
        {"bottom-right corner", {202, 148}, true, true, HighSide, HighSide, IDC_SIZENWSE},
        {"left side", {100, 120}, true, true, LowSide, None, IDC_SIZEWE},
        {"right side, on the horizontal line", {200, 90}, true, true, HighSide, ReferenceLine, IDC_SIZEALL},
        {"bottom side", {170, 150}, true, true, None, HighSide, IDC_SIZENS},
        {"crossing of the lines", {140, 90}, true, true, ReferenceLine, ReferenceLine, IDC_SIZEALL},
        {"vertical line inside the box", {142, 120}, true, true, ReferenceLine, None, IDC_SIZEWE},
        {"horizontal line outside the box", {20, 91}, true, true, None, ReferenceLine, IDC_SIZENS},
        {"inside, away from everything", {170, 120}, true, true, None, None, nullptr},
        {"just beyond the tolerance", {97, 120}, true, true, None, None, nullptr},
        {"box hidden: a side grabs nothing", {100, 120}, false, true, None, None, nullptr},
        {"box hidden: the line still grabs", {140, 120}, false, true, ReferenceLine, None, IDC_SIZEWE},
        {"both hidden", {140, 90}, false, false, None, None, nullptr},
    };
    for (const Case& c : cases) {
        const AnnotationDragTarget t = FindAnnotationDragTarget(c.point, g, c.showBox, c.showLines);
        EXPECT_EQ(t.dragModeX, c.modeX) << c.what;
        EXPECT_EQ(t.dragModeY, c.modeY) << c.what;
        // The IDC_ names are resource numbers cast to pointers, so this compares the pointers
        // themselves and not any text behind them.
        EXPECT_EQ(t.cursor, c.cursor) << c.what;
    }
}

// An editor whose box was last drawn 0..1000 wide and -200..800 high, with the drag modes given.
FontAnnotationEditor DraggingEditor(int32_t modeX, int32_t modeY) {
    // Only the box edges and the modes are set. The character's six stored values stay at zero, so
    // after a drag each value is the distance moved. The edges count upwards, unlike the pixels of
    // the preview, so the top is the larger number.
    FontAnnotationEditor e;
    e.character = 65;
    e.boxLeft64 = 0;
    e.boxRight64 = 1000;
    e.boxBottom64 = -200;
    e.boxTop64 = 800;
    e.dragModeX = modeX;
    e.dragModeY = modeY;
    return e;
}

// A side may move only as far as the drawn box leaves room, and the stored value takes the
// shortened move. The left side at 0 dragged by 1500 stops at the right side, 1000, and stores
// 1000; the top at 800 dragged by -2000 stops at the bottom, -200, and stores -1000.
TEST(FontAnnotationDragTest, DragsMoveTheGrabbedValuesAndASideStopsAtTheOppositeOne) {
    using namespace AnnotationDrag;
    struct Case {
        const char* what;
        int32_t modeX, modeY;
        POINT move;
        int value;
        int32_t expected;
    };
    const Case cases[] = {
        {"vertical line right", ReferenceLine, None, {64, 0}, AnnotationValue::refX, 64},
        {"horizontal line up", None, ReferenceLine, {0, 128}, AnnotationValue::refY, 128},
        {"left side right", LowSide, None, {300, 0}, AnnotationValue::boxLeft, 300},
        {"left side past the right side", LowSide, None, {1500, 0}, AnnotationValue::boxLeft, 1000},
        {"right side past the left side", HighSide, None, {-1200, 0}, AnnotationValue::boxRight, -1000},
        {"top side down past the bottom", None, LowSide, {0, -2000}, AnnotationValue::boxTop, -1000},
        {"bottom side up past the top", None, HighSide, {0, 5000}, AnnotationValue::boxBottom, 1000},
        {"bottom side down", None, HighSide, {0, -50}, AnnotationValue::boxBottom, -50},
    };
    for (const Case& c : cases) {
        // Each case needs an editor of its own, because a drag changes both the stored values and
        // the box edges that limit the next one.
        FontAnnotationEditor e = DraggingEditor(c.modeX, c.modeY);
        EXPECT_TRUE(e.DragBy(c.move.x, c.move.y)) << c.what;
        // All six values are looked at, so a drag that also changed a value it had not grabbed
        // would show up here.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(e.Row()[i], i == c.value ? c.expected : 0) << c.what << ", value " << i;
    }

    // Further on, a left side that reached the right side stays there: the box is then zero wide.
    FontAnnotationEditor e = DraggingEditor(LowSide, None);
    e.DragBy(1500, 0);
    // The first drag also moved the editor's own left edge to 1000, so no room is left and the
    // extra 10 is dropped. If the edge had kept its old place, the value would grow to 1010.
    e.DragBy(10, 0);
    EXPECT_EQ(e.Row()[AnnotationValue::boxLeft], 1000);
    EXPECT_EQ(e.boxLeft64, e.boxRight64);

    // Both lines grabbed at their crossing move together; a move of (0, 0) changes nothing.
    e = DraggingEditor(ReferenceLine, ReferenceLine);
    EXPECT_FALSE(e.DragBy(0, 0));
    e.DragBy(-64, 32);
    EXPECT_EQ(e.Row()[AnnotationValue::refX], -64);
    EXPECT_EQ(e.Row()[AnnotationValue::refY], 32);
    // A drag may write only to the record of the current character, 65; the other 255 must still
    // count as empty.
    for (int c = 0; c < 256; ++c) {
        if (c != 65) {
            EXPECT_TRUE(FontAnnotation::IsCharEmpty(e.annotation.GetCharRecord(static_cast<unsigned char>(c))));
        }
    }
}

// SetZoom limits the wish first and then answers whether the zoom differs from before. Halving 150
// asks for 75, gets 100 and counts as a change; doubling 3200 asks for 6400, stays at 3200 and
// does not.
TEST(FontAnnotationLimitsTest, ZoomAndCharacterNumbersAreKeptInTheirRanges) {
    FontAnnotationEditor e;
    const struct {
        int16_t from;
        bool in;
        int16_t expected;
        bool changed;
    } zooms[] = {{1600, true, 3200, true},
                 {3200, true, 3200, false},
                 {150, false, 100, true},
                 {100, false, 100, false},
                 {400, false, 200, true}};
    for (const auto& z : zooms) {
        e.zoom = z.from;
        EXPECT_EQ(e.SetZoom(z.in ? e.zoom * 2 : e.zoom / 2), z.changed) << z.from;
        EXPECT_EQ(e.zoom, z.expected) << z.from;
    }
    EXPECT_EQ(LimitAnnotationZoom(50), 100);
    EXPECT_EQ(LimitAnnotationZoom(9000), 3200);
    // A number outside 0 to 255 must not simply be cut to its low byte: 256 would then become
    // character 0 and 300 character 44. Negative numbers go to 255 as well, not to 0.
    const struct {
        int32_t typed;
        uint8_t character;
    } characters[] = {{0, 0}, {65, 65}, {255, 255}, {300, 255}, {256, 255}, {-1, 255}};
    for (const auto& c : characters)
        EXPECT_EQ(AnnotationCharacterOfNumber(c.typed), c.character) << c.typed;
}

// The file dialogs: the kinds asked for, answered with the path (none: cancelled).
struct AnnotationFileDialogs : FileDialogServices {
    bool RunFileDialog(HWND, const MENSORFILE&, SCVLIST<MENSORFILE>& chosen, int dialogKind, bool, bool,
                       bool) override {
        // The kind is noted before the path is looked at, so a request that is then cancelled is
        // recorded too. An empty list therefore proves that no file dialog was asked for at all.
        kinds.push_back(dialogKind);
        if (path.empty())
            return false;
        MENSORFILE file;
        file.SetPath(path.c_str());
        file.fileType = kFontAnnotationFileKind;
        chosen.Append(file);
        return true;
    }
    std::u16string path;
    std::vector<int> kinds;
};

class FontAnnotationEditorTest : public ToolWindowTest {
protected:
    // The unit, the annotation sets and the file dialog services are shared by the whole program,
    // so they are put into a known state here and set back in TearDown. The unit has to be MVPU
    // because the tests type and compare field texts in it.
    void SetUp() override {
        ToolWindowTest::SetUp();
        RegisterFileDialogs(&dialogs);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        unitBefore = CurrentMeasurementUnit;
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
        GetFontAnnotations().AddBuiltInSets();
        // This copy is what the stored set is compared with after Cancel, and the starting point
        // for a test that stores a set of its own.
        GetFontAnnotations().GetForFont(0, &before);
    }
    void TearDown() override {
        // The registered services are a member of this fixture, so the program must let go of them
        // before the fixture is destroyed.
        RegisterFileDialogs(nullptr);
        WindowCore::SetDialogRobot(nullptr);
        CurrentMeasurementUnit = unitBefore;
        GetFontAnnotations().AddBuiltInSets();
        ToolWindowTest::TearDown();
    }
    // Runs the editor, the robot acting on the dialog and then pressing the button; the editor's answer.
    bool Run(const std::function<void(HWND)>& act, int button) {
        // The robot captures the action and the button by reference, so it is good only while this
        // call is running.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            // The robot is called with the template of the dialog that has come up; one other than
            // the editor's is left alone, so the action never runs on the wrong window.
            if (templateId != FontAnnotationDialog::kTemplate)
                return;
            act(dialog);
            // The button press is posted, not sent, so it waits in the queue until the robot has
            // returned. It also follows when an ASSERT in the action fails, since that leaves only
            // the action; the dialog still closes and the test cannot hang in it.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunFontAnnotationEditor(host->mainWindow);
    }
    // Setting the text does not by itself tell the dialog that the user has finished with the
    // field. The notification of lost focus, sent with the control's handle as Windows does, is
    // what makes the editor take the value over.
    static void Type(HWND dialog, int id, const char16_t* text) {
        SetDlgItemTextW(dialog, id, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static std::u16string Text(HWND dialog, int id) { return DialogItemText(dialog, id, 64); }
    // Each call reads the set of font 0 afresh into the member "after" and returns a pointer into
    // it. The pointer's contents change with the next call, and tests that compare whole sets need
    // one call first to fill the member.
    const int32_t* Stored(unsigned char character) {
        GetFontAnnotations().GetForFont(0, &after);
        return after.GetCharRecord(character);
    }

    int unitBefore = 0;
    FontAnnotation before, after;
    AnnotationFileDialogs dialogs;
    ScratchFolder folder;
};

// The fields show MVPU while the set keeps 1/64 MVPU: 12 becomes 12 * 64 = 768, -3.5 becomes -224,
// and 0.015625, which is exactly 1/64, becomes 1, the smallest step that can be stored.
TEST_F(FontAnnotationEditorTest, FieldsTypedInTheUsersUnitReachTheStoredSetOnOk) {
    struct Case {
        int field;
        const char16_t* text;
        int value;
        int32_t expected; // 1/64 MVPU
    };
    const Case cases[] = {
        {FontAnnotationDialog::kRefY, u"12", AnnotationValue::refY, 768},
        {FontAnnotationDialog::kRefX, u"-3.5", AnnotationValue::refX, -224},
        {FontAnnotationDialog::kBoxTop, u"0.015625", AnnotationValue::boxTop, 1},
        {FontAnnotationDialog::kBoxBottom, u"-0.5", AnnotationValue::boxBottom, -32},
        {FontAnnotationDialog::kBoxRight, u"100", AnnotationValue::boxRight, 6400},
        {FontAnnotationDialog::kBoxLeft, u"48", AnnotationValue::boxLeft, 3072},
    };
    // The path must be there before the editor runs, because an empty one makes the file dialog
    // answer as cancelled.
    dialogs.path = folder.WideFile("typed.fan");
    EXPECT_TRUE(Run(
        [&](HWND dialog) {
            // The editor opens on character 38, so the typed values are looked up in that record
            // below.
            EXPECT_EQ(Text(dialog, FontAnnotationDialog::kCharacter), u"38");
            for (const Case& c : cases)
                Type(dialog, c.field, c.text);
        },
        IDOK));
    // The changed set had no file: OK asked for one and wrote it.
    EXPECT_EQ(dialogs.kinds, std::vector<int>{DialogKind::SaveFontAnnotation});
    // A second, empty annotation reads the file back, so the check covers what reached the disk
    // and not only what the program holds in memory. Read answers 0 on success.
    FontAnnotation written;
    written.SetFile(MENSORFILE(dialogs.path.c_str()));
    ASSERT_EQ(written.Read(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(Stored(38)[c.value], c.expected) << c.value;
        EXPECT_EQ(written.GetCharRecord(38)[c.value], c.expected) << c.value;
    }
    // The member "after" holds the stored set from the last call of Stored in the loop, so this
    // comparison has to come after it. It takes in the characters the loop did not look at.
    EXPECT_TRUE(written.SameData(after));
}

TEST_F(FontAnnotationEditorTest, CancelKeepsTheStoredSet) {
    EXPECT_FALSE(Run([](HWND dialog) { Type(dialog, FontAnnotationDialog::kRefX, u"40"); }, IDCANCEL));
    // Called only to fill "after"; the returned record is not needed.
    Stored(38);
    EXPECT_TRUE(after.SameData(before));
    EXPECT_TRUE(dialogs.kinds.empty());
}

// Two neighbouring characters get a top value each: 640 is shown as 10 MVPU for character 255, and
// 320 in 254 is there to show that Clear leaves it. No path is set, so a file dialog would be
// answered as cancelled, and OK must store the set even so.
TEST_F(FontAnnotationEditorTest, ANumberOutOfRangeShows255AndClearEmptiesOnlyThatCharacter) {
    FontAnnotation set = before;
    set.GetCharRecord(255)[AnnotationValue::boxTop] = 640;
    set.GetCharRecord(254)[AnnotationValue::boxTop] = 320;
    // The set has to be stored before the dialog opens, since the editor takes its values from
    // there.
    GetFontAnnotations().Set(set);
    std::u16string shownTop;
    EXPECT_TRUE(Run(
        [&](HWND dialog) {
            Type(dialog, FontAnnotationDialog::kCharacter, u"300");
            EXPECT_EQ(Text(dialog, FontAnnotationDialog::kCharacter), u"255");
            // Read before Clear empties the field; it proves that the typed 300 really brought up
            // the record of 255 and did not just change the number shown.
            shownTop = Text(dialog, FontAnnotationDialog::kBoxTop);
            SendMessageW(dialog, WM_COMMAND, FontAnnotationDialog::kClear, 0);
            EXPECT_EQ(Text(dialog, FontAnnotationDialog::kBoxTop), u"0");
        },
        IDOK));
    EXPECT_EQ(shownTop, u"10");
    EXPECT_TRUE(FontAnnotation::IsCharEmpty(Stored(255)));
    EXPECT_EQ(Stored(254)[AnnotationValue::boxTop], 320);
}

TEST_F(FontAnnotationEditorTest, ADragInThePreviewMovesTheVerticalReferenceLine) {
    int32_t shownBefore = 0, shownAfter = 0;
    bool found = false;
    EXPECT_TRUE(Run(
        [&](HWND dialog) {
            // A side of the box has the same left-right cursor as the vertical line, so the box is
            // switched first to keep the search below from stopping at a side.
            SendMessageW(dialog, WM_COMMAND, FontAnnotationDialog::kShowBox, 0);
            HWND preview = GetDlgItem(dialog, FontAnnotationDialog::kPreview);
            ASSERT_NE(preview, nullptr);
            // Paints the preview at once, so that the mouse is tried on a picture that has been
            // drawn.
            UpdateWindow(preview);
            RECT client;
            GetClientRect(preview, &client);
            shownBefore = GetDlgItemHiResUnits(dialog, FontAnnotationDialog::kRefX, MeasurementUnit::Mvpu);
            // The line where the moving mouse shows the left-right cursor, in the preview's top row.
            int x = 0;
            for (; x < client.right && !found; ++x) {
                // The cursor is taken away before every step, so one left from an earlier place
                // cannot be mistaken for a hit.
                SetCursor(nullptr);
                SendMessageW(preview, WM_MOUSEMOVE, 0, MAKELPARAM(x, 1));
                found = GetCursor() == LoadCursorW(nullptr, IDC_SIZEWE);
            }
            // The loop still adds one to x after the hit, which is why the drag starts at x - 1.
            // With a hit at 57, x ends at 58 and the drag goes from 57 to 87.
            ASSERT_TRUE(found);
            // From the first point that grabs the line, 30 pixels to the right.
            const POINT from{x - 1, 1}, to{x + 29, 1};
            // The move and the release are queued before the press is sent, because the press is
            // handled to the end of the drag within its own call and takes them from the queue.
            // Sent in the natural order, the press would come first and find nothing to follow.
            PostMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
            PostMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
            SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
            shownAfter = GetDlgItemHiResUnits(dialog, FontAnnotationDialog::kRefX, MeasurementUnit::Mvpu);
        },
        IDOK));
    // The value follows the distance the mouse went, not the place it was pressed, so grabbing the
    // line a pixel or two beside it adds nothing: 30 pixels * 192 = 5760, which is 90 MVPU.
    EXPECT_EQ(shownAfter - shownBefore, 30 * kHiResPerPixel);
    EXPECT_EQ(Stored(38)[AnnotationValue::refX], shownAfter);
}

namespace {
// The dark pixels a window shows.
int DarkPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    int dark = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            dark += (WindowCore::BackingPixel(window, x, y) & 0xFF) < 0x40;
    return dark;
}
} // namespace

// The zoom buttons show their magnifying glasses: the zoom-in one with a plus, the zoom-out one with a minus.
TEST_F(FontAnnotationEditorTest, TheZoomButtonsShowTheirGlasses) {
    int in = 0, out = 0;
    EXPECT_FALSE(Run(
        [&](HWND dialog) {
            HWND zoomIn = GetDlgItem(dialog, FontAnnotationDialog::kZoomIn);
            HWND zoomOut = GetDlgItem(dialog, FontAnnotationDialog::kZoomOut);
            ASSERT_TRUE(zoomIn && zoomOut);
            // Both buttons must have painted before their pixels are counted.
            UpdateWindow(zoomIn);
            UpdateWindow(zoomOut);
            in = DarkPixels(zoomIn);
            out = DarkPixels(zoomOut);
        },
        IDCANCEL));
    EXPECT_GT(out, 30) << "the glass is drawn";
    // The glass and the horizontal bar are in both pictures and cancel out in the subtraction,
    // leaving the upright of the plus without the pixels it shares with the bar.
    EXPECT_EQ(in - out, 4) << "the plus has the minus's bar and four pixels more";
}

} // namespace font_annotation_editor_test
