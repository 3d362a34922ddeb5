#pragma once
// The score view follows a live performance when the document's playback settings ask for it: a play cursor (a
// small marker above the staves and a line through them) moves through the measure that sounds, and the view
// turns pages or scrolls so that the measure stays in sight. With the repeats option the cursor walks the
// repeats as the performance does. While it follows, the drawing and font scales are the view's zoom, and the
// cursor is taken away by copying back the view as an off-screen bitmap holds it.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class GdiDC;

class ViewFollower : public ViewFollowing {
public:
    ViewFollower();
    ~ViewFollower() override;
    ViewFollower(const ViewFollower&) = delete;
    ViewFollower& operator=(const ViewFollower&) = delete;

    void Start(MusicPoint point, int16_t pass, int32_t timeBase) override;
    void Update(bool force) override;
    void Stop() override;
    // A jump back before the time the follower last (re)started at: the cursor returns to the start point.
    int32_t Restart(int32_t time) override;

    bool IsActive() const { return active_; }
    bool IsFollowing() const { return following_; }
    int16_t CurrentMeasure() const { return timeline_.Measure(); }
    // Where the cursor was drawn last in the view's window (empty while it is not drawn).
    RECT CursorRect() const;
    // The view as the follower drew it off the screen (null while it does not follow).
    GdiDC* OffscreenView() const { return offscreen_.get(); }

    // Device pixels between the measure and the window's edges when the view scrolls to it.
    static constexpr int32_t kHorizontalMargin = 30;
    static constexpr int32_t kVerticalMargin = 50;
    static constexpr DWORD kUpdateInterval = 50;

private:
    // While the view follows, the current tool is off and the selection is put aside, so that neither draws over
    // the music that sounds; both come back at the stop.
    void SetToolAndSelectionAside();
    void BringToolAndSelectionBack();
    // Brings the measure into the view; false when it is not drawn there.
    bool ShowMeasure(int16_t measure, RECT& extent, int32_t& left, int32_t& right);
    void DrawCursor();
    void EraseCursor();
    // The drawing and font scales at the view's zoom, as the view draws.
    void ApplyViewScale() const;
    // The view drawn again into the off-screen bitmap, from the page's display list at the view's zoom.
    void RedrawFollowView();

    bool active_ = false;
    bool following_ = false;
    bool scrollView_ = false;
    FollowTimeline timeline_;
    MusicPoint startPoint_;
    int16_t startPass_ = 1;
    int32_t timeBase_ = 0;
    bool followRepeats_ = false;
    // A time before this one means the performance went back to its start.
    int32_t restartTime_ = 0;
    DWORD nextDue_ = 0;
    int32_t lastTime_ = 0x7FFFFFFF;
    int32_t cursorX_ = 0, cursorTop_ = 0, cursorHeight_ = 0;
    bool drawn_ = false;
    HWND view_ = nullptr;
    bool toolAside_ = false;
    SCVREGION savedRegion_{};
    int16_t savedRegionPart_ = 0;
    float viewZoom_ = 100;
    float savedDrawingScale_ = 100, savedFontScale_ = 100;
    std::unique_ptr<GdiDC> offscreen_;
};
