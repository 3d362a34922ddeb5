#pragma once
// In-place updates of the score view after a tool changed an item: the page is played again from its display list
// into an off-screen copy of the view and only the collected update rectangles reach the window. ScvEditor brackets
// a drawing that may be recorded into the page's display list; ScvDeleter shows the page without some recorded
// objects before the tool deletes them.

#include "Mensor/Output/BoundsRecorder.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScvEditor {
public:
    // The current document window's score view at the zoom of the page's last drawing.
    ScvEditor();
    ScvEditor(HWND window, float zoom);
    ~ScvEditor();
    ScvEditor(const ScvEditor&) = delete;
    ScvEditor& operator=(const ScvEditor&) = delete;

    // Opens the update: the rectangles become the client rectangle, the current context draws into the copy at the
    // zoom, and with record the drawing is recorded into the page's display list. False without a copy (nothing
    // opens); else whether recording started.
    bool BeginUpdate(bool record);
    // Closes the update. The page is played again into the copy when forced, or unless suppressed when the
    // recording changed the list; only then do the rectangles reach the window.
    void EndUpdate(bool suppress, bool force);

    bool IsValid() const { return copy != nullptr; }
    float GetZoom() const { return zoom; }

    // The device rectangles the update copies to the window; callers add to them.
    UpdateRectList& GetUpdateRects() { return rects; }
    void ClearUpdateRects() { rects.Clear(); }
    // The whole client area is refreshed unless the tool narrows the rectangles.
    void ResetUpdateRectsToClient();
    void AddUpdateRect(const RECT& device) { rects.AddRect(device); }
    // A page rectangle (1/64 MVPU) at the zoom of the update, 2 pixels wider each way; the empty marker adds nothing.
    void AddUpdatePageRect(const RECT& hiRes) { rects.AddPageRect(hiRes); }
    void AddUpdateRects(const UpdateRectList& list) {
        list.ForEach([this](const RECT& r) { rects.AddRect(r); });
    }
    void SetUpdateRects(const UpdateRectList& list) {
        ClearUpdateRects();
        AddUpdateRects(list);
    }
    void CopyUpdateRects(const UpdateRectList& list) { rects = list; }
    void AcquireDC();

protected:
    bool IsOpen() const { return open; }
    // Stops a running recording; whether it changed the page's display list.
    bool StopRecording();
    // Closes an open update (replaying when asked) and, when it replayed, copies the rectangles to the window.
    void Close(bool replay);

private:
    friend class ScvDeleter;
    // Starts drawing into the copy at the zoom with the origin of the page's last drawing.
    bool BeginDrawing();
    // The paper, the page's display list in the play mode and the current tool's overlays, into the copy.
    void PlayPage(int32_t playMode);
    // The same, clipped to the bounds of the update rectangles.
    void PlayPagePart();
    void BlitRects();
    void BlitAll();

    HWND window = nullptr;
    float zoom = 100;
    std::unique_ptr<GdiDC> copy;
    HDC windowDC = nullptr;
    bool open = false;
    bool recording = false;
    UpdateRectList rects;
};

// An editor that also measures what the tool draws before and after its change, so that exactly the old and the
// new places are refreshed: BeginCapture, draw the item as it is, EndCapture; change it; BeginRepaint, draw it anew
// (recorded into the page's display list), EndRepaint.
class ScvUpdater : public ScvEditor {
public:
    ScvUpdater() = default;
    ~ScvUpdater();

    bool BeginCapture();
    void EndCapture();
    bool BeginRepaint();
    // The page is played again when the recording changed the display list, or when forced (the caller changed the
    // list outside the recording).
    void EndRepaint(bool force = false);

private:
    UpdateRectList oldBounds;
    BoundsRecorder bounds;
};

class ScvDeleter {
public:
    // The objects of the selected, visible selection handles of the current handle list are left out of the copy.
    ScvDeleter();
    // The objects recorded under the ids (0 hides nothing) are left out of the copy at once.
    explicit ScvDeleter(int32_t id);
    explicit ScvDeleter(const std::vector<int32_t>& ids);
    ~ScvDeleter();
    ScvDeleter(const ScvDeleter&) = delete;
    ScvDeleter& operator=(const ScvDeleter&) = delete;

    // The hidden objects leave the page's display list for good and the page without them reaches the window.
    // Without it, the objects are shown again when the deleter goes.
    void Show();

private:
    void Prepare(const std::vector<int32_t>& ids);

    ScvEditor view;
    bool shown = false;
};
