// The list-view control in report mode: rows of texts under titled columns, with selection, focus, row data and
// check marks. The control keeps its rows itself; its Qt table only shows them.

#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace WindowCore {

namespace {

using Row = ListViewRow;

// Takes a signed row so that -1, which arrives as a huge unsigned WPARAM, turns negative again in
// the cast and is refused.
bool ValidRow(const ListViewState& v, intptr_t row) {
    return row >= 0 && row < static_cast<intptr_t>(v.rows.size());
}

// A row may hold fewer cells than there are columns; a cell it lacks reads as empty text.
std::u16string CellText(const Row& row, int column) {
    return column >= 0 && column < static_cast<int>(row.cells.size()) ? row.cells[static_cast<size_t>(column)] : u"";
}

// Grows the row just far enough to hold the cell: writing column 3 of a row with one cell makes
// four, with columns 1 and 2 empty. A negative column is dropped.
void SetCellText(Row& row, int column, LPCWSTR text) {
    if (column < 0)
        return;
    if (row.cells.size() <= static_cast<size_t>(column))
        row.cells.resize(static_cast<size_t>(column) + 1);
    row.cells[static_cast<size_t>(column)] = TextOf(text);
}

int ContentWidth(const ListViewState& v) {
    return std::accumulate(v.columns.begin(), v.columns.end(), 0,
                           [](int sum, const ListViewColumn& c) { return sum + c.width; });
}

// Counts whole rows below the header, a partly shown last row left out. The result is at least 1
// even in a window too low for one row, so that scrolling a row into view still lands on that row.
int VisibleRows(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return std::max(1, (client.bottom - ListViewState::kHeaderHeight) / ListViewState::kRowHeight);
}

// Rows are placed relative to the top row: with top at 3, row 5 starts two row heights below the
// header, and row 2 gets a rectangle that lies over the header. A horizontal scroll of 30 starts
// the row at -30. The result is not clipped to the client area.
RECT RowBounds(const Window& w, int row) {
    const ListViewState& v = w.control.listView;
    const int top = ListViewState::kHeaderHeight + (row - w.control.top) * ListViewState::kRowHeight;
    return RECT{-v.scrollX, top, -v.scrollX + ContentWidth(v), top + ListViewState::kRowHeight};
}

// Tells the parent that a row's state changed.
void NotifyItemChanged(HWND window, int row, UINT oldState, UINT newState) {
    // The row is used as an index unchecked, so callers must validate it first. The message is
    // sent, not posted: the parent's handler runs before this returns and may change or destroy
    // the list.
    Window* w = Find(window);
    if (!w || !w->parent || oldState == newState)
        return;
    NMLISTVIEW nm{};
    nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), LVN_ITEMCHANGED};
    nm.iItem = row;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = w->control.listView.rows[static_cast<size_t>(row)].data;
    SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
}

// Changes the masked state bits of a row (of every row for -1); false for a row outside the list.
bool SetRowState(HWND window, intptr_t row, UINT state, UINT mask) {
    Window* w = Find(window);
    if (!w)
        return false;
    ListViewState& v = w->control.listView;
    if (row != -1 && !ValidRow(v, row))
        return false;
    // Only one row has the focus.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (Row& r : v.rows)
            r.state &= ~LVIS_FOCUSED;
    // Changes are gathered as index, old state and new state, and reported only after every row is
    // updated. A parent that reads the list from its handler then finds the final states, and no
    // handler can disturb the loop over the rows.
    std::vector<std::pair<int, std::pair<UINT, UINT>>> changed;
    for (size_t i = 0; i < v.rows.size(); ++i) {
        if (row != -1 && static_cast<intptr_t>(i) != row)
            continue;
        const UINT old = v.rows[i].state;
        // Bits outside the mask survive: a row both focused and selected (3), with state 0 and
        // mask LVIS_SELECTED (2), ends as 1, still focused. Check marks are kept in the same way.
        v.rows[i].state = (old & ~mask) | (state & mask);
        if (old != v.rows[i].state)
            changed.push_back({static_cast<int>(i), {old, v.rows[i].state}});
    }
    SyncControl(*w);
    // An earlier handler may have deleted rows or the window itself, so both are looked up again
    // before each notice.
    for (auto& [index, states] : changed)
        if (Find(window) && ValidRow(Find(window)->control.listView, index))
            NotifyItemChanged(window, index, states.first, states.second);
    return true;
}

// Selects one row (by the user): the others lose their selection; the row gets the focus and the mark.
void SelectOnly(HWND window, int row) {
    Window* w = Find(window);
    if (!w || !ValidRow(w->control.listView, row))
        return;
    // The other rows are cleared before the new one is selected, so the parent hears of the lost
    // selection first.
    for (size_t i = 0; i < w->control.listView.rows.size(); ++i)
        if (static_cast<int>(i) != row)
            SetRowState(window, static_cast<intptr_t>(i), 0, LVIS_SELECTED);
    SetRowState(window, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The notices have run the parent's code, so the window is found anew before the mark is
    // stored.
    if (Window* again = Find(window))
        again->control.listView.selectionMark = row;
    // Goes through the message so that scrolling follows the same rule as a request from outside.
    SendMessageW(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Starts from "nowhere" and fills in row, column and flags only on a hit. The header strip, the
// space below the last row and the space right of the last column all stay a miss, with iItem at
// -1.
void HitTest(const Window& w, LVHITTESTINFO& info) {
    const ListViewState& v = w.control.listView;
    info.flags = LVHT_NOWHERE;
    info.iItem = -1;
    info.iSubItem = 0;
    const int y = info.pt.y - ListViewState::kHeaderHeight;
    if (y < 0)
        return;
    // The offset is not negative here, so the division rounds down to the row that contains the
    // point.
    const int row = w.control.top + y / ListViewState::kRowHeight;
    if (!ValidRow(v, row))
        return;
    // Walks the columns from the scrolled left edge. With widths 100 and 50 and a scroll of 30,
    // column 0 covers -30 to 69 and column 1 covers 70 to 119, so a point at 80 hits column 1. A
    // column of width 0 is never hit.
    int x = -v.scrollX;
    for (size_t c = 0; c < v.columns.size(); ++c) {
        if (info.pt.x >= x && info.pt.x < x + v.columns[c].width) {
            info.iItem = row;
            info.iSubItem = static_cast<int>(c);
            // The first 16 pixels of column 0 count as the check box, and only while the check box
            // style is on.
            const bool checkBox = c == 0 && (v.exStyle & LVS_EX_CHECKBOXES) && info.pt.x < x + 16;
            info.flags = checkBox ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
            return;
        }
        x += v.columns[c].width;
    }
}

void ToggleCheck(HWND window, int row) {
    Window* w = Find(window);
    if (!w || !ValidRow(w->control.listView, row))
        return;
    // The state image number sits in the bits from 12 up: 1 is an empty box and 2 a checked one. A
    // row without an image counts as unchecked, so its first toggle gives 2. Going through
    // SetRowState lets the parent hear of the change.
    const UINT image = (w->control.listView.rows[static_cast<size_t>(row)].state & LVIS_STATEIMAGEMASK) >> 12;
    SetRowState(window, row, INDEXTOSTATEIMAGEMASK(image >= 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// Decides who paints: with this style the code below does, otherwise WM_PAINT takes the default
// path.
bool OwnerDrawn(const Window& w) {
    return (w.style & LVS_OWNERDRAWFIXED) != 0;
}

// The cell of a row and column (column -1: the whole row) in client coordinates.
RECT CellBounds(const Window& w, int row, int column) {
    RECT r = RowBounds(w, row);
    if (column < 0)
        return r;
    const ListViewState& v = w.control.listView;
    // Adds up the widths before the column, starting at the scrolled left edge. A column past the
    // last one yields an empty rectangle at the right end of the row.
    int x = r.left;
    for (int c = 0; c < column && c < static_cast<int>(v.columns.size()); ++c)
        x += v.columns[static_cast<size_t>(c)].width;
    const int width = column < static_cast<int>(v.columns.size()) ? v.columns[static_cast<size_t>(column)].width : 0;
    return RECT{x, r.top, x + width, r.bottom};
}

constexpr char kListFace[] = "Liberation Sans";
constexpr double kListTextHeight = 12;
constexpr COLORREF kHeaderColour = 0xF0F0F0;
constexpr COLORREF kLineColour = 0xA0A0A0;

// An owner-drawn list paints its header itself and has its parent draw each visible row.
void PaintOwnerDrawn(HWND window, Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillSolid(dc, client, 0xFFFFFF);
    const ListViewState& v = w.control.listView;
    RECT header{client.left, 0, client.right, ListViewState::kHeaderHeight};
    FillSolid(dc, header, kHeaderColour);
    // The header scrolls sideways with the rows, so both begin at the same negative offset.
    int x = -v.scrollX;
    for (const ListViewColumn& column : v.columns) {
        // A column of width 0 is hidden: neither title nor dividing line is drawn.
        if (column.width > 0) {
            const std::string title = Utf16ToUtf8(column.title);
            WindowCore::DrawText(dc, x + 4, ListViewState::kHeaderHeight - 6, title.c_str(), kListFace, kListTextHeight,
                                 0);
            // The divider takes the last pixel of its own column, so the next column starts right
            // after it.
            SolidLine(dc, POINT{x + column.width - 1, 2}, POINT{x + column.width - 1, ListViewState::kHeaderHeight - 3},
                      1, kLineColour);
        }
        x += column.width;
    }
    SolidLine(dc, POINT{0, ListViewState::kHeaderHeight - 1}, POINT{client.right, ListViewState::kHeaderHeight - 1}, 1,
              kLineColour);
    const int count = static_cast<int>(v.rows.size());
    // Taken before the first WM_DRAWITEM, since that message runs the parent's code in the middle
    // of the loop.
    const HWND parent = w.parent;
    const UINT id = static_cast<UINT>(w.id);
    // One row more than fits whole is drawn, so a partly visible last row is not left blank: with
    // top at 3 and four whole rows, rows 3 to 7 are drawn.
    for (int row = std::max(0, w.control.top); row < count && row < w.control.top + VisibleRows(window) + 1; ++row) {
        // The parent may delete rows or the window while drawing the row before, so both are
        // checked for each row.
        Window* again = Find(window);
        if (!again || row >= static_cast<int>(again->control.listView.rows.size()))
            break;
        const ListViewRow& r = again->control.listView.rows[static_cast<size_t>(row)];
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTVIEW;
        draw.CtlID = id;
        draw.itemID = static_cast<UINT>(row);
        draw.itemAction = ODA_DRAWENTIRE;
        // Only selection and focus are passed on in the item state; a parent that draws check
        // marks has to ask the list for them.
        draw.itemState = ((r.state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((r.state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
        draw.hwndItem = window;
        draw.hDC = dc;
        draw.rcItem = RowBounds(*again, row);
        draw.itemData = static_cast<ULONG_PTR>(r.data);
        SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    }
    EndPaint(window, &ps);
}

// Handles the messages that concern a single row. The lParam is read as an item only where the
// message carries one: for LVM_GETITEMSTATE it is a plain mask and must not be followed as a
// pointer.
LRESULT ItemMessage(HWND window, Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState& v = w.control.listView;
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    switch (message) {
    case LVM_INSERTITEMW: {
        if (!item)
            return -1;
        // A negative index inserts at the front and one past the end appends; the index really
        // used is returned.
        const int at = std::clamp(item->iItem, 0, static_cast<int>(v.rows.size()));
        Row row;
        // There is at least one cell, so a row inserted before any column exists can still hold
        // its first text.
        row.cells.resize(std::max<size_t>(1, v.columns.size()));
        if (item->mask & LVIF_TEXT)
            SetCellText(row, 0, item->pszText);
        if (item->mask & LVIF_PARAM)
            row.data = item->lParam;
        if (item->mask & LVIF_STATE)
            row.state = item->state & item->stateMask;
        // With check boxes on, a new row starts unchecked unless the caller gave it an image of
        // its own.
        if ((v.exStyle & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK))
            row.state |= INDEXTOSTATEIMAGEMASK(1);
        v.rows.insert(v.rows.begin() + at, std::move(row));
        // The mark stays with its row: a mark on row 2 becomes 3 after an insertion at 1. A mark
        // of -1 is below every position and stays.
        if (v.selectionMark >= at)
            ++v.selectionMark;
        SyncControl(w);
        return at;
    }
    case LVM_SETITEMW: {
        if (!item || !ValidRow(v, item->iItem))
            return FALSE;
        Row& row = v.rows[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT)
            SetCellText(row, item->iSubItem, item->pszText);
        // Row data belongs to the row as a whole, so a change aimed at another column leaves it
        // alone.
        if ((item->mask & LVIF_PARAM) && item->iSubItem == 0)
            row.data = item->lParam;
        SyncControl(w);
        // The state comes last because its notice runs the parent's code. Text and data are
        // already stored and shown by then, and the row reference is not used again.
        if (item->mask & LVIF_STATE)
            SetRowState(window, item->iItem, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMW: {
        if (!item || !ValidRow(v, item->iItem))
            return FALSE;
        const Row& row = v.rows[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT)
            CopyTextToBuffer(CellText(row, item->iSubItem), item->pszText, item->cchTextMax);
        if (item->mask & LVIF_PARAM)
            item->lParam = row.data;
        // Only the bits the caller asked for in stateMask are returned.
        if (item->mask & LVIF_STATE)
            item->state = row.state & item->stateMask;
        return TRUE;
    }
    case LVM_SETITEMTEXTW:
        if (!item || !ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        SetCellText(v.rows[wParam], item->iSubItem, item->pszText);
        SyncControl(w);
        return TRUE;
    case LVM_GETITEMTEXTW:
        if (!item || !ValidRow(v, static_cast<intptr_t>(wParam)))
            return 0;
        return CopyTextToBuffer(CellText(v.rows[wParam], item->iSubItem), item->pszText, item->cchTextMax);
    case LVM_SETITEMSTATE:
        // A wParam of -1 addresses every row; a null item gives FALSE.
        return item && SetRowState(window, static_cast<intptr_t>(wParam), item->state, item->stateMask);
    case LVM_GETITEMSTATE:
        return ValidRow(v, static_cast<intptr_t>(wParam)) ? v.rows[wParam].state & static_cast<UINT>(lParam) : 0;
    default:
        return 0;
    }
}

LRESULT ColumnMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState& v = w.control.listView;
    auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
    // The index is unsigned, so this one comparison also refuses negative values. Insertion does
    // not use it, since there the end is a valid place.
    const bool valid = wParam < v.columns.size();
    switch (message) {
    case LVM_INSERTCOLUMNW: {
        if (!column)
            return -1;
        const size_t at = std::min<size_t>(wParam, v.columns.size());
        ListViewColumn c;
        if (column->mask & LVCF_TEXT)
            c.title = TextOf(column->pszText);
        if (column->mask & LVCF_WIDTH)
            c.width = std::max(0, column->cx);
        if (column->mask & LVCF_FMT)
            c.format = column->fmt;
        // Inserting at 1 turns the cells {a, b} into {a, empty, b}. A row with fewer cells than
        // the position needs no new one, because a missing cell reads as empty.
        v.columns.insert(v.columns.begin() + static_cast<ptrdiff_t>(at), std::move(c));
        // The rows' texts move with their columns; the first column's text stays the row's own.
        for (Row& row : v.rows)
            if (at > 0 && row.cells.size() >= at)
                row.cells.insert(row.cells.begin() + static_cast<ptrdiff_t>(at), std::u16string());
        SyncControl(w);
        return static_cast<LRESULT>(at);
    }
    case LVM_SETCOLUMNW:
        if (!column || !valid)
            return FALSE;
        if (column->mask & LVCF_TEXT)
            v.columns[wParam].title = TextOf(column->pszText);
        if (column->mask & LVCF_WIDTH)
            v.columns[wParam].width = std::max(0, column->cx);
        if (column->mask & LVCF_FMT)
            v.columns[wParam].format = column->fmt;
        SyncControl(w);
        return TRUE;
    case LVM_GETCOLUMNW:
        if (!column || !valid)
            return FALSE;
        if (column->mask & LVCF_TEXT)
            CopyTextToBuffer(v.columns[wParam].title, column->pszText, column->cchTextMax);
        if (column->mask & LVCF_WIDTH)
            column->cx = v.columns[wParam].width;
        if (column->mask & LVCF_FMT)
            column->fmt = v.columns[wParam].format;
        return TRUE;
    case LVM_DELETECOLUMN:
        if (!valid)
            return FALSE;
        // The rows lose the matching cell, but never their last one: deleting column 0 turns {a,
        // b} into {b}, while a row holding only {a} keeps it as its own text for the next first
        // column.
        v.columns.erase(v.columns.begin() + static_cast<ptrdiff_t>(wParam));
        for (Row& row : v.rows)
            if (row.cells.size() > wParam && (wParam > 0 || row.cells.size() > 1))
                row.cells.erase(row.cells.begin() + static_cast<ptrdiff_t>(wParam));
        SyncControl(w);
        return TRUE;
    case LVM_SETCOLUMNWIDTH:
        if (!valid)
            return FALSE;
        // The width travels as a signed 16-bit number in the low word, so 0xFFFF is read as -1 and
        // ends as 0.
        v.columns[wParam].width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
        SyncControl(w);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return valid ? v.columns[wParam].width : 0;
    // Header messages reach the list itself, because LVM_GETHEADER gives out the list's own handle
    // as the header.
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(v.columns.size());
    case LVM_GETCOLUMNORDERARRAY:
    case HDM_GETORDERARRAY: {
        // The columns show in the order they were inserted.
        auto* order = reinterpret_cast<int*>(lParam);
        // The caller states how many entries its array holds; more than there are columns is
        // refused. For 3 the array receives 0, 1, 2.
        if (!order || wParam > v.columns.size())
            return FALSE;
        std::iota(order, order + wParam, 0);
        return TRUE;
    }
    default:
        return 0;
    }
}

} // namespace

// Works on the state stored in the window: row and column messages go to the helpers above, the
// rest is answered here. Whatever changes what is shown must end in SyncControl, since the table
// only mirrors this state.
LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ListViewState& v = w->control.listView;
    int& top = w->control.top;
    switch (message) {
    case LVM_INSERTITEMW:
    case LVM_SETITEMW:
    case LVM_GETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW:
    case LVM_SETITEMSTATE:
    case LVM_GETITEMSTATE:
        return ItemMessage(window, *w, message, wParam, lParam);
    case LVM_INSERTCOLUMNW:
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW:
    case LVM_DELETECOLUMN:
    case LVM_SETCOLUMNWIDTH:
    case LVM_GETCOLUMNWIDTH:
    case LVM_GETCOLUMNORDERARRAY:
    case HDM_GETITEMCOUNT:
    case HDM_GETORDERARRAY:
        return ColumnMessage(*w, message, wParam, lParam);
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(window);
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(v.rows.size());
    case LVM_DELETEITEM:
        if (!ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        v.rows.erase(v.rows.begin() + static_cast<ptrdiff_t>(wParam));
        if (v.selectionMark >= static_cast<int>(v.rows.size()))
            v.selectionMark = -1;
        // Keeps the top row inside the shorter list: with five rows and top at 4, deleting one
        // moves top to 3. An empty list has top 0.
        top = std::clamp(top, 0, std::max(0, static_cast<int>(v.rows.size()) - 1));
        SyncControl(*w);
        return TRUE;
    case LVM_DELETEALLITEMS:
        v.rows.clear();
        v.selectionMark = -1;
        top = 0;
        SyncControl(*w);
        return TRUE;
    case LVM_GETNEXTITEM: {
        // The search begins after the given row, so -1 begins at row 0. The flags for focused and
        // selected have the same values as the state bits and are compared directly; all of them
        // must be set, and flags of 0 match the very next row.
        const UINT flags = LOWORD(static_cast<uintptr_t>(lParam));
        for (intptr_t i = static_cast<intptr_t>(wParam) + 1; ValidRow(v, i); ++i)
            if ((v.rows[static_cast<size_t>(i)].state & flags) == flags)
                return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(v.rows.begin(), v.rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK:
        return v.selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int old = v.selectionMark;
        v.selectionMark = static_cast<int>(lParam);
        return old;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = v.exStyle;
        // A mask of 0 means that the whole style is replaced; otherwise bits outside the mask keep
        // their value.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : ~DWORD{0};
        v.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, rows without an image get the empty box. Rows that
        // have one keep it, so marks survive switching the style off and on.
        if ((v.exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Row& row : v.rows)
                if (!(row.state & LVIS_STATEIMAGEMASK))
                    row.state |= INDEXTOSTATEIMAGEMASK(1);
        SyncControl(*w);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return v.exStyle;
    case LVM_GETTOPINDEX:
        return top;
    case LVM_ENSUREVISIBLE: {
        if (!ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        // Scrolls no further than needed: with top at 0 and five rows shown, asking for row 7 sets
        // top to 3, which shows rows 3 to 7. A row already in view leaves top as it is.
        const int row = static_cast<int>(wParam), shown = VisibleRows(window);
        if (row < top)
            top = row;
        else if (row >= top + shown)
            top = row - shown + 1;
        SyncControl(*w);
        return TRUE;
    }
    case LVM_SCROLL: {
        RECT client;
        GetClientRect(window, &client);
        // Sideways scrolling stops when the last column's right edge meets the window's; if all
        // columns fit, the offset is 0.
        const int widest = std::max(0, ContentWidth(v) - client.right);
        v.scrollX = std::clamp(v.scrollX + static_cast<int>(wParam), 0, widest);
        // The vertical distance comes in pixels but the list scrolls by whole rows, so a distance
        // below one row height moves nothing.
        const int rows = static_cast<int>(lParam) / ListViewState::kRowHeight;
        top = std::clamp(top + rows, 0, std::max(0, static_cast<int>(v.rows.size()) - 1));
        SyncControl(*w);
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        *rect = RowBounds(*w, static_cast<int>(wParam));
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        // The rectangle is input as well as output: its top holds the wanted column on entry and
        // is read before the result overwrites it.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        *rect = CellBounds(*w, static_cast<int>(wParam), rect->top);
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto* point = reinterpret_cast<POINT*>(lParam);
        if (!point || !ValidRow(v, static_cast<intptr_t>(wParam)))
            return FALSE;
        const RECT r = RowBounds(*w, static_cast<int>(wParam));
        *point = POINT{r.left, r.top};
        return TRUE;
    }
    case WM_PAINT:
        if (!OwnerDrawn(*w))
            return DefWindowProcW(window, message, wParam, lParam);
        PaintOwnerDrawn(window, *w);
        return 0;
    case WM_MOUSEWHEEL: {
        // One wheel notch is 120 and moves three rows. Turning away from the user is positive and
        // scrolls up, hence the sign: 240 gives -6. Less than a full notch gives 0.
        const int steps = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
        // The wheel stops with the last page full: ten rows of which four fit stop at top 6.
        const int last = std::max(0, static_cast<int>(v.rows.size()) - VisibleRows(window));
        top = std::clamp(top + steps, 0, last);
        SyncControl(*w);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // A drag needs the left button down, a press that began on a row, and no earlier report
        // for the same press.
        if (!(wParam & MK_LBUTTON) || v.pressedRow < 0 || v.dragReported)
            return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        constexpr int kDragDistance = 4;
        // Movement of four pixels along either axis starts the drag: (3, 3) is still a click, (4,
        // 0) is a drag.
        if (std::abs(p.x - v.pressPoint.x) < kDragDistance && std::abs(p.y - v.pressPoint.y) < kDragDistance)
            return 0;
        // Set before the notice is sent, so mouse moves that arrive while the parent handles the
        // drag do not report it again.
        v.dragReported = true;
        NMLISTVIEW nm{};
        nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), LVN_BEGINDRAG};
        nm.iItem = v.pressedRow;
        nm.ptAction = v.pressPoint;
        SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
        return 0;
    }
    case WM_LBUTTONUP:
        v.pressedRow = -1;
        v.dragReported = false;
        return DefWindowProcW(window, message, wParam, lParam);
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        HitTest(*w, *info);
        return info->iItem;
    }
    // Without this a dialog would use the arrow keys to move between its controls, and WM_KEYDOWN
    // below would not see them.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != window)
            SetFocus(window);
        LVHITTESTINFO info{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0};
        HitTest(*w, info);
        // A press beside the rows still takes the focus but changes no selection and sends no
        // click notice.
        if (info.iItem < 0)
            return 0;
        // Remembered for WM_MOUSEMOVE, which measures the drag distance from here and names this
        // row in its notice.
        v.pressedRow = info.iItem;
        v.pressPoint = info.pt;
        v.dragReported = false;
        if (info.flags == LVHT_ONITEMSTATEICON)
            ToggleCheck(window, info.iItem);
        SelectOnly(window, info.iItem);
        if (w->parent) {
            // Sent last, so the parent finds selection and check mark already changed when it
            // handles the click.
            NMHDR nm{window, static_cast<uintptr_t>(w->id), message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK};
            SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
        }
        return 0;
    }
    case WM_KEYDOWN: {
        const int count = static_cast<int>(v.rows.size());
        // Gives -1 when no row has the focus. Down then goes to row 0, and so does Up, since -2 is
        // raised to 0. At either end of the list the selection stays where it is.
        const int focused = static_cast<int>(
            SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), static_cast<LPARAM>(LVNI_FOCUSED)));
        if (wParam == VK_DOWN && count > 0)
            SelectOnly(window, std::min(focused + 1, count - 1));
        else if (wParam == VK_UP && count > 0)
            SelectOnly(window, std::max(focused - 1, 0));
        else if (wParam == VK_SPACE && (v.exStyle & LVS_EX_CHECKBOXES) && focused >= 0)
            ToggleCheck(window, focused);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
