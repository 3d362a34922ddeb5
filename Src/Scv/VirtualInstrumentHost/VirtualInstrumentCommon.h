#pragma once
// What the virtual-instrument host and its callers share: four-character plug-in ids, route values that address
// host slots, the probe record a plug-in check fills, and the record of one plug-in a scan found.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kInstrumentSlotCount = 8;
inline constexpr int kAuxSlotCount = 3;
// Compared unsigned, so that a negative slot is outside too.
inline bool IsInstrumentSlot(int16_t slot) {
    return static_cast<uint16_t>(slot) < kInstrumentSlotCount;
}
inline bool IsAuxSlot(int16_t aux) {
    return static_cast<uint16_t>(aux) < kAuxSlotCount;
}

// Four bytes, the first in the most significant byte; -1 unless the text is exactly four bytes long.
int32_t FourCharCode(const std::string& text);
bool IsVespoPlayerCode(int32_t id);
// Instrument plug-ins whose state the document keeps on every save, changed or not: they do not report their
// own changes.
bool IsAlwaysSavedInstrumentCode(int32_t id);
// A sample player's id: the Vespo family's, or one of the table of others (index 0 on for them); the table's length
// as the index when not found.
bool IsKnownSamplePlayerCode(int32_t id, int& index);
// Draws of the standard 15-bit generator made 16-bit: a value in -32768…32767; one between a and b (either order);
// n bytes of signed noise (nothing for a null buffer).
int RandomInt16();
int16_t RandomBetween(int16_t a, int16_t b);
void RandomBytes(int8_t* buffer, int n);
// The host's own software synthesizer as a slot's plug-in.
inline constexpr int32_t kSoftSynthPluginId = 0x544B5353; // 'TKSS'

// A route value is slot × 16 + channel; bit 15 set means no slot.
int16_t RouteSlot(int16_t value);
int16_t RouteChannel(int16_t value);
int16_t MakeRouteValue(int16_t base, int16_t slot);

#pragma pack(push, 1)
struct VirtInstProbeRecord {
    uint8_t isSynth;
    char fullpath[512];
    char filename[256];
    char pluginName[256];
    char vendorString[256];
    char pluginProduct[256];
    int32_t vendorVersion;
    int32_t uniqueID;
};
#pragma pack(pop)
static_assert(sizeof(VirtInstProbeRecord) == 1545);

class VirtInstPluginFileInfo {
public:
    VirtInstPluginFileInfo() = default;
    VirtInstPluginFileInfo(const VirtInstPluginFileInfo&) = default;
    VirtInstPluginFileInfo& operator=(const VirtInstPluginFileInfo&) = default;
    virtual ~VirtInstPluginFileInfo() = default;

    void Reset() { *this = VirtInstPluginFileInfo(); }
    // A plug-in of a bundle folder: the folder (a '/' added when missing) is the parent, the plug-in's name in
    // the bundle the file name; the two times are 64-bit values split in halves.
    void FillFromDirectoryEntry(const std::string& name, uint64_t creationTime, uint64_t writeTime,
                                const std::string& folder);
    void SetProbeInfo(const VirtInstProbeRecord& info);
    // False without probe information; a text longer than its field is not copied and is reported.
    bool GetProbeInfo(VirtInstProbeRecord& info) const;
    bool SameFile(const VirtInstPluginFileInfo& other) const;
    bool SameFullPath(const VirtInstPluginFileInfo& other) const { return fullpath == other.fullpath; }
    template <class List> bool InList(const List& list) const {
        for (const VirtInstPluginFileInfo& entry : list)
            if (SameFile(entry))
                return true;
        return false;
    }

    std::string pluginName;
    uint32_t lowCreationTime = 0, highCreationTime = 0, lowWriteTime = 0, highWriteTime = 0;
    std::string filename;
    std::string parent;
    std::string fullpath;
    uint8_t validInternalInfo = 0;
    uint8_t isSynth = 0;
    std::string vendorString;
    std::string pluginProduct;
    int32_t vendorVersion = 0;
    int32_t uniqueID = 0;
    uint8_t crashAssociated = 0;
};
