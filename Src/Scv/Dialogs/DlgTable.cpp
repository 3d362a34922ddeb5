/*
 * Treats a list view as a grid of cells and converts between its UTF-16 text and the 8-bit, UTF-8
 * and ICU strings of the callers. The typed cell setters meet in SetCell, and the title setters
 * end in the two WCHAR forms. Fill attaches the control and then makes rows and columns before
 * titles and contents are written into them. Check marks are either the control's own boxes or the
 * texts "X" and ".", chosen by textCheckMarks_, and SetRowChecked and IsRowChecked hide the
 * difference. allRow_ and firstPartRow_ link one summary row to the rows it stands for.
 */
#include "Scv/Dialogs/DlgTable.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/CodePages.h"

#include <string>

namespace {

constexpr int kLabelUnits = 2048;

// ICU replaces malformed bytes with U+FFFD. The length is passed because the ICU buffer need not
// end in a zero.
std::u16string Utf8ToWide(const char* bytes) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(bytes);
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

// Any number other than 1 or 2 means left.
int Format(int alignment) {
    return alignment == 1 ? LVCFMT_RIGHT : alignment == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
}

} // namespace

// Goes through UTF-8 so that characters outside the ANSI code page survive; the final true makes
// SetCell decode the bytes the same way.
bool UDlgTable::SetCellUnicodeString(const DlgTableCell& cell, const icu::UnicodeString& text, bool insert,
                                     bool withParam, LPARAM param) {
    std::string bytes;
    text.toUTF8String(bytes);
    return SetCell(cell, ScvString(bytes.c_str()), insert, withParam, param, true);
}

bool UDlgTable::SetCell8(const DlgTableCell& cell, const char* text, bool insert, bool withParam, LPARAM param) {
    return SetCell(cell, ScvString(text), insert, withParam, param, false);
}

bool UDlgTable::SetCellScvUString(const DlgTableCell& cell, const ScvUString& text, bool insert, bool withParam,
                                  LPARAM param) {
    return SetCell(cell, ScvStringUTF8(text), insert, withParam, param, true);
}

// With insert a new row is made at cell.row, otherwise an existing cell is overwritten. A list
// view can insert only an item of column 0, so a text for column 2 takes two steps: an empty row
// first, then the text as its subitem.
bool UDlgTable::SetCell(const DlgTableCell& cell, const ScvString& text, bool insert, bool withParam, LPARAM param,
                        bool utf8) {
    std::u16string wide = utf8 ? Utf8ToWide(text.GetText()) : AnsiToWide(text.GetText());
    LVITEMW item{LVIF_TEXT, cell.row, 0, 0, 0, wide.data(), 0, 0, param};
    if (withParam)
        item.mask |= LVIF_PARAM;
    if (insert) {
        if (cell.column != 0)
            item.pszText = const_cast<LPWSTR>(u"");
        // The control returns the index it really used, which can differ from the one asked for:
        // row 9 in a table of 3 rows becomes 3. The second step has to write to that row.
        item.iItem = InsertItem(&item);
        if (item.iItem < 0)
            return false;
        if (cell.column == 0)
            return true;
        item.pszText = wide.data();
        // The parameter belongs to the whole row and was stored by the insertion, so the subitem
        // sends only its text.
        item.mask = LVIF_TEXT;
    }
    item.iSubItem = cell.column;
    return SetItem(&item);
}

bool UDlgTable::DeleteRow(int row) {
    return DeleteItem(row);
}

bool UDlgTable::Fill(CWnd*, HWND ownerWindow, int controlId) {
    owner_ = ownerWindow;
    controlId_ = controlId;
    // A window can be subclassed only once per object, so a table that is already attached skips
    // this.
    if (!m_hWnd)
        SubclassWindow(::GetDlgItem(ownerWindow, controlId));
    int16_t rows = 0, columns = 0;
    GetInitialSize(rows, columns);
    AppendRows(rows);
    AppendColumns(columns);
    SetupColumns();
    SetColumnTitles();
    FillRows();
    return FinishFill();
}

void UDlgTable::GetInitialSize(int16_t& rows, int16_t& columns) {
    rows = 0;
    columns = 1;
}

bool UDlgTable::IsValidCell(int row, int column) {
    return row >= 0 && row < RowCount() && column >= 0 && column < GetColumnCount();
}

// Returns the index of the last row inserted: 3 rows from 5 on, in a table that long, give 7. With
// a count of 0 the result is -1.
int16_t UDlgTable::AddRows(int count, int first) {
    int last = -1;
    for (int i = 0; i < count; ++i)
        last = InsertItem(first + i, u"");
    return static_cast<int16_t>(last);
}

// Returns the index of the first new column, unlike AddRows, which returns the last row. The
// titles are running numbers that start at first, to be replaced by SetColumn or SetColumnTitle.
int UDlgTable::AddColumns(int count, int first) {
    int result = -1;
    for (int i = 0; i < count; ++i) {
        std::u16string title = AnsiToWide(std::to_string(first + i));
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, 50, title.data(), 0, 0};
        const int at = InsertColumn(first + i, &column);
        if (i == 0)
            result = at;
    }
    return result;
}

// With two columns present the new ones are titled from "3". The result is the new number of
// columns, not an index.
int UDlgTable::AppendColumns(int count) {
    AddColumns(count, GetColumnCount() + 1);
    return GetColumnCount();
}

// The search starts before row 0, so the first selected row is found, or -1 if there is none. The
// selection names no column, hence -1.
void UDlgTable::GetSelectedCell(DlgTableCell& cell) const {
    cell.row = static_cast<int16_t>(GetNextItem(-1, LVNI_SELECTED));
    cell.column = -1;
}

// Sets the state of this row and clears no other, so in a table with multiple selection earlier
// rows stay selected. The selection mark is where a Shift selection starts.
void UDlgTable::SelectRow(int row, bool setFocus) {
    SetSelectionMark(row);
    SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    EnsureVisible(row, FALSE);
    if (setFocus)
        ::SetFocus(m_hWnd);
}

void UDlgTable::SetFullRowSelect() {
    // The first argument is a mask that limits the change to this one style, so check boxes
    // already switched on stay on.
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void UDlgTable::SetCheckBoxes() {
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
}

// Uses the same per-row slot as the param of SetCell, so the later of the two calls wins.
void UDlgTable::SetRowData(const DlgTableCell& cell, uint32_t data) {
    SetItemData(cell.row, data);
}

// For a row out of range neither output is written, so callers must set both beforehand.
void UDlgTable::GetRowData(const DlgTableCell& cell, uint32_t& data, int& size) const {
    if (cell.row < 0 || cell.row >= RowCount())
        return;
    data = static_cast<uint32_t>(GetItemData(cell.row));
    size = 4;
}

// Characters that the ANSI code page lacks are lost here; the Unicode getters keep them.
void UDlgTable::GetCellText(const DlgTableCell& cell, ScvString& text) const {
    text = WideToAnsi(GetItemText(cell.row, cell.column).Str()).c_str();
}

void UDlgTable::GetCellUnicodeString(const DlgTableCell& cell, icu::UnicodeString& text) const {
    const std::u16string wide = GetItemText(cell.row, cell.column).Str();
    // A longer text is cut to its first 2048 UTF-16 units.
    text.setTo(wide.data(), static_cast<int32_t>(std::min<size_t>(wide.size(), kLabelUnits)));
}

void UDlgTable::GetCellScvUString(const DlgTableCell& cell, ScvUString& text) const {
    text = GetItemText(cell.row, cell.column);
}

void UDlgTable::SetColumn(int column, const WCHAR* title, int alignment, int width) {
    LVCOLUMNW info{LVCF_TEXT | LVCF_FMT | LVCF_WIDTH, Format(alignment), width, const_cast<LPWSTR>(title), 0, 0};
    CListCtrl::SetColumn(column, &info);
}

void UDlgTable::SetColumn(int column, const char* title, int alignment, int width) {
    // The temporary wide title lives until the call returns.
    SetColumn(column, AnsiToWide(title).c_str(), alignment, width);
}

void UDlgTable::SetColumn(int column, const ScvString& title, int alignment, int width) {
    SetColumn(column, title.GetText(), alignment, width);
}

void UDlgTable::SetColumn(int column, const ScvUString& title, int alignment, int width) {
    SetColumn(column, title.GetText(), alignment, width);
}

void UDlgTable::SetColumn(int column, UINT stringId, int alignment, int width) {
    SetColumn(column, ScvUString::FromStringId(stringId), alignment, width);
}

void UDlgTable::SetColumnTitle(int column, const WCHAR* title) {
    // Only the text flag is set, so the zeros for format and width are ignored and the column
    // keeps its own.
    LVCOLUMNW info{LVCF_TEXT, 0, 0, const_cast<LPWSTR>(title), 0, 0};
    CListCtrl::SetColumn(column, &info);
}

void UDlgTable::SetColumnTitle(int column, const ScvString& title) {
    SetColumnTitle(column, title.GetText());
}

void UDlgTable::SetColumnTitle(int column, const char* title) {
    SetColumnTitle(column, AnsiToWide(title).c_str());
}

void UDlgTable::SetColumnTitle(int column, UINT stringId) {
    SetColumnTitle(column, ScvUString::FromStringId(stringId).GetText());
}

// Adds the widths of the columns shown to the left, in display order, since headers can be
// dragged. With order 2, 0, 1 and widths of 50, 80 and 30 for columns 0, 1 and 2, column 1 starts
// at 30 + 50 = 80.
int UDlgTable::ColumnOffset(int column) const {
    std::vector<int> order(static_cast<size_t>(GetColumnCount()));
    SendMessage(LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    int offset = 0;
    for (int shown : order) {
        if (shown == column)
            break;
        offset += GetColumnWidth(shown);
    }
    return offset;
}

void UDlgTable::InvalidateColumn(int column) {
    if (RowCount() == 0 || column < 0 || column >= GetColumnCount())
        return;
    RECT client, row;
    GetClientRect(&client);
    GetItemRect(0, &row, LVIR_BOUNDS);
    // The left edge of row 0 carries the horizontal scroll: scrolled by 40 pixels it is -40, and a
    // column at offset 80 is drawn at 40. An empty table has no such row, hence the early return.
    const int left = row.left + ColumnOffset(column);
    const RECT strip{left, client.top, left + GetColumnWidth(column), client.bottom};
    ::InvalidateRect(m_hWnd, &strip, FALSE);
}

// Text marks go into the given column, while a row has just one box, so the column then has no
// effect.
void UDlgTable::SetRowChecked(const DlgTableCell& cell, bool checked) {
    if (textCheckMarks_)
        SetCellText8(cell, checked ? "X" : ".");
    else
        SetCheck(cell.row, checked);
}

bool UDlgTable::IsRowChecked(int row, int column) const {
    if (textCheckMarks_)
        return GetItemText(row, column).Str() == u"X";
    return GetCheck(row);
}

void UDlgTable::SetAllChecked(bool checked) {
    for (int row = 0; row < RowCount(); ++row)
        SetRowChecked(DlgTableCell{static_cast<int16_t>(row), 0}, checked);
}

// The summary row is checked only if every row from firstPartRow_ on is; the loop stops at the
// first unchecked one. With no such rows the result is checked.
void UDlgTable::UpdateAllRow(int column) {
    if (allRow_ < 0)
        return;
    bool all = true;
    for (int row = firstPartRow_; row < RowCount() && all; ++row)
        all = IsRowChecked(row, column);
    SetRowChecked(DlgTableCell{static_cast<int16_t>(allRow_), static_cast<int16_t>(column)}, all);
}

// Reads the mark as it stands, so it has to be called after the toggle took effect. The summary
// row passes its state to all rows; any other row has the summary worked out again.
void UDlgTable::OnCheckToggled(int row, int column) {
    if (row == allRow_)
        SetAllChecked(IsRowChecked(row, column));
    else
        UpdateAllRow(column);
}

// Needs an empty table: the row is appended at the end, yet it is recorded and written as row 0.
void UDlgTable::AddAllRow(const DlgTableCell& cell) {
    allRow_ = 0;
    firstPartRow_ = 1;
    AppendRows(1);
    SetCellText8(DlgTableCell{0, cell.column}, ScvString::FromStringId(LibraryString::AllPartsRow).GetText());
    SetRowChecked(DlgTableCell{0, 0}, false);
}
