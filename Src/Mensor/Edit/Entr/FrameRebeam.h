#pragma once
// Beams of a frame regrouped by the beats of its time signature: a beam starts at every entry that starts on a
// beat, and four eighths of common time may share one beam as the document's beaming options say.

#include <cstdint>

class TGRAF;
struct TimeSig;
class TENTRY;

// Beam breaks: a break before the entry (entry flag), a break kept for a lyric (extra flag).
inline constexpr uint32_t kBeamBreak = 0x00000800;
inline constexpr uint16_t kLyricBeamBreak = 0x1000;
// The document's beaming options that four eighths in common time look at.
inline constexpr int16_t kBeamFourEighths = 0x08;
inline constexpr int16_t kBeamFromFirstNote = 0x02;
inline constexpr int16_t kBeamRestsJoin = 0x10;

void RebeamFrameByTimeSig(TGRAF& graph, const TimeSig& timeSig, int32_t firstPosition, int32_t lastPosition,
                          bool dropSecondaryBreaks, bool keepLyricBreaks);
// The four eighths from first (grace notes passed over) share one beam when the beaming options allow it.
void JoinFourEighths(int first, int count, TENTRY* entries);
