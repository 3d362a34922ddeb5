#pragma once
// Chords played on the MIDI input, collected while Simple Entry's MIDI keyboard option is on and entered at the
// caret (or into the selected entry) with spelled pitches.

#include <cstdint>

class TGRAF;

// The kinds of staff the input tells apart: on percussion and (with the string channels on) tablature staves the
// channel a key came on picks its note type or string.
namespace SimpleStaffKind {
inline constexpr int32_t kStandard = 1;
inline constexpr int32_t kPercussion = 2;
inline constexpr int32_t kTablature = 3;
} // namespace SimpleStaffKind

class SimpleMidiInput {
public:
    // Whether the input runs.
    bool Start();
    void Stop();
    void Flush();
    void ClearChord();
    bool IsActive() const;
    // Whether a chord has been collected (staffKind 1 standard, 2 percussion, 3 tablature).
    bool Poll(int32_t staffKind);
    // Gives the entry the notes of the collected chord; whether it got any.
    bool ApplyToEntry(TGRAF& frame, int32_t index, int16_t staff, int16_t measure, int16_t layer, int32_t staffKind);
};
SimpleMidiInput& GetSimpleMidiInput();

// With the MIDI keyboard option on, the MIDI input's echo plays on the channel of the caret's staff in the current
// layer.
void RouteSimpleMidiThru();

// The poll of the score view's timer while Simple Entry is current; whether it entered something.
bool PollSimpleEntryMidi();
// The playback side of tool messages 0, 1, 12, 13, 22 and 23: the feedback player opened or closed; whether the
// message is one of them.
bool OnEntryToolPlayerMessage(int message, int mode);
