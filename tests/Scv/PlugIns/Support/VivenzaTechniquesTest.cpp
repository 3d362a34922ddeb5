// The expressive playback's instrument techniques: which technique record each note of a staff plays, the texts of
// the score in force at a note, the technique items a staff's segments make and the events and marker texts they
// become.

#include "Scv/PlugIns/VivenzaPlayback/engine/Accents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/BarPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteTechniques.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueItems.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueSlots.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace vzp;
namespace Slot = TechniqueSlot;

// Checks the playback engine one pass or query at a time on a small score held in memory. Most
// tests start from a helper that resets the score and lays out one staff of quarters, then add
// texts, marks or flags, call the engine and read back notes, items, markings or tempo events.
// Because the helper resets the score, anything a test puts on it has to come afterwards. Notes
// are numbered from 1, four to a measure, so the second beat of measure 2 is note 6; a quarter is
// 1024 long. Expected values are tied to that layout.
constexpr uint32_t kViolinStaff = 0x115B, kHarpStaff = 0x2053, kPianoStaff = 0x4050;
// Technique kinds of the strings' list, and of the harp's.
constexpr int16_t kStandardKind = 1, kLegatoKind = 2, kStaccatoKind = 3, kPizzicatoKind = 10, kColLegnoKind = 22,
                  kPonticelloKind = 17, kHarpStaccatoKind = 3;
constexpr int16_t kStringsClass = 4, kViolinClass = 5;

// Fields other than the class, the kind and the first action keep what NewTechnique gives them. A
// kind has meaning only together with its class: the number 3 is a staccato both for the strings
// and for the harp.
TechniqueRecord Record(int16_t instrumentClass, int16_t kind, TechniqueAction action1 = {}) {
    TechniqueRecord r = NewTechnique();
    r.instrumentClass = instrumentClass;
    r.technique = kind;
    r.action1 = action1;
    return r;
}

// One slot of `family` with `measures` measures of four quarters, and the technique records.
void OneStaff(PerformanceScore& score, uint32_t family, int16_t measures, const std::vector<TechniqueRecord>& records) {
    // The reset comes first, so a test may call this again for a second case and start from fresh
    // notes, cells and items.
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 1, 1, measures};
    score.SetRange(measures, 1, 1);
    for (int16_t m = 1; m <= measures; ++m) {
        MeasureCell cell;
        cell.slot = 1;
        cell.measure = m;
        cell.measureDuration = 4 * kQuarter;
        cell.instrument.familyWord = family;
        // The cell is stored before its notes exist, so the range is worked out ahead: NoteCount
        // is the number the next appended note will get, and the four notes of the measure take it
        // and the three after it. Measure 1 holds notes 1 to 4, measure 2 notes 5 to 8. A change
        // to the number of beats below must change the 3 as well.
        cell.layers[0].firstNote = score.NoteCount();
        cell.layers[0].lastNote = score.NoteCount() + 3;
        score.StoreCell(cell);
        for (int beat = 0; beat < 4; ++beat) {
            PerfNote note;
            note.slot = 1;
            note.measure = m;
            note.position = beat * kQuarter;
            note.duration = note.notatedDuration = kQuarter;
            note.midiKey = 67;
            // Both flag words matter. Tests make a rest by taking kNote out of the entry flags,
            // and a silent measure by clearing the note flags too.
            note.entryFlags = EntryBit::kValid | EntryBit::kNote;
            note.noteFlags = NoteFlag::kSounds;
            score.AppendNote(note);
        }
    }
    // The list ends up holding exactly the given records in the given order. A record's place in
    // it, counted from 0, is the number that the technique slots and the items' definitionId refer
    // to.
    score.prefSet.techniques.clear();
    for (const TechniqueRecord& r : records)
        score.prefSet.techniques.push_back(WriteTechnique(r));
}

// A technique text of the score on slot 1.
void Text(PerformanceScore& score, int16_t measure, int32_t position, int16_t code) {
    ScoreItem item;
    // The technique code says which technique the text asks for; the item code and the flag mark
    // the item as a text of the score, unlike the kTechniqueMarker items that the passes make.
    item.code = ItemCode::kTechniqueText;
    item.itemFlags = ItemFlag::kTechniqueWord;
    item.slot = 1;
    item.measure = measure;
    item.position = position;
    item.techniqueCode = code;
    InsertScoreItem(score, item);
}

std::vector<ScoreItem> TechniqueItems(const PerformanceScore& score) {
    std::vector<ScoreItem> items;
    // Entry 0 of the spans is not an item, so a list without items still has a size of 1; the
    // piano test below relies on that. The items come back as copies in list order, which the
    // tests compare by index.
    for (size_t i = 1; i < score.spans.size(); ++i)
        if (score.spans[i].code == ItemCode::kTechniqueMarker)
            items.push_back(score.spans[i]);
    return items;
}

TEST(Techniques, ACopyTakesTheWholeRecord) {
    // The source has data in places that a field-by-field copy easily misses: a reserved word, and
    // the very last byte of the filter text's buffer, well beyond the end of "con sord.".
    TechniqueRecord from;
    from.technique = 602;
    from.action2 = {3, 11, 90};
    from.reserved26[1] = 7;
    SetTechniqueName(from, "Soft mute");
    SetFilterText(from, "con sord.");
    from.reservedText[kFilterTextBytes - 1] = 'x';
    TechniqueRecord to;
    // The target starts with a longer name than the source, so that a copy ending with the text of
    // "Soft mute" would leave a tail of the old name behind. Comparing the written form of both
    // records, not their names, is meant to bring that out.
    SetTechniqueName(to, "Something else entirely");
    CopyTechnique(to, from);
    EXPECT_EQ(WriteTechnique(to), WriteTechnique(from));
}

TEST(TechniqueSlots, WordsNameSlotsAndEmptySlotsFallBack) {
    TechniqueSlots t;
    ClearTechniqueSlots(t);
    // Slot s holds 100 + s, so the number that comes back tells which slot was chosen. Slot 3, for
    // example, would answer 103.
    for (int s = 1; s < kTechniqueSlotCount; ++s)
        t.slots[s] = static_cast<int16_t>(100 + s);
    // Rows with several bits fix the precedence: a bow position wins over legato, and over the
    // mute in a tremolo, while a mute still picks the muted form of a trill or a tremolo. A slot
    // of -1 stands for a word that chooses no technique.
    const struct {
        uint32_t word;
        int slot;
    } cases[] = {{TechniqueBit::kLegato, Slot::kLegato},
                 {TechniqueBit::kLegato | TechniqueBit::kPonticello, Slot::kSulPonticello},
                 {TechniqueBit::kHalfToneTrill | TechniqueBit::kMuted, Slot::kMutedHalfTrill},
                 {TechniqueBit::kTremolo | TechniqueBit::kMuted | TechniqueBit::kPonticello, Slot::kPonticelloTremolo},
                 {TechniqueBit::kTremolo | TechniqueBit::kMuted, Slot::kMutedTremolo},
                 {TechniqueBit::kStaccato | TechniqueBit::kStandard, Slot::kStaccato},
                 {TechniqueBit::kStandard | TechniqueBit::kHarmonMute, Slot::kHarmonMute},
                 {TechniqueBit::kStandard, Slot::kStandard},
                 {TechniqueBit::kCustom, -1}};
    for (const auto& c : cases) {
        t.word = c.word;
        EXPECT_EQ(ChooseTechniqueSlot(t), c.slot < 0 ? -1 : 100 + c.slot) << std::hex << c.word;
        EXPECT_EQ(ChosenTechnique(t), c.slot < 0 ? -1 : 100 + c.slot);
    }
    // Cleared slots hold -1, and the fallbacks fill only those that are still empty. The
    // staccato's 7 is copied to the spiccato, the martelé keeps its own 2, and the tremolo stays
    // at -1 because none of the three filled slots stands in for it.
    ClearTechniqueSlots(t);
    t.slots[Slot::kStaccato] = 7;
    t.slots[Slot::kDetache] = 4;
    t.slots[Slot::kMartele] = 2;
    ApplySlotFallbacks(t);
    EXPECT_EQ(t.slots[Slot::kSpiccato], 7) << "spiccato plays the staccato";
    EXPECT_EQ(t.slots[Slot::kMartele], 2) << "a slot of its own stays";
    EXPECT_EQ(t.slots[Slot::kTremolo], -1);
}

TEST(TechniqueSlots, BuiltForTheInstrumentFamily) {
    PerformanceScore score;
    const std::vector<TechniqueRecord> records = {Record(kViolinClass, kLegatoKind),
                                                  Record(kViolinClass, kPizzicatoKind),
                                                  Record(InstrumentClass::kHarp, kHarpStaccatoKind)};
    // All three records are in the list for both staves, and the staff's family word decides which
    // of them count. The violin therefore has no staccato although the harp's record has the same
    // kind number.
    OneStaff(score, kViolinStaff, 1, records);
    TechniqueSlots violin = BuildTechniqueSlots(score, 1);
    EXPECT_EQ(violin.slots[Slot::kLegato], 0);
    EXPECT_EQ(violin.slots[Slot::kStandard], 0) << "without a standard record the legato one plays";
    EXPECT_EQ(violin.slots[Slot::kPizzicato], 1);
    EXPECT_EQ(violin.slots[Slot::kSnapPizzicato], 1) << "the snap pizzicato falls back on pizzicato";
    EXPECT_EQ(violin.slots[Slot::kStaccato], -1);
    OneStaff(score, kHarpStaff, 1, records);
    const TechniqueSlots harp = BuildTechniqueSlots(score, 1);
    // Record numbers run through the whole list and not through the records of one class, so the
    // harp's only record is number 2.
    EXPECT_EQ(harp.slots[Slot::kStaccato], 2) << "the harp's own staccato (701)";
    EXPECT_EQ(harp.slots[Slot::kLegato], -1);
}

TEST(NoteTechniques, TextsInForceAtANote) {
    PerformanceScore score;
    OneStaff(score, kViolinStaff, 2, {});
    // Note 8 is the last quarter of measure 2, at position 3072, after every text placed below.
    const int32_t lastNote = 8;
    using namespace TechniqueState;
    // pizz. and arco at the same point: the arco does not undo a state set there.
    Text(score, 1, 0, kPizzicato);
    Text(score, 1, 0, kArco);
    EXPECT_EQ(BowingStateAt(score, lastNote), kPizzicato);
    // A later text of the standard technique ends the pizzicato.
    Text(score, 2, 0, kNoMute);
    // The one kNoMute text answers two queries: it replaces the pizzicato as the bowing state and
    // is the mute state as well.
    EXPECT_EQ(BowingStateAt(score, lastNote), kNoMute);
    EXPECT_EQ(BowingStateAt(score, 1), kPizzicato) << "the first note is before it";
    EXPECT_EQ(MuteStateAt(score, lastNote, false), kNoMute);
    Text(score, 2, 1024, kMute);
    EXPECT_EQ(MuteStateAt(score, lastNote, false), kMute);
    // With true as the last argument only a text at the note's own point counts. The mute stands
    // at 1024 of measure 2, which is note 6, so note 8 at 3072 gets 0 although the mute is in
    // force there.
    EXPECT_EQ(MuteStateAt(score, lastNote, true), 0) << "no mute at exactly the last note's point";
    EXPECT_EQ(MuteStateAt(score, 6, true), kMute) << "the note the text stands at";
    Text(score, 2, 0, kSulPonticello);
    // The text shares its point with the kNoMute one, and the bow position is still found: each
    // query picks out the texts of its own group. No custom text was set, so the custom technique
    // stays ordinary.
    EXPECT_EQ(BowPositionAt(score, lastNote), kSulPonticello);
    EXPECT_EQ(CustomTechniqueAt(score, lastNote), kOrdinary);
}

TEST(NoteTechniques, WordChosenFromTextsRecordsAndNoteFacts) {
    using namespace TechniqueState;
    const TechniqueRecord standard = Record(kViolinClass, kStandardKind),
                          ponticello = Record(kViolinClass, kPonticelloKind),
                          colLegno = Record(kViolinClass, kColLegnoKind),
                          staccato = Record(kViolinClass, kStaccatoKind);
    // The first two rows differ only in the texts before the sul ponticello. With no bowing text
    // the state is arco by default and the bow position is passed over; after pizz. and kNoMute
    // the state is a stated one and the position counts. The col legno rows show that a text
    // chooses a technique only when the set has a record for it.
    const struct {
        std::vector<TechniqueRecord> records;
        std::vector<int16_t> texts;
        bool shortened;
        uint32_t word;
        const char* why;
    } cases[] = {
        {{standard, ponticello}, {kSulPonticello}, false, TechniqueBit::kStandard, "arco by default: no bow position"},
        {{standard, ponticello},
         {kPizzicato, kNoMute, kSulPonticello},
         false,
         TechniqueBit::kPonticello | TechniqueBit::kStandard,
         "after pizz. and a later standard text"},
        {{standard}, {kColLegno}, false, TechniqueBit::kStandard, "col legno without its record"},
        {{standard, colLegno}, {kColLegno}, false, TechniqueBit::kColLegno, "col legno with its record"},
        {{standard, staccato}, {}, true, TechniqueBit::kStaccato | TechniqueBit::kStandard, "a shortened note"},
        {{standard, staccato}, {}, false, TechniqueBit::kStandard, "a note of full length"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        OneStaff(score, kViolinStaff, 2, c.records);
        int32_t at = 0;
        // The texts stand 256 apart in measure 1, in the order of the table: three of them at 256,
        // 512 and 768. All come before note 6 in measure 2, and a later one can override an
        // earlier one.
        for (const int16_t t : c.texts)
            Text(score, 1, at += 256, t);
        PerfNote& note = score.NoteAt(6);
        if (c.shortened)
            note.passFlags |= PassFlag::kShortenedByOwnData;
        // The slots have to be built from the records first, because the choice of the word
        // depends on which of them are filled.
        TechniqueSlots slots = BuildTechniqueSlots(score, 1);
        ChooseNoteTechnique(score, 6, slots, kDefaultTempo);
        EXPECT_EQ(slots.word, c.word) << c.why;
    }
    PerformanceScore score;
    OneStaff(score, kViolinStaff, 1, {standard});
    // Without its kNote bit the entry is a rest. The standard record is in the list, so the -1
    // comes from the rest and not from an empty slot.
    score.NoteAt(2).entryFlags &= ~EntryBit::kNote;
    TechniqueSlots slots = BuildTechniqueSlots(score, 1);
    ChooseNoteTechnique(score, 2, slots, kDefaultTempo);
    EXPECT_EQ(ChosenTechnique(slots), -1) << "a rest plays no technique";
}

TEST(NoteTechniques, ADampedLinePlaysTheDampedNotes) {
    // A note under a damped line on a harp whose set has "Damped notes" plays them; without the line, or without
    // the record, the standard notes.
    constexpr int16_t kHarpClass = 17, kHarpDampedKind = 3;
    const TechniqueRecord standard = Record(kHarpClass, kStandardKind), damped = Record(kHarpClass, kHarpDampedKind);
    // Damped notes use the staccato bit, and here it stands alone, whereas a shortened violin note
    // keeps the standard bit beside it. A damped line without the record falls back to the
    // standard word.
    const struct {
        std::vector<TechniqueRecord> records;
        bool underLine;
        uint32_t word;
    } cases[] = {
        {{standard, damped}, true, TechniqueBit::kStaccato},
        {{standard, damped}, false, TechniqueBit::kStandard},
        {{standard}, true, TechniqueBit::kStandard},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        OneStaff(score, kHarpStaff, 2, c.records);
        if (c.underLine)
            score.NoteAt(6).passFlags |= PassFlag::kDamped;
        TechniqueSlots slots = BuildTechniqueSlots(score, 1);
        ChooseNoteTechnique(score, 6, slots, kDefaultTempo);
        EXPECT_EQ(slots.word, c.word) << c.underLine << " " << c.records.size();
    }
}

TEST(TechniqueItems, SegmentsOfNotesBecomeItemsAndEvents) {
    // Eight notes make two items: neighbours that play the same technique share one, placed at the
    // first of them. The flags below put the change exactly at the bar line, between notes 4 and
    // 5.
    PerformanceScore score;
    const TechniqueAction baseVolume{ActionKind::kBaseVolume, 35, 0};
    OneStaff(score, kViolinStaff, 2,
             {Record(kViolinClass, kStaccatoKind, baseVolume), Record(kViolinClass, kLegatoKind)});
    // Four staccato notes, then four slurred ones.
    for (int32_t i = 1; i <= 4; ++i)
        score.NoteAt(i).passFlags |= PassFlag::kShortenedByOwnData;
    for (int32_t i = 5; i <= 8; ++i)
        score.NoteAt(i).noteFlags |= NoteFlag::kLegatoMiddle;
    TechniqueSequencePass(score);
    const std::vector<ScoreItem> items = TechniqueItems(score);
    // The assertion stops the test before the entries are read by index. Each definitionId is the
    // place of the record in the list given above, staccato 0 and legato 1.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].definitionId, 0);
    EXPECT_EQ(items[0].measure, 1);
    EXPECT_EQ(items[0].position, 0);
    EXPECT_EQ(items[1].definitionId, 1);
    EXPECT_EQ(items[1].measure, 2);
    EXPECT_EQ(items[1].position, 0);
    EXPECT_EQ(items[1].techniqueCode, TechniqueCodeOf::kLegato);
    ASSERT_EQ(score.continuousEvents.size(), 2u);
    EXPECT_EQ(score.continuousEvents[0].kind, 22);
    EXPECT_EQ(score.continuousEvents[0].unit, 0);
    // The staccato's base volume of 35 is 15 above the staff's level from its item on.
    ASSERT_FALSE(score.markings.empty());
    // The marking is relative, so its level is an offset and not a volume: 35 less the 15 leaves
    // 20 as the staff's own level.
    EXPECT_EQ(score.markings.back().level, 15);
    EXPECT_EQ(score.markings.back().flags, MarkingFlag::kVolume | MarkingFlag::kRelative);
}

TEST(TechniqueItems, ASnapPizzicatoPlayedByThePizzicatoRecordLeavesTheNotesAfterItBowed) {
    PerformanceScore score;
    OneStaff(score, kViolinStaff, 2, {Record(kViolinClass, kStandardKind), Record(kViolinClass, kPizzicatoKind)});
    constexpr int32_t kSnapPizzicatoCode = 118;
    // The mark is on note 2 only. The set has no snap pizzicato record, so the slot falls back on
    // the pizzicato record, number 1.
    AddMarkCode(score.NoteAt(2), kSnapPizzicatoMark);
    TechniqueSequencePass(score);
    // Each marker is listed as measure, position, record number and technique code. The middle one
    // keeps the two apart: record 1 is what plays, while the code still names the snap. Measure 2
    // adds no marker, since the technique no longer changes.
    std::vector<std::array<int32_t, 4>> markers;
    for (const ScoreItem& item : TechniqueItems(score))
        markers.push_back({item.measure, item.position, item.definitionId, item.techniqueCode});
    // The snap's marker (a little before its note, as pizzicati start) names the snap, not a pizzicato passage: the
    // next note goes back to the standard record and stays there.
    const std::vector<std::array<int32_t, 4>> expected = {{1, 0, 0, TechniqueCodeOf::kStandard},
                                                          {1, kQuarter - 48, 1, kSnapPizzicatoCode},
                                                          {1, 2 * kQuarter, 0, TechniqueCodeOf::kStandard}};
    EXPECT_EQ(markers, expected);
}

// The notes of measure 1 laid out again with the durations, one after the other.
void Durations(PerformanceScore& score, std::initializer_list<int32_t> durations) {
    // Only positions and lengths change, from note 1 on, so a list may have up to four durations;
    // a fifth would move the first note of measure 2.
    int32_t at = 0, i = 1;
    for (const int32_t d : durations) {
        PerfNote& n = score.NoteAt(i++);
        n.position = at;
        n.duration = n.notatedDuration = d;
        at += d;
    }
}

TEST(NoteQueries, FastFiguresThatMayBeSlurred) {
    // RunEnd returns the number of the note on which the slur would end, or 0 when no fast figure
    // starts at the given note. The same rhythm appears twice to show that the place in the beat
    // decides: the eighth at 512 leads into note 3, the one at 0 starts nothing.
    const struct {
        std::initializer_list<int32_t> durations;
        int32_t start, end;
        const char* why;
    } cases[] = {
        {{256, 256, 256, 256}, 1, 5, "four sixteenths end on the note after them"},
        {{341, 342, 341, 3072}, 1, 3, "three triplet eighths end on the third"},
        {{512, 512, 1024, 2048}, 2, 3, "an off-beat eighth and the quarter after it"},
        {{512, 512, 1024, 2048}, 1, 0, "an eighth on the beat"},
        {{1024, 1024, 1024, 1024}, 1, 0, "quarters"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        OneStaff(score, kViolinStaff, 2, {});
        Durations(score, c.durations);
        EXPECT_EQ(RunEnd(score, c.start), c.end) << c.why;
    }
}

TEST(TechniqueItems, StavesWithoutTechniquesAndTheirApproach) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 1, {Record(InstrumentClass::kAnySustaining, kStandardKind)});
    TechniqueSequencePass(score);
    // The one span is the reserved entry 0. The record fits the piano's staff no better for being
    // there: the pass makes no item, and the approach is velocity alone.
    EXPECT_EQ(score.spans.size(), 1u) << "a piano has no technique items";
    EXPECT_EQ(DynamicApproachAt(score, 1, 1, 0), Approach::kVelocityOnly);
    OneStaff(score, kViolinStaff, 1, {Record(kViolinClass, kStandardKind, {ActionKind::kDynamicExpression, 0, 0})});
    // Set after the staff is laid out and before the first query. The same call then gives two
    // answers: volume while there are no items, and expression once the pass has made the item of
    // the standard technique, whose first action is kDynamicExpression.
    score.prefSet.block.dynamicApproach = Approach::kAutomatic;
    EXPECT_EQ(DynamicApproachAt(score, 1, 1, 0), Approach::kVolume) << "before the items: the set's own";
    TechniqueSequencePass(score);
    EXPECT_EQ(DynamicApproachAt(score, 1, 1, 0), Approach::kExpression) << "the standard technique's controller";
}

TEST(TechniqueItems, TheAutomaticApproachFollowsTheSampleLibrary) {
    // A violin without technique records under the set's automatic approach, by its output's library: modulation
    // and velocity on the bellacore library, expression alone on a solo-string library, else volume. Before the
    // technique pass the approach is the staff's; after it, the staff's default technique item carries the same.
    const struct {
        const char* device;
        const char* library;
        int16_t approach;
    } cases[] = {
        {"softsynth", "", Approach::kVolume},
        {"softsynth", "scorvobellacore", Approach::kModulation},
        {"externalbellacore", "", Approach::kModulation},
        {"softsynth", "theamarelliviolin", Approach::kExpressionOnly},
        {"softsynth", "corvantisolocello", Approach::kExpressionOnly},
        {"softsynth", "amarelli", Approach::kVolume},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        OneStaff(score, kViolinStaff, 1, {});
        UniversalInstrumentProperty& instrument = score.CellAt(1, 1).instrument;
        instrument.deviceName = c.device;
        instrument.libraryName = c.library;
        score.prefSet.block.dynamicApproach = Approach::kAutomatic;
        EXPECT_EQ(DynamicApproachAt(score, 1, 1, 0), c.approach) << c.device << " " << c.library;
        // This query must agree with the approach in every row, true exactly where modulation is
        // expected.
        EXPECT_EQ(SlotUsesBellacore(score, 1), c.approach == Approach::kModulation) << c.library;
        TechniqueSequencePass(score);
        EXPECT_EQ(DynamicApproachAt(score, 1, 1, 0), c.approach) << c.device << " " << c.library << ": the item's";
        EXPECT_EQ(NoteDynamicApproach(score, score.GetNote(2)), c.approach) << c.library;
    }
}

TEST(TechniqueItems, CustomTextsBecomeMarkersNamingTheirRecord) {
    PerformanceScore score;
    OneStaff(score, kViolinStaff, 1, {});
    // A custom text carries its record number as an offset from kCustom, here 5. The number goes
    // into the marker as it is, even though this score's technique list is empty.
    Text(score, 1, 512, TechniqueState::kCustom + 5);
    Text(score, 1, 1024, TechniqueState::kPizzicato);
    AddTextTechniqueMarkers(score);
    const std::vector<ScoreItem> markers = TechniqueItems(score);
    ASSERT_EQ(markers.size(), 1u) << "pizz. stays a text the states read";
    EXPECT_EQ(markers[0].definitionId, 5);
    // The marker stands 12 before its text, 512 - 12 = 500, so that the technique is set by the
    // time the note starts.
    EXPECT_EQ(markers[0].position, 500);
    EXPECT_EQ(markers[0].itemFlags, ItemFlag::kTechnique | ItemFlag::kActive);
}

TEST(Accents, LouderAttacksAndSwells) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 1, {});
    score.settings.mood = 0;
    // The accents are measured against the dynamic in force, so the marking must be there before
    // PlayAccents runs. It is also the single marking counted at the end of the piano case.
    AddMarking(score, 1, 1, 0, 80, MarkingFlag::kDynamic);
    score.NoteAt(2).noteFlags |= AccentFlag::kStrong;
    score.NoteAt(3).noteFlags |= AccentFlag::kForte;
    score.NoteAt(4).noteFlags |= AccentFlag::kStrong | NoteFlag::kGenerated;
    PlayAccents(score);
    // Half the level is taken off, so an accent adds less the louder the passage already is: at
    // level 80 the shift is 63 - 40 = 23.
    EXPECT_EQ(score.GetNote(2).velocityShift, 63 - 80 / 2) << "a strong accent at level 80";
    EXPECT_EQ(score.GetNote(3).velocityShift, 52);
    EXPECT_EQ(score.GetNote(4).velocityShift, 0) << "a note the run made keeps its velocity";
    EXPECT_EQ(score.markings.size(), 1u) << "no swell on a piano";

    // A violin playing its dynamics through the volume: a swell of 0.7 second on the accented half note, and the
    // attack at the accent's level.
    OneStaff(score, kViolinStaff, 1, {});
    score.prefSet.block.dynamicApproach = Approach::kVolume;
    score.prefSet.block.playbackOptions &= static_cast<uint16_t>(~PlaybackOption::kOptimizeAttacks);
    AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
    score.NoteAt(1).duration = 2 * kQuarter;
    score.NoteAt(1).noteFlags |= AccentFlag::kForte;
    PlayAccents(score);
    // The note is lifted to the accent's level of 80, which from 49 is a shift of 31; the swell
    // rises to the same level.
    EXPECT_EQ(score.GetNote(1).velocityShift, 80 - 49);
    ASSERT_EQ(score.markings.size(), 2u);
    // The swell is looked up by its flag, so the test does not depend on where in the list it was
    // put.
    const auto swell = std::find_if(score.markings.begin(), score.markings.end(),
                                    [](const Marking& m) { return (m.flags & MarkingFlag::kAccentFallback) != 0; });
    ASSERT_NE(swell, score.markings.end());
    EXPECT_EQ(swell->level, 80);
    EXPECT_EQ(swell->endPosition, kDefaultTempo * 3584 / 600) << "0.7 second at the tempo";
}

// Notes 2-4 of the staff made one chord of the keys at the second beat, each of `duration`.
void ChordAtSecondBeat(PerformanceScore& score, std::initializer_list<int16_t> keys, int32_t duration) {
    // The keys go to notes 2, 3 and 4, so at most three fit in the measure. What makes them one
    // chord is the shared entry number together with the chord index, 0 to 2 from the first key
    // given. The size is written in a second loop, because the count is known only after the
    // first.
    int16_t index = 0;
    for (const int16_t key : keys) {
        PerfNote& n = score.NoteAt(2 + index);
        n.position = kQuarter;
        n.duration = duration;
        n.entryNumber = 2;
        n.midiKey = n.notePitch0 = key;
        n.chordIndex = index++;
    }
    for (int32_t k = 2; k < 2 + index; ++k)
        score.NoteAt(k).chordSize = index;
}

TEST(ChordShaping, RollsSpreadTheNotesOfAChord) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 1, {});
    score.settings.mood = 0;
    ChordAtSecondBeat(score, {60, 64, 67}, kQuarter);
    // The result is the number of notes rolled, with 0 for a chord left as it is. A mark on the
    // first note alone is enough to roll all three.
    EXPECT_EQ(RollChord(score, 2), 0) << "three notes without a roll mark";
    score.NoteAt(2).passFlags |= RollFlag::kUpward;
    EXPECT_EQ(RollChord(score, 2), 3);
    // 6 hundredths a note at 120: 184 MDUR, started a third of it early.
    EXPECT_EQ(score.GetNote(2).startShift, -61);
    EXPECT_EQ(score.GetNote(3).startShift, 0);
    EXPECT_EQ(score.GetNote(4).startShift, 61);
    EXPECT_NE(score.GetNote(4).passFlags & RollFlag::kRolled, 0u);
    EXPECT_EQ(score.GetNote(1).stopShift, 0) << "the note before holds another key";
}

TEST(ChordShaping, BalanceOfALoneChord) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 1, {});
    ChordAtSecondBeat(score, {60, 64, 67}, kQuarter);
    BalanceChord(score, 2);
    // Keys 60 and 64 are softened alike, and only the highest, 67, is raised.
    EXPECT_EQ(score.GetNote(2).velocityShift, -8);
    EXPECT_EQ(score.GetNote(3).velocityShift, -8);
    EXPECT_EQ(score.GetNote(4).velocityShift, 6) << "the melody note stands out";
}

TEST(ChordShaping, UnisonOfTwoLayersSoundsOnce) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 1, {});
    // Layer 1 holds the measure's first note again, as a half note.
    PerfNote second = score.GetNote(1);
    second.layer = 1;
    second.duration = 2 * kQuarter;
    second.entryNumber = 9;
    const int32_t at = score.AppendNote(second);
    // GetCell gives a copy here, so the new layer range takes effect only when the cell is stored
    // again. Without it layer 1 would not lead to the appended note.
    MeasureCell cell = score.GetCell(1, 1);
    cell.layers[1].firstNote = cell.layers[1].lastNote = at;
    score.StoreCell(cell);
    // The result is the number of the note to drop. As notes start at 1, 0 can mean that there is
    // none.
    EXPECT_EQ(FindUnisonDuplicate(score, 1), 1) << "the shorter quarter goes";
    score.NoteAt(at).duration = kQuarter;
    EXPECT_EQ(FindUnisonDuplicate(score, 1), 0) << "equal lengths both play";
    score.NoteAt(at).notePitch1 = 1;
    // The half note's length is put back so that only the alteration differs from the first case,
    // which did find a duplicate.
    score.NoteAt(at).duration = 2 * kQuarter;
    EXPECT_EQ(FindUnisonDuplicate(score, 1), 0) << "another alteration";
}

TEST(ChordShaping, PizzicatoPassagesRollUpward) {
    PerformanceScore score;
    OneStaff(score, kViolinStaff, 2, {});
    Text(score, 1, 1024, TechniqueState::kPizzicato);
    Text(score, 2, 0, TechniqueState::kArco);
    MarkPizzicatoRolls(score);
    // The passage includes the note at the pizz. and leaves out the one at the arco: notes 2 to 4
    // are marked, and note 5, at the arco's own point, is not.
    const bool rolled[] = {false, true, true, true, false, false, false, false};
    for (int32_t i = 1; i <= 8; ++i)
        EXPECT_EQ((score.GetNote(i).passFlags & RollFlag::kUpward) != 0, rolled[i - 1]) << i;
    // Without an arco the passage runs to the end of the region.
    OneStaff(score, kViolinStaff, 2, {});
    Text(score, 2, 2048, TechniqueState::kPizzicato);
    MarkPizzicatoRolls(score);
    EXPECT_NE(score.GetNote(8).passFlags & RollFlag::kUpward, 0u);
    EXPECT_EQ(score.GetNote(6).passFlags & RollFlag::kUpward, 0u);
}

TEST(HeldPoints, FermatasAndTheLastBar) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 2, {});
    score.settings.rubato = 0;
    EXPECT_EQ(FinalBarRitardando(score, 2, 80, 3072, 1024, 0), 96) << "80 % of the tempo with no rubato";
    // Two fermatas in one measure: the measure is read again after the first held note.
    OneStaff(score, kPianoStaff, 2, {});
    score.NoteAt(1).noteFlags |= NoteFlag::kFermata;
    score.NoteAt(3).noteFlags |= NoteFlag::kFermata;
    ApplyFermatas(score);
    // Both fermatas must leave a held tempo event. A pass that went on to the next measure after
    // the first would give 1.
    int held = 0;
    for (const PerfEvent& e : score.tempoEvents)
        held += (e.flags & TempoFlag::kHeld) != 0;
    EXPECT_EQ(held, 2);
    constexpr uint32_t kReleasesLate = 0x400;
    EXPECT_NE(score.GetNote(1).noteFlags & kReleasesLate, 0u) << "a held note releases late";
    EXPECT_EQ(TempoAt(score, 2, 0, false), kDefaultTempo) << "the tempo comes back after the fermata";
}

TEST(HeldPoints, AGrandPauseHoldsItsSilentMeasure) {
    PerformanceScore score;
    OneStaff(score, kPianoStaff, 3, {});
    // Notes 5 to 8 are measure 2. They stay valid entries but are neither notes nor sounding, so
    // the measure is silent.
    for (int32_t i = 5; i <= 8; ++i) {
        score.NoteAt(i).entryFlags = EntryBit::kValid;
        score.NoteAt(i).noteFlags = 0;
    }
    AddTempoChange(score, 1, 0, kDefaultTempo, 0, 0);
    score.MarkMeasure(2, CellFlag::kGrandPause);
    ApplyFermatas(score);
    EXPECT_EQ(TempoAt(score, 1, 0, false), kDefaultTempo);
    // Two thirds of the tempo makes the measure last 3/2 as long: its four quarters take the time
    // of six.
    EXPECT_EQ(TempoAt(score, 2, 0, false), kDefaultTempo * 2 / 3) << "the silence lasts half as long again";
    EXPECT_EQ(TempoAt(score, 3, 0, false), kDefaultTempo) << "the tempo comes back after it";
}

TEST(MarkerExpressions, Texts) {
    // The texts are compared to the letter, including the blank that only some of them have after
    // the colon. Channels count from 0 in the engine and from 1 in the text, so 0 gives
    // "Channel=1". The program change and the swing leave their value out of the text.
    EXPECT_EQ(MarkerText(MarkerCode::kKeySwitch, 36, false), "VZP: KS=36");
    EXPECT_EQ(MarkerText(MarkerCode::kKeySwitch, 36, true), "VZP: KS=36:off");
    EXPECT_EQ(MarkerText(MarkerCode::kChannel, 0, false), "VZP: Channel=1");
    EXPECT_EQ(MarkerText(MarkerCode::kProgramChange, 46, false), "VZP:progrChange");
    EXPECT_EQ(MarkerText(MarkerCode::kSwing, 256, false), "VZP:swing");
}

} // namespace
