// The MIDI window's windows: the container lays its panes out and holds MIDIWINDOWINFO, the panes paint the marks
// of MidiWindowItems, and their presses select notes, make time spans, scroll the ruler's scale and move the split.

#include "Scv/MidiTool/MidiWindow.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiTool/MidiToolState.h"
#include "Scv/MidiTool/MidiWindowItems.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Runs the MIDI window inside a score frame: a container with three painted panes and, beside it
// in the frame, a splitter bar. CreateMIDIWindow hangs one MidiWindowData on the container, and
// the panes reach it through their parent, so much of the code does nothing until it is there.
// Painting the graph also stores its marks, and presses are tested against them. A press starts a
// drag, moves update it and the release ends it, with the results going to the handle list, the
// shared tool state or the scale origins. The split is kept as a percentage, which
// LayoutMIDIWindow turns into positions.
constexpr int32_t kInset = 5;
constexpr int32_t kRulerWidth = 48;
constexpr int32_t kRulerGap = 12;
// The bar takes its height from the upper part: it lies directly above the split position, and the
// score view starts at the split.
constexpr int32_t kSplitterHeight = 5;
constexpr int16_t kOpeningSplit = 50;
constexpr int32_t kFontHeight = 11;
constexpr int32_t kTextLeading = 3;
constexpr int32_t kFullPercent = 100;
constexpr WPARAM kSizeRestored = 0;
const char* const kPaneFace = "Arial";

// What the container keeps beside MIDIWINDOWINFO: the graph's last marks for its clicks and the drag under way.
struct MidiWindowData {
    MIDIWINDOWINFO info;
    // The marks of the graph's last paint. A hit in them gives an index into the handle list,
    // which may have changed since, so the index is checked against the list's count before use.
    MidiGraphMarks graph;
    enum class Drag { None, Band, Span, Ruler, Split } drag = Drag::None;
    // The anchor is the band's fixed corner. The last point is the band's moving corner, or in a
    // ruler drag the point from which the next step is measured.
    POINT anchor{}, last{};
    // Index into the tool state's spans, -1 for none. It can drop during a drag when a neighbour
    // on the left is swallowed.
    int span = -1;
    bool movingRight = true;
    // Height at which the level marker is now inverted on the ruler, -1 when there is none. Taking
    // the marker away depends on this being exact.
    int32_t markerY = -1;
};

// Null before CreateMIDIWindow attaches the data and after WM_NCDESTROY clears it, so callers test
// the result. The user data is cast unchecked: pass only the MIDI container.
MidiWindowData* MidiDataOf(HWND container) {
    return container ? reinterpret_cast<MidiWindowData*>(GetWindowLongPtrW(container, GWLP_USERDATA)) : nullptr;
}

// The active score view counts only when it is a direct child of this frame; with a view of
// another frame active the result is null.
HWND MidiScoreViewOf(HWND frame) {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    return view && GetParent(view) == frame ? view : nullptr;
}

HWND MidiPaneOf(HWND container, int id) {
    return container ? GetDlgItem(container, id) : nullptr;
}

LONG MidiWidthOf(const RECT& r) {
    return r.right - r.left;
}

// The graph's frame: the score view's drawing origin and the graph's offset from the score view's left edge.
MidiGraphFrame MidiGraphFrameOf(HWND container) {
    MidiGraphFrame f;
    MidiWindowData* data = MidiDataOf(container);
    HWND graph = MidiPaneOf(container, MidiPaneId::kGraph);
    HWND view = MidiScoreViewOf(GetParent(container));
    if (!data || !graph)
        return f;
    RECT client{}, graphScreen{}, viewScreen{};
    GetClientRect(graph, &client);
    GetWindowRect(graph, &graphScreen);
    if (view)
        GetWindowRect(view, &viewScreen);
    f.drawOrigin = GetCurrentReportTable().DrawOrigin();
    // Turns graph x into score-view x. With the graph at screen x 253 and the view at 200 the
    // offset is 53, so graph x 10 is view x 63.
    f.graphOffset = graphScreen.left - viewScreen.left;
    f.width = client.right;
    // Half a text line, 7 pixels with the text height of 14 set at creation. The vertical ruler
    // reaches the same distance below the graph.
    f.plotTop = data->info.rulerTextHeight / 2;
    f.bottom = client.bottom;
    f.noteOrigin = data->info.noteOrigin;
    f.tempoOrigin = data->info.tempoOrigin;
    return f;
}

// Both ends count: a line from x 10 to 14 paints 10, 12 and 14. The ends may come in either order.
void MidiDottedLine(HDC dc, const MidiGraphMark& m) {
    // Every other pixel along the line, which runs straight across or down.
    if (m.y1 == m.y2)
        for (int32_t x = std::min(m.x1, m.x2); x <= std::max(m.x1, m.x2); x += 2)
            WindowCore::FillSolid(dc, RECT{x, m.y1, x + 1, m.y1 + 1}, m.colour);
    else
        for (int32_t y = std::min(m.y1, m.y2); y <= std::max(m.y1, m.y2); y += 2)
            WindowCore::FillSolid(dc, RECT{m.x1, y, m.x1 + 1, y + 1}, m.colour);
}

void MidiPaintMarks(HDC dc, const MidiGraphMarks& marks) {
    for (const MidiGraphMark& m : marks) {
        switch (m.kind) {
        case MidiGraphMark::Line:
            WindowCore::SolidLine(dc, POINT{m.x1, m.y1}, POINT{m.x2, m.y2}, 1, m.colour);
            break;
        case MidiGraphMark::Dotted:
            MidiDottedLine(dc, m);
            break;
        case MidiGraphMark::Fill:
            // A mark whose x1 and x2 are equal would be an empty rectangle, so it is widened to
            // one pixel column.
            WindowCore::FillSolid(dc, RECT{m.x1, m.y1, std::max(m.x2, m.x1 + 1), m.y2}, m.colour);
            break;
        case MidiGraphMark::Text:
            WindowCore::DrawText(dc, m.x1, m.y1, m.text.c_str(), kPaneFace, kFontHeight, m.colour);
            break;
        }
    }
}

void MidiPaintPane(HWND pane, int id) {
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    PAINTSTRUCT paint;
    // BeginPaint runs even when there is nothing to draw, because it validates the pane; otherwise
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(pane, &paint);
    RECT client;
    GetClientRect(pane, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    SelectionHandleList* list = GetHandleList();
    if (data && list) {
        const MidiGraphFrame f = MidiGraphFrameOf(container);
        const MidiToolState& state = GetMidiToolState();
        if (id == MidiPaneId::kGraph) {
            // Kept for the mouse: presses and bands are tested against what was last painted.
            data->graph = BuildMidiGraph(*list, state, f);
            MidiPaintMarks(dc, data->graph);
        } else if (id == MidiPaneId::kMeasureRuler) {
            MidiPaintMarks(dc, BuildMidiMeasureRuler(*list, f));
        } else {
            MidiPaintMarks(dc,
                           BuildMidiVerticalRuler(state, f, client.right, client.bottom, data->info.rulerTextHeight));
            // The background fill has wiped the inverted marker. Without this reset the next mouse
            // move would invert the old height again and so draw a stray line instead of removing
            // one.
            data->info.markerShown = 0;
            data->markerY = -1;
        }
    }
    EndPaint(pane, &paint);
}

// With now set the pane paints before the call returns, so after a graph repaint the stored marks
// are already the new ones. Otherwise the paint waits for the message loop.
void MidiRepaintPane(HWND container, int id, bool now = true) {
    if (HWND pane = MidiPaneOf(container, id)) {
        InvalidateRect(pane, nullptr, TRUE);
        if (now)
            UpdateWindow(pane);
    }
}

// The level marker across the vertical ruler at the mouse's height, the previous one taken away first.
void MidiMoveLevelMarker(HWND container, int32_t y) {
    MidiWindowData* data = MidiDataOf(container);
    HWND ruler = MidiPaneOf(container, MidiPaneId::kVerticalRuler);
    if (!data || !ruler || y == data->markerY)
        return;
    HDC dc = GetDC(ruler);
    RECT client;
    GetClientRect(ruler, &client);
    // Inverting the same pixels twice restores them, so this one step both draws the marker and
    // takes it away.
    auto invert = [&](int32_t at) {
        for (int32_t x = 0; x < client.right; x += 2)
            WindowCore::InvertArea(dc, RECT{x, at, x + 1, at + 1});
    };
    if (data->markerY >= 0)
        invert(data->markerY);
    // A height of -1 leaves the ruler without a marker; the old one is already gone here.
    data->markerY = y;
    data->info.markerShown = y >= 0 ? 1 : 0;
    if (y >= 0)
        invert(y);
    ReleaseDC(ruler, dc);
    WindowCore::FlushWindow(ruler);
}

void MidiRepaintScoreHandles() {
    RepaintActiveScoreView();
}

// In the note views a press selects a note or starts a band; in the other views it starts or cuts
// back a time span. With Ctrl held it does nothing.
void MidiGraphPress(HWND pane, POINT p, bool shift, bool ctrl) {
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    SelectionHandleList* list = GetHandleList();
    if (!data || !list || ctrl)
        return;
    MidiToolState& state = GetMidiToolState();
    if (!IsMidiNoteView(state.view)) {
        // Spans are kept in score-view pixels, so the graph's offset is added before the click is
        // compared with them.
        const int32_t x = p.x + MidiGraphFrameOf(container).graphOffset;
        data->span = StartMidiTimeSpan(state.spans, x, shift);
        data->movingRight = true;
        if (data->span >= 0) {
            data->drag = MidiWindowData::Drag::Span;
            SetCapture(pane);
        }
        MidiRepaintPane(container, MidiPaneId::kGraph);
        return;
    }
    // This comes before the hit test, so a plain click leaves just the hit note selected and a
    // plain press on empty graph clears the selection. With Shift the selection stays and a hit
    // note is toggled.
    if (!shift)
        list->DeselectAllHandles();
    const int hit = MidiGraphHitAt(data->graph, state.view, p);
    if (hit >= 0 && hit < list->GetCount()) {
        (*list)[hit].selected = shift ? !(*list)[hit].selected : true;
    } else {
        data->drag = MidiWindowData::Drag::Band;
        data->anchor = data->last = p;
        SetCapture(pane);
    }
    MidiRepaintPane(container, MidiPaneId::kGraph);
    MidiRepaintScoreHandles();
}

// The corners may lie in any order: anchor (30,40) and last (10,60) give left 10, top 40, right
// 30, bottom 60. A press without a move at (30,40) still gives a box of one pixel, 30 to 31 by 40
// to 41.
RECT MidiBandOf(const MidiWindowData& data) {
    RECT r{std::min(data.anchor.x, data.last.x), std::min(data.anchor.y, data.last.y),
           std::max(data.anchor.x, data.last.x), std::max(data.anchor.y, data.last.y)};
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return r;
}

// Inverts a one-pixel outline; a second call with the same points removes it. The side strips
// start below the top row and end above the bottom row, so that the corners are not inverted twice
// and lost.
void MidiInvertBand(HWND pane, const MidiWindowData& data) {
    const RECT r = MidiBandOf(data);
    HDC dc = GetDC(pane);
    WindowCore::InvertArea(dc, RECT{r.left, r.top, r.right, r.top + 1});
    WindowCore::InvertArea(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom});
    WindowCore::InvertArea(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    WindowCore::InvertArea(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
    ReleaseDC(pane, dc);
    WindowCore::FlushWindow(pane);
}

void MidiGraphMove(HWND pane, POINT p) {
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    if (!data)
        return;
    RECT client;
    GetClientRect(pane, &client);
    if (data->drag == MidiWindowData::Drag::Band) {
        // The old outline must go while the last point still describes it; only then is the point
        // moved and the new outline drawn.
        MidiInvertBand(pane, *data);
        data->last = p;
        MidiInvertBand(pane, *data);
    } else if (data->drag == MidiWindowData::Drag::Span) {
        MidiToolState& state = GetMidiToolState();
        // The captured mouse can leave the pane, so x is held to the graph's width first, in graph
        // pixels, and then shifted to score-view pixels.
        const int32_t x = std::clamp<int32_t>(p.x, 0, client.right) + MidiGraphFrameOf(container).graphOffset;
        // Both the index and the moving edge can change here, when the edges cross or a neighbour
        // is swallowed, so both are kept for the next move.
        data->span = DragMidiTimeSpan(state.spans, data->span, data->movingRight, x);
        MidiRepaintPane(container, MidiPaneId::kGraph);
    }
    // Runs on every move, with or without a drag. Above or below the pane the marker is hidden.
    MidiMoveLevelMarker(container, p.y >= 0 && p.y < client.bottom ? p.y : -1);
}

void MidiGraphRelease(HWND pane, POINT p) {
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    if (!data || data->drag == MidiWindowData::Drag::None)
        return;
    // The kind of drag is copied because the field goes back to None before the kind is tested.
    const MidiWindowData::Drag drag = data->drag;
    data->drag = MidiWindowData::Drag::None;
    ReleaseCapture();
    // A span drag has stored its result in the tool state at each move, so only the band has work
    // left.
    if (drag != MidiWindowData::Drag::Band)
        return;
    data->last = p;
    SelectionHandleList* list = GetHandleList();
    // The band only adds to the selection. Without Shift the press has already cleared it; with
    // Shift the earlier notes stay.
    if (list)
        for (int index : MidiGraphHitsIn(data->graph, GetMidiToolState().view, MidiBandOf(*data)))
            if (index < list->GetCount())
                (*list)[index].selected = true;
    // The full repaint also wipes the band's last outline, so it is not inverted away first.
    MidiRepaintPane(container, MidiPaneId::kGraph);
    MidiRepaintScoreHandles();
}

// A drag in the ruler moves the scale of the note-durations and tempo views.
void MidiRulerMove(HWND pane, POINT p) {
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    if (!data || data->drag != MidiWindowData::Drag::Ruler)
        return;
    // The scale moves by the step since the previous move, not since the press, so the last point
    // must follow each time.
    const int32_t dy = p.y - data->last.y;
    data->last = p;
    RECT client;
    GetClientRect(pane, &client);
    const int32_t view = GetMidiToolState().view;
    if (view == kCmdMIDIToolNoteDurations)
        data->info.noteOrigin = ClampMidiNoteOrigin(data->info.noteOrigin + dy, client.bottom);
    else if (view == kCmdMIDIToolTempo)
        data->info.tempoOrigin = ClampMidiTempoOrigin(data->info.tempoOrigin + dy, client.bottom);
    // Just the ruler follows the drag; the graph is repainted once, when the button is released.
    MidiRepaintPane(container, MidiPaneId::kVerticalRuler);
}

// The split where the splitter was let go: its share of the height from the container's top to the view's bottom.
void MidiSplitRelease(HWND splitter, POINT p) {
    HWND frame = GetParent(splitter);
    HWND container = GetMIDIContainer(frame);
    HWND view = MidiScoreViewOf(frame);
    MidiWindowData* data = MidiDataOf(container);
    // Comes before the checks, so the capture ends even when there is no view or data to work
    // with.
    ReleaseCapture();
    if (!data || !view)
        return;
    RECT top{}, bottom{};
    GetWindowRect(container, &top);
    GetWindowRect(view, &bottom);
    POINT screen = p;
    ClientToScreen(splitter, &screen);
    // At least 1, since it is the divisor below.
    const int32_t span = std::max<int32_t>(1, bottom.bottom - top.top);
    // The bar's height is added because the percentage describes the bar's lower edge. With the
    // container's top at 100, the view's bottom at 500 and the release at 295, (295 + 5 - 100) *
    // 100 / 400 gives 50.
    data->info.splitPercent = static_cast<int16_t>(
        std::clamp<int32_t>((screen.y + kSplitterHeight - top.top) * kFullPercent / span, 0, kFullPercent));
    RelayoutMIDIFrame(frame);
}

// Keys typed in a pane are the score view's.
bool MidiForwardKey(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR)
        return false;
    if (HWND view = MidiScoreViewOf(GetParent(container)))
        SendMessageW(view, message, wParam, lParam);
    // Handled even when there is no score view to take the key: it is dropped and does not reach
    // DefWindowProc.
    return true;
}

// Serves all three panes, told apart by their control id. The measure ruler paints and takes the
// focus but has no drag of its own.
int MidiPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, void*) {
    const int id = GetDlgCtrlID(pane);
    // The signed casts matter during a capture: left of or above the pane the coordinates are
    // negative, and 0xFFF6 must read as -10, not 65526.
    const POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    HWND container = GetParent(pane);
    MidiWindowData* data = MidiDataOf(container);
    switch (message) {
    case WM_PAINT:
        MidiPaintPane(pane, id);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, since painting fills the whole pane; erasing as well would
        // only flicker.
        return 1;
    case WM_LBUTTONDOWN:
    // The second press of a double click acts like a first one, so quick clicks with Shift each
    // toggle the note.
    case WM_LBUTTONDBLCLK:
        SetFocus(pane);
        if (id == MidiPaneId::kGraph)
            MidiGraphPress(pane, p, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
        else if (id == MidiPaneId::kVerticalRuler && data) {
            data->drag = MidiWindowData::Drag::Ruler;
            data->last = p;
            SetCapture(pane);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (id == MidiPaneId::kGraph)
            MidiGraphMove(pane, p);
        else if (id == MidiPaneId::kVerticalRuler)
            MidiRulerMove(pane, p);
        return 0;
    case WM_LBUTTONUP:
        if (id == MidiPaneId::kGraph)
            MidiGraphRelease(pane, p);
        else if (id == MidiPaneId::kVerticalRuler && data && data->drag == MidiWindowData::Drag::Ruler) {
            data->drag = MidiWindowData::Drag::None;
            ReleaseCapture();
            MidiRepaintPane(container, MidiPaneId::kGraph);
        }
        return 0;
    default:
        if (MidiForwardKey(container, message, wParam, lParam))
            return 0;
        return static_cast<int>(DefWindowProcW(pane, message, wParam, lParam));
    }
}

// Lays out from the container's client size. For 400 by 200 and a text height of 14, the graph
// gets x 53 to 400 and y 5 to 169, the vertical ruler x 5 to 53 and y 5 to 176, and the measure
// ruler y 169 to 195. There is no inset on the right.
void MidiLayoutPanes(HWND container) {
    MidiWindowData* data = MidiDataOf(container);
    // A WM_SIZE can arrive while the container is being created, before its data is attached.
    if (!data)
        return;
    RECT c{};
    GetClientRect(container, &c);
    c.left += kInset, c.top += kInset, c.bottom -= kInset;
    const int32_t t = data->info.rulerTextHeight;
    const int32_t graphBottom = std::max<int32_t>(c.top, c.bottom - t - kRulerGap);
    // Sizes are held at zero or more, so a container too small for its rulers gives empty panes,
    // not negative ones.
    auto place = [&](int id, int32_t l, int32_t top, int32_t r, int32_t b) {
        if (HWND pane = MidiPaneOf(container, id))
            SetWindowPos(pane, nullptr, l, top, std::max<int32_t>(0, r - l), std::max<int32_t>(0, b - top),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(MidiPaneId::kGraph, c.left + kRulerWidth, c.top, c.right, graphBottom);
    place(MidiPaneId::kVerticalRuler, c.left, c.top, c.left + kRulerWidth, graphBottom + t / 2);
    place(MidiPaneId::kMeasureRuler, c.left + kRulerWidth, graphBottom, c.right, c.bottom);
    // The middle of the vertical ruler, 85 in the example above. Each layout puts both scales back
    // there, so an origin set by a drag or by PlaceMIDITempoOrigin lasts only until the next
    // WM_SIZE.
    const int32_t half = (graphBottom + t / 2 - c.top) / 2;
    data->info.noteOrigin = half;
    data->info.tempoOrigin = half;
}

LRESULT MidiContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        MidiLayoutPanes(window);
        return 0;
    case WM_NCDESTROY: {
        // Takes back the ownership given up in CreateMIDIWindow. WM_NCDESTROY comes after the
        // child windows are gone, so the panes can still use the data while they are destroyed.
        // The pointer is cleared before DefWindowProc runs, and the data is freed on leaving the
        // block.
        std::unique_ptr<MidiWindowData> owned(MidiDataOf(window));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        if (MidiForwardKey(window, message, wParam, lParam))
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The bar stays where it is during the drag; the new split is worked out only on release.
LRESULT MidiSplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP:
        // A release counts only if the press was on the bar and the capture has not been lost
        // since.
        if (GetCapture() == window)
            MidiSplitRelease(window, p);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

std::u16string MidiClassName(UINT id) {
    return LoadWideString(id);
}

} // namespace

// May be called before each creation: once the container's class is found it returns true without
// registering again, which would fail for a name already taken.
bool RegisterMIDIWindowClasses() {
    static std::u16string container, splitter;
    container = MidiClassName(ProgramString::MidiWindowClass);
    splitter = MidiClassName(ProgramString::MidiSplitterClass);
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, container.c_str(), &existing))
        return true;
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MidiContainerProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a brush, and such a brush needs no
    // freeing.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1));
    wc.lpszClassName = container.c_str();
    if (!RegisterClassW(&wc))
        return false;
    WNDCLASSW split{};
    split.style = CS_HREDRAW | CS_VREDRAW;
    split.lpfnWndProc = MidiSplitterProc;
    split.hCursor = LoadCursorW(nullptr, IDC_SIZENS);
    split.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNSHADOW + 1));
    split.lpszClassName = splitter.c_str();
    return RegisterClassW(&split) != 0;
}

HWND GetMIDIContainer(HWND frame) {
    return frame ? GetDlgItem(frame, kMidiContainerId) : nullptr;
}

// Points into the container's own data: it is valid only while the container lives and must not be
// kept past DestroyMIDIWindow.
MIDIWINDOWINFO* GetMIDIWindowInfo(HWND frame) {
    MidiWindowData* data = MidiDataOf(GetMIDIContainer(frame));
    return data ? &data->info : nullptr;
}

// Only changes the number; the ruler and graph show it at their next repaint, which is left to the
// caller. A layout after this call would put the origin back to the middle.
void PlaceMIDITempoOrigin(HWND frame, int16_t measure) {
    HWND container = GetMIDIContainer(frame);
    MidiWindowData* data = MidiDataOf(container);
    HWND ruler = data ? MidiPaneOf(container, MidiPaneId::kVerticalRuler) : nullptr;
    if (!ruler)
        return;
    RECT client;
    GetClientRect(ruler, &client);
    data->info.tempoOrigin = MidiTempoOriginForMeasure(measure, data->info.tempoOrigin, client.bottom);
}

// Fails when the frame already has a container. The windows are made at a token size of 2 by 2, so
// a layout of the frame must follow before they are usable.
bool CreateMIDIWindow(HWND frame) {
    if (!frame || GetMIDIContainer(frame) || !RegisterMIDIWindowClasses())
        return false;
    const std::u16string container = MidiClassName(ProgramString::MidiWindowClass);
    const std::u16string splitter = MidiClassName(ProgramString::MidiSplitterClass);
    HWND box = CreateWindowExW(0, container.c_str(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 2, 2, frame,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kMidiContainerId)), nullptr, nullptr);
    if (!box)
        return false;
    auto data = std::make_unique<MidiWindowData>();
    data->info.splitPercent = kOpeningSplit;
    data->info.rulerTextHeight = kFontHeight + kTextLeading;
    // From here the window owns the data and WM_NCDESTROY frees it. It is attached before the
    // panes are made, as they look for it through their parent.
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data.release()));
    bool made = true;
    // After the first failure the remaining panes are not attempted.
    for (int id : {MidiPaneId::kGraph, MidiPaneId::kVerticalRuler, MidiPaneId::kMeasureRuler})
        made = made && ReplaceDlgItemWithDispWindow(&box, id, MidiPaneProc, nullptr) != nullptr;
    HWND bar = made ? CreateWindowExW(0, splitter.c_str(), u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 2, 2, frame,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(kMidiSplitterId)), nullptr, nullptr)
                    : nullptr;
    if (!bar) {
        // Destroying the container takes the panes already made with it and frees the data, so a
        // failure leaves nothing behind in the frame.
        DestroyWindow(box);
        return false;
    }
    return true;
}

// The bar is the frame's child, not the container's, so it needs its own call. The frame is not
// laid out again here.
void DestroyMIDIWindow(HWND frame) {
    if (HWND bar = frame ? GetDlgItem(frame, kMidiSplitterId) : nullptr)
        DestroyWindow(bar);
    if (HWND box = GetMIDIContainer(frame))
        DestroyWindow(box);
}

// Gives the bar's lower edge. From 0 to 400, 50 percent gives 200, and 0 percent gives 5, which
// leaves room for the bar. The bottom wins when the pane is lower than the bar. Without a MIDI
// window the result is 0.
int32_t GetMIDISplitY(HWND frame, int32_t top, int32_t bottom) {
    const MIDIWINDOWINFO* info = GetMIDIWindowInfo(frame);
    if (!info)
        return 0;
    const int32_t y = top + (bottom - top) * info->splitPercent / kFullPercent;
    return std::min(bottom, std::max(top + kSplitterHeight, y));
}

// Returns what is left for the score view. For a pane from 0 to 400 at 50 percent, the container
// gets 0 to 195, the bar 195 to 200, and the rest starts at 200. Without a MIDI window the pane
// comes back unchanged.
RECT LayoutMIDIWindow(HWND frame, const RECT& pane) {
    HWND box = GetMIDIContainer(frame);
    HWND bar = frame ? GetDlgItem(frame, kMidiSplitterId) : nullptr;
    if (!box || !bar)
        return pane;
    const int32_t split = GetMIDISplitY(frame, pane.top, pane.bottom);
    SetWindowPos(box, nullptr, pane.left, pane.top, MidiWidthOf(pane),
                 std::max<int32_t>(0, split - kSplitterHeight - pane.top), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(bar, nullptr, pane.left, split - kSplitterHeight, MidiWidthOf(pane), kSplitterHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rest = pane;
    rest.top = split;
    return rest;
}

// The frame need not have a MIDI window; callers here find that out from GetMIDIContainer, which
// accepts null.
HWND ActiveMIDIFrame() {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    return view ? GetParent(view) : nullptr;
}

void InvalidateMIDIPane(int id, bool now) {
    // This id stands for the score views, not a pane, so it is dealt with before the container is
    // looked up and works without a MIDI window. The now flag has no effect on it.
    if (id == MidiPaneId::kScoreViews) {
        UpdateScoreViews(ViewUpdateHint::Full);
        return;
    }
    HWND box = GetMIDIContainer(ActiveMIDIFrame());
    if (!box)
        return;
    if (id == MidiPaneId::kAll) {
        for (int pane : {MidiPaneId::kGraph, MidiPaneId::kVerticalRuler, MidiPaneId::kMeasureRuler})
            MidiRepaintPane(box, pane, now);
        return;
    }
    MidiRepaintPane(box, id, now);
}

void RelayoutMIDIFrame(HWND frame) {
    RECT client{};
    GetClientRect(frame, &client);
    // Carries the present client size, so the frame is asked to lay itself out without being
    // resized. SendMessage returns only when the frame has handled it.
    SendMessageW(frame, WM_SIZE, kSizeRestored, MAKELPARAM(client.right, client.bottom));
}

// In score-view x, as the time spans are. An offset of 53 and a width of 347 give 54 to 400. On
// false both outputs are left untouched.
bool GetMIDIGraphViewSpan(int32_t& left, int32_t& right) {
    HWND box = GetMIDIContainer(ActiveMIDIFrame());
    HWND graph = MidiPaneOf(box, MidiPaneId::kGraph);
    if (!graph)
        return false;
    const MidiGraphFrame f = MidiGraphFrameOf(box);
    left = f.graphOffset + 1;
    right = f.graphOffset + f.width;
    return true;
}

void RepaintMIDIPanesForView(int32_t newView, int32_t oldView) {
    HWND box = GetMIDIContainer(ActiveMIDIFrame());
    if (!box)
        return;
    const bool newNotes = IsMidiNoteView(newView), oldNotes = IsMidiNoteView(oldView);
    // The note handles come and go with the note views.
    if (newNotes != oldNotes)
        InvalidateMIDIPane(MidiPaneId::kScoreViews);
    // The measure ruler is left alone, since its marks do not depend on the view. Repainting the
    // graph at once also renews the stored marks, so the next click is tested against the new
    // view.
    MidiRepaintPane(box, MidiPaneId::kVerticalRuler);
    MidiRepaintPane(box, MidiPaneId::kGraph);
}
