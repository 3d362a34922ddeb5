/*
 * Loads the synthesizer library on demand, keeps at most one synthesizer and feeds it MIDI packets
 * whose virtual channels have a route. EnsureSoftSynth binds the library, picks a bank and fills
 * `synth`, so later calls need just test that pointer. Packets run from SynthTransmit through
 * SendCounted, which drops redundant note messages, to Send, which packs them for the library. The
 * routing tables and the output source are atomic, the other shared state is plain variables.
 * Teardown must free the synthesizer before the library, since freeing it calls through the
 * binding.
 */
#include "SoftSynthSlot.h"

#include "Mensor/MidiDriver/DriverMessages.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

constexpr WCHAR kSection[] = u"SSYNTHDRVR";
constexpr WCHAR kSupportFolder[] = u"Audio Support";
constexpr WCHAR kDefaultBank[] = u"synthgms.sf2";
// Debian's General MIDI SoundFonts, the larger first: fluid-soundfont-gm's, then timgm6mb-soundfont's.
constexpr char16_t kSystemSoundFontFolder[] = u"/usr/share/sounds/sf2";
constexpr std::array<std::u16string_view, 2> kSystemBanks{u"FluidR3_GM.sf2", u"TimGM6mb.sf2"};
constexpr char16_t kLibraryFile[] = u"libsonarel.so";
// Counts units without the NUL, so a buffer for the path is one unit longer.
constexpr int kLongestSoundFontPath = 1023;
// The library's debug level that writes no log lines, failures neither.
constexpr int32_t kQuietLibraryLog = 0;
constexpr uint8_t kReverbController = 91;
// Caps the number of sounding notes counted per channel and key, which is kept in a uint8_t; a
// further note-on for a full key is dropped.
constexpr uint8_t kVelocityLimit = 127;
constexpr WCHAR kFailureText[] = u"Cannot initialize SoftSynth playback. Another application may be\n"
                                 u"using the audio device. Choosing an alternate MIDI Out device will\n"
                                 u"allow playback.";

// The ten entry points, bound together or not at all.
struct SonarelBinding {
    // Doubles as the sign that the binding is complete: BindLibrary returns at once when it is
    // set.
    HMODULE module = nullptr;
    void* (*InitSoftSynth)(const char*, int32_t) = nullptr;
    int32_t (*FreeSoftSynth)(void*) = nullptr;
    int32_t (*SetParameter)(void*, int32_t, intptr_t) = nullptr;
    int32_t (*GetParameter)(void*, int32_t, intptr_t*) = nullptr;
    int32_t (*GetSources)(void*, int32_t*, void**) = nullptr;
    int32_t (*GetBankInfo)(void*, int32_t, int32_t, int32_t*, void**) = nullptr;
    int32_t (*SendMessage)(void*, uint32_t, uint32_t) = nullptr;
    int32_t (*LoadBank)(void*, int32_t, const char*) = nullptr;
    int32_t (*FlushQueue)(void*) = nullptr;
    int64_t (*GetSystemTime)() = nullptr;
};

SonarelBinding binding;
// Holds a synthesizer only with a non-null handle, because EnsureSoftSynth discards one the
// library refused to make.
std::unique_ptr<SoftSynth> synth;
// Each value is 16 * port + channel, so 35 means port 2, channel 3; -1 means no route.
std::atomic<int16_t> channelMap[kVirtualChannelCount];
// Zero is a valid route (port 0, channel 0), so a zero-filled table would send every virtual
// channel there. This initializer sets the entries to -1 while the program's globals are set up.
[[maybe_unused]] const bool channelMapUnset = [] {
    for (auto& entry : channelMap)
        entry = -1;
    return true;
}();
// True passes on every counted note-off of the port; false passes on just the one that brings a
// key's count to 0.
std::atomic<bool> portOutMatch[kSynthPortCount];
// The last value given to UpdateSynthWanted; it can be true while no synthesizer exists.
bool synthWanted = false;
// Read by the virtual instruments' live thread as well.
std::atomic<int32_t> outputSource{0};
std::u16string soundFontPath;
SynthFailure failure = SynthFailure::kNone;
std::u16string systemSoundFontFolder = kSystemSoundFontFolder;

// A failed try leaves the binding empty, whether the file did not load or one entry was missing,
// so a later call starts afresh.
bool BindLibrary() {
    if (binding.module)
        return true;
    const std::u16string path = SoftSynthLibraryPath();
    binding.module = LoadLibraryW(path.c_str());
    if (!binding.module)
        return false;
    bool all = BindEntry(binding.module, binding.InitSoftSynth, "SONAREL_InitSoftSynth") &&
               BindEntry(binding.module, binding.FreeSoftSynth, "SONAREL_FreeSoftSynth") &&
               BindEntry(binding.module, binding.SetParameter, "SONAREL_SetSoftSynthParameter") &&
               BindEntry(binding.module, binding.GetParameter, "SONAREL_GetSoftSynthParameter") &&
               BindEntry(binding.module, binding.GetSources, "SONAREL_GetSoftSynthSources") &&
               BindEntry(binding.module, binding.GetBankInfo, "SONAREL_GetSoftSynthBankInfo") &&
               BindEntry(binding.module, binding.SendMessage, "SONAREL_SendSoftSynthMessage") &&
               BindEntry(binding.module, binding.LoadBank, "SONAREL_LoadSoftSynthBank") &&
               BindEntry(binding.module, binding.FlushQueue, "SONAREL_FlushSoftSynthMIDIQueue") &&
               BindEntry(binding.module, binding.GetSystemTime, "SONAREL_GetSystemTime");
    if (!all) {
        FreeLibrary(binding.module);
        binding = SonarelBinding{};
        return false;
    }
    // The library's call log on standard error is a debugging aid: the program says itself why it is silent.
    int32_t (*setDebugLevel)(int32_t) = nullptr;
    // This entry is optional: a library without it still counts as bound.
    if (BindEntry(binding.module, setDebugLevel, "SONAREL_SetDebugLevel"))
        setDebugLevel(kQuietLibraryLog);
    return true;
}

// Clears the function pointers along with the module, so no call can reach unloaded code. The
// synthesizer must be gone by then, because its destructor skips the library's free function once
// that pointer is null.
void ReleaseLibrary() {
    if (binding.module)
        FreeLibrary(binding.module);
    binding = SonarelBinding{};
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    WideToMultiByteText(GetACP(), 0, text, out);
    return out;
}

void ReadSettings() {
    const WCHAR* file = MidiSettingsPath();
    outputSource = static_cast<int32_t>(GetPrivateProfileIntW(kSection, u"OutputSource", 0, file));
    WCHAR buffer[kLongestSoundFontPath + 1] = {};
    GetPrivateProfileStringW(kSection, u"SoundFontPath", u"", buffer, kLongestSoundFontPath + 1, file);
    // An absent or empty setting selects the default bank, so the stored path is empty only after
    // a reset or when the settings dialog passes an empty one.
    soundFontPath = buffer[0] ? std::u16string(buffer) : DefaultSoundFontPath();
#ifndef SCV_MIDI_MODULE
    std::string utf8;
    if (PathToUtf8(soundFontPath.c_str(), utf8))
        HostSetSoundFont(utf8.c_str());
#endif
}

void WriteSettings() {
    const WCHAR* file = MidiSettingsPath();
    const std::string digits = std::to_string(outputSource);
    // Digits and a minus sign are ASCII, so widening char by char gives valid UTF-16.
    const std::u16string number(digits.begin(), digits.end());
    WritePrivateProfileStringW(kSection, u"OutputSource", number.c_str(), file);
    WritePrivateProfileStringW(kSection, u"SoundFontPath", soundFontPath.c_str(), file);
}

// The error_code overload turns a failed lookup into false instead of an exception; a folder gives
// false too.
bool FileExists(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// Does nothing when a synthesizer exists, so callers may use it freely as a retry. Otherwise it
// either fills `synth` or leaves it empty and records the reason in `failure`. A configured bank
// that has gone missing is passed over for the default one, without changing the stored setting.
void EnsureSoftSynth() {
    if (synth)
        return;
    std::u16string path = DefaultSoundFontPath();
    if (!soundFontPath.empty() && FileExists(soundFontPath))
        path = soundFontPath;
    auto made = std::make_unique<SoftSynth>();
    // The library is checked before the bank, so with both absent the recorded reason is
    // kNoLibrary.
    if (!BindLibrary()) {
        failure = SynthFailure::kNoLibrary;
        return;
    }
    if (!FileExists(path)) {
        failure = SynthFailure::kNoSoundFont;
        return;
    }
    // With a bank that is there, the library fails only when the audio device cannot be opened.
    made->handle = binding.InitSoftSynth(Narrow(path).c_str(), kSynthSampleRate);
    failure = made->handle ? SynthFailure::kNone : SynthFailure::kNoAudioDevice;
    if (made->handle)
        synth = std::move(made);
}

MIDIPACKET ReverbOffPacket() {
    MIDIPACKET p{};
    p.virtChannel = kAllVirtualChannels;
    p.status = 0xB0;
    p.dataBytes = 2;
    p.data[0] = kReverbController;
    return p;
}

// Turning on also hands the library the current output source and switches reverb off on the
// routed channels. That reverb packet goes straight to SendCounted, and channels without a route
// at this moment do not get it.
void SetSynthEnabled(bool on) {
    if (!synth || !synth->handle)
        return;
    synth->enabled = on;
    binding.SetParameter(synth->handle, SynthParameter::kEnable, on);
    if (on) {
        binding.SetParameter(synth->handle, SynthParameter::kOutputSource, outputSource);
        synth->SendCounted(ReverbOffPacket());
    }
}

// Statuses 0x80 to 0xEF carry a channel in their low four bits; from 0xF0 up they are system
// messages, which have none.
bool IsChannelMessage(uint8_t status) {
    return status >= 0x80 && status < 0xF0;
}

} // namespace

// The trailing parentheses zero the array, so every key starts with no sounding notes.
MidiDev::MidiDev() : notes(new uint8_t[kSynthNoteCount]()) {}

MidiDev::~MidiDev() {
    delete[] notes;
}

SoftSynth::~SoftSynth() {
    if (handle && binding.FreeSoftSynth)
        binding.FreeSoftSynth(handle);
}

// Packs one short message as port, status, first and second data byte, from the highest byte down.
// With route 35, a note-on for key 60 at velocity 100 becomes 0x02933C64: port 2, status 0x90 with
// channel 3, then 0x3C and 0x64. The packet's own channel bits are replaced by those of the route.
// Packets with more than two data bytes are refused.
bool SoftSynth::Send(const MIDIPACKET& packet) {
    if (!handle || packet.dataBytes > 2 || packet.virtChannel < 0 || packet.virtChannel >= kVirtualChannelCount)
        return false;
    const int16_t m = channelMap[packet.virtChannel];
    const int port = m < 0 ? -1 : m / 16;
    const int channel = m < 0 ? 0 : m % 16;
    const uint32_t message = uint32_t(port) << 24 | uint32_t((packet.status & 0xF0) | channel) << 16 |
                             uint32_t(packet.data[0]) << 8 | packet.data[1];
    return binding.SendMessage(handle, static_cast<uint32_t>(packet.time), message) == SynthLibraryResult::kSuccess;
}

// A packet dropped on purpose returns true; false means that Send failed for a single-channel
// packet.
bool SoftSynth::SendCounted(const MIDIPACKET& packet) {
    if (packet.virtChannel >= kVirtualChannelCount)
        return true;
    // A negative channel addresses all virtual channels: the packet is repeated for each through
    // this same method, so routes and note counts apply per channel. The individual results are
    // ignored. System messages are left out, as they belong to no channel.
    if (packet.virtChannel < 0) {
        if (!IsChannelMessage(packet.status))
            return true;
        MIDIPACKET one = packet;
        for (int v = 0; v < kVirtualChannelCount; ++v) {
            one.virtChannel = static_cast<int16_t>(v);
            SendCounted(one);
        }
        return true;
    }
    if (channelMap[packet.virtChannel] < 0)
        return true;
    const uint8_t kind = packet.status & 0xF0;
    const uint8_t key = packet.data[0] & 0x7F;
    const bool noteOn = kind == 0x90 && packet.data[1] > 0;
    // MIDI treats a note-on with velocity 0 as a note-off, so both forms must lower the count.
    const bool noteOff = kind == 0x80 || (kind == 0x90 && packet.data[1] == 0);
    if (!noteOn && !noteOff)
        return Send(packet);
    uint8_t& count = NoteCount(packet.virtChannel, key);
    if (noteOn) {
        if (count >= kVelocityLimit)
            return true;
        ++count;
        return Send(packet);
    }
    // A note-off without a counted note-on has nothing to end and is dropped, which also keeps the
    // unsigned count from wrapping to 255.
    if (count == 0)
        return true;
    --count;
    const int16_t m = channelMap[packet.virtChannel];
    // If key 60 was struck twice, its count is 2. The first note-off lowers it to 1 and is held
    // back unless the port wants matching note-offs; the second reaches 0 and is sent.
    if (portOutMatch[m / 16] || count == 0)
        return Send(packet);
    return true;
}

std::u16string SoftSynthLibraryPath() {
    return GetKnownFolderPath(KnownFolder::Program) + u"/" + kLibraryFile;
}

std::u16string DefaultSoundFontPath() {
    std::u16string beside = GetKnownFolderPath(KnownFolder::Program);
    // The slash is added only where one is lacking, so a program folder that already ends in one
    // does not get two.
    for (std::u16string_view piece : {std::u16string_view(kSupportFolder), std::u16string_view(kDefaultBank)}) {
        if (beside.empty() || beside.back() != u'/')
            beside += u'/';
        beside += piece;
    }
    std::vector<std::u16string> candidates{beside};
    for (std::u16string_view bank : kSystemBanks)
        candidates.push_back(JoinPath(systemSoundFontFolder, std::u16string(bank)));
    return FirstExistingSoundFont(candidates);
}

std::u16string FirstExistingSoundFont(const std::vector<std::u16string>& candidates) {
    for (const std::u16string& path : candidates)
        if (FileExists(path))
            return path;
    return candidates.empty() ? std::u16string() : candidates.front();
}

void SetSystemSoundFontFolder(const std::u16string& folder) {
    systemSoundFontFolder = folder.empty() ? std::u16string(kSystemSoundFontFolder) : folder;
}

// kNone does not prove that a synthesizer exists: it is also the answer before the first try.
SynthFailure SoftSynthFailure() {
    return synth ? SynthFailure::kNone : failure;
}

const std::u16string& SoftSynthSoundFontPath() {
    return soundFontPath;
}

void* SoftSynthHandle() {
    return synth ? synth->handle : nullptr;
}

// Returns -1 whether or not a synthesizer could be made; the outcome is kept for SynthExists,
// SynthStart and SoftSynthFailure. Both arguments are ignored.
int16_t SynthInit(bool, bool) {
    ReadSettings();
    EnsureSoftSynth();
    return -1;
}

// The order matters: released first, the library would leave the destructor without its free
// function and the handle would stay allocated.
bool SynthTerm() {
    synth.reset();
    ReleaseLibrary();
    return true;
}

// Missing hardware or files are an error only when a port wants the synthesizer. If none does, the
// start succeeds and an existing synthesizer is switched off.
bool SynthStart() {
    EnsureSoftSynth();
    if (synthWanted && !synth) {
        ShowDriverBox(nullptr, kFailureText, u"Error", MB_ICONEXCLAMATION | MB_OK);
        return false;
    }
    SetSynthEnabled(synthWanted);
    return true;
}

// A packet that arrives while the synthesizer is absent or disabled is discarded and still
// reported as handled.
bool SynthTransmit(const MIDIPACKET& packet) {
    if (synth && synth->enabled)
        synth->SendCounted(packet);
    return true;
}

// Replays note-offs through SendCounted until each count is 0, so a matching port gets one per
// counted note and other ports get one per key. A failed send stops the sweep and leaves the
// remaining counts standing.
bool SynthAllNotesOff() {
    if (!synth)
        return true;
    MIDIPACKET off{};
    off.status = 0x80;
    off.dataBytes = 2;
    for (int v = 0; v < kVirtualChannelCount; ++v) {
        for (int key = 0; key < 128; ++key) {
            off.virtChannel = static_cast<int16_t>(v);
            off.data[0] = static_cast<uint8_t>(key);
            // A channel routed elsewhere since its notes began has nothing sounding here.
            if (channelMap[v] < 0)
                synth->NoteCount(v, key) = 0;
            // SendCounted returns true without lowering the count of an unrouted channel, so this
            // loop would never end had the count not been cleared above.
            while (synth->NoteCount(v, key) > 0)
                if (!synth->SendCounted(off))
                    return false;
        }
    }
    return true;
}

bool SynthExists() {
    // Ports that use the synthesizer try to make it again: an audio device may have come since the last try.
    if (synthWanted && !synth)
        EnsureSoftSynth();
    return synth != nullptr;
}

void OpenSoftSynthDialog(HWND parent) {
    EnsureSoftSynth();
    if (!synth)
        ShowDriverBox(parent, kFailureText, u"Error", MB_ICONEXCLAMATION | MB_OK);
}

void ResetSynthChannelMap() {
    for (auto& entry : channelMap)
        entry = -1;
}

// Port 1 at base 120 gives channels 120 to 127 the routes 16 to 23 and skips the other eight.
// Earlier routes of other channels stay, so a full remapping starts with ResetSynthChannelMap.
void MapSynthPort(int port, int base, bool outMatch) {
    if (port < 0 || port >= kSynthPortCount)
        return;
    for (int n = 0; n < 16; ++n) {
        const int v = base + n;
        if (v >= 0 && v < kVirtualChannelCount)
            channelMap[v] = static_cast<int16_t>(16 * port + n);
    }
    portOutMatch[port] = outMatch;
}

int16_t SynthChannelOf(int virtChannel) {
    return virtChannel >= 0 && virtChannel < kVirtualChannelCount ? channelMap[virtChannel].load() : int16_t(-1);
}

// Acts on a change alone. Without a synthesizer just the wish is stored, and SynthStart applies it
// later.
void UpdateSynthWanted(bool on) {
    if (on != synthWanted)
        SetSynthEnabled(on);
    synthWanted = on;
}

// Works without a running synthesizer by making one for the query and freeing it afterwards; the
// library itself stays bound. Returns 0 when none can be made.
int32_t GetSoftSynthBankInfo(int32_t slot, int32_t bank, int32_t* count, void** memory) {
    const bool temporary = !synth;
    EnsureSoftSynth();
    if (!synth)
        return 0;
    int32_t result = binding.GetBankInfo(synth->handle, slot, bank, count, memory);
    if (temporary)
        synth.reset();
    return result;
}

int32_t LoadSoftSynthBank(const std::u16string& path) {
#ifndef SCV_MIDI_MODULE
    // The host learns the new path even when there is no synthesizer to load it into.
    HostSetSoundFont(Narrow(path).c_str());
#endif
    if (!synth || !synth->handle)
        return 0;
    return binding.LoadBank(synth->handle, 0, Narrow(path).c_str());
}

int32_t SoftSynthOutputSource() {
    return outputSource;
}

// The settings are stored before the bank is tried, so they are kept even if loading fails.
// Without a synthesizer the path waits for the next EnsureSoftSynth. The source reaches the
// library when SetSynthEnabled next switches it on.
void ApplySoftSynthSettings(HWND owner, int32_t source, const std::u16string& path) {
    outputSource = source;
    soundFontPath = path;
    WriteSettings();
    if (!synth)
        return;
    const int32_t result = LoadSoftSynthBank(soundFontPath);
    const char16_t* text = nullptr;
    if (result == SynthLibraryResult::kCannotOpenBank)
        text = u"The selected soundfont could not be opened.";
    else if (result == SynthLibraryResult::kInvalid)
        text = u"The SoftSynth is invalid.";
    else if (result != SynthLibraryResult::kSuccess)
        text = u"The selected soundfont is invalid.";
    if (text)
        ShowDriverBox(owner, text, u"SoftSynth Failure", MB_ICONHAND | MB_OK);
}

// Returns the slot's state to its starting values, again freeing the synthesizer before the
// library.
void ResetSoftSynthSlot() {
    synth.reset();
    ReleaseLibrary();
    ResetSynthChannelMap();
    for (auto& match : portOutMatch)
        match = false;
    synthWanted = false;
    outputSource = 0;
    soundFontPath.clear();
    failure = SynthFailure::kNone;
    systemSoundFontFolder = kSystemSoundFontFolder;
}

extern "C" bool ScvFlushSoftSynthMIDIQueue() {
    if (synth && synth->handle)
        binding.FlushQueue(synth->handle);
    return true;
}
