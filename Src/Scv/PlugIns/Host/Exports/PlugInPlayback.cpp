// Playback, MIDI data and the playback system for plug-ins: the playback system asked and chosen, the sampler
// slots (none here), the MIDI key of a note in a key, and the tempo changes and MIDI expressions removed.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The playback systems as plug-ins name them: the program's own, and the second one (which it does not have).
constexpr int32_t kOwnPlaybackSystem = 5;

// The key evaluated for the previous call, kept while the key word stays the same.
std::unique_ptr<KeySigInfo> evaluatedKey;
uint16_t evaluatedKeyWord = 0;

} // namespace

SX_EXPORT int32_t SX_GetPlaybackSystem(uint32_t) {
    return kOwnPlaybackSystem;
}

SX_EXPORT void SX_SetPlaybackSystem(int16_t, int16_t, uint32_t) {
    // One playback system only: nothing to switch.
}

SX_EXPORT int16_t SX_QueryK2Slot(int32_t, int32_t, int32_t* library, int32_t* channel, char* name, int32_t size,
                                 uint32_t) {
    if (library)
        *library = 0;
    if (channel)
        *channel = 0;
    if (name && size > 0)
        name[0] = 0;
    return 0;
}

SX_EXPORT int16_t SX_NoteToMidi(const PlugInNote* note, uint16_t keyWord, uint32_t) {
    return GuardExport("SX_NoteToMidi", int16_t{0}, [&]() -> int16_t {
        if (!note)
            return 0;
        PlugInExportFrame frame(false);
        if (!evaluatedKey || keyWord != evaluatedKeyWord) {
            evaluatedKey = std::make_unique<KeySigInfo>(keyWord);
            evaluatedKeyWord = keyWord;
        }
        return static_cast<int16_t>(evaluatedKey->KeyNumberOf(note->displacement, note->alteration));
    });
}

SX_EXPORT int16_t SX_DeleteMidiExpressions(int16_t cmper1, int16_t cmper2, uint32_t) {
    return GuardExport("SX_DeleteMidiExpressions", int16_t{0}, [&]() -> int16_t {
        DeleteDetailIncis(DetailTag::MidiExpression, static_cast<uint16_t>(cmper1), static_cast<uint16_t>(cmper2), 0,
                          0x7FFF);
        return 1;
    });
}

SX_EXPORT int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t) {
    return GuardExport("SX_DeleteTempoRecords", int16_t{0}, [&]() -> int16_t {
        if (measure != 0) {
            DeleteOtherRecords(OtherTag::TempoChange, static_cast<uint16_t>(measure));
        } else {
            eOtherKey key(OtherTag::TempoChange, 0, GetCurrentPartId(), 0);
            std::vector<uint16_t> measures;
            while (NextOtherInci(key, OtherTag::TempoChange) && key.tag == OtherTag::TempoChange) {
                if (measures.empty() || measures.back() != static_cast<uint16_t>(key.cmper))
                    measures.push_back(static_cast<uint16_t>(key.cmper));
            }
            for (uint16_t each : measures)
                DeleteOtherRecords(OtherTag::TempoChange, each);
        }
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
        return 1;
    });
}
