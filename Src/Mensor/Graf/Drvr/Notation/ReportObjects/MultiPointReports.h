#pragma once
// The reports of items that span from one point to another: tuplets from entry to entry, ties from note to note,
// and smart shapes attached to staff-measures, entries, notes or lyric syllables, with the points of their handles.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeTypeKey.h"
#include "Mensor/Util/CommandIds.h"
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
    int GetToolID() const override { return kCmdTupletTool; }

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
    int GetToolID() const override { return kCmdSpecialTieAdjustTool; }

    // The curve's start, its two control points and its end.
    EPOINT points[4] = {};
    // The detail tag of the tie alteration that shapes the tie (1070 or 1071) and the key stored with it.
    int16_t alterationTag = 0;
    int16_t alterationKey = 0;
};

// The keys of a drawn piece of a smart shape and the points of its handles; the second base of the smart-shape
// reports.
class Smartshape_Object {
public:
    Smartshape_Object() = default;
    Smartshape_Object(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                      int32_t direction, const SCVLIST<EPOINT>* hitPoints)
        : kind(kind), shapeId(shapeId), centerNum(centerNum), system(system), direction(direction) {
        if (hitPoints)
            this->hitPoints = *hitPoints;
    }
    virtual ~Smartshape_Object() = default;
    // The sub-tool of the smart-shape tool that creates the kind's type (the lyric tool for lyric shapes); 0 for
    // none.
    int ShapeToolID() const;
    // The look-up rule: the same shape, the key's centre number unless it is 0, the key's system unless it is
    // negative.
    bool MatchesKey(const Smartshape_Object& key) const {
        return shapeId == key.shapeId && (key.centerNum == 0 || centerNum == key.centerNum) &&
               (key.system < 0 || system == key.system);
    }

    SmartShapeTypeKey kind;
    int16_t shapeId = 0;
    // The centre number of a middle piece, else 0.
    int16_t centerNum = 0;
    // The drawn system the piece lies on.
    int16_t system = 0;
    // +1 above, -1 below, 0 none (always 0 for measure and lyric reports).
    int32_t direction = 0;
    // Where the drawer put the piece's edit handles (page units).
    SCVLIST<EPOINT> hitPoints;
};

// A smart-shape report: one multi-point base with the shape's keys.
template <typename Report, typename Base>
class SmartShapeReport : public ReportClone<Report, Base>, public Smartshape_Object {
public:
    SmartShapeReport() = default;
    SmartShapeReport(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                     int32_t direction, const SCVLIST<EPOINT>* hitPoints)
        : Smartshape_Object(kind, shapeId, centerNum, system, direction, hitPoints) {}
    int GetToolID() const override { return ShapeToolID(); }
};

// A shape attached to staff-measures.
class Meas_Att_Smartshape_Object : public SmartShapeReport<Meas_Att_Smartshape_Object, Multi_IMT_Attached_Report_Obj> {
public:
    Meas_Att_Smartshape_Object() = default;
    Meas_Att_Smartshape_Object(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                               int16_t startStaff, int16_t startMeasure, int16_t endStaff, int16_t endMeasure,
                               const SCVLIST<EPOINT>* hitPoints = nullptr)
        : SmartShapeReport(kind, shapeId, centerNum, system, 0, hitPoints) {
        this->startStaff = startStaff;
        this->startMeasure = startMeasure;
        this->endStaff = endStaff;
        this->endMeasure = endMeasure;
    }
};

// A shape attached to two entries.
class Entry_Att_Smartshape_Object
    : public SmartShapeReport<Entry_Att_Smartshape_Object, Multi_Entry_Attached_Report_Obj> {
public:
    Entry_Att_Smartshape_Object() = default;
    Entry_Att_Smartshape_Object(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                                int32_t direction, int16_t startStaff, int32_t startEntry, int16_t endStaff,
                                int32_t endEntry, const SCVLIST<EPOINT>* hitPoints = nullptr)
        : SmartShapeReport(kind, shapeId, centerNum, system, direction, hitPoints) {
        this->startStaff = startStaff;
        this->startEntry = startEntry;
        this->endStaff = endStaff;
        this->endEntry = endEntry;
    }
};

// A shape attached to a note of each of two entries.
class Note_Att_Smartshape_Object : public SmartShapeReport<Note_Att_Smartshape_Object, Multi_Note_Attached_Report_Obj> {
public:
    Note_Att_Smartshape_Object() = default;
    Note_Att_Smartshape_Object(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                               int32_t direction, const NoteSpanKeys& span, const SCVLIST<EPOINT>* hitPoints = nullptr)
        : SmartShapeReport(kind, shapeId, centerNum, system, direction, hitPoints) {
        static_cast<NoteSpanKeys&>(*this) = span;
    }
};

// A hyphen or word extension from one lyric syllable to another; the span's note ids hold the lyric numbers.
class Lyric_Att_Smartshape_Object
    : public SmartShapeReport<Lyric_Att_Smartshape_Object, Multi_Lyric_Attached_Report_Obj> {
public:
    Lyric_Att_Smartshape_Object() = default;
    Lyric_Att_Smartshape_Object(const SmartShapeTypeKey& kind, int16_t shapeId, int16_t centerNum, int16_t system,
                                const NoteSpanKeys& span, const SCVLIST<EPOINT>* hitPoints = nullptr)
        : SmartShapeReport(kind, shapeId, centerNum, system, 0, hitPoints) {
        static_cast<NoteSpanKeys&>(*this) = span;
    }
    int16_t StartLyricNumber() const { return startNoteId; }
    int16_t EndLyricNumber() const { return endNoteId; }
};
