#pragma once
// The six handles of a tuplet under edit, made from the tuplet drawing's report of where it drew the tuplet: the
// whole tuplet, its number, the bracket's two ends and its two hooks. Dragging or nudging a handle changes the
// offsets, hooks or slope of the tuplet's definition, one undo step per drag or key.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/TupletDrawReport.h"
#include "Scv/Tools/Draggers.h"

#include <cstdint>
#include <vector>

// The record tag of tuplet definitions, which tuplet handles carry as their kind.
inline constexpr int16_t kTupletHandleKind = 1072;
inline constexpr int kTupletHandleCount = 6;
namespace TupletHandle {
inline constexpr int16_t Whole = 0, Number = 1, BracketLeft = 2, BracketRight = 3, LeftHook = 4, RightHook = 5;
} // namespace TupletHandle

// The aux data of a tuplet handle: the drawn geometry it was made from.
class TUPLET_SEL_AUX_INFO : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<TUPLET_SEL_AUX_INFO>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const TUPLET_SEL_AUX_INFO*>(&other); same && same != this)
            *this = *same;
    }

    float drawZoom = 0;
    TupletDrawnGeometry geometry;
    bool hasGeometry = false;
};

// A handle's tuplet: its entry, tuplet index and handle index.
int32_t TupletHandleEntry(const SELECTIONS& handle);
int16_t TupletHandleTuplet(const SELECTIONS& handle);
int16_t TupletHandleIndex(const SELECTIONS& handle);
bool IsTupletHandle(const SELECTIONS& handle);
// The geometry a handle was made from; false without one.
bool GetTupletHandleGeometry(const SELECTIONS& handle, TupletDrawnGeometry& out);

// While the selection tool lends the tuplet tool for one item, handles are made hit-testable but not drawn.
void SetTupletHandlesDelegated(bool delegated);
// The entry whose tuplets have handles (0: none); drawings of its tuplets make their handles.
void SetTupletRefreshKey(int32_t entry);
// The handles of the entry's tuplets made again from a drawing of its staff-measure; handles of another entry go
// first. With draw, the handles are shown.
void RefreshTupletHandles(int32_t entry, int16_t staff, int16_t measure, bool draw);
// Every tuplet handle placed again from its geometry at the view's last drawing.
void PlaceTupletHandles();
// The handles taken off (they come back at the next repaint after ShowTupletHandles) or shown again.
void EraseTupletHandles();
void ShowTupletHandles();
// All tuplet handles removed (with the handles of the tuplet index removed only, for one tuplet deleted: the later
// tuplets' handles move down by one).
void ClearTupletHandles();
void RemoveTupletHandles(int32_t entry, int16_t index);

// The first selected tuplet handle, null when none.
SELECTIONS* FirstSelectedTupletHandle();
// The tuplet handle under a window point, null when none.
SELECTIONS* TupletHandleAt(POINT point);
// Handle 0 of the tuplet selected (alone, or added to the selection); false when it has no handle.
bool SelectTupletHandle(int32_t entry, int16_t index, bool alone = true);

// The first selected handle's part of its tuplet moved by a device offset (sideways only when the definition allows
// it), the definition saved without an undo step of its own; whether it changed.
bool ApplyTupletDrag(int32_t deviceDX, int32_t deviceDY);
// An arrow key on the selected handle: one device pixel, one undo step; whether the definition changed.
bool TupletNudge(int32_t key);

// The outlines of the handles a drag of the selected handle moves follow the mouse; at the end the offset is
// applied in one undo step.
class TupletDragHelper : public ScvDragHelper {
public:
    TupletDragHelper(int16_t staff, int16_t measure, int32_t entry) : staff(staff), measure(measure), entry(entry) {}
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;

    int16_t staff = 0, measure = 0;
    int32_t entry = 0;

private:
    void DrawOutlines(GdiDC& work, int32_t dx, int32_t dy);
};

class TupletDragger : public ScvHelperDragger {
public:
    TupletDragger(int16_t staff, int16_t measure, int32_t entry)
        : ScvHelperDragger(std::vector<int32_t>{}), helper(staff, measure, entry), staff(staff), measure(measure) {}

    TupletDragHelper helper;
    int16_t staff = 0, measure = 0;

protected:
    ScvDragHelper& Helper() override { return helper; }
};
