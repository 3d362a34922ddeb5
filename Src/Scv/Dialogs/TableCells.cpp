/*
 * Draws table cells and reacts to presses on them. A press marks the cell as being edited, is
 * tested against the click area, and then reaches the subclass's Activate, which messages the
 * table, opens an editor or leaves a pending result. The click area is therefore shared state that
 * a subclass must set, from the table's rectangle or while drawing, before presses can hit. Init
 * comes before drawing or measuring, because it creates the cell font and stores the table window.
 */
#include "Scv/Dialogs/TableCells.h"

#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <string>

namespace {

constexpr LONG kCellFontHeight = -11;
constexpr int kIconSide = 16;

} // namespace

// Characters the code page lacks come back as substitutes, so the result can differ from the text
// in content and width.
std::u16string ThroughCodePage(const ScvUString& text) {
    return AnsiToWide(WideToAnsi(text.GetText()));
}

void SVTableCellCtrl::Init(HWND table, const ScvUString& text, int value) {
    InitFields(table, text, value, false);
}

void SVTableCellCtrl::InitFields(HWND table, const ScvUString& text, int value, bool underline) {
    table_ = table;
    text_ = text;
    value_ = value;
    LOGFONTW description{};
    description.lfHeight = kCellFontHeight;
    description.lfWeight = 400;
    description.lfUnderline = underline ? 1 : 0;
    const ScvUString face = ScvUString::FromStringId(LibraryString::TableCellFontFace);
    // At most 31 characters are copied, so the last element of the zeroed lfFaceName stays as the
    // terminator.
    const int length = std::min(face.GetStrLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetText(), length, description.lfFaceName);
    font_.CreateFontIndirect(&description);
}

bool SVTableCellCtrl::EndEdit() {
    // Tells whether the cell was being edited; a second call in a row returns false.
    return std::exchange(editing_, false);
}

bool SVTableCellCtrl::OnLButtonDown(UINT, int, int) {
    BeginEdit();
    return true;
}

void SVTableCellCtrl::DrawCellText(CDC& dc, const RECT& rect, COLORREF colour, bool unicode, bool fullWidth) {
    // Saving and restoring the context puts back the caller's font and colour, so font_ does not
    // stay selected in a context the cell does not own.
    const int saved = dc.SaveDC();
    dc.SelectObject(&font_);
    dc.SetTextColor(colour);
    RECT inner{rect.left + GetSystemMetrics(SM_CXDLGFRAME), rect.top + GetSystemMetrics(SM_CYDLGFRAME),
               rect.right - GetSystemMetrics(SM_CXDLGFRAME), rect.bottom - GetSystemMetrics(SM_CYDLGFRAME)};
    if (!fullWidth)
        inner.right -= GetSystemMetrics(SM_CXVSCROLL);
    const std::u16string shown = unicode ? std::u16string(text_.GetText()) : ThroughCodePage(text_);
    dc.DrawText(shown.c_str(), static_cast<int>(shown.size()), &inner, DT_WORD_ELLIPSIS | DT_BOTTOM);
    dc.RestoreDC(saved);
}

int SVTableCellCtrl::TextWidth(bool throughCodePage) const {
    HDC dc = ::GetDC(table_);
    if (!dc)
        return 0;
    // The previous font is selected again before the context is released, as GDI requires of a
    // borrowed one.
    HGDIOBJ old = ::SelectObject(dc, font_.m_hObject);
    const std::u16string text = throughCodePage ? ThroughCodePage(text_) : text_.GetText();
    const std::u16string measured = text + u"i";
    SIZE size{};
    GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(table_, dc);
    return size.cx;
}

// Click-area cells.

bool SVTableCellButton::OnLButtonDown(UINT flags, int x, int y) {
    // Cleared before the tests, so a press that misses leaves no mark from an earlier one. The
    // editing flag, by contrast, is set even for a miss.
    clickConsumed_ = false;
    BeginEdit();
    const POINT at{x, y};
    if (!PtInRect(&clickArea_, at) || !CWnd::FromHandlePermanent(table_))
        return false;
    // A cell partly scrolled out of view does not react.
    RECT client{};
    ::GetClientRect(table_, &client);
    // PtInRect leaves out the right and bottom edges, so a click area flush with the client area
    // would fail the corner test. With a client width of 200, the inflated right edge is 201: a
    // corner at 200 passes, one at 201 does not.
    InflateRect(&client, 1, 1);
    if (!PtInRect(&client, POINT{clickArea_.left, clickArea_.top}) ||
        !PtInRect(&client, POINT{clickArea_.right, clickArea_.bottom}))
        return false;
    // Set before Activate runs, so the press counts as consumed even when Activate returns false.
    clickConsumed_ = true;
    return Activate(flags, x, y);
}

int SVTableCellButton::GetButtonWidth() {
    return GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
}

bool SVTableCellButton::DrawHighlight(CDC& dc, const RECT& rect, UINT state, bool arrowShown) {
    if (!(state & kHighlightStates))
        return false;
    RECT lit = rect;
    // The strip is spared only where the area is wider than the button. With a 2-pixel edge and a
    // 17-pixel scroll bar, an area of 19 pixels is lit in full, while one of 20 leaves 17 unlit.
    if (arrowShown && GetButtonWidth() < clickArea_.right - clickArea_.left)
        lit.right -= GetSystemMetrics(SM_CXVSCROLL);
    dc.FillSolidRect(lit, GetSysColor(COLOR_HIGHLIGHT));
    return true;
}

// Icon buttons.

void SVTableCellIconButton::Init(HWND table, const ScvUString& text, int value) {
    iconId_ = value;
    SVTableCellCtrl::Init(table, text, value);
}

void SVTableCellIconButton::Draw(CDC* dc, const RECT& cell, UINT itemState) {
    dc->FillSolidRect(cell, GetSysColor(IsEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    dc->SetTextColor(GetSysColor(IsEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawHighlight(*dc, cell, itemState, HasValue());
    if (iconId_ == 0 || iconId_ == kIconOff)
        return;
    if (HICON icon = LoadIconW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(iconId_)))) {
        // Centres the icon: in a cell from 100 to 140, (100 + 140 - 16) / 2 puts its left side at
        // 112 and its right at 128.
        dc->DrawIcon((cell.left + cell.right - kIconSide) / 2, (cell.top + cell.bottom - kIconSide) / 2, icon);
        DestroyIcon(icon);
    }
}

bool SVTableCellIconButton::Activate(UINT, int, int) {
    if (iconId_ == kIconNotPressable)
        return false;
    ::SendMessageW(table_, TABLECELL_NOTIFY, static_cast<WPARAM>(CELL_BUTTON_PRESSED), 0);
    return true;
}

bool SVTableCellIconButton::OnCellNotify(int code, int) {
    // A press counts as a change of value, although value_ itself stays the same here.
    return code == CELL_BUTTON_PRESSED;
}

// Editor links.

void SVTableCellEditPlayer::Init(HWND table, const ScvUString& text, int value) {
    // Calls InitFields directly, because the base Init would create the font without an underline.
    InitFields(table, text, value, true);
}

int SVTableCellEditPlayer::GetButtonWidth() {
    return GetSystemMetrics(SM_CXEDGE);
}

void SVTableCellEditPlayer::Draw(CDC* dc, const RECT& cell, UINT itemState) {
    // This class does not override SetCellRect, so the click area comes from the last drawing;
    // until the first one it is empty and presses miss.
    clickArea_ = cell;
    dc->FillSolidRect(cell, GetSysColor(COLOR_WINDOW));
    const bool lit = DrawHighlight(*dc, cell, itemState, false);
    DrawCellText(*dc, cell, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kLinkColour, false, false);
}

bool SVTableCellEditPlayer::Activate(UINT, int, int) {
    // The high bits are dropped: a value of 0x20003 opens slot 3.
    OpenSlotEditor(value_ & 0xFFFF);
    return true;
}

// Tree expanders.

void SVTableCellTreeCtrl::SetCellRect(const RECT& cell) {
    clickArea_ = cell;
    // Only a strip as wide as a scroll bar at the left edge reacts; a press on the text further
    // right returns false from OnLButtonDown.
    clickArea_.right = cell.left + GetSystemMetrics(SM_CXVSCROLL);
}

void SVTableCellTreeCtrl::Draw(CDC* dc, const RECT& cell, UINT itemState) {
    dc->FillSolidRect(cell, GetSysColor(COLOR_WINDOW));
    const bool lit = (itemState & kHighlightStates) != 0;
    if (lit)
        dc->FillSolidRect(cell, GetSysColor(COLOR_HIGHLIGHT));
    // Drawn without the code page conversion, which matches the unconverted text GetPreferredWidth
    // measures.
    DrawCellText(*dc, cell, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), true, true);
}

bool SVTableCellTreeCtrl::Activate(UINT, int, int) {
    SetPendingCellResult(0);
    ::InvalidateRect(table_, &clickArea_, TRUE);
    return true;
}
