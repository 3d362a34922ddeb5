#pragma once
// The engine's model of the processed region: one cell per staff slot and measure, the notes of every layer in
// reading order, and the lists the passes fill (tempo events, continuous events, markings, score items). Lookups
// by index answer the blank element 0 instead of failing.

#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentProperty.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

inline constexpr int kLayers = 4;
inline constexpr int32_t kQuarter = 1024;
inline constexpr int32_t kEighthNote = kQuarter / 2, kSixteenthNote = kQuarter / 4;
inline constexpr int32_t kDottedEighth = kEighthNote + kSixteenthNote;
inline constexpr int16_t kDefaultTempo = 120;
// Tempos count units of this many MDUR a minute.
inline constexpr int16_t kTempoUnit = 512;

namespace NoteFlag {
inline constexpr uint32_t kSounds = 0x1;
// A slur starts at the note, holds it, ends at it.
inline constexpr uint32_t kSlurStart = 0x2;
inline constexpr uint32_t kLegatoMiddle = 0x4;
inline constexpr uint32_t kSlurEnd = 0x8;
inline constexpr uint32_t kFermata = 0x800;
// A note the run made (an ornament's); neighbour searches pass over it.
inline constexpr uint32_t kGenerated = 0x2000;
// The note's ornament plays in its place.
inline constexpr uint32_t kOrnamented = 0x1000;
// A hairpin shapes the note's key velocity.
inline constexpr uint32_t kUnderSpan = 0x40;
inline constexpr uint32_t kTiedForward = 0x40000000;
inline constexpr uint32_t kTiedBack = 0x20000000;
inline constexpr uint32_t kTies = kTiedForward | kTiedBack;
} // namespace NoteFlag

// Entry flags as the frames give them.
namespace EntryBit {
inline constexpr uint32_t kValid = 0x80000000;
inline constexpr uint32_t kNote = 0x40000000;
inline constexpr uint32_t kGenerated = 0x08000000 | 0x10000000;
inline constexpr uint32_t kPerformanceData = 0x00020000;
inline constexpr uint32_t kNoteDetail = 0x00400000;
inline constexpr uint32_t kGrace = 0x00800000;
inline constexpr uint32_t kArticulations = 0x00200000;
inline constexpr uint32_t kNotPlayed = 0x00008000;
} // namespace EntryBit

namespace CellFlag {
// The user's data sets the levels of more than one point of the cell.
inline constexpr uint32_t kUserLevels = 0x20000000;
// The level at the cell is already set for what follows the run.
inline constexpr uint32_t kLevelKept = 0x40000000;
// A tempo ramp runs through the measure.
inline constexpr uint32_t kTempoRamp = 0x1000000;
// A grand pause stands over the silent measure: its silence is held longer.
inline constexpr uint32_t kGrandPause = 0x2000000;
} // namespace CellFlag

// A layer range standing for a missing frame or an empty layer.
inline constexpr int16_t kPlaceholderLayer = 0x0001;

struct LayerRange {
    int32_t firstNote = 0;
    int32_t lastNote = 0;
    int16_t layerFlags = 0;
};

struct MeasureCell {
    int32_t index = 0;
    int32_t measureDuration = 0;
    int16_t beatGroups[12] = {};
    int16_t keySignature = 0;
    int16_t measure = 0;
    int16_t slot = 0;
    int16_t repeatMark = 0;
    UniversalInstrumentProperty instrument;
    LayerRange layers[kLayers];
    uint32_t cellFlags = 0;
    int16_t counter = 0;
};

// A point of the score: a measure and a position in it (MDUR).
struct ScorePoint {
    int16_t measure = 0;
    int32_t position = 0;
};

inline bool PointBefore(ScorePoint a, ScorePoint b) {
    return a.measure < b.measure || (a.measure == b.measure && a.position < b.position);
}

struct PerfNote {
    int32_t index = 0;
    int16_t noteId = 0;
    int32_t entryNumber = 0;
    int16_t entryIndex = 0;
    int16_t midiKey = 0;
    int16_t noteDetail = 0;
    int16_t notePitch0 = 0, notePitch1 = 0;
    int16_t chordSize = 1;
    int16_t chordIndex = 0;
    int32_t notatedDuration = 0;
    int32_t duration = 0;
    int32_t position = 0;
    int16_t measure = 0, layer = 0, slot = 0;
    int16_t startShift = 0, stopShift = 0, velocityShift = 0, pitchShift = 0;
    int16_t articVelocityPercent = 0;
    int16_t lengthPercent = 0;
    uint32_t entryFlags = 0;
    uint16_t entryFlags2 = 0;
    uint32_t noteFlags = 0;
    uint32_t passFlags = 0;
    int16_t markCodes[8] = {};
    // A "VZP off" text of the score leaves the note as the score plays it (it no longer sounds for the run).
    bool playedAsWritten = false;
};

// A tempo event, a ramp request or a continuous event.
namespace PassFlag {
// The accidental of an ornament's note above its main note.
inline constexpr uint32_t kSharpAbove = 0x20;
inline constexpr uint32_t kFlatAbove = 0x40;
inline constexpr uint32_t kNaturalAbove = 0x80;
inline constexpr uint32_t kDoubleSharpAbove = 0x800;
inline constexpr uint32_t kDoubleFlatAbove = 0x2000;
// Under a damped line.
inline constexpr uint32_t kDamped = 0x4000;
// A turn text stands at the note.
inline constexpr uint32_t kTurn = 0x80000;
// The user's own data shortens the note.
inline constexpr uint32_t kShortenedByOwnData = 0x100000;
// An articulation changes the note's velocity.
inline constexpr uint32_t kArticulationVelocity = 0x200000;
// A phrase ends at the note (also where a volume-controller expression of the score stands).
inline constexpr uint32_t kEndsPhrase = 0x80000000;
} // namespace PassFlag

struct PerfEvent {
    int32_t index = 0;
    int16_t kind = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int32_t value = 0;
    int16_t unit = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    int32_t endValue = 0;
    int16_t endUnit = 0;
    int16_t slot = 0;
    int16_t extra = 0;
    int32_t ref = 0;
    uint32_t flags = 0;
};

namespace TempoFlag {
inline constexpr uint32_t kOutranks = 0x01;
inline constexpr uint32_t kFromHost = 0x02;
inline constexpr uint32_t kHeld = 0x08;
inline constexpr uint32_t kMade = 0x10;
inline constexpr uint32_t kRestore = 0x20;
inline constexpr uint32_t kRule = 0x100;
} // namespace TempoFlag

// A marking: a dynamic mark, a span (hairpin) with its levels, or a phrase of the phrase driver.
struct Marking {
    int32_t index = 0;
    int16_t slot = 0;
    int16_t measure = 0;
    int32_t position = 0;
    // Phrases: half of the rest before the phrase, less 1.
    int16_t leadIn = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    // Phrases: half of the rest after the phrase, less 1.
    int16_t tail = 0;
    int16_t level = 0;
    uint32_t flags = 0;
    // Controller values at the start and end of a span's curve.
    int16_t curveFrom = 0, curveTo = 0;
    // Extra key velocity a span adds to the notes under it.
    int16_t velocityBonus = 0;
    int16_t startLevel = 0;
    // The dynamic mark in force before a span (phrases: before the phrase), -1 for none; the marking that ends it.
    int32_t prevMark = -1, nextMark = -1;
    // Phrases: the technique's curve number.
    int16_t endLevel = 0;
    // Where a span's effect on key velocity ends; measure 0 while unset.
    int16_t effectEndMeasure = 0;
    int32_t effectEndPosition = 0;
    // Phrases: the sounding length.
    int32_t span = 0;
    // Phrases: the mean tempo.
    int16_t levelDiff = 0;
    // The dynamic approach.
    int16_t mode = 0;
    float slope = 1;
    // A phrase has taken the span: it is played (or left to the user's levels) there.
    bool metByPhrase = false;
    // The expression definition a dynamic mark of the score comes from; 0 for the run's own levels.
    int16_t definition = 0;
};

namespace MarkingFlag {
inline constexpr uint32_t kDynamic = 0x01;
inline constexpr uint32_t kDynamicMask = 0x0F;
// A modulation value of the score's controller-1 expressions.
inline constexpr uint32_t kModulationValue = 0x02;
inline constexpr uint32_t kVolume = 0x10;
inline constexpr uint32_t kRelative = 0x20;
inline constexpr uint32_t kSpan = 0x10000;
inline constexpr uint32_t kCurveMade = 0x20000;
inline constexpr uint32_t kSpanFlags = 0xFFFF0000;
// Flags of a phrase.
inline constexpr uint32_t kPhraseMeetsSpan = 0x200;
inline constexpr uint32_t kPhraseLongTie = 0x800;
inline constexpr uint32_t kPhraseShortSounds = 0x1000;
inline constexpr uint32_t kPhraseHasNotes = 0x2000;
inline constexpr uint32_t kPhraseUserLevels = 0x4000;
// Span kinds and variants.
// A molto or poco hairpin: it rises or falls further or less far.
inline constexpr uint32_t kMolto = 0x40000;
inline constexpr uint32_t kPoco = 0x80000;
inline constexpr uint32_t kInsidePrevious = 0x100000;
inline constexpr uint32_t kToPhraseEnd = 0x200000;
inline constexpr uint32_t kAccentFallback = 0x800000;
inline constexpr uint32_t kAutomatic = 0x1000000;
inline constexpr uint32_t kCrescendo = 0x2000000;
inline constexpr uint32_t kDiminuendo = 0x4000000;
inline constexpr uint32_t kOpen = 0x8000000;
inline constexpr uint32_t kStepHalf = 0x20000000;
inline constexpr uint32_t kStepLarger = 0x10000000;
inline constexpr uint32_t kStepSmaller = 0x40000000;
inline constexpr uint32_t kPair = 0x80000000;
} // namespace MarkingFlag

// An accompaniment figure: a run of equal note values in one layer of a slot.
struct FigureRecord {
    int32_t index = 0;
    int16_t noteValue = 0;
    int16_t layer = 0;
    int16_t firstMeasure = 0, lastMeasure = 0;
    int32_t entries = 0;
    int32_t startNote = 0, endNote = 0;
};

// An articulation definition as the recognition settled it, kept for the run.
struct ArticulationFacts {
    int16_t definition = 0;
    int kind = 0;
    uint8_t character = 0;
    int16_t pointSize = 0;
    // The definition's playback flags (duration and velocity changes) and its run flags.
    uint16_t flags = 0;
    int16_t runFlags = 0;
    int16_t topValue = 0, bottomValue = 0;
    int16_t durationPercent = 0, velocityPercent = 0;
};

// A score item of the span list: a classified marking of the score with its place.
struct ScoreItem {
    int32_t index = 0;
    int16_t code = 0;
    int16_t slot = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    int32_t referencePosition = -1;
    // The smart shape's flags, for an item made from one; kEntryPlaced while its points are note indices.
    uint32_t shapeFlags = 0;
    uint32_t itemFlags = 0;
    int16_t value = 0;
    int16_t definitionExtra = 0;
    // Technique items: the technique record (-1 none), its code, and the dynamic approach and value found for it
    // (approach 0: not yet known).
    int16_t definitionId = -1;
    int16_t techniqueCode = 0;
    int16_t approach = 0;
    int16_t approachValue = 0;
};

namespace ItemCode {
inline constexpr int16_t kPedalLine = 50;
inline constexpr int16_t kDampedLine = 51;
inline constexpr int16_t kTurn = 52;
// Custom trill lines: plain, natural, sharp, flat, double sharp, double flat.
inline constexpr int16_t kTrillLine = 53;
inline constexpr int16_t kNaturalTrillLine = 54;
inline constexpr int16_t kSharpTrillLine = 55;
inline constexpr int16_t kFlatTrillLine = 56;
inline constexpr int16_t kDoubleSharpTrillLine = 57;
inline constexpr int16_t kDoubleFlatTrillLine = 58;
// Lines of the arpeggio glyphs 178 and 179.
inline constexpr int16_t kGlyph178Line = 59;
inline constexpr int16_t kGlyph179Line = 60;
// The classification of an expression that plays a tempo or a dynamic of its own.
inline constexpr int16_t kTempoExpression = 61;
inline constexpr int16_t kDynamicExpression = 62;
inline constexpr int16_t kAccelerando = 63;
inline constexpr int16_t kRitardando = 64;
// A "cresc." or "dim." text, a hairpin open to the next dynamic.
inline constexpr int16_t kTextCrescendo = 65;
inline constexpr int16_t kTextDiminuendo = 66;
inline constexpr int16_t kGrandPause = 67;
inline constexpr int16_t kFermata = 68;
inline constexpr int16_t kPedalWord = 70;
inline constexpr int16_t kPedalRelease = 71;
inline constexpr int16_t kNonArpeggio = 72;
inline constexpr int16_t kATempo = 73;
// Accent texts: "sf", "fp", "fpp".
inline constexpr int16_t kSforzando = 74;
inline constexpr int16_t kFortePiano = 75;
inline constexpr int16_t kFortePianissimo = 76;
inline constexpr int16_t kSnapPizzicato = 77;
// A plain text of a staff: "VZP off" leaves its notes from there as the score plays them; any other brings back
// what an earlier one left.
inline constexpr int16_t kPlaybackOff = 78;
inline constexpr int16_t kPlaybackOn = 79;
inline constexpr int16_t kChannelChange = 89;
// A staff's technique at the region's start, a technique text of the score, a technique change the run made.
inline constexpr int16_t kDefaultTechnique = 100;
inline constexpr int16_t kTechniqueText = 101;
inline constexpr int16_t kTechniqueMarker = 102;
// Nothing for the engine (a classification kept so that it is not made again).
inline constexpr int16_t kNothing = 999;
} // namespace ItemCode

namespace ItemFlag {
inline constexpr uint32_t kActive = 0x1;
// A technique text still to become a marker.
inline constexpr uint32_t kTechniqueWord = 0x400;
inline constexpr uint32_t kTechnique = 0x800;
inline constexpr uint32_t kHasEnd = 0x1000;
inline constexpr uint32_t kLeavesAside = 0x2000;
inline constexpr uint32_t kAfterRepeat = 0x4000;
inline constexpr uint32_t kPoco = 0x80;
inline constexpr uint32_t kMolto = 0x100;
inline constexpr uint32_t kEndFixed = 0x200;
} // namespace ItemFlag

// A marker expression's definition met in this run: its code, value (+1000 for an off marker), aux and id.
struct MarkerEntry {
    int16_t code = 0;
    int16_t value = 0;
    int16_t aux = 0;
    int16_t id = 0;
};

// What the words of a text definition (or of a custom line's style) mean, classified once a run.
struct ClassifiedDefinition {
    int16_t definition = 0;
    ScoreItem item;
};

// The region of the run: instrument-list id, slots and measures.
struct RunRegion {
    int16_t list = 0;
    int16_t startSlot = 1, endSlot = 0;
    int16_t startMeasure = 1, endMeasure = 0;
};

class PerformanceScore {
public:
    PerformanceScore();

    // Bit 0: the cell grid goes; unless bit 2, every list goes back to its start.
    void ResetScore(int flags);
    void SetRange(int16_t measureCount, int16_t slotCount, int16_t firstMeasure);
    void ReserveNotes(int32_t n);
    int32_t AppendNote(PerfNote& note);
    void StoreNote(const PerfNote& note);
    // n blank notes at index `at`; the notes from there on, the layer ranges and the figures that hold their
    // indices move up by n.
    void InsertNotes(int32_t at, int32_t n);
    // The cells' note ranges of every layer after n notes were inserted at `from`: a first or last note from there on
    // moves up by n, and a range that holds the note the new ones follow takes them in.
    void ShiftNoteRanges(int32_t from, int32_t n);
    // The entry places of the notes from note i + offset on that stand in note i's slot, measure and layer move by
    // delta (entries were inserted before them in the frame); nothing when that note is past the end.
    void AddToEntryIndex(int32_t i, int16_t delta, int32_t offset);
    // Notes start ... start + n - 1 numbered as consecutive entries by their entry places: note start's entry takes
    // base - 1, each place further one more; nothing when start is not a note.
    void RenumberEntries(int32_t start, int32_t n, int32_t base);
    void StoreCell(const MeasureCell& cell);
    void SetLayerRange(int16_t measure, int16_t slot, int layer, const LayerRange& range);
    const MeasureCell& GetCellByIndex(int32_t i) const;
    const MeasureCell& GetCell(int16_t slot, int16_t measure) const;
    MeasureCell& CellAt(int16_t slot, int16_t measure);
    const UniversalInstrumentProperty& SlotInstrument(int16_t slot) const;
    int16_t SlotStaff(int16_t slot) const;

    const PerfNote& GetNote(int32_t i) const;
    PerfNote& NoteAt(int32_t i);
    int32_t NoteCount() const { return static_cast<int32_t>(notes_.size()); }
    bool ChordSounds(int32_t i) const;
    // The slot's notes from the measure to the region's end: off, the sounding ones are left as the score plays
    // them; on, those that an earlier off left sound again (never a note that was silent when read).
    void SetSounding(int16_t slot, int16_t fromMeasure, bool on);

    int32_t MeasureDuration(int16_t measure) const;
    // The key signature of the slot's cell (slot 0: the reference row).
    int16_t MeasureValue(int16_t measure, int16_t slot) const;
    // The reference row's repeat mark of the measure (-1: it opens a repeat).
    int16_t RepeatMark(int16_t measure) const;
    // Walking the measures from `measure` to the region's end: the first positive first (last) note of the slot's
    // layer; 0 when none.
    int32_t FirstNoteFrom(int16_t slot, int16_t measure, int layer) const;
    int32_t LastNoteFrom(int16_t slot, int16_t measure, int layer) const;
    void MarkMeasure(int16_t measure, uint32_t bits);
    void MarkCell(int16_t measure, int16_t slot, uint32_t bits);
    uint32_t CellFlags(int16_t measure, int16_t slot) const;
    // MDUR from the first point to the second (negative when the second comes first).
    int32_t Distance(int16_t measure1, int32_t position1, int16_t measure2, int32_t position2) const;
    // The first measure after `measure` in which no slot has a note entry; the end measure + 1 when none.
    int16_t NextSilentMeasure(int16_t measure) const;
    bool SilentMeasure(int16_t measure) const {
        return NextSilentMeasure(static_cast<int16_t>(measure - 1)) == measure;
    }
    // No layer of the slot's measure holds entries.
    bool CellIsEmpty(int16_t measure, int16_t slot) const;
    // [0, n) for n > 0; [|n|, 3|n|) for n < 0; 0 for 0.
    int32_t Random(int32_t n);
    void SeedRandom(uint32_t seed) { random_ = seed; }

    int16_t measureCount = 0, slotCount = 0, firstMeasure = 1, lastMeasure = 0;
    RunRegion region;
    // The whole score's region, of which `region` is the chunk being processed.
    RunRegion document;
    VzpSettings settings;
    PreferenceSet prefSet;
    int16_t hostPrefValue = 0;
    // The preference list allows the run to adjust score items for its own playback (rolled chords).
    bool temporaryAdjustments = true;
    uint16_t hostPrefFlags = 0;

    std::vector<PerfEvent> tempoEvents;
    std::vector<int32_t> tempoIndex;
    std::vector<PerfEvent> continuousEvents;
    // Record numbers of continuousEvents by slot, measure and position.
    std::vector<int32_t> continuousOrder;
    // The user's tempo records left in a measure, which the run's own follow.
    void SetKeptTempoRecords(int16_t measure, int16_t count);
    int16_t KeptTempoRecords(int16_t measure) const;
    std::vector<Marking> markings;
    std::vector<ScoreItem> spans;
    // The span list's records, the blank record 0 included; a copy of item i, record 0 for an i outside 1 .. count - 1.
    int32_t SpanCount() const { return static_cast<int32_t>(spans.size()); }
    void CopySpanItem(ScoreItem& out, int32_t i) const;
    // The accompaniment figures found; record 0 is blank.
    std::vector<FigureRecord> figures;
    // The articulation definitions met in this run.
    std::vector<ArticulationFacts> articulations;
    std::vector<MarkerEntry> markers;
    std::vector<ClassifiedDefinition> classified;
    std::vector<ClassifiedDefinition> classifiedLines;

private:
    int32_t CellIndex(int16_t slot, int16_t measure) const;
    std::vector<MeasureCell> cells_;
    std::vector<PerfNote> notes_;
    std::vector<int16_t> keptTempo_;
    uint32_t random_ = 1;
};

// The one model of the plug-in.
PerformanceScore& Score();

} // namespace vzp
