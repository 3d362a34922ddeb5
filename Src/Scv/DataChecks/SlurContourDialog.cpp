/*
 * Edits the slur contour rows of the document options in a modal dialog with two painted previews.
 * A context copies the table when the dialog opens; typed values, handle drags and resets change
 * the selected row of that copy, which is written straight back to the options. Since the options
 * change while the dialog is still open, the run function copies the table beforehand and opens an
 * edit transaction, which it ends on OK and cancels otherwise. The layout and drag arithmetic
 * stands apart from the windows in free functions.
 */
#include "Scv/DataChecks/SlurContourDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace SlurContourParts {

namespace Item = SlurContourDialog::Item;
using Table = std::array<SlurContourRow, kSlurContourRows>;

constexpr double kInsetScale = 2048;
constexpr float kHighestZoom = 400;
constexpr int32_t kScreenDpi = 96;
// Two decimals are enough to give back the stored inset: one step is about 0.049 %, so 683 shows
// as 33.35, reads back as 683.008 and rounds to 683.
constexpr int kPercentDecimals = 2;
// The handle's half size on the screen, in pixels.
constexpr int32_t kHandleHalf = 4;
constexpr COLORREF kGuideColor = 0x00A0A0A0, kHandleColor = 0x000000FF;
// The sample: staff lines a space apart, the staff's reference line 144 MVPU below the top, barlines 96 high.
constexpr int32_t kSpace = 24, kReferenceLine = 144, kBarlineHeight = 96, kStemLength = 84;
constexpr float kNoteheadWidth = 28, kNoteheadHeight = 20, kSlurLine = 2;

// The kind and the unit the dialog shows, kept for the next opening.
int selectedKind = 0;
int shownUnit = 0;

struct SampleEntry {
    int32_t role; // 1 the slur starts here, 2 it ends here
    int32_t duration;
    int16_t displacement;
    int16_t x;
};
struct SampleMeasure {
    int16_t width;
    std::vector<SampleEntry> entries;
};
// One passage per row of the table, indexed by selectedKind. Each has one entry of role 1 and,
// after it, one of role 2, because PaintSample takes the slur's ends from them.
const std::vector<SampleMeasure> kSamples[kSlurContourRows] = {
    {{288, {{1, 256, 10, 96}, {2, 256, 10, 132}, {0, 512, 10, 168}}}},
    {{432, {{1, 1024, 10, 60}, {0, 1024, 9, 204}, {2, 1024, 10, 348}}}},
    {{576, {{1, 2048, 10, 48}, {0, 2048, 9, 336}}}, {576, {{0, 2048, 8, 48}, {2, 2048, 10, 336}}}},
    {{384, {{1, 2048, 10, 48}, {0, 2048, 9, 240}}},
     {384, {{0, 2048, 10, 48}, {0, 2048, 8, 240}}},
     {384, {{0, 2048, 9, 48}, {2, 2048, 7, 240}}}}};

Table CurrentTable() {
    Table table;
    for (int k = 0; k < kSlurContourRows; ++k)
        table[size_t(k)] = GetSlurContourRow(k);
    return table;
}
// Takes effect in the document at once, so a call has to lie within the transaction that
// RunSlurContourDialog opens.
void StoreTable(const Table& table) {
    for (int k = 0; k < kSlurContourRows; ++k)
        SetSlurContourRow(k, table[size_t(k)]);
}

int32_t PixelsToMvpu(int32_t pixels) {
    return pixels * MvpuPerInch / kScreenDpi;
}

// The slur's curve from (x1, y1) to (x2, y2): control points inset from each end and raised by the height.
FBezier SlurCurve(float x1, float y1, float x2, float y2, const SlurContourRow& row) {
    // A span of 480 with an inset of 512 gives 120. Between level ends the curve itself rises to
    // only three quarters of row.height, as a cubic does whose two inner points are raised
    // equally.
    const float inset = static_cast<float>((x2 - x1) * row.inset / kInsetScale);
    return FBezier(DPOINT{x1, y1}, DPOINT{x1 + inset, y1 + row.height}, DPOINT{x2 - inset, y2 + row.height},
                   DPOINT{x2, y2});
}

// Both preview windows receive the address of this state as their data, so it has to outlive them;
// RunSlurContourDialog holds it on the stack around the modal dialog.
struct SlurContourContext {
    HWND dialog = nullptr;
    HWND editor = nullptr;
    HWND sample = nullptr;
    Table table{};
    SlurEditorLayout layout;
    bool dragging = false;
    bool closing = false;

    // selectedKind also indexes the defaults and the samples, unchecked, so it must stay within 0
    // to kSlurContourRows - 1, as the clamp in Command ensures.
    SlurContourRow& Row() { return table[size_t(selectedKind)]; }
    int Unit() const { return shownUnit; }

    // Needed after each change not made by typing: StoreEdits reads the texts back and would
    // otherwise overwrite the row with the old ones. The span is display only.
    void ShowValues() {
        const SlurContourRow& row = Row();
        SetDlgItemDouble(dialog, Item::Inset, SlurInsetPercent(row.inset), kPercentDecimals);
        SetDlgItemUnits16(dialog, Item::Height, row.height, Unit());
        ScvString span;
        MvpuDoubleToUserUnitString(Unit(), span, row.span, 2, true);
        const std::string text = std::string("(") + (span.GetText() ? span.GetText() : "") + ")";
        SetDlgItemTextA(dialog, Item::Span, text.c_str());
    }
    // The edits into the table: whether either changed.
    bool StoreEdits() {
        // Reads both fields, whichever was edited. The result compares rounded values, so retyping
        // 33.35 over an inset of 683 counts as no change and spares the repaint.
        SlurContourRow& row = Row();
        const SlurContourRow before = row;
        row.inset = SlurInsetFromPercent(GetDlgItemDouble(dialog, Item::Inset));
        row.height = GetDlgItemUnits16(dialog, Item::Height, Unit());
        StoreTable(table);
        return row.inset != before.inset || row.height != before.height;
    }
    void LayOut() {
        RECT client{};
        if (editor)
            GetClientRect(editor, &client);
        // Without an editor window the client stays empty, but the zoom still comes out at 1 or
        // more, which keeps the divisions by layout.zoom in EditorPoint and OnHandle defined.
        layout = LayOutSlurEditor(Row(), kDefaultSlurContour[selectedKind], PixelsToMvpu(client.right),
                                  PixelsToMvpu(client.bottom));
    }
    void Repaint() {
        for (HWND window : {editor, sample})
            if (window)
                InvalidateRect(window, nullptr, FALSE);
    }

    void PaintEditor(HWND window) {
        PaintPreviewWindow(window, layout.zoom, [this](const RECT&) {
            GState& g = GetGState();
            g.SetOrigin(0, 0);
            g.SetPageHeight(0);
            EGraphicsContext& c = *CurrentContext();
            // Color and color switch are shared drawing state, so both are put back at the end.
            // The switch is forced on to let guide and handle appear in their own colors.
            const COLORREF before = GetDrawColor();
            const bool colorBefore = GetColorDisplay();
            SetColorDisplay(true);
            c.SetSolidPenAndRealize(1, kSlurLine);
            SetDrawColor(kGuideColor);
            c.Line(float(layout.left), float(layout.y), float(layout.handleX), float(layout.handleY));
            SetDrawColor(before);
            c.Bezier(SlurCurve(float(layout.left), float(layout.y), float(layout.right), float(layout.y), Row()));
            SetDrawColor(kHandleColor);
            // The corners are worked out in device pixels and converted back, so the handle
            // reaches 4 pixels to each side at every zoom. Device y runs down and MVPU y up, hence
            // the minus signs in both directions.
            const int32_t hx = g.MVPUToDeviceX(layout.handleX), hy = -g.MVPUToDeviceY(layout.handleY);
            const float l = g.DeviceToMVPUXf(float(hx - kHandleHalf)), r = g.DeviceToMVPUXf(float(hx + kHandleHalf));
            const float t = -g.DeviceToMVPUYf(float(hy - kHandleHalf)), b = -g.DeviceToMVPUYf(float(hy + kHandleHalf));
            c.Rectangle(FRECT{l, t, r, b}, 1, 0, 0);
            SetDrawColor(before);
            SetColorDisplay(colorBefore);
        });
    }
    void PaintSample(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        const std::vector<SampleMeasure>& measures = kSamples[selectedKind];
        int32_t total = 0;
        for (const SampleMeasure& m : measures)
            total += m.width;
        const int32_t width = PixelsToMvpu(client.right), height = PixelsToMvpu(client.bottom);
        // Shrinks a passage that is too wide but never enlarges one: a client 864 wide over a
        // total of 1152 gives 75 %, and anything above 99 becomes exactly 100.
        float zoom = total > 0 ? float(RoundHalfAway(100.0 * width / total)) : 100;
        if (zoom > 99)
            zoom = 100;
        PaintPreviewWindow(window, zoom, [&](const RECT&) {
            GState& g = GetGState();
            g.SetOrigin(0, 0);
            g.SetPageHeight(0);
            EGraphicsContext& c = *CurrentContext();
            const float scale = zoom / 100;
            const float start = std::max(0.0f, (float(width) / scale - float(total)) / 2);
            // The staff's top line; the entries' displacements count half spaces up from the space below it.
            const float top = float(kReferenceLine) - float(height) / scale;
            // y runs up from 0 at the window's top. A client 240 high at 100 % puts the top line
            // at -96 and the fifth at -192, leaving 48 below the staff.
            c.SetSolidPenAndRealize(1, 1);
            for (int line = 0; line < 5; ++line)
                c.Line(start, top - float(line * kSpace), start + float(total), top - float(line * kSpace));
            float x = start;
            FPOINT from{}, to{};
            for (size_t m = 0; m < measures.size(); ++m) {
                for (const SampleEntry& e : measures[m].entries) {
                    // A displacement of 11 would be the top line, and each step less is 12 lower:
                    // 10 lies in the first space, 9 on the second line.
                    const float ny = top - float(11 - e.displacement) * kSpace / 2;
                    const float nx = x + e.x;
                    c.Ellipse(nx, ny, kNoteheadWidth, kNoteheadHeight, 1, e.duration < 2048 ? 1 : 0, 0);
                    if (e.duration < 4096)
                        c.Line(nx - kNoteheadWidth / 2, ny, nx - kNoteheadWidth / 2, ny - kStemLength);
                    if (e.role == 1)
                        from = FPOINT{nx, ny + kNoteheadHeight};
                    else if (e.role == 2)
                        to = FPOINT{nx, ny + kNoteheadHeight};
                }
                x += measures[m].width;
                if (m + 1 < measures.size())
                    c.Line(x, top, x, top - float(kBarlineHeight));
            }
            c.Line(x, top, x, top - float(4 * kSpace));
            c.SetSolidPenAndRealize(1, kSlurLine);
            c.Bezier(SlurCurve(from.x, from.y, to.x, to.y, Row()));
        });
    }

    // The table must be filled before LayOut reads a row from it, and the editor window must be in
    // place before LayOut measures it. The kind combo counts from 1, selectedKind from 0.
    void Init(HWND d) {
        dialog = d;
        table = CurrentTable();
        FillComboFromResource(dialog, Item::Unit, SlurContourDialog::kUnitList);
        FillComboFromResource(dialog, Item::Kind, SlurContourDialog::kKindList);
        editor = ReplaceDlgItemWithDispWindow(&dialog, Item::Editor, EditorProc, this);
        sample = ReplaceDlgItemWithDispWindow(&dialog, Item::Sample, SampleProc, this);
        LayOut();
        SetDlgComboSelection(dialog, Item::Unit, shownUnit);
        SetDlgComboSelection(dialog, Item::Kind, selectedKind + 1);
        ShowValues();
        SendDlgItemMessageW(dialog, Item::Height, EM_SETSEL, 0, -1);
    }
    // Takes in an edit that still has the focus. Setting closing then makes Command ignore an
    // EN_KILLFOCUS that arrives while the dialog goes away.
    bool Read(HWND) {
        StoreEdits();
        closing = true;
        return true;
    }
    int Command(HWND, int id, int code) {
        switch (id) {
        case Item::Reset:
            if (code != BN_CLICKED)
                return 0;
            Row() = kDefaultSlurContour[selectedKind];
            StoreTable(table);
            ShowValues();
            LayOut();
            Repaint();
            return 1;
        case Item::Height:
        case Item::Inset:
            if (code == EN_KILLFOCUS && !closing && StoreEdits()) {
                LayOut();
                Repaint();
            }
            return 1;
        case Item::Kind:
            if (code != CBN_SELCHANGE)
                return 0;
            // The typed values belong to the kind still selected; once selectedKind has moved,
            // Row() is another row and would receive them.
            StoreEdits();
            selectedKind = std::clamp(GetDlgComboSelection(dialog, Item::Kind) - 1, 0, kSlurContourRows - 1);
            ShowValues();
            LayOut();
            Repaint();
            return 1;
        case Item::Unit:
            if (code != CBN_SELCHANGE)
                return 0;
            // The height's text is in the old unit, so it is read before the switch; afterwards
            // the same number would mean another height.
            StoreEdits();
            shownUnit = std::max(GetDlgComboSelection(dialog, Item::Unit), 1);
            ShowValues();
            return 1;
        default:
            return 0;
        }
    }

    // A point of the editor's client (pixels) in MVPU at the editor's zoom.
    POINT EditorPoint(LPARAM lParam) const {
        // With the mouse captured, positions left of or above the client are negative; without the
        // signed casts they would turn into values near 65535.
        const int32_t px = static_cast<int16_t>(LOWORD(lParam)), py = static_cast<int16_t>(HIWORD(lParam));
        const double perPixel = double(MvpuPerInch) / kScreenDpi * 100 / layout.zoom;
        return POINT{static_cast<LONG>(RoundHalfAway(px * perPixel)), static_cast<LONG>(RoundHalfAway(-py * perPixel))};
    }
    bool OnHandle(POINT p) const {
        const double perPixel = double(MvpuPerInch) / kScreenDpi * 100 / layout.zoom;
        const double reach = (kHandleHalf + 1) * perPixel;
        return std::abs(p.x - layout.handleX) <= reach && std::abs(p.y - layout.handleY) <= reach;
    }
    // Each move goes through to the document options, but only the editor is redrawn; the sample
    // follows when the button is released.
    void Drag(POINT p) {
        DragSlurHandle(layout, p.x, p.y, Row());
        StoreTable(table);
        LayOut();
        ShowValues();
        if (editor)
            InvalidateRect(editor, nullptr, FALSE);
    }

    static int EditorProc(HWND window, UINT message, WPARAM, LPARAM lParam, void* data) {
        auto* context = static_cast<SlurContourContext*>(data);
        if (!context)
            return 0;
        switch (message) {
        case WM_PAINT:
            context->PaintEditor(window);
            return 1;
        case WM_LBUTTONDOWN:
            // A press beside the handle starts no drag. The capture brings in the moves and the
            // release even outside the window, so that a drag begun here also ends.
            if (context->OnHandle(context->EditorPoint(lParam))) {
                context->dragging = true;
                SetCapture(window);
            }
            return 1;
        case WM_MOUSEMOVE:
            if (context->dragging)
                context->Drag(context->EditorPoint(lParam));
            return 1;
        case WM_LBUTTONUP:
            if (context->dragging) {
                context->dragging = false;
                ReleaseCapture();
                context->Repaint();
            }
            return 1;
        default:
            return 0;
        }
    }
    static int SampleProc(HWND window, UINT message, WPARAM, LPARAM, void* data) {
        auto* context = static_cast<SlurContourContext*>(data);
        if (!context)
            return 0;
        if (message == WM_PAINT) {
            context->PaintSample(window);
            return 1;
        }
        if (message == WM_LBUTTONDOWN) {
            context->StoreEdits();
            context->LayOut();
            context->Repaint();
            return 1;
        }
        return 0;
    }
};

} // namespace SlurContourParts

int16_t SlurInsetFromPercent(double percent) {
    // 25 gives 512. Values beyond the int16_t range are held at its ends: 1600 would be 32768 and
    // becomes 32767.
    return static_cast<int16_t>(
        std::clamp<int32_t>(RoundHalfAway(percent * SlurContourParts::kInsetScale / 100), INT16_MIN, INT16_MAX));
}

double SlurInsetPercent(int16_t inset) {
    return inset * 100 / SlurContourParts::kInsetScale;
}

SlurEditorLayout LayOutSlurEditor(const SlurContourRow& row, const SlurContourRow& defaults, int32_t width,
                                  int32_t height) {
    SlurEditorLayout out;
    // The zoom comes from the kind's defaults and not from the row, so the scale stands still
    // during a drag. The default span may fill 7/8 of the width and the default height half the
    // client: 640 by 240 with defaults of 480 and 60 gives 117 and 200, and the smaller is used. A
    // default of 0 counts as 100 % to avoid dividing by it.
    const float zoomX = defaults.span != 0 ? float(RoundHalfAway(width * 7.0 / 8 * 100 / defaults.span)) : 100.0f;
    const float zoomY = defaults.height != 0 ? float(RoundHalfAway(height / 2.0 * 100 / defaults.height)) : 100.0f;
    out.zoom = std::clamp(std::min(zoomX, zoomY), 1.0f, SlurContourParts::kHighestZoom);
    // The client measured again at that zoom.
    const int32_t w = static_cast<int32_t>(width * 100 / out.zoom), h = static_cast<int32_t>(height * 100 / out.zoom);
    out.left = (w - row.span) / 2;
    out.right = out.left + row.span;
    // The ends lie two thirds of the height below the middle, the handle one third above it. For a
    // client 205 high at this zoom and a height of 60, y is -40 - 102 = -142 and the handle is at
    // -82.
    out.y = -(2 * row.height / 3) - h / 2;
    out.handleX = out.left + RoundHalfAway(row.span * row.inset / SlurContourParts::kInsetScale);
    out.handleY = out.y + row.height;
    return out;
}

void DragSlurHandle(const SlurEditorLayout& layout, int32_t x, int32_t y, SlurContourRow& row) {
    // Inverts the handle's place in LayOutSlurEditor: with ends at 33 and 513, x = 153 gives 120 *
    // 2048 / 480 = 512. Where the ends coincide there is no span to divide by, and the plain
    // distance is taken. A point left of the left end gives a negative inset.
    const int32_t inset =
        layout.left == layout.right
            ? x - layout.left
            : RoundHalfAway((x - layout.left) * SlurContourParts::kInsetScale / (layout.right - layout.left));
    row.inset = static_cast<int16_t>(std::clamp<int32_t>(inset, INT16_MIN, INT16_MAX));
    row.height = static_cast<int16_t>(std::clamp<int32_t>(y - layout.y, INT16_MIN, INT16_MAX));
}

bool RunSlurContourDialog(HWND parent) {
    const SlurContourParts::Table before = SlurContourParts::CurrentTable();
    // Only the first opening takes over the current measurement unit; later ones show the unit
    // last picked, even if that dialog was cancelled.
    if (SlurContourParts::shownUnit == 0)
        SlurContourParts::shownUnit = std::max(CurrentMeasurementUnit, 1);
    StartEditTransaction(LibraryString::SlurContourCaption);
    SlurContourParts::SlurContourContext context;
    const bool ok =
        RunModalDialog(SlurContourDialog::kTemplate, RecordDialogCallback<SlurContourParts::SlurContourContext>, parent,
                       &context, ResourceLibraryHandle) == IDOK;
    if (!ok) {
        // Cancel leaves the table exactly as it was, and no step to undo.
        SlurContourParts::StoreTable(before);
        CancelEditTransaction();
        return false;
    }
    // Saved while the transaction is still open, so that the save belongs to the same undoable
    // step.
    SaveDocumentOptions();
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
