#pragma once
// The hit reports of the signs drawn on staves: clefs, key signatures and time signatures, each with where it was
// drawn and the display-list object that holds it. They are kept for what the page report table drew last, until
// it is reset, standing in for the lists of the staff-measure reports that the selection tools will read.

#include "Platform/Win32/WinTypes.h"

#include <climits>
#include <cstdint>
#include <vector>

struct Report_Object {
    RECT bounds{INT_MAX, INT_MIN, INT_MIN, INT_MAX}; // 1/64 MVPU; empty until drawn
    uint32_t extra = 0;                              // the display-list object marker's id
    void SetBoundsFromIntRect(const RECT& r) { bounds = r; }
};

struct Clef_Object : Report_Object {
    Clef_Object(int16_t staff, int16_t measure, uint8_t midMeasure, int16_t clefMeasure)
        : staff(staff), measure(measure), midMeasure(midMeasure), clefMeasure(clefMeasure) {}
    int16_t staff = 0, measure = 0;
    uint8_t midMeasure = 0;    // a clef of the measure's clef list
    int16_t clefMeasure = -1;  // the measure whose clef this is; -1: the report's own
    int16_t clefListIndex = 0; // in the measure's clef list
};

// A key or time signature; a courtesy signature at a system's end is reported under the measure before the change.
struct SignatureReport : Report_Object {
    int16_t staff = 0, measure = 0;
    int16_t courtesyMeasure = 0; // the measure of the change for a courtesy signature, else 0
};
struct Key_Sig_Object : SignatureReport {};
struct Time_Sig_Object : SignatureReport {};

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
