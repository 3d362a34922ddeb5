#pragma once
// The metronome click and the count-off: two sets of click sounds (an entry for the downbeat and one for the other
// beats), which set is used, and when a run counts off or clicks. The playback run schedules PP_CALLBACK packets
// on the beats; the interpreter calls CountOffCallback, which sends the click to the driver's click queue.

#include <cstdint>

#pragma pack(push, 1)
struct ClickEntry {
    int16_t clickChannel = 0;
    // Driver ticks (milliseconds).
    int16_t clickDuration = 0;
    uint8_t noteOn[3] = {};
    uint8_t noteOff[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(ClickEntry) == 10, "a click entry is 10 bytes");

namespace ClickBeat {
inline constexpr int kDownbeat = 0;
inline constexpr int kOtherBeats = 1;
// The beat kind of a PP_CALLBACK packet that is the first beat of its measure.
inline constexpr int16_t kFirstBeatKind = 1;
} // namespace ClickBeat
inline constexpr int kClickSetCount = 2;
// The built-in click sounds on the percussion channel of the first port, which reaches the system's synthesizer.
inline constexpr int16_t kBuiltInClickChannel = 9;

void ResetClickSettings();
// Out-of-range sets and entries read as set 0 and entry 1, and are not written.
ClickEntry GetClickEntry(int set, int entry);
void SetClickEntry(int set, int entry, const ClickEntry& value);
int32_t GetClickSet();
void SetClickSet(int32_t set);
bool GetUseBuiltInClick();
void SetUseBuiltInClick(bool use);
// Set 0 always sends its note-offs; set 1 only with this flag.
bool GetSendClickNoteOff();
void SetSendClickNoteOff(bool send);
int16_t GetCountOffLength();
void SetCountOffLength(int16_t measures);
void GetCountOffModes(bool& playing, bool& recording);
void SetCountOffModes(bool playing, bool recording);
void GetClickModes(bool& playing, bool& recording);
void SetClickModes(bool playing, bool recording);
// The count-off in measures of a run that plays (or records): 0 when its count-off is off.
int16_t GetCountOff(bool playing);
bool GetClickFlag(bool playing);

int16_t ClickChannel(int entry, int set);
// Sends the click of a beat (kind 1 the downbeat) due at driver time t to the click queue; the note-off follows
// after the entry's duration or the beat's span, whichever is shorter. False when the queue has no room. The
// caller holds the player's lock.
bool ClickNow(int32_t time, int32_t beatSpan, int16_t beatKind);
// The click of a beat at driver time t sent outside a run (a real-time take's click): the downbeat's sound for
// beat kind 1, the other beats' for any other; its note-off (when the set sends them) after the click's duration or
// at nextTime, whichever comes first. Nothing is sent for a t not before nextTime. False when the queue has no room.
bool SendClick(int32_t time, int32_t nextTime, int16_t beatKind);
// The play-position callback of a run with a count-off: a click while count-off clicks remain or the run clicks
// always; each beat counts one count-off click down.
void CountOffCallback(int32_t time, int32_t beatSpan, int16_t beatKind);
