#pragma once
// The hit reports of the signs drawn on staves: clefs, key signatures and time signatures, each with where it was
// drawn and the display-list object that holds it. They are kept for what the page report table drew last, until
// it is reset, standing in for the lists of the staff-measure reports that the selection tools will read.

#include "Mensor/Graf/Drvr/Notation/ReportObject.h"

#include <cstdint>
#include <vector>

class Clef_Object : public ReportClone<Clef_Object, IMT_Attached_Report_Obj> {
public:
    Clef_Object(int16_t staff, int16_t measure, uint8_t midMeasure, int16_t clefMeasure)
        : ReportClone(staff, measure), midMeasure(midMeasure), clefMeasure(clefMeasure) {}
    int GetToolID() const override { return ReportToolID::Clef; }
    uint8_t midMeasure = 0;    // a clef of the measure's clef list
    int16_t clefMeasure = -1;  // the measure whose clef this is; -1: the report's own
    int16_t clefListIndex = 0; // in the measure's clef list
};

// A key or time signature; a courtesy signature at a system's end is reported under the measure before the change.
class Key_Sig_Object : public ReportClone<Key_Sig_Object, IMT_Attached_Report_Obj> {
public:
    int GetToolID() const override { return ReportToolID::KeySignature; }
    int16_t courtesyMeasure = 0; // the measure of the change for a courtesy signature, else 0
};
class Time_Sig_Object : public ReportClone<Time_Sig_Object, IMT_Attached_Report_Obj> {
public:
    int GetToolID() const override { return ReportToolID::TimeSignature; }
    int16_t courtesyMeasure = 0;
};

class SignReports {
public:
    // A clef drawn again in the same place of its staff measure replaces its report.
    void AddClef(const Clef_Object& report);
    void AddKeySig(const Key_Sig_Object& report) { keySigs.push_back(report); }
    void AddTimeSig(const Time_Sig_Object& report) { timeSigs.push_back(report); }
    void Reset();

    std::vector<Clef_Object> clefs;
    std::vector<Key_Sig_Object> keySigs;
    std::vector<Time_Sig_Object> timeSigs;
};
SignReports& GetSignReports();
