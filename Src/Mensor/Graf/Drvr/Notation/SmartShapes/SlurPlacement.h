#pragma once
// Above or below, and the connection rows of each end, for a slur attached to entries: the entries under it are
// walked, their stems and grace kinds looked at, and a fixed chain of rules applied. The same walk gathers the
// obstacles of collision avoidance.

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"

#include <cstdint>

struct SmartShapeEndPoint;

// What the walk over the entries under a slur found.
struct SlurWalkState {
    bool startFound = false;
    bool endFound = false;
    int32_t startEntryNum = 0;
    int32_t endEntryNum = 0;
    int16_t system = 0;
    bool upSeen = false;
    bool downSeen = false;
    int16_t vote = 0;
    int16_t graceRun = 0;
    // A note of the slur carries syllables, which stand under the staff.
    bool lyricsSeen = false;
    SCVLIST<TIEREPORT> startTies;
    SCVLIST<TIEREPORT> endTies;
    uint32_t shapeMode = 0;
    uint32_t insetMode = 0;
};

// The entry flags of a drawn entry that the placement rules test.
namespace SlurEntryFlag {
inline constexpr uint32_t Up = 0x1;
// Either of these makes an entry count as both up and down.
inline constexpr uint32_t BothWays = 0x6;
inline constexpr uint32_t StemFixed = 0x100;
inline constexpr uint32_t Grace = 0x800000;
inline constexpr uint32_t SecondVoice = 0x30000000;
} // namespace SlurEntryFlag

// The tie report above (the one whose start is highest among those that rise) or below; false when none fits.
bool SelectTieAbove(const SCVLIST<TIEREPORT>& list, EPOINT out[4]);
bool SelectTieBelow(const SCVLIST<TIEREPORT>& list, EPOINT out[4]);
SSCONNECTION CopySlurConnectionRow(int32_t row);
// -1 for codes under the entry, 0 on the note's height or not an entry code, +1 over it.
int32_t ConnectionCodeSide(int32_t code);
