/*
 * Packs plug-in ids and route values into integers and takes them apart, draws random numbers, and
 * moves a scanned plug-in's data to and from the fixed-size probe record. The id tests compare
 * integers made by FourCharCode. FillFromDirectoryEntry resets the whole record, so it has to run
 * before SetProbeInfo adds what a check reported; until then GetProbeInfo answers false. The
 * random functions share the C library's one generator state.
 */
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/Alerts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

int32_t FourCharCode(const std::string& text) {
    if (text.size() != 4)
        return -1;
    uint32_t code = 0;
    // Taken as unsigned, since a signed byte of 0x80 or more would sign-extend and overwrite the
    // bytes already packed above it.
    for (unsigned char c : text)
        code = (code << 8) | c;
    return static_cast<int32_t>(code);
}

bool IsVespoPlayerCode(int32_t id) {
    for (const char* code : {"VQ2K", "VQ2k", "VQSI", "VQSi"})
        if (id == FourCharCode(code))
            return true;
    // Shifting out the low byte leaves the first three characters, so the fourth is free: VQZa and
    // VQZ9 both match. The shifts are unsigned so that no sign bits come in.
    return (static_cast<uint32_t>(id) >> 8) == (static_cast<uint32_t>(FourCharCode("VQZ ")) >> 8);
}

bool IsAlwaysSavedInstrumentCode(int32_t id) {
    for (const char* code : {"VSLE", "VSLS", "vsep"})
        if (id == FourCharCode(code))
            return true;
    return false;
}

namespace {

// The sample players the program knows besides the Vespo family: its own software synthesizer.
constexpr int32_t kKnownSamplePlayers[] = {kSoftSynthPluginId};

// Two draws of a 15-bit generator (the C library's draws kept to 15 bits): 0…65535.
int Random16() {
    constexpr int kFifteenBits = 0x7FFF;
    // The first draw fills bits 1 to 15 and the second bit 0: at most 2 × 32767 + 1 = 65535.
    return 2 * (std::rand() & kFifteenBits) + (std::rand() & 1);
}

} // namespace

bool IsKnownSamplePlayerCode(int32_t id, int& index) {
    index = 0;
    // The family leaves index at 0, as the table's first entry does, so the index alone does not
    // tell the two apart.
    if (IsVespoPlayerCode(id))
        return true;
    constexpr int kCount = static_cast<int>(sizeof kKnownSamplePlayers / sizeof kKnownSamplePlayers[0]);
    for (index = 0; index < kCount; ++index)
        if (kKnownSamplePlayers[index] == id)
            return true;
    return false;
}

int RandomInt16() {
    return Random16() - 32768;
}

int16_t RandomBetween(int16_t a, int16_t b) {
    const int low = std::min(a, b), high = std::max(a, b);
    return static_cast<int16_t>(low + Random16() * (high - low) / 65535);
}

void RandomBytes(int8_t* buffer, int n) {
    if (!buffer)
        return;
    // Adding 32768 brings the draw back to 0…65535, which is scaled to 0…255 and moved down to
    // -128…127.
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<int8_t>((RandomInt16() + 32768) * 255 / 65535 - 128);
}

int16_t RouteSlot(int16_t value) {
    // Bit 15 is tested before the division because -1 / 16 truncates to 0 and would pass for slot
    // 0.
    return (static_cast<uint16_t>(value) & 0x8000) ? -1 : value / 16;
}
int16_t RouteChannel(int16_t value) {
    return static_cast<int16_t>(value % 16);
}
// The base carries the channel: base 3 with slot 2 gives 35, which RouteSlot and RouteChannel
// split into 2 and 3 again.
int16_t MakeRouteValue(int16_t base, int16_t slot) {
    return static_cast<int16_t>(base + slot * 16);
}

void VirtInstPluginFileInfo::FillFromDirectoryEntry(const std::string& name, uint64_t creationTime, uint64_t writeTime,
                                                    const std::string& folder) {
    // Clears probe information from an earlier use as well; an empty folder then leaves the record
    // blank.
    Reset();
    if (folder.empty())
        return;
    lowCreationTime = static_cast<uint32_t>(creationTime);
    highCreationTime = static_cast<uint32_t>(creationTime >> 32);
    lowWriteTime = static_cast<uint32_t>(writeTime);
    highWriteTime = static_cast<uint32_t>(writeTime >> 32);
    filename = name;
    parent = folder.back() == '/' ? folder : folder + '/';
    fullpath = parent + filename;
}

namespace {

std::string FieldText(const char* field, size_t size) {
    // strnlen stops at the field's end, so a field filled to its last byte with no terminator is
    // still read within its bounds.
    return std::string(field, strnlen(field, size));
}

bool CopyField(char* field, size_t size, const std::string& text) {
    // The extra byte is the terminator: a 256-byte field takes at most 255 characters. A longer
    // text leaves the field as it was.
    if (text.size() + 1 > size) {
        ReportBufferOverrun(static_cast<intptr_t>(text.size() + 1));
        return false;
    }
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

void VirtInstPluginFileInfo::SetProbeInfo(const VirtInstProbeRecord& info) {
    isSynth = info.isSynth;
    pluginName = FieldText(info.pluginName, sizeof(info.pluginName));
    vendorString = FieldText(info.vendorString, sizeof(info.vendorString));
    pluginProduct = FieldText(info.pluginProduct, sizeof(info.pluginProduct));
    vendorVersion = info.vendorVersion;
    uniqueID = info.uniqueID;
    validInternalInfo = 1;
}

bool VirtInstPluginFileInfo::GetProbeInfo(VirtInstProbeRecord& info) const {
    if (!validInternalInfo)
        return false;
    info.isSynth = isSynth;
    CopyField(info.fullpath, sizeof(info.fullpath), fullpath);
    CopyField(info.filename, sizeof(info.filename), filename);
    CopyField(info.pluginName, sizeof(info.pluginName), pluginName);
    CopyField(info.vendorString, sizeof(info.vendorString), vendorString);
    CopyField(info.pluginProduct, sizeof(info.pluginProduct), pluginProduct);
    info.vendorVersion = vendorVersion;
    info.uniqueID = uniqueID;
    return true;
}

// Times count as well as the path, so a plug-in rewritten at the same path is a different file to
// InList.
bool VirtInstPluginFileInfo::SameFile(const VirtInstPluginFileInfo& other) const {
    return lowCreationTime == other.lowCreationTime && highCreationTime == other.highCreationTime &&
           lowWriteTime == other.lowWriteTime && highWriteTime == other.highWriteTime && fullpath == other.fullpath;
}

SCV_TEST(MakeFourCharCode, Scorvo) {
    LONGS_EQUAL(0x466F7572, FourCharCode("Four"));
    LONGS_EQUAL(-1, FourCharCode("MoreThanFour"));
    LONGS_EQUAL(-1, FourCharCode(""));
}

// The sample players' codes, and codes beside them that are not theirs.
SCV_TEST(IsVespoPlayerCode, Scorvo) {
    for (const char* yes : {"VQ2K", "VQ2k", "VQSI", "VQSi", "VQZa", "VQZ9"})
        CHECK(IsVespoPlayerCode(FourCharCode(yes)));
    for (const char* no : {"VQ2A", "VQ2Z", "VQSX", "TKSS"})
        CHECK(!IsVespoPlayerCode(FourCharCode(no)));
}
