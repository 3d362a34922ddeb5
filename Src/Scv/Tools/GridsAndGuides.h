#pragma once
// The grid and guide settings of the program and its two lists of guides: horizontal guides (lines across the page
// at a distance down from its top edge) and vertical guides (at a distance right of its left edge), each list kept
// in ascending order of position (1/64 MVPU). The current document's option records hold them: they are read with
// its options and every change is one undoable step that writes them back. The grid and the guides are drawn over
// the pages of the page view; the rule that keeps a dragged point on its own page lives here too.

#include "Platform/Mfc/WinUser.h"

#include <array>
#include <cstdint>
#include <vector>

class GdiDC;
struct DOCOPTIONBLOCK;

namespace GuideList {
inline constexpr int Vertical = 0;
inline constexpr int Horizontal = 1;
} // namespace GuideList

namespace GuideStyle {
inline constexpr int16_t Solid = 1;
inline constexpr int16_t Dashed = 2;
inline constexpr int16_t Dotted = 3;
} // namespace GuideStyle

struct Guide {
    bool selected = false;
    int32_t position = 0;
};

// 16-bit colour channels: the 8-bit value times 256.
struct GuideColor {
    uint16_t red = 0, green = 0, blue = 0;
};

class GridsAndGuides {
public:
    static constexpr int kItemSwitches = 17;

    GridsAndGuides() { Reset(); }
    // The defaults; both lists emptied.
    void Reset();

    // Each guide as two int16 (low word, then high word), in list order; SetGuidePositions builds count unselected
    // guides from such pairs (in the array's order).
    void GetGuidePositions(int16_t* out, int kind) const;
    void SetGuidePositions(const int16_t* pairs, int count, int kind);

    void SetGridColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetGuideColor(uint8_t red, uint8_t green, uint8_t blue);
    COLORREF GetGridColor() const;
    COLORREF GetGuideColor() const;

    // One pass that puts the list in ascending order; true when nothing had to move.
    bool SortGuides(int kind);
    // The guide nearest the position within the distance (the later one of two as near), -1 when none.
    int FindNearestGuide(int32_t position, int kind, int32_t maximumDistance) const;
    // A selected guide before the first one whose position is not less; its index.
    int AddGuide(int32_t position, int kind);
    void DeleteGuide(int index, int kind);
    // Every selected guide deleted (remove) or deselected; whether any was selected.
    bool DeleteSelectedGuides(int kind, bool remove);
    // The selected guides moved by the delta, each kept within 0..limit; the list sorted again and its changed flag
    // set when any moved. Whether any moved.
    bool MoveSelectedGuides(int kind, int32_t delta, int32_t limit);
    // Selects the guide (alone, or toggled with extend); whether any selection changed.
    bool SelectGuide(int index, int kind, bool extend);
    bool AnySelected(int kind) const;
    // The ruler-marks flag: while it is set the rulers show the pick mark of their last context menu. True, or a
    // set flag, stores the value and paints both rulers again; every button press in the score view clears it.
    void SetRulerMarks(bool on);
    // The page the vertical ruler (horizontal guides) or the horizontal ruler (vertical guides) shows, else the
    // current page.
    int16_t GetRulerPage(int kind) const;

    // The settings and both lists as the document keeps them: the 58 words of the grid-and-guides block (the
    // fields in order, 32-bit values high word first) and the two lists' positions. Storing clears the changed
    // flags; loading a block that was never written (all zero) gives the defaults, and values no drawing can use
    // (spacings below 1, unknown styles) fall back to theirs.
    void StoreInDocument(DOCOPTIONBLOCK& options);
    void LoadFromDocument(const DOCOPTIONBLOCK& options);

    const std::vector<Guide>& Guides(int kind) const { return kind == GuideList::Horizontal ? horizontal : vertical; }
    std::vector<Guide>& Guides(int kind) { return kind == GuideList::Horizontal ? horizontal : vertical; }
    int16_t GuideCount(int kind) const { return kind == GuideList::Horizontal ? horizontalCount : verticalCount; }

    int16_t showGrid = 0;
    int16_t gridOption = 0;
    std::array<int16_t, kItemSwitches> gridItems{};
    int16_t gridValues[2] = {1, 1};
    int16_t gridWord = 0;
    int16_t showGuides = 0;
    int16_t guideFlags = 0;
    std::array<int16_t, kItemSwitches> guideItems{};
    int16_t guideWord = 0;
    int16_t horizontalCount = 0;
    int16_t verticalCount = 0;
    int32_t gridSpacingX = 0, gridSpacingY = 0;
    int32_t bandHalfWidth = 0;
    GuideColor gridColor, guideColor;
    int16_t gridStyle = 4;
    int16_t guideStyle = GuideStyle::Dashed;
    int16_t rulerMarks = 0;
    bool verticalChanged = false, horizontalChanged = false;

private:
    void SetCount(int kind);
    std::vector<Guide> horizontal, vertical;
};

// The one object of the program.
GridsAndGuides& GetGridsAndGuides();

// Keeping a dragged point on its page: the device corrections and the page corrections (1/64 MVPU, y upward) that
// bring it back.
struct PointCorrection {
    POINT point{};
    int32_t deviceDX = 0, deviceDY = 0;
    int32_t pageDX = 0, pageDY = 0;
};
// In the page view, a point dragged onto another page than its own (page 0: none) comes back to the nearest point
// of its own page; whether it moved.
bool KeepPointOnPage(int32_t x, int32_t y, int16_t page, PointCorrection& out);
bool KeepPointOnPageInPlace(POINT& point, int16_t page);
// The point clamped into the page's device rectangle; whether it moved.
bool ConstrainPointToPage(POINT point, int16_t page, PointCorrection& out);
// The snap that leaves points alone: the point unchanged, no corrections.
void SnapPointUnchanged(int32_t x, int32_t y, PointCorrection& out);

// The item kinds of the switches that let dragged items snap to the grid and the guides.
namespace SnapItem {
// The end point of a tracker with a snap page: no check box of the item dialogs turns it off.
inline constexpr int TrackedPoint = 0;
inline constexpr int Articulations = 2;
inline constexpr int SmartShapes = 4;
inline constexpr int Graphics = 3;
inline constexpr int Chords = 5;
inline constexpr int TextBlocks = 8;
inline constexpr int Expressions = 9;
inline constexpr int Staves = 12;
} // namespace SnapItem
// A client point of the page view, dragged with an item of the kind, moved onto the grid (when it is shown and its
// switch for the kind is on: the nearest crossing of the page's grid lines) and onto a guide within reach (guides
// shown, switch on; a guide wins over the grid along its axis). Whether the point moved.
bool SnapToGridAndGuides(int itemKind, POINT& client);
// The same on the given page, wherever the point lies, and the move of a point that lands there (page 0: none).
bool SnapToPageGridAndGuides(int itemKind, int16_t page, POINT& client);
POINT SnappedMoveOnPage(int itemKind, int16_t page, POINT from, int32_t dx, int32_t dy);
// A move by (dx, dy) of an item at a client point, lengthened or shortened so that the point ends on the grid or a
// guide as SnapToGridAndGuides places it.
POINT SnappedMove(int itemKind, POINT from, int32_t dx, int32_t dy);

// The grid and the guides over the pages shown in the page view, when they are shown; selected guides drawn solid
// and bold.
void DrawGuideOverlays(GdiDC& dc);

// A guide of a shown page within a few pixels of a client point of the page view (within the band when the band
// is drawn): its index, and its kind in kind; -1 when none.
int FindGuideAtPoint(POINT client, int& kind);
// A left click in the page view: on a guide it selects the guide (Shift toggles it) and drags the selected guides
// of its kind as one step of the document; true when the click was the guides'. Elsewhere it only drops the
// guides' selection.
bool ClickGuideInView(HWND window, POINT client, bool shift, bool doubleClick);
// Every guide deselected, both lists; the views and rulers redrawn when any was selected.
void ClearGuideHighlight();

// The rulers' side of the guides (page view), in pixels from the edge of the page a ruler shows: a
// click on a guide's mark selects the guide (extend toggles it), a click elsewhere along the page adds a guide
// there as one undoable step; a double click opens the guide-position dialog for the selected guides of the kind;
// the marks are those of the shown guides. The frame's rulers register how they are painted again.
struct GuideRulerMark {
    int32_t pixels = 0;
    bool selected = false;
};
void ClickGuideRuler(int kind, int16_t page, int32_t pixels, bool extend);
void DoubleClickGuideRuler(HWND parent, int kind);
std::vector<GuideRulerMark> GetGuideRulerMarks(int kind, int16_t page);
void SetGuideRulersRepaint(void (*repaint)());
// The rulers register what tells the page a ruler shows (0: none).
void SetGuideRulersPage(int16_t (*page)(int kind));
// A guide added at the pixels from the page's edge, selected, as one undoable step; nothing off the page.
void AddGuideAtRuler(int kind, int16_t page, int32_t pixels);
// The context menu of a ruler at its client point (pixels from the edge of the page it shows): a guide added there, the
// selected guides moved or deleted, all deleted, the guides shown or hidden. The point keeps a pick mark in the
// ruler (the ruler-marks flag) until the next button press in the score view.
struct GuideRulerPick {
    int kind = GuideList::Vertical;
    int32_t pixels = 0;
};
void ContextMenuGuideRuler(HWND ruler, POINT client, int kind, int16_t page, int32_t pixels);
// The pick mark the rulers show, when the ruler-marks flag is set.
bool GetGuideRulerPick(GuideRulerPick& pick);

// The switches of the items that snap to the grid (dialog 223) or the guides (432); true on OK.
bool EditGridItemSwitches(HWND parent, std::array<int16_t, GridsAndGuides::kItemSwitches>& items, WORD dialogId);
// A guide's position (1/64 MVPU) in the guide-position dialog: one value, or a move to a value or by a distance;
// true on OK with the new position.
bool EditGuidePosition(HWND parent, int32_t& position, bool horizontal, bool singleValue);

bool RunGuideCommand(HWND parent, UINT command);
// Whether the command is enabled, and its check mark (-1 none).
bool GetGuideCommandState(UINT command, int& checked);
