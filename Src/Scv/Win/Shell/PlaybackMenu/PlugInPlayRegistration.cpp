// The Play command's answer to the plug-in API's playback (Scv/PlugIns/Host/Exports/ScorePlayServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/Exports/ScorePlayServices.h"
#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"

namespace {

struct PlugInPlay : ScorePlayServices {
    // The leading :: calls the global function of the same name; without it the call would resolve
    // to this member and recurse without end.
    void PlayScoreModal(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list,
                        bool keepFollow) override {
        ::PlayScoreModal(staff, startMeasure, endMeasure, list, keepFollow);
    }
};

void RegisterPlugInPlay() {
    static PlugInPlay play;
    // Only the address is handed over, so the object is static and outlives this call.
    RegisterSubsystem<ScorePlayServices>(&play);
}
const GlobalReset plugInPlayRegistered(RegisterPlugInPlay, ResetRound::StartUp);

} // namespace
