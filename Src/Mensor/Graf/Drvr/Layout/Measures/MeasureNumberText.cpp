/*
 * A region holding the measure words the number itself; plain decimal digits are the fallback when
 * there is none.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"

#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"

ScvUString GetMeasureNumberText(int16_t measure) {
    const MeasNumbRegionReader regions(measure);
    MeasNumbRegion region;
    if (regions.GetRegion(0, region))
        return region.GetNumberText(measure);
    return ScvUString::Format(u"%d", static_cast<int>(measure));
}
