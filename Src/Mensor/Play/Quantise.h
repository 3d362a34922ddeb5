#pragma once
// Performed notes of one staff and measure (positions in MDUR from the measure start) and the passes that move
// their attacks and releases onto notatable positions: a fixed grid of the smallest note value, or a beat map whose
// beats each get the number of equal steps their attacks need.

#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvList.h"

#include <climits>
#include <cstdint>
#include <vector>

inline constexpr int32_t kNoTime = INT_MAX;

namespace ScrbFlag {
inline constexpr uint32_t kInUse = 0x80000000u;
inline constexpr uint32_t kTiedToNext = 0x40000000u;
inline constexpr uint32_t kTiedFromPrevious = 0x20000000u;
} // namespace ScrbFlag

#pragma pack(push, 1)
struct ScrbAttachedDetail {
    uint8_t present;
    int16_t tag;
    int16_t valueA;
    int16_t valueB;
};

struct SCRBRECORD {
    int32_t performedAttack;
    int32_t performedRelease;
    uint8_t key;
    uint8_t sourceSlot;
    uint8_t channel;
    uint8_t velocity;
    int32_t attack;
    int32_t release;
    int16_t notationKey;
    uint32_t flags;
    int32_t voiceState;
    int16_t entryIndex;
    int16_t noteIndex;
    int32_t sourceEntry;
    int16_t sourceNoteId;
    int16_t voiceNumber;
    ScrbAttachedDetail detail;

    void Clear() { *this = SCRBRECORD{}; }
    void SetMarker(int32_t t) {
        attack = release = t;
        notationKey = 0;
        flags = 0;
    }
    bool IsEnd() const { return attack == kNoTime; }
    bool IsMarker() const { return attack == release && notationKey == 0; }
    bool IsZeroLength() const { return attack == release; }
    int16_t GetNoteIndex() const { return noteIndex; }
    void SetNoteIndex(int16_t n) { noteIndex = n; }
    void SetAttachedDetail(const ScrbAttachedDetail& block) { detail = block; }
    const ScrbAttachedDetail* GetAttachedDetail() const { return &detail; }
};

struct FQ_BEATS {
    int32_t start;
    int32_t length;
    uint8_t subdivision;        // chosen: equal steps of the beat; 255 while the analysis marks it free
    uint8_t writtenSubdivision; // notated steps
    int16_t stepLength;
};

struct FQ_CHOP {
    int32_t boundary; // times from here up to the next record's boundary snap to this record
    int32_t position;
    int16_t step; // within its beat, 0 = the beat's start
};
#pragma pack(pop)
static_assert(sizeof(SCRBRECORD) == 49, "a performed note is 49 bytes");
static_assert(sizeof(FQ_BEATS) == 12, "a beat of the beat map is 12 bytes");
static_assert(sizeof(FQ_CHOP) == 10, "a grid point is 10 bytes");

inline constexpr int kBeatMapSize = 128;
inline constexpr int kChopSize = 256;
inline constexpr uint8_t kFreeBeat = 255;
inline constexpr int kLargestSubdivision = 32;

class TGRAF;
class KeySigInfo;
struct TimeSig;

// The attached-detail blocks (lyric syllables) of the notated entries, in the order of the entries flagged with
// lyrics.
using ScrbEntryDetails = std::vector<ScrbAttachedDetail>;

// How a written note was played: its entry by position and voice, the note by its id, and the offsets of its
// performance from the notation (MDUR) and from the velocity that needs no performance data.
struct ScrbNotePerformance {
    int32_t position = 0;
    bool second = false;
    int16_t noteId = 0;
    int16_t startOffset = 0;
    int16_t stopOffset = 0;
    int16_t velocityOffset = 0;
};
using ScrbNotePerformances = std::vector<ScrbNotePerformance>;

// The list of one staff and measure: sorted by attack, then longest first, then key; ended by a record whose
// attack is kNoTime; slots after it are spare zeroed records. Removing keeps the slot count.
class ScrbList : public SCVLIST<SCRBRECORD> {
public:
    // The index of the end marker (the slot count when there is none).
    int EndIndex() const;
    int CountNotes() const { return EndIndex(); }
    void SortByTime(int first);
    void RemoveRecord(int index);
    // Removes a record before the end index a walk keeps (the marker moves down with the records after it); the end
    // index after it. A walk that keeps its end so never looks for the marker again.
    int RemoveRecordBefore(int index, int end) {
        RemoveRecord(index);
        return end < GetSize() ? end - 1 : end;
    }
    // Ends a walk that kept the records it did not take out at the front of the list, closed up to kept, and read up
    // to the end index end: the end marker and the spare slots move down behind them and the slots they leave at the
    // list's end are cleared, as taking each record out on its own leaves the list.
    void CloseUp(int kept, int end);

    // Count cleared records at index, the records from there on (the end marker with them) moved up into the spare
    // slots; false, and nothing moved, when fewer spare slots are left.
    bool OpenGap(int index, int count);
    // The sounding records of the chord that starts at first (those of its attack that have a length) are cut at t:
    // a record that sounds past t ends there tied to the next piece, and a copy of it, tied from the previous piece,
    // starts at t; the list is sorted again from first. Without spare slots for the copies the notes stay whole. The
    // index after the chord's sounding records.
    int SplitChordAt(int first, int32_t t);

    // Notation (ScrbNotation.cpp). Empties the graph and fills it from the list (sorted by time first): rests, chords
    // and second voices (BuildEntries), the upper of two voices marked, second-voice rests placed, and with spell the
    // notes spelled in the key (SpellNotes). With attached, an entry whose first piece holds a record's syllable is
    // flagged with lyrics and the syllable collected; with performances, the performance of every note whose first
    // piece was written, as the notation options keep it. False when the graph cannot grow.
    bool Notate(int16_t clef, TGRAF& graph, bool spell, int32_t measureEnd, const TimeSig& timeSig,
                const KeySigInfo& key, ScrbEntryDetails* attached = nullptr,
                ScrbNotePerformances* performances = nullptr);
    // The entries of the sorted list, notes keeping their MIDI keys; tupletPieces tells whether a piece lies under a
    // tuplet beat (its position then stays as written until the tuplet is attached).
    bool BuildEntries(TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& timeSig,
                      ScrbEntryDetails* attached, ScrbNotePerformances* performances, bool& tupletPieces);
    // Saves the graph that Notate filled as the layer of the staff and measure, the holder taking the clef;
    // nothing is written for a graph without notes. With attached and performances (as Notate collected them) the
    // entries get their syllables and the notes their performance data. True when a frame was written.
    bool WriteFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, int16_t clef,
                    const ScrbEntryDetails* attached = nullptr,
                    const ScrbNotePerformances* performances = nullptr) const;
};

// The target becomes a copy of the source's records up to its end marker, in as many slots as the source has.
void CopyScrbList(const ScrbList& source, ScrbList& target);

struct QuantiseTimeSig {
    int32_t beatCount;
    int32_t beatLength;
};

struct QuantiseOptions {
    int32_t resolution = SIXTEENTH;
    int16_t fqMode = 2;
    int32_t fqTemper = 128;
    bool customTemper = false;
    int16_t xpandMins = 2;
    int32_t minPerformedLength = 20;
    bool fillGaps = true;
    // Quantising to the beats of a played beat grid rather than to the resolution alone.
    bool beatGridMode() const { return fqMode != 0; }
};
QuantiseOptions& GetQuantiseOptions();

// The beat map and grid of the current measure.
FQ_BEATS* BeatMap();
FQ_CHOP* ChopGrid();
bool& BeatMapInUse();
bool& ChopGridInUse();
int16_t& BeatMapMeasure();
int BeatMapIndexAt(int32_t t);
int ChopIndexAt(int32_t t);
int ChopIndexAtPosition(int32_t t);
void ResetQuantiseMaps();
void InitQuantiseMaps();
// A run over played beats: both tables cleared and marked in use (start) or out of use (stop); true.
bool StartBeatGrid();
bool StopBeatGrid();
// The smallest quotient length / v of at least 2 over powers of two v up to WHOLE dividing the length.
int NaturalSubdivision(int32_t length);

void RemoveLateStarts(ScrbList& list, int32_t measureEnd);
int RemoveGhostNotes(ScrbList& list);
void RemoveChordDuplicates(ScrbList& list);
void DropShortNotes(ScrbList& list);
void ExpandShortNotes(ScrbList& list);
void MergeChordReleases(ScrbList& list, int32_t g);
void TrimOverlaps(ScrbList& list, int32_t g, const QuantiseTimeSig& timeSig);
void ExtendToBeat(ScrbList& list, const QuantiseTimeSig& timeSig);
void SnapToGrid(ScrbList& list, int32_t g);
void SnapToBeats(ScrbList& list, bool releases, int32_t measureEnd);
void AnalyseBeats(ScrbList& list, int32_t measureEnd);
void SnapToChops(ScrbList& list, bool releases);
void FillReleaseGaps(ScrbList& list, int32_t measureEnd);
void QuantiseWithBeats(ScrbList& list, int32_t measureEnd);
void QuantiseEvents(ScrbList& list, int16_t measure, int32_t measureEnd, const QuantiseTimeSig& timeSig);
// The notes of a chord that a player struck a little apart start together: a note that starts less than window
// after an earlier one while both sound on for more than window joins its chord, and every note of a chord takes
// the chord's mean attack (0 for a chord that holds a note from before the measure). The list stays sorted.
void GatherChordAttacks(ScrbList& list, int32_t window);
