#pragma once
// The bars of a document window: the measure bar along the bottom in scroll and third view (bar 201), the page
// bar along the bottom in page view (bar 203) and the vertical scroll bar along the right edge (bar 202). Each
// is a dialog bar of its document window; its positions are the window's scroll position.

#include "Mensor/File/Options/LayerVisibility.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/AfxControls.h"

#include <cstdint>

// Private messages of the bars: the measure bar goes to the measure its field names, the page bar to a page.
inline constexpr UINT kGoToTypedMeasureMessage = 32009;
inline constexpr UINT kGoToPageMessage = 32014;

// Dialog templates of the bars and their items.
inline constexpr UINT kMeasureBarTemplate = 5030;
inline constexpr UINT kVerticalBarTemplate = 5031;
inline constexpr UINT kPageBarTemplate = 5032;
inline constexpr int kBarFieldItem = 1005;
inline constexpr int kBarScrollItem = 1006;
inline constexpr int kPageCountItem = 1007;
inline constexpr int kVerticalScrollItem = 1015;
inline constexpr int kFirstPageItem = 120;

// A layer button of the measure and page bars: a click gives the main window the focus back and brings the idle
// text, and still reaches the window as the layer command.
class SVLayerButton : public CButton {
public:
    void OnClicked();
};

// The field, layer buttons and scroll bar of a bottom bar's template, taken over by the bar's own controls.
void SubclassBottomBarItems(CDialogBar& bar, CEdit& field, SVLayerButton (&layers)[kLayerCount], CScrollBar& scroll);
// The range of a bar's scroll bar as its owner gives it: the least and greatest positions and the page (at least
// 1), the thumb as long as the page.
void WriteScrollRange(CScrollBar& scroll, int32_t minimum, int32_t maximum, int32_t pageSize);
void ReadScrollRange(const CScrollBar& scroll, int32_t& minimum, int32_t& maximum, int32_t& pageSize);

// The field of the measure bar: digits (any character while measures show as the score displays them); Tab and
// Enter go to the measure, End, Home, Up, Down, + and - change the number in the field only.
class SVMeasureEditCntl : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SVMeasureDialogBar : public CDialogBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    void SetMeasureRange(int16_t first, int16_t last);
    void GetMeasureRange(int16_t& first, int16_t& last) const;
    int16_t GetMeasure() const;
    // Clamped into the range and shown in the field; whether the position changed.
    bool SetMeasure(int16_t measure);
    void FocusMeasureEdit();
    void PageForward();
    void PageBack();
    // The measure the field names as the score displays measures (0 when none).
    int16_t ReadMeasureField() const;
    void WriteMeasureField(int16_t measure);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnHorizontalScroll(WORD code);
    void GoToTypedMeasure();
    void PageBy(int direction);
    // Tells the current tool and redraws the window's views after the position moved.
    void Moved(int how);

    SVMeasureEditCntl edit_;
    CScrollBar scroll_;
    SVLayerButton layers_[kLayerCount];
};

// The page field: digits only; Tab and Enter go to the typed page, End, Home, Up, Down, + and - go to the page
// they name at once, the focus staying.
class SVPageEditCntl : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SVPageDialogBar : public CDialogBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    // The horizontal scroll bar of the page view: positions minimum to maximum, a page of the given size.
    void SetScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize);
    void GetScrollRange(int32_t& minimum, int32_t& maximum, int32_t& pageSize) const;
    int32_t GetHorizontalPos() const;
    bool SetHorizontalPos(int32_t position, bool followPage);
    int16_t GetPage() const { return page_; }
    // Redraw: 0 none, 1 the views with hint 4104, 2 with hint 8, 3 the active view's background erased.
    void GoToPage(int16_t page, int redraw, bool tellTool, bool scrollToPage);
    // The page asked for by the user: the views redrawn, the tool told, the view scrolled to it.
    void TurnToPage(int16_t page) { GoToPage(page, 1, true, true); }
    // The page taken quietly: nothing redrawn, told or scrolled (the views' ranges still follow it).
    void TakePage(int16_t page) { GoToPage(page, 0, false, false); }
    void FocusPageField();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    int32_t ScrollStep(WORD code) const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnHorizontalScroll(WORD code);
    // Steps one page and on while the mouse button stays down, waiting 500 ms three times, then 125 ms.
    void StepWhileHeld(int direction);

    CScrollBar scroll_;
    SVLayerButton layers_[kLayerCount];
    SVPageEditCntl edit_;
    int16_t page_ = 1;
    CButton first_, previous_, next_, last_;
};

class SVVerticalScrollBar : public CDialogBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    void SetScrollRange(int32_t minimum, int32_t maximum, int32_t pageSize);
    void GetScrollRange(int32_t& minimum, int32_t& maximum, int32_t& pageSize) const;
    int32_t GetVerticalPos() const;
    bool HasScrollBar() const { return scroll_.m_hWnd != nullptr; }
    bool SetVerticalPos(int32_t position, bool followPage);
    int32_t ScrollStep(WORD code) const;
    // The staff last named in the status bar while scrolling (0: none).
    int16_t NamedStaff() const { return namedStaff_; }

    // A wheel turn over the bar or the score view: a tenth of its delta up (positive) or down, the tool told.
    void OnMouseWheel(int delta);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnVerticalScroll(WORD code);
    void ShowScrollFeedback(int32_t position);

    CScrollBar scroll_;
    int16_t namedStaff_ = 0;
};
