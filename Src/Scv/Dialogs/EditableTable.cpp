/*
 * Lets the user edit list cells in place through a small edit window laid over the cell. A click
 * on the focused row, or EditCell, only sends the owner a begin-edit notification; BeginEdit with
 * create set is what puts the edit there. When the edit loses the focus it reports its text to the
 * owner under its own control id. EndEdit then validates and stores a text and retires the edit.
 * The table owns both the active edit and the retired ones, which must outlive the messages they
 * are still handling.
 */
#include "Scv/Dialogs/EditableTable.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Extra room around a measured text.
constexpr int kTextMargin = 5;
// How far the edit keeps from the table's right and bottom edges.
constexpr int kEdgeGap = 2;
// A column this narrow or narrower gets no edit.
constexpr int kNarrowestEditableColumn = 4;

// The size of a text wrapped at word ends within width (lines at '\n'; tabs as spaces).
SIZE MeasureWrapped(HDC dc, const std::u16string& text, int width) {
    SIZE cell{};
    GetTextExtentPoint32W(dc, u"X", 1, &cell);
    auto extent = [dc](const std::u16string& s) {
        SIZE size{};
        if (!s.empty())
            GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    int widest = 0, lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        std::u16string paragraph = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        std::replace(paragraph.begin(), paragraph.end(), u'\t', u' ');
        std::u16string line;
        size_t word = 0;
        // The body runs at least once, so an empty paragraph counts as a line; a text ending in a
        // line feed is therefore one line higher.
        do {
            const size_t next = paragraph.find(u' ', word);
            const std::u16string piece =
                paragraph.substr(word, next == std::u16string::npos ? std::u16string::npos : next - word + 1);
            if (!line.empty() && extent(line + piece) > width) {
                widest = std::max(widest, extent(line));
                ++lines;
                line.clear();
            }
            line += piece;
            word = next == std::u16string::npos ? paragraph.size() : next + 1;
        } while (word < paragraph.size());
        widest = std::max(widest, extent(line));
        ++lines;
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return SIZE{widest, lines * cell.cy};
}

RECT RectIn(HWND window, HWND parent) {
    RECT r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::u16string WindowText(HWND window) {
    // One more character than the length leaves room for the terminating null; the text is then
    // cut to what was really copied.
    std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

// The edit over a cell.

BEGIN_MESSAGE_MAP(SVSubEdit, CEdit)
ON_WINDOW_MESSAGE(WM_KEYDOWN, &SVSubEdit::OnKeyDown)
ON_WINDOW_MESSAGE(WM_CHAR, &SVSubEdit::OnChar)
ON_WINDOW_MESSAGE(WM_KILLFOCUS, &SVSubEdit::OnKillFocus)
END_MESSAGE_MAP()

SVSubEdit::SVSubEdit(SVEditableTable& table, int row, int column, const ScvString& text)
    : row_(row), column_(column), initialText_(text), table_(table) {}

bool SVSubEdit::Create(const RECT& rect) {
    if (!CreateEx(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, rect, &table_,
                  kControlId))
        return false;
    // Font and text must be set before SizeToText, which measures with both. Selecting everything
    // afterwards makes the first typed character replace the old text.
    SendMessage(WM_SETFONT, static_cast<WPARAM>(table_.SendMessage(WM_GETFONT)), FALSE);
    SetWindowText(AnsiToWide(initialText_.GetText()).c_str());
    SizeToText();
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    ::SetFocus(m_hWnd);
    return true;
}

void SVSubEdit::SizeToText() {
    const std::u16string text = WindowText(m_hWnd);
    RECT place = RectIn(m_hWnd, table_.m_hWnd), tableClient;
    table_.GetClientRect(&tableClient);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    // Measured twice: wrapped at the present width, and wrapped at the width up to the table's
    // right edge. The present width wins only if it gives a lower text. A text 120 wide in an edit
    // 80 wide takes two lines or one, so the edit grows to 125.
    const SIZE own = MeasureWrapped(dc, text, place.right - place.left);
    const SIZE wide = MeasureWrapped(dc, text, tableClient.right - place.left);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const SIZE measure = own.cy < wide.cy ? own : wide;
    const int neededWidth = measure.cx + kTextMargin, neededHeight = measure.cy + kTextMargin;
    RECT wanted = place;
    if (wanted.right - wanted.left < neededWidth)
        wanted.right = std::min(wanted.left + neededWidth, tableClient.right - kEdgeGap);
    if (wanted.bottom - wanted.top < neededHeight) {
        wanted.bottom = wanted.top + neededHeight;
        // A text too high for the table stops short of its bottom edge, and the edit gets a
        // vertical scroll bar for the rest.
        if (wanted.bottom > tableClient.bottom - kEdgeGap) {
            wanted.bottom = tableClient.bottom - kEdgeGap;
            ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) | WS_VSCROLL);
        }
    }
    // The edit only grows.
    wanted.right = std::max(wanted.right, place.right);
    wanted.bottom = std::max(wanted.bottom, place.bottom);
    if (wanted.right != place.right || wanted.bottom != place.bottom)
        ::MoveWindow(m_hWnd, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top, TRUE);
}

BOOL SVSubEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    const bool control = ::GetKeyState(VK_CONTROL) != 0;
    if (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE && msg->wParam != VK_DELETE && !control)
        return FALSE;
    // These keys belong to the edit, not to the dialog.
    ::TranslateMessage(msg);
    // Escape is translated but not dispatched, so it reaches the edit only as a character, and
    // OnChar cancels there. The result TRUE keeps these keys from being handled further.
    if (msg->wParam != VK_ESCAPE)
        ::DispatchMessageW(msg);
    return TRUE;
}

void SVSubEdit::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (key == VK_ESCAPE)
        return;
    if (key == VK_UP || key == VK_DOWN) {
        // Everything needed later is copied first, since CommitCell destroys the window the text
        // is read from. With no valid cell in that direction the key is swallowed and the edit
        // stays open.
        const int row = row_, column = column_, next = key == VK_UP ? row_ - 1 : row_ + 1;
        const ScvString text(WideToAnsi(WindowText(m_hWnd)).c_str());
        SVEditableTable& table = table_;
        // Committing ends this edit; nothing of it is touched after.
        if (next >= 0 && table.IsValidCell(next, column)) {
            table.CommitCell(row, column, text);
            table.EditCell(next, column);
        }
        return;
    }
    DefWindowProc(WM_KEYDOWN, key, lParam);
}

void SVSubEdit::OnChar(WPARAM character, LPARAM lParam) {
    // Must be set before the focus moves: SetFocus runs OnKillFocus before it returns, and the
    // report sent from there depends on this flag. Any other character clears it again.
    unchanged_ = character == VK_ESCAPE;
    if (character == VK_RETURN || character == VK_ESCAPE) {
        // The table takes the focus back; losing it ends the edit.
        ::SetFocus(table_.m_hWnd);
        return;
    }
    DefWindowProc(WM_CHAR, character, lParam);
    // Measured after the default handling, when the window text already includes the new
    // character.
    SizeToText();
}

void SVSubEdit::OnKillFocus(WPARAM wParam, LPARAM lParam) {
    DefWindowProc(WM_KILLFOCUS, wParam, lParam);
    if (table_.ActiveEdit() == this)
        table_.SendEditEnded(*this);
}

// The table.

BEGIN_MESSAGE_MAP(SVEditableTable, UDlgTable)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &SVEditableTable::OnLButtonDown)
ON_WINDOW_MESSAGE(WM_VSCROLL, &SVEditableTable::OnVScroll)
END_MESSAGE_MAP()

bool SVEditableTable::SetCellUnicodeString(const DlgTableCell& cell, const icu::UnicodeString& text, bool insert,
                                           bool withParam, LPARAM param) {
    return UDlgTable::SetCellUnicodeString(cell, text, insert, withParam, param);
}

bool SVEditableTable::SetCell8(const DlgTableCell& cell, const char* text, bool insert, bool withParam, LPARAM param) {
    return UDlgTable::SetCell8(cell, text, insert, withParam, param);
}

bool SVEditableTable::SetCellScvUString(const DlgTableCell& cell, const ScvUString& text, bool insert, bool withParam,
                                        LPARAM param) {
    return UDlgTable::SetCellScvUString(cell, text, insert, withParam, param);
}

bool SVEditableTable::SetCell(const DlgTableCell& cell, const ScvString& text, bool insert, bool withParam,
                              LPARAM param, bool utf8) {
    DlgTableCell selected{};
    GetSelectedCell(selected);
    // Writing to the cell being edited closes its edit with the new text, stores it and asks for
    // editing again. Otherwise the open edit would keep the old text and could later write it
    // back.
    if (activeEdit_ && cell.column == editableColumn_ && cell.row == selected.row) {
        CommitCell(cell.row, cell.column, text);
        const bool stored = UDlgTable::SetCell(cell, text, insert, withParam, param, utf8);
        EditCell(cell.row, cell.column);
        return stored;
    }
    return UDlgTable::SetCell(cell, text, insert, withParam, param, utf8);
}

bool SVEditableTable::SetupColumns() {
    UDlgTable::SetColumn(0, " ", 0, 195);
    return true;
}

void SVEditableTable::EditCell(int row, int column) {
    if (IsValidCell(row, column))
        SendBeginEdit(row, column);
}

void SVEditableTable::CommitCell(int row, int column, const ScvString& text) {
    ScvString current;
    GetCellText(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(column)}, current);
    // An empty text means keep what the cell holds, so clearing the edit does not clear the cell.
    EndEdit(row, column, text.IsEmpty() ? current : text, false);
}

bool SVEditableTable::CommitActiveEdit() {
    if (activeEdit_) {
        DlgTableCell selected{};
        GetSelectedCell(selected);
        CommitCell(selected.row, editableColumn_, ScvString(WideToAnsi(WindowText(activeEdit_->m_hWnd)).c_str()));
    }
    return false;
}

bool SVEditableTable::BeginEdit(int row, int column, const ScvString& text, bool create) {
    // Without create this only asks the owner, and the result says nothing about whether an edit
    // appears.
    if (!create) {
        SendBeginEdit(row, column);
        return true;
    }
    RECT place{};
    // The place is found before the running edit is retired, so a cell that cannot be edited
    // leaves that edit alone.
    if (!PlaceEdit(row, column, place))
        return false;
    RetireActiveEdit();
    activeEdit_ = std::make_unique<SVSubEdit>(*this, row, column, text);
    if (!activeEdit_->Create(place)) {
        activeEdit_.reset();
        return false;
    }
    return true;
}

bool SVEditableTable::EndEdit(int row, int column, const ScvString& text, bool silent) {
    if (!activeEdit_)
        return false;
    bool stored = false;
    // After Escape nothing is checked, reported or stored; the edit is just retired.
    if (!activeEdit_->IsUnchanged()) {
        ScvString value = text;
        if (numericCells_) {
            // The number is read from the start of the text and written back in plain form. With
            // limits 1 and 100, "12abc" is stored as "12", while "abc" reads as 0, raises the
            // alert and leaves the cell as it was.
            const long number = std::atol(text.GetText());
            if (number < minimum_ || number > maximum_) {
                AlertBox(owner_, MB_ICONINFORMATION, LibraryString::CellNumberOutOfRangeAlert, int{minimum_},
                         int{maximum_});
                value = "";
            } else {
                value = ScvString::long_to_String(static_cast<int32_t>(number));
            }
        }
        if (!value.IsEmpty()) {
            // The owner is told before the cell is written, so it can still read the old text from
            // the table.
            if (!silent)
                SendEndEdit(row, column, value);
            UDlgTable::SetCell(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(column)}, value, false,
                               false, 0, false);
            stored = true;
        }
    }
    RetireActiveEdit();
    return stored;
}

void SVEditableTable::RetireActiveEdit() {
    if (!activeEdit_)
        return;
    // The edit may be running one of its own messages: it is destroyed now and freed at the next click.
    retiredEdits_.push_back(std::move(activeEdit_));
    // Destroying the window can take the focus from it. The edit is no longer the active one by
    // then, so OnKillFocus does not report its end a second time.
    retiredEdits_.back()->DestroyWindow();
}

// The message is sent, not posted, so the text only has to live until the call returns. The id
// tells the owner whether the table or the edit reports, and a null text marks a cancelled edit.
void SVEditableTable::Notify(UINT code, int id, int row, int column, const std::u16string* text) {
    NMLVDISPINFOW info{};
    info.hdr = NMHDR{m_hWnd, static_cast<uintptr_t>(id), code};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = text ? const_cast<LPWSTR>(text->c_str()) : nullptr;
    info.item.cchTextMax = text ? static_cast<int>(text->size()) : 0;
    ::SendMessageW(owner_, WM_NOTIFY, static_cast<WPARAM>(controlId_), reinterpret_cast<LPARAM>(&info));
}

void SVEditableTable::SendBeginEdit(int row, int column) {
    const std::u16string text = GetItemText(row, column).Str();
    Notify(LVN_BEGINLABELEDITW, controlId_, row, column, &text);
}

void SVEditableTable::SendEndEdit(int row, int column, const ScvString& text) {
    const std::u16string wide = AnsiToWide(text.GetText());
    Notify(LVN_ENDLABELEDITW, controlId_, row, column, &wide);
}

void SVEditableTable::SendEditEnded(const SVSubEdit& edit) {
    if (edit.IsUnchanged()) {
        Notify(LVN_ENDLABELEDITW, SVSubEdit::kControlId, edit.Row(), edit.Column(), nullptr);
        return;
    }
    const std::u16string text = WindowText(edit.m_hWnd);
    Notify(LVN_ENDLABELEDITW, SVSubEdit::kControlId, edit.Row(), edit.Column(), &text);
}

bool SVEditableTable::PlaceEdit(int row, int column, RECT& place) {
    // Comes first because it may scroll the rows, which would make a rectangle read earlier out of
    // date.
    if (!EnsureVisible(row, TRUE))
        return false;
    if (column < 0 || column >= GetColumnCount() || GetColumnWidth(column) <= kNarrowestEditableColumn)
        return false;
    const int offset = ColumnOffset(column), width = GetColumnWidth(column);
    RECT bounds{}, client{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetClientRect(&client);
    // A column cut off on either side is scrolled so that its left edge comes to 0. With the row
    // starting at -50 and an offset of 30, the shift is -20, the row then starts at -30 and the
    // edit at 0.
    if (bounds.left + offset < 0 || bounds.left + offset + width > client.right) {
        const int shift = bounds.left + offset;
        Scroll(SIZE{shift, 0});
        bounds.left -= shift;
    }
    place.left = bounds.left + offset;
    place.right = std::min<LONG>(place.left + width - 3, client.right);
    place.top = bounds.top;
    place.bottom = bounds.bottom;
    return true;
}

void SVEditableTable::OnLButtonDown(WPARAM keys, LPARAM point) {
    retiredEdits_.clear();
    LVHITTESTINFO hit{POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, 0, -1, 0};
    SubItemHitTest(&hit);
    // Read before the default handling, which moves the focus to the clicked row. So the first
    // click on a row selects it, and a further click starts an edit.
    const bool hadFocus = hit.iItem >= 0 && (GetItemState(hit.iItem, LVIS_FOCUSED) & LVIS_FOCUSED);
    // With one column set as editable, a repeated click on the same other column of the focused
    // row is dropped. An editableColumn_ of -1 turns this test off.
    if (hadFocus && hit.iSubItem == lastClickedColumn_ && editableColumn_ != -1 && editableColumn_ != hit.iSubItem)
        return;
    DefWindowProc(WM_LBUTTONDOWN, keys, point);
    lastClickedColumn_ = hit.iSubItem;
    if (hadFocus)
        SendBeginEdit(hit.iItem, hit.iSubItem);
}

void SVEditableTable::OnVScroll(WPARAM code, LPARAM bar) {
    // The edit was placed for the current scroll position, so it is closed before the rows move
    // under it.
    CommitActiveEdit();
    DefWindowProc(WM_VSCROLL, code, bar);
}
