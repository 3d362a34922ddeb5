#include "Scv/Tools/GridsAndGuides.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kDefaultGridSpacing = 4608;
constexpr int32_t kDefaultBandHalfWidth = 2304;
constexpr int16_t kDefaultGridStyle = 4;
constexpr uint8_t kGridRed = 0xC0, kGridGreen = 0xC0, kGridBlue = 0xFF;
constexpr uint8_t kGuideRed = 0x00, kGuideGreen = 0x80, kGuideBlue = 0xFF;
constexpr int32_t kHiResPerMvpu = 64;
constexpr int kDotStepPixels = 4;

GridsAndGuides gridsAndGuides;
const GlobalReset gridsAndGuidesReset([] { gridsAndGuides.Reset(); });

GuideColor ColorOf(uint8_t red, uint8_t green, uint8_t blue) {
    return GuideColor{static_cast<uint16_t>(red * 256), static_cast<uint16_t>(green * 256),
                      static_cast<uint16_t>(blue * 256)};
}

COLORREF ColorRef(const GuideColor& c) {
    return static_cast<COLORREF>((c.red >> 8) | (c.green >> 8) << 8 | (c.blue >> 8) << 16);
}

int32_t HiResToMvpu(int32_t v) {
    return v >= 0 ? (v + kHiResPerMvpu / 2) / kHiResPerMvpu : (v - kHiResPerMvpu / 2) / kHiResPerMvpu;
}

bool GuidesInPageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The page's size in 1/64 MVPU along the guide's axis: its height for horizontal guides, its width for vertical.
int32_t GuideLimit(int kind) {
    const ScoreView* view = GetCurrentViewState();
    PageSpec page;
    if (!page.Load(view ? view->currentPage : int16_t{1}))
        return 0;
    return (kind == GuideList::Horizontal ? page.height : page.width) * kHiResPerMvpu;
}

// A guide across (or down) the page's window rectangle; the position scaled by the page's shown size.
void DrawOneGuide(GdiDC& dc, const RECT& page, const PageSpec& spec, int32_t position, int kind,
                  const GridsAndGuides& gg) {
    const bool horizontal = kind == GuideList::Horizontal;
    const int32_t span = horizontal ? page.bottom - page.top : page.right - page.left;
    const int32_t size = (horizontal ? spec.height : spec.width) * kHiResPerMvpu;
    if (size <= 0)
        return;
    const auto offset = static_cast<int32_t>(int64_t{position} * span / size);
    const int32_t at = horizontal ? page.top + offset : page.left + offset;
    // Drawn with whole pixels: solid, dashed (six on, three off) or dotted (one in four).
    const COLORREF color = gg.GetGuideColor();
    const int32_t on = gg.guideStyle == GuideStyle::Dotted ? 1 : 6;
    const int32_t step = gg.guideStyle == GuideStyle::Solid    ? 0
                         : gg.guideStyle == GuideStyle::Dotted ? kDotStepPixels
                                                               : 9;
    const int32_t from = horizontal ? page.left : page.top, to = horizontal ? page.right : page.bottom;
    for (int32_t along = from; along<to; along += step> 0 ? step : to - from) {
        const int32_t end = step > 0 ? std::min(along + on, to) : to;
        if (horizontal)
            dc.FillRect(along, at, end, at + 1, color);
        else
            dc.FillRect(at, along, at + 1, end, color);
    }
}

// Item-switch dialogs: check boxes 10-14 show values 1-5, 15-18 values 7-10, 20-23 values 12-15.
constexpr int kAllOn = 24, kAllOff = 25;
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

int lastGuideUnit = 0;
const GlobalReset guideUnitReset([] { lastGuideUnit = 0; });

struct PositionState {
    int32_t position = 0;
    bool horizontal = false, single = false;
    int unit = MeasurementUnit::Mvpu;
    int32_t distance = 0;
};

void ShowPositionValues(HWND dialog, const PositionState& s) {
    SetDlgItemUnits(dialog, PositionItem::Value, HiResToMvpu(s.position), s.unit);
    SetDlgItemUnits(dialog, PositionItem::Distance, HiResToMvpu(s.distance), s.unit);
}

void ReadPositionValues(HWND dialog, PositionState& s) {
    s.position = GetDlgItemUnits(dialog, PositionItem::Value, s.unit) * kHiResPerMvpu;
    s.distance = GetDlgItemUnits(dialog, PositionItem::Distance, s.unit) * kHiResPerMvpu;
}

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
        s->unit = lastGuideUnit > 0 ? lastGuideUnit : std::max(CurrentMeasurementUnit, 1);
        SetDlgComboSelection(dialog, Item::Unit, s->unit);
        if (s->single) {
            HideDlgItem(dialog, Item::Distance);
            HideDlgItem(dialog, Item::Absolute);
            HideDlgItem(dialog, Item::Relative);
            SetWindowTextStringId(dialog, s->horizontal ? 9615 : 9614);
        } else {
            HideDlgItem(dialog, Item::Label);
            ChooseMoveKind(dialog, true);
            SetWindowTextStringId(dialog, s->horizontal ? 9617 : 9616);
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
                ReadPositionValues(dialog, *s);
                s->unit = std::max(GetDlgComboSelection(dialog, Item::Unit), 1);
                lastGuideUnit = s->unit;
                ShowPositionValues(dialog, *s);
            }
            return 1;
        case IDOK: {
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

void RedrawGuides() {
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The first selected guide's position, else the page's middle.
int32_t StartPosition(int kind) {
    for (const Guide& g : gridsAndGuides.Guides(kind))
        if (g.selected)
            return g.position;
    return GuideLimit(kind) / 2;
}

} // namespace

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

void GridsAndGuides::SetCount(int kind) {
    (kind == GuideList::Horizontal ? horizontalCount : verticalCount) = static_cast<int16_t>(Guides(kind).size());
}

void GridsAndGuides::GetGuidePositions(int16_t* out, int kind) const {
    for (const Guide& g : Guides(kind)) {
        *out++ = static_cast<int16_t>(g.position & 0xFFFF);
        *out++ = static_cast<int16_t>(static_cast<uint32_t>(g.position) >> 16);
    }
}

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

bool GridsAndGuides::SortGuides(int kind) {
    std::vector<Guide>& list = Guides(kind);
    const bool sorted = std::is_sorted(list.begin(), list.end(),
                                       [](const Guide& a, const Guide& b) { return a.position < b.position; });
    std::stable_sort(list.begin(), list.end(), [](const Guide& a, const Guide& b) { return a.position < b.position; });
    return sorted;
}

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

int GridsAndGuides::AddGuide(int32_t position, int kind) {
    std::vector<Guide>& list = Guides(kind);
    const auto at = std::find_if(list.begin(), list.end(), [&](const Guide& g) { return g.position >= position; });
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
        const int32_t next = static_cast<int32_t>(std::clamp<int64_t>(int64_t{g.position} + delta, 0, limit));
        moved |= next != g.position;
        g.position = next;
    }
    if (moved) {
        SortGuides(kind);
        (kind == GuideList::Horizontal ? horizontalChanged : verticalChanged) = true;
    }
    return moved;
}

GridsAndGuides& GetGridsAndGuides() {
    return gridsAndGuides;
}

bool ConstrainPointToPage(POINT point, int16_t page, PointCorrection& out) {
    out = PointCorrection{point};
    RECT r;
    if (!GetPageDeviceRect(page, r))
        return false;
    const POINT clamped{std::clamp(point.x, r.left, std::max(r.left, r.right)),
                        std::clamp(point.y, r.top, std::max(r.top, r.bottom))};
    if (clamped.x == point.x && clamped.y == point.y)
        return false;
    const GState& g = GetGState();
    out.point = clamped;
    out.deviceDX = clamped.x - point.x;
    out.deviceDY = clamped.y - point.y;
    out.pageDX = g.DeviceToHiResX(out.deviceDX);
    out.pageDY = -g.DeviceToHiResY(out.deviceDY);
    return true;
}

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

bool KeepPointOnPageInPlace(POINT& point, int16_t page) {
    PointCorrection out;
    const bool moved = KeepPointOnPage(point.x, point.y, page, out);
    point = out.point;
    return moved;
}

void SnapPointUnchanged(int32_t x, int32_t y, PointCorrection& out) {
    out = PointCorrection{POINT{x, y}};
}

void DrawGuideOverlays(GdiDC& dc) {
    const GridsAndGuides& gg = gridsAndGuides;
    if (!gg.showGuides || !GuidesInPageView())
        return;
    // The arranged pages' device rectangles lie at the drawing's origin in the window.
    const IMTReportTable& table = GetCurrentReportTable();
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page) {
        RECT r;
        PageSpec spec;
        if (!GetPageDeviceRect(page, r) || !spec.Load(page))
            continue;
        r.left += table.drawOriginX, r.right += table.drawOriginX;
        r.top += table.drawOriginY, r.bottom += table.drawOriginY;
        for (int kind : {GuideList::Horizontal, GuideList::Vertical})
            for (const Guide& g : gg.Guides(kind))
                DrawOneGuide(dc, r, spec, g.position, kind, gg);
    }
}

bool EditGridItemSwitches(HWND parent, std::array<int16_t, GridsAndGuides::kItemSwitches>& items, WORD dialogId) {
    SwitchState state{&items};
    return RunModalDialogBool(dialogId, SwitchDialogProc, parent, &state, ResourceLibraryHandle);
}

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

bool RunGuideCommand(HWND parent, UINT command) {
    GridsAndGuides& gg = gridsAndGuides;
    switch (command) {
    case GuideCommand::ShowGuides:
        gg.showGuides = gg.showGuides ? 0 : 1;
        break;
    case GuideCommand::AddHorizontal:
    case GuideCommand::AddVertical: {
        const int kind = command == GuideCommand::AddHorizontal ? GuideList::Horizontal : GuideList::Vertical;
        int32_t position = StartPosition(kind);
        if (!EditGuidePosition(parent, position, kind == GuideList::Horizontal, true))
            return true;
        for (Guide& g : gg.Guides(kind))
            g.selected = false;
        gg.AddGuide(std::clamp(position, 0, std::max(GuideLimit(kind), 0)), kind);
        (kind == GuideList::Horizontal ? gg.horizontalChanged : gg.verticalChanged) = true;
        gg.showGuides = 1;
        break;
    }
    case GuideCommand::MoveSelected:
        for (int kind : {GuideList::Horizontal, GuideList::Vertical}) {
            const auto& list = gg.Guides(kind);
            if (std::none_of(list.begin(), list.end(), [](const Guide& g) { return g.selected; }))
                continue;
            const int32_t from = StartPosition(kind);
            int32_t to = from;
            if (EditGuidePosition(parent, to, kind == GuideList::Horizontal, false))
                gg.MoveSelectedGuides(kind, to - from, GuideLimit(kind));
        }
        break;
    case GuideCommand::DeleteSelected:
        gg.DeleteSelectedGuides(GuideList::Horizontal, true);
        gg.DeleteSelectedGuides(GuideList::Vertical, true);
        gg.horizontalChanged = gg.verticalChanged = true;
        break;
    case GuideCommand::DeleteAll:
        gg.SetGuidePositions(nullptr, 0, GuideList::Horizontal);
        gg.SetGuidePositions(nullptr, 0, GuideList::Vertical);
        gg.horizontalChanged = gg.verticalChanged = true;
        break;
    case GuideCommand::GuideItems:
        EditGridItemSwitches(parent, gg.guideItems, 432);
        return true;
    case GuideCommand::GridItems:
        EditGridItemSwitches(parent, gg.gridItems, 223);
        return true;
    default:
        return false;
    }
    RedrawGuides();
    return true;
}

bool GetGuideCommandState(UINT command, int& checked) {
    const GridsAndGuides& gg = gridsAndGuides;
    checked = command == GuideCommand::ShowGuides ? (gg.showGuides ? 1 : 0) : -1;
    const auto anySelected = [&](int kind) {
        const auto& list = gg.Guides(kind);
        return std::any_of(list.begin(), list.end(), [](const Guide& g) { return g.selected; });
    };
    switch (command) {
    case GuideCommand::MoveSelected:
    case GuideCommand::DeleteSelected:
        return anySelected(GuideList::Horizontal) || anySelected(GuideList::Vertical);
    case GuideCommand::DeleteAll:
        return gg.horizontalCount + gg.verticalCount > 0;
    default:
        return true;
    }
}
