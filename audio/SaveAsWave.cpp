#include "audio/SaveAsWave.h"

#include "audio/Sonarel.h"

SaveAsWaveOutcome SaveMidiFileAsAudio(const char*, const char*, const char*, int32_t) {
    return {SONAREL_CANNOT_INIT_SOFTSYNTH, false};
}
