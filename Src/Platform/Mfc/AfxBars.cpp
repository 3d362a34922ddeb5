/*
 * Implements control bars that sit along a frame window: a toolbar, a status bar and a bar made
 * from a dialog template, plus a thin progress control. The toolbar and status bar keep their
 * items in a vector, give each a rectangle in Arrange, and draw and hit-test from those
 * rectangles, so a change of text, size or orientation has to arrange again. On idle, the frame's
 * WM_IDLEUPDATECMDUI reaches OnUpdateCmdUI, which asks the command route for each item's state and
 * repaints on a difference. Clicks and control commands go on to the docking frame.
 */
#include "Platform/Mfc/AfxBars.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Modules.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kBarFace[] = "Liberation Sans";
constexpr double kBarTextHeight = 12;
constexpr int kToolBarHeight = 28;
constexpr int kStatusBarHeight = 22;
constexpr int kButtonPadding = 8;
constexpr int kSeparatorWidth = 8;
constexpr int kIndicatorWidth = 48;
// Arrange adds this to the width of a drop-down button, Paint takes it off the face again and
// OnDropDownPart tests clicks against it, so the three have to agree.
constexpr int kDropDownArrowWidth = 12;
constexpr COLORREF kGrayText = 0x00808080;

std::string Utf8(std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    return utf8;
}

// The text of a command's string resource before its first "\n".
CString CommandText(UINT id) {
    // For "Save\nSave the document" this gives "Save"; without a newline, find returns npos and
    // substr keeps the whole string.
    CString text;
    text.LoadString(id);
    const std::u16string& s = text.Str();
    return CString(s.substr(0, s.find(u'\n')));
}

// The state of a toolbar button as the command route gives it.
class CToolCmdUI : public CCmdUI {
public:
    // A working copy of the button's style: the update handlers change it here, and the toolbar
    // compares it with the real one afterwards.
    UINT style = 0;
    void Enable(BOOL on) override {
        style = on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        // The base Enable is not called, so the override sets the flag itself.
        m_bEnableChanged = TRUE;
    }
    // Any check value other than 0 shows as checked; there is no third state.
    void SetCheck(int check) override { style = check ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED); }
    void SetText(LPCWSTR) override {}
};

// An indicator pane shows its text while its command is enabled.
class CStatusPaneCmdUI : public CCmdUI {
public:
    bool enabled = true;
    CString text;
    // Tells a handler that set an empty text from one that set none.
    bool textSet = false;
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCWSTR t) override {
        text = t;
        textSet = true;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, int thickness) {
    if (!parent || !parent->m_hWnd)
        return FALSE;
    thickness_ = thickness;
    m_dwStyle = style & (CBRS_ALIGN_ANY | 0x0F00 | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    // A bar without an alignment goes to the top, so later code can rely on some alignment bit
    // being set.
    if (!(m_dwStyle & CBRS_ALIGN_ANY))
        m_dwStyle |= CBRS_ALIGN_TOP;
    const DWORD windowStyle = (style & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD | WS_CLIPSIBLINGS;
    return CreateEx(0, u"AfxFrameOrView", u"", windowStyle, RECT{0, 0, thickness, thickness}, parent, id);
}

BOOL CControlBar::IsVisible() const {
    // Reads the bar's own style bit, so a bar inside a hidden frame still counts as visible.
    return m_hWnd && (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE);
}

// The long side is a fixed 32767 and not a measured length; only the thickness comes from the bar.
SIZE CControlBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    return horizontal ? SIZE{32767, thickness_} : SIZE{thickness_, 32767};
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    // Null when the parent is not a CFrameWnd, which is why the callers test the result before
    // they send anything.
    return dynamic_cast<CFrameWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // wParam carries the flag that disables items without a handler. A hidden bar skips the update
    // but still counts the message as handled.
    if (message == WM_IDLEUPDATECMDUI) {
        if (IsVisible())
            if (CFrameWnd* frame = GetDockingFrame())
                OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
        *result = 0;
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // The bar's controls speak to the frame.
        if (CFrameWnd* frame = GetDockingFrame())
            *result = ::SendMessageW(frame->m_hWnd, message, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateBar(parent, style, id, kToolBarHeight);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, const RECT&, UINT id) {
    return Create(parent, style, id);
}

// Replaces all buttons. Null ids give every button id 0, to be filled in later. The rectangles
// start empty and are set by Arrange.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    buttons_.clear();
    for (int i = 0; i < count; ++i) {
        const UINT id = ids ? ids[i] : 0;
        buttons_.push_back(Button{id, id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON,
                                  id == ID_SEPARATOR ? CString() : CommandText(id), RECT{}});
    }
    Arrange();
    return TRUE;
}

void CToolBar::SetButtonText(int index, LPCWSTR text) {
    if (index < 0 || index >= GetCount())
        return;
    buttons_[static_cast<size_t>(index)].text = text;
    Arrange();
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
    // Separators share one id, so they are never found by it.
    for (int i = 0; i < GetCount(); ++i)
        if (buttons_[static_cast<size_t>(i)].id == id && id != ID_SEPARATOR)
            return i;
    return -1;
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
    if (rect)
        *rect = index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].rect : RECT{};
}

UINT CToolBar::GetButtonStyle(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].style : 0;
}

// Called for each button on every idle update, so an equal style returns before any repaint.
void CToolBar::SetButtonStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount() || buttons_[static_cast<size_t>(index)].style == style)
        return;
    const UINT changed = buttons_[static_cast<size_t>(index)].style ^ style;
    buttons_[static_cast<size_t>(index)].style = style;
    // The drop-down bit can change the button's width and so move the buttons after it; the other
    // bits change only its look.
    if (changed & TBSTYLE_DROPDOWN)
        Arrange();
    else if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    buttonSize_ = button;
    imageSize_ = image;
    // Arrange places the buttons 2 pixels from the edge, so a height of 22 needs a bar of 26. A
    // button width above 0 also switches Arrange and Paint from text to images.
    thickness_ = button.cy + 4;
    Arrange();
}

void CToolBar::SetDropDownArrow(bool draw) {
    dropDownArrows_ = draw;
    Arrange();
}

void CToolBar::DrawButtonImage(HDC, int, const RECT&, bool, bool) {}

bool CToolBar::OnDropDownPart(const Button& b, POINT p) const {
    if (!(b.style & TBSTYLE_DROPDOWN))
        return false;
    // Without drawn arrows the whole button opens the menu. With them only the last 12 pixels do:
    // for a right edge of 100, from x = 88 on.
    return !dropDownArrows_ || p.x >= b.rect.right - kDropDownArrowWidth;
}

SIZE CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    // The two flags are opposites while the orientation stands, so equal values mean it has
    // changed. Arranging comes before the return because a column's width is known only after its
    // buttons are measured.
    if (vertical_ == static_cast<bool>(horizontal)) {
        vertical_ = !horizontal;
        Arrange();
    }
    return horizontal ? CControlBar::CalcFixedLayout(stretch, horizontal) : SIZE{columnWidth_, 32767};
}

// Gives each button its rectangle along the bar and repaints. In a row, a text 40 pixels wide
// gives a button of max(40 + 16, 24) = 56, from x = 4 to 60 and y = 2 to 26; the next one starts
// at 62. In a column the same button runs from x = 2 to 58 and asks for a column 60 wide.
void CToolBar::Arrange() {
    HDC dc = m_hWnd ? GetDC(m_hWnd) : nullptr;
    // The place along the bar's line: x in a row, y in a column.
    int along = 4;
    columnWidth_ = 0;
    for (Button& b : buttons_) {
        int width = kSeparatorWidth, height = kSeparatorWidth, gap = 2;
        const int arrow = dropDownArrows_ && (b.style & TBSTYLE_DROPDOWN) ? kDropDownArrowWidth : 0;
        // Image mode: every button has the set size, plus the arrow if it has one, and the gap
        // shrinks to 1. A separator stays 8 long and in a row takes the buttons' height.
        if (buttonSize_.cx > 0) {
            if (!(b.style & TBBS_SEPARATOR))
                width = buttonSize_.cx + arrow, height = buttonSize_.cy;
            else if (!vertical_)
                height = buttonSize_.cy;
            gap = 1;
        } else if (!(b.style & TBBS_SEPARATOR)) {
            const std::string text = Utf8(b.text.Str());
            // Without a window there is no device context to measure with, so the width is
            // estimated at 7 pixels for each UTF-8 byte.
            const int textWidth = dc ? WindowCore::MeasureText(dc, text.c_str(), kBarFace, kBarTextHeight).cx
                                     : static_cast<int>(text.size()) * 7;
            width = std::max(textWidth + 2 * kButtonPadding, kToolBarHeight - 4) + arrow;
            height = kToolBarHeight - 4;
        } else if (!vertical_) {
            height = kToolBarHeight - 4;
        }
        if (vertical_) {
            b.rect = RECT{2, along, 2 + width, along + height};
            along += height + gap;
        } else {
            b.rect = RECT{along, 2, along + width, 2 + height};
            along += width + gap;
        }
        // The extra 4 is the margin of 2 on both sides. The widest item decides, so one long text
        // widens the whole column.
        columnWidth_ = std::max(columnWidth_, width + 4);
    }
    if (dc)
        ReleaseDC(m_hWnd, dc);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CToolBar::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        if (b.style & TBBS_SEPARATOR)
            continue;
        // A button held by the mouse looks the same as a checked one.
        const bool down = (b.style & TBBS_CHECKED) || static_cast<int>(i) == pressed_;
        if (down)
            WindowCore::FillSolid(dc, b.rect, GetSysColor(COLOR_3DLIGHT));
        // The face stands left of a drop-down arrow: a small triangle pointing down.
        RECT face = b.rect;
        if (dropDownArrows_ && (b.style & TBSTYLE_DROPDOWN)) {
            face.right -= kDropDownArrowWidth;
            const COLORREF ink = (b.style & TBBS_DISABLED) ? kGrayText : GetSysColor(COLOR_BTNTEXT);
            // The arrow lies in the middle of the strip cut off the face. Its three rows are 6, 4
            // and 2 pixels wide, each one pixel shorter at both ends.
            const LONG cx = face.right + kDropDownArrowWidth / 2, cy = (b.rect.top + b.rect.bottom) / 2 - 1;
            for (LONG row = 0; row < 3; ++row)
                WindowCore::FillSolid(dc, RECT{cx - 3 + row, cy + row, cx + 3 - row, cy + row + 1}, ink);
        }
        if (buttonSize_.cx > 0) {
            // The image is centred in the face without the arrow strip: a face 24 wide with an
            // image of 16 leaves 4 on each side.
            const LONG left = face.left + (face.right - face.left - imageSize_.cx) / 2;
            const LONG top = face.top + (face.bottom - face.top - imageSize_.cy) / 2;
            DrawButtonImage(dc, static_cast<int>(i), RECT{left, top, left + imageSize_.cx, top + imageSize_.cy}, down,
                            (b.style & TBBS_DISABLED) != 0);
            continue;
        }
        const std::string text = Utf8(b.text.Str());
        const SIZE size = WindowCore::MeasureText(dc, text.c_str(), kBarFace, kBarTextHeight);
        const int x = face.left + (face.right - face.left - size.cx) / 2;
        // This is the lower edge of the centred text: in a face 24 high, a text 12 high ends 18
        // below the top.
        const int y = face.top + (face.bottom - face.top + size.cy) / 2;
        WindowCore::DrawText(dc, x, y, text.c_str(), kBarFace, kBarTextHeight,
                             (b.style & TBBS_DISABLED) ? kGrayText : GetSysColor(COLOR_BTNTEXT));
    }
    EndPaint(m_hWnd, &ps);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    for (int i = 0; i < GetCount(); ++i) {
        Button& b = buttons_[static_cast<size_t>(i)];
        if (b.style & TBBS_SEPARATOR)
            continue;
        CToolCmdUI ui;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        // Starting from the present style keeps whatever a handler does not touch, such as the
        // drop-down bit.
        ui.style = b.style;
        // When no update handler answered, the button is enabled exactly if the target has a
        // handler for its command; the probe asks without running it.
        if (!ui.DoUpdate(target) && disableIfNoHandler)
            ui.Enable(target->OnCmdMsg(b.id, CN_PROBE_HANDLER, nullptr));
        SetButtonStyle(i, ui.style);
    }
}

BOOL CToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return TRUE;
    case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (int i = 0; i < GetCount(); ++i) {
            const Button& b = buttons_[static_cast<size_t>(i)];
            if (!(b.style & (TBBS_SEPARATOR | TBBS_DISABLED)) && p.x >= b.rect.left && p.x < b.rect.right &&
                p.y >= b.rect.top && p.y < b.rect.bottom) {
                if (OnDropDownPart(b, p)) {
                    // The frame shows the button's menu; the bar answers for the button, not a command.
                    NMTOOLBAR note{};
                    // The note lives on the stack, which is enough because SendMessageW returns
                    // only after the frame has handled it. iItem holds the command id, not the
                    // index, and the rectangle is in the bar's client coordinates.
                    note.hdr = NMHDR{m_hWnd, static_cast<uintptr_t>(::GetDlgCtrlID(m_hWnd)), TBN_DROPDOWN};
                    note.iItem = static_cast<int>(b.id);
                    note.rcButton = b.rect;
                    if (CFrameWnd* frame = GetDockingFrame())
                        ::SendMessageW(frame->m_hWnd, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
                    return TRUE;
                }
                // Only remembered here; the command waits for the release. The capture brings that
                // release to the bar even when the mouse has left it.
                pressed_ = i;
                ::SetCapture(m_hWnd);
                ::InvalidateRect(m_hWnd, nullptr, TRUE);
            }
        }
        return TRUE;
    }
    case WM_LBUTTONUP: {
        // A release without a press on a button, as after a drop-down click, does nothing.
        if (pressed_ < 0)
            return TRUE;
        const int index = pressed_;
        pressed_ = -1;
        ::ReleaseCapture();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const Button& b = buttons_[static_cast<size_t>(index)];
        // Letting go outside the button cancels the click. The command is posted, not sent, so it
        // runs after this handler has returned and no longer uses the button.
        if (p.x >= b.rect.left && p.x < b.rect.right && p.y >= b.rect.top && p.y < b.rect.bottom)
            if (CFrameWnd* frame = GetDockingFrame())
                ::PostMessageW(frame->m_hWnd, WM_COMMAND, b.id, reinterpret_cast<LPARAM>(m_hWnd));
        return TRUE;
    }
    case WM_CREATE:
        // Buttons set before the window existed have estimated widths, so they are arranged again
        // here.
        Arrange();
        *result = 0;
        return TRUE;
    default:
        return CControlBar::OnWndMsg(message, wParam, lParam, result);
    }
}

// ---------------------------------------------------------------------------------------------------------------

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateBar(parent, style, id, kStatusBarHeight);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    panes_.clear();
    for (int i = 0; i < count; ++i) {
        const UINT id = ids ? ids[i] : ID_SEPARATOR;
        // Indicators have a fixed width; a separator has 0, as the first pane takes the room left
        // over. All panes start enabled.
        panes_.push_back(Pane{id, id == ID_SEPARATOR ? CString() : CommandText(id), true,
                              id == ID_SEPARATOR ? 0 : kIndicatorWidth, RECT{}});
    }
    Arrange();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
    // Unlike the toolbar's search this one also matches separators, so ID_SEPARATOR finds the
    // first such pane.
    for (int i = 0; i < GetCount(); ++i)
        if (panes_[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    if (rect)
        *rect = index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].rect : RECT{};
}

BOOL CStatusBar::SetPaneText(int index, LPCWSTR text, BOOL update) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = panes_[static_cast<size_t>(index)];
    const CString next(text);
    // The same text again causes no repaint, so callers may set it as often as they like.
    if (pane.text == next)
        return TRUE;
    pane.text = next;
    if (update && m_hWnd)
        ::InvalidateRect(m_hWnd, &pane.rect, TRUE);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::IsPaneEnabled(int index) const {
    return index >= 0 && index < GetCount() && panes_[static_cast<size_t>(index)].enabled;
}

// Places the panes from the right edge inwards and gives pane 0 the rest. In a client 400 wide
// with two indicators of 48, pane 2 runs from 350 to 398, pane 1 from 300 to 348 and pane 0 from 2
// to 298.
void CStatusBar::Arrange() {
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int right = client.right - 2;
    // The test comes before the decrement, so the loop ends after pane 1 and an empty list never
    // enters it.
    for (size_t i = panes_.size(); i-- > 1;) {
        panes_[i].rect = RECT{right - panes_[i].width, 2, right, client.bottom - 1};
        right -= panes_[i].width + 2;
    }
    // In a narrow window the indicators may use up all the room; pane 0 is then empty instead of
    // having its right edge left of its left one.
    if (!panes_.empty())
        panes_[0].rect = RECT{2, 2, std::max(right, 2), client.bottom - 1};
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CStatusBar::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    for (const Pane& pane : panes_) {
        // A disabled indicator leaves its place blank; separator panes are drawn whatever their
        // state.
        if (!pane.enabled && pane.id != ID_SEPARATOR)
            continue;
        const std::string text = Utf8(pane.text.Str());
        WindowCore::DrawText(dc, pane.rect.left + 4, pane.rect.bottom - 5, text.c_str(), kBarFace, kBarTextHeight,
                             GetSysColor(COLOR_BTNTEXT));
    }
    EndPaint(m_hWnd, &ps);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
    // Starts at 1, so pane 0 takes no part in the command updates and keeps the text given by
    // SetPaneText.
    for (int i = 1; i < GetCount(); ++i) {
        Pane& pane = panes_[static_cast<size_t>(i)];
        CStatusPaneCmdUI ui;
        ui.m_nID = pane.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.enabled = pane.enabled;
        if (!ui.DoUpdate(target)) {
            // The key indicators show while their key is toggled on.
            if (pane.id != ID_INDICATOR_CAPS && pane.id != ID_INDICATOR_NUM)
                continue;
            // The low bit of GetKeyState is the toggle state, the high bit whether the key is
            // down. This is used only when no handler answered for the pane.
            ui.enabled = (GetKeyState(pane.id == ID_INDICATOR_CAPS ? VK_CAPITAL : VK_NUMLOCK) & 1) != 0;
        }
        if (ui.enabled != pane.enabled) {
            pane.enabled = ui.enabled;
            ::InvalidateRect(m_hWnd, &pane.rect, TRUE);
        }
        if (ui.textSet)
            SetPaneText(i, ui.text);
    }
}

BOOL CStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return TRUE;
    case WM_SIZE:
        // The panes hang on the right edge, so each new size moves them.
        Arrange();
        return TRUE;
    default:
        return CControlBar::OnWndMsg(message, wParam, lParam, result);
    }
}

// ---------------------------------------------------------------------------------------------------------------

CDialogBar::~CDialogBar() {
    if (m_hWnd) {
        // Detached before the window goes, so BarDialogProc finds no object for the messages of
        // the destruction and does not call into one being destroyed.
        HWND window = Detach();
        ::DestroyWindow(window);
    }
}

intptr_t CDialogBar::BarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The object pointer that Create passed as the dialog's parameter. Messages that come
        // before this one find no object below and go to the default handling.
        auto* self = reinterpret_cast<CDialogBar*>(lParam);
        self->Attach(dialog);
        return TRUE;
    }
    CWnd* self = FromHandlePermanent(dialog);
    if (!self)
        return FALSE;
    LRESULT result = 0;
    const BOOL handled = self->OnWndMsg(message, wParam, lParam, &result);
    // The last message of the window: the object lets go of the handle, and PostNcDestroy may
    // delete the object, so self is not used after it.
    if (message == WM_NCDESTROY) {
        self->Detach();
        self->PostNcDestroy();
    } else if (handled) {
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    }
    return handled;
}

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id) {
    if (!parent || !parent->m_hWnd)
        return FALSE;
    m_dwStyle = style & (CBRS_ALIGN_ANY | 0x0F00);
    if (!(m_dwStyle & CBRS_ALIGN_ANY))
        m_dwStyle |= CBRS_ALIGN_TOP;
    // BarDialogProc attaches the object during this call, so m_hWnd is already set when it
    // returns.
    HWND bar = CreateDialogParamW(CDialog::TemplateModule(), MAKEINTRESOURCEW(static_cast<WORD>(templateId)),
                                  parent->m_hWnd, BarDialogProc, reinterpret_cast<LPARAM>(this));
    if (!bar)
        return FALSE;
    // The dialog becomes a child of the frame with the bar's id.
    ::SetWindowLongW(bar, GWL_STYLE,
                     (::GetWindowLongW(bar, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD |
                         (style & WS_VISIBLE));
    ::SetParent(bar, parent->m_hWnd);
    ::SetWindowLongPtrW(bar, GWLP_ID, static_cast<LONG_PTR>(id));
    RECT r;
    ::GetWindowRect(bar, &r);
    m_sizeDefault = SIZE{r.right - r.left, r.bottom - r.top};
    // A bar at the left or right side is as thick as the template is wide, any other as the
    // template is high.
    thickness_ = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? m_sizeDefault.cx : m_sizeDefault.cy;
    if (style & WS_VISIBLE)
        ::ShowWindow(bar, SW_SHOWNA);
    return TRUE;
}

SIZE CDialogBar::CalcFixedLayout(BOOL, BOOL horizontal) {
    return horizontal ? SIZE{32767, m_sizeDefault.cy} : SIZE{m_sizeDefault.cx, 32767};
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CDialogBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}

LRESULT CDialogBar::DefWindowProc(UINT, WPARAM, LPARAM) {
    // Default handling belongs to the system's dialog procedure, which does it when BarDialogProc
    // returns FALSE, so nothing is left to do here.
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    HWND window = CreateWindowExW(0, PROGRESS_CLASS, u"", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    // Attach is reached only with a real window, so a failed creation returns FALSE and leaves the
    // object unattached.
    return window && Attach(window);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int CProgressCtrl::SetPos(int position) {
    // The control answers with the position it had before.
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int CProgressCtrl::GetPos() const {
    return static_cast<int>(SendMessage(PBM_GETPOS, 0, 0));
}
