#pragma once
// The click modes of the mirror tool and the MIDI tool, program-wide command ids that their menus set. In the
// mirror tool's own mode a dragged selection is mirrored rather than copied, and in the MIDI tool's copy mode a drag
// copies MIDI data: neither lets a drop insert music.

#include <cstdint>

inline constexpr int kMIDIToolID = 33072;
inline constexpr int kMirrorToolID = 33074;

namespace MirrorMode {
inline constexpr int32_t Copy = 53152;
inline constexpr int32_t Mirror = 53153;
} // namespace MirrorMode

namespace MIDIClickMode {
inline constexpr int32_t CopyByDragging = 58503;
inline constexpr int32_t Select = 58504;
} // namespace MIDIClickMode

int32_t GetMirrorMode();
// The mode before.
int32_t SetMirrorMode(int32_t mode);
int32_t GetMIDIClickMode();
// The mode before.
int32_t SetMIDIClickMode(int32_t mode);
