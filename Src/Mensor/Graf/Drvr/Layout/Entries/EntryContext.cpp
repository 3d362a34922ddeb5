/*
 * Gathers the key, clef, time signature and length that apply from the start of a staff's measure,
 * and turns displacements in a key into letters.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/EntryContext.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

namespace {
constexpr int kLettersPerOctave = 7;
} // namespace

void EntryContext::Load(int16_t staff, int16_t measure) {
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    clef = GetPercussionMapMode() ? int16_t{0} : GetStaffClef(spec, staff, measure, 0, nullptr);
    key.LoadForMeasure(staff, measure);
    keyWord = key.GetKeyWord();
    timeSig = GetStaffTimeSig(staff, measure);
    const int32_t pickup = GetPickupValue(measure);
    // A pickup value above zero replaces the time signature's duration.
    measureLength = pickup > 0 ? pickup : timeSig.GetMeasureDuration();
}

int LetterOfDisplacement(const KeySigInfo& key, int displacement) {
    const int absolute = key.GetAttributes().harmRefer + key.GetTonalCentre() + displacement;
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 6,
    // the letter B.
    return ((absolute % kLettersPerOctave) + kLettersPerOctave) % kLettersPerOctave;
}
