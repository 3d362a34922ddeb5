#pragma once
// An accompaniment-style MIDI file (tracks named "Piano", "Bass" and "Drums", as the rhythm-section generator
// writes them) merged into the current score: onto staves the caller names or onto new staves below the score's.

#include "Scv/Midi/MidiFile.h"

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

// How a part of the file is taken.
namespace RytmexPartMode {
inline constexpr int32_t kLeftOut = 0;
inline constexpr int32_t kNotes = 1;
inline constexpr int32_t kDrumsOnly = 2;
inline constexpr int32_t kAccompanimentStyle = 3;
} // namespace RytmexPartMode

// The parts in the order the caller's record lists them.
namespace RytmexPart {
inline constexpr int kPiano = 0, kBass = 1, kDrums = 2, kCount = 3;
} // namespace RytmexPart

// The caller's settings: the region the music goes over, whether new staves are made, and each part's existing staff
// and mode.
struct RytmexImportSettings {
    SCVREGION region;
    bool createNewStaves = false;
    int16_t staves[RytmexPart::kCount] = {};
    int32_t modes[RytmexPart::kCount] = {};
};

class RytmexMidiFile : public MidiFile {
public:
    RytmexMidiFile(const MENSORFILE& source, const RytmexImportSettings& settings)
        : MidiFile(source), settings(settings) {}

    // The whole merge; false when the header is refused or a merge runs. The import options and quantisation are
    // the program's again afterwards.
    bool Import() override;
    // The staves start 240 MVPU below the score's lowest.
    void ResetStaffSpacing() override;
    int16_t GetFirstMeasure() const override;
    void CreateStaves() override;
    bool IsNewDocument() const override { return false; }

private:
    RytmexImportSettings settings;
};

// The part a track name stands for ("Piano", "Bass", "Drums", in any case); -1 for another name.
int RytmexPartOfName(const char* name);
