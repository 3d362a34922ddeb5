/*
 * Gathers the sign reports into one shared SignReports object, created on first use by
 * GetSignReports and emptied through the callback given to GlobalReset.
 */
#include "Mensor/Graf/Drvr/Notation/SignReports.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {
const GlobalReset signReportsReset([] { GetSignReports().Reset(); });
} // namespace

void SignReports::AddClef(const Clef_Object& report) {
    auto same = [&](const Clef_Object& c) {
        return c.staff == report.staff && c.measure == report.measure && c.midMeasure == report.midMeasure &&
               c.clefListIndex == report.clefListIndex;
    };
    // Overwriting in place keeps the order of first drawing and at most one report per place.
    if (auto it = std::find_if(clefs.begin(), clefs.end(), same); it != clefs.end())
        *it = report;
    else
        clefs.push_back(report);
}

void SignReports::Reset() {
    clefs.clear();
    keySigs.clear();
    timeSigs.clear();
}

SignReports& GetSignReports() {
    static SignReports reports;
    return reports;
}
