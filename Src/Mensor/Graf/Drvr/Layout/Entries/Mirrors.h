#pragma once
// Mirrors and frame offsets of a staff-measure layer. A mirror's holder carries the mirror flag and its layer slot
// a mirror number: the number's frame record lists up to 16 segments (runs of entries that live elsewhere in the
// score), its attribute record (FrameFilterRec) the options that change them on the way, and the measure's beam
// start list the positions marked for it. A frame offset is a start incident before an ordinary frame's run.

#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kMirrorSegmentCount = 16;

// What a staff-measure's layer holds.
namespace MirrorClass {
inline constexpr int Mirror = 0;
inline constexpr int Empty = 1;
inline constexpr int OffsetFrame = 2;
inline constexpr int Frame = 3;
} // namespace MirrorClass

// A run of entries from first to last; a first of 0 is empty.
struct MirrorSegment {
    int32_t first = 0;
    int32_t last = 0;
    bool IsEmpty() const { return first == 0; }
};
using MirrorSegments = std::array<MirrorSegment, kMirrorSegmentCount>;

// The class of the staff-measure's layer; the mirror or frame number goes to number (0 when none).
int ClassifyMirrorMeasure(int16_t staff, int16_t measure, int layer, int16_t* number);

// The stored segments of a mirror in list order (the reading stops at the first missing incident); the rest empty.
MirrorSegments LoadMirrorSegments(int16_t mirror);
// Replaces the mirror's frame record by its non-empty segments, each at its position in the list; how many were
// stored.
int StoreMirrorSegments(int16_t mirror, const MirrorSegments& segments);

// The options of a mirror (incident 0 of its attribute record); all zero when none is stored.
FrameFilterRec LoadMirrorOptions(int16_t mirror);
bool SaveMirrorOptions(int16_t mirror, const FrameFilterRec& options);

// The staff-measure's layer becomes the mirror: its holder is made (with the clef in force there) when missing,
// flagged and given the number; false when the holder already holds music of its own.
bool AttachMirror(int16_t staff, int16_t measure, int layer, int16_t mirror);
// Clears every slot of the holder naming the mirror (the holder deleted when none is left), then deletes the
// mirror's frame record, options, keep lists and its marked positions in the measure.
bool RemoveMirror(int16_t staff, int16_t measure, int16_t mirror);

// The elapsed positions marked for the mirror in the staff-measure, in list order.
std::vector<int32_t> LoadMirrorMarks(int16_t staff, int16_t measure, int16_t mirror);
// The mirror's marks replaced by the positions; the marks of other mirrors stay.
void ReplaceMirrorMarks(int16_t staff, int16_t measure, int16_t mirror, const std::vector<int32_t>& positions);

// The offset (MDUR) that a frame's start incident carries; false for a frame without one.
bool LoadFrameOffset(int16_t frame, int32_t* offset);
// The frame's music placed later by the offset: its incidents become the start incident and the old first run.
// False when the frame has no record or carries an offset already.
bool SetFrameOffset(int16_t frame, int32_t offset);
// A frame's offset changed (non-zero) or taken off (0); false for a frame without an offset.
bool ChangeFrameOffset(int16_t frame, int32_t offset);
