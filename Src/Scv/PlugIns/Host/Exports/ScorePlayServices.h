#pragma once
// What the plug-in API's playback asks of the program's Play command (Scv/Win/Shell/PlaybackMenu), which registers
// its answer at start-up (Mensor/File/Stores/SubsystemRegistry.h); without it nothing plays.

#include <cstdint>

class ScorePlayServices {
public:
    virtual ~ScorePlayServices() = default;
    // Plays from the start measure to before the end measure (0: to the end of the score) the staves of the list, or
    // only the given staff (0: all), until the music ends or the user stops it; keepFollow false leaves the
    // view-following option as it was.
    virtual void PlayScoreModal(int16_t /*staff*/, int16_t /*startMeasure*/, int16_t /*endMeasure*/, uint16_t /*list*/,
                                bool /*keepFollow*/) {}
};

// The score played from the start measure to before the stop measure (0: to the end), only the staff of the list when
// one is given (0: all), the view-following option left as it is; returns when the playback ends.
void PlayScore(int16_t startMeasure, int16_t stopBefore, int16_t staff, uint16_t list);
