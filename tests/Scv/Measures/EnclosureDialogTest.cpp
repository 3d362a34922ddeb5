// The enclosure dialog's preview: the sample drawn at the preview's centre with three handles; a drag of the right
// handle widens the enclosure (both margins with equal sides, never below the height with a frame not narrower
// than tall), of the bottom one heightens it, of the centre one shifts it, each move written to the record and
// its fields at once; a drag elsewhere pans the sample; Cancel after drags restores the record. The repeat tool's
// sample draws a definition's text with its enclosure around it.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Measures/EnclosureDialog.h"
#include "Scv/Measures/ReptEnclUpdate.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace enclosure_dialog_test {

constexpr int16_t kTag = OtherTag::TextRepeatEnclosure;
constexpr uint16_t kItem = 1;
constexpr int kPreview = 10, kWidthField = 14, kHeightField = 13, kShiftXField = 15;
// Device pixels to MVPU at 100 per cent on the screen.
constexpr int32_t kMvpuPerPixel = 3;
// The fake sample: a box this many pixels each side of its centre.
constexpr int kHalfWidth = 20, kHalfHeight = 8;

// A sample box around the point; the points it was asked to draw at.
class BoxSample : public ENCLCALLBACK {
public:
    bool DrawSample(int32_t x, int32_t y, RECT& drawn) override {
        centres.push_back(POINT{x, y});
        drawn = RECT{x - kHalfWidth * kMvpuPerPixel, y + kHalfHeight * kMvpuPerPixel, x + kHalfWidth * kMvpuPerPixel,
                     y - kHalfHeight * kMvpuPerPixel};
        return true;
    }
    std::vector<POINT> centres;
};

class EnclosureDialogTest : public DialogRobotTest<ToolWindowTest> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        ScoreBuilder().Measures(1).Staff(1);
    }
    static EnclosureSpec Stored() {
        EnclosureSpec spec;
        LoadOtherInci(kTag, kItem, 0, &spec);
        return spec;
    }
    static void Store(uint16_t flag, int16_t xMargin, int16_t yMargin) {
        EnclosureSpec spec;
        spec.SetDefaults();
        spec.flag = flag;
        spec.xMargin = xMargin;
        spec.yMargin = yMargin;
        ASSERT_TRUE(SaveOtherInci(kTag, kItem, 0, &spec));
    }
    // Runs the dialog; while it shows, each drag goes from a point of the preview (its centre moved by the offset)
    // by a distance, and the dialog is closed with the command. What the fields showed after the drags.
    struct Drag {
        POINT from, by;
    };
    struct Shown {
        int width = 0, height = 0, shiftX = 0;
    };
    bool Run(std::vector<Drag> drags, int command, Shown* shown = nullptr) {
        WindowCore::SetDialogRobot([&](HWND dialog, int) {
            HWND preview = GetDlgItem(dialog, kPreview);
            RECT r{};
            GetClientRect(preview, &r);
            UpdateWindow(preview);
            const POINT centre{r.right / 2, r.bottom / 2};
            for (const Drag& d : drags) {
                const POINT from{centre.x + d.from.x, centre.y + d.from.y};
                const POINT to{from.x + d.by.x, from.y + d.by.y};
                // The release waits in the queue, as a quick drag's does: the drag loop of the press finds it.
                PostMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
                PostMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
                SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
                // The release the drag posted again goes before the next drag's.
                PumpPendingMessages();
            }
            if (shown) {
                BOOL ok = FALSE;
                shown->width = static_cast<int>(GetDlgItemInt(dialog, kWidthField, &ok, TRUE));
                shown->height = static_cast<int>(GetDlgItemInt(dialog, kHeightField, &ok, TRUE));
                shown->shiftX = static_cast<int>(GetDlgItemInt(dialog, kShiftXField, &ok, TRUE));
            }
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
        return RunEnclosureDialog(nullptr, kTag, kItem, &sample, nullptr);
    }

    BoxSample sample;
};

// The handles: the centre of the box, its right edge, its bottom edge (device pixels from the preview's centre).
const POINT kCentreHandle{0, 0}, kWidthHandle{kHalfWidth, 0}, kHeightHandle{0, kHalfHeight};

TEST_F(EnclosureDialogTest, DraggingTheHandlesChangesTheRecordAtOnceAsTheMarginModeAsks) {
    struct Case {
        const char* what;
        uint16_t mode;
        int16_t xMargin, yMargin;
        Drag drag;
        int16_t wantX, wantY, wantShiftX, wantShiftY;
    };
    const Case cases[] = {
        {"a free width follows the mouse", 0, 9, 9, {kWidthHandle, {10, 5}}, 9 + 30, 9, 0, 0},
        {"equal margins change together", EnclosureSpec::kEqualSides, 9, 9, {kWidthHandle, {4, 0}}, 21, 21, 0, 0},
        {"not narrower than tall stops at the height",
         EnclosureSpec::kNotNarrowerThanTall,
         30,
         20,
         {kWidthHandle, {-10, 0}},
         20,
         20,
         0,
         0},
        {"the bottom handle dragged down heightens", 0, 9, 9, {kHeightHandle, {3, 5}}, 9, 9 + 15, 0, 0},
        {"the height raises the width of a frame not narrower than tall",
         EnclosureSpec::kNotNarrowerThanTall,
         9,
         9,
         {kHeightHandle, {0, 2}},
         15,
         15,
         0,
         0},
        {"the centre handle shifts", 0, 9, 9, {kCentreHandle, {7, -2}}, 9, 9, 21, 6},
        {"a drag off the handles pans and changes nothing", 0, 9, 9, {{-60, 0}, {12, 0}}, 9, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(static_cast<uint16_t>(EnclosureSpec::kRectangle | c.mode), c.xMargin, c.yMargin);
        Shown shown;
        ASSERT_TRUE(Run({c.drag}, IDOK, &shown));
        const EnclosureSpec spec = Stored();
        EXPECT_EQ(spec.xMargin, c.wantX);
        EXPECT_EQ(spec.yMargin, c.wantY);
        EXPECT_EQ(spec.xAdd, c.wantShiftX);
        EXPECT_EQ(spec.yAdd, c.wantShiftY) << "page y points up";
        EXPECT_EQ(shown.width, 2 * c.wantX) << "the fields follow";
        EXPECT_EQ(shown.height, 2 * c.wantY);
        EXPECT_EQ(shown.shiftX, c.wantShiftX);
    }
}

TEST_F(EnclosureDialogTest, ThePreviewDrawsTheSampleAtItsCentreAndAPanMovesIt) {
    Store(EnclosureSpec::kRectangle, 9, 9);
    ASSERT_TRUE(Run({{{-60, 0}, {12, -6}}}, IDOK));
    ASSERT_GE(sample.centres.size(), 2u);
    // The same centre each time: the pan moves the drawing's origin, not the sample's point.
    EXPECT_EQ(sample.centres.front().x, sample.centres.back().x);
    EXPECT_GT(sample.centres.front().x, 0);
    EXPECT_LT(sample.centres.front().y, 0) << "y upward from the preview's corner";
}

TEST_F(EnclosureDialogTest, CancelAfterSeveralDragsRestoresTheRecord) {
    Store(static_cast<uint16_t>(EnclosureSpec::kEllipse | EnclosureSpec::kEqualSides), 12, 12);
    const EnclosureSpec before = Stored();
    EXPECT_FALSE(Run({{kWidthHandle, {5, 0}}, {kCentreHandle, {3, 3}}, {kHeightHandle, {0, 4}}}, IDCANCEL));
    const EnclosureSpec after = Stored();
    EXPECT_EQ(after.xMargin, before.xMargin);
    EXPECT_EQ(after.yMargin, before.yMargin);
    EXPECT_EQ(after.xAdd, before.xAdd);
    EXPECT_EQ(after.yAdd, before.yAdd);
}

// The repeat tool's sample: the definition's text, and the enclosure widens what it covers.
TEST_F(EnclosureDialogTest, TheRepeatSampleCoversItsTextAndItsEnclosure) {
    TextRepeatDef def;
    def.size = 12;
    ASSERT_TRUE(def.Save(1));
    ASSERT_TRUE(TextRepeatDef::SaveText(1, ScvUString(u"Fine")));
    auto bitmap = GdiDC::CreateBitmap(200, 100);
    GState& g = GetGState();
    ASSERT_TRUE(g.BeginDrawingOn(bitmap.get(), 100, OutputType::Screen, 0));
    ReptEnclUpdate repeat(1);
    RECT bare{}, framed{};
    ASSERT_TRUE(repeat.DrawSample(300, -150, bare));
    EXPECT_GT(bare.right - bare.left, 0) << "the text has a width";
    EXPECT_LT(bare.left, 300);
    EXPECT_GT(bare.right, 300) << "centred at the point";
    Store(EnclosureSpec::kRectangle, 20, 10);
    ASSERT_TRUE(repeat.DrawSample(300, -150, framed));
    g.EndDrawing();
    // Twice each margin, within the halving of an odd size.
    EXPECT_NEAR(framed.right - framed.left, bare.right - bare.left + 40, 1);
    EXPECT_NEAR(framed.top - framed.bottom, bare.top - bare.bottom + 20, 1);
    EXPECT_FALSE(ReptEnclUpdate(2).DrawSample(0, 0, bare)) << "no such definition";
}

} // namespace enclosure_dialog_test
