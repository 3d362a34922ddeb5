#pragma once
// The score view of a document window: it keeps the window's view state (DocWindowState), which is loaded into the
// program's globals while the window is current, paints the pages of the score through the page view into its
// backing image, turns update hints into invalidation, and carries the view commands (layers, zoom, redraw).

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Views/PageView.h"

#include <cstdint>
#include <memory>

class CScorvoDoc;
class CScorvoChildFrame;

// View update hints: the low two bits are the redraw level.
namespace UpdateHint {
inline constexpr LPARAM RedrawLevelMask = 0x03;
inline constexpr LPARAM NoErase = 0x04;
inline constexpr LPARAM CurrentWindowOnly = 0x08;
inline constexpr LPARAM OtherWindowsOnly = 0x10;
inline constexpr LPARAM PaintNow = 0x1000;
inline constexpr LPARAM ValidateOnly = 0x3000;
} // namespace UpdateHint

// The top margin of the third view above its first staff, in page units (the scroll view keeps its own per window).
inline constexpr int32_t kThirdViewTopMargin = 144;

// The zoom limits of a window: 10-1000 per cent, from 64 in the third view mode.
inline constexpr int16_t kSmallestZoom = 10;
inline constexpr int16_t kSmallestThirdViewZoom = 64;
inline constexpr int16_t kLargestZoom = 1000;

// The view state of one document window. The page view's own part of it (view mode, zoom, page, scroll
// position, redraw level, pending area) is the ScoreView the page view paints from.
struct DocWindowState {
    int16_t documentKey = 0;
    int16_t rememberedPart = 0;
    int16_t furtherValue = 0;
    uint8_t furtherFlag = 0;
    int32_t measurementUnit = 0;
    uint8_t redrawMarker = 0;
    int16_t scrollViewListId = 0;
    int16_t thirdViewListId = 0;
    int32_t pageHeight = 0;
    int32_t baseOffsetY = 0, baseOffsetX = 0;
    int16_t currentLayer = 0;
    int16_t paintSuppression = 0;
    int16_t pageArrangement = 0;
    int32_t scrollViewTop = 288;
    int32_t caretPosition = 0;
    int16_t caretStaff = 1;
    int16_t caretMeasure = 1;
    int32_t caretValue = 4;
    ScoreView view;
    // The window's selection handles; the current list while the window is current.
    SelectionHandleList handles;

    DocWindowState() { view.redrawLevel = RedrawLevel::Replay; }
    int16_t PartSelector() const { return static_cast<int16_t>(view.part); }
    int ViewMode() const { return view.viewMode; }
    int16_t Zoom() const { return static_cast<int16_t>(view.Zoom()); }
    void SetZoom(int16_t zoom) { (view.part != 0 ? view.partZoom : view.scoreZoom) = zoom; }
    // A new window: view mode and zoom from the settings, everything else at its start value.
    void InitFromSettings();
    // The globals of the program into the state, and back (the page stays the window's own).
    void SaveCurrent();
    void MakeCurrent(bool notify);
};

class CScorvoView : public CView, public PrintWindow {
public:
    DECLARE_DYNCREATE(CScorvoView)
    CScorvoView() = default;
    ~CScorvoView() override;

    CScorvoDoc* GetDocument() const;
    DocWindowState* GetWindowState() const { return state_.get(); }
    int16_t GetDocumentKey() const { return state_ ? state_->documentKey : 0; }
    int GetRedrawLevel() const { return state_ ? state_->view.redrawLevel : RedrawLevel::Rebuild; }
    CScorvoChildFrame* GetChildFrame() const;
    bool IsActive() const { return active_; }

    // The view's frame becomes (or stops being) the current document window.
    void MakeCurrentWindow();
    void ReleaseCurrentWindow();
    void EnableFrameBars(bool enable);
    void SuspendPainting(int16_t count);
    void ResumePainting(int16_t count);
    void SetViewCursor(HCURSOR cursor);
    HCURSOR GetViewCursor() const { return cursor_; }
    // The zoom at which the page fits the client area (or its width); the current zoom when that fails.
    int16_t FitPageZoom(int16_t page, bool widthOnly = false);
    // Shows the measure of the staff (both 0: the first measure shown).
    void ShowMeasure(int16_t staff, int16_t measure);
    // The window shows a linked part (0 or a part that does not exist: the score) at the staff and measure.
    void SwitchPart(int16_t part, int16_t staff, int16_t measure);
    void SetRepaintPending() { repaintPending_ = true; }

    void EnterPrintState() override;
    void LeavePrintState(bool redraw) override;
    void RestoreAfterPrinting() override;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CCmdTarget* hintObject) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnDraw(HDC) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The zoom steps of zoom in and zoom out.
    static int16_t NextZoomStep(int16_t zoom, bool larger);

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnPaint() override;

private:
    void OnLayer(UINT id);
    void OnUpdateLayer(CCmdUI* ui);
    void OnZoomPreset(UINT id);
    void OnUpdateZoomPreset(CCmdUI* ui);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomBack();
    void OnFitPage();
    void OnUpdatePageViewOnly(CCmdUI* ui);
    // One of the page view's arrangements (one page, rows, a horizontal row, a column; facing pages or not).
    void OnPageArrangement(UINT id);
    void OnRedraw();
    void OnRefreshPageView();
    void OnDimHiddenEntries();
    void OnUpdateDimHiddenEntries(CCmdUI* ui);
    void OnRedrawDimmed();
    void OnUpdateRedrawDimmed(CCmdUI* ui);
    void OnPrint();
    void OnZoomPreset400();
    void OnZoomProgramPreset(UINT id);
    void OnUpdateZoomProgramPreset(CCmdUI* ui);
    void OnZoomOther();
    void OnUpdateZoomOther(CCmdUI* ui);
    void OnFitWidth();
    // View > Linked Parts: the window shows the score or one of its parts.
    void OnPartNavigation(UINT id);
    void OnUpdatePartNavigation(CCmdUI* ui);
    void OnNothing() {}
    void OnNothingRange(UINT) {}
    void ApplyZoom(int16_t zoom);
    // The bars' measure, vertical and horizontal positions, as the window shows them again when it is current.
    void RememberPositions();

    std::unique_ptr<DocWindowState> state_;
    // The view state of a print job, current while the job runs.
    std::unique_ptr<DocWindowState> printState_;
    bool repaintPending_ = false;
    int32_t savedVertical_ = 0, savedHorizontal_ = 0;
    int16_t savedMeasure_ = 0;
    HCURSOR cursor_ = nullptr;
    bool active_ = false;
};
