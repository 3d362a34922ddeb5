#pragma once
// A scrolled text shown in a dialog: a placeholder item of the dialog becomes a display window that draws one styled
// text block at the control's zoom, laid out to the window's width, scrolled vertically with a scroll-bar item of the
// dialog. The text is built in place (inserts and style changes go straight to the block, outside any undo).

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class EDIT_TEXT_BLOCK_SESSION;

class EDIT_TEXT_SCROLLER {
public:
    EDIT_TEXT_SCROLLER();
    virtual ~EDIT_TEXT_SCROLLER();
    EDIT_TEXT_SCROLLER(const EDIT_TEXT_SCROLLER&) = delete;
    EDIT_TEXT_SCROLLER& operator=(const EDIT_TEXT_SCROLLER&) = delete;

    // Takes the display window (a child of the dialog at the item id) and the scroll bar (none: no scrolling).
    void Attach(HWND dialog, int displayItemId, int styleItemId, HWND displayWindow, HWND scrollBar, bool editable,
                int menuMode);
    // An empty text in the interface font, laid out to the window's width.
    void LoadEmpty();
    // The text shown; none before a text was loaded.
    EDIT_TEXT_BLOCK_SESSION* GetBlock() { return session_.get(); }
    // Replaces the units [start, end) by an 8-bit text in the system code page; false when the text was refused.
    bool ReplaceText8(int start, int end, const char* text);
    // Gives the masked attributes of the style to the units [start, end) (clamped to the text).
    void ApplyStyle(int start, int end, const TextStyle& style, const TEXT_STYLE_MASK& mask);
    void Layout();
    // Shows the text from its top.
    void BeginShowing();
    void Redraw();
    void FinishEditing();
    // 0 line up, 1 line down, 2 page up, 3 page down, 4 and 5 to the position; other codes do nothing.
    void VScroll(int code, int position);
    void Paint(HDC dc);
    void OnSize();
    void Close();

    int ScrollOffset() const { return scrollOffset_; }
    int ScrollMaximum() const;
    // The laid-out text's height in pixels.
    int ContentHeight();

private:
    void ScrollTo(int position);
    void UpdateScrollRange();
    // Pixels a MVPU at the control's zoom.
    double Scale() const;

    HWND dialog_ = nullptr;
    int displayItemId_ = 0;
    int styleItemId_ = 0;
    HWND displayWindow_ = nullptr;
    HWND scrollBar_ = nullptr;
    std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> session_;
    RECT client_{};
    int32_t layoutWidth_ = 0;
    int scrollOffset_ = 0;
    bool editable_ = false;
    int menuMode_ = 8;
    int zoom_ = 100;
};

// The display window's procedure (through the dialog layer's display window class; the scroller is its data).
int EditTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* scroller);
