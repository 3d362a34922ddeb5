#pragma once
// Quantised performed notes of one staff and measure written as the entries of a frame graph: every note and every
// gap is cut into written durations that respect the beats of the time signature, the pieces of a note are tied,
// notes of one attack form a chord, a long note under shorter ones opens a second voice that holds them, and the
// graph is saved into a layer of the staff.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Play/Quantise.h"

#include <cstdint>
#include <vector>

class TGRAF;
class KeySigInfo;

// Notes of an entry past this count are dropped (the twelfth slot stays free, as the entry writer expects).
inline constexpr int kTranscribedChordLimit = 11;

struct NotationOptions {
    // One voice only: a chord sounds until the next attack at the latest.
    bool noVoice2 = false;
    bool dottedRestsAreLegal = false;
    bool dottedRestsInCompound = true;
    // A note from half a beat into a beat that lasts one or one and a half beats is written whole.
    bool softEbeats = true;
    // The performance of each note (key velocity; start and stop times) is kept beside the notation.
    bool captureVelocity = true;
    bool captureDurations = true;
    // The velocity that needs no performance data when the document gives no base key velocity (0); otherwise the
    // document's, to which playback adds the offsets.
    int16_t defaultKeyVelocity = 64;
};
NotationOptions& GetNotationOptions();

// The length of the next written piece from start towards end (MDUR from the measure start).
int32_t NextNotatedLength(int32_t start, int32_t end, int32_t limit, const TimeSig& timeSig, bool dotsAllowed,
                          bool restMode);

// The real-time take that carries notes held over the bar line into the next measure, while it runs.
class HeldNoteCarrier {
public:
    virtual ~HeldNoteCarrier() = default;
    // The note of the key and channel no longer goes on into the next measure: the index it had among the notes
    // carried, or the count of them when none has it.
    virtual int RemoveHeldNote(uint8_t key, uint8_t channel) = 0;
};
// The take registers itself while it runs (null: no take).
void SetHeldNoteCarrier(HeldNoteCarrier* carrier);
// A note the notation cuts short before the bar line (the next chord ends it) no longer continues in the next
// measure of a running take; 0 when no take runs.
int RemoveHeldNote(uint8_t key, uint8_t channel);

// True when no valid entry of the graph is a note.
bool AllEntriesAreRests(const TGRAF& graph);
// Every note's MIDI key, with the spelling its flags chose, becomes a tone code of the key; each entry's notes are
// then sorted and evaluated in the key.
void KeysToToneCodes(TGRAF& graph, const KeySigInfo& key);
// The notes of a notated graph spelled in the key: each MIDI key takes the spelling its chromatic step has in the key,
// then the chromatic spelling tables decide between the neighbours (KeysToToneCodes).
void SpellNotes(TGRAF& graph, const KeySigInfo& key);
// The re-notation pass over a notated frame: a note or rest entry (not a grace note, not in a tuplet) that the rules
// of ScrbList::Notate would not write as one piece from where it starts is split into such pieces, notes tied.
// True when an entry was split.
bool RenotationPass(TGRAF& graph, const TimeSig& timeSig);
// Each tuplet beat's first entry (one that does not fill the whole beat) starts a tuplet of the beat's steps in the
// time of its written steps, or of both beats when a triplet pair was joined; an entry gets its document entry
// number for that. True when any tuplet was attached.
bool WriteTuplets(TGRAF& graph);
