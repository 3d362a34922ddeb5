#pragma once
// The records of a document's virtual-instrument set-up: a plug-in's saved state as a byte block, a plug-in's
// identity, and the gain scale of the set-up's sliders.
#include "Scv/Edits/GainScale.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PresetGlob {
public:
    PresetGlob() = default;
    PresetGlob(const void* bytes, int32_t size) { PresetGlob::Set(bytes, size); }
    PresetGlob(const PresetGlob& other) { PresetGlob::Set(other.data, other.size); }
    PresetGlob& operator=(const PresetGlob& other) {
        Assign(other);
        return *this;
    }
    virtual ~PresetGlob() { Free(); }

    // Frees the old block, then copies the bytes when there are any; whether a block is held.
    virtual bool Set(const void* bytes, int32_t newSize);
    void Assign(const PresetGlob& other);
    bool Allocate(int32_t newSize);
    void Free();
    bool HasData() const { return size > 0 && data; }

    int32_t size = 0;
    uint8_t* data = nullptr;
};

class VirtualInstrumentPresetGlob : public PresetGlob {
public:
    using PresetGlob::PresetGlob;
};

bool SameGlob(const PresetGlob& a, const PresetGlob& b);

// The state of an LV2 instrument as the host keeps it: the value of each parameter by its port symbol, one
// "SYMBOL=value" line each.
using ControlValues = std::vector<std::pair<std::string, float>>;
void WriteControlState(const ControlValues& values, PresetGlob& glob);
// False for a block that is not such lines (a symbol of other characters, a value that is not a finite number).
bool ReadControlState(const PresetGlob& glob, ControlValues& values);

// The preset list's file of a state: int16 preset number, int32 size, then the bytes, little-endian.
std::vector<uint8_t> PresetFileBytes(uint16_t number, const PresetGlob& glob);
// False when the bytes are shorter than their header, or the size is negative or not what follows it.
bool ParsePresetFile(const uint8_t* bytes, size_t length, uint16_t& number, PresetGlob& glob);
// A state block is kept only below this size.
inline constexpr int32_t kLargestPresetState = 16 * 1024 * 1024;

#pragma pack(push, 1)
struct PluginIdentity {
    int32_t uniqueID = 0;
    int32_t values[3] = {};
    char texts[4][128] = {};
    bool IsEmpty() const { return texts[0][0] == '\0'; }
};
#pragma pack(pop)
static_assert(sizeof(PluginIdentity) == 528);
