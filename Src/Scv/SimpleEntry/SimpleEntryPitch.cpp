#include "Scv/SimpleEntry/SimpleEntryPitch.h"

#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kHighestMousePitchKey = 127;
constexpr double kFullScalePercent = 100;

} // namespace

namespace {

// The window's y in steps above the staff's top line, not rounded.
double StepsAtWindowY(const IMTRACKER* report, const StaffSpec& spec, int32_t staffTop, int32_t y) {
    const EPOINT units = WindowPointToReportUnits(POINT{0, y});
    const double scale = report && report->vScale > 0 ? report->vScale : kFullScalePercent;
    const auto y64 = std::llround(units.y * kFullScalePercent / scale * kHiResPerMVPU);
    const int64_t above = y64 - int64_t{staffTop} * kHiResPerMVPU;
    const int32_t step64 = std::max(spec.GetStepSize(), 1);
    return static_cast<double>(above) / step64;
}

} // namespace

int32_t StaffPositionAtWindowY(const IMTRACKER* report, const StaffSpec& spec, int32_t staffTop, int32_t y) {
    return static_cast<int32_t>(std::llround(StepsAtWindowY(report, spec, staffTop, y)));
}

int32_t PitchFromMousePosition(MousePitchPlace& place, const IMTRACKER* report, const StaffSpec& spec, int32_t staffTop,
                               int32_t y, int16_t clef, int32_t fret, const KeySigInfo& key) {
    place = MousePitchPlace{};
    place.staffPosition = StaffPositionAtWindowY(report, spec, staffTop, y);
    if (!spec.IsTablature())
        return StaffPositionToStep(clef, key, spec, place.staffPosition);
    // String 1 on the top line, one string a line down: the string nearest the click, halfway between two lines
    // the boundary (the rounded step would move a click just past a quarter of the way to the next string).
    const FretInst instrument(spec.fretInstID);
    const double steps = StepsAtWindowY(report, spec, staffTop, y);
    place.string =
        std::clamp(static_cast<int32_t>(std::lround(-steps / 2.0)) + 1, 1, std::max(instrument.GetStringCount(), 1));
    const int32_t midiKey = std::max(instrument.GetOpenKey(place.string) + fret, 0);
    if (midiKey > kHighestMousePitchKey)
        return 0;
    int alteration = 0;
    const int32_t step = key.StepOfKeyNumber(midiKey, &alteration);
    place.alteration = alteration;
    return step;
}
