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
};
NotationOptions& GetNotationOptions();

// The length of the next written piece from start towards end (MDUR from the measure start).
int32_t NextNotatedLength(int32_t start, int32_t end, int32_t limit, const TimeSig& timeSig, bool dotsAllowed,
                          bool restMode);

// The attached-detail blocks (lyric syllables) of the notated entries, in the order of the entries flagged with
// lyrics.
using ScrbEntryDetails = std::vector<ScrbAttachedDetail>;

// How a written note was played: its entry by position and voice, the note by its id, and the offsets of its
// performance from the notation (MDUR) and from the document's base key velocity.
struct ScrbNotePerformance {
    int32_t position = 0;
    bool second = false;
    int16_t noteId = 0;
    int16_t startOffset = 0;
    int16_t stopOffset = 0;
    int16_t velocityOffset = 0;
};
using ScrbNotePerformances = std::vector<ScrbNotePerformance>;

// Empties the graph and fills it from the list (sorted by time); notes keep their MIDI keys until they are spelled
// in the key. With attached, an entry whose first piece holds a record's syllable is flagged with lyrics and the
// syllable collected. False when the graph cannot grow.
// With performances, the performance of every note whose first piece was written, as the notation options keep it.
bool NotateScrbList(ScrbList& list, TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& timeSig,
                    const KeySigInfo& key, ScrbEntryDetails* attached = nullptr,
                    ScrbNotePerformances* performances = nullptr);
// The re-notation pass over a notated frame: a note or rest entry (not a grace note, not in a tuplet) that the rules
// of NotateScrbList would not write as one piece from where it starts is split into such pieces, notes tied. True
// when an entry was split.
bool RenotationPass(TGRAF& graph, const TimeSig& timeSig);
// Each tuplet beat's first entry (one that does not fill the whole beat) starts a tuplet of the beat's steps in the
// time of its written steps, or of both beats when a triplet pair was joined; an entry gets its document entry
// number for that. True when any tuplet was attached.
bool AttachBeatTuplets(TGRAF& graph);
// Saves the graph as the layer of the staff and measure, the holder taking the clef; nothing is written for a graph
// without notes. With attached (as NotateScrbList collected it), the entries flagged with lyrics get their syllables
// as lyric assignments; with performances (as NotateScrbList collected them), the notes get their performance data.
// True when a frame was written.
bool WriteScrbFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, int16_t clef,
                    const ScrbEntryDetails* attached = nullptr, const ScrbNotePerformances* performances = nullptr);
