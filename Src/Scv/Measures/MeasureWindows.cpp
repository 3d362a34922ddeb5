// The split-point and beat-chart windows: one of each at most, process-wide, children of the score view over (or
// under) the measure's frame, painting their handles into their own backing image.

#include "Scv/Measures/MeasureWindows.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>

namespace {

// A stored record holds six 16-bit values, twelve bytes; the static_assert in SaveSplitPoints ties
// the two constants together, so neither can change alone.
constexpr int kPointsPerIncident = 6;
constexpr int kIncidentBytes = 12;

// Keeps the pixel place for drawing and the stored value side by side, because converting back
// loses precision. With a strip of 200 pixels and a scale of 4096, value 1000 draws at x = 48, and
// 48 would convert back to 983. A handle that is not dragged is therefore saved with the value it
// was loaded with.
struct StripHandle {
    int32_t x = 0;
    int32_t value = 0;
    bool selected = false;
};

// Lives from OpenSplitWindow to the window's WM_DESTROY, which puts it back to defaults. The
// changed flag means the handles differ from what was loaded, and stored means they have been
// written back; both are needed for the edit to be kept. The grabbed index counts only while
// dragging is set.
struct SplitWindowState {
    HWND window = nullptr;
    int16_t measure = 0;
    int32_t stripWidth = 0, scale = 0;
    std::vector<StripHandle> handles;
    bool changed = false, dragging = false, transaction = false, stored = false;
    size_t grabbed = 0;
    SplitDragLimits limits;
    HWND previousCapture = nullptr;
};
SplitWindowState split;

// A beat's pair of handles: its time position on the top row, its place in the chart on the bottom row.
struct BeatPair {
    // The column number addresses the beat when it is deleted, the position addresses it when it
    // is moved; top and bottom are pixels along the strip, derived from the chart.
    int16_t column = 0;
    int32_t position = 0;
    int32_t top = 0, bottom = 0;
    bool selected = false;
};

// The pairs are a pixel copy of the stored chart. Edits go to the chart first and the pairs are
// then rebuilt from it, so nothing has to be saved when the window closes.
struct BeatWindowState {
    HWND window = nullptr;
    int16_t measure = 0;
    int32_t width = 0;
    std::vector<BeatPair> beats;
};
BeatWindowState beat;

const GlobalReset windowsReset([] {
    split = SplitWindowState{};
    beat = BeatWindowState{};
});

int32_t HalfHandleX() {
    return GetHandleSizeX() / 2;
}
int32_t HalfHandleY() {
    return GetHandleSizeY() / 2;
}
// The strip's x = 0 lies half a handle and one pixel in from the window's left.
int32_t StripOrigin() {
    return HalfHandleX() + 1;
}

// The right and bottom edges of a RECT are exclusive, hence the extra 1 that keeps the square
// centred. With a handle size of 6 and x = 10, it runs from 7 to 14 and covers pixels 7 to 13.
RECT HandleRect(int32_t x, int32_t y) {
    return RECT{x - HalfHandleX(), y - HalfHandleY(), x + HalfHandleX() + 1, y + HalfHandleY() + 1};
}

// The background is filled first so that a beat's connecting line does not show through the
// handle. The frame is drawn on the last pixels inside the rectangle, and a selected handle gets a
// solid core two pixels in.
void PaintHandle(HDC dc, int32_t x, int32_t y, bool selected) {
    const RECT r = HandleRect(x, y);
    WindowCore::FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    WindowCore::SolidLine(dc, POINT{r.left, r.top}, POINT{r.right - 1, r.top}, 1, text);
    WindowCore::SolidLine(dc, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, 1, text);
    WindowCore::SolidLine(dc, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}, 1, text);
    WindowCore::SolidLine(dc, POINT{r.left, r.bottom - 1}, POINT{r.left, r.top}, 1, text);
    if (selected)
        WindowCore::FillSolid(dc, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, text);
}

// UpdateWindow has WM_PAINT handled at once instead of leaving it behind the queued mouse moves,
// so handles keep up with a drag.
void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

std::u16string ClassName(UINT id) {
    return LoadWideString(id);
}

// False when the measure has no entry in the report table or its frame has no width. Both windows
// divide by this width when they turn pixels into stored units, so callers must give up on false.
bool FrameOf(int16_t measure, RECT& frame) {
    IMTRACKER tracker;
    if (FindFirstReportOfMeasure(measure, &tracker) < 0)
        return false;
    frame = ReportRectToWindow(tracker.frameRect);
    return frame.right > frame.left;
}

// A small window of its own over the score view, at a client point of the view.
HWND CreateOverView(UINT classNameId, HWND view, POINT at, int32_t width, int32_t height) {
    // A popup window is placed in screen coordinates, unlike the view's client point handed in.
    ClientToScreen(view, &at);
    const std::u16string name = ClassName(classNameId);
    // The owner is the top-level window, which keeps the popup above it and has it destroyed along
    // with it.
    return CreateWindowExW(0, name.c_str(), u"", WS_POPUP | WS_VISIBLE | WS_BORDER, at.x, at.y, width, height,
                           GetTopLevelAncestor(view), nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Split-point window

int32_t SplitY() {
    return HalfHandleY() + 1;
}

std::vector<int32_t> SplitXs() {
    std::vector<int32_t> xs;
    for (const StripHandle& h : split.handles)
        xs.push_back(h.x);
    return xs;
}

// Needs the measure, strip width and scale already set in the state; the handles keep the stored
// order, which the neighbour limits and the insert index rely on.
void LoadSplitHandles() {
    split.handles.clear();
    for (int16_t position : LoadSplitPoints(split.measure))
        split.handles.push_back(
            StripHandle{SplitPointToStripX(position, split.stripWidth, split.scale), position, false});
}

void PaintSplit(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    for (const StripHandle& h : split.handles)
        PaintHandle(dc, StripOrigin() + h.x, SplitY(), h.selected);
    EndPaint(window, &paint);
}

// The handle whose square holds the strip point, -1 when none.
int SplitHandleAt(int32_t x, int32_t y) {
    for (size_t i = 0; i < split.handles.size(); ++i) {
        const RECT r = HandleRect(split.handles[i].x, SplitY() - 0);
        if (x >= r.left && x < r.right && y + 0 >= r.top - SplitY() && y < r.bottom + SplitY())
            return static_cast<int>(i);
    }
    return -1;
}

// Writes the points while the transaction begun by OpenSplitWindow is still open. The stored flag
// must be set before DestroyWindow, because WM_DESTROY is handled inside that call and decides
// there whether to keep or cancel the edit.
void StoreAndCloseSplit() {
    std::vector<int16_t> points;
    for (const StripHandle& h : split.handles)
        points.push_back(static_cast<int16_t>(h.value));
    SaveSplitPoints(split.measure, points);
    split.stored = true;
    // Copied out because WM_DESTROY resets the whole state before DestroyWindow returns.
    const bool changed = split.changed;
    DestroyWindow(split.window);
    if (changed)
        UpdateScoreViews(ViewUpdateHint::Full);
    GetCurrentTool().Reactivate();
}

// Here x is measured along the strip, with 0 at the start of the measure, while y stays in window
// coordinates. Both are computed for every message but mean something only in the mouse cases.
LRESULT SplitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t x = GET_X_LPARAM(lParam) - StripOrigin(), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT:
        PaintSplit(window);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT client;
        GetClientRect(window, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The window holds the mouse capture from the moment it opens, so presses outside it
        // arrive here too. Such a press finishes the editing and saves the points.
        if (!PtInRect(&client, at)) {
            StoreAndCloseSplit();
            return 0;
        }
        for (StripHandle& h : split.handles)
            h.selected = false;
        const int found = SplitHandleAt(x, y);
        if (found >= 0) {
            split.grabbed = static_cast<size_t>(found);
            split.handles[split.grabbed].selected = true;
            // Taken once per drag: the neighbours stand still while one handle moves, so the
            // limits hold until the button is released.
            split.limits = SplitPointLimits(SplitXs(), split.grabbed, split.stripWidth, GetHandleSizeX());
            split.dragging = true;
        }
        Repaint(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The index is tested again because Delete can shorten the list while the button is still
        // down.
        if (split.dragging && split.grabbed < split.handles.size()) {
            // If the neighbours leave no room, the upper bound is raised to the lower one, since
            // std::clamp requires low <= high.
            const int32_t limited =
                std::clamp(x, split.limits.left + 1, std::max(split.limits.left + 1, split.limits.right - 1));
            StripHandle& h = split.handles[split.grabbed];
            if (limited != h.x) {
                h.x = limited;
                h.value = StripXToSplitPoint(limited, split.stripWidth, split.scale);
                split.changed = true;
                Repaint(window);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        split.dragging = false;
        return 0;
    // A double click on a handle selects it; elsewhere on the strip it inserts a point at its
    // sorted place, unless the list already holds kMaxSplitPoints, beyond which SaveSplitPoints
    // would cut it off.
    case WM_LBUTTONDBLCLK: {
        const int found = SplitHandleAt(x, y);
        if (found >= 0) {
            split.handles[static_cast<size_t>(found)].selected = true;
        } else if (const int at = SplitInsertIndex(SplitXs(), x, split.stripWidth);
                   at >= 0 && static_cast<int>(split.handles.size()) < kMaxSplitPoints) {
            split.handles.insert(split.handles.begin() + at,
                                 StripHandle{x, StripXToSplitPoint(x, split.stripWidth, split.scale), false});
            split.changed = true;
        }
        Repaint(window);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
            const auto before = split.handles.size();
            split.handles.erase(std::remove_if(split.handles.begin(), split.handles.end(),
                                               [](const StripHandle& h) { return h.selected; }),
                                split.handles.end());
            // Compares sizes so that Delete with nothing selected does not count as a change.
            split.changed |= split.handles.size() != before;
            Repaint(window);
        }
        return 0;
    case WM_DESTROY:
        // Points stored are one undo step; a window closed by the tool stores nothing and leaves none.
        if (split.transaction && split.stored && split.changed)
            EndEditTransaction(true, true);
        else if (split.transaction)
            CancelEditTransaction();
        if (GetCapture() == window)
            ReleaseCapture();
        // Comes last, as the tests above still read the flags; from here on IsSplitWindowOpen
        // answers false.
        split = SplitWindowState{};
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Beat-chart window

int32_t BeatTopY() {
    return HalfHandleY() + 1;
}

// Measured from the client area, since the window's border takes part of the height it was created
// with.
int32_t BeatBottomY(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.bottom - HalfHandleY() - 1;
}

// The header's position and start are the full extents that map to the strip's width; the beats
// follow from column 2 until one fails to load. With a width of 200, header values 4096 and 800,
// and a column at position 1024 and start 240, the top handle lands at 50 and the bottom one at
// 60. A missing header or a non-positive extent leaves the list empty. The new pairs are all
// unselected.
void BuildBeatPairs() {
    beat.beats.clear();
    BEATCHART header;
    if (!LoadBeatChartHeader(beat.measure, header) || header.position <= 0 || header.start <= 0)
        return;
    BEATCHART column;
    for (int16_t n = 2; LoadBeatChartColumn(beat.measure, n, column); ++n)
        beat.beats.push_back(BeatPair{n, column.position,
                                      static_cast<int32_t>(int64_t{column.position} * beat.width / header.position),
                                      static_cast<int32_t>(int64_t{column.start} * beat.width / header.start)});
}

void PaintBeat(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    const int32_t bottom = BeatBottomY(window), origin = StripOrigin();
    for (const BeatPair& b : beat.beats) {
        WindowCore::SolidLine(dc, POINT{origin + b.top, BeatTopY()}, POINT{origin + b.bottom, bottom}, 1,
                              GetSysColor(COLOR_WINDOWTEXT));
        PaintHandle(dc, origin + b.top, BeatTopY(), b.selected);
        PaintHandle(dc, origin + b.bottom, bottom, b.selected);
    }
    EndPaint(window, &paint);
}

// The beat whose top (top row) or bottom handle holds the point, -1 when none.
int BeatAt(int32_t x, bool topRow) {
    for (size_t i = 0; i < beat.beats.size(); ++i) {
        const int32_t at = topRow ? beat.beats[i].top : beat.beats[i].bottom;
        if (x >= at - HalfHandleX() && x <= at + HalfHandleX())
            return static_cast<int>(i);
    }
    return -1;
}

// The score after a change of the chart: redrawn.
void BeatChartChanged() {
    BuildBeatPairs();
    Repaint(beat.window);
    UpdateScoreViews(ViewUpdateHint::Full);
}

struct BeatDrag {
    size_t index = 0;
    bool shift = false;
    int32_t total = 0;
};

// Runs its own message loop until the button is released, passing on messages other than this
// window's mouse moves. Every step is written to the chart straight away, inside one transaction,
// so the whole drag is a single edit.
void DragBeat(HWND window, size_t index, int32_t startX, bool shift) {
    BEATCHART header;
    if (!LoadBeatChartHeader(beat.measure, header) || beat.width <= 0)
        return;
    MSG message;
    const int32_t origin = StripOrigin();
    int32_t last = startX;
    bool moved = false;
    SetCapture(window);
    StartEditTransaction(LibraryString::BeatChartCaption);
    while (GetMessageW(&message, nullptr, 0, 0)) {
        if (message.message == WM_LBUTTONUP)
            break;
        if (message.message != WM_MOUSEMOVE || message.hwnd != window) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        const int32_t x = GET_X_LPARAM(message.lParam) - origin;
        int32_t dx = x - last;
        // Fetched afresh on each move, because BuildBeatPairs refills the vector and a reference
        // kept from the previous pass would dangle.
        const BeatPair& b = beat.beats[index];
        // Without Shift the beat stays between its neighbours; with Shift the beats after it move along.
        const int32_t low = index > 0 ? beat.beats[index - 1].bottom + 1 : 1;
        const int32_t high = !shift && index + 1 < beat.beats.size() ? beat.beats[index + 1].bottom - 1 : beat.width;
        // With neighbours at 30 and 60 and the beat at 50, a move of +20 is cut to +9, which
        // leaves the beat at 59.
        dx = std::clamp(b.bottom + dx, low, std::max(low, high)) - b.bottom;
        if (shift && !beat.beats.empty() && beat.beats.back().bottom + dx > beat.width)
            dx = 0;
        // Pixels become whole chart units, rounded towards zero. With a width of 400 and a header
        // start of 100, a move of 3 pixels gives 0 units and is skipped with last unchanged, so
        // small moves add up. A move of 5 gives 1 unit, last advances by 4, and the remaining
        // pixel counts towards the next move.
        const auto units = static_cast<int16_t>(int64_t{dx} * header.start / beat.width);
        if (units == 0)
            continue;
        SelectBeatChartCache(beat.measure);
        MoveBeatChartColumn(beat.measure, b.position, units, shift ? units : int16_t{0}, !shift);
        StoreBeatChartCache(beat.measure);
        last += static_cast<int32_t>(int64_t{units} * beat.width / header.start);
        moved = true;
        BuildBeatPairs();
        Repaint(window);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    EndEditTransaction(true, true);
    // The score views are refreshed once, after the release; during the drag only this window is
    // repainted.
    if (moved)
        BeatChartChanged();
}

// Puts the new beat halfway between its neighbours, not at the clicked point; x only picks the
// gap. With beats at positions 1024 and 2048, drawn at 50 and 100, a click at 70 adds one at 1536,
// its start likewise midway. The zeroed record stands for the start of the measure when no beat
// lies to the left.
void AddBeat(int32_t x) {
    BEATCHART header;
    if (!LoadBeatChartHeader(beat.measure, header) || beat.width <= 0)
        return;
    // Between the beat left of the point and the next one (or the end of the measure).
    BEATCHART before{}, after{header.position, header.start, header.start, 0, 0};
    int16_t n = 1;
    for (BEATCHART column; LoadBeatChartColumn(beat.measure, static_cast<int16_t>(n + 1), column); ++n) {
        if (int64_t{column.position} * beat.width / header.position > x) {
            after = column;
            break;
        }
        before = column;
    }
    const BEATCHART added{(before.position + after.position) / 2,
                          static_cast<int16_t>((before.start + after.start) / 2), after.start, 0, 0};
    // Adjacent positions leave no whole number between them: 10 and 11 average to 10. Returning
    // here, ahead of the KeptEdit, avoids an edit that adds nothing.
    if (added.position == before.position)
        return;
    {
        KeptEdit edit(LibraryString::AddBeatCaption);
        InsertBeatChartColumn(beat.measure, added);
    }
    BeatChartChanged();
}

// Must return after the first removal, since BeatChartChanged rebuilds the vector being looped
// over. One is enough, because a mouse press leaves at most one beat selected.
void DeleteSelectedBeat() {
    for (const BeatPair& b : beat.beats)
        if (b.selected) {
            {
                KeptEdit edit(LibraryString::DeleteBeatCaption);
                RemoveBeatChartColumn(beat.measure, b.column);
            }
            BeatChartChanged();
            return;
        }
}

LRESULT BeatWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t x = GET_X_LPARAM(lParam) - StripOrigin(), y = GET_Y_LPARAM(lParam);
    // The height of the click chooses the row: the top band is tested against top handles,
    // everything below it against bottom ones. Only bottom handles can be dragged; the top row
    // serves for selecting, and for adding a beat by a double click on a free spot.
    const bool topBand = y <= GetHandleSizeY() + 2;
    switch (message) {
    case WM_PAINT:
        PaintBeat(window);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        const int found = BeatAt(x, topBand);
        for (BeatPair& b : beat.beats)
            b.selected = false;
        if (found >= 0)
            beat.beats[static_cast<size_t>(found)].selected = true;
        Repaint(window);
        if (found >= 0 && !topBand)
            DragBeat(window, static_cast<size_t>(found), x, (wParam & MK_SHIFT) != 0);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (topBand && BeatAt(x, true) < 0)
            AddBeat(x);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE)
            DeleteSelectedBeat();
        else if (wParam == VK_ESCAPE)
            CloseBeatWindow();
        return 0;
    case WM_DESTROY:
        // No transaction to settle here, unlike the split window: each add, delete or drag has
        // already closed its own.
        beat = BeatWindowState{};
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterClass(UINT nameId, WNDPROC proc) {
    static std::array<std::u16string, 2> names;
    std::u16string& name = names[nameId == ProgramString::SplitWindowClass ? 0 : 1];
    name = ClassName(nameId);
    WNDCLASSW wc{};
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and neither window could add points or
    // beats.
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name.c_str();
    WNDCLASSW existing{};
    // A class that is already registered counts as success, so the windows can ask for
    // registration each time they open.
    return GetClassInfoW(nullptr, name.c_str(), &existing) || RegisterClassW(&wc) != 0;
}

} // namespace

// The list ends at the first zero or after kMaxSplitPoints values; the buffer has one more element
// for the terminator.
std::vector<int16_t> LoadSplitPoints(int16_t measure) {
    std::array<int16_t, kMaxSplitPoints + 1> stored{};
    const int count = LoadOtherNullTermArray(OtherTag::SplitPoints, static_cast<uint16_t>(measure), 0, stored.data(),
                                             kMaxSplitPoints + 1);
    std::vector<int16_t> points;
    for (int i = 0; i < std::min(count, kMaxSplitPoints) && stored[static_cast<size_t>(i)] != 0; ++i)
        points.push_back(stored[static_cast<size_t>(i)]);
    return points;
}

void SaveSplitPoints(int16_t measure, const std::vector<int16_t>& points) {
    std::array<int16_t, kMaxSplitPoints + kPointsPerIncident> stored{};
    const size_t count = std::min<size_t>(points.size(), kMaxSplitPoints);
    std::copy_n(points.begin(), count, stored.begin());
    // Always leaves at least one zero after the last point to end the list. Five points fill one
    // record with one zero, six points take a second record made up of zeros, and an empty list
    // writes one record of zeros, which loads as empty.
    const int incidents = static_cast<int>(count / kPointsPerIncident + 1);
    static_assert(kPointsPerIncident * sizeof(int16_t) == kIncidentBytes);
    SaveOtherMultiInci(OtherTag::SplitPoints, static_cast<uint16_t>(measure), 0, stored.data(),
                       incidents * kIncidentBytes);
}

int32_t SplitPointToStripX(int32_t position, int32_t stripWidth, int32_t scale) {
    return scale > 0 ? static_cast<int32_t>(int64_t{position} * stripWidth / scale) : 0;
}

// The product is formed in 64 bits and limited to 0 to INT16_MAX before narrowing, so a point left
// of the strip gives 0 and a large one cannot wrap.
int16_t StripXToSplitPoint(int32_t x, int32_t stripWidth, int32_t scale) {
    return stripWidth > 0 ? static_cast<int16_t>(std::clamp<int64_t>(int64_t{x} * scale / stripWidth, 0, INT16_MAX))
                          : int16_t{0};
}

// Limits for one handle's centre; the drag stays one pixel inside them. For handles at 40 and 100
// on a strip of 200 with a handle width of 6, the first gets 0 to 97 and the second 43 to 196.
SplitDragLimits SplitPointLimits(const std::vector<int32_t>& xs, size_t index, int32_t stripWidth,
                                 int32_t handleWidth) {
    const int32_t half = handleWidth / 2;
    SplitDragLimits limits;
    limits.left = index > 0 ? xs[index - 1] + half : 0;
    limits.right = index + 1 < xs.size() ? xs[index + 1] - half : stripWidth - half - 1;
    return limits;
}

// Expects xs in ascending order. For 40 and 100, x = 60 gives 1 and x = 150 gives 2, the end of
// the list; an x equal to a handle's goes after it. Points on or beyond the strip's ends give -1.
int SplitInsertIndex(const std::vector<int32_t>& xs, int32_t x, int32_t stripWidth) {
    if (x <= 0 || x >= stripWidth)
        return -1;
    return static_cast<int>(std::find_if(xs.begin(), xs.end(), [x](int32_t at) { return at > x; }) - xs.begin());
}

bool RegisterMeasureWindowClasses(HINSTANCE) {
    // Both results are taken before they are combined, so a failure of the first class does not
    // skip the second.
    const bool a = RegisterClass(ProgramString::SplitWindowClass, SplitWindowProc);
    const bool b = RegisterClass(ProgramString::BeatWindowClass, BeatWindowProc);
    return a && b;
}

bool OpenSplitWindow(HWND scoreView, int16_t measure) {
    RECT frame;
    MSPEC spec;
    if (!scoreView || !FrameOf(measure, frame) || !spec.Load(measure))
        return false;
    // Comes before the fields are filled, since closing the old window resets the state. The
    // checks above come earlier still, so a measure that cannot be shown leaves the open window
    // alone.
    CloseSplitWindow();
    RegisterMeasureWindowClasses(nullptr);
    split.measure = measure;
    split.stripWidth = frame.right - frame.left;
    split.scale = std::max<int32_t>(spec.GetMeasureDuration(false), 1);
    const int32_t height = GetHandleSizeY() + 2;
    // Stands 4 pixels above the measure but never above the view's top edge: with a height of 8, a
    // frame top of 100 gives 88 and a frame top of 5 gives 0. The extra width at both sides makes
    // room for handles at the strip's ends.
    split.window = CreateOverView(ProgramString::SplitWindowClass, scoreView,
                                  POINT{frame.left - StripOrigin(), std::max<int32_t>(0, frame.top - height - 4)},
                                  split.stripWidth + 2 * StripOrigin(), height);
    if (!split.window) {
        split = SplitWindowState{};
        return false;
    }
    // Begun only once the window exists, because its WM_DESTROY is what ends the transaction.
    split.transaction = StartEditTransaction(LibraryString::SplitPointsCaption) != 0;
    LoadSplitHandles();
    split.previousCapture = SetCapture(split.window);
    SetFocus(split.window);
    Repaint(split.window);
    return true;
}

bool IsSplitWindowOpen() {
    return split.window != nullptr;
}

int16_t GetSplitWindowMeasure() {
    return split.window ? split.measure : int16_t{0};
}

bool CloseSplitWindow() {
    if (!split.window)
        return false;
    DestroyWindow(split.window);
    return true;
}

bool OpenBeatWindow(HWND scoreView, int16_t measure) {
    RECT frame;
    MSPEC spec;
    if (!scoreView || !FrameOf(measure, frame) || !spec.Load(measure))
        return false;
    CloseBeatWindow();
    RegisterMeasureWindowClasses(nullptr);
    // A measure without a chart gets one built from its time signature, as an edit of its own, so
    // that BuildBeatPairs below has a header to read.
    if (!BeatChartExists(measure)) {
        KeptEdit edit(LibraryString::CreateBeatChartCaption);
        BuildBeatChartFromTimeSig(measure, spec.measpace, spec.GetTimeSig());
    }
    beat.measure = measure;
    beat.width = frame.right - frame.left;
    const int32_t height = 3 * GetHandleSizeY() + 16;
    beat.window =
        CreateOverView(ProgramString::BeatWindowClass, scoreView, POINT{frame.left - StripOrigin(), frame.bottom + 4},
                       beat.width + 2 * StripOrigin(), height);
    if (!beat.window) {
        beat = BeatWindowState{};
        return false;
    }
    BuildBeatPairs();
    SetFocus(beat.window);
    Repaint(beat.window);
    return true;
}

bool IsBeatWindowOpen() {
    return beat.window != nullptr;
}

int16_t GetBeatWindowMeasure() {
    return beat.window ? beat.measure : int16_t{0};
}

bool CloseBeatWindow() {
    if (!beat.window)
        return false;
    DestroyWindow(beat.window);
    return true;
}
