#pragma once
// Draggers: modal trackers that show live feedback over two off-screen copies of the drawn view, a clean copy
// played from the page's display list (without the dragged items) and a work copy that holds the feedback of the
// current position. Between moves only the union of where the feedback was and where it is reaches the window,
// and the work copy is repaired from the clean copy where the feedback was drawn.

#include "Mensor/Output/BoundsRecorder.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/Tools/TrackMouse.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScvDragger : public ScvTrackMouse {
public:
    // The score view of the current document window at the zoom of its last drawing.
    ScvDragger() : ScvDragger(nullptr, 0) {}
    // A zoom of 0 is that of the last drawing.
    ScvDragger(HWND window, float zoom);
    ~ScvDragger() override;

    bool OnBeginTrack() override;
    bool OnEndTrack() override;
    bool OnMove() override { return true; }
    // Takes the window's context and draws the clean copy, copied into the work copy; the new rectangles hold the
    // client rectangle.
    virtual void PrepareDrawing();
    // The page's display list played into the current context (every item).
    virtual void DrawPagePart();

    void ClearUpdateRects() { newRects.Clear(); }
    void ResetUpdateRectsToClient();
    // Adds a device rectangle, merged with one it overlaps when that covers no more area than the two.
    void AddUpdateRect(const RECT& rect) { newRects.AddRect(rect); }
    void AddUpdateRects(const UpdateRectList& rects);
    // Blits the union of the previous and the new rectangles from the work copy, then repairs the work copy from
    // the clean copy under the new rectangles, which become the previous ones; the new ones hold the client
    // rectangle again.
    void RedrawFeedback();

    // The copy the feedback is drawn into, null when none could be made.
    GdiDC* WorkCopy() const { return work.get(); }
    GdiDC* CleanCopy() const { return clean.get(); }
    const UpdateRectList& NewRects() const { return newRects; }
    const UpdateRectList& PreviousRects() const { return previousRects; }

    float zoom = 100;
    bool repaintAtEnd = true;

protected:
    // The clean copy drawn again from the display list in the play mode.
    void DrawCleanCopy(int32_t playMode);

private:
    void BlitToWindow(const GdiDC* source, const RECT& r);

    std::unique_ptr<GdiDC> clean, work;
    HDC windowDC = nullptr;
    UpdateRectList newRects, previousRects;
};

// A dragger of drawn items: the items recorded under its report ids are left out of the clean copy, so that they
// seem lifted off the page.
class ScvObjectDragger : public ScvDragger {
public:
    explicit ScvObjectDragger(std::vector<int32_t> ids, HWND window = nullptr, float zoom = 0)
        : ScvDragger(window, zoom), draggedIds(std::move(ids)) {}
    void PrepareDrawing() override;
    void DrawPagePart() override;
    void SetDragRects(const UpdateRectList& rects);
    // The lifted items drawn into the work copy as they were, moved by (dx, dy) device pixels.
    void DrawLiftedItems(int32_t dx, int32_t dy);

    std::vector<int32_t> draggedIds;
    // Whether the lifted items themselves follow the mouse (over the feedback of the helper, which covers them).
    bool showLifted = false;
};

class ScvDragHelper;

// An object dragger whose feedback and change come from its tool's drag helper.
class ScvHelperDragger : public ScvObjectDragger {
public:
    using ScvObjectDragger::ScvObjectDragger;
    bool OnBeginTrack() override;
    bool OnMove() override;
    bool OnEndTrack() override;

protected:
    virtual ScvDragHelper& Helper() = 0;

private:
    // The helper's rectangles, with lifted items a margin of device pixels around each.
    void SetFeedbackRects();
    static constexpr int32_t kLiftedMargin = 2;
};

// What a tool supplies for the feedback of its dragged item.
class ScvDragHelper {
public:
    virtual ~ScvDragHelper() = default;
    // Draws the feedback at the start into the work copy, filling rects; whether the drag may go on.
    virtual bool BeginDrag(GdiDC& work, POINT start) = 0;
    // The feedback for the offset from the start, device pixels.
    virtual bool Move(GdiDC& work, int32_t dx, int32_t dy) = 0;
    // Commits or abandons (moved false) the change; fills rects with what to restore.
    virtual bool EndDrag(POINT start, POINT current, bool moved) = 0;

    // The current page's display list records what is drawn next at the zoom, unless a list records already;
    // whether this started it. Its end: whether the recording changed the list.
    static bool BeginPageRecording(float zoom);
    static bool EndPageRecording();

    UpdateRectList rects;
};

// Records what a tool draws between Begin and End into the current page's display list, after what it holds; a
// recording already running takes the drawing instead (and is left running).
class ScvRecorder {
public:
    virtual ~ScvRecorder() = default;
    // At the drawing state's zoom, or at the one given.
    bool Begin();
    bool Begin(float zoom);
    void End();
    // The same, appending the non-zero ids of the items drawn since Begin, in the list's order.
    void End(std::vector<uint32_t>& ids);

private:
    int32_t start = 0;
    bool began = false;
};

// The outline of a dragged item's rectangle (device pixels at the start) moved by the mouse's offset.
class OutlineDragHelper : public ScvDragHelper {
public:
    explicit OutlineDragHelper(const RECT& start) : start(start) {}
    bool BeginDrag(GdiDC& work, POINT) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT, POINT, bool) override;

private:
    void Draw(GdiDC& work, int32_t dx, int32_t dy);

    RECT start;
};
