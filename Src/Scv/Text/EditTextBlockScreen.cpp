// What an edited block shows on its window: the caret, the highlighted selection and, on the page, the dotted frame
// outline with its handles, and the moving and resizing of the frame with the mouse.

#include "Scv/Text/EditTextBlock.h"

#include "Platform/Mfc/Caret.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/Cursors.h"

#include <cmath>

namespace {

// System cursor ids, which is why SetCursorForHit loads them with a null module.
inline LPCWSTR const kSizeNwSe = MAKEINTRESOURCEW(32642);
inline LPCWSTR const kSizeNeSw = MAKEINTRESOURCEW(32643);
inline LPCWSTR const kSizeWe = MAKEINTRESOURCEW(32644);
inline LPCWSTR const kSizeNs = MAKEINTRESOURCEW(32645);

// The least a dragged frame keeps between opposite sides, in device units.
constexpr int kMinimumSide = 5;
// How near an edge (device units) the pointer grabs it.
constexpr int kEdgeReach = 3;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// State of one frame drag. It lives on DragFrame's stack and reaches TrackFrame through the loop's
// untyped pointer, so it is valid only because the loop is modal. startRect and start stay fixed
// while current follows the pointer.
struct FrameDrag {
    EDIT_TEXT_BLOCK* block;
    HWND window;
    RECT startRect;
    RECT current;
    POINT start;
    int hit;
};

// One loop serves every block; it stays null until SetTextDragLoop is called.
TextDragLoop dragLoop = nullptr;

// With no loop registered nothing is tracked, so DragFrame finds its outline unchanged and leaves
// the block alone.
void RunDrag(HWND window, POINT start, TextDragMoved moved, void* data) {
    if (SCV_CHECK(dragLoop != nullptr))
        dragLoop(window, start, moved, data);
}

// Each outline is worked out from the starting rectangle, not from the previous one, so a side
// stopped at the minimum size picks up the pointer again without drift.
void TrackFrame(POINT current, void* data) {
    auto& drag = *static_cast<FrameDrag*>(data);
    const RECT next = drag.block->DraggedOutline(drag.startRect, drag.start, current, drag.hit);
    if (SameRect(next, drag.current))
        return;
    drag.current = next;
    WindowCore::SetOutlineRect(drag.window, &next);
}

// Here data is the block itself, not a FrameDrag; the pointer passed to RunDrag must match the
// callback.
void TrackText(POINT current, void* data) {
    auto& block = *static_cast<EDIT_TEXT_BLOCK*>(data);
    block.DragTo(block.EditView().ToPage(current));
}

} // namespace

void SetTextDragLoop(TextDragLoop loop) {
    dragLoop = loop;
}

// With origin (10, 20), page height 1000 and the default scale of 1/3, page point (300, 600) lands
// on (110, 820).
POINT TextEditView::ToDevice(int32_t x, int32_t y) const {
    return POINT{originX + static_cast<LONG>(std::lround(x * scale)),
                 originY + pageHeight - static_cast<LONG>(std::lround(y * scale))};
}

POINT TextEditView::ToPage(POINT device) const {
    // A zero or negative scale counts as 1, which avoids dividing by zero. Rounding makes the
    // round trip inexact: at 1/3, page x 301 goes to device 100 and comes back as 300.
    const double s = scale > 0 ? scale : 1;
    return POINT{static_cast<LONG>(std::lround((device.x - originX) / s)),
                 static_cast<LONG>(std::lround((originY + pageHeight - device.y) / s))};
}

int32_t TextEditView::ToDeviceSize(int32_t mvpu) const {
    return static_cast<int32_t>(std::lround(mvpu * scale));
}

void EDIT_TEXT_BLOCK::PlaceCaret(int index, bool caretBeforeBreak) {
    if (!view_.window)
        return;
    const Position at = PositionOfIndex(Clamp(index), caretBeforeBreak);
    const POINT top = view_.ToDevice(at.point.x, at.lineTop);
    // Page y grows upwards, so top minus bottom is the line height; at least 1 keeps a caret
    // visible at small scales. A new caret starts hidden, hence ShowCaret after it is positioned.
    CreateCaret(view_.window, nullptr, 0, std::max(1, view_.ToDeviceSize(at.lineTop - at.lineBottom)));
    SetCaretPos(top.x, top.y);
    ShowCaret(view_.window);
}

std::vector<RECT> EDIT_TEXT_BLOCK::RangeRects(int from, int to, bool startBeforeBreak, bool endBeforeBreak) {
    std::vector<RECT> rects;
    from = Clamp(from), to = Clamp(to);
    if (from >= to)
        return rects;
    const Position first = PositionOfIndex(from, startBeforeBreak);
    const Position last = PositionOfIndex(to, endBeforeBreak);
    if (first.segment < 0 || last.segment < first.segment)
        return rects;
    for (int s = first.segment; s <= last.segment; ++s) {
        const RECT line = segments[s].RectMVPU();
        // A position's x is already a page coordinate, while a segment's rectangle is relative to
        // the block and needs originX. For a range over three lines, the first runs from the
        // start's x to its right edge, the second is whole, and the third stops at the end's x.
        const int32_t left = s == first.segment ? first.point.x : originX + line.left;
        const int32_t right = s == last.segment ? last.point.x : originX + line.right;
        const POINT a = view_.ToDevice(left, originY + line.top);
        const POINT b = view_.ToDevice(right, originY + line.bottom);
        // Tested before the extra unit is added, so a line with no width or height yields no
        // rectangle.
        if (b.x > a.x && b.y > a.y)
            rects.push_back(RECT{a.x, a.y, b.x + 1, b.y + 1});
    }
    return rects;
}

void EDIT_TEXT_BLOCK::ShowSelection() {
    if (!view_.window)
        return;
    selectionShown_ = true;
    if (anchor_ == caret_) {
        // Caret and highlight exclude each other: a range shown earlier has to go before the caret
        // appears.
        WindowCore::SetHighlightRects(view_.window, {});
        RefreshCaret();
        return;
    }
    RECT caret{};
    // DestroyCaret takes no window, so the caret is first checked to be on this one.
    if (WindowCore::CaretShownOn(view_.window, caret))
        DestroyCaret();
    WindowCore::SetHighlightRects(view_.window, RangeRects(SelectionStart(), SelectionEnd(), caretBeforeBreak_, true));
}

void EDIT_TEXT_BLOCK::HideSelection() {
    if (!view_.window || !selectionShown_)
        return;
    selectionShown_ = false;
    RECT caret{};
    if (WindowCore::CaretShownOn(view_.window, caret))
        DestroyCaret();
    WindowCore::SetHighlightRects(view_.window, {});
}

void EDIT_TEXT_BLOCK::ShowSelectionIfActive() {
    if (editState == 1)
        ShowSelection();
}

void EDIT_TEXT_BLOCK::HideSelectionIfActive() {
    if (editState == 1)
        HideSelection();
}

int EDIT_TEXT_BLOCK::HandleMargin() const {
    // The scaled part follows the zoom, the dpi part is its floor: at 96 dpi and scale 1/3 it is
    // max(3 + 2, 8) = 8, at scale 1 it is max(8 + 2, 8) = 10.
    return std::max(view_.ToDeviceSize(8) + 2, view_.dpi / 12);
}

RECT EDIT_TEXT_BLOCK::FrameOutlineRect() {
    // An unbounded side of the frame shows where the text ends.
    const int32_t right = definition.width != 0 ? frame.right : bounds.right;
    const int32_t bottom = definition.height != 0 ? frame.bottom : bounds.bottom;
    const POINT a = view_.ToDevice(originX + frame.left, originY + frame.top);
    const POINT b = view_.ToDevice(originX + right, originY + bottom);
    const int margin = HandleMargin();
    // The margin widens only the left and right sides; top and bottom get one unit. ApplyFrameRect
    // takes off exactly these amounts, so the two must change together.
    return RECT{a.x - margin, a.y - 1, b.x + margin, b.y + 1};
}

int EDIT_TEXT_BLOCK::FrameHitTest(POINT device) {
    if (frameMode == kFrameNone)
        return FrameHit::Inside;
    const RECT r = FrameOutlineRect();
    if (PtInRect(&r, device))
        return FrameHit::Inside;
    if (frameMode != kFramePage || definition.shapeID != 0)
        return FrameHit::Outside;
    RECT ring = r;
    InflateRect(&ring, view_.dpi / 12, view_.dpi / 12);
    if (!PtInRect(&ring, device))
        return FrameHit::Outside;
    // The point is outside r but within the ring, so at least one edge matches. For r from (100,
    // 100) to (300, 200), (95, 150) gives Left and (102, 95) gives Left | Top. Top and Bottom are
    // never combined, since their sum is 10, the code of Inside.
    int hit = device.x <= r.left + kEdgeReach ? FrameHit::Left : device.x >= r.right - kEdgeReach ? FrameHit::Right : 0;
    hit |= device.y <= r.top + kEdgeReach ? FrameHit::Top : device.y >= r.bottom - kEdgeReach ? FrameHit::Bottom : 0;
    return hit;
}

LPCWSTR EDIT_TEXT_BLOCK::CursorForHit(int hit) {
    switch (hit) {
    case FrameHit::Left:
    case FrameHit::Right:
        return kSizeWe;
    case FrameHit::Top:
    case FrameHit::Bottom:
        return kSizeNs;
    case FrameHit::Left | FrameHit::Top:
    case FrameHit::Right | FrameHit::Bottom:
        return kSizeNwSe;
    case FrameHit::Top | FrameHit::Right:
    case FrameHit::Left | FrameHit::Bottom:
        return kSizeNeSw;
    default:
        return IDC_IBEAM;
    }
}

void EDIT_TEXT_BLOCK::SetCursorForHit(int hit) {
    SetCursor(LoadCursorW(nullptr, CursorForHit(hit)));
}

bool EDIT_TEXT_BLOCK::UpdateCursor(POINT device) {
    const int hit = FrameHitTest(device);
    SetCursorForHit(hit);
    return hit != FrameHit::Outside;
}

RECT EDIT_TEXT_BLOCK::DraggedOutline(const RECT& startRect, POINT start, POINT point, int hit) const {
    const LONG dx = point.x - start.x, dy = point.y - start.y;
    RECT r = startRect;
    // Must come before the bit tests: Inside is 10, which holds the Top and Bottom bits, and would
    // otherwise resize the frame instead of moving it.
    if (hit == FrameHit::Inside)
        return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    // The opposite side stays put and limits the dragged one: with left 100 and right 300, a dx of
    // 250 stops left at 295.
    if (hit & FrameHit::Left)
        r.left = std::min<LONG>(r.left + dx, r.right - kMinimumSide);
    if (hit & FrameHit::Right)
        r.right = std::max<LONG>(r.right + dx, r.left + kMinimumSide);
    if (hit & FrameHit::Top)
        r.top = std::min<LONG>(r.top + dy, r.bottom - kMinimumSide);
    if (hit & FrameHit::Bottom)
        r.bottom = std::max<LONG>(r.bottom + dy, r.top + kMinimumSide);
    return r;
}

bool EDIT_TEXT_BLOCK::ApplyFrameRect(const RECT& rect, bool allowHeight) {
    const int margin = HandleMargin();
    const auto inner = [margin](RECT r) { return RECT{r.left + margin, r.top + 1, r.right - margin, r.bottom - 1}; };
    // Old and new are compared in device units, so a side the mouse did not move is not altered by
    // rounding to page units.
    const RECT was = inner(FrameOutlineRect());
    const RECT now = inner(rect);
    if (SameRect(was, now))
        return false;
    const POINT topLeft = view_.ToPage(POINT{now.left, now.top});
    const POINT bottomRight = view_.ToPage(POINT{now.right, now.bottom});
    const int32_t width = std::max<int32_t>(bottomRight.x - topLeft.x, 1);
    const int32_t height = std::max<int32_t>(topLeft.y - bottomRight.y, 1);
    // A pure move keeps the stored width, including 0 for an unbounded side. A resize stores at
    // least 1, so it can't turn a side unbounded, and is capped to fit 16 bits.
    if (now.right - now.left != was.right - was.left)
        definition.width = static_cast<int16_t>(std::min<int32_t>(width, INT16_MAX));
    if (allowHeight && now.bottom - now.top != was.bottom - was.top)
        definition.height = static_cast<int16_t>(std::min<int32_t>(height, INT16_MAX));
    const bool leftMoved = now.left != was.left, rightMoved = now.right != was.right;
    const bool topMoved = now.top != was.top, bottomMoved = now.bottom != was.bottom;
    // The anchor follows only the side the alignment ties it to. Dragging the right edge of a
    // left-aligned block changes its width alone; a centered one moves its anchor to the new
    // middle, 600 for sides at 300 and 900.
    POINT anchor{anchorX, anchorY};
    if (horizontalAlignment == TextAlign::LeftOrTop && leftMoved)
        anchor.x = topLeft.x;
    else if (horizontalAlignment == TextAlign::RightOrBottom && rightMoved)
        anchor.x = bottomRight.x;
    else if (horizontalAlignment == TextAlign::Center && (leftMoved || rightMoved))
        anchor.x = (topLeft.x + bottomRight.x) / 2;
    if (verticalAlignment == TextAlign::LeftOrTop && topMoved)
        anchor.y = topLeft.y;
    else if (verticalAlignment == TextAlign::RightOrBottom && bottomMoved)
        anchor.y = bottomRight.y;
    else if (verticalAlignment == TextAlign::Center && (topMoved || bottomMoved))
        anchor.y = (topLeft.y + bottomRight.y) / 2;
    // The text is not laid out here; the caller runs Layout and Place when this returns true.
    MoveAnchor(anchor);
    return true;
}

void EDIT_TEXT_BLOCK::DragFrame(POINT start, int hit) {
    if (!view_.window)
        return;
    FrameDrag drag{this, view_.window, FrameOutlineRect(), RECT{}, start, hit};
    drag.current = drag.startRect;
    WindowCore::SetOutlineRect(view_.window, &drag.startRect);
    RunDrag(view_.window, start, &TrackFrame, &drag);
    if (SameRect(drag.current, drag.startRect))
        return;
    // The selection is hidden before the geometry changes and shown again after Layout and Place,
    // because its rectangles come from the laid-out lines.
    HideSelection();
    if (ApplyFrameRect(drag.current, true)) {
        Layout();
        Place();
    }
    // The window draws the block anew where it was and where it is now.
    InvalidateRect(view_.window, nullptr, TRUE);
    const RECT outline = FrameOutlineRect();
    WindowCore::SetOutlineRect(view_.window, &outline);
    ShowSelection();
    frameMoved = 1;
}

bool EDIT_TEXT_BLOCK::OnViewMouseDown(POINT device, bool shift, bool ctrl, int clicks) {
    const int hit = FrameHitTest(device);
    SetCursorForHit(hit);
    if (hit == FrameHit::Outside)
        return false;
    if (hit != FrameHit::Inside) {
        DragFrame(device, hit);
        return true;
    }
    // The click sets the selection first; the drag that follows extends it through TrackText.
    OnMouseDown(view_.ToPage(device), shift, ctrl, clicks);
    if (view_.window)
        RunDrag(view_.window, device, &TrackText, this);
    return true;
}
