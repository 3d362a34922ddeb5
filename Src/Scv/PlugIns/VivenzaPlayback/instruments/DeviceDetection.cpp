/*
 * Resolves a staff slot through a chain of document records: slot to staff, staff to play spec,
 * the first layer's route to a channel definition, and that to a channel. The channel then selects
 * a device, sixteen channels to each, whose name comes from a device record or from the driver's
 * settings file, depending on the host edition and on whether virtual instruments are present.
 * Library and patch come from querying the device's player slots. DetectSlotOutput gathers all of
 * this into one instrument, while SetStaffPan uses the same chain to write a record back.
 */
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"

#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr uint32_t kVirtualInstrumentsTag = 0x6F745649;
constexpr uint32_t kDeviceTag = 0x4F2D5669;
constexpr uint32_t kPlaySpecTag = 0x4F04504C;
constexpr uint32_t kChannelDefinitionTag = 0x6F744F43;
// A channel's volume, pan and reverb: each a value and its flags.
constexpr uint32_t kChannelSettingsTag = 0x6F744350;
constexpr int kPanWord = 2, kPanFlagsWord = 3;
constexpr int16_t kLevelOn = 0x0001, kLevelAbsolute = 0x0010, kLevelScaling = 0x0020;
constexpr int16_t kHighestPan = 127;
constexpr uint32_t kRouteLayout = 0x0B000000;
constexpr int32_t kDeviceBytes = 276, kDeviceNameAt = 20;
constexpr int32_t kRecordWords = 6;
// Four routes of 8 bytes from byte 16 end at byte 48, exactly kPlaySpecBytes; the last layer's
// flags word starts at 46.
constexpr size_t kFirstRouteAt = 16, kRouteBytes = 8;
constexpr int kRoutedLayers = 4;
constexpr uint16_t kMutedLayer = 0x1, kSoloLayer = 0x2;
constexpr int16_t kNoLayerRoute = -1;
constexpr int kPorts = 8;
constexpr int kPathUnits = 1024;
constexpr char16_t kSettingsFile[] = u"SCVMIDI.INI";
constexpr char16_t kPortSection[] = u"MMEDRVR";
constexpr char kSoftSynthName[] = "softsynth";
constexpr char kExternal[] = "external";
// The texts of a player slot's report.
constexpr int32_t kTextBytes = 255;
constexpr int32_t kDetailedPlayerReply = 3;

std::string Normalized(const std::string& text) {
    DynString s(text);
    s.SqueezePunctuation();
    return s.Text();
}

} // namespace

int HostKind(const std::string& programFileName) {
    // The first substring found wins, so a longer name must stand before any name it contains.
    // With "brisko" ahead of "briskodemo", the demo would be reported as 3 instead of 4, and
    // "scorvo" placed first would swallow both jotter editions.
    static const struct {
        const char* text;
        int kind;
    } kKinds[] = {{"scvdemo", 2},          {"reader", 14},       {"briskodemo", 4},  {"brisko", 3},
                  {"printavodemo", 6},     {"printavo", 5},      {"lyrettedemo", 8}, {"lyrette", 7},
                  {"scorvojotterplus", 9}, {"scorvojotter", 10}, {"scorvo", 1},      {"viewerqcore", 12},
                  {"worksheetsqcore", 13}, {"qcore", 11}};
    const std::string name = Normalized(programFileName);
    for (const auto& k : kKinds)
        if (name.find(k.text) != std::string::npos)
            return k.kind;
    return 0;
}

std::string HostProgramName() {
    DynString file(Utf16ToUtf8(HostFolder(HostPath::kProgramFile)));
    file.StripFolders(0);
    return file.Text();
}

int HostKind() {
    return HostKind(HostProgramName());
}

bool VirtualInstrumentsPresent() {
    int16_t key[kKeyWords] = {0, 0};
    int16_t words[kRecordWords] = {};
    int32_t size = sizeof words;
    // The size is checked as well as the result, so that words[0] counts only when the record
    // really held a first word.
    return pdk::SX_LoadEData(kVirtualInstrumentsTag, key, words, &size, kVersion) && size >= 2 && words[0] > 0;
}

bool PlaySpecRoutesNoLayer(const uint8_t (&spec)[kPlaySpecBytes]) {
    for (int layer = 0; layer < kRoutedLayers; ++layer) {
        const size_t at = kFirstRouteAt + static_cast<size_t>(layer) * kRouteBytes;
        // The play record's flags are mute (bit 0) and solo (bit 1): a soloed layer sounds though muted.
        const auto flags = static_cast<uint16_t>(WordAt(spec, at + 6));
        const bool sounds = !(flags & kMutedLayer) || (flags & kSoloLayer);
        if (sounds && WordAt(spec, at) != kNoLayerRoute)
            return false;
    }
    return true;
}

// The outputs are filled as the chain advances. When the play spec cannot be loaded none is
// written, so a caller must initialise them. When only the channel definition fails, routesNoLayer
// is already set although the result is -1.
int16_t SlotChannel(int16_t slot, int16_t* patch1, int16_t* patch2, bool* routesNoLayer) {
    int16_t staff[kKeyWords] = {pdk::SX_SlotToInst(slot, 0, kVersion), 0};
    uint8_t spec[kPlaySpecBytes] = {};
    int32_t size = kPlaySpecBytes;
    if (!pdk::SX_LoadEData(kPlaySpecTag, staff, spec, &size, kRouteLayout) || size < kPlaySpecBytes)
        return -1;
    if (routesNoLayer)
        *routesNoLayer = PlaySpecRoutesNoLayer(spec);
    // Routes count from 0 and channel definitions from 1, so a stored route of 0 loads definition
    // 1.
    int16_t key[kKeyWords] = {static_cast<int16_t>(WordAt(spec, kFirstRouteAt) + 1), 0};
    int16_t words[kRecordWords] = {};
    size = sizeof words;
    // Six bytes are the three words used below: the channel and the two patch values.
    if (!pdk::SX_LoadEData(kChannelDefinitionTag, key, words, &size, kRouteLayout) || size < 6)
        return -1;
    if (patch1)
        *patch1 = words[1];
    if (patch2)
        *patch2 = words[2];
    return words[0];
}

bool SetStaffPan(int16_t slot, int16_t pan) {
    const int16_t channel = SlotChannel(slot);
    if (channel < 0)
        return false;
    int16_t key[kKeyWords] = {channel, 0};
    int16_t words[kRecordWords] = {};
    int32_t size = sizeof words;
    // The whole record is loaded and saved again, so the volume and reverb stored beside the pan
    // keep their values. Without an existing record nothing is written.
    if (!pdk::SX_LoadEData(kChannelSettingsTag, key, words, &size, kVersion))
        return false;
    words[kPanWord] = std::clamp<int16_t>(pan, 0, kHighestPan);
    // Scaling gives way to an absolute value while the other flag bits stay: 0x0020 becomes
    // 0x0011.
    words[kPanFlagsWord] = static_cast<int16_t>((words[kPanFlagsWord] & ~kLevelScaling) | kLevelOn | kLevelAbsolute);
    return pdk::SX_SaveEData(kChannelSettingsTag, key, words, sizeof words, kVersion) != 0;
}

std::string PortDeviceName(const std::u16string& settingsFile, int16_t channel) {
    for (int n = 1; n <= kPorts; ++n) {
        const std::u16string number(1, static_cast<char16_t>(u'0' + n));
        const std::u16string baseKey = u"OutBase" + number, nameKey = u"OutName" + number;
        const int base =
            static_cast<int>(GetPrivateProfileIntW(kPortSection, baseKey.c_str(), -1000, settingsFile.c_str()));
        // A port's base is a channel number counted from 1 and covers sixteen channels, while
        // `channel` counts from 0. Base 17 therefore serves channels 16 to 31. A port without an
        // entry reads as -1000, whose range ends far below any channel, so it is skipped.
        if (base > channel + 1 || channel + 1 >= base + kChannelsPerDevice)
            continue;
        char16_t text[kPathUnits] = {};
        GetPrivateProfileStringW(kPortSection, nameKey.c_str(), u"", text, kPathUnits, settingsFile.c_str());
        const std::string name = Normalized(Utf16ToUtf8(text));
        return name.find("tutoriosoftsynth") != std::string::npos ? kSoftSynthName : kExternal + name;
    }
    return kSoftSynthName;
}

// The results are spelled as in SamplerLibraryName, so a device and a library of the same make
// compare equal. A name that is already canonical passes through unchanged, as does one that
// matches nothing.
std::string CanonicalDeviceName(std::string name) {
    if (name.find("scorvobco") != std::string::npos)
        return "scorvobellacore";
    if (name.find("bellacoreorvantis") != std::string::npos)
        return "bcobellacoreorvantis";
    if (name.find("bellacorezuvello") != std::string::npos)
        return "bellacorezuvellotrax";
    return name;
}

bool DeviceRecordName(int16_t device, std::string& name) {
    // The fallback is set before the lookup, so a false return still leaves a usable name.
    name = kSoftSynthName;
    int16_t key[kKeyWords] = {device, 0};
    char record[kDeviceBytes] = {};
    int32_t size = kDeviceBytes;
    if (!pdk::SX_LoadEData(kDeviceTag, key, record, &size, kVersion) || size <= kDeviceNameAt)
        return false;
    // The text may fill the record without a terminator, so its length is bounded by the bytes
    // actually loaded, at most 276 - 20 = 256.
    name = CanonicalDeviceName(
        Normalized(std::string(record + kDeviceNameAt, strnlen(record + kDeviceNameAt, size_t(size - kDeviceNameAt)))));
    return true;
}

bool ChannelDeviceRecordName(int16_t channel, std::string& name) {
    // Devices count from 1: channels 0 to 15 belong to device 1, channel 16 to device 2.
    return DeviceRecordName(static_cast<int16_t>(channel / kChannelsPerDevice + 1), name);
}

bool ChannelDeviceName(int16_t channel, std::string& name) {
    name = kSoftSynthName;
    const int kind = HostKind();
    // These editions answer with the soft synth and true at once, without reading a record or the
    // settings file.
    if (kind >= 10 && kind <= 14)
        return true;
    if (VirtualInstrumentsPresent() && kind != 7 && kind != 10)
        return ChannelDeviceRecordName(channel, name);
    const std::u16string folder = HostFolder(HostPath::kUserData);
    // Without a user data folder the soft synth set at the top stands.
    if (!folder.empty())
        name = PortDeviceName(folder + u"/" + kSettingsFile, channel);
    // False even when the settings file named a port: the result tells where the name came from,
    // not whether there is one.
    return false;
}

std::string SamplerLibraryName(int32_t id) {
    static const struct {
        int32_t id;
        const char* name;
    } kLibraries[] = {{10, "ondabrio"},
                      {11, "lumipiano"},
                      {12, "zerrapiano"},
                      {101, "brevantiviolin"},
                      {102, "scorvobellacore"},
                      {107, "pellanostrings"},
                      {116, "tessandocello"},
                      {117, "korvenone"},
                      {796, "bellacorezuvellotrax"},
                      {797, "marrowstrings"},
                      {798, "marrowhorns"},
                      {799, "bcobellacoreorvantis"},
                      {801, "tamborix25"},
                      {802, "quarzelstar"},
                      {803, "bellacorequintora"},
                      {804, "bellacoregeneralmidi"},
                      {807, "scorvobellacore"},
                      {840, "zetalib"},
                      {904, "zetalib"}};
    // Numbers may share a name, as 102 and 807 do, so a name cannot be turned back into a single
    // number.
    for (const auto& library : kLibraries)
        if (library.id == id)
            return library.name;
    return std::string();
}

bool VirtualInstrumentLibrary(int16_t channel, std::string& library, std::string& patch, bool askPlayer) {
    // Cleared before any test, so a false return never leaves an earlier channel's names behind.
    library.clear();
    patch.clear();
    const int kind = HostKind();
    if (!VirtualInstrumentsPresent() || kind == 7 || kind == 9 || kind == 10)
        return false;
    const int32_t device = channel / kChannelsPerDevice + 1;
    // Both queries are made for one slot before the next slot is tried, so a sampler match in slot
    // 0 wins over a sample player match in slot 1.
    for (int32_t slot = 0; slot < kChannelsPerDevice; ++slot) {
        // The sample player counts its channels from 0, the multi-part sampler from 1.
        int32_t reply = 0, reported = -1, bus = 0, product = 0;
        char category[kTextBytes] = {}, name[kTextBytes] = {}, vendor[kTextBytes] = {}, program[kTextBytes] = {};
        // Adding the device's sixteen channels to both sides compares the reported channel with
        // the channel's place inside its device. For channel 18 the device is 2, and a reported 2
        // fits: 2 + 32 = 18 + 16. The sampler query below needs a reported 3 for the same channel,
        // hence its extra 1.
        if (askPlayer &&
            pdk::SX_QueryVespoSlot(device, slot, &reply, &reported, &bus, 0, &product, 0, 0, 0, 0, category, kTextBytes,
                                   name, kTextBytes, vendor, kTextBytes, program, kTextBytes, kVersion) &&
            reply == kDetailedPlayerReply && reported + kChannelsPerDevice * device == channel + kChannelsPerDevice) {
            DynString file(std::string(program, strnlen(program, kTextBytes)));
            file.StripFolders(0);
            patch = Normalized(file.Text());
            library = Normalized(std::string(vendor, strnlen(vendor, kTextBytes)) +
                                 std::string(name, strnlen(name, kTextBytes)));
            // Every spelling that contains this word is reduced to the one canonical library name.
            if (library.find("orvantis") != std::string::npos)
                library = "bcobellacoreorvantis";
            return true;
        }
        int32_t id = 0;
        char part[kTextBytes] = {};
        if (pdk::SX_QueryK2Slot(device, slot, &id, &reported, part, kTextBytes, kVersion) &&
            reported + kChannelsPerDevice * device == channel + kChannelsPerDevice + 1) {
            patch = Normalized(std::string(part, strnlen(part, kTextBytes)));
            // An unknown number leaves the library empty, yet the result is true because the patch
            // was found.
            library = SamplerLibraryName(id);
            return true;
        }
    }
    return false;
}

bool SlotDeviceName(int16_t slot, std::string& name) {
    return ChannelDeviceName(SlotChannel(slot), name);
}

bool SlotLibrary(int16_t slot, std::string& library, std::string& patch) {
    return VirtualInstrumentLibrary(SlotChannel(slot), library, patch, true);
}

bool ChannelHasDevice(int16_t channel) {
    if (!VirtualInstrumentsPresent())
        return true;
    std::string name;
    // The returned flag is ignored on purpose of the question asked here: only an empty name
    // counts as no device.
    ChannelDeviceName(channel, name);
    return !name.empty();
}

// The silent flag is only added, never cleared, and stays off when the play spec cannot be loaded.
// The device and library calls each resolve the slot's channel again, so they work from the full
// channel and not from the reduced one stored here.
void DetectSlotOutput(int16_t slot, UniversalInstrumentProperty& instrument) {
    bool silent = false;
    const int16_t channel = SlotChannel(slot, nullptr, nullptr, &silent);
    if (silent)
        instrument.staffFlags |= StaffRole::kPlaysNoLayer;
    // Only the place within the device is kept: channel 18 is stored as 2. An unknown channel is
    // stored as 0 and cannot be told from a real channel 0 afterwards.
    instrument.channel = channel < 0 ? int16_t{0} : static_cast<int16_t>(channel % kChannelsPerDevice);
    SlotDeviceName(slot, instrument.deviceName);
    SlotLibrary(slot, instrument.libraryName, instrument.patchName);
}

} // namespace vzp
