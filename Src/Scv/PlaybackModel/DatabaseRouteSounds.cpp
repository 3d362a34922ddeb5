// The instrument database as the route handlers ask it: whether an instrument exists, whether it plays percussion,
// and its sound in the first sound map made for the software synthesizer or for other devices (any sound map when
// there is no such map, as there is no software-synthesizer map among the shipped ones).
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/Soundmap.h"
#include "Scv/PlaybackModel/RouteHandlers.h"

#include <cstring>
#include <string>

namespace {

constexpr int kPercussionNotation = 2;

std::string Bytes(const ScvStringUTF8& text) {
    return text.GetText() ? std::string(text.GetText()) : std::string();
}

class DatabaseRouteSounds : public RouteSoundServices {
public:
    bool InstrumentExists(int32_t id) override { return Instrument(id) != nullptr; }
    bool IsPercussionInstrument(int32_t id) override {
        const SVInstrumentData* instrument = Instrument(id);
        return instrument && instrument->GetNotationKind() == kPercussionNotation;
    }
    bool SoundForInstrument(int32_t id, bool softSynth, RouteSound& out) override {
        InstrumentDatabase* database = GetInstrumentDatabase();
        SVInstrumentData* instrument = Instrument(id);
        if (!database || !instrument)
            return false;
        const SVSoundmap* soundmap = database->FindDefaultSoundmap(softSynth);
        const SVSound* sound = database->GetSoundForInstrument(instrument, soundmap, false);
        if (!sound)
            return false;
        out = RouteSound{};
        out.patch = sound->patch;
        std::memcpy(out.uuid, sound->uuid.data(), sizeof out.uuid);
        const ScvUString map(sound->percMIDIMap);
        out.percussionMap = map.GetText() ? std::u16string(map.GetText()) : std::u16string();
        out.percussionMapFile = Bytes(sound->percMIDIMapFile);
        out.sampleFile = Bytes(sound->sampleFile);
        out.percussionLayout = Bytes(sound->percLayoutMap);
        if (soundmap) {
            out.soundmapPluginId = FourCharCode(soundmap->pluginId);
            if (soundmap->playerChannels > 0)
                out.playerChannels = soundmap->playerChannels;
        }
        return true;
    }

    bool SoundmapPluginOfSound(const uint8_t (&uuid)[16], int32_t& pluginId) override {
        InstrumentDatabase* database = GetInstrumentDatabase();
        UuidBytes id{};
        std::memcpy(id.data(), uuid, id.size());
        const SVSound* sound = database ? database->FindSoundByUuid(id) : nullptr;
        if (!sound || !sound->soundmap)
            return false;
        pluginId = FourCharCode(sound->soundmap->pluginId);
        return true;
    }

private:
    static SVInstrumentData* Instrument(int32_t id) {
        InstrumentDatabase* database = GetInstrumentDatabase();
        return database && id >= 0 ? database->GetInstrument(id) : nullptr;
    }
};

} // namespace

void RegisterDatabaseRouteSounds() {
    static DatabaseRouteSounds sounds;
    SetRouteSoundServices(&sounds);
}
