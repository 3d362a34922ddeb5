#pragma once
// Driver slot 2: the SoundFont synthesizer of the audio library `sonarel`, loaded from the program's folder by its
// absolute path and bound by name. Output ports bound to synthesizer port k route their sixteen virtual channels to
// synthesizer channels 16k ... 16k + 15; the slot counts sounding notes per virtual channel and key, and keeps the
// synthesizer on only while some output port uses it. Settings live in section SSYNTHDRVR of the driver's settings.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSynthPortCount = 8;
inline constexpr int kSynthNoteCount = kVirtualChannelCount * 128;
inline constexpr int32_t kSynthSampleRate = 44100;

// Synthesizer parameters of the library.
namespace SynthParameter {
inline constexpr int32_t kEnable = 0;
inline constexpr int32_t kVolume = 1;
inline constexpr int32_t kMasterVolume = 2;
inline constexpr int32_t kOutputSource = 3;
inline constexpr int32_t kLatency = 4;
} // namespace SynthParameter

// Library results the slot tells apart.
namespace SynthLibraryResult {
inline constexpr int32_t kSuccess = 1;
inline constexpr int32_t kInvalid = -1;
inline constexpr int32_t kCannotOpenBank = -3;
} // namespace SynthLibraryResult

// An abstract MIDI device with one note count per virtual channel and key.
class MidiDev {
public:
    MidiDev();
    virtual ~MidiDev();
    MidiDev(const MidiDev&) = delete;
    MidiDev& operator=(const MidiDev&) = delete;
    virtual bool Send(const MIDIPACKET& packet) = 0;

    uint8_t& NoteCount(int virtChannel, int key) { return notes[virtChannel * 128 + key]; }

protected:
    uint8_t kind = 0;
    uint8_t* notes;
};

class SoftSynth : public MidiDev {
public:
    SoftSynth() = default;
    ~SoftSynth() override;
    bool Send(const MIDIPACKET& packet) override;
    // Sends with note counting (see the slot's rules).
    bool SendCounted(const MIDIPACKET& packet);

    void* handle = nullptr;
    bool enabled = false;
};

// The slot's operations.
int16_t SynthInit(bool fullSetup, bool synthButton);
bool SynthTerm();
bool SynthStart();
bool SynthTransmit(const MIDIPACKET& packet);
bool SynthAllNotesOff();
// The slot's enabled operation: a synthesizer exists (made again first when a port wants it and none exists).
bool SynthExists();
void OpenSoftSynthDialog(HWND parent);

void ResetSynthChannelMap();
// Routes virtual channels base ... base + 15 to synthesizer port k; channels outside 0-127 are left out.
void MapSynthPort(int port, int base, bool outMatch);
void UpdateSynthWanted(bool on);
int16_t SynthChannelOf(int virtChannel);
int32_t GetSoftSynthBankInfo(int32_t slot, int32_t bank, int32_t* count, void** memory);
// Loads a SoundFont into the synthesizer: the library's result, 0 without a synthesizer.
int32_t LoadSoftSynthBank(const std::u16string& path);
// The OK of the settings dialog: stores the output source and SoundFont, loads it and tells a failure.
void ApplySoftSynthSettings(HWND owner, int32_t outputSource, const std::u16string& soundFontPath);
// The sound output the synthesizer plays on: its index among the output devices, 0 the default one.
int32_t SoftSynthOutputSource();
const std::u16string& SoftSynthSoundFontPath();
// The bank beside the audio library, else Debian's General MIDI banks (fluid-soundfont-gm's, then
// timgm6mb-soundfont's): the first that exists, or the one beside the library when none does.
std::u16string DefaultSoundFontPath();
// The first path of a file that exists; the first path when none does.
std::u16string FirstExistingSoundFont(const std::vector<std::u16string>& candidates);
// The folder of the system's SoundFonts (empty: "/usr/share/sounds/sf2" again).
void SetSystemSoundFontFolder(const std::u16string& folder);

// Why no synthesizer could be made at the last try.
enum class SynthFailure { kNone, kNoLibrary, kNoSoundFont, kNoAudioDevice };
SynthFailure SoftSynthFailure();
// The synthesizer's library handle (null when none exists).
void* SoftSynthHandle();
// The library file the slot loads.
std::u16string SoftSynthLibraryPath();
void ResetSoftSynthSlot();

extern "C" bool ScvFlushSoftSynthMIDIQueue();
