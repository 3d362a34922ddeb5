#pragma once
// The reports of items placed at a beat of a staff-measure: expressions, chord symbols and fretboards. Built from
// their records (Init) they move an item to another beat or measure and delete it; the measure flags that say a
// measure holds such items are kept true on both measures.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"

#include <cstdint>

struct ChordAssign;
struct ScoreExpressionRecord;

class Expression_Object : public ReportClone<Expression_Object, Beat_Attached_Object> {
public:
    int GetToolID() const override { return kCmdExpressionTool; }
    // A copy with its bounds set from the area is highlighted.
    void DrawHighlightArea(int mode, const EHRECT* area) override;
    // No attachment line is drawn for expressions yet.
    void DrawAttachment(bool, UpdateRectList*, int) override {}
    bool MoveToBeat(int measure, int position) override;
    void DeleteItem() override;
    // The report of the measure's assignment at the index: its staff resolved (the top or bottom staff of the
    // score's staff list for -1 and -2), its position, offsets, definition, alignment and group.
    void Init(int16_t measure, int16_t index, const ScoreExpressionRecord& record);

    int16_t definition = 0;
    int16_t attachmentStaff = 0;
    // The low three bits of the record's flag word minus 1.
    int16_t alignment = -1;
    int16_t staffGroup = 0;
    // -1 the top staff, -2 the bottom staff, else a staff.
    int16_t staffAssignment = 0;
    uint16_t flags = 0;
    // A shape expression's shape and the point it was drawn at (MVPU); no shape for a text expression.
    int16_t shapeNumber = 0;
    int32_t shapeX = 0, shapeY = 0;
    // Placed after the page's slurs, clear of them (a mark above the staff where a slur runs).
    bool afterSlurs = false;
};

// Where a chord symbol or fretboard was drawn: the drawing state's five scales and the origin (1/64 MVPU).
struct ChordPositionRecord {
    float scales[5] = {};
    int32_t x64 = 0, y64 = 0;
};
static_assert(sizeof(ChordPositionRecord) == 28);

// A chord symbol drawn on a staff-measure: its chord index (incidentIndex), position and offsets (posadd, lineadd).
class Chord_Object : public ReportClone<Chord_Object, Beat_Attached_Object> {
public:
    int GetToolID() const override { return kCmdChordTool; }
    void DrawHighlightArea(int mode, const EHRECT* area) override;
    // No attachment line is drawn for chord symbols yet.
    void DrawAttachment(bool, UpdateRectList*, int) override {}
    bool MoveToBeat(int measure, int position) override;
    void DeleteItem() override;
    void Init(int16_t staff, int16_t measure, int16_t index, const ChordAssign& chord);

    ChordPositionRecord place;
};

// A fretboard is moved and deleted with its chord symbol.
class Fretboard_Object : public ReportClone<Fretboard_Object, Beat_Attached_Object> {
public:
    int GetToolID() const override { return kCmdChordTool; }
    void DrawHighlightArea(int mode, const EHRECT* area) override;
    void DrawAttachment(bool, UpdateRectList*, int) override {}
    bool MoveToBeat(int, int) override { return false; }
    void DeleteItem() override {}

    ChordPositionRecord place;
};
