#pragma once
// A filtered frame: the notes a frame keeps (a keep list by entry and note id), what becomes of entries left
// without notes, and where its beams start. The filter is the frame attribute record of the frame's number.

#include <cstdint>

class TGRAF;
struct TimeSig;

struct FrameFilterRec {
    int16_t unused0 = 0;
    int16_t replacementTone = 0; // the tone code of the one note an emptied entry keeps (flag kOneNote)
    int16_t keepList = 0;        // the keep list's id; 0: every note stays
    int16_t unused3 = 0, unused4 = 0;
    uint16_t flag = 0;

    static constexpr uint16_t kOneNote = 0x0200;
    static constexpr uint16_t kLinkedBecomePlainRests = 0x0400; // emptied entries of a beamed continuation
    static constexpr uint16_t kPlainRests = 0x0800;
    static constexpr uint16_t kBeamSourceMask = 0x00C0;
    static constexpr uint16_t kBeamsFromList = 0x00C0;
    static constexpr uint16_t kBeamsFromTimeSig = 0x0080;

    // The filter of a frame; false when the frame has none.
    bool Load(int16_t frame);
    // Whether the frame loader applies the filter (a keep list, or beams re-derived).
    bool Applies() const { return keepList != 0 || (flag & kBeamsFromTimeSig); }
};
static_assert(sizeof(FrameFilterRec) == 12, "a frame filter is one incident");

// Applies the filter to the loaded frame of (staff, measure) numbered frameNumber.
void ApplyFrameFilter(TGRAF& frame, int16_t staff, int16_t measure, int16_t frameNumber, const FrameFilterRec& filter,
                      const TimeSig& timeSig);
