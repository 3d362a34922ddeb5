/*
 * Gives the part generators checked access to the style library's patterns and converts what they
 * hold. PickPattern chooses a variant number and loads it, and the hit functions then read it
 * record by record. PartTime and MidiNote bring the results into the ranges the event buffers
 * accept.
 */
#include "rhythmsection/PartPatterns.h"

#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>

namespace rhythm {

Pattern LoadSizedPattern(std::string_view type, int number) {
    Pattern p;
    p.bytes = LoadPattern(type, number);
    p.size = p.bytes ? PatternSize(type, number) : 0;
    return p;
}

Pattern PickPattern(std::string_view type, int* number) {
    const int base = Generator().AltFeel ? kAltPatternBase : kPatternBase;
    const int chosen = base + RandomInt(CountPatterns(type));
    if (number)
        *number = chosen;
    return LoadSizedPattern(type, chosen);
}

size_t RhythmHitCount(const Pattern& pattern) {
    return pattern.size / kRhythmHitBytes;
}

RhythmHit ReadRhythmHit(const Pattern& pattern, size_t i) {
    // There is no bounds check: i must be below RhythmHitCount, which leaves out an incomplete hit
    // at the end.
    const uint8_t* hit = pattern.bytes + i * kRhythmHitBytes;
    return {GetBigEndianTime(hit, 0), GetBigEndianTime(hit, 6), hit[5]};
}

uint8_t MidiNote(int pitch) {
    return static_cast<uint8_t>(std::clamp(pitch, 0, 127));
}

} // namespace rhythm

namespace rhythm {

int32_t PartTime(int32_t patternTime, int measure, int32_t length) {
    // Measure 1 adds nothing. The sum is made in 64 bits so that it cannot overflow before the
    // clamp, and staying below kEndTime keeps a note from being read as the end marker.
    const int64_t time = int64_t{patternTime} + int64_t{measure - 1} * kUnitsPerMeasure + length;
    return static_cast<int32_t>(std::clamp<int64_t>(time, INT32_MIN, kEndTime - 1));
}

} // namespace rhythm
