#pragma once
// The transcription's duration splitter, which rebarring asks how a duration is written: the transcription
// registers it at start-up.

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <cstdint>

class DurationSplitterServices {
public:
    virtual ~DurationSplitterServices() = default;
    // The length of the first written piece of a duration of total MDUR from position (MDUR from the measure's
    // start), for notes or rests; option set allows dotted values.
    virtual int32_t SplitDurationPiece(int32_t /*position*/, int32_t total, const TimeSig& /*timeSig*/, bool /*rests*/,
                                       uint8_t /*option*/) {
        return total;
    }
    // The option bytes of the transcription: the rebar option (notes, and rests in a compound meter) and the rest
    // option (rests otherwise).
    virtual uint8_t GetRebarOption() { return 1; }
    virtual uint8_t GetRestOption() { return 0; }
};

inline int32_t SplitDurationPiece(int32_t position, int32_t total, const TimeSig& timeSig, bool rests, uint8_t option) {
    return Subsystem<DurationSplitterServices>().SplitDurationPiece(position, total, timeSig, rests, option);
}
