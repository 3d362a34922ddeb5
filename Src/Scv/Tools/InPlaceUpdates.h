#pragma once
// In-place updates of the score view after a tool changed an item: the page is played again from its display list
// into an off-screen copy of the view and only the collected update rectangles reach the window. ScvEditor brackets
// a drawing that may be recorded into the page's display list; ScvDeleter shows the page without some recorded
// objects before the tool deletes them.

#include "Mensor/Graf/Output/BoundsRecorder.h"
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

private:
    friend class ScvDeleter;
    void AcquireDC();
    // The whole client area is refreshed unless the tool narrows the rectangles.
    void ResetUpdateRectsToClient();
    // Closes an open update (replaying when asked) and, when it replayed, copies the rectangles to the window.
    void Close(bool replay);
    // Starts drawing into the copy at the zoom with the origin of the page's last drawing.
    bool BeginDrawing();
    // The paper, the page's display list in the play mode and the current tool's overlays, into the copy.
    void PlayPage(int32_t playMode);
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

class ScvDeleter {
public:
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
