/*
 * Edits the stored fretboard styles in a modal dialog with a live preview, and fills the popup
 * that lists them. Field changes go straight into the working record of FretStyleDialog and
 * invalidate the preview, which draws from that record; the shared FretRecordDialog stores it on a
 * switch, on New, Duplicate and Make Default, and on OK. Fonts and mark shapes are edited in a
 * second dialog on a copy, taken over only when accepted. Painting the preview moves the origin of
 * the global graphics state, so RunFretStyleDialog saves and restores it around the dialog.
 */
#include "Scv/ChordsLyrics/FretStyleDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"
#include "Scv/ChordsLyrics/FretRecordDialog.h"
#include "Scv/ChordsLyrics/FretboardEditor.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace StyleItem {
inline constexpr WORD kTemplate = 23102;
inline constexpr int kPopup = 3, kNew = 4, kDuplicate = 5, kDelete = 6, kPreview = 8, kDefNumFrets = 11,
                     kShowLastFret = 12, kZoom = 13, kFontsAndShapes = 14, kUnit = 22, kMakeDefault = 1031,
                     kFretNumText = 1063;
// The resource the unit combo box is filled from, not an item of the dialog.
inline constexpr UINT kUnitList = 1004;
} // namespace StyleItem

namespace MarksItem {
inline constexpr WORD kTemplate = 23103;
inline constexpr int kFingerFontText = 3, kFingerFont = 4, kFingerWhite = 5, kFretFontText = 6, kFretFont = 7,
                     kBarreShape = 9, kDotShape = 11, kOpenShape = 13, kMutedShape = 15, kCustomShape = 16;
} // namespace MarksItem

constexpr int kFontTextBytes = 96;

// The length fields: the item and the style's length.
using StyleLength = HiLoLength FretStyleRecord::*;
// ShowLengths fills the fields from this table and StyleCommand finds the edited length in it, so
// one new row serves both ways. Item 22 is absent because it is the unit combo box.
constexpr std::pair<int, StyleLength> kLengthFields[] = {
    {15, &FretStyleRecord::stringGap},     {16, &FretStyleRecord::fretGap},
    {17, &FretStyleRecord::stringWidth},   {18, &FretStyleRecord::fretWidth},
    {19, &FretStyleRecord::nutWidth},      {20, &FretStyleRecord::horzTextOff},
    {21, &FretStyleRecord::vertTextOff},   {23, &FretStyleRecord::vertHandleOff},
    {24, &FretStyleRecord::horzHandleOff}, {25, &FretStyleRecord::vertFingNumOff},
    {26, &FretStyleRecord::whiteout},      {27, &FretStyleRecord::horzFingNumOff},
};

// The preview's zoom for the program's run.
int rememberedZoom = 300;
// Has to repeat the initial value of rememberedZoom, so that a reset gives the same state as a
// fresh start.
const GlobalReset fretStyleZoomReset([] { rememberedZoom = 300; });

// The values follow the field order of Kind. The lambda is there because FillFretStylePopup
// returns a count while fill returns nothing. The final null means that StoreWorking saves the
// record without a step before it.
const FretRecordDialog<FretStyle>::Kind kStyleKind = {
    StyleItem::kPopup,
    LibraryString::DefaultFretStyleName,
    LibraryString::FretStyleCaption,
    [](HWND dialog, int item, int16_t selected) { FillFretStylePopup(dialog, item, selected); },
    GetFreeFretStyleID,
    SetDefaultFretStyle,
    nullptr,
};

struct FretStyleDialog : FretRecordDialog<FretStyle> {
    FretStyleDialog() : FretRecordDialog(kStyleKind) {}
    HWND preview = nullptr;
    // Also used as the position in the unit combo box, counted from 1, so the entries of that list
    // have to be in the order of the unit values.
    int unit = MeasurementUnit::Inches;
    // Becomes true at the end of InitDialog; until then RepaintPreview does nothing.
    bool initialised = false;
    // The preview: how far the user has panned it (device pixels), and the diagram's handle.
    POINT pan{};
    // Rebuilt at every paint, because panning moves the point it marks.
    SelectionHandleList handle;
};

void RepaintPreview(FretStyleDialog& d) {
    if (d.initialised && d.preview)
        InvalidateRect(d.preview, nullptr, FALSE);
}

// Setting the text of an edit field sends EN_CHANGE. Without loading, StyleCommand would read each
// length back from its text and replace the exact value in the record with the one as displayed.
void ShowLengths(FretStyleDialog& d) {
    d.loading = true;
    for (const auto& [item, length] : kLengthFields)
        SetDlgItemHiResUnits(d.dialog, item, (d.working.*length).Get(), d.unit);
    d.loading = false;
}

// Shows the style named by current, so callers set current first. Edits in the working record are
// overwritten, which is why a switch stores them beforehand.
void LoadFields(FretStyleDialog& d) {
    d.working.Load(d.current);
    d.working.id = d.current;
    d.loading = true;
    // The length is bounded so that a text filling its whole array without a terminator is not
    // read past the end.
    SetDlgItemTextA(
        d.dialog, StyleItem::kFretNumText,
        std::string(d.working.fretNumText, strnlen(d.working.fretNumText, FretStyle::kFretNumTextBytes - 1)).c_str());
    SetDlgItemShort(d.dialog, StyleItem::kDefNumFrets, d.working.defNumFrets);
    SetDlgItemCheckState(d.dialog, StyleItem::kShowLastFret, d.working.showLastFret ? 1 : 0);
    // Cleared here because ShowLengths sets and clears the flag on its own.
    d.loading = false;
    ShowLengths(d);
    RepaintPreview(d);
}

// Positions count from 1, so position 2 is kFretboardZooms[1]. With nothing chosen, as when the
// remembered zoom is not in the table, the remembered value applies.
int ChosenZoom(HWND dialog) {
    const int position = GetDlgComboSelection(dialog, StyleItem::kZoom);
    return position > 0 && position <= static_cast<int>(std::size(kFretboardZooms)) ? kFretboardZooms[position - 1]
                                                                                    : rememberedZoom;
}

// Works in two passes: the first callback draws the sample through the graphics state and notes
// where its handle belongs, the second draws that handle onto the bitmap. The handle list is what
// passes between them, so the order matters.
void PaintStylePreview(FretStyleDialog& d, HWND window) {
    PaintPreviewWindow(
        window, static_cast<float>(ChosenZoom(d.dialog)),
        [&](const RECT& client) {
            GState& g = GetGState();
            // The origin is centred across the window and a sixth of the way down, then moved by
            // the pan. A client area of 240 by 180 with a pan of (10, -5) gives (120 + 10, 30 - 5)
            // = (130, 25).
            const POINT at{(client.left + client.right) / 2 + d.pan.x, (client.bottom - client.top) / 6 + d.pan.y};
            g.SetOrigin(at.x, at.y);
            g.SetPageHeight(0);
            // The sample stands off its handle (the origin) as a chord's diagram does.
            DrawFretboardStylePreview(d.working.horzHandleOff.Get(), d.working.vertHandleOff.Get(), d.working);
            // Cleared first so that the list holds no handle from an earlier paint; the second
            // callback draws entry 0.
            d.handle.ClearHandles();
            // A negative index means that no handle was added, and then there is no entry to
            // position.
            if (const int index = d.handle.AddHandle(0, 0, DetailTag::FretboardDiagram, 0, 0); index >= 0) {
                d.handle[index].x = at.x;
                d.handle[index].y = at.y;
            }
        },
        [&](GdiDC& bitmap) {
            if (d.handle.CountHandles(0, false) > 0)
                DrawHandle(bitmap, d.handle[0], POINT{0, 0});
        });
}

// A drag with either button pans the preview.
bool PanStylePreview(HWND window, POINT&, POINT, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t,
                     const RECT&, void* data, int16_t) {
    auto& d = *static_cast<FretStyleDialog*>(data);
    if (dx == 0 && dy == 0)
        return false;
    // The movement is added to the pan at each call, so dx and dy are taken as steps since the
    // previous call and not as distances from the start of the drag.
    d.pan.x += dx;
    d.pan.y += dy;
    InvalidateRect(window, nullptr, FALSE);
    // Paints at once. Windows otherwise holds WM_PAINT back while other messages wait, and the
    // sample would lag behind the mouse.
    UpdateWindow(window);
    return true;
}

int StylePreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void*) {
    // The dialog state is attached to the window as user data; a message that finds none is left
    // unhandled.
    auto* d = static_cast<FretStyleDialog*>(GetDispWindowUserData(window));
    if (!d)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintStylePreview(*d, window);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        TrackMouseDrag(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, PanStylePreview, d, TrackAxis::Free);
        return 1;
    default:
        return 0;
    }
}

// ---- The fonts and mark shapes of a style ----

void DescribeFont(HWND dialog, int item, const MENSORFONT& font) {
    char text[kFontTextBytes] = {};
    FontDescriptionText(font, text, kFontTextBytes, true, true);
    SetDlgItemTextA(dialog, item, text);
}

// The dialog works on a local number, so cancelling leaves the shape as it was. The casts keep the
// 16 bits: a shape 40000 is held as -25536 and becomes 40000 again here.
void ChooseShape(HWND dialog, int16_t& shape, UINT title) {
    auto number = static_cast<uint16_t>(shape);
    if (RunShapeSelectDialog(dialog, static_cast<int32_t>(title), 0, number, nullptr, true))
        shape = static_cast<int16_t>(number);
}

// Edits the copy of the style that StyleCommand made. Fonts and shapes are written into it as soon
// as they are chosen, which is harmless on Cancel because the caller then drops the whole copy.
int MarksDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* style = static_cast<FretStyle*>(data);
    if (message == WM_INITDIALOG) {
        DescribeFont(dialog, MarksItem::kFingerFontText, style->FingNumFont());
        DescribeFont(dialog, MarksItem::kFretFontText, style->FretNumFont());
        SetDlgItemCheckState(dialog, MarksItem::kFingerWhite, style->fingNumWhite ? 1 : 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case MarksItem::kFingerFont: {
        MENSORFONT font = style->FingNumFont();
        if (RunFontDialog(dialog, font, ScvUString(u"1 2 3 4 T"), true, true)) {
            style->SetFingNumFont(font);
            DescribeFont(dialog, MarksItem::kFingerFontText, font);
        }
        return 1;
    }
    case MarksItem::kFretFont: {
        MENSORFONT font = style->FretNumFont();
        // The sample shows the style's own text after a number, so a text of "fr" gives "3fr".
        const std::string sample(style->fretNumText, strnlen(style->fretNumText, FretStyle::kFretNumTextBytes - 1));
        if (RunFontDialog(dialog, font, ScvUString(("3" + sample).c_str()), true, true)) {
            style->SetFretNumFont(font);
            DescribeFont(dialog, MarksItem::kFretFontText, font);
        }
        return 1;
    }
    case MarksItem::kBarreShape:
        ChooseShape(dialog, style->barreShapeID, LibraryString::BarreShapeTitle);
        return 1;
    case MarksItem::kDotShape:
        ChooseShape(dialog, style->fingStrShapeID, LibraryString::FingerShapeTitle);
        return 1;
    case MarksItem::kOpenShape:
        ChooseShape(dialog, style->openStrShapeID, LibraryString::OpenStringShapeTitle);
        return 1;
    case MarksItem::kMutedShape:
        ChooseShape(dialog, style->muteStrShapeID, LibraryString::MutedStringShapeTitle);
        return 1;
    case MarksItem::kCustomShape:
        ChooseShape(dialog, style->customShapeID, LibraryString::CustomMarkShapeTitle);
        return 1;
    default:
        // Commands with no case of their own come here, OK and Cancel among them. The check box
        // has no case and is read when the dialog is accepted.
        return EndDialogOnOkOrCancel(
            dialog, wParam, [&] { style->fingNumWhite = IsDlgItemChecked(dialog, MarksItem::kFingerWhite) ? 1 : 0; });
    }
}

// ---- The style dialog ----

void InitDialog(FretStyleDialog& d, HWND dialog) {
    // The order matters: the popup settles current before LoadFields uses it, and the zoom list is
    // filled before the preview window exists, since painting asks ChosenZoom.
    d.dialog = dialog;
    if (!FretStyleExists(d.current))
        d.current = GetDefaultFretStyle();
    // Starts from the program's unit; choosing another in this dialog changes only d.unit.
    d.unit = CurrentMeasurementUnit;
    FillComboFromResource(dialog, StyleItem::kUnit, StyleItem::kUnitList);
    SetDlgComboSelection(dialog, StyleItem::kUnit, d.unit);
    d.FillPopup();
    // The entries keep the order of kFretboardZooms, which lets ChosenZoom turn a position into an
    // index.
    for (const int zoom : kFretboardZooms)
        AddComboEntry(dialog, StyleItem::kZoom, (std::to_string(zoom) + "%").c_str(), zoom);
    for (int k = 0; k < static_cast<int>(std::size(kFretboardZooms)); ++k)
        if (kFretboardZooms[k] == rememberedZoom)
            SetDlgComboSelection(dialog, StyleItem::kZoom, k + 1);
    d.preview = ReplaceDlgItemWithDispWindow(&dialog, StyleItem::kPreview, StylePreviewProc, &d);
    LoadFields(d);
    d.initialised = true;
}

// Gives true for the dialog's own items, even when the notification needs no action. Text fields
// act on EN_CHANGE, so the working record and the preview follow each keystroke.
bool StyleCommand(FretStyleDialog& d, int id, int code) {
    HWND dialog = d.dialog;
    for (const auto& [item, length] : kLengthFields)
        if (id == item) {
            if (code == EN_CHANGE) {
                (d.working.*length).Set(GetDlgItemHiResUnits(dialog, item, d.unit));
                RepaintPreview(d);
            }
            return true;
        }
    switch (id) {
    case StyleItem::kPopup:
        if (d.PopupChose(code))
            LoadFields(d);
        return true;
    case StyleItem::kNew:
        d.New();
        LoadFields(d);
        return true;
    case StyleItem::kDuplicate:
        d.Duplicate();
        return true;
    case StyleItem::kDelete:
        // A style that was never stored has nothing to delete. The braces end the undoable step
        // before a new current style is chosen.
        if (d.current != 0) {
            const KeptEdit edit(LibraryString::FretStyleCaption);
            DeleteFretStyle(d.current, GetDefaultFretStyle(), true);
        }
        // The deleted style may have been the default. If the default id no longer exists, style 1
        // becomes the default and the current one. FillPopup still sets current to 0 when the list
        // turns out to be empty.
        if (FretStyleExists(GetDefaultFretStyle())) {
            d.current = GetDefaultFretStyle();
        } else {
            SetDefaultFretStyle(1, true);
            d.current = 1;
        }
        d.FillPopup();
        LoadFields(d);
        return true;
    case StyleItem::kMakeDefault:
        d.MakeDefault();
        return true;
    case StyleItem::kDefNumFrets:
        if (code == EN_CHANGE) {
            d.working.SetDefNumFrets(GetDlgItemUnsigned(dialog, id));
            RepaintPreview(d);
        }
        return true;
    case StyleItem::kShowLastFret:
        d.working.showLastFret = IsDlgItemChecked(dialog, id) ? 1 : 0;
        RepaintPreview(d);
        return true;
    case StyleItem::kFretNumText:
        if (code == EN_CHANGE) {
            char text[FretStyle::kFretNumTextBytes] = {};
            GetDlgItemTextA(dialog, id, text, FretStyle::kFretNumTextBytes);
            d.working.SetFretNumText(text);
            RepaintPreview(d);
        }
        return true;
    case StyleItem::kUnit:
        // Only the display changes: the lengths stay as they are in the record and are written
        // again in the new unit.
        if (code == CBN_SELCHANGE && GetDlgComboSelection(dialog, id) > 0) {
            d.unit = GetDlgComboSelection(dialog, id);
            ShowLengths(d);
        }
        return true;
    case StyleItem::kZoom:
        // The choice is just repainted here; it is remembered when the dialog closes.
        if (code == CBN_SELCHANGE)
            RepaintPreview(d);
        return true;
    case StyleItem::kFontsAndShapes: {
        FretStyle copy(d.working);
        // The id is set by hand on the copy and again on the way back, so the record keeps its
        // identity whatever the copying does with it.
        copy.id = d.working.id;
        if (RunModalDialogBool(MarksItem::kTemplate, MarksDialogProc, dialog, &copy, ResourceLibraryHandle)) {
            const int16_t keep = d.working.id;
            d.working = copy;
            d.working.id = keep;
            RepaintPreview(d);
        }
        return true;
    }
    default:
        return false;
    }
}

int FretStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* d = static_cast<FretStyleDialog*>(data);
    if (!d)
        return 0;
    if (message == WM_INITDIALOG) {
        InitDialog(*d, dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // Remembered on Cancel as well as on OK, and read before the dialog ends, while the combo
        // box still exists.
        rememberedZoom = ChosenZoom(dialog);
        if (id == IDOK)
            d->StoreWorking();
        EndDialogBool(dialog, id == IDOK ? TRUE : FALSE);
        return 1;
    }
    // Notifications caused by the code's own filling of fields stop here.
    return !d->loading && StyleCommand(*d, id, code) ? 1 : 0;
}

} // namespace

bool RunFretStyleDialog(HWND parent, int16_t& style) {
    FretStyleDialog d;
    d.current = style;
    GState& g = GetGState();
    // The preview paints with the same graphics state as the rest of the program, so origin and
    // page height are put back whichever way the dialog ends.
    const int32_t savedX = g.originX, savedY = g.originY, savedHeight = g.pageHeight;
    const bool ok = RunModalDialogBool(StyleItem::kTemplate, FretStyleDialogProc, parent, &d, ResourceLibraryHandle);
    g.SetOrigin(savedX, savedY);
    g.SetPageHeight(savedHeight);
    // The caller's id is replaced only on OK.
    if (ok)
        style = d.current;
    return ok;
}

// Gives the number of stored styles. An empty list gets no selection, and FretRecordDialog then
// adds its entry for an unstored style.
int FillFretStylePopup(HWND dialog, int item, int16_t style) {
    SendDlgItemMessageW(dialog, item, CB_RESETCONTENT, 0, 0);
    std::vector<std::pair<std::string, int16_t>> styles;
    for (int16_t id = 0; NextFretStyle(id);)
        styles.emplace_back(FretRecordDialog<FretStyle>::NameOf(FretStyle(id)), id);
    // Names compare byte by byte, so capitals come before small letters. The stable sort keeps
    // equal names in the order NextFretStyle gave them: Beta with id 1 and two styles Alpha with
    // ids 2 and 3 are listed as 2, 3, 1.
    std::stable_sort(styles.begin(), styles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Counts from 1 and stays on the first entry when the wanted style is not in the list.
    int chosen = 1;
    for (size_t k = 0; k < styles.size(); ++k) {
        AddComboEntry(dialog, item, styles[k].first.c_str(), styles[k].second);
        if (styles[k].second == style)
            chosen = static_cast<int>(k) + 1;
    }
    if (!styles.empty())
        SetDlgComboSelection(dialog, item, chosen);
    return static_cast<int>(styles.size());
}
