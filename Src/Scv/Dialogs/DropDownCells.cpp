/*
 * Implements table cells with an arrow at the right edge, which open either a scrolling list or a
 * modal chooser. The base cell handles the arrow, the popup window and the dropped state, and the
 * list cell supplies the items and the popup's place. Opening gives the list window the focus and
 * the mouse capture. A choice in the list closes it first, then goes to the table as a
 * notification carrying the item index; OnCellNotify passes that index to SelectItem. The chooser
 * cells have no popup: they run a chooser and commit its value and text directly.
 */
#include "Scv/Dialogs/DropDownCells.h"

#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Platform/Mfc/AfxMt.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <string>

namespace {

constexpr WCHAR kListClass[] = u"SVTableScrollList";
constexpr int kWheelNotch = 120;

// Guards the pressed flag below, which all drop-down cells share. As a function-local static it is
// built on the first call, so it does not depend on the order in which other static objects are
// initialised.
CCriticalSection& PressedLock() {
    static CCriticalSection lock;
    return lock;
}
int pressed = 0;
int sharedStyleBits = 0;

int CxVScroll() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

} // namespace

// The drop-down base.

SVTableCellDropDown::~SVTableCellDropDown() = default;

bool SVTableCellDropDown::ArrowPressed() {
    PressedLock().Lock();
    const bool down = pressed != 0;
    PressedLock().Unlock();
    return down;
}

void SVTableCellDropDown::SetArrowPressed(bool down) {
    PressedLock().Lock();
    pressed = down ? 1 : 0;
    PressedLock().Unlock();
}

// Three edge widths plus a scroll bar width: with edges of 2 and a scroll bar of 17 this gives 23.
int SVTableCellDropDown::ArrowWidth() {
    return GetSystemMetrics(SM_CXEDGE) * 3 + CxVScroll();
}

// All rectangles are in the table's client coordinates. With a cell from 100 to 200, a scroll bar
// of 17 and an edge of 2, the arrow rectangle starts at 181, while Draw paints the button from
// 183, so invalidating the rectangle covers the whole button.
void SVTableCellDropDown::SetCellRect(const RECT& cell) {
    clickArea_ = cell;
    arrowRect_ = cell;
    arrowRect_.left = cell.right - CxVScroll() - GetSystemMetrics(SM_CXEDGE);
    cellRect_ = cell;
}

// Decides afresh whether the cell is wide enough to be opened. Draw can set inactive_ but does not
// clear it, so a cell that has become wide enough again depends on this call.
void SVTableCellDropDown::Reposition(const RECT& cell) {
    cellRect_ = cell;
    inactive_ = GetButtonWidth() >= cell.right - cell.left;
}

// The popup may be null, as the chooser cells create none, and its window may not exist yet, as a
// list cell set up with an empty text never creates one. The dropped_ flag is left to the caller.
void SVTableCellDropDown::HidePopup() {
    if (popup_ && popup_->m_hWnd)
        popup_->ShowWindow(SW_HIDE);
}

bool SVTableCellDropDown::EndEdit() {
    const bool was = SVTableCellCtrl::EndEdit();
    HidePopup();
    dropped_ = false;
    return was;
}

void SVTableCellDropDown::ClosePopup() {
    HidePopup();
    dropped_ = false;
}

bool SVTableCellDropDown::MouseHookC(UINT, int, int) {
    HidePopup();
    return true;
}

bool SVTableCellDropDown::MouseHookD(UINT, int, int) {
    HidePopup();
    return true;
}

void SVTableCellDropDown::FocusLeaveHook(CWnd* newFocus) {
    // Activate itself moves the focus to the popup, so that move must not close the list. Focus
    // going anywhere else does.
    if (!popup_ || popup_.get() == newFocus || !popup_->m_hWnd || !::IsWindowVisible(popup_->m_hWnd))
        return;
    HidePopup();
    dropped_ = false;
    ::InvalidateRect(table_, &arrowRect_, TRUE);
}

void SVTableCellDropDown::MoveHook(int, int) {
    if (!dropped_ || !popup_ || !popup_->m_hWnd)
        return;
    // GetPopupRect works from the cell in the table's client coordinates, but the list is a
    // WS_POPUP window and is placed in screen coordinates, hence the mapping.
    RECT place{};
    GetPopupRect(&place);
    ::MapWindowPoints(table_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(popup_->m_hWnd, ::GetParent(table_), place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_SHOWWINDOW);
}

bool SVTableCellDropDown::OnCellNotify(int code, int value) {
    // The result tells whether the cell's value changed. Choosing the item that is already
    // selected closes the list but returns false, and so do a preview and a plain close.
    if (code == CELL_ITEM_CHOSEN) {
        const bool changed = SelectItem(value);
        CloseDropDown();
        return changed;
    }
    if (code == CELL_ITEM_PREVIEW)
        PreviewItem(value);
    else if (code == CELL_CLOSE_POPUP)
        CloseDropDown();
    return false;
}

int SVTableCellDropDown::GetPreferredWidth() {
    return ArrowWidth();
}

// The popup is hidden before the focus goes back to the table, so a FocusLeaveHook caused by that
// focus change finds no visible popup and returns at once.
void SVTableCellDropDown::CloseDropDown() {
    dropped_ = false;
    HidePopup();
    ::InvalidateRect(table_, &arrowRect_, TRUE);
    ::SetFocus(table_);
}

void SVTableCellDropDown::Draw(CDC* dc, const RECT& rect, UINT itemState) {
    clickArea_ = rect;
    const bool arrow = HasValue();
    dc->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
    const bool lit = DrawHighlight(*dc, rect, itemState, arrow);
    DrawCellText(*dc, rect, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), false, false);
    // The button is painted after the text and covers its right end. It needs a value and a cell
    // wider than the button: with a scroll bar of 17, a cell 17 wide gets no arrow and becomes
    // inactive, one 18 wide gets it.
    if (arrow && CxVScroll() < rect.right - rect.left) {
        RECT button{rect.right - CxVScroll(), rect.top, rect.right, rect.bottom};
        // The pressed flag is common to all drop-down cells, so editing_ is tested too; otherwise
        // every cell drawn during a press would show a flat arrow.
        const UINT state = ArrowPressed() && editing_ ? DFCS_SCROLLCOMBOBOX | DFCS_FLAT : DFCS_SCROLLCOMBOBOX;
        DrawFrameControl(*dc, &button, DFC_SCROLL, state);
    } else {
        inactive_ = true;
    }
}

bool SVTableCellDropDown::Activate(UINT, int, int) {
    if (inactive_)
        return true;
    // Activating an open cell closes it, so repeated activation toggles the list.
    if (dropped_) {
        HidePopup();
        dropped_ = false;
        return true;
    }
    RECT place{};
    GetPopupRect(&place);
    ::MapWindowPoints(table_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    // The list is placed and scrolled before it takes the focus. The capture sends later clicks to
    // the list window even when they fall outside it, which is how OnLButtonDown can close the
    // list on such a click.
    if (popup_ && popup_->m_hWnd) {
        ::SetWindowPos(popup_->m_hWnd, nullptr, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, SWP_SHOWWINDOW);
        ScrollToSelection();
        ::SetFocus(popup_->m_hWnd);
        ::SetCapture(popup_->m_hWnd);
        dropped_ = true;
    }
    SetArrowPressed(true);
    ::InvalidateRect(table_, &arrowRect_, TRUE);
    return true;
}

// The list cell.

SVTableCellComboBox::SVTableCellComboBox() {
    // The window object exists from here on, so List() can be dereferenced at any time; its window
    // is created later, in Init.
    popup_ = std::make_unique<SVTableScrollListWnd>();
}

SVTableCellComboBox::~SVTableCellComboBox() {
    // The list window reads the items through its cell. The popup belongs to the base class and
    // would otherwise be destroyed after the items, so it goes first.
    popup_.reset();
    for (ScvUString* item : items_)
        delete item;
}

// Splits the text at line feeds; the first piece is the current text, the rest are the items.
// "B\nA\nB\nC" gives the items A, B, C and the selected index 1. Equal items resolve to the first
// one, and a current text that is not among the items gives -1. A trailing line feed adds an empty
// item. An empty text returns before anything is set up, so there is no list window.
void SVTableCellComboBox::Init(HWND table, const ScvUString& text, int value) {
    if (text.IsEmpty())
        return;
    const std::u16string all(text.GetText());
    for (size_t start = 0;;) {
        const size_t end = all.find(u'\n', start);
        const std::u16string piece = all.substr(start, end == std::u16string::npos ? end : end - start);
        items_.push_back(new ScvUString(piece.c_str(), static_cast<int>(piece.size())));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    // Ownership of the first piece passes to this pointer as it leaves the deque, so the
    // destructor, which deletes what items_ holds, does not see it.
    std::unique_ptr<ScvUString> current(items_.front());
    items_.pop_front();
    const std::u16string currentText(current->GetText());
    const auto match = std::find_if(items_.begin(), items_.end(),
                                    [&](const ScvUString* item) { return currentText == item->GetText(); });
    selected_ = match == items_.end() ? -1 : static_cast<int32_t>(match - items_.begin());
    SVTableCellCtrl::Init(table, *current, value);
    // Comes after the items are in place, because CreateList takes the scroll range from
    // ItemCount().
    List().CreateList(table, this);
}

// The range check lets callers pass -1 or an index past the end, as painting and committing may
// do, and get null.
const ScvUString* SVTableCellComboBox::Item(int index) const {
    return index >= 0 && index < ItemCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

// The list hangs from the cell's bottom edge and keeps its right edge; the left edge can only move
// outwards. The longest item is picked by its number of characters, and only that one is measured.
void SVTableCellComboBox::GetPopupRect(RECT* out) {
    RECT r = cellRect_;
    r.top = r.bottom;
    const ScvUString* longest = nullptr;
    for (const ScvUString* item : items_)
        if (!longest || item->GetStrLength() > longest->GetStrLength())
            longest = item;
    SIZE size{};
    if (HDC dc = ::GetDC(table_)) {
        const std::u16string text = longest ? ThroughCodePage(*longest) : u"";
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::ReleaseDC(table_, dc);
    }
    // At most visibleRows_ rows are given room. Three items with a text height of 16 and a border
    // of 1 make 3 * 16 + 2 = 50; an empty list is only its borders.
    r.bottom += std::min(visibleRows_, ItemCount()) * size.cy;
    r.bottom += 2 * GetSystemMetrics(SM_CYBORDER);
    r.left = std::min<LONG>(r.left, static_cast<LONG>(r.right - size.cx / 1.25));
    *out = r;
}

bool SVTableCellComboBox::SelectItem(int index) {
    // An unknown index is refused here, so the notification may carry any number without harm to
    // selected_ or text_.
    if (index == selected_ || !Item(index))
        return false;
    selected_ = index;
    text_ = *Item(index);
    return true;
}

// The highlight is a row of the window, not an item index, so the selection is split into row and
// scroll position. With 10 visible rows, item 12 becomes row 9 at position 3, while item 4 is row
// 4 at position 0. A selection of -1 lights no row.
void SVTableCellComboBox::ScrollToSelection() {
    SVTableScrollListWnd& list = List();
    list.SetHighlightedRow(selected_);
    if (selected_ >= visibleRows_) {
        list.SetHighlightedRow(visibleRows_ - 1);
        list.ScrollBar().SetScrollPos(selected_ - visibleRows_ + 1);
    } else {
        list.ScrollBar().SetScrollPos(0);
    }
}

void SVTableCellComboBox::DrawItem(CDC* dc, const RECT& r, const ScvUString& text, bool highlighted) {
    dc->SetTextColor(GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::u16string shown = ThroughCodePage(text);
    RECT place = r;
    dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &place, DT_END_ELLIPSIS | DT_BOTTOM);
}

bool SVTableCellComboBox::TrackPressed(UINT, POINT pt) {
    const bool was = ArrowPressed();
    const bool now = ::GetKeyState(VK_LBUTTON) < 0 && PtInRect(&arrowRect_, pt);
    SetArrowPressed(now);
    if (was != now)
        ::InvalidateRect(table_, &arrowRect_, TRUE);
    return true;
}

void SVTableCellComboBox::SetSharedStyleBits(int bits) {
    sharedStyleBits |= bits;
}

void SVTableCellComboBox::ClearSharedStyleBits(int bits) {
    sharedStyleBits &= ~bits;
}

int SVTableCellComboBox::GetStyleBits() {
    return styleBits_ | sharedStyleBits;
}

// The list window.

BEGIN_MESSAGE_MAP(SVTableScrollListWnd, CWnd)
ON_WINDOW_MESSAGE(WM_PAINT, &SVTableScrollListWnd::OnPaint)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &SVTableScrollListWnd::OnLButtonDown)
ON_WINDOW_MESSAGE(WM_MOUSEMOVE, &SVTableScrollListWnd::OnMouseMove)
ON_WINDOW_MESSAGE(WM_VSCROLL, &SVTableScrollListWnd::OnVScroll)
ON_WINDOW_MESSAGE(WM_KEYDOWN, &SVTableScrollListWnd::OnKeyDown)
ON_WINDOW_MESSAGE(WM_KEYUP, &SVTableScrollListWnd::OnKeyUp)
ON_WINDOW_MESSAGE(WM_MOUSEWHEEL, &SVTableScrollListWnd::OnMouseWheel)
END_MESSAGE_MAP()

bool SVTableScrollListWnd::CreateList(HWND table, SVTableCellCtrl* cell) {
    // The window class is registered for the first list only; later lists find it already there.
    WNDCLASSW existing{};
    if (!::GetClassInfoW(nullptr, kListClass, &existing)) {
        WNDCLASSW wc{};
        wc.style = CS_SAVEBITS | CS_PARENTDC | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcW;
        // A class background given as a system colour is the colour's index plus one, because a
        // zero handle means no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_3DFACE + 1));
        wc.lpszClassName = kListClass;
        if (!::RegisterClassW(&wc))
            return false;
    }
    table_ = table;
    // Created hidden and without size; Activate gives it its place each time it opens.
    if (!CreateEx(0, kListClass, u"", WS_POPUP, RECT{}, CWnd::FromHandlePermanent(::GetParent(table)), 0))
        return false;
    cell_ = dynamic_cast<SVTableCellComboBox*>(cell);
    if (!SCV_CHECK(cell_))
        return false;
    HWND bar = ::CreateWindowExW(0, WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, 0, 0, 0, 0,
                                 m_hWnd, nullptr, nullptr, nullptr);
    scrollBar_.Attach(bar);
    // With the page set, the control limits the position to the item count minus the visible rows.
    // For 25 items and 10 visible rows the range is 0 to 24 and the last position is 15, which
    // shows items 15 to 24.
    SCROLLINFO info{
        sizeof(SCROLLINFO), SIF_ALL, 0, cell_->ItemCount() - 1, static_cast<UINT>(cell_->VisibleRows()), 0, 0};
    scrollBar_.SetScrollInfo(&info, TRUE);
    return true;
}

bool SVTableScrollListWnd::HasScrollBar() const {
    return cell_ && cell_->VisibleRows() < cell_->ItemCount();
}

int SVTableScrollListWnd::ScrollPosition() const {
    return scrollBar_.m_hWnd ? scrollBar_.GetScrollPos() : 0;
}

int SVTableScrollListWnd::HighlightedItem() const {
    return ScrollPosition() + highlighted_;
}

int SVTableScrollListWnd::ShownRows() const {
    return cell_ ? std::min(cell_->ItemCount(), cell_->VisibleRows()) : 0;
}

// The insets must stay the same as those in OnPaint, or the mouse would hit a different row from
// the one drawn under it.
RECT SVTableScrollListWnd::ItemArea() const {
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    InflateRect(&r, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
    if (HasScrollBar())
        r.right -= CxVScroll();
    return r;
}

void SVTableScrollListWnd::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT paint{};
    HDC hdc = ::BeginPaint(m_hWnd, &paint);
    CDC dc(hdc);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    Rectangle(hdc, client.left, client.top, client.right, client.bottom);
    RECT inner = client;
    InflateRect(&inner, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
    const bool bar = HasScrollBar();
    if (bar) {
        scrollBar_.ShowWindow(SW_SHOWNORMAL);
        scrollBar_.SetWindowPos(nullptr, inner.right - CxVScroll(), inner.top, CxVScroll(), inner.bottom - inner.top,
                                SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    scrollBar_.ShowScrollBar(bar);
    // The font selected next is borrowed from the owner window. Restoring the saved state takes it
    // out of the device context again before painting ends.
    const int saved = dc.SaveDC();
    ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(::GetParent(m_hWnd), WM_GETFONT, 0, 0)));
    const int rows = ShownRows();
    if (rows > 0) {
        // Undoes the sum in GetPopupRect: a height of 50 less two borders of 1 is 48, or 16 for
        // each of three rows. The test for rows above keeps an empty list from dividing by zero.
        const int height = (inner.bottom - inner.top) / rows;
        const int first = ScrollPosition();
        RECT row{inner.left, inner.top, bar ? inner.right - CxVScroll() : inner.right, inner.top + height};
        for (int i = 0; i < rows; ++i) {
            const bool lit = i == highlighted_;
            dc.FillSolidRect(row, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            RECT item{row.left + GetSystemMetrics(SM_CXDLGFRAME), row.top + GetSystemMetrics(SM_CYBORDER),
                      row.right - GetSystemMetrics(SM_CXDLGFRAME), row.bottom};
            if (const ScvUString* text = cell_->Item(first + i))
                cell_->DrawItem(&dc, item, *text, lit);
            row.top += height;
            row.bottom += height;
        }
    }
    dc.RestoreDC(saved);
    ::EndPaint(m_hWnd, &paint);
}

void SVTableScrollListWnd::OnMouseMove(WPARAM keys, LPARAM point) {
    const POINT pt{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    cell_->TrackPressed(static_cast<UINT>(keys), pt);
    const RECT area = ItemArea();
    const int rows = ShownRows();
    if (rows > 0 && PtInRect(&area, pt)) {
        // The lower limit of 1 avoids a division by zero in a very low window. The division can
        // leave spare pixels at the bottom: 50 pixels for 3 rows of 16 make the last two pixels
        // row 3, which the next test rejects.
        const int row = (pt.y - area.top) / std::max<int>(1, (area.bottom - area.top) / rows);
        if (row < rows && row != highlighted_) {
            highlighted_ = row;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
    }
    DefWindowProc(WM_MOUSEMOVE, keys, point);
}

void SVTableScrollListWnd::OnLButtonDown(WPARAM, LPARAM point) {
    const POINT pt{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    const RECT area = ItemArea();
    // The click's own row is not worked out: the highlight follows the mouse in OnMouseMove, and
    // Commit takes the highlighted item.
    if (PtInRect(&area, pt)) {
        Commit();
        return;
    }
    // The list holds the capture, so clicks on the scroll bar arrive here and are turned into
    // scroll codes. In an area from 1 to 161 with a scroll bar width of 17, y from 144 is line
    // down, up to 18 is line up, and between them y above 80 pages down and the rest pages up.
    const RECT strip{area.right, area.top, area.right + CxVScroll(), area.bottom};
    if (HasScrollBar() && PtInRect(&strip, pt)) {
        WORD code = SB_PAGEUP;
        if (pt.y >= area.bottom - CxVScroll() && pt.y <= area.bottom)
            code = SB_LINEDOWN;
        else if (pt.y >= area.top && pt.y <= area.top + CxVScroll())
            code = SB_LINEUP;
        else if (pt.y > (area.bottom - area.top) / 2)
            code = SB_PAGEDOWN;
        OnVScroll(code, 0);
        return;
    }
    Close();
}

// Gives back the capture taken in Activate, then lets the cell clear its dropped state and return
// the focus to the table.
void SVTableScrollListWnd::Close() {
    ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    cell_->CloseDropDown();
}

void SVTableScrollListWnd::Commit() {
    const int index = HighlightedItem();
    const ScvUString* item = cell_->Item(index);
    // The placeholder entry for having no choice closes the list without telling the table.
    const bool none =
        item && std::u16string(item->GetText()) == ScvUString::FromStringId(LibraryString::TableCellNoChoice).GetText();
    Close();
    if (!none)
        ::SendMessageW(table_, TABLECELL_NOTIFY, static_cast<WPARAM>(CELL_ITEM_CHOSEN), index);
}

void SVTableScrollListWnd::OnVScroll(WPARAM code, LPARAM) {
    SCROLLINFO info{};
    scrollBar_.GetScrollInfo(&info);
    const int old = info.nPos;
    const int visible = cell_->VisibleRows();
    switch (LOWORD(code)) {
    case SB_LINEUP:
        --info.nPos;
        break;
    case SB_LINEDOWN:
        ++info.nPos;
        break;
    case SB_PAGEUP:
        info.nPos -= visible;
        break;
    case SB_PAGEDOWN:
        info.nPos += visible;
        break;
    case SB_THUMBTRACK:
        // The position in the message itself has only 16 bits, so the full tracking position is
        // taken from the scroll info.
        info.nPos = info.nTrackPos;
        break;
    default:
        break;
    }
    // The control limits the position, so the real movement is read back afterwards. With 25 items
    // and 10 visible rows, a page down from 10 stops at 15, and the highlight moves up by 5 rows,
    // not 10.
    info.fMask = SIF_POS;
    scrollBar_.SetScrollInfo(&info, TRUE);
    // The same item stays highlighted.
    highlighted_ += old - ScrollPosition();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    DefWindowProc(WM_VSCROLL, code, 0);
}

void SVTableScrollListWnd::OnMouseWheel(WPARAM wParam, LPARAM) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const int old = ScrollPosition();
    const int wanted = old + (delta > 0 ? -1 : delta < 0 ? 1 : 0);
    scrollBar_.SetScrollPos(wanted);
    // The highlight moves only if the list really scrolled. One notch up from position 5 with row
    // 2 lit gives position 4 and row 3, item 7 both times; at either end of the range nothing
    // changes.
    if (ScrollPosition() == wanted && wanted != old)
        highlighted_ += delta / kWheelNotch;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void SVTableScrollListWnd::OnKeyDown(WPARAM key, LPARAM lParam) {
    const int rows = ShownRows(), visible = cell_->VisibleRows();
    int position = ScrollPosition();
    switch (key) {
    // Paging takes two steps: the first press moves the highlight to the edge row, and only the
    // next one scrolls. Up and down likewise scroll only once the highlight is at the edge. No
    // limits are checked here because the scroll bar keeps the position in range.
    case VK_PRIOR:
        if (highlighted_ != 0)
            highlighted_ = 0;
        else
            position -= visible;
        break;
    case VK_NEXT:
        if (highlighted_ < rows - 1)
            highlighted_ = rows - 1;
        else
            position += visible;
        break;
    case VK_END:
        position = cell_->ItemCount() - visible;
        break;
    case VK_HOME:
        position = 0;
        break;
    case VK_UP:
        if (highlighted_ > 0)
            --highlighted_;
        else
            --position;
        break;
    case VK_DOWN:
        if (highlighted_ < rows - 1)
            ++highlighted_;
        else
            ++position;
        break;
    default:
        break;
    }
    scrollBar_.SetScrollPos(position);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    DefWindowProc(WM_KEYDOWN, key, lParam);
}

void SVTableScrollListWnd::OnKeyUp(WPARAM key, LPARAM) {
    // Acting on the release means the list still has the focus for the whole keystroke, so the
    // table does not receive the release after Close hands the focus back.
    if (key == VK_RETURN)
        Commit();
    else if (key == VK_ESCAPE)
        Close();
}

// The chooser cells.

bool SVTableCellDropdownDialog::Activate(UINT, int, int) {
    // The result differs in meaning from the list cell's: true here means that the chooser changed
    // the value.
    if (!HasValue())
        return false;
    RECT window{};
    ::GetWindowRect(table_, &window);
    return ShowChooser(POINT{clickArea_.left + window.left, clickArea_.bottom + window.top});
}

void SVTableCellDropdownDialog::Commit(int32_t value, const ScvUString& text) {
    value_ = value;
    text_ = text;
    SetPendingCellResult(value);
    ::InvalidateRect(table_, &cellRect_, TRUE);
}

ScvUString SVTableCellInstrumentFamily::GetValueText() {
    return ScvUString(GetScoreManagerCellServices().FindInstrumentName(value_).c_str());
}

void SVTableCellInstrumentFamily::Init(HWND table, const ScvUString&, int value) {
    // The value is stored first because GetValueText looks the name up by value_; the text passed
    // in is ignored.
    value_ = value;
    SVTableCellCtrl::Init(table, GetValueText(), value);
}

bool SVTableCellInstrumentFamily::ShowChooser(const POINT& screenPoint) {
    // Starting from the current value makes a chooser that leaves it untouched count as no change.
    int32_t chosen = value_;
    if (!GetScoreManagerCellServices().ChooseInstrument(table_, screenPoint, value_, restricted_, chosen) ||
        chosen == value_)
        return false;
    value_ = chosen;
    Commit(value_, GetValueText());
    return true;
}

void SVTableCellSoundGroup::Init(HWND table, const ScvUString& text, int value) {
    const std::u16string noSound(ScvUString::FromStringId(LibraryString::NoSoundGroup).GetText());
    // A known identifier is replaced by the sound's name and id. An empty text or the no-sound
    // text is taken over with the given value. With an unknown identifier, text_ and value_ stay
    // as they were.
    if (SoundRecord sound; GetScoreManagerCellServices().FindSoundByUuid(text.GetText(), sound)) {
        text_ = ScvUString(ScvStringUTF8(sound.nameUtf8.c_str()));
        value_ = sound.id;
    } else if (text.IsEmpty() || noSound == text.GetText()) {
        text_ = text;
        value_ = value;
    }
    SVTableCellCtrl::Init(table, ScvUString(text_), value_);
}

bool SVTableCellSoundGroup::ShowChooser(const POINT& screenPoint) {
    SoundRecord chosen;
    if (!GetScoreManagerCellServices().ChooseSound(table_, screenPoint, value_, chosen))
        return false;
    const std::u16string noSound(ScvUString::FromStringId(LibraryString::NoSoundGroup).GetText());
    // The same id still counts as a change while the cell shows the no-sound text: with value 5
    // and that text, choosing sound 5 commits its name.
    if (chosen.id == value_ && noSound != text_.GetText())
        return false;
    Commit(chosen.id, ScvUString(ScvStringUTF8(chosen.nameUtf8.c_str())));
    return true;
}
