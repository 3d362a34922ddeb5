#include "audio/PitchRecController.h"
#include "audio/PitchRecWaveIn.h"
#include "audio/PitchRecWaveIn2.h"
#include "audio/PitchRecWaveIn_Clap.h"
#include "audio/PitchRecWaveIn_PitchF0.h"
#include "audio/PitchRecWaveIn_PitchPerc2.h"
#include "audio/PitchRecWaveIn_TransDetect.h"

std::unique_ptr<kvLib::PitchRecAnalyze> CreatePitchRecAnalyzer(int32_t method, PitchRecController* owner) {
    switch (method) {
    case kMethodZeroCrossing:
        return std::make_unique<kvLib::PitchRecWaveIn>(owner);
    case kMethodEnvelopeZeroCrossing:
        return std::make_unique<kvLib::PitchRecWaveIn2>(owner);
    // The windowed F0 estimator fixed a note from a window that straddles its onset (a semitone or two off) and
    // dated it by the window's start (a tenth of a second early): the F0 tracker, whose notes start at their onsets,
    // hears for it.
    case kMethodF0Tracker:
    case kMethodWindowedF0:
        return std::make_unique<kvLib::PitchRecWaveIn_PitchF0>(owner);
    case kMethodPercussive:
        return std::make_unique<kvLib::PitchRecWaveIn_PitchPerc2>(owner);
    case kMethodTransients:
        return std::make_unique<kvLib::PitchRecWaveIn_TransDetect>(owner);
    case kMethodClap:
        return std::make_unique<kvLib::PitchRecWaveIn_Clap>(owner);
    default:
        return nullptr;
    }
}
