/*
 * Keeps the one registered maker; a global reset clears it, and exports then get no part until
 * another is set.
 */
#include "Scv/PlaybackModel/AudioExportParts.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

AudioExportPartMaker partMaker = nullptr;
const GlobalReset partMakerReset([] { partMaker = nullptr; });

} // namespace

void SetAudioExportPartMaker(AudioExportPartMaker maker) {
    partMaker = maker;
}

std::unique_ptr<AudioExportPart> MakeAudioExportPart() {
    return partMaker ? partMaker() : nullptr;
}
