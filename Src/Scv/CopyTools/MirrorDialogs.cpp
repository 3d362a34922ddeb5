/*
 * Runs the modal dialogs that edit a mirror's segments, options and beam marks, and the offset of
 * a frame. Each Run function fills a state struct on its stack and passes it to the dialog
 * procedure as user data; for segments, options and offset, the caller's value is overwritten only
 * after OK. The marks dialog instead stores its result itself through ReplaceMirrorMarks, and it
 * is also opened from inside the options dialog. The segments and marks dialogs share one music
 * preview: entries are loaded into PreviewMusic, laid out and given x positions, and PaintMusic
 * then draws them with the dialog's own handles on top.
 */
#include "Scv/CopyTools/MirrorDialogs.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/StaffLineDrawing.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {

namespace sd = MirrorSegmentsDialog;
namespace od = MirrorOptionsDialog;
namespace fd = FrameOffsetDialog;

// The bits of a mirror's options word, as the dialog sets them.
namespace MirrorFlag {
// Set when the record's interval is the chromatic result of the transpose dialog, clear when it is
// the diatonic one; ChooseInterval decides it.
inline constexpr uint16_t SecondKind = FrameFilterRec::kChromatic;
inline constexpr uint16_t StemsUp = FrameFilterRec::kStemsUp;
// Has a meaning only together with Beams: set, the beams follow the marked positions; clear, they
// follow the time signature. NormalizeMirrorOptions clears it when Beams is off.
inline constexpr uint16_t BeamsFromMarks = 0x0040;
inline constexpr uint16_t Beams = FrameFilterRec::kBeamsFromTimeSig;
inline constexpr uint16_t OneNote = FrameFilterRec::kOneNote;
inline constexpr uint16_t LinkedRests = FrameFilterRec::kLinkedBecomePlainRests;
inline constexpr uint16_t PlainRests = FrameFilterRec::kPlainRests;
inline constexpr uint16_t FixStems = FrameFilterRec::kFixStems;
// Turns on the group of keep settings (rests, one note, keepList). The group also needs a nonzero
// keepList, or NormalizeMirrorOptions clears all of it.
inline constexpr uint16_t KeepNotes = 0x2000;
inline constexpr uint16_t Transpose = FrameFilterRec::kTranspose;
inline constexpr uint16_t MaskInUse = FrameFilterRec::kKeepEntryFlags;
} // namespace MirrorFlag

// The mask check boxes: a set bit leaves the property out, so a box shows checked while none of its bits is set.
struct MaskBox {
    int id;
    // May hold more than one bit, as 0x18 does for box 130. Such bits are set and cleared
    // together, and one set bit is enough to show the box unchecked.
    uint32_t bits;
};
constexpr MaskBox kMaskBoxes[] = {{60, 0x400000}, {70, 0x200000}, {75, 0x8000}, {80, 0x100000}, {90, 0x4000},
                                  {100, 0x400},   {110, 0x80},    {120, 0x40},  {130, 0x18},    {140, 0x06}};

// The order matters twice: SplitFrameOffset takes the first unit that divides the offset, so
// larger units have to come first, and the index gives the radio button, whose ids lie 10 apart.
// The dialog's clamp to 0-9 matches the ten entries.
constexpr int32_t kOffsetUnits[] = {2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
constexpr int32_t kDefaultOffsetUnit = 1024;

constexpr float kPreviewZoom = 100;
// The preview's markers: their inset from the window's edges, the least gap between them and their box.
constexpr int kMarkerInset = 4, kMarkerGap = 8, kMarkerBox = 6;
// The staff of a preview stands this many pixels above the window's middle.
constexpr int kStaffLift = 12;
// Half the side of the square drawn at an entry, and also how far from its centre a click may land
// to switch it.
constexpr int kMarkHandle = 4;
// The music starts this far into the preview and ends this far before its right edge (pixels).
constexpr int kMusicStartPixels = 36, kMusicEndPixels = 24;

uint32_t MaskOf(const FrameFilterRec& r) {
    return r.FlagMask();
}
// Splits the mask over the record's two 16-bit fields: 0x400000 becomes 0x0040 in the high one and
// 0 in the low one.
void SetMask(FrameFilterRec& r, uint32_t mask) {
    r.flagMaskHigh = static_cast<uint16_t>(mask >> 16);
    r.flagMaskLow = static_cast<uint16_t>(mask & 0xFFFF);
}
void CheckBox(HWND dialog, int id, bool on) {
    SetDlgItemCheckState(dialog, id, on ? 1 : 0);
}
bool BoxChecked(HWND dialog, int id) {
    return IsDlgItemChecked(dialog, id) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The music preview of dialogs 155 and 154

// The music of a preview, laid out at full size: the note heights, and each entry's x (window pixels).
struct PreviewMusic {
    TGRAF graph;
    int16_t staff = 0, measure = 0;
    std::vector<int> entryX;
};

// Loads the run from first to last as the music of the staff-measure, through a frame number that lives only for
// the load.
bool LoadRunMusic(TGRAF& graph, int16_t staff, int16_t measure, const MirrorSegment& run) {
    // A run is not a stored frame, so it is saved under a spare frame number to let the graph's
    // normal loader read it. Number 0 means that none could be had, and nothing is loaded.
    const int16_t temporary = FRAMEREC::NewFrameNumber();
    if (temporary == 0)
        return false;
    FRAMEREC record;
    record.first = run.first;
    record.last = run.last;
    const bool loaded =
        record.Save(temporary, 0) && graph.LoadFrameNumber(staff, measure, temporary, false, true, nullptr);
    // Runs whether or not the save and the load worked, so the temporary frame does not stay in
    // the document.
    FRAMEREC::DeleteAll(temporary);
    return loaded;
}

// Draws the staff and the entries (at the x of music.entryX) into the preview window.
void PaintMusic(HWND window, PreviewMusic& music, const std::function<void(const RECT&)>& over) {
    PaintPreviewWindow(window, kPreviewZoom, [&](const RECT& client) {
        GState& g = GetGState();
        g.SetOrigin(0, 0);
        g.SetPageHeight(0);
        const int32_t staffTopDevice = (client.bottom - g.MVPUToDeviceY(kStaffHeight)) / 2 - kStaffLift / 2;
        // Window pixels count downwards while the drawing units count upwards, hence the negated y
        // here and in the two device drawing helpers.
        const int32_t top = g.DeviceToMVPUY(-staffTopDevice);
        const StDrawEDC target;
        if (GdiDC* dc = target.GetHDC())
            DrawStaffLines(*dc, staffTopDevice, 0, client.left, client.right - kMusicEndPixels / 2);
        const TGRAF& graph = music.graph;
        const MusicCharacters& m = GetMusicCharacters();
        for (int i = 0; i < static_cast<int>(music.entryX.size()); ++i) {
            const TENTRY& e = graph.entries[i];
            const float x = static_cast<float>(g.DeviceToMVPUX(music.entryX[static_cast<size_t>(i)]));
            // The preview shows the same quarter rest for a rest of any length, two spaces below
            // the top line.
            if (e.IsRest()) {
                DrawMusicGlyph(m[symQRest], x, static_cast<float>(top - 2 * kStaffSpace));
                continue;
            }
            // The head follows the duration in steps: a dotted half is at least HALF but less than
            // WHOLE, so it gets the half head, and anything shorter than a half gets the filled
            // quarter head.
            const int32_t head = e.actdur >= WHOLE  ? m[symWholeHead]
                                 : e.actdur >= HALF ? m[symHalfHead]
                                                    : m[symQuartHead];
            // The note's height is measured from the staff's top line: a note whose position
            // equals topLine is drawn exactly at top.
            for (int n = 0; n < e.NoteCount(); ++n)
                DrawMusicGlyph(head, x, static_cast<float>(top - e.layout.topLine + e.layout.notePositions[n]));
        }
        over(client);
    });
}

// Each entry's x in the window, spread by its place in the music between the music's margins.
void PlaceEntries(PreviewMusic& music, HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    music.entryX.clear();
    const TGRAF& graph = music.graph;
    const int count = graph.GetEntryCount();
    // The total is the time at which the last entry ends. It starts at 1, and an entry counts for
    // at least 1, so the division below cannot be by zero even if the durations are 0.
    int32_t total = 1;
    for (int i = 0; i < count && graph.entries[i].IsValid(); ++i)
        total = std::max(total, graph.entries[i].elldur + std::max<int32_t>(graph.entries[i].actdur, 1));
    const int width = std::max<int>(client.right - client.left - kMusicStartPixels - kMusicEndPixels, 1);
    // In a window 460 pixels wide the music gets 460 - 36 - 24 = 400. Two entries at 0 and 1024,
    // each lasting 1024, give a total of 2048 and stand at 36 and 236. The product is formed in 64
    // bits so that it does not overflow.
    for (int i = 0; i < count && graph.entries[i].IsValid(); ++i)
        music.entryX.push_back(client.left + kMusicStartPixels +
                               static_cast<int>(int64_t(width) * graph.entries[i].elldur / total));
}

// The entries of the frame graph laid out on the staff of the preview: clefs and note heights.
void LayOutPreviewMusic(PreviewMusic& music, HWND window) {
    const StaffSpec spec(music.staff, MeasPoint{music.measure, 0});
    // The clefs are assigned before the layout, because a note's height on the staff depends on
    // its clef. The x positions need the window's size and come last.
    music.graph.AssignEntryClefs(GFHOLD(music.staff, music.measure), GetClefAtPoint(music.staff, music.measure), 0,
                                 kEndOfMeasure);
    GrafLayout::CalcEntryLayout(music.graph, 0, nullptr, music.staff, music.measure, spec, 0, 0, kEndOfMeasure);
    PlaceEntries(music, window);
}

void DrawLineDevice(int x1, int y1, int x2, int y2) {
    GState& g = GetGState();
    CurrentContext()->Line(static_cast<float>(g.DeviceToMVPUX(x1)), static_cast<float>(g.DeviceToMVPUY(-y1)),
                           static_cast<float>(g.DeviceToMVPUX(x2)), static_cast<float>(g.DeviceToMVPUY(-y2)));
}

void DrawBoxDevice(int left, int top, int right, int bottom, bool filled) {
    GState& g = GetGState();
    const FRECT r{static_cast<float>(g.DeviceToMVPUX(left)), static_cast<float>(g.DeviceToMVPUY(-top)),
                  static_cast<float>(g.DeviceToMVPUX(right)), static_cast<float>(g.DeviceToMVPUY(-bottom))};
    CurrentContext()->Rectangle(r, 1, filled ? 1 : 0, filled ? 100 : 0);
}

// UpdateWindow sends the paint message at once, so a marker follows the mouse during a drag
// instead of waiting for the queue to empty. A preview that does not exist yet is skipped.
void RepaintPreview(HWND window) {
    if (window) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog 155: the segments

struct SegmentsState {
    MirrorSegments segments{};
    int index = 0;
    int16_t staff = 0, measure = 0;
    int16_t layer = 0, layerBefore = 0;
    // The markers in window pixels; -1 until placed.
    int leftMarker = -1, rightMarker = -1;
    int dragging = 0;
    HWND dialog = nullptr, preview = nullptr;
    PreviewMusic music;
};

void LoadSegmentsPreview(SegmentsState& s) {
    // The old graph is dropped first, so a load that fails leaves an empty preview and not the
    // previous music.
    s.music.graph = TGRAF();
    s.music.staff = s.staff;
    s.music.measure = s.measure;
    const MirrorSegment& segment = s.segments[static_cast<size_t>(s.index)];
    // A filled segment shows its own run of entries; an empty one shows the whole frame of the
    // chosen staff, measure and layer, from which a run can be marked.
    if (!segment.IsEmpty())
        LoadRunMusic(s.music.graph, s.staff, s.measure, segment);
    else
        s.music.graph.LoadFrame(s.staff, s.measure, s.layer);
    LayOutPreviewMusic(s.music, s.preview);
}

// Fills in just the markers that are still at -1, so a repaint does not move one the user has
// placed.
void PlaceMarkers(SegmentsState& s) {
    RECT client{};
    GetClientRect(s.preview, &client);
    if (s.leftMarker < 0)
        s.leftMarker = client.left + kMarkerInset;
    if (s.rightMarker < 0)
        s.rightMarker = client.right - kMarkerInset;
}

int SegmentsPreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData);

// Reloads the music and redraws, but leaves the markers where they are; a caller that turns to
// another segment resets them first.
void ShowSegments(SegmentsState& s) {
    SetDlgItemShort(s.dialog, sd::kNumber, static_cast<int16_t>(s.index + 1));
    LoadSegmentsPreview(s);
    RepaintPreview(s.preview);
}

// The entry at a marker: the first one drawn at or right of it; -1 when none.
int EntryAtMarker(const SegmentsState& s, int marker) {
    for (size_t i = 0; i < s.music.entryX.size(); ++i)
        if (s.music.entryX[i] >= marker)
            return static_cast<int>(i);
    return -1;
}

// The entries between the markers become the current segment; the preview shows none: it empties.
void TakeMarkedEntries(SegmentsState& s) {
    MirrorSegment& segment = s.segments[static_cast<size_t>(s.index)];
    const int shown = static_cast<int>(s.music.entryX.size());
    if (shown == 0) {
        if (!segment.IsEmpty()) {
            segment = MirrorSegment{};
            ShowSegments(s);
        }
        return;
    }
    const int first = EntryAtMarker(s, s.leftMarker);
    const int after = EntryAtMarker(s, s.rightMarker);
    // Nothing lies between the markers: either all entries are left of the left one, or the right
    // one is at or before the first entry. The segment stays as it was.
    if (first < 0 || after == 0)
        return;
    // No entry at or past the right marker means that the run goes to the last one shown.
    const int last = after < 0 ? shown - 1 : after - 1;
    // Both markers stand between the same two entries: with entries at 136 and 236, markers at 150
    // and 200 find the same entry twice, and last comes out one below first.
    if (last < first)
        return;
    // The segment stores entry numbers, not positions in the preview, so it still names the same
    // entries after the preview is reloaded.
    const MirrorSegment taken{s.music.graph.entries[first].entnum, s.music.graph.entries[last].entnum};
    if (taken.first == segment.first && taken.last == segment.last)
        return;
    segment = taken;
    ShowSegments(s);
}

// Puts the markers near the window's edges, outside the music's margins, so that taking the marked
// entries takes every entry shown.
void ResetMarkers(SegmentsState& s) {
    s.leftMarker = s.rightMarker = -1;
    PlaceMarkers(s);
}

int SegmentsPreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData) {
    auto* s = static_cast<SegmentsState*>(userData);
    if (!s)
        return 0;
    // The casts keep the sign: during a captured drag the mouse can be left of or above the
    // window, and 0xFFFB then has to read as -5 and not as 65531.
    const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    RECT client{};
    GetClientRect(window, &client);
    switch (message) {
    case WM_PAINT:
        PlaceMarkers(*s);
        PaintMusic(window, s->music, [&](const RECT& area) {
            // The band the markers take: a bar in the highlight colour between their boxes.
            const COLORREF before = GetDrawColor();
            SetDrawColor(GetHighlightColor());
            DrawBoxDevice(s->leftMarker, area.top + 1, s->rightMarker, area.top + kMarkerBox - 1, true);
            SetDrawColor(before);
            for (int x : {s->leftMarker, s->rightMarker}) {
                DrawLineDevice(x, area.top, x, area.bottom);
                DrawBoxDevice(x - kMarkerBox / 2, area.top, x + kMarkerBox / 2, area.top + kMarkerBox, true);
            }
        });
        return 1;
    case WM_LBUTTONDOWN:
        PlaceMarkers(*s);
        // A marker is picked up by its box at the top, within 8 pixels of the upper edge and 6
        // pixels to either side. The left one is tested first, so it wins where the two ranges
        // overlap.
        if (point.y <= client.top + kMarkerBox + 2) {
            if (std::abs(point.x - s->leftMarker) <= kMarkerBox)
                s->dragging = 1;
            else if (std::abs(point.x - s->rightMarker) <= kMarkerBox)
                s->dragging = 2;
        }
        // With the capture, the moves and the release still arrive here when the mouse leaves the
        // preview.
        if (s->dragging)
            SetCapture(window);
        return 1;
    case WM_MOUSEMOVE:
        // The markers keep at least kMarkerGap pixels between them and cannot change places, which
        // TakeMarkedEntries relies on when it reads them as start and end.
        if (s->dragging == 1)
            s->leftMarker =
                std::clamp<int>(point.x, client.left + kMarkerInset, std::max<int>(s->rightMarker - kMarkerGap, 0));
        else if (s->dragging == 2)
            s->rightMarker = std::clamp<int>(point.x, s->leftMarker + kMarkerGap,
                                             std::max<int>(client.right - kMarkerInset, s->leftMarker + kMarkerGap));
        if (s->dragging)
            RepaintPreview(window);
        return 1;
    case WM_LBUTTONUP:
        // The release ends the drag but takes no entries; that happens when the user confirms,
        // turns to another segment or inserts one.
        if (s->dragging) {
            s->dragging = 0;
            ReleaseCapture();
        }
        return 1;
    default:
        return 0;
    }
}

// The staff before or after the shown one in the score's order; the same at either end.
int16_t NeighbourStaff(int16_t staff, int step) {
    // Works by slot, since staff numbers need not follow the score's order. From slot 1 a step of
    // -1 gives slot 0, which is not looked up, so the staff stays the same.
    const int slot = InstToSlot(kScoreIUList, staff, kIUPlainStaff) + step;
    const int16_t next = slot >= 1 ? SlotToInst(kScoreIUList, slot, kIUPlainStaff) : int16_t{0};
    return next > 0 ? next : staff;
}

// Another staff, measure or layer shown: the markers start again and a preview without music empties the segment.
void ShowOtherMusic(SegmentsState& s) {
    ResetMarkers(s);
    LoadSegmentsPreview(s);
    TakeMarkedEntries(s);
    RepaintPreview(s.preview);
}

int SegmentsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<SegmentsState*>(userData);
    if (!s)
        return 0;
    if (message == WM_INITDIALOG) {
        s->dialog = dialog;
        // The placeholder in the dialog is replaced by the preview window. This has to come before
        // the markers and the music are placed, because both measure that window.
        s->preview = ReplaceDlgItemWithDispWindow(&dialog, sd::kPreview, SegmentsPreviewProc, s);
        FillComboFromResource(dialog, sd::kLayer, sd::kLayerList);
        // The combo box counts one higher than the layer, here and when it is read back: layer 2
        // is selection 3, and a selection of 0 or less gives layer 0.
        SetDlgComboSelection(dialog, sd::kLayer, s->layer + 1);
        ResetMarkers(*s);
        ShowSegments(*s);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // The marked entries are stored before the index changes, so turning to another segment does
    // not lose them. The clamp makes the buttons do nothing more at the first and the last
    // segment.
    auto step = [s](int to) {
        TakeMarkedEntries(*s);
        s->index = std::clamp(to, 0, kMirrorSegmentCount - 1);
        ResetMarkers(*s);
        ShowSegments(*s);
    };
    switch (id) {
    case IDOK:
        TakeMarkedEntries(*s);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case sd::kPrevious:
        step(s->index - 1);
        return 1;
    case sd::kNext:
        step(s->index + 1);
        return 1;
    case sd::kInsert:
        TakeMarkedEntries(*s);
        // The segments from here on move up by one and the last one drops out: inserting at index
        // 1 turns A B C D into A, empty, B, C.
        std::move_backward(s->segments.begin() + s->index, s->segments.end() - 1, s->segments.end());
        s->segments[static_cast<size_t>(s->index)] = MirrorSegment{};
        ResetMarkers(*s);
        ShowSegments(*s);
        return 1;
    case sd::kDelete:
        // The later segments close the gap and the last place is emptied. The marked entries are
        // not taken first, because the segment they belong to goes away.
        std::move(s->segments.begin() + s->index + 1, s->segments.end(), s->segments.begin() + s->index);
        s->segments.back() = MirrorSegment{};
        ResetMarkers(*s);
        ShowSegments(*s);
        return 1;
    case sd::kPreviousStaff:
    case sd::kNextStaff:
        s->staff = NeighbourStaff(s->staff, id == sd::kNextStaff ? 1 : -1);
        ShowOtherMusic(*s);
        return 1;
    case sd::kPreviousMeasure:
        s->measure = static_cast<int16_t>(std::max(1, s->measure - 1));
        ShowOtherMusic(*s);
        return 1;
    case sd::kNextMeasure:
        s->measure = static_cast<int16_t>(std::min(MSPEC::CountMeasures(), s->measure + 1));
        ShowOtherMusic(*s);
        return 1;
    case sd::kLayer:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            s->layer = static_cast<int16_t>(std::max(0, GetDlgComboSelection(dialog, sd::kLayer) - 1));
            // The choice also becomes the program's current layer while the dialog is open;
            // RunMirrorSegmentsDialog sets the earlier one again, after OK and Cancel alike.
            SetCurrentLayer(s->layer);
            ShowOtherMusic(*s);
        }
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog 153: the options

struct OptionsState {
    int16_t mirror = 0, staff = 0, measure = 0;
    bool dragging = false;
    FrameFilterRec record;
};

// The record is the truth and the controls only show it: the commands change the record and then
// come here. It is normalized first, so a setting whose parent is off is cleared and not just
// greyed out.
void SyncOptionControls(HWND dialog, OptionsState& s) {
    FrameFilterRec& r = s.record;
    NormalizeMirrorOptions(r, s.dragging);
    const uint16_t f = r.flag;
    CheckBox(dialog, od::kFixStems, f & MirrorFlag::FixStems);
    SetDlgItemEnabled(dialog, od::kStemsUp, f & MirrorFlag::FixStems);
    SetDlgItemEnabled(dialog, od::kStemsDown, f & MirrorFlag::FixStems);
    CheckBox(dialog, od::kStemsUp, (f & MirrorFlag::FixStems) && (f & MirrorFlag::StemsUp));
    CheckBox(dialog, od::kStemsDown, (f & MirrorFlag::FixStems) && !(f & MirrorFlag::StemsUp));
    CheckBox(dialog, od::kBeams, f & MirrorFlag::Beams);
    SetDlgItemEnabled(dialog, od::kBeams, !s.dragging);
    SetDlgItemEnabled(dialog, od::kBeamsFromTimeSig, f & MirrorFlag::Beams);
    SetDlgItemEnabled(dialog, od::kBeamsFromMarks, f & MirrorFlag::Beams);
    CheckBox(dialog, od::kBeamsFromTimeSig, (f & MirrorFlag::Beams) && !(f & MirrorFlag::BeamsFromMarks));
    CheckBox(dialog, od::kBeamsFromMarks, (f & MirrorFlag::Beams) && (f & MirrorFlag::BeamsFromMarks));
    const bool keep = f & MirrorFlag::KeepNotes;
    CheckBox(dialog, od::kKeepNotes, keep);
    // The keep lists are chosen in a dialog of their own, not in this program: a list a file brings can be cleared.
    SetDlgItemEnabled(dialog, od::kKeepNotes, keep && !s.dragging);
    for (int id : {od::kPlainRests, od::kLinkedRests, od::kRestsAsAre, od::kRestsChoice, od::kOneNote, od::kNotesAsAre})
        SetDlgItemEnabled(dialog, id, keep);
    CheckBox(dialog, od::kPlainRests, keep && (f & MirrorFlag::PlainRests));
    CheckBox(dialog, od::kLinkedRests, keep && (f & MirrorFlag::LinkedRests));
    // Rests as they are has no bit of its own; it is shown when neither kind of replacement is
    // set. The choice for notes works the same way with the one-note bit.
    CheckBox(dialog, od::kRestsAsAre, keep && !(f & (MirrorFlag::PlainRests | MirrorFlag::LinkedRests)));
    CheckBox(dialog, od::kOneNote, keep && (f & MirrorFlag::OneNote));
    CheckBox(dialog, od::kNotesAsAre, keep && !(f & MirrorFlag::OneNote));
    SetDlgItemShort(dialog, od::kKeepValue, r.keepList);
    SetDlgItemShort(dialog, od::kOneNoteValue, r.replacementTone);
    SetDlgItemEnabled(dialog, od::kOneNoteValue, keep && (f & MirrorFlag::OneNote));
    CheckBox(dialog, od::kTranspose, r.interval != 0);
    const bool masked = f & MirrorFlag::MaskInUse;
    CheckBox(dialog, od::kMaskInUse, masked);
    for (const MaskBox& box : kMaskBoxes) {
        SetDlgItemEnabled(dialog, box.id, masked);
        // The sense is reversed, since a set bit leaves a property out. With the mask not in use,
        // all the boxes are unchecked and disabled.
        CheckBox(dialog, box.id, masked && (MaskOf(r) & box.bits) == 0);
    }
}

void ChooseInterval(HWND dialog, FrameFilterRec& r) {
    int16_t diatonic = 0, chromatic = 0;
    const bool preset = r.interval != 0 && BoxChecked(dialog, od::kTranspose);
    const bool ok =
        preset ? RunTransposeDialogWith(dialog, &diatonic, &chromatic, nullptr, !(r.flag & MirrorFlag::SecondKind))
               : RunTransposeDialog(dialog, &diatonic, &chromatic, nullptr);
    // Cancel means no transposition: the interval goes to 0, and the next normalization clears the
    // two flags that belong to it.
    if (!ok) {
        r.interval = 0;
        return;
    }
    // One field holds either kind of interval. Diatonic 2 is stored as 2 with SecondKind clear;
    // diatonic 0 with chromatic -3 is stored as -3 with SecondKind set. If both are 0,
    // normalization clears SecondKind again.
    if (diatonic != 0) {
        r.interval = diatonic;
        r.flag &= static_cast<uint16_t>(~MirrorFlag::SecondKind);
    } else {
        r.interval = chromatic;
        r.flag |= MirrorFlag::SecondKind;
    }
}

void SetOptionFlag(FrameFilterRec& r, uint16_t bits, bool on) {
    r.flag = static_cast<uint16_t>(on ? r.flag | bits : r.flag & ~bits);
}

int OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<OptionsState*>(userData);
    if (!s)
        return 0;
    FrameFilterRec& r = s->record;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, od::kNumber, s->mirror);
        // A mask without bits leaves nothing out, so it is the same as no mask and the option is
        // shown as off.
        if (MaskOf(r) == 0)
            SetOptionFlag(r, MirrorFlag::MaskInUse, false);
        // The interval and its flag have to agree before the controls are filled, because the
        // check box is set from the interval alone.
        if (r.interval == 0 || !(r.flag & MirrorFlag::Transpose)) {
            SetOptionFlag(r, MirrorFlag::Transpose | MirrorFlag::SecondKind, false);
            r.interval = 0;
        }
        SyncOptionControls(dialog, *s);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // The mask boxes are handled ahead of the switch by their table. Their new state is worked out
    // and set here, and nothing else depends on it, so the other controls are not refreshed.
    for (const MaskBox& box : kMaskBoxes)
        if (id == box.id) {
            // Checked leaves the property in: its bits clear.
            const bool checked = !BoxChecked(dialog, id);
            CheckBox(dialog, id, checked);
            SetMask(r, checked ? MaskOf(r) & ~box.bits : MaskOf(r) | box.bits);
            return 1;
        }
    switch (id) {
    case IDOK:
        r.replacementTone = (r.flag & MirrorFlag::OneNote) ? GetDlgItemShort(dialog, od::kOneNoteValue) : int16_t{0};
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case od::kTranspose:
        ChooseInterval(dialog, r);
        break;
    case od::kFixStems:
        // Switching the option on starts with stems up, and switching it off clears the direction
        // as well.
        SetOptionFlag(r, MirrorFlag::FixStems | MirrorFlag::StemsUp, !(r.flag & MirrorFlag::FixStems));
        break;
    case od::kStemsUp:
    case od::kStemsDown:
        SetOptionFlag(r, MirrorFlag::StemsUp, id == od::kStemsUp);
        break;
    case od::kKeepNotes:
        SetOptionFlag(r, MirrorFlag::KeepNotes, false);
        r.keepList = 0;
        break;
    case od::kBeams:
        // Switching on sets Beams alone, so the time signature is the first choice; switching off
        // clears the source too.
        SetOptionFlag(r,
                      (r.flag & MirrorFlag::Beams) ? uint16_t(MirrorFlag::Beams | MirrorFlag::BeamsFromMarks)
                                                   : MirrorFlag::Beams,
                      !(r.flag & MirrorFlag::Beams));
        break;
    case od::kBeamsFromTimeSig:
        SetOptionFlag(r, MirrorFlag::BeamsFromMarks, false);
        break;
    case od::kBeamsFromMarks:
        // The flag stays clear while the marks dialog is open and is set only if that dialog
        // confirms at least one mark. Otherwise the refresh below shows the time signature as the
        // source again.
        SetOptionFlag(r, MirrorFlag::BeamsFromMarks, false);
        CheckBox(dialog, od::kBeamsFromMarks, true);
        if (RunMirrorMarksDialog(dialog, s->mirror, s->staff, s->measure))
            SetOptionFlag(r, MirrorFlag::BeamsFromMarks, true);
        break;
    case od::kPlainRests:
        SetOptionFlag(r, MirrorFlag::PlainRests, true);
        SetOptionFlag(r, MirrorFlag::LinkedRests, false);
        break;
    case od::kLinkedRests:
        SetOptionFlag(r, MirrorFlag::LinkedRests, true);
        SetOptionFlag(r, MirrorFlag::PlainRests, false);
        break;
    case od::kRestsAsAre:
        SetOptionFlag(r, MirrorFlag::PlainRests | MirrorFlag::LinkedRests, false);
        break;
    case od::kOneNote:
        SetOptionFlag(r, MirrorFlag::OneNote, true);
        break;
    case od::kNotesAsAre:
        SetOptionFlag(r, MirrorFlag::OneNote, false);
        break;
    case od::kMaskInUse: {
        const bool on = !(r.flag & MirrorFlag::MaskInUse);
        SetOptionFlag(r, MirrorFlag::MaskInUse, on);
        // Turning the mask on sets all its bits, so the boxes start unchecked and the user checks
        // the properties to leave in.
        SetMask(r, on ? 0xFFFFFFFFu : 0u);
        break;
    }
    default:
        return 0;
    }
    SyncOptionControls(dialog, *s);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog 154: the marked positions

struct MarksState {
    int16_t mirror = 0, staff = 0, measure = 0;
    PreviewMusic music;
    std::vector<bool> marked;
    HWND preview = nullptr;
};

// Shared by drawing and clicking, so the handles react where they are seen: in an area 90 pixels
// high they are centred at 60.
int MarkHeight(const RECT& client) {
    return client.top + (client.bottom - client.top) * 2 / 3;
}

int MarksPreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData) {
    auto* s = static_cast<MarksState*>(userData);
    if (!s)
        return 0;
    RECT client{};
    GetClientRect(window, &client);
    if (message == WM_PAINT) {
        PaintMusic(window, s->music, [&](const RECT& area) {
            for (size_t i = 0; i < s->music.entryX.size() && i < s->marked.size(); ++i) {
                const int x = s->music.entryX[i], y = MarkHeight(area);
                DrawBoxDevice(x - kMarkHandle, y - kMarkHandle, x + kMarkHandle, y + kMarkHandle, s->marked[i]);
            }
        });
        return 1;
    }
    if (message == WM_LBUTTONDOWN) {
        const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        for (size_t i = 0; i < s->music.entryX.size() && i < s->marked.size(); ++i)
            if (std::abs(point.x - s->music.entryX[i]) <= kMarkHandle &&
                std::abs(point.y - MarkHeight(client)) <= kMarkHandle) {
                s->marked[i] = !s->marked[i];
                RepaintPreview(window);
                // One click switches one entry, the first in order when the handles of close
                // entries overlap.
                break;
            }
        return 1;
    }
    return 0;
}

int MarksDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<MarksState*>(userData);
    if (!s)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, MirrorMarksDialog::kNumber, s->mirror);
        s->preview = ReplaceDlgItemWithDispWindow(&dialog, MirrorMarksDialog::kPreview, MarksPreviewProc, s);
        // Can run only now, since the x positions depend on the size of the preview window just
        // made; the music itself was loaded before the dialog opened.
        LayOutPreviewMusic(s->music, s->preview);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        std::vector<int32_t> positions;
        for (size_t i = 0; i < s->marked.size(); ++i)
            if (s->marked[i])
                positions.push_back(s->music.graph.entries[static_cast<int>(i)].elldur);
        ReplaceMirrorMarks(s->staff, s->measure, s->mirror, positions);
        // OK without a mark still replaces the stored list, with an empty one, but reports Cancel,
        // so the options dialog does not choose beams from marks.
        EndDialogWithResult(dialog, positions.empty() ? IDCANCEL : IDOK);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs 156 and 157: a frame's offset

struct OffsetState {
    int16_t frame = 0;
    int32_t offset = 0;
};

int OffsetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* s = static_cast<OffsetState*>(userData);
    if (!s)
        return 0;
    if (message == WM_INITDIALOG) {
        int32_t unit = 0, count = 0;
        // The dialog shows the offset as a number of units, and an offset of 0 comes up as one
        // unit of 1024.
        SplitFrameOffset(s->offset, unit, count);
        SetDlgItemShort(dialog, fd::kFrame, s->frame);
        SetDlgItemLong(dialog, fd::kCount, count);
        for (size_t i = 0; i < std::size(kOffsetUnits); ++i)
            if (kOffsetUnits[i] == unit)
                CheckRadioButton(dialog, fd::kFirstUnit, fd::kLastUnit, fd::kFirstUnit + 10 * static_cast<int>(i));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const int radio = GetCheckedRadioButton(dialog, fd::kFirstUnit, fd::kLastUnit);
        // The third button is 20 above the first and gives index 2, a unit of 1024; with a count
        // of 3 the offset is 3072. If no button is checked, GetCheckedRadioButton returns 0 and
        // the clamp picks the first unit.
        const size_t at = static_cast<size_t>(std::clamp((radio - fd::kFirstUnit) / 10, 0, 9));
        s->offset = kOffsetUnits[at] * GetDlgItemLong(dialog, fd::kCount);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    case fd::kNoOffset:
        // Ends as OK does, so that the caller takes over the 0; Cancel would leave the old offset.
        s->offset = 0;
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// The result is the id of the chosen button, fd::kThisFrame or fd::kWholeMeasure, and 0 after
// Cancel.
int ScopeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* result = static_cast<int*>(userData);
    if (!result)
        return 0;
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, fd::kThisFrame, fd::kWholeMeasure, fd::kThisFrame);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        *result = GetCheckedRadioButton(dialog, fd::kThisFrame, fd::kWholeMeasure);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        *result = 0;
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    }
    return 0;
}

} // namespace

// Finds the largest unit in the table that divides the offset. 3072 is not a multiple of 2048 but
// is one of 1536, so it gives 1536 and 2, even if it was entered as 3 times 1024; the product is
// the same. A negative offset keeps its sign in the count: -1024 gives 1024 and -1.
void SplitFrameOffset(int32_t offset, int32_t& unit, int32_t& count) {
    unit = kDefaultOffsetUnit;
    count = 1;
    if (offset == 0)
        return;
    for (int32_t u : kOffsetUnits)
        if (offset % u == 0) {
            unit = u;
            count = offset / u;
            return;
        }
}

// Clears settings that have no effect because the option above them is off, so equal choices give
// equal records. While dragging, the beam and keep settings are always cleared. A second call
// changes nothing more.
void NormalizeMirrorOptions(FrameFilterRec& r, bool dragging) {
    if (!(r.flag & MirrorFlag::FixStems))
        SetOptionFlag(r, MirrorFlag::FixStems | MirrorFlag::StemsUp, false);
    if (!(r.flag & MirrorFlag::Beams) || dragging)
        SetOptionFlag(r, MirrorFlag::Beams | MirrorFlag::BeamsFromMarks, false);
    if ((r.flag & MirrorFlag::KeepNotes) && r.keepList != 0 && !dragging) {
        // The two ways to replace rests exclude each other; if a record has both, plain rests win.
        if (r.flag & MirrorFlag::PlainRests)
            SetOptionFlag(r, MirrorFlag::LinkedRests, false);
        if (!(r.flag & MirrorFlag::OneNote))
            r.replacementTone = 0;
    } else {
        r.keepList = 0;
        r.replacementTone = 0;
        SetOptionFlag(r, MirrorFlag::KeepNotes | MirrorFlag::PlainRests | MirrorFlag::LinkedRests | MirrorFlag::OneNote,
                      false);
    }
    // The interval decides the flag and not the other way round, so a caller that wants no
    // transposition sets the interval to 0.
    SetOptionFlag(r, MirrorFlag::Transpose, r.interval != 0);
    if (r.interval == 0)
        SetOptionFlag(r, MirrorFlag::SecondKind, false);
}

bool RunMirrorSegmentsDialog(HWND owner, MirrorSegments& segments, int16_t staff, int16_t measure) {
    SegmentsState s;
    // The dialog edits a copy, so Cancel also undoes inserted, deleted and newly marked segments.
    s.segments = segments;
    s.staff = staff;
    s.measure = measure;
    s.layer = s.layerBefore = GetCurrentLayer();
    const bool ok = RunModalDialog(sd::kTemplate, SegmentsDialogProc, owner, &s, ResourceLibraryHandle) == IDOK;
    SetCurrentLayer(s.layerBefore);
    if (ok)
        segments = s.segments;
    return ok;
}

bool RunMirrorOptionsDialog(HWND owner, int16_t mirror, FrameFilterRec& options, int16_t staff, int16_t measure,
                            bool dragging) {
    OptionsState s;
    s.mirror = mirror;
    s.staff = staff;
    s.measure = measure;
    s.dragging = dragging;
    s.record = options;
    if (RunModalDialog(od::kTemplate, OptionsDialogProc, owner, &s, ResourceLibraryHandle) != IDOK)
        return false;
    NormalizeMirrorOptions(s.record, dragging);
    options = s.record;
    return true;
}

bool RunMirrorMarksDialog(HWND owner, int16_t mirror, int16_t staff, int16_t measure) {
    MarksState s;
    s.mirror = mirror;
    s.staff = staff;
    s.measure = measure;
    s.music.staff = staff;
    s.music.measure = measure;
    // The mirror's number is used as a frame number here. If its music does not load, the dialog
    // does not open and the answer is false, as after Cancel.
    if (!s.music.graph.LoadFrameNumber(staff, measure, mirror, false, true, nullptr))
        return false;
    const std::vector<int32_t> marks = LoadMirrorMarks(staff, measure, mirror);
    // A stored mark matches an entry that starts at exactly its position. One that matches none
    // gets no handle and is missing from the list that OK stores.
    for (int i = 0; i < s.music.graph.GetEntryCount() && s.music.graph.entries[i].IsValid(); ++i)
        s.marked.push_back(std::find(marks.begin(), marks.end(), s.music.graph.entries[i].elldur) != marks.end());
    return RunModalDialog(MirrorMarksDialog::kTemplate, MarksDialogProc, owner, &s, ResourceLibraryHandle) == IDOK;
}

bool RunFrameOffsetDialog(HWND owner, int16_t frame, int32_t& offset) {
    OffsetState s{frame, offset};
    if (RunModalDialog(fd::kTemplate, OffsetDialogProc, owner, &s, ResourceLibraryHandle) != IDOK)
        return false;
    offset = s.offset;
    return true;
}

int RunFrameOffsetScopeDialog(HWND owner) {
    // Stays 0 if the dialog cannot be opened, which the caller sees as a Cancel.
    int result = 0;
    RunModalDialog(fd::kScopeTemplate, ScopeDialogProc, owner, &result, ResourceLibraryHandle);
    return result;
}
