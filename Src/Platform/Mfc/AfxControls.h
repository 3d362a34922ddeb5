#pragma once
// The framework's thin classes over the common controls: a button, an edit field, a scroll bar and a spin button.
// Each is attached to (or takes over) a control window and sends it the control's messages.

#include "Platform/Mfc/AfxWin.h"

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        (void)noScroll;
    }
    void LimitText(int characters) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(characters)); }
};

class CScrollBar : public CWnd {
public:
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    // The position before.
    int SetScrollPos(int position, BOOL redraw = TRUE) {
        const int old = static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(position), redraw));
        if (redraw)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return old;
    }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
        SendMessage(SBM_SETRANGE, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
        if (redraw)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    void GetScrollRange(int* minimum, int* maximum) const {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    }
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE) {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        return TRUE;
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
};

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper) {
        SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    }
    int GetPos32() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    int SetPos32(int position) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position)); }
};
