#pragma once
// The piano part: six-note voicings of the style library played over its comping rhythms, one group at a time,
// moved by octaves under a ceiling and close to each other, then from chord to chord by the nearest voicing in the
// piano's register.

#include "rhythmsection/GeneratorState.h"

#include <array>
#include <vector>

namespace rhythm {

// A voicing as played: its six intervals and the root it stands on (moved by octaves).
struct PlacedVoicing {
    std::array<uint8_t, 6> intervals{};
    int root = 0;
    int Top() const { return root + intervals[5]; }
    int Lowest() const;
    int Highest() const;
};

// How the voicings of a group share its time.
enum class VoicingLayout { Alone, TwoInOneMeasure, TwoMeasures, Three, Four };

bool GeneratePiano(EventBuffer& buffer, int measures);
std::array<int, 2> PickOneBarVoicings(int measure);
std::array<int, 3> PickTwoBarVoicings(int measure);
// Moves the voicings by octaves: under the ceiling, near one another; split measures keep their halves close.
void PlaceVoicings(std::vector<PlacedVoicing>& voicings, bool splitMeasure);
// Of the voicings of a chord (the same chord voiced otherwise, at any octave), the one in the piano's register (its
// lowest note at floor or above, its highest under the ceiling) that moves least from the previous voicing: the
// notes of both in order, the sum of their distances.
PlacedVoicing NearestVoicing(const std::vector<PlacedVoicing>& choices, const PlacedVoicing& previous,
                             int floor = kPianoVoicingFloor);
// Which voicing a hit starting at start (from the group's first measure) plays.
size_t VoicingForHit(VoicingLayout layout, int32_t start);

} // namespace rhythm
