#pragma once
// The hit reports of the signs drawn on staves: clefs, key signatures and time signatures, each with where it was
// drawn and the display-list object that holds it. The report table keeps them in the staff-measure report of the
// measure they are reported under. And the reports of texts, ossia frames and measure numbers attached to a
// staff-measure.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"

#include <cstdint>

class Clef_Object : public ReportClone<Clef_Object, IMT_Attached_Report_Obj> {
public:
    Clef_Object() = default;
    Clef_Object(int16_t staff, int16_t measure, uint8_t midMeasure, int16_t clefMeasure)
        : ReportClone(staff, measure), midMeasure(midMeasure), clefMeasure(clefMeasure) {}
    int GetToolID() const override { return kCmdClefTool; }
    uint8_t midMeasure = 0;    // a clef of the measure's clef list
    int16_t clefMeasure = -1;  // the measure whose clef this is; -1: the report's own
    int16_t clefListIndex = 0; // in the measure's clef list
};

// A key or time signature; a courtesy signature at a system's end is reported under the measure before the change.
class Key_Sig_Object : public ReportClone<Key_Sig_Object, IMT_Attached_Report_Obj> {
public:
    int GetToolID() const override { return kCmdKeySignatureTool; }
    int16_t courtesyMeasure = -1; // the measure of the change for a courtesy signature; 0 when drawn in its own
};
class Time_Sig_Object : public ReportClone<Time_Sig_Object, IMT_Attached_Report_Obj> {
public:
    int GetToolID() const override { return kCmdTimeSignatureTool; }
    int16_t courtesyMeasure = -1;
};

// An audio clip shown on a staff-measure: its two keys, the second the clip's identity among the clips of the staff.
// The selection tool owns it; no drawing records one yet, and the staff-measure's list of them stays empty.
class AudioClip_Object : public ReportClone<AudioClip_Object, IMT_Attached_Report_Obj> {
public:
    int GetToolID() const override { return kCmdSelectionTool; }
    int16_t clipGroup = 0;
    int16_t clipKey = 0;
};

// A text block attached to a staff-measure: its number among the staff-measure's texts.
class Meas_Att_Text_Object : public ReportClone<Meas_Att_Text_Object, IMT_Attached_Report_Obj> {
public:
    Meas_Att_Text_Object() = default;
    Meas_Att_Text_Object(int16_t staff, int16_t measure, int16_t textIndex)
        : ReportClone(staff, measure), textIndex(textIndex) {}
    int GetToolID() const override { return kCmdTextTool; }
    int16_t textIndex = 0;
};
// An ossia frame attached to a staff-measure: the number of its assignment there.
class Meas_Att_Ossia_Object : public ReportClone<Meas_Att_Ossia_Object, IMT_Attached_Report_Obj> {
public:
    Meas_Att_Ossia_Object() = default;
    Meas_Att_Ossia_Object(int16_t staff, int16_t measure, int16_t ossiaIndex)
        : ReportClone(staff, measure), ossiaIndex(ossiaIndex) {}
    int GetToolID() const override { return kCmdOssiaTool; }
    int16_t ossiaIndex = 0;
};
// A measure number drawn on a staff: the measure-number region that made it and which of the region's two numbers
// it is (0 or 1). The measure tool edits it.
class Meas_Number_Object : public ReportClone<Meas_Number_Object, IMT_Attached_Report_Obj> {
public:
    Meas_Number_Object() = default;
    Meas_Number_Object(int16_t staff, int16_t measure, int16_t region, uint8_t numberKind)
        : ReportClone(staff, measure), region(region), numberKind(numberKind) {}
    int GetToolID() const override { return kCmdMeasureTool; }
    bool IsSameNumber(const Meas_Number_Object& o) const {
        return staff == o.staff && measure == o.measure && region == o.region && numberKind == o.numberKind;
    }
    int16_t region = 0;
    uint8_t numberKind = 0;
};
