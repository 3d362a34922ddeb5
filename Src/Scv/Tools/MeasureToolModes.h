#pragma once
// The click modes of the mirror tool and the MIDI tool, program-wide command ids that their menus set. In the
// mirror tool's own mode a dragged selection is mirrored rather than copied, and in the MIDI tool's copy mode a drag
// copies MIDI data: neither lets a drop insert music.

#include <cstdint>

int32_t GetMirrorMode();
// The mode before.
int32_t SetMirrorMode(int32_t mode);
int32_t GetMIDIClickMode();
// The mode before.
int32_t SetMIDIClickMode(int32_t mode);
