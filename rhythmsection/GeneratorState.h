#pragma once
// The generator's one set of state: the request's settings, the per-measure chord and analysis records, the three
// event buffers and the style library of the current generation. Every request starts from the same defaults.

#include "rhythmsection/RhythmConstants.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rhythm {

class StyleLibrary;

struct TMeasureInfo {
    int16_t ChordCount = 0;
    int16_t Root1 = kNoRoot;
    int16_t Root2 = kNoRoot;
    uint8_t GroupKind = kNoGroup;
    uint8_t GroupStart = 0;
    uint8_t Grouped = 0;
    char Quality1 = kQualityError;
    char Quality2 = kQualityError;
    std::string BassSet1 = "xxxx";
    std::string BassSet2 = "xxxx";
    std::string PianoVoicing1 = "xxxx";
    std::string PianoVoicing2 = "xxxx";
};

// A part's event records, packed one after another, and the position up to which they may be written.
struct EventBuffer {
    std::vector<uint8_t> bytes;
    size_t limit = 0;
    uint8_t recordLength = kShortRecord;
};

struct GeneratorState {
    bool AltFeel = false;
    uint16_t StyleTempo = kDefaultStyleTempo;
    uint16_t PianoChannel = kPianoChannel;
    uint16_t BassChannel = kBassChannel;
    uint16_t DrumChannel = kDrumChannel;
    uint16_t PianoVelocityScale = 100;
    uint16_t BassVelocityScale = 100;
    uint16_t DrumVelocityScale = 100;
    uint16_t MeasureCount = 1;
    uint16_t ChorusCount = 1;
    uint16_t IntroMeasures = 0;
    uint16_t EndingMeasures = 0;
    bool IntroOn = false;
    bool EndingOn = false;
    int16_t ChorusFirst = 1;
    int16_t ChorusLast = 1;
    int16_t TotalMeasures = 1;
    // Indexed from 1, as measures are counted.
    std::array<std::string, kMaxMeasures + 1> ChordText;
    std::array<uint8_t, kMaxMeasures + 1> ErrorFlags{};
    std::array<TMeasureInfo, kMaxMeasures + 1> Measures;
    bool GenerationFailed = false;
    std::array<uint8_t, kDrumKitEntries> DrumKitMap{};
    int16_t SpinFrame = 1;
    uint32_t LastSpin = 0;
    EventBuffer BassEvents;
    EventBuffer PianoEvents;
    EventBuffer DrumEvents;
    // The style library loaded for this generation (null when it could not be loaded) and the one the pattern
    // look-ups use.
    std::unique_ptr<StyleLibrary> StyleModule;
    const StyleLibrary* LookupModule = nullptr;
    bool MissingLibraryShown = false;
};

GeneratorState& Generator();

// The whole state to its defaults; seeds the random numbers from the clock.
void InitGenerator();
void AllocEventBuffers();
// The three buffers emptied: each holds only the two starting records of an empty part.
void EmptyEventBuffers();
void ResetMeasureInfo();
void SetPlayRange();
bool InChorus(int measure);
// The buffers and the style library released at the end of a generation.
void ReleaseGeneration();

} // namespace rhythm
