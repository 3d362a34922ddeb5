#pragma once
// The font annotation editor: a modal dialog with a large preview of one character of a font, in which the two
// reference lines and the four sides of the adjustment box are dragged with the mouse, the view is panned with a hand
// grabber and zoomed; beside it the six values in the user's measurement unit, the character and font choosers and
// the annotation files. The working copy reaches the list of annotation sets (and its file) only through OK, the
// save commands and the questions before another font or file replaces it.

#include "Mensor/Output/FontAnnotation.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Dialogs/SpinControl.h"

#include <cstdint>

namespace FontAnnotationDialog {
inline constexpr int kTemplate = 436;
inline constexpr int kPreview = 5, kZoom = 8, kChooseCharacter = 10, kCharacter = 11, kCharacterSpin = 12;
inline constexpr int kChooseFont = 13, kFontName = 15;
inline constexpr int kRefX = 17, kRefY = 19, kBoxTop = 22, kBoxLeft = 24, kBoxRight = 26, kBoxBottom = 28;
inline constexpr int kClear = 29, kNewFont = 30, kOpen = 31, kSave = 32, kSaveAs = 33;
inline constexpr int kZoomIn = 34, kZoomOut = 35, kCentre = 36;
inline constexpr int kShowOrigin = 37, kShowBox = 38, kShowReferenceLines = 39;
inline constexpr int kHiddenAtStart = 61;
// The pictures of the zoom in and zoom out buttons.
inline constexpr WORD kZoomInIcon = 112, kZoomOutIcon = 113;
// The zoom choices of the combo box, and the question before another set replaces a changed one.
inline constexpr UINT kZoomList = 1084;
inline constexpr UINT kSaveQuestion = 7015;
} // namespace FontAnnotationDialog

// The six values of a character row, in their order.
namespace AnnotationValue {
inline constexpr int refY = 0, refX = 1, boxTop = 2, boxBottom = 3, boxRight = 4, boxLeft = 5;
} // namespace AnnotationValue

// What a press grabs on each axis.
namespace AnnotationDrag {
inline constexpr int32_t None = 0, ReferenceLine = 1, LowSide = 2, HighSide = 3;
} // namespace AnnotationDrag

inline constexpr int16_t kAnnotationMinZoom = 100, kAnnotationMaxZoom = 3200;
// The size of the preview font.
inline constexpr int16_t kAnnotationPreviewSize = 96;

// The preview as last drawn, in device pixels of the preview window: the box (left, top, right, bottom) and the two
// reference lines.
struct AnnotationPreviewGeometry {
    RECT box{};
    int32_t refX = 0, refY = 0;
};

// The result of a hit test: the drag modes and the system cursor (null: nothing grabbed).
struct AnnotationDragTarget {
    int32_t dragModeX = AnnotationDrag::None, dragModeY = AnnotationDrag::None;
    LPCWSTR cursor = nullptr;
};
AnnotationDragTarget FindAnnotationDragTarget(POINT point, const AnnotationPreviewGeometry& geometry, bool showBox,
                                              bool showReferenceLines);

// A zoom kept to 100..3200 percent.
int16_t LimitAnnotationZoom(int32_t zoom);
// The character a typed number stands for: outside 0..255 it is 255.
uint8_t AnnotationCharacterOfNumber(int32_t number);

struct FontAnnotationEditor {
    HWND dialog = nullptr;
    HWND preview = nullptr;
    int16_t zoom = kAnnotationMinZoom;
    bool updating = false;
    int32_t panX = 0, panY = 0;
    USpinControl characterSpin;
    FontAnnotation annotation;
    int16_t fontStyle = 0;
    uint8_t character = 0;
    int32_t dragModeX = AnnotationDrag::None, dragModeY = AnnotationDrag::None;
    int32_t boxLeft64 = 0, boxTop64 = 0, boxRight64 = 0, boxBottom64 = 0;
    bool showOrigin = true, showBox = true, showReferenceLines = true;
    int32_t dialogWidth = 0, dialogHeight = 0;
    // The pictures of the zoom buttons (bitmaps 112 and 113), owned while the dialog runs.
    HICON zoomInIcon = nullptr, zoomOutIcon = nullptr;
    // The preview as last drawn.
    AnnotationPreviewGeometry geometry;

    int32_t* Row() { return annotation.GetCharRecord(character); }
    // A drag of the grabbed line or sides by (dx, dy) in 1/64 MVPU, up positive; a box side stops at the opposite
    // side as last drawn. False for a move of (0, 0).
    bool DragBy(int32_t dx, int32_t dy);
    // The six fields from the current row and back; the character field with its spin control.
    void WriteFields();
    void ReadFields();
    // The zoom limited; true when it changed (then stored, shown and the preview repainted).
    bool SetZoom(int32_t value);
    // The set stored into the list (and written to its file) when it differs from the stored one; asks first unless
    // noQuestion.
    void StoreAnnotation(bool noQuestion);
    // Asks for a file when the set has none yet, writes it and stores the set in the list; the file's name offered
    // is the set's, or the font's when always asks and there is none.
    void SaveAnnotation(bool alwaysAsk);
    void Repaint();
};

// A zoom button's face: its picture centred, one pixel down and right while pressed.
void DrawAnnotationZoomButton(const FontAnnotationEditor& e, const DRAWITEMSTRUCT& draw);

// Runs the editor; true when it ended with OK (the callers then redraw the score views).
bool RunFontAnnotationEditor(HWND owner);
