/*
 * Runs a modal editor for a font's annotation: per character, two reference lines and four box
 * sides, edited in number fields or by dragging in a preview. Field edits and drags both end in
 * the current character's row; ReadFields moves the fields into it and WriteFields moves it back,
 * so the fields must be read before the character or the annotation changes. Painting also records
 * where the box and lines lie on screen, and the mouse code hit-tests against that record. Storing
 * compares the annotation with the shared table, writes its file and updates the table. View
 * settings and the dialog size outlive a run in a session memory.
 */
#include "Scv/Tools/FontAnnotationEditor.h"
#include "Scv/Views/PreviewPaint.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/HiResDrawing.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Device pixels, inclusive: an edge at x 100 is hit from 98 to 102.
constexpr int kAnnotationHitTolerance = 2;
constexpr uint8_t kFirstAnnotationCharacter = 38;
// Counts the terminating zero, so a zoom text may have at most 15 characters.
constexpr int kZoomTextLength = 16;
// The program's cursors of the trackers.
constexpr UINT kAnnotationZoomInCursor = 6, kAnnotationZoomOutCursor = 7, kAnnotationNoZoomOutCursor = 8;
constexpr UINT kAnnotationHandCursor = 13, kAnnotationNoZoomInCursor = 15;
constexpr COLORREF kOriginColor = 0x00FF0000, kReferenceColor = 0x00008000, kBoxColor = 0x000000FF;
constexpr int32_t kAnnotationPenStyle = 1;
constexpr float kAnnotationHairline = -1;

// Pairs a dialog field with its index in a character's row of values.
struct AnnotationField {
    int id;
    int value;
};
// WriteFields and ReadFields both walk this table, so a value left out here would be neither shown
// nor taken from the dialog.
constexpr AnnotationField kAnnotationFields[] = {
    {FontAnnotationDialog::kRefY, AnnotationValue::refY},
    {FontAnnotationDialog::kRefX, AnnotationValue::refX},
    {FontAnnotationDialog::kBoxTop, AnnotationValue::boxTop},
    {FontAnnotationDialog::kBoxBottom, AnnotationValue::boxBottom},
    {FontAnnotationDialog::kBoxRight, AnnotationValue::boxRight},
    {FontAnnotationDialog::kBoxLeft, AnnotationValue::boxLeft},
};

// What the editor remembers from one run to the next in this session.
struct AnnotationEditorMemory {
    // The annotation's font as of the last run; a run that ends with an annotation whose name
    // gives no font number leaves it as it was.
    int16_t font = 0;
    uint8_t character = kFirstAnnotationCharacter;
    int16_t zoom = kAnnotationMinZoom;
    bool showOrigin = true, showBox = true, showReferenceLines = true;
    // Outer window size. A width of 0 means no layout has been recorded, and InitAnnotationDialog
    // then measures the template instead of restoring a size.
    int32_t dialogWidth = 0, dialogHeight = 0;
    // Outer and client size of the dialog as first opened, which is the smallest layout. Their
    // difference is the window frame, used to turn a client size into a window size.
    SIZE minimumSize{}, minimumClient{};
};
AnnotationEditorMemory annotationMemory;
// Assigning a new object also clears the dialog size and the minimums, so the next run measures
// the template again.
const GlobalReset annotationMemoryReset([] { annotationMemory = AnnotationEditorMemory(); });

// The text font dialog's annotation button opens the editor.
const GlobalReset annotationEditorRegistered([] { SetFontAnnotationEditorRunner(RunFontAnnotationEditor); },
                                             ResetRound::StartUp);

// The editor of the running dialog.
FontAnnotationEditor* runningAnnotationEditor = nullptr;
// The client size the controls were last laid out for.
SIZE annotationLaidOut{};

// Falls back to the system arrow when no tool host is set, so the trackers always have an
// identifier they can ask for.
HCURSOR AnnotationCursor(UINT id) {
    if (ToolHost* host = GetToolHost())
        return host->LoadProgramCursor(id);
    return LoadCursorW(nullptr, IDC_ARROW);
}

MENSORFONT PreviewFont(const FontAnnotationEditor& e) {
    MENSORFONT font;
    // A name that matches no font gives a negative number; the preview then uses font 0.
    font.font = std::max<int16_t>(e.annotation.GetFontNumber(), 0);
    font.size = kAnnotationPreviewSize;
    font.efx = static_cast<uint16_t>(e.fontStyle);
    return font;
}

void ShowAnnotationFontName(const FontAnnotationEditor& e) {
    const std::u16string name = AnsiToWide(e.annotation.name);
    SetDlgItemTextW(e.dialog, FontAnnotationDialog::kFontName, name.c_str());
}

// Reads the first group of digits and stops at whatever follows it: "150%" gives 150 and "x 75 %"
// gives 75. Without digits the result is 0, which the caller takes as no zoom given.
int ZoomOfText(const WCHAR* text) {
    int value = 0;
    for (; *text; ++text)
        if (*text >= u'0' && *text <= u'9')
            value = std::min(value * 10 + (*text - u'0'), 100000);
        else if (value > 0)
            break;
    return value;
}

void ShowAnnotationZoom(const FontAnnotationEditor& e) {
    const std::u16string text = AnsiToWide((std::to_string(e.zoom) + "%").c_str());
    SetDlgItemTextW(e.dialog, FontAnnotationDialog::kZoom, text.c_str());
}

// Loads the current character's values into the fields, the number into its field and the spin control.
void ShowAnnotationCharacter(FontAnnotationEditor& e) {
    // SetDlgItemInt sends EN_CHANGE at once. With updating set, the command handler ignores it and
    // does not start TakeCharacter again from here.
    e.updating = true;
    SetDlgItemInt(e.dialog, FontAnnotationDialog::kCharacter, e.character, FALSE);
    e.characterSpin.SetValue(e.character);
    SetSpinPosition(e.dialog, FontAnnotationDialog::kCharacterSpin, e.character);
    e.updating = false;
    e.WriteFields();
}

// Switches to the character with this number, coming from the number field or the spin control. An
// in-range number leaves the field's text alone, so typing is not disturbed.
void TakeCharacter(FontAnnotationEditor& e, int32_t number) {
    // Must come before the character changes: Row() follows the character, and the fields still
    // hold the old one's values.
    e.ReadFields();
    e.character = AnnotationCharacterOfNumber(number);
    // Only a corrected number is written back: 300 becomes 255 and the field is made to say so.
    if (e.character != number) {
        e.updating = true;
        SetDlgItemInt(e.dialog, FontAnnotationDialog::kCharacter, e.character, FALSE);
        e.updating = false;
    }
    e.characterSpin.SetValue(e.character);
    SetSpinPosition(e.dialog, FontAnnotationDialog::kCharacterSpin, e.character);
    e.WriteFields();
    e.Repaint();
}

// Called after the whole annotation has been replaced. The fields are written and not read, since
// they still show the previous annotation.
void RefreshAnnotation(FontAnnotationEditor& e) {
    e.WriteFields();
    ShowAnnotationFontName(e);
    e.Repaint();
}

// The preview font from the font dialog; false when cancelled.
bool ChoosePreviewFont(FontAnnotationEditor& e, MENSORFONT& font) {
    font = PreviewFont(e);
    // The callers take only the font number and the styles from the result; PreviewFont sets the
    // preview size itself each time.
    font.size = 0;
    return RunFontDialog(e.dialog, font, ScvUString(u""), false, true);
}

// --- the preview ---

void PaintAnnotationPreview(FontAnnotationEditor& e, HWND window) {
    // The callback draws in two layers: the character first, then the coloured guides over it. The
    // drawing state is shared, so the pen, draw colour and colour display it changes for the
    // guides are put back at the end.
    PaintPreviewWindow(window, e.zoom, [&e](const RECT& client) {
        const LONG w = client.right, h = client.bottom;
        GState& g = GetGState();
        SetZoomAndFontScale(e.zoom, true);
        EGraphicsContext& c = *CurrentContext();
        const MENSORFONT font = PreviewFont(e);
        SetFontFromParts(font.font, font.size, font.efx);
        const int16_t* metrics = c.GetFontMetrics();
        const int32_t ascent = metrics[FontMetric::Ascent], descent = metrics[FontMetric::Descent];
        const int32_t lineHeight = metrics[FontMetric::LineHeight];
        const int32_t width64 = GetCharWidthHiRes(e.character);
        // Centres the character and adds the pan. In a client 300 pixels wide, a character of 100
        // pixels without pan starts at (300 - 100) / 2 = 100.
        const int32_t ox = (w - g.HiResToDeviceX(width64)) / 2 + g.HiResToDeviceX(e.panX);
        // The baseline lies one ascent below the top of a vertically centred line. With a height
        // of 200, a line height of 80 and an ascent of 60, it is at 60 + (200 - 80) / 2 = 120.
        const int32_t oy = g.HiResToDeviceY(e.panY) + g.MVPUToDeviceY(ascent) + (h - g.MVPUToDeviceY(lineHeight)) / 2;
        g.SetOrigin(ox, oy);
        g.SetPageHeight(0);
        DrawCharHiRes(e.character, 0, 0);
        // The visible area in 1/64 MVPU.
        const int32_t left = g.DeviceToHiResX(-ox), right = g.DeviceToHiResX(w - ox);
        const int32_t top = g.DeviceToHiResY(oy), bottom = -g.DeviceToHiResY(h - oy);
        PenStyle penBefore;
        CopyPenRecord(penBefore, c.pen);
        c.SetSolidPenAndRealize(kAnnotationPenStyle, kAnnotationHairline);
        const bool colorBefore = GetColorDisplay();
        const COLORREF drawColorBefore = GetDrawColor();
        // Switched on so that the guide colours take effect whatever the display setting is.
        SetColorDisplay(true);
        // A rectangle, or one line where it has no width or no height.
        auto frame = [](int32_t l, int32_t t, int32_t r, int32_t b) {
            if (t == b || l == r) {
                DrawLineHiRes(l, t, r, b);
                return;
            }
            DrawLineHiRes(l, t, r, t);
            DrawLineHiRes(r, t, r, b);
            DrawLineHiRes(r, b, l, b);
            DrawLineHiRes(l, b, l, t);
        };
        if (e.showOrigin) {
            SetDrawColor(kOriginColor);
            DrawLineHiRes(left, 0, right, 0);
            DrawLineHiRes(0, top, 0, bottom);
            // The character's own frame: from the origin to its advance width, and from ascent to
            // descent.
            frame(0, ascent * HiResPerMvpu, width64, -descent * HiResPerMvpu);
        }
        const int32_t* row = e.Row();
        if (e.showReferenceLines) {
            SetDrawColor(kReferenceColor);
            DrawLineHiRes(left, row[AnnotationValue::refY], right, row[AnnotationValue::refY]);
            DrawLineHiRes(row[AnnotationValue::refX], top, row[AnnotationValue::refX], bottom);
        }
        // The stored box values are offsets from the character's own frame, not positions: a row
        // of zeros puts the box exactly on that frame. The resulting sides are kept in the editor
        // because DragBy limits its steps by them.
        e.boxLeft64 = row[AnnotationValue::boxLeft];
        e.boxTop64 = ascent * HiResPerMvpu + row[AnnotationValue::boxTop];
        e.boxRight64 = width64 + row[AnnotationValue::boxRight];
        e.boxBottom64 = -descent * HiResPerMvpu + row[AnnotationValue::boxBottom];
        if (e.showBox) {
            SetDrawColor(kBoxColor);
            frame(e.boxLeft64, e.boxTop64, e.boxRight64, e.boxBottom64);
        }
        AnnotationPreviewGeometry& geometry = e.geometry;
        // Device coordinates for hit-testing. Device y grows downwards while the stored values
        // grow upwards, so vertical distances are subtracted from oy. Recorded even when the box
        // or lines are hidden; the hit test gets the show flags separately.
        geometry.box = RECT{ox + g.HiResToDeviceX(e.boxLeft64), oy - g.HiResToDeviceY(e.boxTop64),
                            ox + g.HiResToDeviceX(e.boxRight64), oy - g.HiResToDeviceY(e.boxBottom64)};
        geometry.refX = ox + g.HiResToDeviceX(row[AnnotationValue::refX]);
        geometry.refY = oy - g.HiResToDeviceY(row[AnnotationValue::refY]);
        SetDrawColor(drawColorBefore);
        SetColorDisplay(colorBefore);
        RestorePen(penBefore);
    });
}

// The drawing state at the editor's zoom while a tracker converts device distances.
class AnnotationTrackScale {
public:
    // Nothing is drawn on the one-pixel bitmap; it only gives the drawing state a device, so that
    // DeviceToHiResX and DeviceToHiResY convert at this zoom.
    explicit AnnotationTrackScale(int16_t zoom) : memory_(GdiDC::CreateBitmap(1, 1)) {
        began_ = memory_ && GetGState().BeginDrawingOn(memory_.get(), zoom, OutputType::Screen, 0);
    }
    // Ends only a drawing that did begin. This body runs before memory_ is released, so the bitmap
    // outlives the drawing on it.
    ~AnnotationTrackScale() {
        if (began_)
            GetGState().EndDrawing();
    }
    // A copy would end the same drawing twice.
    AnnotationTrackScale(const AnnotationTrackScale&) = delete;
    AnnotationTrackScale& operator=(const AnnotationTrackScale&) = delete;

private:
    std::unique_ptr<GdiDC> memory_;
    bool began_ = false;
};

// Pans the preview: each move adds the mouse's device distance, converted to 1/64 units, to the
// editor's pan. The pan is therefore independent of the zoom, and painting converts it back.
class FANGRABBER : public ScvTrackMouse {
public:
    FANGRABBER(HWND preview, FontAnnotationEditor& editor) : ScvTrackMouse(preview), editor_(editor) {}
    bool OnBeginTrack() override {
        before_ = SetCursor(AnnotationCursor(kAnnotationHandCursor));
        return true;
    }
    bool OnMove() override {
        if (deviceDelta.x == 0 && deviceDelta.y == 0)
            return true;
        const GState& g = GetGState();
        editor_.panX += g.DeviceToHiResX(deviceDelta.x);
        editor_.panY += g.DeviceToHiResY(deviceDelta.y);
        editor_.Repaint();
        return true;
    }
    bool OnEndTrack() override {
        SetCursor(before_);
        editor_.Repaint();
        return true;
    }

private:
    FontAnnotationEditor& editor_;
    HCURSOR before_ = nullptr;
};

// Moves whatever FindDragTarget selected before the track began; the drag modes in the editor must
// stay set until the track ends.
class FANDRAGGER : public ScvTrackMouse {
public:
    FANDRAGGER(HWND preview, FontAnnotationEditor& editor) : ScvTrackMouse(preview), editor_(editor) {}
    bool OnMove() override {
        if (editor_.DragBy(fineDelta.x, fineDelta.y)) {
            editor_.Repaint();
            // The fields are kept in step with the row, since a later ReadFields would otherwise
            // bring back the values from before the drag.
            editor_.WriteFields();
        }
        return true;
    }
    bool OnEndTrack() override {
        editor_.Repaint();
        return true;
    }

private:
    FontAnnotationEditor& editor_;
};

// Zooms by a factor of two in either direction when the button is released; in_ chooses the
// direction, and FANZOOMOUT is the same class.
class FANZOOMIN : public ScvTrackMouse {
public:
    FANZOOMIN(HWND preview, FontAnnotationEditor& editor, bool in) : ScvTrackMouse(preview), editor_(editor), in_(in) {}
    bool OnBeginTrack() override {
        // The "no zoom" cursors appear when a full doubling or halving would pass the limit.
        const UINT id =
            in_ ? (editor_.zoom > kAnnotationMaxZoom / 2 ? kAnnotationNoZoomInCursor : kAnnotationZoomInCursor)
                : (editor_.zoom / 2 < kAnnotationMinZoom ? kAnnotationNoZoomOutCursor : kAnnotationZoomOutCursor);
        before_ = SetCursor(AnnotationCursor(id));
        return true;
    }
    bool OnMove() override { return true; }
    bool OnEndTrack() override {
        SetCursor(before_);
        editor_.SetZoom(in_ ? editor_.zoom * 2 : editor_.zoom / 2);
        return true;
    }

private:
    FontAnnotationEditor& editor_;
    bool in_;
    HCURSOR before_ = nullptr;
};
using FANZOOMOUT = FANZOOMIN;

// Sets the drag modes for the point and shows the matching cursor. False means nothing draggable
// is there, and the cursor is left alone.
bool FindDragTarget(FontAnnotationEditor& e, POINT point) {
    const AnnotationDragTarget target = FindAnnotationDragTarget(point, e.geometry, e.showBox, e.showReferenceLines);
    e.dragModeX = target.dragModeX;
    e.dragModeY = target.dragModeY;
    if (!target.cursor)
        return false;
    SetCursor(LoadCursorW(nullptr, target.cursor));
    return true;
}

// Chooses the tracker from button and keys: right pans, Shift+right zooms in, Ctrl+Shift+right
// zooms out, and left or Ctrl+right drags a side or line if one is under the point.
void TrackAnnotationPress(FontAnnotationEditor& e, HWND window, UINT message, WPARAM keys, POINT point) {
    const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    // Must live until Track has returned, because the trackers convert distances through the
    // drawing state during the track.
    AnnotationTrackScale scale(e.zoom);
    std::unique_ptr<ScvTrackMouse> tracker;
    if (message == WM_RBUTTONDOWN && !shift && !ctrl)
        tracker = std::make_unique<FANGRABBER>(window, e);
    else if (message == WM_RBUTTONDOWN && shift && !ctrl)
        tracker = std::make_unique<FANZOOMIN>(window, e, true);
    else if (message == WM_RBUTTONDOWN && shift && ctrl)
        tracker = std::make_unique<FANZOOMOUT>(window, e, false);
    else if ((message == WM_LBUTTONDOWN || ctrl) && FindDragTarget(e, point))
        tracker = std::make_unique<FANDRAGGER>(window, e);
    if (tracker)
        tracker->Track(point, TrackAxis::WithShift);
    // The modes belong to one press; DragBy does nothing to the row once they are None.
    e.dragModeX = e.dragModeY = AnnotationDrag::None;
}

int FontAnnotationPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* e = static_cast<FontAnnotationEditor*>(userData);
    if (!e)
        return 0;
    // The casts keep the sign: a point 5 pixels left of the client arrives as 65531 and must be
    // read as -5.
    const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        PaintAnnotationPreview(*e, window);
        return 1;
    case WM_MOUSEMOVE:
        // Hovering only needs the cursor, so the drag modes that the search sets are cleared again
        // right after.
        FindDragTarget(*e, point);
        e->dragModeX = e->dragModeY = AnnotationDrag::None;
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        TrackAnnotationPress(*e, window, message, wParam, point);
        return 1;
    default:
        return 0;
    }
}

// --- the dialog ---

void MoveAnnotationItems(HWND dialog, int first, int last, int dx, int dy, bool grow) {
    for (int id = first; id <= last; ++id) {
        RECT r;
        if (!GetDlgItemRect(dialog, id, r))
            continue;
        if (!grow) {
            r.left += dx;
            r.top += dy;
        }
        r.right += dx;
        r.bottom += dy;
        MoveDlgItemToRect(dialog, id, r, false);
    }
}

// Lays the controls out for a client size by moving them by the difference from the last layout.
// The column of fields follows the right edge, the lower row the bottom edge, the closing buttons
// both, and the preview takes up the growth.
void LayOutAnnotationDialog(HWND dialog, int width, int height) {
    const SIZE& minimum = annotationMemory.minimumClient;
    // Below the minimum the controls stay where the smallest layout puts them, so they cannot be
    // pushed over each other.
    width = std::max<int>(width, minimum.cx);
    height = std::max<int>(height, minimum.cy);
    // Adds the window frame back. With a minimum client width of 400 in a window of 416, a client
    // of 500 is remembered as 416 + 500 - 400 = 516.
    annotationMemory.dialogWidth = annotationMemory.minimumSize.cx + width - minimum.cx;
    annotationMemory.dialogHeight = annotationMemory.minimumSize.cy + height - minimum.cy;
    const int dx = width - annotationLaidOut.cx, dy = height - annotationLaidOut.cy;
    // Recorded before the early return and the moves, so that the next call measures from this
    // size. A stale value would apply the same shift twice.
    annotationLaidOut = SIZE{width, height};
    if (dx == 0 && dy == 0)
        return;
    MoveAnnotationItems(dialog, 9, 28, dx, 0, false);
    MoveAnnotationItems(dialog, 30, 33, dx, 0, false);
    MoveAnnotationItems(dialog, 6, 6, 0, dy, false);
    MoveAnnotationItems(dialog, FontAnnotationDialog::kZoom, FontAnnotationDialog::kZoom, 0, dy, false);
    MoveAnnotationItems(dialog, FontAnnotationDialog::kZoomIn, FontAnnotationDialog::kShowReferenceLines, 0, dy, false);
    for (int id : {FontAnnotationDialog::kClear, static_cast<int>(IDOK), static_cast<int>(IDCANCEL), 32000})
        MoveAnnotationItems(dialog, id, id, dx, dy, false);
    MoveAnnotationItems(dialog, FontAnnotationDialog::kPreview, FontAnnotationDialog::kPreview, dx, dy, true);
    InvalidateRect(dialog, nullptr, TRUE);
}

void InitAnnotationDialog(FontAnnotationEditor& e, HWND dialog) {
    ShowWindow(GetDlgItem(dialog, FontAnnotationDialog::kHiddenAtStart), SW_HIDE);
    e.dialog = dialog;
    // Filling the character field would otherwise run TakeCharacter, which reads the value fields
    // before they have been filled and would overwrite the row.
    e.updating = true;
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The controls are still at their template positions here, so this size is the base from which
    // the restored size is laid out.
    annotationLaidOut = SIZE{client.right, client.bottom};
    if (annotationMemory.dialogWidth > 0) {
        SetWindowPos(dialog, nullptr, 0, 0, annotationMemory.dialogWidth, annotationMemory.dialogHeight,
                     SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(dialog, &client);
        // SetWindowPos can already have laid the dialog out through WM_SIZE, since e.dialog is set
        // by now; this call then finds no difference and moves nothing.
        LayOutAnnotationDialog(dialog, client.right, client.bottom);
    } else {
        // First run of the session: the template's size becomes the minimum for this and later
        // runs.
        annotationMemory.minimumSize = SIZE{window.right - window.left, window.bottom - window.top};
        annotationMemory.minimumClient = SIZE{client.right, client.bottom};
    }
    e.zoomInIcon = LoadIconW(ResourceLibraryHandle, MAKEINTRESOURCEW(FontAnnotationDialog::kZoomInIcon));
    e.zoomOutIcon = LoadIconW(ResourceLibraryHandle, MAKEINTRESOURCEW(FontAnnotationDialog::kZoomOutIcon));
    SetDlgItemInt(dialog, FontAnnotationDialog::kCharacter, e.character, FALSE);
    e.preview = ReplaceDlgItemWithDispWindow(&dialog, FontAnnotationDialog::kPreview, FontAnnotationPreviewProc, &e);
    FillComboFromResource(dialog, FontAnnotationDialog::kZoom, FontAnnotationDialog::kZoomList);
    ShowAnnotationZoom(e);
    ShowAnnotationFontName(e);
    // The range matches what the uint8_t character can hold.
    e.characterSpin.Init(dialog, FontAnnotationDialog::kCharacterSpin, 0, 255, e.character, &e);
    SetSpinPosition(dialog, FontAnnotationDialog::kCharacterSpin, e.character);
    CheckDlgButton(dialog, FontAnnotationDialog::kShowOrigin, e.showOrigin ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, FontAnnotationDialog::kShowBox, e.showBox ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, FontAnnotationDialog::kShowReferenceLines,
                   e.showReferenceLines ? BST_CHECKED : BST_UNCHECKED);
    e.updating = false;
    // Last, because the value fields must show the row before anything reads them back.
    e.WriteFields();
}

void OpenAnnotationFile(FontAnnotationEditor& e) {
    // The current annotation is about to be replaced, so its changes are offered for saving first.
    // The caller has already read the fields into it.
    e.StoreAnnotation(false);
    MENSORFILE chosen;
    if (!ChooseFileToOpen(e.dialog, chosen, DialogKind::OpenFontAnnotation, 0))
        return;
    // Reads into a separate object, so a file that fails to read leaves the annotation being
    // edited untouched.
    FontAnnotation read;
    read.SetFile(chosen);
    if (const int error = read.Read()) {
        ReportMensorError(error, &read.file);
        return;
    }
    e.annotation = read;
    GetFontAnnotations().Set(e.annotation);
    RefreshAnnotation(e);
}

// Handles the dialog's commands; false tells the dialog procedure that the notification was not
// used. Commands that replace or save the annotation call ReadFields first, because a field with
// the focus may hold a number not yet taken over.
bool OnAnnotationCommand(FontAnnotationEditor& e, int id, int code) {
    HWND dialog = e.dialog;
    switch (id) {
    case IDOK:
        // Enter can press OK while a value field still has the focus, in which case no
        // EN_KILLFOCUS has delivered its number.
        e.ReadFields();
        e.StoreAnnotation(true);
        EndDialogBool(dialog, TRUE);
        return true;
    case IDCANCEL:
        // Drops the unsaved edits of the current annotation; whatever an earlier save, open or
        // font change put into the table stays there.
        EndDialogBool(dialog, FALSE);
        return true;
    case FontAnnotationDialog::kZoom: {
        WCHAR text[kZoomTextLength] = {};
        if (code == CBN_SELCHANGE) {
            // At CBN_SELCHANGE the edit part still shows the old text, so the choice is read from
            // the list. The length excludes the terminator, so anything under 16 fits the buffer.
            const LRESULT index = SendDlgItemMessageW(dialog, FontAnnotationDialog::kZoom, CB_GETCURSEL, 0, 0);
            if (index >= 0 && SendDlgItemMessageW(dialog, FontAnnotationDialog::kZoom, CB_GETLBTEXTLEN,
                                                  static_cast<WPARAM>(index), 0) < kZoomTextLength)
                SendDlgItemMessageW(dialog, FontAnnotationDialog::kZoom, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text));
        } else if (code == CBN_KILLFOCUS) {
            GetDlgItemTextW(dialog, FontAnnotationDialog::kZoom, text, kZoomTextLength);
        } else {
            return false;
        }
        // SetZoom is false when the limited value equals the current zoom. The text is then
        // rewritten, so a number beyond the limit does not stay in the box.
        if (ZoomOfText(text) > 0 && !e.SetZoom(ZoomOfText(text)))
            ShowAnnotationZoom(e);
        return true;
    }
    case FontAnnotationDialog::kChooseCharacter: {
        uint8_t chosen = e.character;
        if (!RunCharSelectDialog(dialog, chosen, PreviewFont(e)))
            return true;
        // Read while e.character is still the old one, so that its values go to its own row.
        e.ReadFields();
        e.character = chosen;
        ShowAnnotationCharacter(e);
        e.Repaint();
        return true;
    }
    case FontAnnotationDialog::kCharacter:
        if (e.updating || (code != EN_CHANGE && code != EN_KILLFOCUS))
            return false;
        {
            BOOL read = FALSE;
            // Read as signed so that "-1" arrives as a negative number. An empty or unreadable
            // field clears read, and the character stays as it is until a number is there.
            const int number = static_cast<int>(GetDlgItemInt(dialog, FontAnnotationDialog::kCharacter, &read, TRUE));
            if (read)
                TakeCharacter(e, number);
        }
        return true;
    case FontAnnotationDialog::kChooseFont: {
        e.ReadFields();
        e.StoreAnnotation(false);
        MENSORFONT font;
        if (!ChoosePreviewFont(e, font))
            return true;
        // Loads the annotation held for the chosen font, whereas the new-font command below starts
        // from a newly made one.
        GetFontAnnotations().GetForFont(font.font, &e.annotation);
        e.fontStyle = static_cast<int16_t>(font.efx);
        RefreshAnnotation(e);
        return true;
    }
    case FontAnnotationDialog::kRefX:
    case FontAnnotationDialog::kRefY:
    case FontAnnotationDialog::kBoxTop:
    case FontAnnotationDialog::kBoxLeft:
    case FontAnnotationDialog::kBoxRight:
    case FontAnnotationDialog::kBoxBottom:
        // Values are taken only when the field loses the focus, so a half-typed number does not
        // reach the row.
        if (e.updating || code != EN_KILLFOCUS)
            return false;
        e.ReadFields();
        e.Repaint();
        return true;
    case FontAnnotationDialog::kClear:
        // Zeroes all six values: the box falls back onto the character's own frame and both
        // reference lines go through the origin.
        std::fill_n(e.Row(), 6, 0);
        e.WriteFields();
        e.Repaint();
        return true;
    case FontAnnotationDialog::kNewFont: {
        e.ReadFields();
        e.StoreAnnotation(false);
        MENSORFONT font;
        if (!ChoosePreviewFont(e, font))
            return true;
        e.annotation = FontAnnotation(font.font);
        e.fontStyle = static_cast<int16_t>(font.efx);
        RefreshAnnotation(e);
        return true;
    }
    case FontAnnotationDialog::kOpen:
        e.ReadFields();
        OpenAnnotationFile(e);
        return true;
    case FontAnnotationDialog::kSave:
    case FontAnnotationDialog::kSaveAs:
        e.ReadFields();
        e.SaveAnnotation(id == FontAnnotationDialog::kSaveAs);
        return true;
    case FontAnnotationDialog::kZoomIn:
        e.SetZoom(e.zoom * 2);
        return true;
    case FontAnnotationDialog::kZoomOut:
        e.SetZoom(e.zoom / 2);
        return true;
    case FontAnnotationDialog::kCentre:
        e.panX = e.panY = 0;
        e.Repaint();
        return true;
    case FontAnnotationDialog::kShowOrigin:
        e.showOrigin = !e.showOrigin;
        e.Repaint();
        return true;
    case FontAnnotationDialog::kShowBox:
        e.showBox = !e.showBox;
        e.Repaint();
        return true;
    case FontAnnotationDialog::kShowReferenceLines:
        e.showReferenceLines = !e.showReferenceLines;
        e.Repaint();
        return true;
    default:
        return false;
    }
}

// Dispatches the dialog's messages to the running editor.
int FontAnnotationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* e = static_cast<FontAnnotationEditor*>(userData);
    // Messages can arrive without user data; the editor registered by RunFontAnnotationEditor
    // serves for those.
    if (!e)
        e = runningAnnotationEditor;
    if (!e)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitAnnotationDialog(*e, dialog);
        return 1;
    case WM_SIZE:
        // Until WM_INITDIALOG has set e->dialog there is no base size to lay out from, so earlier
        // size messages are ignored.
        if (e->dialog)
            LayOutAnnotationDialog(dialog, LOWORD(lParam), HIWORD(lParam));
        return 1;
    case WM_NOTIFY:
    case WM_VSCROLL: {
        const int result = e->characterSpin.HandleMessage(dialog, message, wParam, lParam, 0);
        if (result == USpinControl::kChangeInRange && message == WM_NOTIFY) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            // The notification comes before the spin control moves: iPos is the present position
            // and iDelta the proposed step, so 65 with a step of 1 asks for 66.
            TakeCharacter(*e, change->iPos + change->iDelta);
            e->updating = true;
            // TakeCharacter leaves the number field alone for a valid number, as it would be while
            // typing, so a change made by the spin control has to write it here.
            SetDlgItemInt(dialog, FontAnnotationDialog::kCharacter, e->character, FALSE);
            e->updating = false;
        } else if (result == USpinControl::kChangedByThumb) {
            TakeCharacter(*e, e->characterSpin.GetValue());
            e->updating = true;
            SetDlgItemInt(dialog, FontAnnotationDialog::kCharacter, e->character, FALSE);
            e->updating = false;
        }
        return result != USpinControl::kNotMine ? 1 : 0;
    }
    case WM_COMMAND:
        return OnAnnotationCommand(*e, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    case WM_DRAWITEM:
        if (const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            DrawAnnotationZoomButton(*e, *draw);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Finds what a press at the point would drag, separately for each axis. In p and o, 1 is the low
// side, 2 the high side, 3 between them, 4 a reference line and 0 none. For a box from (100, 50)
// to (200, 90), the point (101, 60) gives p 1 and o 3: only the left side, with the west-east
// cursor. At (101, 51) both are 1, and the corner moves on both axes.
AnnotationDragTarget FindAnnotationDragTarget(POINT point, const AnnotationPreviewGeometry& geometry, bool showBox,
                                              bool showReferenceLines) {
    AnnotationDragTarget target;
    auto near = [](LONG a, LONG b) { return std::abs(a - b) <= kAnnotationHitTolerance; };
    int p = 0, o = 0;
    const RECT& box = geometry.box;
    if (showBox) {
        // The low side is tested first, so it wins when the box is so narrow that both sides are
        // within the tolerance.
        p = near(point.x, box.left)                     ? 1
            : near(point.x, box.right)                  ? 2
            : point.x > box.left && point.x < box.right ? 3
                                                        : 0;
        o = near(point.y, box.top)                      ? 1
            : near(point.y, box.bottom)                 ? 2
            : point.y > box.top && point.y < box.bottom ? 3
                                                        : 0;
        // A side counts only where the point is also within the box's extent on the other axis;
        // the extension of an edge beyond the box does not grab it.
        if (o != 0)
            target.dragModeX = p == 1   ? AnnotationDrag::LowSide
                               : p == 2 ? AnnotationDrag::HighSide
                                        : AnnotationDrag::None;
        if (p != 0)
            target.dragModeY = o == 1   ? AnnotationDrag::LowSide
                               : o == 2 ? AnnotationDrag::HighSide
                                        : AnnotationDrag::None;
    }
    if (showReferenceLines) {
        // Box sides take precedence: a reference line is taken only on an axis that has no side
        // selected.
        if (target.dragModeX == AnnotationDrag::None && near(point.x, geometry.refX)) {
            target.dragModeX = AnnotationDrag::ReferenceLine;
            p = 4;
        }
        if (target.dragModeY == AnnotationDrag::None && near(point.y, geometry.refY)) {
            target.dragModeY = AnnotationDrag::ReferenceLine;
            o = 4;
        }
    }
    if (target.dragModeX == AnnotationDrag::None && target.dragModeY == AnnotationDrag::None)
        return target;
    const bool vertical = o == 1 || o == 2 || o == 4;
    // Opposite corners share a diagonal cursor: top left and bottom right use NWSE, the other two
    // NESW. A side combined with a reference line uses the four-way cursor.
    if (p == 1)
        target.cursor = o == 1 ? IDC_SIZENWSE : o == 2 ? IDC_SIZENESW : o == 4 ? IDC_SIZEALL : IDC_SIZEWE;
    else if (p == 2)
        target.cursor = o == 1 ? IDC_SIZENESW : o == 2 ? IDC_SIZENWSE : o == 4 ? IDC_SIZEALL : IDC_SIZEWE;
    else if (p == 4)
        target.cursor = vertical ? IDC_SIZEALL : IDC_SIZEWE;
    else if (vertical)
        target.cursor = IDC_SIZENS;
    if (!target.cursor)
        target.dragModeX = target.dragModeY = AnnotationDrag::None;
    return target;
}

int16_t LimitAnnotationZoom(int32_t zoom) {
    // Clamped before narrowing: a typed zoom can reach 100000, which int16_t cannot hold.
    return static_cast<int16_t>(std::clamp<int32_t>(zoom, kAnnotationMinZoom, kAnnotationMaxZoom));
}

uint8_t AnnotationCharacterOfNumber(int32_t number) {
    // Numbers on either side of the range become 255: both -1 and 300 do, while 0 and 255 stay.
    return number < 0 || number > 255 ? uint8_t{255} : static_cast<uint8_t>(number);
}

// Applies a drag step in 1/64 units, dy positive upwards, to the row according to the drag modes.
// Sides stop at the opposite side, so a drag can flatten the box but not turn it inside out. False
// only for a zero step.
bool FontAnnotationEditor::DragBy(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return false;
    int32_t* row = Row();
    switch (dragModeX) {
    case AnnotationDrag::ReferenceLine:
        row[AnnotationValue::refX] += dx;
        break;
    case AnnotationDrag::LowSide: {
        // Limits the move to the right by the box's width; moves to the left are free. The
        // position is updated with the row, so the next step is limited correctly even without a
        // repaint between.
        const int32_t step = std::min(dx, boxRight64 - boxLeft64);
        row[AnnotationValue::boxLeft] += step;
        boxLeft64 += step;
        break;
    }
    case AnnotationDrag::HighSide: {
        // With left 0 and right 640, a step of -1000 is cut to -640, which brings the right side
        // onto the left.
        const int32_t step = std::max(dx, boxLeft64 - boxRight64);
        row[AnnotationValue::boxRight] += step;
        boxRight64 += step;
        break;
    }
    default:
        break;
    }
    switch (dragModeY) {
    case AnnotationDrag::ReferenceLine:
        row[AnnotationValue::refY] += dy;
        break;
    case AnnotationDrag::LowSide: {
        // For the vertical axis the low side is the top, lowest in device coordinates but greatest
        // in these units. Moving it down is a negative step, limited by the box's height.
        const int32_t step = std::max(dy, boxBottom64 - boxTop64);
        row[AnnotationValue::boxTop] += step;
        boxTop64 += step;
        break;
    }
    case AnnotationDrag::HighSide: {
        const int32_t step = std::min(dy, boxTop64 - boxBottom64);
        row[AnnotationValue::boxBottom] += step;
        boxBottom64 += step;
        break;
    }
    default:
        break;
    }
    return true;
}

void FontAnnotationEditor::WriteFields() {
    if (!dialog)
        return;
    // Restored rather than cleared, so a caller that is itself updating keeps its protection from
    // change notifications.
    const bool before = updating;
    updating = true;
    for (const AnnotationField& field : kAnnotationFields)
        SetDlgItemHiResUnits(dialog, field.id, Row()[field.value], MeasurementUnit::Current);
    updating = before;
}

// Writes all six fields into the current character's row, converting from the measurement unit
// shown to 1/64 units.
void FontAnnotationEditor::ReadFields() {
    if (!dialog)
        return;
    for (const AnnotationField& field : kAnnotationFields)
        Row()[field.value] = GetDlgItemHiResUnits(dialog, field.id, MeasurementUnit::Current);
}

// The one place that changes the zoom during a run: it limits the value, remembers it and
// refreshes the text and the preview. False when the limited value is already in effect, for
// example doubling at the maximum.
bool FontAnnotationEditor::SetZoom(int32_t value) {
    const int16_t limited = LimitAnnotationZoom(value);
    if (limited == zoom)
        return false;
    zoom = limited;
    annotationMemory.zoom = zoom;
    if (dialog)
        ShowAnnotationZoom(*this);
    Repaint();
    return true;
}

// Saves the annotation if it differs from the table's copy. It compares the row data and not the
// fields, so callers run ReadFields first.
void FontAnnotationEditor::StoreAnnotation(bool noQuestion) {
    // Built from the name alone, so an annotation the table does not know is compared with a new
    // one.
    FontAnnotation stored(annotation.name);
    GetFontAnnotations().Find(annotation, &stored);
    if (annotation.SameData(stored))
        return;
    // Answering No leaves both the file and the table as they were.
    if (!noQuestion &&
        AlertBoxA(dialog, MB_ICONQUESTION | MB_YESNO, FontAnnotationDialog::kSaveQuestion, annotation.name) != IDYES)
        return;
    if (annotation.ChooseFile(dialog))
        if (const int error = annotation.Write())
            ReportMensorError(error, &annotation.file);
    // Reached even when no file was chosen or writing failed, so the edits still hold in the
    // table.
    GetFontAnnotations().Set(annotation);
}

// Save writes to the known file and asks only if there is none; Save As asks each time.
void FontAnnotationEditor::SaveAnnotation(bool alwaysAsk) {
    bool write = annotation.file.PathLength() > 0;
    if (alwaysAsk || !write) {
        MENSORFILE chosen = annotation.file;
        if (chosen.PathLength() == 0)
            chosen.SetPathAnsi(annotation.name);
        chosen.fileType = kFontAnnotationFileKind;
        write = ChooseFileToSave(dialog, chosen, DialogKind::SaveFontAnnotation, 1);
        if (write)
            annotation.SetFile(chosen);
        else if (alwaysAsk)
            return;
    }
    if (write)
        if (const int error = annotation.Write())
            ReportMensorError(error, &annotation.file);
    GetFontAnnotations().Set(annotation);
}

void FontAnnotationEditor::Repaint() {
    if (preview) {
        // UpdateWindow paints at once instead of when the queue is idle, so the preview follows a
        // drag and the recorded geometry is current when this returns.
        InvalidateRect(preview, nullptr, FALSE);
        UpdateWindow(preview);
    }
}

void DrawAnnotationZoomButton(const FontAnnotationEditor& e, const DRAWITEMSTRUCT& draw) {
    const HICON icon = draw.CtlID == FontAnnotationDialog::kZoomIn    ? e.zoomInIcon
                       : draw.CtlID == FontAnnotationDialog::kZoomOut ? e.zoomOutIcon
                                                                      : nullptr;
    // Other button ids still get the face and border, only without an icon.
    if (draw.CtlType != ODT_BUTTON || !draw.hDC)
        return;
    const RECT r = draw.rcItem;
    const bool pressed = (draw.itemState & ODS_SELECTED) != 0;
    WindowCore::FillSolid(draw.hDC, r, GetSysColor(COLOR_BTNFACE));
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    // Four one-pixel strips form the border: top, bottom, left and right.
    for (const RECT& side : {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.bottom - 1, r.right, r.bottom},
                             RECT{r.left, r.top, r.left + 1, r.bottom}, RECT{r.right - 1, r.top, r.right, r.bottom}})
        WindowCore::FillSolid(draw.hDC, side, edge);
    if (!icon)
        return;
    constexpr int kIconSide = 16;
    const int shift = pressed ? 1 : 0;
    // Centres the icon and moves it one pixel right and down while pressed: in a button from 0 to
    // 24 it starts at (0 + 24 - 16) / 2 = 4, or 5 when pressed.
    DrawIcon(draw.hDC, (r.left + r.right - kIconSide) / 2 + shift, (r.top + r.bottom - kIconSide) / 2 + shift, icon);
}

// Fills an editor from the session memory, runs the dialog and puts the view state back into the
// memory, whether it ended with OK or Cancel. The pan is not remembered. True for OK.
bool RunFontAnnotationEditor(HWND owner) {
    auto editor = std::make_unique<FontAnnotationEditor>();
    FontAnnotationEditor& e = *editor;
    const AnnotationEditorMemory& m = annotationMemory;
    GetFontAnnotations().GetForFont(m.font, &e.annotation);
    e.character = m.character;
    e.zoom = m.zoom;
    e.showOrigin = m.showOrigin;
    e.showBox = m.showBox;
    e.showReferenceLines = m.showReferenceLines;
    e.dialogWidth = m.dialogWidth;
    e.dialogHeight = m.dialogHeight;
    // Kept and restored, so that an editor opened while another runs hands the dialog procedure
    // back to the outer one.
    FontAnnotationEditor* before = runningAnnotationEditor;
    runningAnnotationEditor = &e;
    const bool ok =
        RunModalDialogBool(FontAnnotationDialog::kTemplate, FontAnnotationDialogProc, owner, &e, ResourceLibraryHandle);
    runningAnnotationEditor = before;
    for (HICON icon : {e.zoomInIcon, e.zoomOutIcon})
        if (icon)
            DestroyIcon(icon);
    e.zoomInIcon = e.zoomOutIcon = nullptr;
    const int16_t font = e.annotation.GetFontNumber();
    // An annotation whose name has no font number would leave nothing usable to start from, so the
    // previous font is kept.
    if (font >= 0)
        annotationMemory.font = font;
    annotationMemory.character = e.character;
    annotationMemory.zoom = e.zoom;
    annotationMemory.showOrigin = e.showOrigin;
    annotationMemory.showBox = e.showBox;
    annotationMemory.showReferenceLines = e.showReferenceLines;
    return ok;
}
