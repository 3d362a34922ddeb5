/*
 * Splits typed text at its bars, fills in defaults for the parts left out and gets the beat's
 * start from the measure's record.
 */
#include "Mensor/Edit/Entr/MeasureBeatText.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

void ParseMeasureBeat(const char* text, int16_t& measure, int32_t& position) {
    if (!text)
        return;
    const auto bars = std::count(text, text + std::strlen(text), '|');
    // A field that sscanf cannot read keeps its starting value: "5|3" gives beat 3 with offset 0,
    // while "|3" keeps the measure and beat 1.
    int16_t number = measure;
    int beat = 1;
    int offset = 0;
    if (bars == 0)
        std::sscanf(text, "%hd", &number);
    else if (bars == 1)
        std::sscanf(text, "%hd|%d", &number, &beat);
    else
        std::sscanf(text, "%hd|%d|%d", &number, &beat, &offset);
    measure = number;
    if (measure <= 0) {
        position = 0;
        return;
    }
    // Typed numbers of any size: the position saturates instead of overflowing.
    if (beat > 0)
        position = static_cast<int32_t>(
            std::clamp<int64_t>(MSPEC(measure).GetTimeSig().GetBeatStart(beat) + offset, INT32_MIN, INT32_MAX));
}
