/*
 * Packs plug-in ids into codes, frees a soundmap's records and looks sounds up by program number.
 */
#include "Scv/Instruments/Soundmap.h"

int32_t FourCharCode(const ScvString& text) {
    if (text.GetLength() != 4)
        return -1;
    const char* p = text.GetText();
    uint32_t code = 0;
    // "TKSS" becomes 0x544B5353; the cast to uint8_t keeps a byte above 127 from setting the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<uint8_t>(p[i]);
    return static_cast<int32_t>(code);
}

int32_t SVSound::GetPluginCode() const {
    return soundmap ? FourCharCode(soundmap->pluginId) : -1;
}

// Groups and mappings only point at sounds, so each sound is deleted once, through sounds or
// innerSounds.
SVSoundmap::~SVSoundmap() {
    for (SVSound* sound : sounds)
        delete sound;
    for (SVSound* sound : innerSounds)
        delete sound;
    for (SVInstrumentSounds* mapping : instrumentSounds)
        delete mapping;
    for (SVSoundGroup* group : groups)
        delete group;
}

UuidBytes SVSoundmap::FindSoundUuidByProgram(const ScvPatch& patch) const {
    if (sounds.empty())
        return UuidBytes{};
    for (const SVSound* sound : sounds)
        if (sound->patch.GetProgram() == patch.GetProgram())
            return sound->uuid;
    return sounds.front()->uuid;
}
