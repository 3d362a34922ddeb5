#pragma once
// The document window: the frame of one score window with its score view (control id 50) and the bars around it,
// the view-mode switch, zoom, scrolling, page and measure stepping, and the window title.

#include "Platform/Mfc/AfxFrame.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Shell/Bars/DocumentBars.h"
#include "Scv/Win/Shell/Bars/Rulers.h"

#include <cstdint>
#include <memory>

class CScorvoView;
struct DocWindowState;

// The score pane's control id and the bars' ids in each document window.
inline constexpr UINT kScorePaneId = 50;
inline constexpr UINT kMeasureBarId = 201;
inline constexpr UINT kVerticalBarId = 202;
inline constexpr UINT kPageBarId = 203;

// Redraw arguments of the position setters: none, a redraw of the current window at once, a redraw of it later.
namespace BarRedraw {
inline constexpr int None = 0;
inline constexpr int Now = 1;
inline constexpr int Later = 2;
} // namespace BarRedraw

// What the frame reads of its measure, page and vertical bars.
struct DocumentBarValues {
    int16_t measure = 1, measureLast = 1;
    int16_t page = 1, pageCount = 1;
    int32_t horizontal = 0, horizontalMax = 0;
    int32_t vertical = 0, verticalMax = 0;
    bool enabled = true;
};

class CScorvoChildFrame : public CMDIChildWnd {
public:
    DECLARE_DYNCREATE(CScorvoChildFrame)
    CScorvoChildFrame() = default;

    CScorvoView* GetScoreView() const;
    DocWindowState* GetWindowState() const;

    bool SetViewMode(int mode, bool redraw, int16_t position);
    // -1 returns to the remembered zoom; true when the zoom changed.
    bool SetZoom(int16_t percent);
    void RememberViewState();
    bool RecalcScrollRanges();
    bool SetMeasure(int16_t measure, int redraw);
    bool SetPage(int16_t page, int redraw);
    void SetVerticalPosition(int32_t position, int redraw);
    // The same, and with notify the current tool hears that the view scrolled when it moved; whether it moved.
    bool ScrollToVertical(int32_t position, int redraw, bool notify);
    void SetHorizontalPosition(int32_t position, int redraw);
    // A height of the score in device pixels at the window's zoom.
    int32_t DeviceHeight(int32_t height) const;
    void PageDown();
    void PageUp();
    void EnableFrameControls(bool enable, bool barsOnly);
    DocumentBarValues Bars() const;
    SVMeasureDialogBar& MeasureBar() { return measureBar_; }
    SVPageDialogBar& PageBar() { return pageBar_; }
    SVVerticalScrollBar& VerticalBar() { return verticalBar_; }
    // The view shows where the bars stand.
    void ApplyScroll();
    // In page view with rulers shown, both rulers take the corner of the page under the scroll position as zero.
    void UpdateRulers();
    void ShowRulers(bool show);
    bool RulersShown() const { return rulersShown_; }
    SVRuler* HorizontalRuler() const { return horizontalRuler_.get(); }
    SVRuler* VerticalRuler() const { return verticalRuler_.get(); }
    // The device offset of the drawing origin in the score view.
    POINT GetDrawOrigin() const;

    void RecalcLayout(BOOL notify = TRUE) override;
    // The document's title, ":n" for a second window of it, and " - " with the part's name in a linked part.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // " - " and the current part's name; empty for the score or a part without a name.
    static CString GetPartTitleSuffix();
    CWnd* CreateView(CCreateContext* context, UINT id) override;
    // The current tool is switched off and on again for the window that becomes active: its view timers and
    // input belong to the active score view (its menu stays).
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
    // The mixer forgets the window's strips when it goes.
    void OnDestroy() override;

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(CREATESTRUCTW* cs) override;

private:
    // The measure bar (201), the vertical scroll bar (202) and the page bar (203).
    bool CreateBars();
    // The bottom bar of the view mode: the page bar in page view, the measure bar otherwise.
    void ShowModeBars(int mode);
    void PageViewSwitch(int16_t page);
    void ScrollViewSwitch(int mode, int16_t measure);
    void UpdateViews(LPARAM hint);
    // After a change that may move every page: the view built anew and every view of the score updated.
    void RebuildViews();
    // The positions given to the view, and its redraw as the argument of the setters asks.
    void Redraw(int redraw);
    // In page view a page further (a negative step: back) through the page bar, elsewhere a screenful of measures.
    void StepPageOrMeasures(int16_t step);
    // The page from its top, drawn at once.
    void GoToPage(int16_t page);

    void OnPageUp() { PageUp(); }
    void OnPageDown() { PageDown(); }
    void OnPreviousPage() { StepPageOrMeasures(-1); }
    void OnNextPage() { StepPageOrMeasures(1); }
    void OnFirstPage() { GoToPage(1); }
    void OnLastPage() { GoToPage(Bars().pageCount); }
    void OnUpdateNotFirstPage(CCmdUI* ui);
    void OnUpdatePageCount(CCmdUI* ui);
    void OnUpdateNotLastPage(CCmdUI* ui);
    void OnPageView() { SetViewMode(0, true, 0); }
    void OnScrollView() { SetViewMode(1, true, 0); }
    void OnToggleView();
    void OnUpdatePageView(CCmdUI* ui);
    void OnUpdateScrollView(CCmdUI* ui);
    void OnUpdateLayout();
    void OnUpdateLayoutKeepFrozen() { RunLayoutCommand(false); }
    void OnUpdateLayoutUnfreeze() { RunLayoutCommand(true); }
    void RunLayoutCommand(bool unfreeze);
    void OnFitMusic();
    void OnMoveMeasuresUp();
    void OnMoveMeasuresDown();
    void OnUpdateMoveMeasures(CCmdUI* ui);
    void OnToggleRulers() { ShowRulers(!rulersShown_); }
    void OnUpdateToggleRulers(CCmdUI* ui);
    void OnMassEdit(UINT command);
    void OnAppendMeasures();
    void OnUpdateAppendMeasures(CCmdUI* ui);

    void OnGuideCommand(UINT command);
    void OnUpdateGuideCommand(CCmdUI* ui);
    void OnManageParts();
    void OnToggleScoreManager();
    void OnUpdateScoreManager(CCmdUI* ui);
    void OnReassignSounds();
    void OnAutoGroupInstruments();
    void OnRespaceParts();
    void OnSmartShapeOptions();
    void OnDocumentFonts();
    void OnPlaybackOrder();
    void OnConvertTextFromMac();
    // The number of mixer strips the window shows, at most 16; the count kept.
    int SetMixerStripCount(int count);
    // Window > Mixer: the mixer window shown or hidden.
    void OnToggleMixer();
    void OnUpdateToggleMixer(CCmdUI* ui);
    void OnUpdateMassEdit(CCmdUI* ui);
    // One step back or forward, offered to the current tool first.
    void UndoOrRedo(bool redo);
    void OnUndo() { UndoOrRedo(false); }
    void OnRedo() { UndoOrRedo(true); }
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateRedo(CCmdUI* ui);
    void OnUpdateUndoOrRedo(CCmdUI* ui);
    // Select All: the current tool hears the command, then selects everything it selects.
    void OnSelectAll();
    void OnToolCommand(UINT command);
    void OnNothing() {}

    SVMeasureDialogBar measureBar_;
    SVPageDialogBar pageBar_;
    SVVerticalScrollBar verticalBar_;
    std::unique_ptr<SVRuler> horizontalRuler_, verticalRuler_;
    bool rulersShown_ = false;
    int16_t rememberedZoom_ = 0;
    int32_t rememberedVertical_ = 0, rememberedHorizontal_ = 0;
    POINT rememberedOrigin_{kPageViewOriginInset, kPageViewOriginInset};
    bool rememberedValid_ = false;
};
