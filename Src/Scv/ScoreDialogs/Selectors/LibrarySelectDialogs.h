#pragma once
// The select dialogs of the document's shape libraries: shapes (Others Shape) and executable shapes (Others
// ExecShape), each cell the item's shape fitted into it with its number.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Dyna/LibraryItems.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include <cstdint>

namespace LibrarySelect {
inline constexpr uint16_t kShapeKind = LibraryItemKind::Shapes, kExecShapeKind = LibraryItemKind::ExecShapes,
                          kLineStyleKind = LibraryItemKind::LineStyles, kArticulationKind = OtherTag::ArticDef;
inline constexpr int32_t kArticulationTitle = 7036, kChordSuffixTitle = 7152, kSuffixForFretboardTitle = 23039;
inline constexpr uint16_t kChordSuffixKind = OtherTag::ChordSuffix;
// The chord-suffix dialog's zoom range; its grid has zoom + 7 rows and zoom + 5 columns.
inline constexpr int32_t kChordSuffixZoomMinimum = -4, kChordSuffixZoomMaximum = 5;
inline constexpr int kChordSuffixRowsAtZoom0 = 7, kChordSuffixColumnsAtZoom0 = 5;
// The articulation dialog's zoom range; its grid has zoom + 7 rows and zoom + 6 columns.
inline constexpr int32_t kArticulationZoomMinimum = -5, kArticulationZoomMaximum = 6;
inline constexpr int kArticulationRowsAtZoom0 = 7, kArticulationColumnsAtZoom0 = 6;
inline constexpr int32_t kLineStyleTitle = 7161;
// The line-style dialog's zoom range; its grid has zoom + 3 rows and zoom + 1 columns.
inline constexpr int32_t kLineStyleZoomMinimum = 0, kLineStyleZoomMaximum = 3;
inline constexpr int kLineStyleRowsAtZoom0 = 3, kLineStyleColumnsAtZoom0 = 1;
// The shape kinds a shape dialog can be limited to; any other filter lists every shape.
inline constexpr int32_t kOnlyKind7 = 7, kOnlyKind8 = 8;
// The filter the executable-shape dialog and its shape choice pass.
inline constexpr int32_t kExecShapeFilter = 3;
// Both dialogs zoom over the same range; the grid grows by one row and column per step.
inline constexpr int32_t kZoomMinimum = -5, kZoomMaximum = 6;
inline constexpr int kRowsAtZoom0 = 6, kColumnsAtZoom0 = 8;
// A shape is fitted into its cell less this margin on every side (pixels).
inline constexpr int kCellMargin = 6;
} // namespace LibrarySelect

// Runs a constructed dialog: true for OK, the chosen number then in number; edited (when given) tells whether an
// item was edited.
bool RunForNumber(SelectDialog& dialog, uint16_t& number, bool* edited);
// The cell less the margin on every side: what a cell's drawing is fitted into.
RECT InsetCell(const RECT& cell);
// Draws shape number shape centred in rect (device units of the dialog's canvas), scaled to fit.
void DrawShapeInRect(GdiDC& canvas, uint16_t shape, const RECT& rect);
// The paint of a display window that previews a shape: the shape fitted into the client area less the margin, on
// the window colour (nothing but the colour for shape 0).
void PaintShapePreviewWindow(HWND window, uint16_t shape, int32_t margin);
// The percentage that fits a box of w x h into W x H (MVPU): the smaller of the two ratios, at least 1; a zero
// dimension leaves the other to decide, and a box of no size is drawn at 100.
int32_t ShapeFitPercent(int32_t W, int32_t H, int32_t w, int32_t h);

// The shape designer. It is not part of the program yet: it answers false and changes nothing.
bool RunShapeDesigner(HWND owner, uint16_t& shape, int32_t context);

// A select dialog whose title, item kind, zoom range, grid (rows and columns at zoom 0, one more of each per zoom
// step) and settings keys are fixed values; its subclasses draw the cells and say how items are edited.
struct GridSelectSettings {
    int32_t titleId;
    uint16_t kind;
    int32_t zoomMinimum, zoomMaximum;
    int rowsAtZoom0, columnsAtZoom0;
    const char* zoomKey;
    const char* rectKey;
};

class GridSelectDialog : public SelectDialog {
public:
    GridSelectDialog(HWND owner, const GridSelectSettings& settings, const SelectionDialogItem* item,
                     bool singleSelection, int32_t typeFilter = 0);
    void InitZoomRange() override;
    void SaveZoom(int32_t zoom) override;
    int32_t LoadZoom() override;
    const char* WindowRectKey() override;
    uint16_t GetItemKind() override;
    void GetGridSize(int& rows, int& columns) override;

private:
    GridSelectSettings settings_;
};

class ShapeSelectDialog : public GridSelectDialog {
public:
    ShapeSelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, const SelectionDialogItem* item,
                      bool singleSelection);
    bool FillItems() override;
    void AddItem(const SelectionDialogItem& item) override;
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
};

class ExecShapeSelectDialog : public GridSelectDialog {
public:
    ExecShapeSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection);
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
};

// The smart-line styles of the document, each cell the style's preview.
class SmartLineStylesSelectDialog : public GridSelectDialog {
public:
    SmartLineStylesSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection);
    // In one edit: a new or missing style takes the next free number, the editor runs, and on OK it is saved.
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
};

// The articulation definitions of the document, each cell its main and its second symbol as the definition
// shows them (a character of its font or a shape); Create and Edit open the articulation designer.
class ArticSelectDialog : public GridSelectDialog {
public:
    ArticSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection);
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
    void OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) override;
    void OnItemRemoved(const SelectionDialogItem& item, int index) override;
};

// The chord suffixes of the document's suffix library, each cell the suffix as chords draw it; no editor here. Its
// fretboard form (title 23039) lists the groups that hold fretboards, the two groups of chords without a suffix
// first, and shows the fretboards of the chosen one on the chord's root.
class ChordSelectDialog : public GridSelectDialog {
public:
    ChordSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection);
    ChordSelectDialog(HWND owner, const SelectionDialogItem* item, bool singleSelection, const ChordAssign& chord,
                      int16_t key);
    bool FillItems() override;
    bool IsItemValid(const SelectionDialogItem& item) override;
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
    void OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) override;
    void OnItemRemoved(const SelectionDialogItem& item, int index) override;
    void OnInitDialog(HWND window, bool selectCurrent) override;
    void UpdateButtons() override;
    bool OnCommand(int id, int notifyCode) override;

private:
    bool forFretboard_ = false;
    ChordAssign chord_;
    int16_t key_ = 0;
};

// True for OK, the chosen number then in number; edited (when given) tells whether an item was edited.
bool RunShapeSelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, uint16_t& number, bool* edited,
                          bool singleSelection);
bool RunExecShapeSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection);
bool RunSmartLineStyleSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection);
bool RunArticSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection);
bool RunChordSelectDialog(HWND owner, uint16_t& number, bool* edited, bool singleSelection);
// The suffix (or group of chords without a suffix) whose fretboards the chord's group takes.
bool RunChordSuffixForFretboard(HWND owner, uint16_t& number, bool* edited, const ChordAssign& chord, int16_t key,
                                bool singleSelection);
// The chord typing's suffix picker (":0" after a root, or an unknown suffix confirmed): the chord-suffix dialog
// starting at the suffix; true and the chosen suffix when one was chosen.
bool PickChordSuffix(HWND owner, int16_t& suffix);
