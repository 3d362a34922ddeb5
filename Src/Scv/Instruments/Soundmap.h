#pragma once
// Soundmaps: the sounds one playback target offers, named groups of them and the sounds that serve each
// instrument, read from soundmap files (XML).

#include "Mensor/Play/ScvPatch.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>
#include <deque>

namespace kvLib {
class kvFile;
}
class InstrumentDatabase;
class SVInstrumentData;
class SVSoundmap;

// A text of exactly four characters as a 32-bit code, the first character in the high byte; -1 otherwise.
int32_t FourCharCode(const ScvString& text);
// The plug-in id of the built-in software synthesizer's soundmaps.
inline constexpr int32_t kSoftSynthPluginCode = ('T' << 24) | ('K' << 16) | ('S' << 8) | 'S';

class SVSound {
public:
    explicit SVSound(SVSoundmap* owner) : soundmap(owner) {}
    int32_t GetPluginCode() const;

    SVSoundmap* soundmap;
    int32_t databaseId = -1;
    ScvPatch patch{};
    ScvStringUTF8 id;
    UuidBytes uuid{};
    ScvStringUTF8 name, sampleFile, percLayoutMap, percMIDIMap, percMIDIMapFile;
};

class SVSoundGroup {
public:
    int32_t databaseId = -1;
    ScvStringUTF8 name, shortName;
    // Not owned: the sounds belong to the soundmap.
    std::deque<SVSound*> sounds;
};

class SVInstrumentSounds {
public:
    SVInstrumentData* instrument = nullptr;
    SVSound* defaultSound = nullptr;
    std::deque<SVSound*> sounds;
};

class SVSoundmapPriority {
public:
    ScvStringUTF8 name, pluginId;
    int32_t libraryId = -1;
};

class SVSoundmap {
public:
    SVSoundmap() = default;
    SVSoundmap(const SVSoundmap&) = delete;
    SVSoundmap& operator=(const SVSoundmap&) = delete;
    ~SVSoundmap();

    // False when the file does not exist or is not a well-formed document; what was read before an error stays.
    // Instruments are looked up in the catalogue (by default the program's database).
    bool ReadFile(kvLib::kvFile& file, InstrumentDatabase* catalogue);
    bool ReadFile(kvLib::kvFile& file);
    bool IsSoftSynthSoundmap() const { return FourCharCode(pluginId) == kSoftSynthPluginCode; }
    // The UUID of the first sound with the patch's program; the first sound's without one; zero without sounds.
    UuidBytes FindSoundUuidByProgram(const ScvPatch& patch) const;

    int32_t databaseId = 0;
    ScvStringUTF8 name, pluginId;
    int32_t libraryId = 0;
    int32_t playerChannels = 0;
    // Owned: the sounds defined in the file, in file order.
    std::deque<SVSound*> sounds;
    std::deque<SVInstrumentSounds*> instrumentSounds;
    std::deque<SVSoundGroup*> groups;
    // Owned too: sounds defined inside a group or mapping, which are not the soundmap's own.
    std::deque<SVSound*> innerSounds;
};
