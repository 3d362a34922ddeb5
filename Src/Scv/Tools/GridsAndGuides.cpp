/*
 * Draws a page grid and ruler guides over the page view, snaps points to them, and handles the
 * clicks, dialogs and commands that change them. One shared object holds the settings and both
 * guide lists; it is filled from the document's options whenever those are loaded, and GuideStep
 * writes it back inside an edit transaction. Positions are in 1/64 MVPU from the page's top or
 * left edge and are turned into pixels by the ratio of the page's shown length to its real size,
 * so drawing, hit tests, rulers and snapping share one conversion. The lists must stay sorted by
 * position, and their indices hold only until the next add, move or delete.
 */
#include "Scv/Tools/GridsAndGuides.h"

#include "Mensor/File/Options/DocumentOptionServices.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kDefaultGridSpacing = 4608;
constexpr int32_t kDefaultBandHalfWidth = 2304;
constexpr uint8_t kGridRed = 0xC0, kGridGreen = 0xC0, kGridBlue = 0xFF;
constexpr uint8_t kGuideRed = 0x00, kGuideGreen = 0x80, kGuideBlue = 0xFF;
constexpr int32_t kHiResPerMvpu = 64;
constexpr int kDotStepPixels = 4;
// Grid style 4 (the default) marks the grid's crossings with small crosses; 1-3 draw lines as the guide styles.
constexpr int16_t kGridCrossings = 4;
constexpr int16_t kDefaultGridStyle = kGridCrossings;
constexpr int kCrossArm = 2;
// Grid lines closer than this are not drawn: they would cover the page.
constexpr double kDensestGridPixels = 4;
// A click this near a guide takes it; a selected guide is drawn this wide.
constexpr int kGuideHitPixels = 3;
constexpr int kSelectedGuidePixels = 3;
// The guide band (guide flags 1 and 2 both set) in the guide colour a quarter as strong.
constexpr int16_t kBandFlags = 0x0003;
constexpr int kBandStrengthPercent = 25;
// A click on a ruler this near a guide's mark takes the guide.
constexpr int kRulerMarkHalf = 4;

// The words of the document's grid-and-guides block, in the order of the object's fields.
namespace BlockWord {
// Indices of 16-bit words. Spacings and the band width take two words each (44 and 45 for the
// first), colours three (50 to 52, 53 to 55), and the item switches 17 (2 to 18, 24 to 40).
// Changing an index changes how the blocks already in documents are read.
constexpr int ShowGrid = 0, GridOption = 1, GridItems = 2, GridValues = 19, GridWord = 21, ShowGuides = 22,
              GuideFlags = 23, GuideItems = 24, GuideWord = 41, HorizontalCount = 42, VerticalCount = 43,
              GridSpacingX = 44, GridSpacingY = 46, BandHalfWidth = 48, GridColor = 50, GuideColor = 53, GridStyle = 56,
              GuideStyle = 57, Count = 58;
} // namespace BlockWord
// The document's first list holds the horizontal guides, counted by word 42.
constexpr int kDocumentListOf[2] = {GuideList::Horizontal, GuideList::Vertical};

// The lists and settings belong to whichever document's options were loaded last; code that
// changes them must store them through GuideStep, or the next load replaces them.
GridsAndGuides gridsAndGuides;
const GlobalReset gridsAndGuidesReset([] { gridsAndGuides.Reset(); });

// Colours are kept with 16 bits a channel, the 8-bit value in the high byte: 0xC0 becomes 0xC000.
// ColorRef drops the low byte again.
GuideColor ColorOf(uint8_t red, uint8_t green, uint8_t blue) {
    return GuideColor{static_cast<uint16_t>(red * 256), static_cast<uint16_t>(green * 256),
                      static_cast<uint16_t>(blue * 256)};
}

// A COLORREF has red in its lowest byte, so the default guide colour (0x00, 0x80, 0xFF) comes out
// as 0x00FF8000.
COLORREF ColorRef(const GuideColor& c) {
    return static_cast<COLORREF>((c.red >> 8) | (c.green >> 8) << 8 | (c.blue >> 8) << 16);
}

// Rounds halves away from zero on both sides: 95 gives 1, 96 gives 2 and -96 gives -2. A plain
// division would truncate and show positions too small in the dialog.
int32_t HiResToMvpu(int32_t v) {
    return v >= 0 ? (v + kHiResPerMvpu / 2) / kHiResPerMvpu : (v - kHiResPerMvpu / 2) / kHiResPerMvpu;
}

// Without a tool host the answer is false, so drawing, snapping and hit tests do nothing then.
bool GuidesInPageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// A page's size in 1/64 MVPU along an axis: its height for horizontal guides, its width for vertical ones.
int32_t GuidePageSize(const PageSpec& spec, int kind) {
    return (kind == GuideList::Horizontal ? spec.height : spec.width) * kHiResPerMvpu;
}

// The current page's size along the guides' axis: how far they may go.
int32_t GuideLimit(int kind) {
    // Without a view page 1 is measured. A page whose spec does not load gives 0, which leaves 0
    // as the only place a guide can be clamped to.
    const ScoreView* view = GetCurrentViewState();
    PageSpec page;
    return page.Load(view ? view->currentPage : int16_t{1}) ? GuidePageSize(page, kind) : 0;
}

// A position (1/64 MVPU) as pixels from the page's edge, the page shown span pixels long; and back.
int32_t GuidePixelsOf(int32_t position, int32_t span, int32_t size) {
    // The product is made in 64 bits because a position times a pixel span can pass the 32-bit
    // range. The result is truncated: 4608 on a page of 320000 shown 500 pixels long is 7.2, so
    // pixel 7.
    return size > 0 ? static_cast<int32_t>(int64_t{position} * span / size) : 0;
}
// The inverse only up to truncation: on that same page pixel 7 gives 4480, not 4608. A guide's
// stored position should therefore not be recomputed from the pixel it is drawn at.
int32_t GuidePositionOf(int32_t pixels, int32_t span, int32_t size) {
    return span > 0 ? static_cast<int32_t>(int64_t{pixels} * size / span) : 0;
}

// A line of whole pixels across (horizontal) or down the span from..to at the coordinate: solid, dashed (six on,
// three off) or dotted (one in four).
void DrawGuideStyledLine(GdiDC& dc, bool horizontal, int32_t at, int32_t from, int32_t to, int16_t style,
                         COLORREF color, int32_t width = 1) {
    // The marks start at from and the last one is cut at to. Dashed from 0 to 20 fills 0-6, 9-15
    // and 18-20.
    const int32_t on = style == GuideStyle::Dotted ? 1 : 6;
    const int32_t step = style == GuideStyle::Solid ? 0 : style == GuideStyle::Dotted ? kDotStepPixels : 9;
    // Centres an odd width on the coordinate: width 3 at 100 fills 99, 100 and 101. An even width
    // lies one pixel further to the right or down.
    const int32_t first = at - (width - 1) / 2;
    // A solid line has step 0 and advances by its whole length, so the loop runs once. An empty or
    // reversed span draws nothing, which also keeps that advance above zero.
    for (int32_t along = from; along<to; along += step> 0 ? step : to - from) {
        const int32_t end = step > 0 ? std::min(along + on, to) : to;
        if (horizontal)
            dc.FillRect(along, first, end, first + width, color);
        else
            dc.FillRect(first, along, first + width, end, color);
    }
}

// Mixes each channel with white by scaling its distance from 255. At 25 percent a channel of 0
// becomes 255 - 63 = 192, 0x80 becomes 224, and 255 stays as it is.
COLORREF LightenedGuideColor(COLORREF color, int strengthPercent) {
    const auto channel = [&](int shift) {
        const int c = static_cast<int>((color >> shift) & 0xFF);
        return static_cast<COLORREF>(255 - (255 - c) * strengthPercent / 100) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The page's rectangle in the view's window (client units); false when the page is not shown.
bool GuidePageClientRect(int16_t page, RECT& r, PageSpec& spec) {
    // The outputs are to be used only after true: the rectangle may already be filled when the
    // page's spec then fails to load.
    if (!GetPageDeviceRect(page, r) || !spec.Load(page))
        return false;
    const IMTReportTable& table = GetCurrentReportTable();
    // The device rectangle is shifted by the drawing origin to reach window coordinates.
    // GuidePageScale leaves this out because it needs only the length, which the shift does not
    // change.
    r.left += table.drawOriginX, r.right += table.drawOriginX;
    r.top += table.drawOriginY, r.bottom += table.drawOriginY;
    return true;
}

// A guide across (or down) the page's window rectangle; the position scaled by the page's shown size. The band,
// when asked for, lies under it.
void DrawOneGuide(GdiDC& dc, const RECT& page, const PageSpec& spec, const Guide& guide, int kind,
                  const GridsAndGuides& gg) {
    const bool horizontal = kind == GuideList::Horizontal;
    const int32_t span = horizontal ? page.bottom - page.top : page.right - page.left;
    const int32_t size = GuidePageSize(spec, kind);
    if (size <= 0)
        return;
    // The position counts from the page's own edge, so the same guide appears at the same place on
    // every shown page.
    const int32_t at = (horizontal ? page.top : page.left) + GuidePixelsOf(guide.position, span, size);
    const int32_t from = horizontal ? page.left : page.top, to = horizontal ? page.right : page.bottom;
    const COLORREF color = gg.GetGuideColor();
    if ((gg.guideFlags & kBandFlags) == kBandFlags) {
        // At least one pixel to each side, so that the band stays visible at small zooms; 2 * half
        // + 1 is odd and keeps the guide in its middle. It is drawn before the guide, which would
        // otherwise be covered.
        const int32_t half = std::max(GuidePixelsOf(gg.bandHalfWidth, span, size), 1);
        DrawGuideStyledLine(dc, horizontal, at, from, to, GuideStyle::Solid,
                            LightenedGuideColor(color, kBandStrengthPercent), 2 * half + 1);
    }
    if (guide.selected)
        DrawGuideStyledLine(dc, horizontal, at, from, to, GuideStyle::Solid, color, kSelectedGuidePixels);
    else
        DrawGuideStyledLine(dc, horizontal, at, from, to, gg.guideStyle, color);
}

// The grid over the page's window rectangle from its top-left corner: lines in the styles of the guides, or small
// crosses at the crossings; nothing where the lines would lie closer than a few pixels.
void DrawPageGrid(GdiDC& dc, const RECT& page, const PageSpec& spec, const GridsAndGuides& gg) {
    const int32_t width = GuidePageSize(spec, GuideList::Vertical), height = GuidePageSize(spec, GuideList::Horizontal);
    // A spacing of zero or less would make the loops below run without end, and a page size of
    // zero would be divided by.
    if (width <= 0 || height <= 0 || gg.gridSpacingX <= 0 || gg.gridSpacingY <= 0)
        return;
    const double stepX = static_cast<double>(gg.gridSpacingX) * (page.right - page.left) / width;
    const double stepY = static_cast<double>(gg.gridSpacingY) * (page.bottom - page.top) / height;
    // Both directions are tested together: if either is too dense, neither set of lines is drawn.
    // Snapping has a lower limit of its own, so a grid too dense to show can still attract points.
    if (stepX < kDensestGridPixels || stepY < kDensestGridPixels)
        return;
    const COLORREF color = gg.GetGridColor();
    if (gg.gridStyle == kGridCrossings) {
        // The coordinate is kept as a double and rounded only for drawing, so rounding errors do
        // not add up. With a step of 7.2 the offsets are 0, 7, 14, 22 and 29.
        for (double y = page.top; y <= page.bottom; y += stepY)
            for (double x = page.left; x <= page.right; x += stepX) {
                const auto cx = static_cast<int32_t>(std::lround(x)), cy = static_cast<int32_t>(std::lround(y));
                // The ends of the filled rectangle are exclusive, hence the + 1: an arm of 2 makes
                // each stroke five pixels long and one wide, centred on the crossing.
                dc.FillRect(cx - kCrossArm, cy, cx + kCrossArm + 1, cy + 1, color);
                dc.FillRect(cx, cy - kCrossArm, cx + 1, cy + kCrossArm + 1, color);
            }
        return;
    }
    // A style outside the three line styles is drawn dotted.
    const int16_t style =
        gg.gridStyle >= GuideStyle::Solid && gg.gridStyle <= GuideStyle::Dotted ? gg.gridStyle : GuideStyle::Dotted;
    for (double y = page.top; y <= page.bottom; y += stepY)
        DrawGuideStyledLine(dc, true, static_cast<int32_t>(std::lround(y)), page.left, page.right, style, color);
    for (double x = page.left; x <= page.right; x += stepX)
        DrawGuideStyledLine(dc, false, static_cast<int32_t>(std::lround(x)), page.top, page.bottom, style, color);
}

// Item-switch dialogs: check boxes 10-14 show values 1-5, 15-18 values 7-10, 20-23 values 12-15.
constexpr WORD kGridItemsDialog = 223, kGuideItemsDialog = 432;
constexpr int kAllOn = 24, kAllOff = 25;
// Box 10 is switch 1, box 15 is switch 7 and box 20 is switch 12. Box 19 has no switch and gives
// -1, which the dialog's loops skip. Switches 0, 6, 11 and 16 have no box, so the dialog leaves
// their values as they were.
int SwitchOfBox(int box) {
    if (box >= 10 && box <= 14)
        return box - 9;
    if (box >= 15 && box <= 18)
        return box - 8;
    if (box >= 20 && box <= 23)
        return box - 8;
    return -1;
}

struct SwitchState {
    std::array<int16_t, GridsAndGuides::kItemSwitches>* items = nullptr;
};

// The array is written only on OK. The all-on and all-off buttons change just the check boxes, so
// Cancel after them still leaves the array alone.
int SwitchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<SwitchState*>(userData);
    if (!state || !state->items)
        return 0;
    auto& items = *state->items;
    switch (message) {
    case WM_INITDIALOG:
        for (int box = 10; box <= 23; ++box)
            if (const int i = SwitchOfBox(box); i >= 0)
                SetDlgItemCheckState(dialog, box, items[static_cast<size_t>(i)] ? CheckState::Checked : 0);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            for (int box = 10; box <= 23; ++box)
                if (const int i = SwitchOfBox(box); i >= 0)
                    items[static_cast<size_t>(i)] = IsDlgItemChecked(dialog, box) ? 1 : 0;
            EndDialogBool(dialog, TRUE);
            return 1;
        case IDCANCEL:
            EndDialogBool(dialog, FALSE);
            return 1;
        case kAllOn:
        case kAllOff:
            for (int box = 10; box <= 23; ++box)
                if (SwitchOfBox(box) >= 0)
                    SetDlgItemCheckState(dialog, box, LOWORD(wParam) == kAllOn ? CheckState::Checked : 0);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

namespace PositionItem {
constexpr WORD kTemplate = 394;
constexpr int Label = 20, Absolute = 21, Value = 22, Unit = 23, Relative = 24, Distance = 25;
constexpr UINT kUnitList = 4031;
} // namespace PositionItem

// The unit chosen last in the position dialog, kept between its runs; 0 means none was chosen yet
// and the program's measurement unit is used.
int lastGuideUnit = 0;
const GlobalReset guideUnitReset([] { lastGuideUnit = 0; });

// The position and the distance are in 1/64 MVPU whatever the unit shown. With single set the
// dialog asks for one position only; otherwise it offers a choice between an absolute position and
// a distance.
struct PositionState {
    int32_t position = 0;
    bool horizontal = false, single = false;
    int unit = MeasurementUnit::Mvpu;
    int32_t distance = 0;
};

// The fields show whole MVPU converted to the unit, so a finer part of the position is rounded
// away on display.
void ShowPositionValues(HWND dialog, const PositionState& s) {
    SetDlgItemUnits(dialog, PositionItem::Value, HiResToMvpu(s.position), s.unit);
    SetDlgItemUnits(dialog, PositionItem::Distance, HiResToMvpu(s.distance), s.unit);
}

// Both fields are read whichever is enabled, and each result is a multiple of 64. The unit must
// still be the one the fields were written in.
void ReadPositionValues(HWND dialog, PositionState& s) {
    s.position = GetDlgItemUnits(dialog, PositionItem::Value, s.unit) * kHiResPerMvpu;
    s.distance = GetDlgItemUnits(dialog, PositionItem::Distance, s.unit) * kHiResPerMvpu;
}

// Sets both buttons itself, so that exactly one is checked, and enables only the field belonging
// to it. The dialog calls it at the start and for either button.
void ChooseMoveKind(HWND dialog, bool absolute) {
    CheckDlgButton(dialog, PositionItem::Absolute, absolute ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PositionItem::Relative, absolute ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemEnabled(dialog, PositionItem::Value, absolute);
    SetDlgItemEnabled(dialog, PositionItem::Distance, !absolute);
    FocusDlgItem(dialog, absolute ? PositionItem::Value : PositionItem::Distance);
}

int PositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<PositionState*>(userData);
    if (!s)
        return 0;
    namespace Item = PositionItem;
    switch (message) {
    case WM_INITDIALOG:
        FillComboFromResource(dialog, Item::Unit, Item::kUnitList);
        // At least 1 is taken, the same lower bound as after a selection in the combo box. The
        // combo must be filled before the selection is set in it.
        s->unit = lastGuideUnit > 0 ? lastGuideUnit : std::max(CurrentMeasurementUnit, 1);
        SetDlgComboSelection(dialog, Item::Unit, s->unit);
        if (s->single) {
            HideDlgItem(dialog, Item::Distance);
            HideDlgItem(dialog, Item::Absolute);
            HideDlgItem(dialog, Item::Relative);
            SetWindowTextStringId(dialog, s->horizontal ? LibraryString::HorizontalGuidePositionTitle
                                                        : LibraryString::VerticalGuidePositionTitle);
        } else {
            HideDlgItem(dialog, Item::Label);
            ChooseMoveKind(dialog, true);
            SetWindowTextStringId(dialog, s->horizontal ? LibraryString::MoveHorizontalGuidesTitle
                                                        : LibraryString::MoveVerticalGuidesTitle);
        }
        ShowPositionValues(dialog, *s);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case Item::Absolute:
        case Item::Relative:
            ChooseMoveKind(dialog, LOWORD(wParam) == Item::Absolute);
            return 1;
        case Item::Unit:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                // Read in the old unit before the new one is stored, then written in the new one.
                // In the other order the number typed as one unit would be taken for the other.
                ReadPositionValues(dialog, *s);
                s->unit = std::max(GetDlgComboSelection(dialog, Item::Unit), 1);
                lastGuideUnit = s->unit;
                ShowPositionValues(dialog, *s);
            }
            return 1;
        case IDOK: {
            // Saved because reading the fields overwrites the position. A relative move adds to
            // it: from 64000 a distance of 10 MVPU gives 64000 + 640 = 64640, so the caller gets a
            // final position in both modes.
            const int32_t old = s->position;
            ReadPositionValues(dialog, *s);
            if (!s->single && IsDlgItemChecked(dialog, Item::Relative))
                s->position = old + s->distance;
            EndDialogBool(dialog, TRUE);
            return 1;
        }
        case IDCANCEL:
            EndDialogBool(dialog, FALSE);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// What paints the rulers again, once the frame's rulers registered it.
void (*repaintRulers)() = nullptr;
const GlobalReset repaintRulersReset([] { repaintRulers = nullptr; });

// What tells the page a ruler shows, once the frame's rulers registered it; and the pick mark of the last ruler
// context menu.
int16_t (*rulerPage)(int kind) = nullptr;
GuideRulerPick rulerPick;
const GlobalReset rulerPageReset([] {
    rulerPage = nullptr;
    rulerPick = GuideRulerPick{};
});

// The ruler's context menu: sub-menu 90 of the context-menu resource; its one command of its own.
constexpr int kRulerContextMenu = 90;

// Does nothing until a repaint function has been registered through SetGuideRulersRepaint.
void RepaintGuideRulers() {
    if (repaintRulers)
        repaintRulers();
}

void RedrawGuides() {
    if (ScoreView* view = GetCurrentViewState()) {
        view->RequestRedraw(RedrawLevel::Replay);
        // The view can hold a window handle that no longer exists, so it is checked before it is
        // invalidated. The rulers are repainted even when there is no view.
        if (view->window && IsWindow(view->window))
            InvalidateRect(view->window, nullptr, FALSE);
    }
    RepaintGuideRulers();
}

// The first selected guide's position, else the page's middle.
int32_t StartPosition(int kind) {
    // The lists are sorted, so this is the selected guide nearest the top or left edge.
    // MoveSelectedByDialog measures its distance from it, and the other selected guides go the
    // same distance.
    for (const Guide& g : gridsAndGuides.Guides(kind))
        if (g.selected)
            return g.position;
    return GuideLimit(kind) / 2;
}

void SetGuidesChanged(GridsAndGuides& gg, int kind) {
    (kind == GuideList::Horizontal ? gg.horizontalChanged : gg.verticalChanged) = true;
}

// One undoable step of the document: the change made to the object (true when it changed something), then the
// object copied into the document's options; the guides drawn again.
template <class Change> void GuideStep(int32_t caption, Change change) {
    SaveDocumentOptions();
    StartEditTransaction(caption);
    // The change works on the shared object first and only its true result copies that object into
    // the options. The transaction is closed and the view redrawn on either result, so a change
    // function needs to do neither.
    if (change()) {
        gridsAndGuides.StoreInDocument(GetDocOptions());
        SaveDocumentOptions();
    }
    EndEditTransaction(false, true);
    RedrawGuides();
}

// The undo step of a move of guides names their kind.
int32_t MoveCaption(int kind) {
    return kind == GuideList::Horizontal ? LibraryString::MoveHorizontalGuidesTitle
                                         : LibraryString::MoveVerticalGuidesTitle;
}

// A new guide, the only selected one of its list, within the page; none beyond the most a document keeps.
bool AddSelectedGuide(int32_t position, int kind, int32_t limit) {
    GridsAndGuides& gg = gridsAndGuides;
    // Refused before the selection is touched, so a full list keeps its selected guides.
    if (gg.GuideCount(kind) >= kMaxGuides)
        return false;
    // Only this list is cleared. A guide selected in the other list stays selected, and a later
    // move or delete command includes it.
    for (Guide& g : gg.Guides(kind))
        g.selected = false;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. AddGuide inserts the guide selected, and showGuides is switched on below so that
    // it can be seen.
    gg.AddGuide(std::clamp(position, 0, std::max(limit, 0)), kind);
    SetGuidesChanged(gg, kind);
    gg.showGuides = 1;
    return true;
}

// The selected guides of a list moved to a position or by a distance that the guide-position dialog asks for.
void MoveSelectedByDialog(HWND parent, int kind) {
    GridsAndGuides& gg = gridsAndGuides;
    if (!gg.AnySelected(kind))
        return;
    const int32_t from = StartPosition(kind);
    int32_t to = from;
    // The absolute answer is turned into a distance from the first selected guide. With guides at
    // 1000 and 3000 selected and 1500 entered, both move by 500, to 1500 and 3500.
    if (EditGuidePosition(parent, to, kind == GuideList::Horizontal, false))
        GuideStep(MoveCaption(kind), [&] { return gg.MoveSelectedGuides(kind, to - from, GuideLimit(kind)); });
}

// The page's shown length along a guide's axis (pixels) and its size (1/64 MVPU); false when not shown.
bool GuidePageScale(int16_t page, int kind, int32_t& span, int32_t& size) {
    RECT r;
    PageSpec spec;
    if (!GetPageDeviceRect(page, r) || !spec.Load(page))
        return false;
    span = kind == GuideList::Horizontal ? r.bottom - r.top : r.right - r.left;
    size = GuidePageSize(spec, kind);
    return span > 0 && size > 0;
}

// A drag of the selected guides of one list: the pixels the mouse went along the guides' axis, turned into a
// distance on the page.
struct GuideDrag {
    // pixels is the whole way the mouse has gone and applied the page distance already passed to
    // the guides; span, size and limit are fixed before the drag starts. moved tells the caller
    // whether there is a step to record.
    int kind = GuideList::Horizontal;
    int32_t span = 0, size = 0, limit = 0;
    int32_t pixels = 0, applied = 0;
    bool moved = false;
};

bool GuideDragStep(HWND, POINT&, POINT, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t, const RECT&,
                   void* data, int16_t) {
    auto& drag = *static_cast<GuideDrag*>(data);
    drag.pixels += drag.kind == GuideList::Horizontal ? dy : dx;
    // Taken from the total way, not from the last step, so truncation does not add up. With 1000
    // units over 300 pixels, three steps of one pixel give 3, 3 and 4, together 10; converting
    // each step alone would give 9.
    const int32_t delta = GuidePositionOf(drag.pixels, drag.span, drag.size) - drag.applied;
    drag.applied += delta;
    // Only the shared object changes here. The document is written once, by the GuideStep that
    // follows the drag in ClickGuideInView.
    if (delta != 0 && gridsAndGuides.MoveSelectedGuides(drag.kind, delta, drag.limit)) {
        drag.moved = true;
        RedrawGuides();
    }
    return true;
}

// The guides follow the document: its options read again (a file opened, another document made current, an
// undo) bring its grid and guide settings and lists.
void RegisterGuideServices() {
    struct Copy : DocumentOptionServices {
        void DocumentOptionsLoaded() override {
            gridsAndGuides.LoadFromDocument(GetDocOptions());
            RepaintGuideRulers();
        }
    };
    // Static because its address is handed to the registry and must stay valid after this function
    // returns.
    static Copy copy;
    RegisterSubsystem<DocumentOptionServices>(&copy);
}
const GlobalReset guideServicesRegistered(RegisterGuideServices, ResetRound::StartUp);

// The high word comes first. Each half passes through uint16_t because a low half of 0x8000 or
// more is a negative int16_t: 40000 is stored as 0 and -25536, and sign extension would overwrite
// the high half.
int32_t GuideBlockLong(const int16_t* words) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(words[0])) << 16 |
                                static_cast<uint16_t>(words[1]));
}
// The counterpart of GuideBlockLong: 70000, which is 0x11170, is written as 1 and 0x1170.
void PutGuideBlockLong(int16_t* words, int32_t value) {
    words[0] = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    words[1] = static_cast<int16_t>(value & 0xFFFF);
}

} // namespace

// Also the first step of every load, so a document without a block of its own does not inherit the
// previous one's guides. The ruler marks go off too, and nothing is repainted here.
void GridsAndGuides::Reset() {
    showGrid = gridOption = 0;
    gridItems.fill(1);
    gridValues[0] = gridValues[1] = 1;
    gridWord = 0;
    showGuides = 0;
    guideFlags = 0;
    guideItems.fill(1);
    guideWord = 0;
    gridSpacingX = gridSpacingY = kDefaultGridSpacing;
    bandHalfWidth = kDefaultBandHalfWidth;
    gridColor = ColorOf(kGridRed, kGridGreen, kGridBlue);
    guideColor = ColorOf(kGuideRed, kGuideGreen, kGuideBlue);
    gridStyle = kDefaultGridStyle;
    guideStyle = GuideStyle::Dashed;
    rulerMarks = 0;
    verticalChanged = horizontalChanged = false;
    horizontal.clear();
    vertical.clear();
    horizontalCount = verticalCount = 0;
}

// Switching on repaints even when the marks are on already, since the place picked may have
// changed; switching off twice does nothing.
void GridsAndGuides::SetRulerMarks(bool on) {
    if (!on && !rulerMarks)
        return;
    rulerMarks = on ? 1 : 0;
    RepaintGuideRulers();
}

// The registered function is asked first, and an answer of 0 counts as no page. Then follows the
// view's current page, and page 1 when there is no view.
int16_t GridsAndGuides::GetRulerPage(int kind) const {
    if (rulerPage)
        if (const int16_t page = rulerPage(kind); page != 0)
            return page;
    const ScoreView* view = GetCurrentViewState();
    return view ? view->currentPage : int16_t{1};
}

// The count fields repeat the list sizes, and the delete-all command is enabled by them. Code that
// changes the length of a list must call this afterwards.
void GridsAndGuides::SetCount(int kind) {
    (kind == GuideList::Horizontal ? horizontalCount : verticalCount) = static_cast<int16_t>(Guides(kind).size());
}

// Writes two words for each guide, the low one first, which is the opposite of the block's long
// values. The buffer must have room for twice the list's length.
void GridsAndGuides::GetGuidePositions(int16_t* out, int kind) const {
    for (const Guide& g : Guides(kind)) {
        *out++ = static_cast<int16_t>(g.position & 0xFFFF);
        *out++ = static_cast<int16_t>(static_cast<uint32_t>(g.position) >> 16);
    }
}

// Replaces the list and leaves no guide selected. With a count of 0 the pointer is not read and
// may be null, which is how all guides are deleted. The positions are taken in the order given, so
// a caller with unsorted ones must sort afterwards.
void GridsAndGuides::SetGuidePositions(const int16_t* pairs, int count, int kind) {
    std::vector<Guide>& list = Guides(kind);
    list.clear();
    for (int i = 0; i < count; ++i) {
        const uint32_t low = static_cast<uint16_t>(pairs[2 * i]), high = static_cast<uint16_t>(pairs[2 * i + 1]);
        list.push_back(Guide{false, static_cast<int32_t>(high << 16 | low)});
    }
    SetCount(kind);
}

void GridsAndGuides::SetGridColor(uint8_t red, uint8_t green, uint8_t blue) {
    gridColor = ColorOf(red, green, blue);
}

void GridsAndGuides::SetGuideColor(uint8_t red, uint8_t green, uint8_t blue) {
    guideColor = ColorOf(red, green, blue);
}

COLORREF GridsAndGuides::GetGridColor() const {
    return ColorRef(gridColor);
}

COLORREF GridsAndGuides::GetGuideColor() const {
    return ColorRef(guideColor);
}

// The result tells whether the list was in order before the sort, not whether the sort worked.
// Guides at equal positions keep their order.
bool GridsAndGuides::SortGuides(int kind) {
    std::vector<Guide>& list = Guides(kind);
    const bool sorted = std::is_sorted(list.begin(), list.end(),
                                       [](const Guide& a, const Guide& b) { return a.position < b.position; });
    std::stable_sort(list.begin(), list.end(), [](const Guide& a, const Guide& b) { return a.position < b.position; });
    return sorted;
}

// Relies on the sorted order: distances shrink up to the position and grow after it, so the search
// stops at the first that is worse than the best. Guides at 100, 200 and 300 with 210 asked and 50
// allowed give index 1. Of two at the same distance the later wins, and -1 means none is near
// enough.
int GridsAndGuides::FindNearestGuide(int32_t position, int kind, int32_t maximumDistance) const {
    const std::vector<Guide>& list = Guides(kind);
    int found = -1;
    int32_t best = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t d = std::abs(list[i].position - position);
        if (found >= 0 && d > best)
            break;
        if (d <= maximumDistance && (found < 0 || d <= best))
            found = static_cast<int>(i), best = d;
    }
    return found;
}

// Inserts before the first guide at or beyond the position, which keeps the list sorted and puts a
// new guide ahead of one at the same place. The new guide is selected, the selection of the others
// stays, and there is no limit on the number here.
int GridsAndGuides::AddGuide(int32_t position, int kind) {
    std::vector<Guide>& list = Guides(kind);
    const auto at = std::find_if(list.begin(), list.end(), [&](const Guide& g) { return g.position >= position; });
    // Taken before the insertion, which makes the iterator invalid.
    const auto index = at - list.begin();
    list.insert(at, Guide{true, position});
    SetCount(kind);
    return static_cast<int>(index);
}

void GridsAndGuides::DeleteGuide(int index, int kind) {
    std::vector<Guide>& list = Guides(kind);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    list.erase(list.begin() + index);
    SetCount(kind);
}

// With remove false the guides stay and only lose their selection, as ClearGuideHighlight uses it.
// The result tells in both cases whether a guide was selected beforehand.
bool GridsAndGuides::DeleteSelectedGuides(int kind, bool remove) {
    std::vector<Guide>& list = Guides(kind);
    const bool any = std::any_of(list.begin(), list.end(), [](const Guide& g) { return g.selected; });
    if (remove)
        list.erase(std::remove_if(list.begin(), list.end(), [](const Guide& g) { return g.selected; }), list.end());
    else
        for (Guide& g : list)
            g.selected = false;
    SetCount(kind);
    return any;
}

bool GridsAndGuides::MoveSelectedGuides(int kind, int32_t delta, int32_t limit) {
    bool moved = false;
    for (Guide& g : Guides(kind)) {
        if (!g.selected)
            continue;
        // Added in 64 bits and clamped for each guide alone, so guides can close up at the edge:
        // with a limit of 1000, guides at 900 and 950 moved by 80 go to 980 and 1000. The limit
        // must not be negative.
        const int32_t next = static_cast<int32_t>(std::clamp<int64_t>(int64_t{g.position} + delta, 0, limit));
        moved |= next != g.position;
        g.position = next;
    }
    if (moved) {
        // A moved guide can pass one that stayed, so the order is restored; an index taken before
        // the move may then mean another guide.
        SortGuides(kind);
        (kind == GuideList::Horizontal ? horizontalChanged : verticalChanged) = true;
    }
    return moved;
}

// Extending toggles this one guide. Otherwise it becomes the only selected guide of both lists,
// not just of its own. The result is false when nothing changed, which spares the callers a
// redraw.
bool GridsAndGuides::SelectGuide(int index, int kind, bool extend) {
    std::vector<Guide>& list = Guides(kind);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    bool changed = false;
    const auto set = [&](Guide& g, bool on) {
        changed |= g.selected != on;
        g.selected = on;
    };
    if (extend) {
        set(list[static_cast<size_t>(index)], !list[static_cast<size_t>(index)].selected);
        return changed;
    }
    // The guide is recognised by its address, since another guide, in this list or the other, can
    // have the same index or position.
    for (int k : {GuideList::Horizontal, GuideList::Vertical})
        for (Guide& g : Guides(k))
            set(g, &g == &list[static_cast<size_t>(index)]);
    return changed;
}

bool GridsAndGuides::AnySelected(int kind) const {
    const std::vector<Guide>& list = Guides(kind);
    return std::any_of(list.begin(), list.end(), [](const Guide& g) { return g.selected; });
}

// Writes the settings and both guide lists into the document's options and clears the changed
// flags. Saving the options is left to the caller, as GuideStep does.
void GridsAndGuides::StoreInDocument(DOCOPTIONBLOCK& options) {
    // These checks stop the build when the block's size or the place of the counts no longer fits
    // the indices above.
    static_assert(sizeof options.gridAndGuides == BlockWord::Count * sizeof(int16_t));
    static_assert(BlockWord::HorizontalCount == kGuideCountWord);
    int16_t* w = options.gridAndGuides;
    namespace W = BlockWord;
    w[W::ShowGrid] = showGrid;
    w[W::GridOption] = gridOption;
    std::copy(gridItems.begin(), gridItems.end(), w + W::GridItems);
    std::copy_n(gridValues, 2, w + W::GridValues);
    w[W::GridWord] = gridWord;
    w[W::ShowGuides] = showGuides;
    w[W::GuideFlags] = guideFlags;
    std::copy(guideItems.begin(), guideItems.end(), w + W::GuideItems);
    w[W::GuideWord] = guideWord;
    PutGuideBlockLong(w + W::GridSpacingX, gridSpacingX);
    PutGuideBlockLong(w + W::GridSpacingY, gridSpacingY);
    PutGuideBlockLong(w + W::BandHalfWidth, bandHalfWidth);
    for (const auto& [color, at] : {std::pair{gridColor, W::GridColor}, std::pair{guideColor, W::GuideColor}}) {
        w[at] = static_cast<int16_t>(color.red);
        w[at + 1] = static_cast<int16_t>(color.green);
        w[at + 2] = static_cast<int16_t>(color.blue);
    }
    w[W::GridStyle] = gridStyle;
    w[W::GuideStyle] = guideStyle;
    for (int k = 0; k < kGuideLists; ++k) {
        const int kind = kDocumentListOf[k];
        const int count = std::min<int>(GuideCount(kind), kMaxGuides);
        // Sized for the whole list because GetGuidePositions writes every guide. Only the first
        // kMaxGuides, those with the lowest positions, go on into the document, and the count word
        // holds that shortened number.
        std::vector<int16_t> pairs(2 * static_cast<size_t>(GuideCount(kind)));
        GetGuidePositions(pairs.data(), kind);
        std::vector<int32_t>& positions = options.guides[k];
        positions.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(pairs[2 * i + 1])) << 16 |
                                                static_cast<uint16_t>(pairs[2 * i]));
        w[W::HorizontalCount + k] = static_cast<int16_t>(count);
    }
    verticalChanged = horizontalChanged = false;
}

void GridsAndGuides::LoadFromDocument(const DOCOPTIONBLOCK& options) {
    Reset();
    const int16_t* w = options.gridAndGuides;
    namespace W = BlockWord;
    // A block of nothing but zeros stands for a document that never stored these settings. Reading
    // it would switch all item switches off and make the colours black, so the defaults from Reset
    // stay.
    if (std::all_of(w, w + W::Count, [](int16_t v) { return v == 0; }))
        return;
    showGrid = w[W::ShowGrid];
    gridOption = w[W::GridOption];
    std::copy_n(w + W::GridItems, kItemSwitches, gridItems.begin());
    std::copy_n(w + W::GridValues, 2, gridValues);
    gridWord = w[W::GridWord];
    showGuides = w[W::ShowGuides];
    guideFlags = w[W::GuideFlags];
    std::copy_n(w + W::GuideItems, kItemSwitches, guideItems.begin());
    guideWord = w[W::GuideWord];
    // A spacing or width of zero or less keeps its default; a grid with such a spacing could be
    // neither drawn nor snapped to.
    for (const auto& [field, at] :
         {std::pair{&gridSpacingX, W::GridSpacingX}, std::pair{&gridSpacingY, W::GridSpacingY},
          std::pair{&bandHalfWidth, W::BandHalfWidth}})
        if (const int32_t value = GuideBlockLong(w + at); value > 0)
            *field = value;
    for (const auto& [color, at] : {std::pair{&gridColor, W::GridColor}, std::pair{&guideColor, W::GuideColor}})
        *color = GuideColor{static_cast<uint16_t>(w[at]), static_cast<uint16_t>(w[at + 1]),
                            static_cast<uint16_t>(w[at + 2])};
    // A style outside the known range keeps the default set by Reset. The grid accepts one style
    // more than the guides, the crossings.
    if (w[W::GridStyle] >= GuideStyle::Solid && w[W::GridStyle] <= kGridCrossings)
        gridStyle = w[W::GridStyle];
    if (w[W::GuideStyle] >= GuideStyle::Solid && w[W::GuideStyle] <= GuideStyle::Dotted)
        guideStyle = w[W::GuideStyle];
    for (int k = 0; k < kGuideLists; ++k) {
        const int kind = kDocumentListOf[k];
        const std::vector<int32_t>& positions = options.guides[k];
        // The length comes from the list itself, not from the count word in the block, and is cut
        // to the most a document keeps. The selection is not stored, so after a load no guide is
        // selected.
        const size_t count = std::min<size_t>(positions.size(), kMaxGuides);
        std::vector<int16_t> pairs(2 * count);
        for (size_t i = 0; i < count; ++i) {
            pairs[2 * i] = static_cast<int16_t>(positions[i] & 0xFFFF);
            pairs[2 * i + 1] = static_cast<int16_t>(static_cast<uint32_t>(positions[i]) >> 16);
        }
        SetGuidePositions(pairs.data(), static_cast<int>(count), kind);
        // A list written out of order would hide guides from the nearest-guide search.
        SortGuides(kind);
    }
}

GridsAndGuides& GetGridsAndGuides() {
    return gridsAndGuides;
}

// The output starts with the unchanged point, so it can be used on either result; true means only
// that the point had to move. The right and bottom edges count as on the page.
bool ConstrainPointToPage(POINT point, int16_t page, PointCorrection& out) {
    out = PointCorrection{point};
    RECT r;
    if (!GetPageDeviceRect(page, r))
        return false;
    // The upper bounds are raised to the lower ones where a rectangle is reversed, because
    // std::clamp needs its bounds in order.
    const POINT clamped{std::clamp(point.x, r.left, std::max(r.left, r.right)),
                        std::clamp(point.y, r.top, std::max(r.top, r.bottom))};
    if (clamped.x == point.x && clamped.y == point.y)
        return false;
    const GState& g = GetGState();
    out.point = clamped;
    out.deviceDX = clamped.x - point.x;
    out.deviceDY = clamped.y - point.y;
    out.pageDX = g.DeviceToHiResX(out.deviceDX);
    // The sign is turned because y grows downward on the device and upward on the page.
    out.pageDY = -g.DeviceToHiResY(out.deviceDY);
    return true;
}

// Only a point over another page is pulled back to the given one. A point for which
// FindPageAtPoint answers 0 is left alone, and so is every point outside page view.
bool KeepPointOnPage(int32_t x, int32_t y, int16_t page, PointCorrection& out) {
    out = PointCorrection{POINT{x, y}};
    const ScoreView* view = GetCurrentViewState();
    if (page == 0 || !view || !GuidesInPageView())
        return false;
    const int16_t under = FindPageAtPoint(*view, POINT{x, y}, nullptr);
    if (under == 0 || under == page)
        return false;
    return ConstrainPointToPage(POINT{x, y}, page, out);
}

// The point can be assigned without a test: when nothing was corrected, the output still holds the
// point passed in.
bool KeepPointOnPageInPlace(POINT& point, int16_t page) {
    PointCorrection out;
    const bool moved = KeepPointOnPage(point.x, point.y, page, out);
    point = out.point;
    return moved;
}

void SnapPointUnchanged(int32_t x, int32_t y, PointCorrection& out) {
    out = PointCorrection{POINT{x, y}};
}

// Draws page by page, the grid before the guides, so that guides lie on top where they cross.
// Pages that are not shown are skipped.
void DrawGuideOverlays(GdiDC& dc) {
    const GridsAndGuides& gg = gridsAndGuides;
    if ((!gg.showGuides && !gg.showGrid) || !GuidesInPageView())
        return;
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page) {
        RECT r;
        PageSpec spec;
        if (!GuidePageClientRect(page, r, spec))
            continue;
        if (gg.showGrid)
            DrawPageGrid(dc, r, spec, gg);
        if (gg.showGuides)
            for (int kind : {GuideList::Horizontal, GuideList::Vertical})
                for (const Guide& g : gg.Guides(kind))
                    DrawOneGuide(dc, r, spec, g, kind, gg);
    }
}

bool EditGridItemSwitches(HWND parent, std::array<int16_t, GridsAndGuides::kItemSwitches>& items, WORD dialogId) {
    SwitchState state{&items};
    return RunModalDialogBool(dialogId, SwitchDialogProc, parent, &state, ResourceLibraryHandle);
}

// The position is both the value first shown and the answer, in 1/64 MVPU, and it stays unchanged
// when the dialog is cancelled. No limit is applied here; the callers clamp to the page.
bool EditGuidePosition(HWND parent, int32_t& position, bool horizontal, bool singleValue) {
    PositionState state;
    state.position = position;
    state.horizontal = horizontal;
    state.single = singleValue;
    if (!RunModalDialogBool(PositionItem::kTemplate, PositionDialogProc, parent, &state, ResourceLibraryHandle))
        return false;
    position = state.position;
    return true;
}

void SetGuideRulersRepaint(void (*repaint)()) {
    repaintRulers = repaint;
}

// A click within four pixels of a mark selects that guide and anywhere else adds one. The first
// guide in reach is taken, not the nearest. Hidden guides are not tested, so a click where one
// lies adds a guide.
void ClickGuideRuler(int kind, int16_t page, int32_t pixels, bool extend) {
    int32_t span = 0, size = 0;
    if (!GuidePageScale(page, kind, span, size))
        return;
    GridsAndGuides& gg = gridsAndGuides;
    if (gg.showGuides) {
        const auto& list = gg.Guides(kind);
        for (size_t i = 0; i < list.size(); ++i)
            if (std::abs(GuidePixelsOf(list[i].position, span, size) - pixels) <= kRulerMarkHalf) {
                if (gg.SelectGuide(static_cast<int>(i), kind, extend))
                    RedrawGuides();
                return;
            }
    }
    AddGuideAtRuler(kind, page, pixels);
}

// A click at either end of the page still counts, one beyond it is ignored. Pixel 250 of 500 on a
// page of 320000 puts the guide at 160000.
void AddGuideAtRuler(int kind, int16_t page, int32_t pixels) {
    int32_t span = 0, size = 0;
    if (!GuidePageScale(page, kind, span, size) || pixels < 0 || pixels > span)
        return;
    GuideStep(LibraryString::AddGuideCaption,
              [&] { return AddSelectedGuide(GuidePositionOf(pixels, span, size), kind, size); });
}

void SetGuideRulersPage(int16_t (*page)(int kind)) {
    rulerPage = page;
}

void ContextMenuGuideRuler(HWND ruler, POINT client, int kind, int16_t page, int32_t pixels) {
    GridsAndGuides& gg = gridsAndGuides;
    // Stored before the marks are switched on, because that repaints the rulers and
    // GetGuideRulerPick gives them this place while they draw.
    rulerPick = GuideRulerPick{kind, pixels};
    gg.SetRulerMarks(true);
    const int32_t command = TrackContextSubmenu(ruler, client, kRulerContextMenu, kNoMenuCommand, [](HMENU menu) {
        for (UINT id : {kCmdViewGuidesMoveSelectedGuides, kCmdViewGuidesDeleteSelectedGuides,
                        kCmdViewGuidesDeleteAllGuides, kCmdViewGuidesShowGuides}) {
            // GetGuideCommandState sets this to 0 or 1 for a command that shows a check mark and
            // to -1 for the others, whose menu items are then left unchecked.
            int checked = -1;
            EnableMenuItem(menu, id, MF_BYCOMMAND | (GetGuideCommandState(id, checked) ? MF_ENABLED : MF_GRAYED));
            if (checked >= 0)
                CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
        }
    });
    ToolHost* host = GetToolHost();
    HWND parent = host ? host->MainWindow() : ruler;
    if (command == kCmdRulerAddGuideHere)
        AddGuideAtRuler(kind, page, pixels);
    else if (command != kNoMenuCommand)
        RunGuideCommand(parent, static_cast<UINT>(command));
}

// Answers only while the ruler marks are on; otherwise the caller's value is left as it was.
bool GetGuideRulerPick(GuideRulerPick& pick) {
    if (!gridsAndGuides.rulerMarks)
        return false;
    pick = rulerPick;
    return true;
}

void DoubleClickGuideRuler(HWND parent, int kind) {
    MoveSelectedByDialog(parent, kind);
}

// Uses the same conversion as ClickGuideRuler, so a click meets a guide where its mark is drawn.
// The list is empty when the guides are hidden or the page is not shown.
std::vector<GuideRulerMark> GetGuideRulerMarks(int kind, int16_t page) {
    const GridsAndGuides& gg = gridsAndGuides;
    std::vector<GuideRulerMark> marks;
    int32_t span = 0, size = 0;
    if (!gg.showGuides || !GuidePageScale(page, kind, span, size))
        return marks;
    for (const Guide& g : gg.Guides(kind))
        marks.push_back(GuideRulerMark{GuidePixelsOf(g.position, span, size), g.selected});
    return marks;
}

// Snaps the place the point would arrive at and gives back the distance that leads there. From x
// 100 a move of 48 arrives at 148; if that snaps to 150, the distance becomes 50. The caller
// should pass the whole distance from the start, since a small step could be snapped back each
// time.
POINT SnappedMove(int itemKind, POINT from, int32_t dx, int32_t dy) {
    POINT to{from.x + dx, from.y + dy};
    SnapToGridAndGuides(itemKind, to);
    return POINT{to.x - from.x, to.y - from.y};
}

POINT SnappedMoveOnPage(int itemKind, int16_t page, POINT from, int32_t dx, int32_t dy) {
    POINT to{from.x + dx, from.y + dy};
    SnapToPageGridAndGuides(itemKind, page, to);
    return POINT{to.x - from.x, to.y - from.y};
}

// The grid comes first and the guides second, so a guide in reach overrides the grid on its axis.
// itemKind picks the switch that lets this sort of item snap, separately for grid and guides.
// False also means that the point already lay on its target.
bool SnapToPageGridAndGuides(int itemKind, int16_t page, POINT& client) {
    const GridsAndGuides& gg = gridsAndGuides;
    RECT r;
    PageSpec spec;
    if ((!gg.showGuides && !gg.showGrid) || !GuidesInPageView() || itemKind < 0 ||
        itemKind >= GridsAndGuides::kItemSwitches || !GuidePageClientRect(page, r, spec))
        return false;
    const POINT before = client;
    const size_t kind = static_cast<size_t>(itemKind);
    const int32_t width = GuidePageSize(spec, GuideList::Vertical), height = GuidePageSize(spec, GuideList::Horizontal);
    if (gg.showGrid && gg.gridItems[kind] && width > 0 && height > 0 && gg.gridSpacingX > 0 && gg.gridSpacingY > 0) {
        const double stepX = static_cast<double>(gg.gridSpacingX) * (r.right - r.left) / width;
        const double stepY = static_cast<double>(gg.gridSpacingY) * (r.bottom - r.top) / height;
        if (stepX >= 1 && stepY >= 1) {
            // Goes to the nearest grid line at any distance. With a step of 7.2 an offset of 20 is
            // 2.78 steps, rounded to 3, giving 21.6 and so 22, the pixel where the line is drawn.
            client.x = r.left + static_cast<int32_t>(std::lround(std::round((client.x - r.left) / stepX) * stepX));
            client.y = r.top + static_cast<int32_t>(std::lround(std::round((client.y - r.top) / stepY) * stepY));
        }
    }
    if (gg.showGuides && gg.guideItems[kind])
        for (int k : {GuideList::Horizontal, GuideList::Vertical}) {
            const bool horizontal = k == GuideList::Horizontal;
            const int32_t span = horizontal ? r.bottom - r.top : r.right - r.left;
            const int32_t size = GuidePageSize(spec, k);
            // The band width sets the reach whether or not the band is drawn, with at least three
            // pixels at small zooms.
            const int32_t reach = std::max(GuidePixelsOf(gg.bandHalfWidth, span, size), kGuideHitPixels);
            // Measured from the point as it came in, not from where the grid moved it; otherwise
            // the grid could carry the point out of a guide's reach.
            const int32_t along = horizontal ? before.y : before.x;
            // Starting one beyond the reach makes the first guide within it win the comparison,
            // and if none does the last test fails and the axis is left alone.
            int32_t best = reach + 1, at = along;
            for (const Guide& g : gg.Guides(k)) {
                const int32_t guide = (horizontal ? r.top : r.left) + GuidePixelsOf(g.position, span, size);
                if (std::abs(guide - along) < best)
                    best = std::abs(guide - along), at = guide;
            }
            if (best <= reach)
                (horizontal ? client.y : client.x) = at;
        }
    return client.x != before.x || client.y != before.y;
}

// Finds the page under the point, edges included, and snaps on that one. A point outside all shown
// pages stays where it is.
bool SnapToGridAndGuides(int itemKind, POINT& client) {
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page) {
        RECT r;
        PageSpec spec;
        if (GuidePageClientRect(page, r, spec) && client.x >= r.left && client.x <= r.right && client.y >= r.top &&
            client.y <= r.bottom)
            return SnapToPageGridAndGuides(itemKind, page, client);
    }
    return false;
}

// Gives the index of the nearest guide within tolerance and writes its list to kind only on a hit.
// At equal distance the first one found stays, so at a crossing clicked exactly the horizontal
// guide is taken.
int FindGuideAtPoint(POINT client, int& kind) {
    const GridsAndGuides& gg = gridsAndGuides;
    if (!gg.showGuides || !GuidesInPageView())
        return -1;
    int found = -1;
    int32_t best = 0;
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page) {
        RECT r;
        PageSpec spec;
        if (!GuidePageClientRect(page, r, spec) || client.x < r.left || client.x > r.right || client.y < r.top ||
            client.y > r.bottom)
            continue;
        for (int k : {GuideList::Horizontal, GuideList::Vertical}) {
            const bool horizontal = k == GuideList::Horizontal;
            const int32_t span = horizontal ? r.bottom - r.top : r.right - r.left;
            const int32_t size = GuidePageSize(spec, k);
            // While the band is drawn all of it can be clicked, otherwise only the three pixels
            // beside the line.
            const int32_t tolerance = (gg.guideFlags & kBandFlags) == kBandFlags
                                          ? std::max(GuidePixelsOf(gg.bandHalfWidth, span, size), kGuideHitPixels)
                                          : kGuideHitPixels;
            const auto& list = gg.Guides(k);
            for (size_t i = 0; i < list.size(); ++i) {
                const int32_t at = (horizontal ? r.top : r.left) + GuidePixelsOf(list[i].position, span, size);
                const int32_t d = std::abs((horizontal ? client.y : client.x) - at);
                if (d <= tolerance && (found < 0 || d < best))
                    found = static_cast<int>(i), kind = k, best = d;
            }
        }
        // The page under the point has been tested, and the pages after it need no look.
        break;
    }
    return found;
}

void ClearGuideHighlight() {
    GridsAndGuides& gg = gridsAndGuides;
    // Both calls are made before the test. Joined directly by ||, the second would be skipped
    // whenever the first list had a selection.
    const bool horizontal = gg.DeleteSelectedGuides(GuideList::Horizontal, false);
    const bool vertical = gg.DeleteSelectedGuides(GuideList::Vertical, false);
    if (horizontal || vertical)
        RedrawGuides();
}

// True when a guide took the click, so that the caller does not use it for something else. A click
// beside all guides drops their selection unless shift is held.
bool ClickGuideInView(HWND window, POINT client, bool shift, bool doubleClick) {
    GridsAndGuides& gg = gridsAndGuides;
    int kind = GuideList::Horizontal;
    const int index = FindGuideAtPoint(client, kind);
    if (index < 0) {
        if (!shift)
            ClearGuideHighlight();
        return false;
    }
    // On a double click shift is ignored, since toggling could deselect the very guide whose
    // position the dialog is about to ask for.
    if (gg.SelectGuide(index, kind, shift && !doubleClick))
        RedrawGuides();
    if (doubleClick) {
        ToolHost* host = GetToolHost();
        MoveSelectedByDialog(host ? host->MainWindow() : window, kind);
        return true;
    }
    const ScoreView* view = GetCurrentViewState();
    GuideDrag drag;
    drag.kind = kind;
    // A shift click may just have deselected the last guide of this list; then there is nothing to
    // drag, but the click is still used up.
    if (!gg.AnySelected(kind) || !view || !GuidePageScale(view->currentPage, kind, drag.span, drag.size))
        return true;
    drag.limit = drag.size;
    // The drag moves the guides at once; the document takes their new places as one step when it ends.
    TrackMouseDrag(window, client, GuideDragStep, &drag, TrackAxis::Free);
    // The guides are already in place, so the change function only reports true to have them
    // stored. A click without movement records no step.
    if (drag.moved)
        GuideStep(MoveCaption(kind), [] { return true; });
    return true;
}

// True means that the command belongs here, even when its dialog was cancelled or nothing changed;
// other commands give false and are left to the caller.
bool RunGuideCommand(HWND parent, UINT command) {
    GridsAndGuides& gg = gridsAndGuides;
    switch (command) {
    case kCmdViewGuidesShowGuides:
    case kCmdViewGuidesShowGrid:
        GuideStep(LibraryString::GridAndGuideSettingsCaption, [&] {
            int16_t& shown = command == kCmdViewGuidesShowGrid ? gg.showGrid : gg.showGuides;
            shown = shown ? 0 : 1;
            return true;
        });
        return true;
    case kCmdViewGuidesAddHorizontalGuide:
    case kCmdViewGuidesAddVerticalGuide: {
        const int kind = command == kCmdViewGuidesAddHorizontalGuide ? GuideList::Horizontal : GuideList::Vertical;
        int32_t position = StartPosition(kind);
        if (EditGuidePosition(parent, position, kind == GuideList::Horizontal, true))
            GuideStep(LibraryString::AddGuideCaption,
                      [&] { return AddSelectedGuide(position, kind, GuideLimit(kind)); });
        return true;
    }
    case kCmdViewGuidesMoveSelectedGuides:
        // Each list with a selection gets its own dialog and its own undo step, so one command can
        // ask twice.
        for (int kind : {GuideList::Horizontal, GuideList::Vertical})
            MoveSelectedByDialog(parent, kind);
        return true;
    case kCmdViewGuidesDeleteSelectedGuides:
    case kCmdViewGuidesDeleteAllGuides:
        GuideStep(LibraryString::DeleteGuidesCaption, [&] {
            bool any = false;
            for (int kind : {GuideList::Horizontal, GuideList::Vertical}) {
                // Asked before the deletion, since afterwards the answer would be no for both
                // lists.
                const bool some =
                    command == kCmdViewGuidesDeleteAllGuides ? gg.GuideCount(kind) > 0 : gg.AnySelected(kind);
                if (command == kCmdViewGuidesDeleteAllGuides)
                    gg.SetGuidePositions(nullptr, 0, kind);
                else
                    gg.DeleteSelectedGuides(kind, true);
                if (some)
                    SetGuidesChanged(gg, kind);
                any |= some;
            }
            return any;
        });
        return true;
    case kCmdViewGuidesGuideItems:
    case kCmdViewGuidesGridItems: {
        const bool guides = command == kCmdViewGuidesGuideItems;
        // A copy is edited and compared with the live switches on OK, so that unchanged switches
        // are not stored.
        auto items = guides ? gg.guideItems : gg.gridItems;
        if (EditGridItemSwitches(parent, items, guides ? kGuideItemsDialog : kGridItemsDialog))
            GuideStep(LibraryString::GridAndGuideSettingsCaption, [&] {
                auto& kept = guides ? gg.guideItems : gg.gridItems;
                const bool changed = kept != items;
                kept = items;
                return changed;
            });
        return true;
    }
    default:
        return false;
    }
}

bool GetGuideCommandState(UINT command, int& checked) {
    const GridsAndGuides& gg = gridsAndGuides;
    // The value is -1 for a command without a check mark, which menu code takes as a sign to leave
    // the item alone.
    checked = command == kCmdViewGuidesShowGuides ? (gg.showGuides ? 1 : 0)
              : command == kCmdViewGuidesShowGrid ? (gg.showGrid ? 1 : 0)
                                                  : -1;
    switch (command) {
    case kCmdViewGuidesMoveSelectedGuides:
    case kCmdViewGuidesDeleteSelectedGuides:
        return gg.AnySelected(GuideList::Horizontal) || gg.AnySelected(GuideList::Vertical);
    case kCmdViewGuidesDeleteAllGuides:
        return gg.horizontalCount + gg.verticalCount > 0;
    // Commands not named above count as enabled, those unknown here included, so this answer does
    // not show whether RunGuideCommand will handle one.
    default:
        return true;
    }
}
