#pragma once
// Table cell controls: small objects (not windows) that a list table owns for some of its cells. The table asks
// a cell to draw itself in its rectangle, hands it the presses that land in it, and passes on what the cell
// sends it through TABLECELL_NOTIFY.

#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Mfc/AfxWin.h"

#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <string>

// From a cell to its table: wParam a code below, lParam a value.
constexpr UINT TABLECELL_NOTIFY = WM_USER + 0x1000;
constexpr int CELL_ITEM_CHOSEN = 0xA000;
constexpr int CELL_ITEM_PREVIEW = 0xB000;
constexpr int CELL_CLOSE_POPUP = 0xC000;
constexpr int CELL_BUTTON_PRESSED = 0xD000;
// The draw states in which a cell shows its highlight.
inline constexpr UINT kHighlightStates = ODS_SELECTED | ODS_FOCUS;

// A cell text as the cells show it: converted to the system code page and back.
std::u16string ThroughCodePage(const ScvUString& text);

class SVTableCellCtrl {
public:
    static constexpr int32_t kDisabled = 1;

    virtual ~SVTableCellCtrl() = default;
    virtual void Init(HWND table, const ScvUString& text, int value);
    virtual void Draw(CDC* dc, const RECT& cell, UINT itemState) = 0;
    // The pixels the column needs for this cell.
    virtual int GetPreferredWidth() { return 0; }
    // The editing flag, cleared.
    virtual bool EndEdit();
    virtual void BeginEdit() { editing_ = true; }
    virtual void ClosePopup() {}
    // The cell's rectangle after the table changed its column widths.
    virtual void Reposition(const RECT&) {}
    // The cell's rectangle just before a press.
    virtual void SetCellRect(const RECT&) {}
    virtual bool MouseHookA(UINT, int, int) { return true; }
    virtual bool MouseHookB(UINT, int, int) { return true; }
    virtual bool OnLButtonDown(UINT flags, int x, int y);
    virtual bool MouseHookC(UINT, int, int) { return true; }
    virtual bool MouseHookD(UINT, int, int) { return true; }
    virtual bool KeyHook(int, int) { return true; }
    virtual void FocusLeaveHook(CWnd*) {}
    virtual void FocusEnterHook(CWnd*) {}
    virtual void MoveHook(int, int) {}
    virtual void SpareHook(int, int, int) {}
    // True when the cell's value changed.
    virtual bool OnCellNotify(int, int) { return false; }

    ScvUString GetText() const { return text_; }
    int32_t GetValue() const { return value_; }
    // Set by a press that reached the click area; the table reads and clears it.
    bool IsClickConsumed() const { return clickConsumed_; }
    void ClearClickConsumed() { clickConsumed_ = false; }
    void SetStyleBits(int32_t bits) { styleBits_ |= bits; }
    void ClearStyleBits(int32_t bits) { styleBits_ &= ~bits; }
    void SetDisabled(bool disabled) { disabled ? SetStyleBits(kDisabled) : ClearStyleBits(kDisabled); }
    bool IsEnabled() const { return !(styleBits_ & kDisabled); }

protected:
    void InitFields(HWND table, const ScvUString& text, int value, bool underline);
    // The text inset in the rectangle (the right edge further in by an arrow's strip unless fullWidth); UTF-16
    // texts other than tree cells' pass through the system code page, as they always have.
    void DrawCellText(CDC& dc, const RECT& rect, COLORREF colour, bool unicode, bool fullWidth);
    // The width of the text followed by "i" in the cell font (the text taken through the system code page first
    // when asked).
    int TextWidth(bool throughCodePage = false) const;

    ScvUString text_;
    int32_t value_ = 0;
    HWND table_ = nullptr;
    bool editing_ = false;
    bool clickConsumed_ = false;
    int32_t styleBits_ = 0;
    CFont font_;
};

class SVTableCellButton : public virtual SVTableCellCtrl {
public:
    bool OnLButtonDown(UINT flags, int x, int y) override;
    // What a press inside the click area does.
    virtual bool Activate(UINT flags, int x, int y) = 0;
    virtual bool HasValue() { return !text_.IsEmpty(); }
    virtual int GetButtonWidth();
    const RECT& ClickArea() const { return clickArea_; }

protected:
    // Fills a selected or focused cell with the highlight, an arrow's strip left out; true when highlighted.
    bool DrawHighlight(CDC& dc, const RECT& rect, UINT state, bool arrowShown);

    RECT clickArea_{};
};

// An icon that acts as a button: icon 29 is "off" and shows nothing, 30 "on", 38 cannot be pressed.
class SVTableCellIconButton : public SVTableCellButton {
public:
    static constexpr int kIconOff = 29;
    static constexpr int kIconOn = 30;
    static constexpr int kIconNotPressable = 38;

    void Init(HWND table, const ScvUString& text, int value) override;
    void SetCellRect(const RECT& cell) override { clickArea_ = cell; }
    void Draw(CDC* dc, const RECT& cell, UINT itemState) override;
    bool Activate(UINT flags, int x, int y) override;
    bool OnCellNotify(int code, int value) override;

private:
    int32_t iconId_ = 0;
};

// A link that opens the editor window of a virtual-instrument slot (the low 16 bits of the value).
class SVTableCellEditPlayer : public SVTableCellButton {
public:
    static constexpr COLORREF kLinkColour = 0xFF0000; // RGB(0, 0, 255)

    void Init(HWND table, const ScvUString& text, int value) override;
    int GetButtonWidth() override;
    void Draw(CDC* dc, const RECT& cell, UINT itemState) override;
    bool Activate(UINT flags, int x, int y) override;
};

// The expander at the left of a tree row.
class SVTableCellTreeCtrl : public SVTableCellButton {
public:
    void SetCellRect(const RECT& cell) override;
    void Draw(CDC* dc, const RECT& cell, UINT itemState) override;
    bool Activate(UINT flags, int x, int y) override;
    int GetPreferredWidth() override { return TextWidth(); }
};
