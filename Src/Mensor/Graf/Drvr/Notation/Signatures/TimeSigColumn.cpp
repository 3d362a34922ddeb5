// The time signatures at the start of one measure, as a column across the staves of a system.

#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/TimeSigDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <algorithm>

namespace {

// The display flag word's bit of a staff that shows no time signatures.
constexpr int32_t kLinesBelowTop = 4;

} // namespace

int32_t StaffSystemInfo::DrawTimeSigColumn(int16_t measure, int32_t y, int32_t x, bool draw, bool showAtMeasure1,
                                           bool* shown, bool recordBoxes, bool reportUnderPrevious,
                                           const MSPEC& measureSpec, const MSPEC& previousSpec) const {
    (void)recordBoxes;
    (void)reportUnderPrevious;
    int32_t result = x;
    // A measure set to show no meter draws none, at a system's start neither.
    if (measureSpec.auxflag & MeasureAuxFlag::NeverTimeSig)
        return result;
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (!IsStaffShown(slot))
            continue;
        int16_t staff = iuList[slot].inst;
        StaffSpec spec(staff, MeasPoint{measure, 0});
        if (spec.instflag & StaffInstFlag::NoTimeSignatures)
            continue;
        StaffTimeSig current;
        current.SetDisplayForStaffMeasureSpec(staff, measure, measureSpec);
        StaffTimeSig previous = current;
        if (measure > 1)
            previous.SetDisplayForStaffMeasureSpec(staff, static_cast<int16_t>(measure - 1), previousSpec);
        // A meter shown in another style is a new sign, though it counts the same.
        const bool restyled = (current.flags & TimeSig::kStyleMask) != (previous.flags & TimeSig::kStyleMask);
        if (!(showAtMeasure1 && measure == 1) && !current.Differs(previous) && !restyled)
            continue;
        int32_t staffY = y + iuList[slot].separ;
        int32_t spacing = EvenLineSpacing(&spec) / 64;
        bool really = draw && IsOutsideVertically(staffY, staffY - kLinesBelowTop * spacing) == Outside::Visible;
        int32_t percent = this->spec.GetStaffPercent(staff);
        if (shown)
            *shown = true;
        RECT box{};
        int32_t end = DrawTimeSignature(current, staff, measure, reportUnderPrevious, x, staffY, !really,
                                        percent > 0 ? percent : 100, spacing, &box);
        result = std::max(result, end);
    }
    return result;
}
