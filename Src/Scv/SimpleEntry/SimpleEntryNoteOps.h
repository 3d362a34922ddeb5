#pragma once
// The note operations of Simple Entry on one frame: whether a change of length still fits the measure, a note's
// accidental set or moved a half step (or its percussion note type stepped).

#include <cstdint>

class KeySigInfo;
class TENTRY;
class TGRAF;
struct NoteRec;
struct TimeSig;

// Whether the frame's music, its end moved by added (MDUR, may be negative), still fits the measure: always with the
// overflow check off or on the scratch staff or measure; in a pickup measure the pickup's length is the limit.
bool FitsMeasure(const TGRAF& frame, int32_t added, const TimeSig& timeSig, int16_t measure, int16_t staff);

// The change StepNote makes: one of the palette's accidental values.
namespace StepNoteChange {
inline constexpr uint32_t Sharp = 0x0008;
inline constexpr uint32_t Flat = 0x0010;
inline constexpr uint32_t Natural = 0x0020;
inline constexpr uint32_t DoubleSharp = 0x0040;
inline constexpr uint32_t DoubleFlat = 0x0080;
inline constexpr uint32_t HalfStepUp = 0x0100;
inline constexpr uint32_t HalfStepDown = 0x0200;
// Those that set an alteration outright.
inline constexpr uint32_t SetAlteration = 0x00F8;
// Those that step a percussion note type to the end of the map's list (the others to its start).
inline constexpr uint32_t PercussionForward = Sharp | HalfStepUp;
inline constexpr uint32_t PercussionBackward = Flat | HalfStepDown;
} // namespace StepNoteChange

struct StepNoteRequest {
    uint32_t change = 0;
    const KeySigInfo* key = nullptr;
    // The entry holding the note (null: a loose note); the note's index in it.
    TENTRY* entry = nullptr;
    int noteIndex = -1;
    // The staff's percussion map is in force: the note's type steps instead of its pitch.
    bool percussion = false;
};

// The note with its new alteration, or on a percussion staff its next note type at the same line; false when
// nothing changed (an alteration beyond ±7, no other type).
bool StepNote(NoteRec& note, const StepNoteRequest& request);

// Applies a palette accidental to note n of the entry, the notes then re-sorted unless sort is off (several notes
// changed in a row sort once at the end); the note's index afterwards, -1 when refused.
int ApplySimpleAccidental(TENTRY& entry, int note, uint32_t change, const KeySigInfo& key, bool percussion,
                          bool sort = true);
