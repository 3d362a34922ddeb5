#pragma once
// The records of a document's virtual-instrument set-up: a plug-in's saved state as a byte block, a plug-in's
// identity, and the gain scale of the set-up's sliders.
#include <cstdint>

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

#pragma pack(push, 1)
struct PluginIdentity {
    int32_t uniqueID = 0;
    int32_t values[3] = {};
    char texts[4][128] = {};
    bool IsEmpty() const { return texts[0][0] == '\0'; }
};
#pragma pack(pop)
static_assert(sizeof(PluginIdentity) == 528);

// The sliders' 101 positions: (p / 80)² up to unity at 80, then linear to 2.0 at 100.
float GainForPosition(int position);
int PositionForGain(float gain);
