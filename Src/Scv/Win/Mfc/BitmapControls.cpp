/*
 * Implements two window classes whose look comes from options in their window text. A button
 * parses that text at WM_CREATE into a heap record kept in its extra bytes, and the window
 * procedure turns focus, mouse and key messages into state bits there. SetBitmapButtonState
 * repaints on a change, and finished clicks meet in ClickBitmapButton, which updates the check
 * mark and notifies the parent. The control class wraps the system's static class, whose procedure
 * RegisterBitmapControlClasses must have stored before a control is created.
 */
#include "Scv/Win/Mfc/BitmapControls.h"

#include "Mensor/Util/ProgramStringIds.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace BitmapButtonState;

// The button's data pointer sits in its extra bytes; the control keeps a word after the static class's.
constexpr int kButtonDataOffset = 8;
// The record pointer fills bytes 8 to 15, so 16 bytes have to be reserved.
constexpr int kButtonExtraBytes = 16;
constexpr int kControlExtraBytes = 8;
// Label characters past this count are dropped by ParseBitmapControlText.
constexpr size_t kMaxLabel = 63;
constexpr char kLabelFace[] = "Arial";
constexpr double kLabelHeight = 12;

// One per button, allocated at WM_CREATE and deleted at WM_NCDESTROY. The bitmap is deleted with
// it; the font is merely borrowed from whoever sent WM_SETFONT.
struct BmpBtnData {
    uint16_t state = 0;
    int mnemonic = 0;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    BitmapControlText text;
};

// Filled in by RegisterBitmapControlClasses; BitmapControlProc forwards to it.
WNDPROC staticProc = nullptr;
int staticExtra = 0;

// Null until WM_CREATE has stored the record and again after WM_NCDESTROY, so callers test the
// result.
BmpBtnData* Data(HWND window) {
    return reinterpret_cast<BmpBtnData*>(GetWindowLongPtrW(window, kButtonDataOffset));
}

// The low four bits hold the button type; the mask removes flags such as WS_TABSTOP, so the result
// compares directly with the BS_ constants.
DWORD Style(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & 0xF;
}

bool IsRadio(DWORD style) {
    return style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON;
}

std::string TextOf(HWND window) {
    char buffer[256];
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Leaves out a one-pixel rim: in a 20 by 10 button the hits are x 1 to 18 and y 1 to 8.
bool InsideShrunk(HWND window, LPARAM lParam) {
    RECT r;
    GetClientRect(window, &r);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= r.left + 1 && x < r.right - 1 && y >= r.top + 1 && y < r.bottom - 1;
}

void Paint(HWND window) {
    using namespace WindowCore;
    BmpBtnData* d = Data(window);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // BeginPaint and EndPaint are needed even with nothing to draw, as they validate the area;
    // otherwise Windows would keep sending WM_PAINT.
    if (!d) {
        EndPaint(window, &ps);
        return;
    }
    RECT r;
    GetClientRect(window, &r);
    LONG w = r.right, h = r.bottom;
    LONG b = GetSystemMetrics(SM_CXBORDER);
    // Outside wins over the other three bits, so dragging off the button shows it raised, even
    // when it is checked.
    bool pressed = (d->state & (Pushed | Held | Checked)) && !(d->state & Outside);
    FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
    if (pressed) {
        FillSolid(dc, RECT{0, 0, w, 2 * b}, GetSysColor(COLOR_BTNSHADOW));
        FillSolid(dc, RECT{0, 0, 2 * b, h}, GetSysColor(COLOR_BTNSHADOW));
    } else {
        FillSolid(dc, RECT{0, 0, w, b}, GetSysColor(COLOR_BTNHIGHLIGHT));
        FillSolid(dc, RECT{0, 0, b, h}, GetSysColor(COLOR_BTNHIGHLIGHT));
        FillSolid(dc, RECT{b, b, w - b, 2 * b}, GetSysColor(COLOR_3DLIGHT));
        FillSolid(dc, RECT{b, b, 2 * b, h - b}, GetSysColor(COLOR_3DLIGHT));
        FillSolid(dc, RECT{0, h - b, w, h}, GetSysColor(COLOR_3DDKSHADOW));
        FillSolid(dc, RECT{w - b, 0, w, h}, GetSysColor(COLOR_3DDKSHADOW));
        FillSolid(dc, RECT{b, h - 2 * b, w - b, h - b}, GetSysColor(COLOR_BTNSHADOW));
        FillSolid(dc, RECT{w - 2 * b, b, w - b, h - b}, GetSysColor(COLOR_BTNSHADOW));
    }
    if (!d->text.label.empty()) {
        const std::string& label = d->text.label;
        SIZE size = MeasureText(dc, label.c_str(), kLabelFace, kLabelHeight);
        // Centres the label, one pixel to the right: a width of 80 and a text of 30 give 26. The y
        // is the lower edge of the centred text: a height of 24 and a text of 12 give 18.
        int x = (r.left + r.right - size.cx + 2) / 2;
        int y = (h + size.cy) / 2;
        if (pressed) {
            x += 1;
            y += 1;
        }
        DrawText(dc, x, y, label.c_str(), kLabelFace, kLabelHeight,
                 GetSysColor((d->state & Disabled) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        // Underlines the mnemonic: the width of the text before it gives the start of the line,
        // its own width the length.
        if (d->text.mnemonicIndex >= 0) {
            size_t at = static_cast<size_t>(d->text.mnemonicIndex);
            SIZE before = MeasureText(dc, label.substr(0, at).c_str(), kLabelFace, kLabelHeight);
            SIZE mark = MeasureText(dc, label.substr(at, 1).c_str(), kLabelFace, kLabelHeight);
            FillSolid(dc, RECT{x + before.cx, y + 1, x + before.cx + mark.cx, y + 2}, 0);
        }
    }
    // Comes after the face and label so that both are inverted, and before the focus frame, which
    // is drawn on the inverted face.
    if (pressed)
        InvertArea(dc, r);
    if (d->state & Focused)
        DottedFrame(dc, RECT{4, 4, w - 4, h - 4});
    EndPaint(window, &ps);
}

// Paints before returning instead of waiting for the message queue, so a state change shows before
// the code that follows it runs. Nothing is erased, since Paint fills the whole face.
void Repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

} // namespace

// Reads the text word by word. "-M 12 -t &Play" gives the bitmap name "12" from the resource
// library, the label "Play" and mnemonicIndex 0.
BitmapControlText ParseBitmapControlText(const std::string& text) {
    BitmapControlText out;
    std::string copy = text;
    size_t pos = 0;
    while (pos < copy.size()) {
        while (pos < copy.size() && copy[pos] == ' ')
            ++pos;
        if (pos >= copy.size())
            break;
        size_t end = copy.find(' ', pos);
        // Words that are not options, and a lone '-' at the end of the text, are skipped.
        if (copy[pos] != '-' || pos + 1 >= copy.size()) {
            pos = end == std::string::npos ? copy.size() : end;
            continue;
        }
        char letter = copy[pos + 1];
        if (letter == 'M' || letter == 'm') {
            // The limit keeps substr within range when the text ends right after the letter.
            size_t start = std::min(pos + 3, copy.size()); // one separator follows the letter
            // The name ends at the next space (a numeric name is read by its leading digits anyway).
            size_t stop = copy.find(' ', start);
            if (stop == std::string::npos)
                stop = copy.size();
            out.bitmapName = copy.substr(start, stop - start);
            out.fromResourceLibrary = letter == 'M';
            pos = stop;
            continue;
        }
        if (letter == 't') {
            std::string raw = copy.substr(std::min(pos + 3, copy.size()));
            for (size_t i = 0; i < raw.size() && out.label.size() < kMaxLabel; ++i) {
                // An '&' with a character after it is dropped and marks that character; with
                // several, the last one counts. An '&' at the very end stays in the label.
                if (raw[i] == '&' && i + 1 < raw.size()) {
                    out.mnemonicIndex = static_cast<int>(out.label.size());
                    continue;
                }
                out.label += raw[i];
            }
            // The label takes the rest of the text, spaces included, so options after -t are read
            // as label.
            break;
        }
        pos = end == std::string::npos ? copy.size() : end;
    }
    return out;
}

// Searches the whole window text, not just the label. Upper case makes a letter equal to its
// virtual-key code, which is what WM_KEYDOWN and GetKeyState work with.
int BitmapButtonMnemonic(const std::string& text) {
    size_t amp = text.rfind('&');
    if (amp == std::string::npos || amp + 1 >= text.size())
        return 0;
    return std::toupper(static_cast<unsigned char>(text[amp + 1]));
}

void SetBitmapButtonState(uint16_t bits, HWND window, bool on) {
    BmpBtnData* d = Data(window);
    if (!d)
        return;
    uint16_t state = on ? (d->state | bits) : (d->state & ~bits);
    // No change means no repaint, which matters for WM_MOUSEMOVE, where the same bit is set again
    // and again during a drag.
    if (state == d->state)
        return;
    d->state = state;
    Repaint(window);
}

uint16_t BmpBtnGetState(HWND window) {
    const BmpBtnData* d = Data(window);
    return d ? d->state : 0;
}
void BmpBtnSetState(HWND window, uint16_t state) {
    if (BmpBtnData* d = Data(window))
        d->state = state;
}
int BmpBtnGetMnemonic(HWND window) {
    const BmpBtnData* d = Data(window);
    return d ? d->mnemonic : 0;
}
void BmpBtnSetMnemonic(HWND window, int mnemonic) {
    if (BmpBtnData* d = Data(window))
        d->mnemonic = mnemonic;
}
HFONT BmpBtnGetFont(HWND window) {
    const BmpBtnData* d = Data(window);
    return d ? d->font : nullptr;
}
void BmpBtnSetFont(HWND window, HFONT font) {
    if (BmpBtnData* d = Data(window))
        d->font = font;
}
HBITMAP BmpBtnGetBitmap(HWND window) {
    const BmpBtnData* d = Data(window);
    return d ? d->bitmap : nullptr;
}
// The button deletes the bitmap it holds at WM_NCDESTROY; one that is replaced here is not
// deleted.
void BmpBtnSetBitmap(HWND window, HBITMAP bitmap) {
    if (BmpBtnData* d = Data(window))
        d->bitmap = bitmap;
}

// The common end of mouse, space bar and mnemonic clicks: releases the button, updates the check
// mark of the automatic styles, then notifies the parent.
void ClickBitmapButton(HWND window) {
    BmpBtnData* d = Data(window);
    if (!d)
        return;
    // Read first, because the next line clears the bit that tells a double click from a single
    // one.
    bool doubled = d->state & DoubleClicked;
    SetBitmapButtonState(Pushed | Held | Outside | DoubleClicked, window, false);
    DWORD style = Style(window);
    // An automatic radio button can only be switched on by a click, while an automatic check box
    // toggles. For other styles the check mark is left to the parent.
    if (style == BS_AUTORADIOBUTTON)
        SendMessageW(window, BM_SETCHECK, 1, 0);
    else if (style == BS_AUTOCHECKBOX)
        SendMessageW(window, BM_SETCHECK, (d->state & Checked) ? 0 : 1, 0);
    // Must stay last: the parent's handler may destroy the button and with it the record, so d is
    // not read after this.
    SendMessageW(GetParent(window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), doubled ? BN_DOUBLECLICKED : BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

// Works in two stages: the first switch creates and destroys the record, the second handles
// messages that need it.
LRESULT BitmapButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BmpBtnData* d = Data(window);
    DWORD style = Style(window);
    switch (message) {
    case WM_CREATE: {
        auto* data = new BmpBtnData;
        std::string text = TextOf(window);
        data->text = ParseBitmapControlText(text);
        data->mnemonic = BitmapButtonMnemonic(text);
        // A bitmap needs the resource library's bitmaps, which it does not have yet: only the label shows.
        if ((GetWindowLongW(window, GWL_STYLE) & 0x1F) == BS_DEFPUSHBUTTON)
            data->state |= Default;
        // Covers a button that starts out disabled; later changes arrive as WM_ENABLE.
        if (!IsWindowEnabled(window))
            data->state |= Disabled;
        // Stored once the record is complete; until then the state setters pass this window by.
        SetWindowLongPtrW(window, kButtonDataOffset, reinterpret_cast<LONG_PTR>(data));
        return 0;
    }
    case WM_NCDESTROY:
        // The button owns the bitmap on its face.
        if (d && d->bitmap)
            DeleteObject(d->bitmap);
        delete d;
        // Clears the slot so that a later message finds no record instead of a deleted one.
        SetWindowLongPtrW(window, kButtonDataOffset, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        break;
    }
    // Messages that arrive before WM_CREATE, such as WM_NCCREATE, take this way.
    if (!d)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
        SetBitmapButtonState(Focused, window, true);
        // A negative key state means the key is down. When focus arrives while the mnemonic key is
        // pressed, the button is clicked at once.
        if (d->mnemonic && GetKeyState(d->mnemonic) < 0)
            ClickBitmapButton(window);
        return 0;
    case WM_KILLFOCUS:
        SetBitmapButtonState(Focused, window, false);
        return 0;
    case WM_ENABLE:
        SetBitmapButtonState(Disabled, window, !wParam);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    // Paint covers the whole client area, so erasing first would just add flicker.
    case WM_ERASEBKGND:
        return 0;
    case WM_SETFONT:
        BmpBtnSetFont(window, reinterpret_cast<HFONT>(wParam));
        if (lParam)
            Repaint(window);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(BmpBtnGetFont(window));
    // Tells the dialog manager which kind of button this is, and for a push button whether it is
    // the default one.
    case WM_GETDLGCODE:
        if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX)
            return DLGC_BUTTON;
        if (IsRadio(style))
            return DLGC_RADIOBUTTON;
        return ((d->state & Default) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON) | DLGC_BUTTON;
    case BM_GETCHECK:
        return (d->state & Checked) ? 1 : 0;
    case BM_GETSTATE:
        return (d->state & Pushed) ? 1 : 0;
    case BM_SETSTATE:
        SetBitmapButtonState(Pushed, window, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetBitmapButtonState(Default, window, wParam == BS_DEFPUSHBUTTON);
        return 0;
    case BM_SETCHECK:
        SetBitmapButtonState(Checked, window, wParam != 0);
        // A checked radio button becomes the tab stop of its group; the automatic style also
        // unchecks the others.
        if (IsRadio(style) && wParam == 1) {
            SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_TABSTOP);
            if (style == BS_AUTORADIOBUTTON && IsWindowEnabled(window)) {
                HWND parent = GetParent(window);
                WCHAR mine[64];
                GetClassNameW(window, mine, 64);
                // GetNextDlgGroupItem wraps round within the group, so the loop ends when it comes
                // back to this button.
                for (HWND other = GetNextDlgGroupItem(parent, window, FALSE); other && other != window;
                     other = GetNextDlgGroupItem(parent, other, FALSE)) {
                    WCHAR name[64];
                    GetClassNameW(other, name, 64);
                    // The type bits mean a radio button only in windows of this same class, so the
                    // class names are compared first.
                    if (EqualsNoCaseAscii(mine, name) && IsRadio(Style(other))) {
                        // Sent with 0, so the other button does not enter this branch and start a
                        // loop of its own.
                        SendMessageW(other, BM_SETCHECK, 0, 0);
                        SetWindowLongW(other, GWL_STYLE, GetWindowLongW(other, GWL_STYLE) & ~WS_TABSTOP);
                    }
                }
            }
        }
        return 0;
    case WM_KEYDOWN:
        // The space bar presses here and clicks on WM_KEYUP; auto-repeat finds Pushed set and does
        // not press again. The mnemonic key clicks as soon as it goes down.
        if (wParam == VK_SPACE && !(d->state & (Held | Pushed)))
            SetBitmapButtonState(Pushed, window, true);
        else if (d->mnemonic && static_cast<int>(wParam) == d->mnemonic)
            ClickBitmapButton(window);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && (d->state & Pushed))
            ClickBitmapButton(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A mouse press is ignored while the space bar holds the button down.
        if (InsideShrunk(window, lParam) && !(d->state & Pushed)) {
            if (GetFocus() != window)
                SetFocus(window);
            SetBitmapButtonState(Held | (message == WM_LBUTTONDBLCLK ? DoubleClicked : 0), window, true);
            // With the capture, moves and the release still arrive here when the mouse has left
            // the button.
            SetCapture(window);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (d->state & Held)
            SetBitmapButtonState(Outside, window, !InsideShrunk(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (d->state & Held) {
            // The capture is given up before the click, so the parent's handler does not run with
            // the mouse still captured.
            ReleaseCapture();
            // Releasing outside cancels the click: the bits are cleared and the parent hears
            // nothing.
            if (d->state & Outside)
                SetBitmapButtonState(Held | Outside | DoubleClicked, window, false);
            else
                ClickBitmapButton(window);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT BitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // Parsed before the static procedure runs; afterwards the window text is replaced by the
        // bare label, so the options no longer show in it.
        BitmapControlText text = ParseBitmapControlText(TextOf(window));
        LRESULT result = CallWindowProcW(staticProc, window, message, wParam, lParam);
        SetWindowTextA(window, text.label.c_str());
        return result;
    }
    if (message == WM_PAINT) {
        // No bitmap to draw yet (see above): the control only validates its area.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return CallWindowProcW(staticProc, window, message, wParam, lParam);
}

int RegisterBitmapControlClasses(HINSTANCE instance) {
    std::u16string buttonName = LoadWideString(ProgramString::BitmapButtonClass);
    WNDCLASSW wc{};
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK. The redraw flags repaint the whole
    // button on a size change, as its frame and centred label depend on the size.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BitmapButtonProc;
    wc.cbWndExtra = kButtonExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = buttonName.c_str();
    RegisterClassW(&wc);
    WNDCLASSW st{};
    GetClassInfoW(nullptr, LoadWideString(ProgramString::StaticWindowClass).c_str(), &st);
    std::u16string controlName = LoadWideString(ProgramString::BitmapControlClass);
    // The original procedure and extra size must be saved before the fields are overwritten below.
    staticProc = st.lpfnWndProc;
    staticExtra = st.cbWndExtra;
    // The copy belongs to this instance, not to the whole process as the system's class does.
    st.style &= ~CS_GLOBALCLASS;
    // The added bytes follow those the static class uses itself, so its own data keeps its
    // offsets.
    st.cbWndExtra += kControlExtraBytes;
    st.lpfnWndProc = BitmapControlProc;
    st.hInstance = instance;
    st.lpszClassName = controlName.c_str();
    RegisterClassW(&st);
    return 1;
}

// Windows refuses to unregister a class that still has windows, so they must be destroyed first.
void UnregisterBitmapControlClasses(HINSTANCE instance) {
    UnregisterClassW(LoadWideString(ProgramString::BitmapButtonClass).c_str(), instance);
    UnregisterClassW(LoadWideString(ProgramString::BitmapControlClass).c_str(), instance);
}
