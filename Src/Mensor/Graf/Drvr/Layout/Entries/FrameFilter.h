#pragma once
// A filtered frame: the notes a frame keeps (a keep list by entry and note id), what becomes of entries left
// without notes, and where its beams start. The filter is the frame attribute record of the frame's number.

#include <cstdint>

class TGRAF;
struct TimeSig;

struct FrameFilterRec {
    int16_t interval = 0;                       // the transposition of the frame's entries (kTranspose, kChromatic)
    int16_t replacementTone = 0;                // the tone code of the one note an emptied entry keeps (flag kOneNote)
    int16_t keepList = 0;                       // the keep list's id; 0: every note stays
    uint16_t flagMaskHigh = 0, flagMaskLow = 0; // the entry flags kept (kKeepEntryFlags), high word first
    uint16_t flag = 0;

    static constexpr uint16_t kOneNote = 0x0200;
    static constexpr uint16_t kLinkedBecomePlainRests = 0x0400; // emptied entries of a beamed continuation
    static constexpr uint16_t kPlainRests = 0x0800;
    static constexpr uint16_t kBeamSourceMask = 0x00C0;
    static constexpr uint16_t kBeamsFromList = 0x00C0;
    static constexpr uint16_t kBeamsFromTimeSig = 0x0080;
    // The changes the record makes to the frame's entries (TGRAF::ApplyEntryChanges).
    static constexpr uint16_t kKeepEntryFlags = 0x8000;
    static constexpr uint16_t kTranspose = 0x4000;
    static constexpr uint16_t kFixStems = 0x1000;
    static constexpr uint16_t kStemsUp = 0x0008;
    static constexpr uint16_t kChromatic = 0x0002;
    static constexpr uint16_t kEntryChanges = kKeepEntryFlags | kTranspose | kFixStems;
    // Without the caller's flag the record applies its filter whenever it has this bit.
    static constexpr uint16_t kApplyAlways = 0x8000;

    uint32_t FlagMask() const { return (static_cast<uint32_t>(flagMaskHigh) << 16) | flagMaskLow; }

    // The filter of a frame; false when the frame has none.
    bool Load(int16_t frame);
    // Whether the frame loader applies the filter (a keep list, or beams re-derived).
    bool Applies() const { return keepList != 0 || (flag & kBeamsFromTimeSig); }
};
static_assert(sizeof(FrameFilterRec) == 12, "a frame filter is one incident");

// Applies the filter to the loaded frame of (staff, measure) numbered frameNumber.
void ApplyFrameFilter(TGRAF& frame, int16_t staff, int16_t measure, int16_t frameNumber, const FrameFilterRec& filter,
                      const TimeSig& timeSig);
