#pragma once
// A scrolled text edited in a dialog: a placeholder item of the dialog becomes a display window that draws one styled
// text block at the control's zoom, laid out to the window's width, scrolled vertically with a scroll-bar item of the
// dialog. Keys, clicks and edit commands go to the text's editing session (each change one document undo step, the
// text's own undo list keeping them); the caret follows the edits and the style at the caret can be shown.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class EDIT_TEXT_BLOCK_SESSION;

// Text tags of the texts the control edits.
namespace EditTextTag {
inline constexpr uint16_t LyricVerse = 2001;
inline constexpr uint16_t LyricChorus = 2002;
inline constexpr uint16_t LyricSection = 2003;
inline constexpr uint16_t TextBlock = 2004;
inline constexpr uint16_t Expression = 2005;
inline constexpr uint16_t KindEight = 2006;
inline constexpr uint16_t KindTen = 2009;
} // namespace EditTextTag

// The undo caption of a stored text.
inline constexpr int32_t kEditTextSaveCaption = 5622;

// The text engine's display kind of a text kind (the text tag tells the lyric kinds apart).
int DisplayKindOfTextKind(int textKind, uint16_t textTag);

// Told when the style at the caret may have changed.
class EditTextStyleListener {
public:
    virtual ~EditTextStyleListener() = default;
    virtual void RefreshStyleControls(bool focusEditor) = 0;
};

// Whether the text of the control's clients changed since it was last stored, when, and the document undo step of
// the first change not yet recorded (0: none).
void MarkTextModified();
void SetTextModified(bool modified, bool clearMark, uint32_t undoNumber);
bool IsTextModified();
uint32_t GetTextModifiedTime();
uint32_t GetTextModifiedUndoNumber();

class EDIT_TEXT_SCROLLER {
public:
    EDIT_TEXT_SCROLLER();
    virtual ~EDIT_TEXT_SCROLLER();
    EDIT_TEXT_SCROLLER(const EDIT_TEXT_SCROLLER&) = delete;
    EDIT_TEXT_SCROLLER& operator=(const EDIT_TEXT_SCROLLER&) = delete;

    // Takes the display window (a child of the dialog at the item id) and the scroll bar (none: no scrolling).
    void Attach(HWND dialog, int displayItemId, int styleItemId, HWND displayWindow, HWND scrollBar, bool editable,
                int menuMode, int32_t value = 0, EditTextStyleListener* ownerPage = nullptr);
    // An empty text in the interface font, laid out to the window's width.
    void LoadEmpty();
    // A stored text (tag 2004, or 2006 for kind 8 and 2009 for kind 10) with the block settings of its text block.
    bool LoadTextNumber(uint16_t number, int16_t spacing, bool percentSpacing, bool wordWrap, int textKind,
                        const MENSORFONT& font, bool saveFirst);
    bool LoadTaggedText(uint16_t number, uint16_t tag, int textKind, const MENSORFONT& font, bool saveFirst);
    // A caret text not yet stored (number 0).
    bool LoadString(const char16_t* text, uint16_t tag, int textKind, const MENSORFONT& font);
    // Stores the text under its number (a new one of its tag when it has none) in one undo step; the number.
    uint16_t SaveText();

    // The text shown; none before a text was loaded.
    EDIT_TEXT_BLOCK_SESSION* GetBlock() { return session_.get(); }
    uint16_t TextNumber() const { return textNumber_; }
    uint16_t TextTag() const { return textTag_; }
    int DisplayKind() const { return displayKind_; }
    int MenuMode() const { return menuMode_; }
    void SetMenuMode(int mode) { menuMode_ = mode; }
    bool IsEditable() const { return editable_; }
    int Zoom() const { return zoom_; }

    // Replaces the units [start, end) by an 8-bit text in the system code page; false when the text was refused.
    bool ReplaceText8(int start, int end, const char* text);
    // Gives the masked attributes of the style to the units [start, end) (clamped to the text).
    void ApplyStyle(int start, int end, const TextStyle& style, const TEXT_STYLE_MASK& mask);
    // Gives the selection (or the insertion style) the masked attributes as one edit.
    void ApplySelectionStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask);
    void Layout();
    // Shows the text from its top.
    void BeginShowing();
    void Redraw();
    void FinishEditing();

    // Keys as TextEditKey gives them; false when refused.
    bool KeyDown(uint32_t key, bool shift, bool ctrl);
    // A click at a client point of the display window.
    bool MouseDown(POINT point, bool shift, bool ctrl, int clicks);
    // An edit or text menu command; false when not carried out.
    bool Command(UINT id);
    // 0 line up, 1 line down, 2 page up, 3 page down, 4 and 5 to the position; other codes do nothing.
    void VScroll(int code, int position);
    void Paint(HDC dc);
    void OnSize();
    void SetZoom(int percent);
    void ShowCaret(bool focus);
    void HideCaret();
    // Brings the line into view: a line taller than the window to its bottom.
    void EnsureVisible(int line);
    void Close();

    int ScrollOffset() const { return scrollOffset_; }
    int ScrollMaximum() const;
    // The laid-out text's height in pixels.
    int ContentHeight();
    // The states of the edit commands for the Edit menu: enabled, by command id.
    bool IsCommandEnabled(UINT id, bool undoAllowed, bool enableOptional);

private:
    bool LoadCaretText(const char16_t* text, uint16_t tag, uint16_t number, int textKind, const MENSORFONT& font,
                       int16_t spacing, bool percentSpacing, bool wordWrap, bool saveFirst);
    void ScrollTo(int position);
    void UpdateScrollRange();
    void UpdateView();
    void AfterEdit(bool towardsEnd);
    void UpdateStyleDisplay();
    // Pixels a MVPU at the control's zoom.
    double Scale() const;

    HWND dialog_ = nullptr;
    int displayItemId_ = 0;
    int styleItemId_ = 0;
    HWND displayWindow_ = nullptr;
    HWND scrollBar_ = nullptr;
    uint16_t textTag_ = EditTextTag::TextBlock;
    uint16_t textNumber_ = 0;
    std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> session_;
    RECT client_{};
    int32_t layoutWidth_ = 0;
    int scrollOffset_ = 0;
    bool editable_ = false;
    bool caretAllowed_ = true;
    bool caretShown_ = false;
    int textKind_ = 0;
    int displayKind_ = 8;
    int menuMode_ = 8;
    int32_t value_ = 0;
    int zoom_ = 100;
    EditTextStyleListener* ownerPage_ = nullptr;
};

// The display window's procedure (through the dialog layer's display window class; the scroller is its data).
int EditTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* scroller);
