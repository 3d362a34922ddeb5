#pragma once
// The smart-shape tool's edit context: whether a shape is being edited, and three copies of its edit state (initial,
// previous, current) so that a drag can be compared with where it started and with its last step, and undone by
// copying back. The operations open a shape on a drawn system, begin a new shape at a clicked point, re-anchor its
// ends and save the current state into the document.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeTypeKey.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include <cstdint>
#include <vector>

// One drawn system on which the edited shape has been drawn.
struct SYSDRAW {
    int16_t system = 0;
    bool visible = false;
    bool editFrame = false;
};

// A measure of the shape that has a measure mark, with the mark's centre number.
struct CENTERINFO {
    int16_t measure = 0;
    int16_t centerNum = 0;
};

class SmartShapeEditState {
public:
    // Empties the lists, zeroes the numbers and makes the shape a fresh automatic slur.
    void Reset();
    // The element of the system, appended as {system, false, false} when missing.
    SYSDRAW& FindOrAddSystemDraw(int16_t system);
    void ReplaceSystemDraw(const SYSDRAW& draw);

    std::vector<SYSDRAW> systemDraws;
    int32_t pieceKind = 0;
    int32_t grabbedHandle = 0;
    int32_t activeHandle = 0;
    DrawnSystemInfo drawnSystem;
    int16_t shapeId = 0;
    SmartShape shape;
    int16_t centerNum = 0;
    CenterShape centers[2];
    bool isNew = false;
    bool drawFlag = false;
    std::vector<CENTERINFO> centerList;
};

class SmartShapeEditContext {
public:
    bool OpenShape(int16_t shapeId, int16_t centerNum, int16_t system, int32_t activeHandle);
    // A new shape of the current sub-tool (or metatool) at a window point of the score view; false when nothing
    // could be placed there.
    bool BeginCreateAt(POINT point, bool alt, int32_t metatool);
    void RecomputeSystemDraws(SmartShapeEditState& state) const;
    void RebuildCenterList(SmartShapeEditState& state) const;
    void FindOwnSystem(SmartShapeEditState& state) const;
    // Re-anchors the moving end (handle 1 the start, else the end) of an entry-attached shape to the entry or note
    // under the window point; false when it stays where it was.
    bool MoveEntryEnd(SmartShapeEditState& state, POINT point, int16_t& system) const;
    // Moves a measure-attached end to the measure position under the window point; the system, 0 when none.
    int16_t MoveMeasureEnd(SmartShapeTerm& term, POINT previous, POINT point) const;
    // Negative when the start lies before the end.
    int32_t CompareEnds(const SmartShapeEditState& state, POINT point) const;
    void PrepareCentreTemplates(SmartShapeEditState& state) const;
    // Gives an entry-attached end (the start, or the end) the offsets that draw it at the page point, keeping its
    // entry; nothing when the end is not drawn on the state's system.
    void SetEntryEndOffset(SmartShapeEditState& state, EPOINT page, bool start) const;
    // The same for an end at a syllable: its horizontal offset is the base plus the pointer's distance from the
    // syllable, its vertical offset 0.
    void SetLyricEndOffset(SmartShapeEditState& state, EPOINT page, bool start, int32_t baseX) const;
    // A level (Horizontal) measure-attached shape that lies whole on its system gets its end at its start's height.
    static void LevelIfHorizontal(SmartShapeEditState& state);
    // An entry-based shape whose ends lie on other entries than in the other state loses its manual offsets and
    // control adjustments; whether it did.
    static bool ResetAdjustmentsIfEntriesChanged(SmartShapeEditState& state, const SmartShapeEditState& other);
    // Whether the drag's axis constraint is switched off while the shape is dragged.
    static bool LocksAxis(const SmartShapeEditState& state);
    // Stores the current state; a new shape is created with its marks. The document's other windows are drawn
    // again; the caller shows the change in the active view.
    bool SaveCurrent(bool markParts);
    // The current state's shape drawn again in place where it differs from the other state (on every system it
    // lies on or lay on when forced); a slur shows its edit frame on its own system unless the tool is delegated.
    void RedrawChanged(const SmartShapeEditState& other, bool forced);
    // The current state's shape drawn again in place on every system it lies on, a slur's edit frame on its own
    // system with frame (unless the tool is delegated).
    void RedrawAll(bool frame);
    // A slur being edited drawn again with its edit frame on its own system.
    void RedrawOwnSystem();
    // The numbers of selected shown handles that are main handles and that are not.
    static void CountSelectedHandles(int& main, int& other);

    bool active = false;
    // The music range a drag started with Alt highlights (device rectangles), for the drag of the pressed handle.
    UpdateRectList altHighlights;
    SmartShapeEditState initial;
    SmartShapeEditState previous;
    SmartShapeEditState current;

private:
    bool SaveNew();
    bool BeginOnEntry(SmartShape& shape, POINT point, const SmartShapeTypeKey& key);
    bool BeginOnMeasure(SmartShape& shape, POINT point, int32_t reportIndex);
    // The edited state of a new shape anchored on the system.
    bool BeginNewShape(const SmartShape& shape, int16_t system);
};

// The centre record the state's piece of the segment kind is drawn with on a drawn system, with its centre number:
// the end templates for end pieces; for a middle piece the state's own on its own system, else the stored one.
CenterShape CenterForEditedPiece(const SmartShapeEditState& state, int kind, const DrawnSystemInfo& system,
                                 int16_t& centerNum);

// The measure position (MDUR) at a page x of a drawn staff-measure (report index), and how far the x lies outside
// the measure's music.
int32_t MeasurePositionAtX(int32_t reportIndex, int32_t pageX, int32_t& remainder);
// Term flags, break and control adjustments: the direction tag and connection type of a manual adjustment.
void SetConnectionKey(uint16_t& flags, uint16_t directionTag, uint16_t connectionType);
