/*
 * Moves a play cursor through the score while music plays. Start saves the graphics scales, puts
 * tool and selection aside and draws the view into an off-screen bitmap; Update then reads the
 * player's time, advances the timeline, brings the measure into sight and redraws the cursor if it
 * moved. The cursor is painted straight onto the window and removed by copying from the bitmap, so
 * the bitmap must be redrawn after each page turn or scroll. Stop undoes what Start changed and
 * must run even when following ended early.
 */
#include "Scv/Win/Shell/ViewFollower.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <cmath>

namespace {

// The colour of the play cursor in the display colour table.
constexpr int32_t kPlayCursorColorCategory = 19;
// The marker above the cursor: half as wide as it is high, at the screen's 96 dots an inch.
constexpr int32_t kMarkerWidth = 96 / 16;
// At 96 dots an inch this gives 12 rows, and the width above gives 6 pixels on each side of the
// cursor.
constexpr int32_t kMarkerHeight = 96 / 8;

HWND ActiveView() {
    CScorvoView* view = GetActiveScoreView();
    return view ? view->m_hWnd : nullptr;
}

// The window rectangle of the measure's staves in the system of its report: the highest top and the lowest bottom.
RECT MeasureExtent(const IMTRACKER& first) {
    // Starts from the frame passed in, so a measure with no other matching report still gives a
    // rectangle.
    EHRECT hull = first.frameRect;
    for (int32_t i = 0, n = CountIMTReports(); i < n; ++i) {
        const IMTREPORT* r = GetIMTReportAt(i);
        if (!r || r->measure != first.measure || r->system != first.system || IsEmptyRect(r->frameRect))
            continue;
        // Vertical report coordinates grow upwards, so the larger top and the smaller bottom widen
        // the hull.
        hull.top = std::max(hull.top, r->frameRect.top);
        hull.bottom = std::min(hull.bottom, r->frameRect.bottom);
    }
    return ReportRectToWindow(hull);
}

// The window x of a position in the measure, from the layout's place of that position in the frame.
int32_t CursorX(const IMTRACKER& frame, int32_t position) {
    const int32_t frameX = frame.MDURToFrameX(position, false, 0);
    // The zoom is a percentage: with left 100, frameX 50 and drawZoom 50 the sum 150 becomes 75,
    // which is then scaled to the units of the report rectangles.
    const int32_t x = RoundToInt((frame.left + frameX) * frame.drawZoom / 100.0L) * kHiResPerMVPU;
    return ReportRectToWindow(EHRECT{x, frame.frameRect.top, x + kHiResPerMVPU, frame.frameRect.bottom}).left;
}

} // namespace

ViewFollower::ViewFollower() = default;
ViewFollower::~ViewFollower() = default;

RECT ViewFollower::CursorRect() const {
    if (!drawn_)
        return RECT{};
    return RECT{cursorX_ - kMarkerWidth, cursorTop_ - kMarkerHeight, cursorX_ + kMarkerWidth,
                cursorTop_ + cursorHeight_ + 1};
}

void ViewFollower::Start(MusicPoint point, int16_t pass, int32_t timeBase) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    // Both flags start equal but part later: active_ means that Stop has something to restore,
    // following_ that the cursor still moves.
    active_ = following_ = settings.Has(PlaybackSettingFlag::kFollowView) && ActiveView();
    if (!active_)
        return;
    view_ = ActiveView();
    viewZoom_ = GetCurrentZoom();
    SetToolAndSelectionAside();
    scrollView_ = GetCurrentViewMode() == ViewMode::Scroll;
    if (!scrollView_) {
        const int16_t page = PageSpec::FindPageOfMeasure(point.measure);
        if (page > 0 && page != GetCurrentPage())
            SetCurrentPage(page, BarRedraw::Now);
    }
    // The scales must be saved before ApplyViewScale overwrites them, since Stop puts these values
    // back.
    const GState& g = GetGState();
    savedDrawingScale_ = g.uniformZoom;
    savedFontScale_ = g.fontScaling;
    ApplyViewScale();
    followRepeats_ = settings.Has(PlaybackSettingFlag::kRepeats);
    startPoint_ = point;
    startPass_ = pass;
    timeBase_ = timeBase;
    restartTime_ = timeBase;
    timeline_.Start(point, pass, timeBase, followRepeats_, !scrollView_);
    nextDue_ = 0;
    // No real time is expected to equal this value, so the first Update is not taken for a
    // repeated one.
    lastTime_ = 0x7FFFFFFF;
    drawn_ = false;
    cursorX_ = cursorTop_ = cursorHeight_ = 0;
    RECT client{};
    ::GetClientRect(view_, &client);
    // A window without area gets no bitmap; EraseCursor then lets the view repaint itself instead.
    offscreen_ = client.right > 0 && client.bottom > 0 ? GdiDC::CreateBitmap(client.right, client.bottom) : nullptr;
    ::UpdateWindow(view_);
    RedrawFollowView();
    // MIDI clock ticks carry the score time to the driver between the notes.
    SetFollowPlayback(true);
}

void ViewFollower::ApplyViewScale() const {
    // A zoom this close to zero is not used as the drawing scale; the font scale is set
    // regardless.
    constexpr float kNoZoom = 1.0f / (1 << 23);
    GState& g = GetGState();
    if (std::fabs(viewZoom_) > kNoZoom && viewZoom_ != g.uniformZoom)
        g.SetUniformScale(viewZoom_, true, false);
    g.SetFontScale(viewZoom_, true);
}

void ViewFollower::RedrawFollowView() {
    // Once the copy is drawn the view's scales are set again, so later measuring does not depend
    // on what the drawing left in the graphics state.
    if (offscreen_ && DrawViewCopy(*offscreen_, viewZoom_, PlayMode::All))
        ApplyViewScale();
}

// Scroll view moves by making the measure the current one; page view turns to its page and then
// scrolls as far as needed. Any move changes the reports and window positions, so the frame is
// looked up again and the edges are recomputed before returning. The output values count only when
// the result is true.
bool ViewFollower::ShowMeasure(int16_t measure, RECT& extent, int32_t& left, int32_t& right) {
    RECT client;
    ::GetClientRect(view_, &client);
    IMTRACKER frame;
    bool found = FindFirstReportOfMeasure(measure, &frame) >= 0;
    auto edges = [&] {
        extent = MeasureExtent(frame);
        const RECT r = ReportRectToWindow(frame.frameRect);
        left = r.left;
        right = r.right;
    };
    if (found)
        edges();
    if (scrollView_) {
        // The right edge is read only when the measure was found, because edges() has not set it
        // otherwise.
        if (!found || right > client.right) {
            // The cursor goes before the view moves, while the bitmap still matches what is on the
            // screen.
            EraseCursor();
            SetCurrentMeasure(measure, BarRedraw::Now);
            ::UpdateWindow(view_);
            RedrawFollowView();
            found = FindFirstReportOfMeasure(measure, &frame) >= 0;
            if (found)
                edges();
        }
        return found;
    }
    const int16_t page = PageSpec::FindPageOfMeasure(measure);
    // A measure can be missing from the reports or belong to another page; both cases lead to a
    // page turn and a fresh bitmap.
    if (!found || (page > 0 && page != GetCurrentPage())) {
        EraseCursor();
        if (page > 0)
            SetCurrentPage(page, BarRedraw::Now);
        ::UpdateWindow(view_);
        RedrawFollowView();
        found = FindFirstReportOfMeasure(measure, &frame) >= 0;
        if (!found)
            return false;
        edges();
    }
    int32_t dy = 0, dx = 0;
    const int32_t height = extent.bottom - extent.top;
    // Scrolls when the top is too near the window's top, below the window, or when the bottom is
    // cut off. In a window 600 high, staves from 500 to 700 give dy 450, which puts their top at
    // 50. Staves too tall to fit are brought to the same margin, so their beginning shows.
    if (extent.top < client.top + kVerticalMargin || extent.top > client.bottom ||
        (extent.bottom > client.bottom &&
         (height + kVerticalMargin < client.bottom - client.top || extent.top > client.top + kVerticalMargin)))
        dy = extent.top - client.top - kVerticalMargin;
    if (left < client.left || right > client.right)
        dx = left - client.left - kHorizontalMargin;
    // The clamp to zero can cancel the move: a measure near the page's top may ask for a negative
    // scroll, and then nothing is redrawn.
    const int32_t vertical = std::max(0, GetCurrentVerticalScroll() + dy);
    const int32_t horizontal = std::max(0, GetCurrentHorizontalScroll() + dx);
    if (vertical == GetCurrentVerticalScroll() && horizontal == GetCurrentHorizontalScroll())
        return true;
    EraseCursor();
    // Both bars are set for a later redraw so that the single UpdateWindow below paints the two
    // moves together.
    if (vertical != GetCurrentVerticalScroll())
        SetCurrentVerticalScroll(vertical, BarRedraw::Later);
    if (horizontal != GetCurrentHorizontalScroll())
        SetCurrentHorizontalScroll(horizontal, BarRedraw::Later);
    ::InvalidateRect(view_, nullptr, FALSE);
    ::UpdateWindow(view_);
    RedrawFollowView();
    if (FindFirstReportOfMeasure(measure, &frame) < 0)
        return false;
    edges();
    return true;
}

// Works at most once per interval unless forced. The early returns leave the last cursor on the
// screen, except at the end of the timeline, where it is erased.
void ViewFollower::Update(bool force) {
    if (!following_)
        return;
    const DWORD now = GetTickCount();
    // GetTickCount wraps to zero after about 49 days. With nextDue_ at 0xFFFFFFF0 and now at 0x10,
    // the due time lies far beyond now + 50 and is dropped; otherwise unforced updates would stall
    // until the counter caught up.
    if (nextDue_ > now + kUpdateInterval)
        nextDue_ = 0;
    if (now >= nextDue_)
        nextDue_ = now + kUpdateInterval;
    else if (!force)
        return;
    if (view_ != ActiveView()) {
        // The window closed or another one came to the front: the cursor stays where it was.
        following_ = false;
        return;
    }
    const int32_t time = ScvEtimeMIDI(PlayerQueue::kMain, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!timeline_.Advance(time)) {
        // Only following_ is cleared, so Stop still restores the scales, tool and selection, and
        // Restart can resume.
        following_ = false;
        EraseCursor();
        return;
    }
    const int16_t measure = timeline_.Measure();
    if (measure == 0 || time == lastTime_)
        return;
    RECT extent;
    int32_t left = 0, right = 0;
    if (!ShowMeasure(measure, extent, left, right))
        return;
    IMTRACKER frame;
    if (FindFirstReportOfMeasure(measure, &frame) < 0)
        return;
    // Keeps the cursor inside the measure. The inner max keeps the upper bound from falling below
    // the lower, which std::clamp requires: left 40 and right 40 give the range 40 to 40, not 40
    // to 39.
    const int32_t x = std::clamp(CursorX(frame, timeline_.PositionAt(time)), left, std::max(left, right - 1));
    lastTime_ = time;
    // Time often advances by less than a pixel; leaving an unchanged cursor alone avoids flicker.
    if (drawn_ && x == cursorX_ && extent.top == cursorTop_ && extent.bottom - extent.top == cursorHeight_)
        return;
    EraseCursor();
    cursorX_ = x;
    cursorTop_ = extent.top;
    cursorHeight_ = extent.bottom - extent.top;
    DrawCursor();
}

// Returns the time given, or 0 when inactive. Each call moves the limit: after a start at 0 and a
// restart at 5000, a restart at 2000 counts as a jump back and rewinds the timeline and view to
// the start point, while one at 6000 only resumes.
int32_t ViewFollower::Restart(int32_t time) {
    if (!active_)
        return 0;
    if (time < restartTime_) {
        EraseCursor();
        timeline_.Start(startPoint_, startPass_, timeBase_, followRepeats_, !scrollView_);
        if (scrollView_) {
            SetCurrentMeasure(startPoint_.measure, BarRedraw::Now);
        } else {
            const int16_t page = PageSpec::FindPageOfMeasure(startPoint_.measure);
            if (page > 0 && page != GetCurrentPage())
                SetCurrentPage(page, BarRedraw::Now);
        }
        ::UpdateWindow(view_);
        RedrawFollowView();
        // Forgets the last time so that the next Update draws even if the player reports the same
        // time again.
        lastTime_ = 0x7FFFFFFF;
    }
    restartTime_ = time;
    following_ = true;
    return time;
}

void ViewFollower::Stop() {
    if (!active_)
        return;
    // The cursor must be erased before the bitmap is released, because erasing copies from it.
    EraseCursor();
    offscreen_.reset();
    SetFollowPlayback(false);
    BringToolAndSelectionBack();
    GState& g = GetGState();
    g.SetFontScale(savedFontScale_, true);
    if (g.uniformZoom != savedDrawingScale_)
        g.SetUniformScale(savedDrawingScale_, true, false);
    active_ = following_ = false;
    view_ = nullptr;
}

void ViewFollower::SetToolAndSelectionAside() {
    ScorvoTool& tool = GetCurrentTool();
    const bool entryTool = tool.toolId == kCmdSpeedyEntryTool || tool.toolId == kCmdKeyflowTool;
    // An entry tool is switched off while the region is read and cleared, then on again, so that
    // the final deactivation below treats every tool alike.
    if (entryTool)
        tool.DeactivateTool(ToolMode::Temporary);
    savedRegion_ = GetStoredCurrentRegion();
    savedRegionPart_ = GetCurrentRegionPart();
    ClearCurrentRegion();
    ::InvalidateRect(view_, nullptr, FALSE);
    if (entryTool)
        tool.ActivateTool(ToolMode::Temporary);
    // Remembers whether the tool really went off; only then is it activated again at the stop.
    toolAside_ = tool.DeactivateTool(ToolMode::Temporary);
}

void ViewFollower::BringToolAndSelectionBack() {
    SetCurrentRegion(savedRegion_, savedRegionPart_);
    if (toolAside_)
        GetCurrentTool().ActivateTool(ToolMode::Temporary);
    toolAside_ = false;
    // The window may have been destroyed during playback.
    if (view_ && ::IsWindow(view_))
        ::InvalidateRect(view_, nullptr, FALSE);
}

void ViewFollower::DrawCursor() {
    if (drawn_ || !view_)
        return;
    HDC dc = GetDC(view_);
    if (!dc)
        return;
    const COLORREF colour = GetDisplayColorAlways(kPlayCursorColorCategory, false, false, 0);
    // A marker pointing down at the cursor's top, one row of pixels at a time, then the line through the staves.
    for (int32_t row = 0; row < kMarkerHeight; ++row) {
        // The integer division narrows the marker: row 0 has half 6 and is 13 pixels wide, row 11
        // has half 0 and is a single pixel.
        const int32_t half = kMarkerWidth * (kMarkerHeight - row) / kMarkerHeight;
        const int32_t y = cursorTop_ - kMarkerHeight + row;
        WindowCore::FillSolid(dc, RECT{cursorX_ - half, y, cursorX_ + half + 1, y + 1}, colour);
    }
    WindowCore::FillSolid(dc, RECT{cursorX_, cursorTop_, cursorX_ + 1, cursorTop_ + cursorHeight_ + 1}, colour);
    ReleaseDC(view_, dc);
    WindowCore::FlushWindow(view_);
    drawn_ = true;
}

void ViewFollower::EraseCursor() {
    if (!drawn_)
        return;
    // Cleared before the window check, so a cursor whose window is gone counts as erased.
    drawn_ = false;
    if (!view_ || !::IsWindow(view_))
        return;
    // The right edge is exclusive and the widest marker row includes cursorX_ + kMarkerWidth,
    // hence the extra pixel.
    const RECT r{cursorX_ - kMarkerWidth, cursorTop_ - kMarkerHeight, cursorX_ + kMarkerWidth + 1,
                 cursorTop_ + cursorHeight_ + 1};
    HDC dc = offscreen_ ? GetDC(view_) : nullptr;
    if (!dc) {
        // Without the off-screen view the view paints the area again from its page.
        ::InvalidateRect(view_, &r, FALSE);
        ::UpdateWindow(view_);
        return;
    }
    offscreen_->PaintPartOnto(WindowCore::CairoOf(dc), r.left, r.top, r.left, r.top, r.right - r.left,
                              r.bottom - r.top);
    ReleaseDC(view_, dc);
    WindowCore::FlushWindow(view_);
}
