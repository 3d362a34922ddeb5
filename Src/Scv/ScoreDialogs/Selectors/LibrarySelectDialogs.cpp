/*
 * Shows library items of several kinds (shapes, executable shapes, line styles, articulations and
 * chord suffixes) as cells of a zoomable grid, and lets the user choose, edit and reorder them.
 * GridSelectDialog supplies the zoom, grid size and settings keys from a small settings record;
 * each derived dialog adds how its items are filled, drawn and edited. Editing is bracketed by
 * StartLibraryItemEdit and EndEditTransaction, which must be paired on every path. The Run
 * functions build a dialog around a starting number and hand it to RunForNumber, which returns the
 * choice. Shape drawing is shared through DrawShapeInRect, which measures first and then draws
 * fitted.
 */
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Notation/ChordSuffixDraw.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Graf/Dyna/ShapeNumbers.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/ScoreDialogs/ArticulationDesigner.h"
#include "Scv/ScoreDialogs/Selectors/FretboardSelectDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/ExecShapeDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartLineStyleEditor.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The program's string table names no keys for these settings; these are the program's own.
constexpr char kShapeZoomKey[] = "SelShapeZoom", kExecShapeZoomKey[] = "SelExecShapeZoom";
// Each kind has its own keys, so the zoom and window place of one dialog do not disturb another.
constexpr char kShapeRectKey[] = "SelShapeWinpos", kExecShapeRectKey[] = "SelExecShapeWinpos";
constexpr char kArticulationZoomKey[] = "SelArticZoom", kArticulationRectKey[] = "SelArticWinpos";
constexpr char kChordZoomKey[] = "SelChordZoom", kChordRectKey[] = "SelChordWinpos";
constexpr char kLineStyleZoomKey[] = "SelLineStyleZoom", kLineStyleRectKey[] = "SelLineStyleWinpos";
constexpr int32_t kFitFullPercent = 100;
// The percentage a dimension of no size allows (it does not limit the fit).
constexpr int32_t kUnlimitedPercent = 32767;

// The share of its full size at which something fits: 50 units for a size of 200 give 25 percent.
// The zero test also prevents a division by zero.
int32_t RoundedPercent(int32_t available, int32_t size) {
    return size == 0 ? kUnlimitedPercent
                     : static_cast<int32_t>(std::lround(kFitFullPercent * double(available) / size));
}

// Falls back to the default zoom when the settings hold no value under the key.
int32_t ReadZoom(const char* key) {
    return Subsystem<ApplicationServices>().ReadSettingInt(SelectItems::kSettingsSection, key,
                                                           SelectDialog::kDefaultZoom);
}

void WriteZoom(const char* key, int32_t zoom) {
    Subsystem<ApplicationServices>().WriteSettingInt(SelectItems::kSettingsSection, key, zoom);
}

} // namespace

// Runs the dialog and copies out its results. The edited flag is reported after Cancel too,
// because changes made to the library in the dialog are not taken back by it; number changes only
// on OK.
bool RunForNumber(SelectDialog& dialog, uint16_t& number, bool* edited) {
    const bool confirmed = dialog.DoModal();
    if (edited)
        *edited = dialog.edited;
    if (confirmed)
        number = dialog.current.number;
    return confirmed;
}

RECT InsetCell(const RECT& cell) {
    constexpr int m = LibrarySelect::kCellMargin;
    return RECT{cell.left + m, cell.top + m, cell.right - m, cell.bottom - m};
}

// The smaller of the two fits wins, so the shape keeps its proportions: 200 by 400 in a space of
// 300 by 100 allows 150 and 25 percent, giving 25. With a width of 0 only the height counts. The
// result is at least 1, as a scale of 0 could show nothing, and an empty shape gets 100.
int32_t ShapeFitPercent(int32_t W, int32_t H, int32_t w, int32_t h) {
    if (w == 0 && h == 0)
        return kFitFullPercent;
    return std::max(1, std::min(RoundedPercent(W, w), RoundedPercent(H, h)));
}

// Paints into a bitmap and copies it to the window in one go, which avoids flicker. Shape 0 leaves
// the plain window color.
void PaintShapePreviewWindow(HWND window, uint16_t shape, int32_t margin) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    // An empty client area still gets a bitmap of at least one pixel each way.
    const LONG width = std::max<LONG>(r.right - r.left, 1), height = std::max<LONG>(r.bottom - r.top, 1);
    if (std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(width, height)) {
        memory->FillRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
        // The margins must leave room on both sides: with a margin of 4, a width of 8 shows
        // nothing and a width of 9 leaves one pixel.
        if (shape != 0 && width > 2 * margin && height > 2 * margin)
            DrawShapeInRect(*memory, shape, RECT{margin, margin, width - margin, height - margin});
        memory->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    // Must be reached on every path, since it closes the BeginPaint above; a failed bitmap
    // therefore skips the drawing but not this call.
    EndPaint(window, &ps);
    ValidateRect(window, nullptr);
}

// Draws a shape centered in a rectangle given in device pixels. The first pass at 100 percent
// draws nothing and only returns the bounding box; the second draws at the percentage that makes
// this box fit. A shape that does not load leaves the canvas untouched.
void DrawShapeInRect(GdiDC& canvas, uint16_t number, const RECT& cell) {
    Shape shape;
    if (!shape.Load(number))
        return;
    GState& g = GetGState();
    if (!g.BeginDrawingOn(&canvas, kFitFullPercent, OutputType::Screen, 0))
        return;
    {
        // The inner block makes the saver restore the graphics state before EndDrawing closes the
        // drawing.
        const GStateSaver saver;
        g.SetUniformScale(kFitFullPercent, true, true);
        g.SetFontScale(kFitFullPercent, true);
        const RECT box =
            DrawShapeAt(nullptr, 0, 0, static_cast<int16_t>(number), &shape, false, kFitFullPercent, kFitFullPercent);
        // The box's vertical axis may run either way, so the sizes are taken without sign.
        const int32_t w = std::abs(box.right - box.left), h = std::abs(box.top - box.bottom);
        const int32_t percent =
            ShapeFitPercent(g.DeviceToMVPUX(cell.right - cell.left), g.DeviceToMVPUY(cell.bottom - cell.top), w, h);
        g.SetUniformScale(static_cast<float>(percent), true, true);
        g.SetFontScale(static_cast<float>(percent), true);
        // The rectangle in the units of the fitted zoom, so that the box lands in its middle.
        const int32_t left = g.DeviceToMVPUX(cell.left), top = g.DeviceToMVPUY(-cell.top);
        const int32_t width = g.DeviceToMVPUX(cell.right - cell.left), height = g.DeviceToMVPUY(cell.bottom - cell.top);
        // The box's own offset is subtracted so that its edge, not the shape's origin, is placed:
        // with left 0, width 800, a box 600 wide and box.left 50, the origin goes to 50 and the
        // box starts at 100. Vertically the larger of top and bottom is the upper edge.
        DrawShapeAt(nullptr, left + (width - w) / 2 - box.left, top - (height - h) / 2 - std::max(box.top, box.bottom),
                    static_cast<int16_t>(number), &shape, true, kFitFullPercent, kFitFullPercent);
    }
    g.EndDrawing();
}

bool RunShapeDesigner(HWND, uint16_t&, int32_t) {
    return false;
}

ShapeSelectDialog::ShapeSelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, const SelectionDialogItem* item,
                                     bool singleSelection)
    : GridSelectDialog(owner,
                       {titleId, LibrarySelect::kShapeKind, LibrarySelect::kZoomMinimum, LibrarySelect::kZoomMaximum,
                        LibrarySelect::kRowsAtZoom0, LibrarySelect::kColumnsAtZoom0, kShapeZoomKey, kShapeRectKey},
                       item, singleSelection, typeFilter) {}

// For the two kind filters the base list is thinned to shapes whose header has that kind; the
// filter value is itself the kind compared. Other filters leave the list as the base filled it.
bool ShapeSelectDialog::FillItems() {
    const bool filled = SelectDialog::FillItems();
    if (typeFilter_ != LibrarySelect::kOnlyKind7 && typeFilter_ != LibrarySelect::kOnlyKind8)
        return filled;
    // Runs from the end, because a removal shifts the later items and a forward loop would skip
    // one. A shape whose header cannot be read is dropped too.
    for (int i = items_.GetSize() - 1; i >= 0; --i) {
        ShapeHeader header;
        if (!Shape::LoadHeader(items_[i].number, header) || header.kind != typeFilter_)
            items_.RemoveAt(i);
    }
    return filled;
}

// The given item is not appended here; the whole list is read again.
void ShapeSelectDialog::AddItem(const SelectionDialogItem&) {
    Reload();
}

bool ShapeSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    StartLibraryItemEdit(isNew, titleId_);
    const uint16_t before = item.number;
    uint16_t shape = item.number == 0 ? Shape::GetFreeNumber() : item.number;
    const bool confirmed = RunShapeDesigner(window_, shape, typeFilter_);
    item.number = before;
    EndEditTransaction(false, true);
    return confirmed;
}

// False tells the grid that the item no longer exists; the check is needed because DrawShapeInRect
// fails silently.
bool ShapeSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    if (!Shape::Exists(item.number))
        return false;
    DrawShapeInRect(Canvas(), item.number, InsetCell(cell));
    DrawItemNumber(item.number, cell, true);
    return true;
}

ExecShapeSelectDialog::ExecShapeSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection)
    : GridSelectDialog(owner,
                       {LibraryString::SelectExecShapeTitle, LibrarySelect::kExecShapeKind, LibrarySelect::kZoomMinimum,
                        LibrarySelect::kZoomMaximum, LibrarySelect::kRowsAtZoom0, LibrarySelect::kColumnsAtZoom0,
                        kExecShapeZoomKey, kExecShapeRectKey},
                       item, singleSelection, LibrarySelect::kExecShapeFilter) {}

// Edits a copy of the record and saves it only on OK. Number 0, or a number that does not load,
// becomes a new definition under a free number.
bool ExecShapeSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    StartLibraryItemEdit(isNew, titleId_);
    EXECSHAPEREC record;
    if (item.number == 0 || !LoadExecShapeRec(record, item.number)) {
        const uint16_t free = GetFreeExecShapeNumber();
        // Every number taken: nothing is created.
        if (free == 0) {
            // The transaction was opened before the number was looked for, so this early exit has
            // to close it as well.
            EndEditTransaction(false, true);
            return false;
        }
        item.number = free;
        record = EXECSHAPEREC::NewDefinition();
    }
    const bool confirmed = EditExecShapeRecord(window_, item.number, record);
    if (confirmed)
        SaveExecShapeRec(record, item.number);
    EndEditTransaction(false, true);
    return confirmed;
}

// The picture is that of the shape the record refers to, but the number shown is the item's own.
bool ExecShapeSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    EXECSHAPEREC record;
    if (!LoadExecShapeRec(record, item.number))
        return false;
    DrawShapeInRect(Canvas(), static_cast<uint16_t>(record.shapeID), InsetCell(cell));
    DrawItemNumber(item.number, cell, true);
    return true;
}

bool RunShapeSelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, uint16_t& number, bool* edited,
                          bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kShapeKind};
    ShapeSelectDialog dialog(owner, titleId, typeFilter, &item, singleSelection);
    return RunForNumber(dialog, number, edited);
}

bool RunExecShapeSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kExecShapeKind};
    ExecShapeSelectDialog dialog(owner, &item, singleSelection);
    return RunForNumber(dialog, number, edited);
}

SmartLineStylesSelectDialog::SmartLineStylesSelectDialog(HWND owner, const SelectionDialogItem* item,
                                                         bool singleSelection)
    : GridSelectDialog(owner,
                       {LibrarySelect::kLineStyleTitle, LibrarySelect::kLineStyleKind,
                        LibrarySelect::kLineStyleZoomMinimum, LibrarySelect::kLineStyleZoomMaximum,
                        LibrarySelect::kLineStyleRowsAtZoom0, LibrarySelect::kLineStyleColumnsAtZoom0,
                        kLineStyleZoomKey, kLineStyleRectKey},
                       item, singleSelection) {}

// Edits a style and saves it only on OK. Unlike an executable shape, a nonzero number that does
// not load keeps its number and starts from a default style; only number 0 takes a free one.
bool SmartLineStylesSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    StartLibraryItemEdit(isNew, titleId_);
    SmartLineStyle style;
    if (item.number == 0 || !LoadLineStyle(style, item.number)) {
        if (item.number == 0)
            item.number = GetFreeLineStyleNumber();
        style = SmartLineStyle();
    }
    // Every number taken: nothing is created.
    const bool confirmed = item.number != 0 && EditSmartLineStyle(window_, style);
    if (confirmed)
        SaveLineStyle(style, item.number);
    EndEditTransaction(false, true);
    return confirmed;
}

// The preview gets the whole cell without the margin used for shapes, and no item number is drawn
// over it.
bool SmartLineStylesSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    // A style that does not load is drawn from the defaults the load left.
    SmartLineStyle style;
    LoadLineStyle(style, item.number);
    DrawLineStylePreview(Canvas(), style, cell, LineStyleEditor::kAllTexts);
    return true;
}

bool RunSmartLineStyleSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kLineStyleKind};
    SmartLineStylesSelectDialog dialog(owner, &item, singleSelection);
    return RunForNumber(dialog, number, edited);
}

namespace {

// Points at the screen's 96 pixels an inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// One character of a document font, its origin at (x, baseline) of the canvas; nothing without a face.
void DrawFontCharacter(GdiDC& canvas, const MENSORFONT& font, int32_t character, double x, double baseline) {
    char name[130] = {};
    if (character <= 0 || !FontNumToName(font.font, name, sizeof name))
        return;
    const std::shared_ptr<GdiFace> face = GdiFace::Find(name, false, false);
    if (!face)
        return;
    // DrawGlyphs takes glyph indexes of the face rather than character codes, so the character is
    // translated first.
    const uint32_t glyph = face->GlyphIndex(static_cast<uint32_t>(character));
    // The size is held at 1 point or more, so a font record with size 0 still gives a valid
    // height.
    canvas.DrawGlyphs(*face, std::max<int16_t>(font.size, 1) * kPixelsPerPoint, &glyph, &x, 1, baseline, 0);
}

} // namespace

GridSelectDialog::GridSelectDialog(HWND owner, const GridSelectSettings& settings, const SelectionDialogItem* item,
                                   bool singleSelection, int32_t typeFilter)
    : SelectDialog(owner, settings.titleId, typeFilter, item, singleSelection), settings_(settings) {}

// The saved zoom is read through LoadZoom, under the key of the dialog's own settings.
void GridSelectDialog::InitZoomRange() {
    zoomMinimum_ = settings_.zoomMinimum;
    zoomMaximum_ = settings_.zoomMaximum;
    zoom_ = LoadZoom();
}

void GridSelectDialog::SaveZoom(int32_t zoom) {
    WriteZoom(settings_.zoomKey, zoom);
}

int32_t GridSelectDialog::LoadZoom() {
    return ReadZoom(settings_.zoomKey);
}

const char* GridSelectDialog::WindowRectKey() {
    return settings_.rectKey;
}

uint16_t GridSelectDialog::GetItemKind() {
    return settings_.kind;
}

// Zoom is added to both base counts, so a higher zoom shows more and smaller cells. With 5 rows
// and columns at zoom 0, zoom -4 gives a single cell and zoom 5 gives 10 by 10. A minimum zoom
// must therefore stay above the negative of both base counts.
void GridSelectDialog::GetGridSize(int& rows, int& columns) {
    rows = zoom_ + settings_.rowsAtZoom0;
    columns = zoom_ + settings_.columnsAtZoom0;
}

ArticSelectDialog::ArticSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection)
    : GridSelectDialog(owner,
                       {LibrarySelect::kArticulationTitle, LibrarySelect::kArticulationKind,
                        LibrarySelect::kArticulationZoomMinimum, LibrarySelect::kArticulationZoomMaximum,
                        LibrarySelect::kArticulationRowsAtZoom0, LibrarySelect::kArticulationColumnsAtZoom0,
                        kArticulationZoomKey, kArticulationRectKey},
                       item, singleSelection) {}

// Create and Edit open the articulation designer (a new definition takes the first free number), in one edit.
bool ArticSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    StartLibraryItemEdit(isNew, titleId_);
    // Zero asks the designer for a new definition. It works on this local number, and the item
    // takes it over only on OK, so cancelling leaves the item as it was.
    auto number = static_cast<int16_t>(isNew ? 0 : item.number);
    const bool confirmed = RunArticulationDesigner(window_, number);
    EndEditTransaction(false, true);
    if (confirmed)
        item.number = static_cast<uint16_t>(number);
    return confirmed;
}

// With both second-symbol flags only the second symbol shows; with one of them both show, the main symbol above.
bool ArticSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    ArticDef definition;
    definition.Load(static_cast<int16_t>(item.number));
    DrawItemNumber(item.number, cell, true);
    const bool above = (definition.flags & ArticDef::kAltAbove) != 0,
               below = (definition.flags & ArticDef::kAltBelow) != 0;
    // With no flag only the main symbol is drawn. With one flag both are drawn, and with both
    // flags only the second one, so at least one symbol is always asked for.
    const bool main = !(above && below), second = above || below, both = main && second;
    const int width = cell.right - cell.left, height = cell.bottom - cell.top;
    const RECT inset = InsetCell(cell);
    const int middle = (inset.top + inset.bottom) / 2;
    // Characters start at a quarter of the cell's width, while shapes are centered in their
    // rectangle.
    const double x = cell.left + width / 4.0;
    // Alone, the main symbol has its baseline at two thirds of the cell or its shape fills the
    // inset cell; with a second symbol it moves into the upper half. In a cell 90 pixels high the
    // baseline is at 60 alone and at 30 when both show.
    if (main) {
        if (definition.flags2 & ArticDef::kMainIsShape)
            DrawShapeInRect(Canvas(), static_cast<uint16_t>(definition.mainShape),
                            both ? RECT{inset.left, inset.top, inset.right, middle} : inset);
        else
            DrawFontCharacter(Canvas(), definition.GetMainFont(), definition.MainChar(), x,
                              cell.top + height * (both ? 1.0 / 3.0 : 2.0 / 3.0));
    }
    // Placed like the main symbol when alone, and otherwise in the lower half: in the same
    // 90-pixel cell its baseline is then at 75.
    if (second) {
        if (definition.flags2 & ArticDef::kAltIsShape)
            DrawShapeInRect(Canvas(), static_cast<uint16_t>(definition.flipShape),
                            both ? RECT{inset.left, middle, inset.right, inset.bottom} : inset);
        else
            DrawFontCharacter(Canvas(), definition.GetAltFont(), definition.AltChar(), x,
                              cell.top + height * (both ? 5.0 / 6.0 : 2.0 / 3.0));
    }
    return true;
}

// Each metatool is read and changed at most once, in a single pass. Doing a to b first and b to a
// afterwards would turn the ones just changed back again.
void ArticSelectDialog::OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    // NextNumber moves n on to the following metatool and ends the loop when there is none.
    for (int16_t n = 0; METAARTIC::NextNumber(n);) {
        METAARTIC metatool;
        if (!metatool.Load(n) || (metatool.articulation != a.number && metatool.articulation != b.number))
            continue;
        metatool.articulation = static_cast<int16_t>(metatool.articulation == a.number ? b.number : a.number);
        metatool.Save(n);
    }
}

void ArticSelectDialog::OnItemRemoved(const SelectionDialogItem& item, int index) {
    // The search starts from the beginning after each deletion and ends when no metatool for the
    // articulation is left. The loop depends on Delete really removing what Find returned.
    for (int16_t n = 0; (n = METAARTIC::Find(static_cast<int16_t>(item.number), 0, false)) != 0;)
        METAARTIC::Delete(n);
    SelectDialog::OnItemRemoved(item, index);
}

bool RunArticSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kArticulationKind};
    ArticSelectDialog dialog(owner, &item, singleSelection);
    return RunForNumber(dialog, number, edited);
}

namespace {

// Shared by the plain suffix dialog and the chooser for fretboards, which differ here only in the
// title, so both remember the same zoom and window place.
GridSelectSettings ChordSelectSettings(int32_t titleId) {
    return {titleId,
            LibrarySelect::kChordSuffixKind,
            LibrarySelect::kChordSuffixZoomMinimum,
            LibrarySelect::kChordSuffixZoomMaximum,
            LibrarySelect::kChordSuffixRowsAtZoom0,
            LibrarySelect::kChordSuffixColumnsAtZoom0,
            kChordZoomKey,
            kChordRectKey};
}

// These two numbers stand for chords without a suffix, one for each case of the root. They are not
// suffix numbers and must not be used to load one.
bool IsGroupWithoutSuffix(uint16_t number) {
    return number == ChordAssign::kUppercaseGroup || number == ChordAssign::kLowercaseGroup;
}

// The chord with the fretboard group of the item: a suffix, or no suffix and the root's case of the group.
ChordAssign ChordOfGroup(const ChordAssign& chord, uint16_t group) {
    ChordAssign copy = chord;
    copy.suffix = IsGroupWithoutSuffix(group) ? int16_t{0} : static_cast<int16_t>(group);
    if (group == ChordAssign::kLowercaseGroup)
        copy.showPlay = static_cast<uint16_t>(copy.showPlay | ChordAssign::kLowercase);
    else if (group == ChordAssign::kUppercaseGroup)
        copy.showPlay = static_cast<uint16_t>(copy.showPlay & ~ChordAssign::kLowercase);
    return copy;
}

// A group offers fretboards when it holds at least one.
bool AcceptsFretboard(uint16_t group) {
    return FretGroupItemExists(group, 0);
}

} // namespace

ChordSelectDialog::ChordSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection)
    : GridSelectDialog(owner, ChordSelectSettings(LibrarySelect::kChordSuffixTitle), item, singleSelection) {}

// This form chooses a source of fretboards; the chord and key are kept only to show the fretboards
// of a group on request.
ChordSelectDialog::ChordSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection,
                                     const ChordAssign& chord, int16_t key)
    : GridSelectDialog(owner, ChordSelectSettings(LibrarySelect::kSuffixForFretboardTitle), item, singleSelection),
      forFretboard_(true), chord_(chord), key_(key) {}

// The chooser puts the groups without a suffix first and then the suffixes, each only if its group
// holds a fretboard. The plain form lists what the base class finds.
bool ChordSelectDialog::FillItems() {
    if (!forFretboard_)
        return SelectDialog::FillItems();
    for (const uint16_t group : {ChordAssign::kUppercaseGroup, ChordAssign::kLowercaseGroup})
        if (AcceptsFretboard(group))
            items_.Append(SelectionDialogItem{group, LibrarySelect::kChordSuffixKind});
    // Marks where the suffixes begin, 0 to 2 items in. This relies on the base class appending to
    // the list rather than starting it afresh.
    const int specials = items_.GetSize();
    SelectDialog::FillItems();
    // Goes backwards so that removals do not move items still to be checked, and stops before the
    // special groups, which were tested when added.
    for (int i = items_.GetSize() - 1; i >= specials; --i)
        if (!AcceptsFretboard(items_[i].number))
            items_.RemoveAt(i);
    return true;
}

// The chooser accepts the special groups as well, so it refuses only the no-item number and leaves
// the stricter test to the plain form.
bool ChordSelectDialog::IsItemValid(const SelectionDialogItem& item) {
    return forFretboard_ ? item.number != SelectItems::kNoItem : SelectDialog::IsItemValid(item);
}

bool ChordSelectDialog::EditItem(SelectionDialogItem&, bool) {
    return false;
}

void ChordSelectDialog::OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    METACHORD::SwapSuffix(static_cast<int16_t>(a.number), static_cast<int16_t>(b.number));
}

// Metatools that insert this suffix go with it, before the base class handles the removal in the
// list.
void ChordSelectDialog::OnItemRemoved(const SelectionDialogItem& item, int index) {
    METACHORD::DeleteForSuffix(static_cast<int16_t>(item.number));
    SelectDialog::OnItemRemoved(item, index);
}

void ChordSelectDialog::OnInitDialog(HWND window, bool selectCurrent) {
    SelectDialog::OnInitDialog(window, selectCurrent);
    if (!forFretboard_)
        return;
    // A chooser of groups: the library's upkeep stays with the plain suffix dialog.
    for (int id : {SelectItems::kCreate, SelectItems::kDuplicate, SelectItems::kRemove, SelectItems::kMoveEarlier,
                   SelectItems::kMoveLater})
        HideDlgItem(window, id);
    // The Edit button is reused to show the fretboards of the current group. That needs exactly
    // one item, so it is hidden when several can be selected.
    if (singleSelection_) {
        char text[64] = {};
        LoadStringResourceA(LibraryString::ShowSuffixFretboardsButton, text, sizeof text);
        SetDlgItemTextFromBytes(window, SelectItems::kEdit, text);
        ShowDlgItem(window, SelectItems::kEdit);
    } else
        HideDlgItem(window, SelectItems::kEdit);
}

void ChordSelectDialog::UpdateButtons() {
    SelectDialog::UpdateButtons();
    // Suffixes are edited from a chord (its Edit Suffix): these buttons would change nothing here.
    SetDlgItemEnabled(window_, SelectItems::kCreate, false);
    // The chooser keeps the state the base class gave the button, because there it shows
    // fretboards instead of editing.
    if (!forFretboard_)
        SetDlgItemEnabled(window_, SelectItems::kEdit, false);
}

// Takes over the reused Edit button in the chooser and leaves the other commands to the base
// class.
bool ChordSelectDialog::OnCommand(int id, int notifyCode) {
    if (!forFretboard_ || id != SelectItems::kEdit)
        return SelectDialog::OnCommand(id, notifyCode);
    const ChordAssign chord = ChordOfGroup(chord_, current.number);
    uint16_t first = 0;
    // The display form chooses nothing, so the number and the result are ignored.
    RunFretboardSelectDialog(window_, FretboardSelect::kShowTitle, first, nullptr, true, &chord, key_);
    InvalidateRect(grid_, nullptr, TRUE);
    UpdateWindow(grid_);
    // Returns the keyboard to the grid, as the click had moved the focus to the button.
    FocusDlgItem(window_, SelectItems::kGrid);
    return true;
}

// The suffix from a sixth of the cell's width, on a baseline at two thirds of its height.
bool ChordSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    // Handled before the suffix is loaded, as these groups have no elements and would otherwise
    // count as missing. They show a placeholder text and no number.
    if (IsGroupWithoutSuffix(item.number)) {
        char text[128] = {};
        LoadStringResourceA(item.number == ChordAssign::kUppercaseGroup ? LibraryString::FretPlaceholderUppercase
                                                                        : LibraryString::FretPlaceholderLowercase,
                            text, sizeof text);
        DrawLabelText(text, cell.left + 2, cell.top + (cell.bottom - cell.top) / 3.0);
        return true;
    }
    const ChordSuffixList elements(static_cast<int16_t>(item.number));
    // A suffix without elements is reported as one that cannot be drawn.
    if (elements.GetSize() == 0)
        return false;
    GState& g = GetGState();
    if (g.BeginDrawingOn(&Canvas(), kFitFullPercent, OutputType::Screen, 0)) {
        {
            const GStateSaver saver;
            g.SetUniformScale(kFitFullPercent, true, true);
            g.SetFontScale(kFitFullPercent, true);
            const int width = cell.right - cell.left, height = cell.bottom - cell.top;
            // In a cell at the canvas origin, 120 wide and 90 high, the suffix starts at 20 on a
            // baseline at 60. The vertical value is negated because score units grow upward.
            elements.Draw(g.DeviceToMVPUY(-(cell.top + height * 2 / 3)), g.DeviceToMVPUX(cell.left + width / 6), true,
                          nullptr, false);
        }
        g.EndDrawing();
    }
    // Drawn after the suffix and outside the drawing block, so it appears even when the drawing
    // could not begin.
    DrawItemNumber(item.number, cell, true);
    return true;
}

bool RunChordSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kChordSuffixKind};
    ChordSelectDialog dialog(owner, &item, singleSelection);
    return RunForNumber(dialog, number, edited);
}

bool RunChordSuffixForFretboard(HWND owner, uint16_t& number, bool* edited, const ChordAssign& chord, int16_t key,
                                bool singleSelection) {
    const SelectionDialogItem item{number, LibrarySelect::kChordSuffixKind};
    ChordSelectDialog dialog(owner, &item, singleSelection, chord, key);
    return RunForNumber(dialog, number, edited);
}

// Opens the plain suffix dialog on the given suffix, or on number 1 when the chord has none. The
// suffix changes only when a real item is confirmed; on false the caller's value is untouched.
bool PickChordSuffix(HWND owner, int16_t& suffix) {
    auto number = static_cast<uint16_t>(suffix > 0 ? suffix : 1);
    if (!RunChordSelectDialog(owner, number, nullptr, true) || number == 0 || number == SelectItems::kNoItem)
        return false;
    suffix = static_cast<int16_t>(number);
    return true;
}
