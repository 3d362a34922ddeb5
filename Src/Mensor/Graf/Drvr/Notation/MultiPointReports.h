#pragma once
// The reports of items that span from one point to another: tuplets from entry to entry, ties from note to note,
// and smart shapes attached to staff-measures, entries, notes or lyric syllables, with the points of their handles.

#include "Mensor/Graf/Drvr/Notation/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class Tuplet_Object : public ReportClone<Tuplet_Object, Multi_Entry_Attached_Report_Obj> {
public:
    Tuplet_Object() = default;
    // A tuplet of one staff from its first to its last entry.
    Tuplet_Object(int16_t staff, int32_t firstEntry, int32_t lastEntry, int16_t tupletIndex)
        : tupletIndex(tupletIndex) {
        startStaff = endStaff = staff;
        startEntry = firstEntry;
        endEntry = lastEntry;
    }
    int GetToolID() const override { return ReportToolID::Tuplet; }

    // The tuplet's number among the tuplet definitions of its first entry.
    int16_t tupletIndex = 0;
    // Where the drawing put the number and the bracket's ends (MVPU), and what it drew.
    int32_t numberX = 0, numberY = 0;
    int32_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    bool above = true;
    bool shapeDrawn = false;
};

class Tie_Object : public ReportClone<Tie_Object, Multi_Note_Attached_Report_Obj> {
public:
    Tie_Object() = default;
    Tie_Object(const EPOINT (&curve)[4], const NoteSpanKeys& span) {
        static_cast<NoteSpanKeys&>(*this) = span;
        for (int i = 0; i < 4; ++i)
            points[i] = curve[i];
    }
    int GetToolID() const override { return ReportToolID::TieAdjust; }

    // The curve's start, its two control points and its end.
    EPOINT points[4] = {};
    // The detail tag of the tie alteration that shapes the tie (1070 or 1071) and the key stored with it.
    int16_t alterationTag = 0;
    int16_t alterationKey = 0;
};

// The keys of a drawn smart shape and the points of its handles; the second base of the smart-shape reports.
class Smartshape_Object {
public:
    virtual ~Smartshape_Object() = default;
    // The tool of the smart-shape palette for the shape type; 0 for none.
    int ShapeToolID() const;

    // The shape key as the shape holds it: an int8, the shape type and an int16.
    int8_t keyByte = 0;
    int32_t shapeType = -1;
    int16_t keyWord = 0;
    int16_t shapeNumber = 0;
    int16_t segmentKeys[2] = {};
    int32_t drawingValue = 0;
    SCVLIST<EPOINT> handlePoints;
};

// A smart-shape report: one multi-point base with the shape's keys.
template <typename Report, typename Base>
class SmartShapeReport : public ReportClone<Report, Base>, public Smartshape_Object {
public:
    int GetToolID() const override { return ShapeToolID(); }
};

class Meas_Att_Smartshape_Object : public SmartShapeReport<Meas_Att_Smartshape_Object, Multi_IMT_Attached_Report_Obj> {
};
class Entry_Att_Smartshape_Object
    : public SmartShapeReport<Entry_Att_Smartshape_Object, Multi_Entry_Attached_Report_Obj> {};
class Note_Att_Smartshape_Object : public SmartShapeReport<Note_Att_Smartshape_Object, Multi_Note_Attached_Report_Obj> {
};
class Lyric_Att_Smartshape_Object
    : public SmartShapeReport<Lyric_Att_Smartshape_Object, Multi_Lyric_Attached_Report_Obj> {};
