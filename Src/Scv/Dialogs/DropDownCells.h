#pragma once
// Drop-down table cells: a value with an arrow at the cell's right edge. The list cell drops down its own list
// window; the chooser cells open a modal chooser of the instrument database under the cell.

#include "Scv/Dialogs/TableCells.h"

#include "Platform/Mfc/AfxControls.h"

#include <deque>
#include <memory>

class SVTableCellDropDown : public SVTableCellButton {
public:
    ~SVTableCellDropDown() override;
    void SetCellRect(const RECT& cell) override;
    void Reposition(const RECT& cell) override;
    bool EndEdit() override;
    void ClosePopup() override;
    bool MouseHookC(UINT, int, int) override;
    bool MouseHookD(UINT, int, int) override;
    void FocusLeaveHook(CWnd* newFocus) override;
    void MoveHook(int, int) override;
    bool OnCellNotify(int code, int value) override;
    int GetPreferredWidth() override;
    void Draw(CDC* dc, const RECT& rect, UINT itemState) override;
    bool Activate(UINT flags, int x, int y) override;

    virtual void ScrollToSelection() {}
    virtual void GetPopupRect(RECT*) {}
    virtual bool SelectItem(int) { return false; }
    virtual void PreviewItem(int) {}

    void CloseDropDown();
    bool IsDropped() const { return dropped_; }
    bool IsInactive() const { return inactive_; }
    const RECT& ArrowRect() const { return arrowRect_; }
    CWnd* Popup() const { return popup_.get(); }

    // The pressed flag shared by every drop-down cell: it only changes how the arrow is drawn.
    static bool ArrowPressed();
    static void SetArrowPressed(bool pressed);

protected:
    // The width of the arrow and its edges.
    static int ArrowWidth();
    void HidePopup();

    std::unique_ptr<CWnd> popup_;
    RECT arrowRect_{};
    RECT cellRect_{};
    bool inactive_ = false;
    bool dropped_ = false;
};

class SVTableCellComboBox;

// The list a list cell drops down: shown rows, a highlighted row and a scroll bar when there are more items.
class SVTableScrollListWnd : public CWnd {
public:
    virtual bool CreateList(HWND table, SVTableCellCtrl* cell);
    // The index of the highlighted item.
    int HighlightedItem() const;
    int HighlightedRow() const { return highlighted_; }
    void SetHighlightedRow(int row) { highlighted_ = row; }
    int ScrollPosition() const;
    bool HasScrollBar() const;
    CScrollBar& ScrollBar() { return scrollBar_; }
    void Commit();

    DECLARE_MESSAGE_MAP()

private:
    void OnPaint(WPARAM, LPARAM);
    void OnLButtonDown(WPARAM, LPARAM point);
    void OnMouseMove(WPARAM, LPARAM point);
    void OnVScroll(WPARAM code, LPARAM);
    void OnKeyDown(WPARAM key, LPARAM);
    void OnKeyUp(WPARAM key, LPARAM);
    void OnMouseWheel(WPARAM wParam, LPARAM);
    RECT ItemArea() const;
    int ShownRows() const;
    void Close();

    HWND table_ = nullptr;
    SVTableCellComboBox* cell_ = nullptr;
    int highlighted_ = 0;
    CScrollBar scrollBar_;
};

class SVTableCellComboBox : public SVTableCellDropDown {
public:
    SVTableCellComboBox();
    ~SVTableCellComboBox() override;
    // The text is the current text and the items, each after a line feed.
    void Init(HWND table, const ScvUString& text, int value) override;
    void GetPopupRect(RECT* out) override;
    bool SelectItem(int index) override;
    void ScrollToSelection() override;

    virtual void DrawItem(CDC* dc, const RECT& r, const ScvUString& text, bool highlighted);
    virtual bool TrackPressed(UINT flags, POINT pt);
    virtual void SetSharedStyleBits(int bits);
    virtual void ClearSharedStyleBits(int bits);
    virtual int GetStyleBits();

    int VisibleRows() const { return visibleRows_; }
    int SelectedIndex() const { return selected_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Null outside the items.
    const ScvUString* Item(int index) const;
    SVTableScrollListWnd& List() { return *static_cast<SVTableScrollListWnd*>(popup_.get()); }

private:
    int32_t visibleRows_ = 10;
    int32_t selected_ = 0;
    std::deque<ScvUString*> items_;
};

// A cell whose choice is made in a modal chooser under it.
class SVTableCellDropdownDialog : public SVTableCellDropDown {
public:
    bool HasValue() override { return value_ >= 0 && !text_.IsEmpty(); }
    bool Activate(UINT flags, int x, int y) override;
    int GetPreferredWidth() override { return TextWidth(true) + ArrowWidth(); }
    bool MouseHookB(UINT, int, int) override { return true; }
    // Runs the chooser with its top-left at the screen point; true when the value changed.
    virtual bool ShowChooser(const POINT& screenPoint) = 0;

protected:
    // The value and text chosen: the table reports the value for the last pressed cell.
    void Commit(int32_t value, const ScvUString& text);
};

class SVTableCellInstrumentFamily : public SVTableCellDropdownDialog {
public:
    SVTableCellInstrumentFamily() = default;
    explicit SVTableCellInstrumentFamily(bool restricted) : restricted_(restricted) {}
    // The value is the instrument id; the text is its name.
    void Init(HWND table, const ScvUString& text, int value) override;
    bool ShowChooser(const POINT& screenPoint) override;
    ScvUString GetValueText();

private:
    bool restricted_ = false;
};

class SVTableCellSoundGroup : public SVTableCellDropdownDialog {
public:
    // The text is a sound identifier; a known one becomes the sound's name and id.
    void Init(HWND table, const ScvUString& text, int value) override;
    bool ShowChooser(const POINT& screenPoint) override;
};
