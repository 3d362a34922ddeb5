/*
 * Turns written ornament signs into hidden generated notes or pitch bends and silences the written
 * notes they replace. OrnamentsPass walks the score once and tries bends, then grace notes, then
 * PlanOrnament, which settles the kind, speed and letter pattern of a figure. RealiseOrnament
 * carries a plan out: LayOutOrnament gives the times, ResolveNeighbours the alterations of the
 * steps beside the note, and the new entries go in after the written chord. A plan without
 * kGenerate leaves the note to its written playing. The score is the shared state: inserting
 * shifts the later indices, so the realising functions return how many notes they inserted and the
 * walk jumps over them.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Ornaments.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PitchBends.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueSlots.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>

namespace vzp {
namespace {

// How many notes to each side NeighbourAlterations searches for an accidental on the step above or
// below.
constexpr int32_t kNeighbourReach = 6;
// A triggered string tremolo plays at 6/7 of the tremolo rate, each stroke a sixth shorter.
constexpr int32_t kTriggeredRate = 6, kTriggeredRateBase = 7, kTriggeredShortening = 6;

// Note flags the plan and the realisation read and write.
constexpr uint32_t kLegatoStart = 0x2, kLegatoEnd = 0x8, kLegatoNone = 0x80, kFermataShort = 0x400;
// kNotReattacked changes the parity count of a trill in LayOutOrnament and rules out its slower
// start in RealiseOrnament.
constexpr uint32_t kFontTrillNote = 0x800000, kShakeNote = 0x1000000, kNotReattacked = 0x2000000;
constexpr uint32_t kTremoloNote = 0x8000000;
// The notes of a two-note tremolo, and those of its second chord.
constexpr uint32_t kTwoNoteTremoloNote = 0x10000, kSecondTremoloChord = 0x8000;
// The entry flag of a tuplet's first entry: a two-note tremolo is written as two notes under a tuplet that doubles
// their length.
constexpr uint32_t kTupletStart = 0x80000;
// Durations count 128 to a 32nd, so a sixteenth is 256 and a quarter 1024; the dotted values here
// are 256 + 128 and 1024 + 512.
constexpr int32_t kDottedSixteenth = 384, kDottedQuarter = 1536;
// Written values from a dotted 32nd up play their strokes measured.
constexpr int32_t kShortestMeasuredStroke = 193;
// What a written note keeps of its flags once generated notes play in its place. Bit 0 is left
// out, which silences it, and so are the trill, shake and tremolo bits.
constexpr uint32_t kKeptWhenOrnamented = 0xFFFE | 0x60700000;
// The turn figure of the jazz font, set by the marking recognition.
constexpr uint32_t kJazzTurnFlag = 0x4000000;
// A shake plays a little slower than a trill; the jazz turn's notes last this long.
constexpr int32_t kShakeRateTenths = 9, kJazzTurnNote = 100, kShakeNoteLength = 110;
// The guitar and bass guitar indices of the family codes; the smallest bend range a wind's shake bends in.
constexpr uint32_t kGuitarIndex = 31, kBassGuitarIndex = 32;
constexpr int16_t kShakeBendRange = 3;
// The pass flags of a bend an articulation or a bend line asks for.
constexpr uint32_t kBendShapes = BendShape::kFallOff | BendShape::kDoit | BendShape::kRiseAtEnd |
                                 BendShape::kFromBelow | BendShape::kFromAbove | BendShape::kDip | BendShape::kSmear |
                                 BendShape::kIntoNext;

// The entry flags of a note of the second voice or that launches it.
constexpr uint32_t kSecondVoice = 0x10000000 | 0x20000000;
// A grace note a former decision settled keeps its own playing.
constexpr uint32_t kGraceSettled = 0x20000;
// The main note a grace note on the beat delays.
constexpr uint32_t kDelayedByGrace = 0x10;
// Bits 1 to 15 of a note's flags: what a silenced grace note keeps.
constexpr uint32_t kLowFlagsButSounding = 0xFFFE;
// The grace time of baroque ornaments and grace figures, by the main note's length: a long note's (above a
// dotted eighth), a dotted eighth's, and the share of a shorter one.
constexpr int32_t kLongGraceNote = 450, kDottedEighthGrace = 256;
// A divisor: a plain eighth of 512 gives its grace note 512 / 2.2 = 232.
constexpr double kShortGraceShare = 2.2;
// Flams, drags and ruffs: at most three grace notes; exact diddles are 32nds at this rate; a flam's stroke is
// shorter; the grace strokes take at most two thirds of the note; they sound softer.
constexpr int32_t kMostPercussionGraces = 3, kExactDiddleRate = 1500;
constexpr double kFlamShare = 0.8;
constexpr int16_t kGraceStrokeSoftening = 15;
// A note this far into the region's first measure has room before it for the grace strokes.
constexpr int32_t kRoomBeforeNote = 257;

// The event goes into the note's own slot and measure; the position is the caller's, so it can lie
// ahead of the note as a lead.
void ControllerEvent(PerformanceScore& score, const PerfNote& note, int16_t kind, int32_t position, int16_t value) {
    PerfEvent e;
    e.kind = kind;
    e.slot = note.slot;
    e.measure = note.measure;
    e.position = position;
    e.value = value;
    InsertContinuousEvent(score, e, 0);
}

bool HasCode(const PerfNote& note, std::initializer_list<int> codes) {
    // The codes fill the array from the front and a zero ends them, so the search stops at the
    // first zero and a code behind a gap is not seen.
    for (const int16_t c : note.markCodes) {
        if (c == 0)
            break;
        if (std::find(codes.begin(), codes.end(), c) != codes.end())
            return true;
    }
    return false;
}

// The accidental mark among the note's markings: 1 sharp, -1 flat, 0 natural, 2 / -2 double; kNoMark without.
int AccidentalMark(const PerfNote& note) {
    // The pass flags are asked first and so win over the character codes below; among several
    // accidentals the first test that matches decides.
    if (note.passFlags & PassFlag::kSharpAbove)
        return Alteration::kSharp;
    if (note.passFlags & PassFlag::kFlatAbove)
        return Alteration::kFlat;
    if (note.passFlags & PassFlag::kNaturalAbove)
        return Alteration::kNatural;
    if (note.passFlags & PassFlag::kDoubleSharpAbove)
        return Alteration::kDoubleSharp;
    if (note.passFlags & PassFlag::kDoubleFlatAbove)
        return Alteration::kDoubleFlat;
    // Each list gathers the character codes that count as one accidental. A code belongs in one
    // list only, or the order of the tests would decide its meaning.
    if (HasCode(note, {73, 35, 97, 91}))
        return Alteration::kSharp;
    if (HasCode(note, {105, 98, 65, 123}))
        return Alteration::kFlat;
    if (HasCode(note, {233, 110, 78, 210}))
        return Alteration::kNatural;
    if (HasCode(note, {186, 140, 211}))
        return Alteration::kDoubleFlat;
    if (HasCode(note, {220, 129, 93}))
        return Alteration::kDoubleSharp;
    return kNoMark;
}

// The alterations of the nearest notes one step above and below note a (kNoMark when none), within n notes.
void NeighbourAlterations(const PerformanceScore& score, int32_t a, int32_t n, int& upper, int& lower) {
    // Both sides start as kNoMark, which doubles as "still open": the lambda fills an open side
    // once, and the loop ends early when neither is open.
    upper = lower = kNoMark;
    const PerfNote& at = score.GetNote(a);
    const bool tiedBack = (at.noteFlags & NoteFlag::kTiedBack) != 0;
    const auto offer = [&](const PerfNote& other) {
        if (!IsNoteEntry(other))
            return;
        // notePitch0 is the staff step and notePitch1 the alteration against the key signature, so
        // a neighbour is found by step, whatever its accidental.
        if (other.notePitch0 == at.notePitch0 + 1 && upper == kNoMark)
            upper = other.notePitch1;
        else if (other.notePitch0 == at.notePitch0 - 1 && lower == kNoMark)
            lower = other.notePitch1;
    };
    // The search widens one note at a time and looks back before it looks ahead, so at equal
    // distance the earlier note wins.
    for (int32_t d = 1; d <= n && (upper == kNoMark || lower == kNoMark); ++d) {
        // Generated notes are normally passed over. For a note tied back they count, and the
        // search then runs backwards only, so that the continuation can take its neighbours from
        // the ornament played before the tie. Index 0 is not looked at, as in OrnamentsPass.
        if (a - d > 0 && (!(score.GetNote(a - d).noteFlags & NoteFlag::kGenerated) || tiedBack))
            offer(score.GetNote(a - d));
        if (!tiedBack && a + d < score.NoteCount() && !(score.GetNote(a + d).noteFlags & NoteFlag::kGenerated))
            offer(score.GetNote(a + d));
    }
    // An alteration beyond a double sharp or double flat is treated as if no neighbour had been
    // found.
    const auto outside = [](int alteration) {
        return alteration < Alteration::kDoubleFlat || alteration > Alteration::kDoubleSharp;
    };
    if (outside(upper))
        upper = kNoMark;
    if (outside(lower))
        lower = kNoMark;
}

// Rounds halves upwards, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
int32_t Rounded(double value) {
    return static_cast<int32_t>(std::floor(value + 0.5));
}

// The grace notes of the slot right after note i's entry.
int GraceRunAfter(const PerformanceScore& score, int32_t i) {
    // Counts entries, not noteheads, so a grace chord counts once. The run ends at another slot,
    // another layer or the first note that is not a grace note. LayOutOrnament shortens a trill
    // when the count is at least one.
    const PerfNote& at = score.GetNote(i);
    int count = 0;
    for (int32_t k = NextEntry(score, i); k < score.NoteCount(); k = NextEntry(score, k)) {
        const PerfNote& n = score.GetNote(k);
        if (n.slot != at.slot || n.layer != at.layer || !IsGraceNote(n))
            break;
        ++count;
    }
    return count;
}

// The trill, shake or tremolo plan of a drum: a roll of repeated strokes.
bool PlanRoll(PerformanceScore& score, const PerfNote& cur, int32_t tempo, int32_t rate, OrnamentPlan& plan) {
    const int32_t d = cur.duration;
    // Length of one stroke at the given rate, with a random spread scaled by the mood setting. The
    // rate is held at 1 or more because it divides.
    plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + score.Random(-45) * score.settings.mood / 100;
    if (plan.noteLength < 1)
        plan.noteLength = d / 2;
    plan.count = plan.noteLength > 0 ? d / plan.noteLength : 0;
    // A stroke longer than the note gives a count of zero, and the caller then drops the plan.
    if (plan.count == 0)
        return false;
    if (plan.count < 4)
        plan.count = 3 + score.Random(2);
    // The stroke length is taken again from the final count so that the strokes fill the note.
    // With d = 1000 and strokes of 150 the count is 6 and the new length 166; the division leaves
    // 4 units over.
    plan.noteLength = d / plan.count;
    plan.kind = OrnamentKind::kTremolo | OrnamentKind::kGenerate;
    return true;
}

bool PlanTrill(PerformanceScore& score, const PerfNote& cur, int32_t tempo, int32_t rate, bool drum,
               OrnamentPlan& plan) {
    // A drum has no upper neighbour to alternate with, so its trill becomes a roll and no pattern
    // is set.
    if (drum)
        return PlanRoll(score, cur, tempo, rate, plan);
    plan.kind |= OrnamentKind::kPattern | OrnamentKind::kTrill | OrnamentKind::kGenerate;
    plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + score.Random(-25) * score.settings.mood / 100;
    // Letters are staff steps counted from O, the written note: P is one above, N one below. A
    // trill longer than its pattern goes on with the last two letters, P and O, so the pattern
    // mainly settles which note it starts on.
    plan.pattern = (score.settings.optionFlags & Option::kBaroqueOrnaments) ? "POPOPO" : "OPOPO";
    return true;
}

// The strokes a tremolo of one to three strokes plays measured on a written value: eighths, sixteenths or 32nds.
int32_t MeasuredStrokes(int32_t notatedDuration, int strokes) {
    constexpr int32_t kThirtySecond = 128;
    // One, two and three strokes stand for 512, 256 and 128 units. A quarter with two strokes
    // gives 1024 / 256 = 4. A value shorter than one stroke gives 0, which callers have to reject.
    return notatedDuration / ((1 << (3 - strokes)) * kThirtySecond);
}

// A mallet player's tremolo on a two-note chord: its notes alternate, in strokes of the written value or, unmeasured,
// in an even number of quick strokes. A tie carries the strokes on to the tied note.
bool PlanChordTremolo(PerformanceScore& score, int32_t i, int strokes, int32_t tempo, int32_t rate,
                      OrnamentPlan& plan) {
    const PerfNote& cur = score.GetNote(i);
    const int32_t n = cur.notatedDuration, d = cur.duration;
    if (score.settings.optionFlags & Option::kExactTremolos) {
        // The count comes from the written value, the length from the played duration, so a chord
        // under a tuplet keeps its number of strokes and plays them faster.
        plan.count = MeasuredStrokes(n, strokes);
        plan.noteLength = plan.count > 0 ? d / plan.count : 0;
    } else {
        plan.kind |= OrnamentKind::kUnmeasured;
        plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + score.Random(-25) * score.settings.mood / 100;
        if (plan.noteLength < 1)
            plan.noteLength = d / 2;
        plan.count = plan.noteLength > 0 ? d / plan.noteLength : 0;
        // An even count gives both notes equally many strokes and ends on the second. With d =
        // 1000 and strokes of 140, 7 becomes 8 and the length 125.
        if (plan.count % 2 == 1) {
            ++plan.count;
            plan.noteLength = d / plan.count;
        }
    }
    // Catches written values shorter than one measured stroke and strokes longer than the note;
    // the chord then plays as written.
    if (plan.count <= 0 || plan.noteLength <= 0)
        return false;
    plan.kind |= OrnamentKind::kChordTremolo | OrnamentKind::kGenerate;
    // OrnamentsPass skips an entry tied back unless it carries a tremolo code, so the tied chord
    // needs its codes before the walk reaches it.
    const int32_t next = NextEntry(score, i);
    if (ChordTiedForward(score, i) && next < score.NoteCount() &&
        !(score.GetNote(next).passFlags & PassFlag::kArticulationVelocity))
        ConvertTremoloCodes(cur, score.NoteAt(next));
    return true;
}

// Single-note tremolos of one to three strokes.
bool PlanTremolo(PerformanceScore& score, int32_t i, const UniversalInstrumentProperty& instrument, int32_t tempo,
                 int32_t rate, const OrnamentRates& rates, OrnamentPlan& plan) {
    const PerfNote cur = score.GetNote(i);
    // The codes add up, one stroke with two making three, and the sum is held to the range
    // MeasuredStrokes can shift by.
    const int strokes =
        std::clamp(int{HasCode(cur, {MarkCode::kTremolo1})} + 2 * int{HasCode(cur, {MarkCode::kTremolo2})} +
                       3 * int{HasCode(cur, {MarkCode::kTremolo3})},
                   1, 3);
    const bool exact = (score.settings.optionFlags & Option::kExactTremolos) != 0;
    const uint32_t family = instrument.familyWord;
    const bool bowed = (family & Family::kBowedStrings) != 0;
    const bool percussion = UniversalInstrumentProperty::IsAnyPercussion(family);
    const int32_t n = cur.notatedDuration, d = cur.duration;
    // Quick strokes at the tremolo rate. False means that no notes are to be generated, either
    // because a sample plays the tremolo or because a stroke would not fit into the note.
    const auto unmeasured = [&](int jitter) {
        // A sampled tremolo of the staff's sound plays it: the notes sound as written, marked for the technique
        // pass.
        const TechniqueSlots techniques = BuildTechniqueSlots(score, cur.slot);
        const bool tremoloSample = techniques.slots[TechniqueSlot::kTremolo] != -1;
        // A bowed staff that also has a trill technique is treated as triggered: its strokes are
        // generated even where a tremolo sample exists.
        const bool triggered = bowed && techniques.slots[TechniqueSlot::kTrill] != -1;
        if (tremoloSample && ((bowed && !triggered) || (family & Family::kWind))) {
            // The flags go on the whole chord while the plan stays without kGenerate, so the notes
            // keep sounding and are marked as ornamented.
            OrChordNoteFlags(score, i, kTremoloNote | NoteFlag::kOrnamented);
            return false;
        }
        plan.kind |= OrnamentKind::kUnmeasured;
        // Timpani and unpitched drums use the rate already worked out for this note; other
        // instruments use the plain tremolo rate.
        int32_t r = UniversalInstrumentProperty::IsTimpaniOrUnpitched(family) ? rate : rates.tremolo;
        if (triggered) {
            plan.triggeredStrings = true;
            r = r * kTriggeredRate / kTriggeredRateBase;
        }
        plan.noteLength = tempo * kTempoUnit / std::max(r, 1) + score.Random(jitter) * score.settings.mood / 100;
        if (plan.noteLength < 1)
            plan.noteLength = d / 2;
        plan.count = plan.noteLength > 0 ? d / plan.noteLength : 0;
        if (plan.count == 0)
            return false;
        // Short rolls are brought up to at least three strokes for percussion only; other
        // instruments keep one, two or three.
        if (plan.count < 4 && percussion)
            plan.count = 3 + score.Random(2);
        plan.noteLength = d / plan.count;
        return true;
    };
    // Mallets alternate the notes of a two-note chord, except on values from just above a sixteenth to an eighth
    // of one stroke; at the tremolo rate, as their single notes.
    if ((family & Family::kPitchedPercussion) && cur.chordSize == 2 &&
        (n > kEighthNote || n <= kSixteenthNote || (n == kEighthNote && strokes >= 2)))
        return PlanChordTremolo(score, i, strokes, tempo, rates.tremolo, plan);
    // Strokes by the written value, spread over the played duration; false when the value is
    // shorter than one stroke.
    const auto measured = [&] {
        plan.count = MeasuredStrokes(n, strokes);
        plan.noteLength = plan.count > 0 ? d / plan.count : 0;
        return plan.count > 0;
    };
    bool made;
    // Values below a quarter. A single stroke on an eighth or longer plays sixteenths, 2 on an
    // eighth and 3 on a dotted eighth, except for bowed strings from tempo 240 up, which go on to
    // the next two cases.
    if (n < 4 * 256) {
        if (n >= 512 && strokes == 1 && (tempo < 240 || !bowed)) {
            plan.count = n / 256;
            plan.noteLength = d / plan.count;
            made = true;
        } else if (!exact) {
            made = unmeasured(-25);
        } else {
            // Each stroke sign halves the played duration once: a sixteenth of 256 with two
            // strokes gives 64 and so 4 notes.
            plan.noteLength = d >> strokes;
            plan.count = plan.noteLength > 0 ? d / plan.noteLength : 0;
            made = plan.count > 0;
        }
    } else {
        // From a quarter up one stroke is measured at any tempo, two strokes only below tempo 240,
        // and three strokes only when exact tremolos are asked for.
        const bool two = HasCode(cur, {MarkCode::kTremolo2}), three = HasCode(cur, {MarkCode::kTremolo3});
        made = (exact || (!three && !two) || (two && !three && tempo < 240)) ? measured() : unmeasured(-45);
    }
    // The kind is completed only on success, so that after a false return the caller finds no
    // kGenerate in the plan.
    if (made)
        plan.kind |= OrnamentKind::kTremolo | OrnamentKind::kGenerate;
    return made;
}

void PlanTurn(PerformanceScore& score, const PerfNote& cur, int32_t tempo, const OrnamentRates& rates,
              OrnamentPlan& plan) {
    const int32_t d = cur.duration;
    plan.kind |= OrnamentKind::kPattern | OrnamentKind::kTurn | OrnamentKind::kGenerate;
    plan.firstLength = 0;
    // Length of one turn note at the slow rate; it decides whether the note is long enough to be
    // held before or within the turn.
    const int32_t slow = tempo * kTempoUnit / std::max(rates.slow, 1);
    // A turn joined with a lower mordent: seven equal notes, the mordent first and the turn after
    // it.
    if (HasCode(cur, {MarkCode::kLowerMordent, 364})) {
        plan.noteLength = d / 7;
        plan.pattern = "ONOPONO";
    } else if (slow < d / 6) {
        plan.noteLength = slow;
        plan.pattern = "OPONO";
        // On a dotted value the closing O falls on the last third. With d = 1536 and turn notes of
        // 100 the first note lasts 1024 - 300 = 724, three notes follow, and the closing O starts
        // at 1024 for 512. As slow is below d / 6, the first length stays positive. Other values
        // put the turn at the very end of the note.
        if (d % 3 == 0)
            plan.firstLength = 2 * d / 3 - 3 * slow;
        else
            plan.kind |= OrnamentKind::kAtEnd;
    } else if (score.settings.optionFlags & Option::kBaroqueOrnaments) {
        // Too short for a held note: the figure takes the whole value in equal parts, here four of
        // them from the upper note.
        plan.noteLength = d / 4;
        plan.pattern = "PONO";
    } else {
        plan.noteLength = d / 5;
        plan.pattern = "OPONO";
    }
}

// Two notes of one value under a tuplet that doubles it, note i and the next entry of its layer: their chords
// alternate over both notes' time; strokes of the written value, or unmeasured quick strokes of short values.
OrnamentPlan PlanTwoNoteTremolo(PerformanceScore& score, int32_t i, int32_t tempo, int32_t rate) {
    OrnamentPlan plan;
    const PerfNote& cur = score.GetNote(i);
    const int32_t next = NextEntry(score, i);
    // From here an empty plan means that the pair is no two-note tremolo, and both notes play as
    // written.
    if (next >= score.NoteCount())
        return plan;
    const PerfNote& after = score.GetNote(next);
    const int32_t n = cur.notatedDuration, d = cur.duration;
    // The strokes stay in the measure of the written notes.
    if (after.slot != cur.slot || after.layer != cur.layer || after.measure != cur.measure || !IsNoteEntry(after) ||
        after.notatedDuration != n || after.duration != d || d <= 0)
        return plan;
    // The count covers both notes, hence the factor 2 on d below.
    if (n >= kShortestMeasuredStroke || (score.settings.optionFlags & Option::kExactTremolos)) {
        // Dotted values: their strokes fall on triplets, shortened again under a plain eighth or quarter.
        const bool dotted = n == kDottedSixteenth || n == kDottedEighth;
        if (dotted && (d == kQuarter / 2 || d == kQuarter))
            plan.noteLength = n * 2 / 3 * 86 / 128;
        else if (dotted && (d == kDottedEighth || d == kDottedQuarter))
            plan.noteLength = n * 2 / 3;
        else
            plan.noteLength = n;
        // The length divides in the count below, so it must not be zero.
        if (plan.noteLength < 1)
            plan.noteLength = d;
        plan.count = 2 * d / plan.noteLength;
    } else {
        plan.kind |= OrnamentKind::kUnmeasured;
        plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + score.Random(-35) * score.settings.mood / 100;
        if (plan.noteLength < 1)
            plan.noteLength = d;
        plan.count = 2 * d / plan.noteLength;
        // An odd count is raised by one so that each chord gets the same number of strokes and the
        // last one is the second chord's.
        if (plan.count % 2 == 1)
            ++plan.count;
        plan.noteLength = 2 * d / plan.count;
    }
    if (plan.count <= 0)
        return OrnamentPlan{};
    plan.kind |= OrnamentKind::kTwoNoteTremolo | OrnamentKind::kGenerate;
    return plan;
}

// The letter of generated note k (from 1) of a pattern: beyond the pattern its last two letters alternate.
char PatternLetter(const std::string& pattern, size_t k) {
    // With OPOPO, note 6 is one past the five letters and takes the last but one, P; note 7 takes
    // O again. An empty pattern gives the written note and a one-letter pattern repeats its
    // letter.
    const size_t m = pattern.size();
    if (m == 0)
        return 'O';
    if (k <= m)
        return pattern[k - 1];
    if (m < 2)
        return pattern[m - 1];
    return (k - m) % 2 == 1 ? pattern[m - 2] : pattern[m - 1];
}

} // namespace

// Integer percentages, multiplied before they are divided: a trill preference of 1000 gives 600
// and a slow rate of 492. Very small preferences end at 0, which is why the rates are held to at
// least 1 wherever they divide.
OrnamentRates RatesOf(const PreferenceBlock& prefs) {
    OrnamentRates r;
    r.trill = prefs.trillMinSpeed * 60 / 100;
    r.slow = r.trill * 82 / 100;
    r.tremolo = prefs.tremoloMinSpeed * 60 / 100;
    return r;
}

int32_t TrillRateForNote(const PerfNote& note, const UniversalInstrumentProperty& instrument,
                         const OrnamentRates& rates, uint16_t playbackOptions) {
    int32_t rate = rates.trill;
    double f = 1;
    const uint32_t family = instrument.familyWord;
    if ((family & Family::kSustaining) && (playbackOptions & PlaybackOption::kHumanizeRollsAndTrills)) {
        if (note.midiKey <= 36)
            f = 0.8;
        else if (note.midiKey < 60)
            f = 1 + (note.midiKey - 60) / 120.0;
    }
    // Replaces the base rate, not the factor, which is still applied in the return.
    if (UniversalInstrumentProperty::IsTimpaniOrUnpitched(family))
        rate = rates.tremolo;
    return Rounded(rate * f);
}

// Chooses one figure for the note, and the first case that fits wins: font trill, shake, jazz
// turn, two-note tremolo, then the marks by code. Some cases act on the score at once, with a
// pitch curve or sample flags, and return a plan without kGenerate.
OrnamentPlan PlanOrnament(PerformanceScore& score, int32_t i, int32_t tempo, const OrnamentRates& rates) {
    OrnamentPlan plan;
    const PerfNote cur = score.GetNote(i);
    const VzpSettings& settings = score.settings;
    if (!(settings.interpretFlags & Interpret::kOrnaments))
        return plan;
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(cur.slot);
    const bool drum = instrument.IsTimpaniOrUnpitched();
    const int32_t rate = TrillRateForNote(cur, instrument, rates, score.prefSet.block.playbackOptions);
    const int32_t d = cur.duration;
    // The same mood-scaled random spread the planning helpers apply to their note lengths.
    const auto jitter = [&](int n) { return score.Random(n) * settings.mood / 100; };
    const bool baroque = (settings.optionFlags & Option::kBaroqueOrnaments) != 0;
    // The trill marks of the fonts.
    if ((cur.noteFlags & kFontTrillNote) || ((cur.noteFlags & kShakeNote) && baroque)) {
        // A drum's roll from a font trill counts as unmeasured, which lets PlaySampledFigure
        // replace it by a recorded roll.
        if (!PlanTrill(score, cur, tempo, rate, drum, plan))
            plan = OrnamentPlan{};
        else if (drum)
            plan.kind |= OrnamentKind::kUnmeasured;
        return plan;
    }
    // Shakes: to the note a minor third above and back, not speeding up.
    if (cur.noteFlags & kShakeNote) {
        plan.kind |= OrnamentKind::kTrill;
        plan.noteLength = kShakeNoteLength;
        const uint32_t index = instrument.familyWord & Family::kIndex;
        if (drum) {
            // PlanTrill only adds to the kind, so kTrill set above is overwritten by the roll,
            // whose kind is assigned outright.
            if (!PlanTrill(score, cur, tempo, rate, true, plan))
                return OrnamentPlan{};
            plan.kind |= OrnamentKind::kUnmeasured;
        } else if (index == kGuitarIndex || index == kBassGuitarIndex) {
            // The note plays as written, its pitch wavering along it.
            NoteCurve(score, i, CurveType::kAlongNote);
            return OrnamentPlan{};
        } else if ((instrument.familyWord & Family::kWind) &&
                   (score.prefSet.block.playbackOptions & PlaybackOption::kShakeBends) &&
                   score.prefSet.block.pitchBendRange >= kShakeBendRange) {
            NoteCurve(score, i, CurveType::kShake);
            return OrnamentPlan{};
        } else {
            // At nine tenths of the rate each note lasts longer: a rate of 600 becomes 540. The
            // kTrill bit set above sends the pattern through the trill layout, so it repeats for
            // the whole note.
            plan.noteLength = tempo * kTempoUnit / std::max(rate * kShakeRateTenths / 10, 1) + jitter(-25);
            // Q lies two letters above O. RealiseOrnament corrects its alteration so that it
            // sounds three semitones above the note.
            plan.pattern = "OQOQO";
            plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
            plan.accelerate = false;
        }
        if (instrument.IsAnyPercussion() && ChordTiedForward(score, i)) {
            const int32_t next = NextEntry(score, i);
            score.NoteAt(next).noteFlags |= kShakeNote;
        }
        return plan;
    }
    // The turn of the jazz font: by the step of the next note.
    if (cur.passFlags & kJazzTurnFlag) {
        const int32_t next = NextEntry(score, i);
        const PerfNote& after = score.GetNote(next);
        // Staff steps to the next note of the slot. Zero covers both a repeated step and a missing
        // neighbour, and neither gets a turn.
        const int steps = IsNoteEntry(after) && after.slot == cur.slot ? after.notePitch0 - cur.notePitch0 : 0;
        plan.pattern = steps == 1 ? "OPONO" : steps == -1 ? "OPO" : steps == 2 || steps == -2 ? "OP" : "";
        if (plan.pattern.empty())
            return OrnamentPlan{};
        // With kAtEnd the first letter is held and the rest sit at the end: OPONO on a note of
        // 1024 holds O for 624 and then plays four notes of 100.
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate | OrnamentKind::kAtEnd;
        plan.noteLength = kJazzTurnNote;
        return plan;
    }
    // Returns whatever the pair gives, an empty plan included, so the marks below are not tried on
    // such a note.
    if (d >= 2 * cur.notatedDuration && (cur.entryFlags & kTupletStart))
        return PlanTwoNoteTremolo(score, i, tempo, drum ? rate : rates.tremolo);
    // The remaining cases need a mark code or the recognised turn.
    if (cur.markCodes[0] == 0 && !(cur.passFlags & PassFlag::kTurn))
        return plan;
    // The turn is asked before the mordent because both look at the lower mordent codes: a note
    // with both signs has to reach PlanTurn to get the combined figure.
    if ((cur.passFlags & PassFlag::kTurn) || HasCode(cur, {MarkCode::kTurn, 356, 359})) {
        PlanTurn(score, cur, tempo, rates, plan);
    } else if (HasCode(cur, {MarkCode::kTremolo1, MarkCode::kTremolo2, MarkCode::kTremolo3})) {
        if (!PlanTremolo(score, i, instrument, tempo, rate, rates, plan))
            return OrnamentPlan{};
    } else if (HasCode(cur, {MarkCode::kLowerMordent, 364, 371, 376, 377})) {
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
        plan.noteLength = tempo * kTempoUnit / std::max(rates.slow, 1) + jitter(-25);
        // The three notes must fit. Dividing by 3.1 and not 3 leaves the last note a little
        // longer: with d = 310 they take 100, 100 and 110.
        if (d < 3 * plan.noteLength)
            plan.noteLength = static_cast<int32_t>(d / 3.1);
        plan.pattern = "ONO";
        // An accidental on this sign belongs to the lower note; ResolveNeighbours reads the flag
        // to choose the side.
        plan.lowerMark = true;
    } else if (HasCode(cur, {MarkCode::kUpperMordent, 357, 363})) {
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
        plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + jitter(-25);
        // The baroque form starts on the upper note and so needs four notes; the other form starts
        // on the written one.
        if (baroque) {
            plan.pattern = "POPO";
            if (d < 4 * plan.noteLength)
                plan.noteLength = static_cast<int32_t>(d / 4.2);
        } else {
            plan.pattern = "OPO";
            if (d < 3 * plan.noteLength)
                plan.noteLength = static_cast<int32_t>(d / 3.1);
        }
    } else if (HasCode(cur, {365})) {
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
        plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + jitter(-35);
        plan.pattern = "ONONO";
        plan.lowerMark = true;
        // Five notes that do not fit are shortened to a share of the duration, with the longest
        // part left to the last.
        if (d < plan.firstLength + 4 * plan.noteLength) {
            plan.noteLength = static_cast<int32_t>(d / 5.4);
            plan.firstLength = 0;
        }
    } else if (HasCode(cur, {MarkCode::kTrill, 181, 358})) {
        if (!PlanTrill(score, cur, tempo, rate, drum, plan))
            return OrnamentPlan{};
    } else if (HasCode(cur, {362})) {
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
        plan.noteLength = static_cast<int16_t>(tempo * kTempoUnit / std::max(rate, 1) + jitter(-25));
        // The length divides twice below.
        if (plan.noteLength <= 0)
            return OrnamentPlan{};
        plan.pattern = d / plan.noteLength >= 6 ? "PONOPO" : "PONO";
        // Extends the run to about five sevenths of the note and leaves the rest to its last O.
        // With d = 1024 and notes of 50, 5120 / 350 = 14 and k = 4, so five pairs follow PONOPO:
        // 16 notes, the last starting at 750 and lasting 274. A negative k adds nothing.
        const int32_t k = (5 * d / (7 * plan.noteLength) - 6) / 2;
        for (int32_t j = 0; k >= 0 && j <= k; ++j)
            plan.pattern += "PO";
    } else if (HasCode(cur, {370})) {
        plan.kind |= OrnamentKind::kPattern | OrnamentKind::kGenerate;
        plan.noteLength = tempo * kTempoUnit / std::max(rate, 1) + jitter(-25);
        // Climbs to the note from two steps below, M being two letters before O.
        plan.pattern = "MNO";
        if (d < 3 * plan.noteLength)
            plan.noteLength = static_cast<int32_t>(d / 3.4);
    }
    return plan;
}

// Plans flams, drags and ruffs as one figure on the main note, whose index goes out in `main`. The
// caller may use that index only if the plan has kGenerate, since an early return leaves it unset
// here.
OrnamentPlan PlanPercussionGraces(PerformanceScore& score, int32_t i, int32_t tempo, const OrnamentRates& rates,
                                  int32_t& main) {
    OrnamentPlan plan;
    const PerfNote& grace = score.GetNote(i);
    const VzpSettings& settings = score.settings;
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(grace.slot);
    if (!(settings.interpretFlags & Interpret::kOrnaments) || !instrument.IsAnyPercussion())
        return plan;
    // The length of the run is also the distance to the main note.
    const int32_t graces = GraceRunLength(score, i, true);
    main = i + graces;
    if (graces < 1 || graces > kMostPercussionGraces || main >= score.NoteCount())
        return plan;
    const PerfNote& note = score.GetNote(main);
    // Before a roll or a three-stroke tremolo the grace notes keep the host's playing before the beat.
    if (note.slot != grace.slot || !IsNoteEntry(note) || (note.noteFlags & kFontTrillNote) ||
        HasMarkCode(note, MarkCode::kTremolo3) || note.duration <= 0)
        return plan;
    const int32_t rate = TrillRateForNote(grace, instrument, rates, score.prefSet.block.playbackOptions);
    const bool exact = (settings.optionFlags & Option::kExactTremolos) != 0;
    int32_t length = tempo * kTempoUnit / std::max(exact ? kExactDiddleRate : rate, 1);
    if (graces == 1)
        length = static_cast<int32_t>(length * kFlamShare);
    // Three grace strokes of 100 before a note of 256 would take 300 of an allowed 170, so each is
    // cut to 512 / 9 = 56. The random spread is added after this cap.
    if (length * graces > 2 * note.duration / 3)
        length = 2 * note.duration / (3 * graces);
    length += score.Random(-45) * settings.mood / 100;
    if (length <= 0)
        return plan;
    plan.kind = OrnamentKind::kPattern | OrnamentKind::kGenerate;
    // One O for each grace stroke and one for the main note, all on the written pitch.
    plan.pattern.assign(static_cast<size_t>(graces + 1), 'O');
    plan.noteLength = length;
    // A grace count makes LayOutOrnament space the strokes evenly and RealiseOrnament move the
    // whole group ahead of the beat.
    plan.graceCount = graces;
    return plan;
}

// Turns a plan into letters with positions and durations, without touching the score. An empty
// result means that the figure cannot be played on this note; RealiseOrnament then changes
// nothing.
std::vector<OrnamentNote> LayOutOrnament(const OrnamentPlan& plan, const PerfNote& note, bool nextIsNote,
                                         int nextStepsUp, int endingGraces, uint32_t staffFlags) {
    std::vector<OrnamentNote> out;
    const int32_t d = note.duration;
    int32_t length = plan.noteLength;
    if (!(plan.kind & OrnamentKind::kGenerate) || length <= 0 || d <= 0)
        return out;
    const bool tremolo =
        (plan.kind & (OrnamentKind::kTremolo | OrnamentKind::kTwoNoteTremolo | OrnamentKind::kChordTremolo)) != 0;
    const bool pattern = (plan.kind & OrnamentKind::kPattern) != 0;
    int32_t entries = 0;
    double f = 1;
    int32_t accelerated = 0, firstLength = length;
    if (tremolo) {
        entries = plan.count;
    } else if (pattern && (plan.kind & OrnamentKind::kTrill)) {
        const int32_t m = static_cast<int32_t>(plan.pattern.size());
        const bool endsOnNote = !plan.pattern.empty() && plan.pattern.back() == 'O';
        // The number of notes the trill wants, at least three. From here q counts all notes of the
        // trill, the pattern's own included.
        int32_t q = std::max<int32_t>(Rounded(static_cast<double>(d) / length), 3);
        // An even count of notes after the pattern ends the trill on the note, unless the next note is its upper
        // neighbour.
        const auto parity = [&] {
            // Traced for OPOPO with q = 8, whose last letter would be P, on a note without
            // kNotReattacked: with nothing following, or a note one step up, the total is 13 and q
            // becomes 9, ending on O. Before another note the total is 14 and the trill stops on
            // P.
            int32_t total = m + q + (endsOnNote ? 0 : 1);
            if (nextIsNote) {
                if (note.noteFlags & kNotReattacked)
                    total += total % 2 == 0 ? 1 : 0;
                else if (nextStepsUp != 1)
                    total += 1;
            }
            if (total % 2 == 1)
                ++q;
        };
        parity();
        length = d / q;
        // A trill of nine notes or more may start slowly. Its first four notes shrink evenly from
        // f lengths to one, which sums to 4f + 2(1 - f): 5.4 lengths at 1.7, 4.6 at 1.3.
        if (q >= 9 && plan.accelerate) {
            f = (staffFlags & StaffRole::kSolo) ? 1.7 : (staffFlags & StaffRole::kSection) ? 1.5 : 1.4;
            firstLength = length;
            accelerated = static_cast<int32_t>(firstLength * (4 * f + 2 * (1 - f)));
            // The slow start must stay under half of the note. At ten notes of 100, 540 is too
            // much, so f drops to 1.3 and the start takes 460; if even that is too long, the trill
            // stays even.
            if (accelerated >= d / 2) {
                f = 1.3;
                accelerated = static_cast<int32_t>(firstLength * 4.6);
            }
            if (accelerated >= d / 2) {
                accelerated = 0;
                f = 1;
            } else {
                // The rest of the note is shared out anew. With d = 1000 and notes of 50 at f =
                // 1.7, the start takes 270 and 730 / 50 + 4 rounds to 19 notes, before the parity
                // is settled again.
                q = Rounded(static_cast<double>(d - accelerated) / firstLength + 4);
                parity();
                length = (d - accelerated) / std::max(q - 4, 1);
            }
        }
        // Fewer notes, so the last one is held longer: 14 become 10. The step after it restores an
        // ending on the written note, which for OPOPO makes 11.
        if (note.noteFlags & kFermataShort) {
            q = q * 5 / 7;
            if (((q + m) % 2 == 1 && endsOnNote) || ((q + m) % 2 == 0 && !endsOnNote))
                ++q;
        }
        // Two fewer notes keep the last letter and lengthen the last note before the closing grace
        // notes. Ten notes of 100 become eight, the last starting at 700 and lasting 300. At least
        // three remain.
        if (endingGraces >= 1 && q >= 5)
            q -= 2;
        entries = q;
    } else if (pattern) {
        entries = static_cast<int32_t>(plan.pattern.size());
    }
    if (entries <= 0)
        return out;
    // Running time, advanced only by a trill with a slow start, whose notes differ in length.
    int32_t elapsed = 0;
    for (int32_t k = 1; k <= entries; ++k) {
        OrnamentNote g;
        g.letter = pattern ? PatternLetter(plan.pattern, static_cast<size_t>(k)) : 'O';
        const bool last = k == entries;
        if (plan.graceCount >= 1) {
            // Even strokes, the main one included: it does not stretch to the end of the written
            // note.
            g.position = note.position + length * (k - 1);
            g.duration = length;
        } else if (pattern && plan.firstLength >= 1) {
            if (k == 1) {
                g.position = note.position;
                g.duration = plan.firstLength;
            } else {
                // Notes after the first follow it at the plain length, and the last takes whatever
                // is left of the written value.
                g.position = note.position + plan.firstLength + length * (k - 2);
                g.duration = last ? d - plan.firstLength - length * (k - 2) : length;
            }
        } else if (pattern && (plan.kind & OrnamentKind::kAtEnd)) {
            // Positions count back from the end of the note, so the last one ends exactly with it
            // and the first is held until the figure starts.
            g.position = k == 1 ? note.position : note.position + d + length * (k - entries - 1);
            g.duration = k == 1 ? d - length * (entries - 1) : length;
        } else if (tremolo || !last) {
            if (accelerated > 0) {
                g.position = note.position + elapsed;
                // At k = 1 the factor is f, at k = 4 it is 1, and from the fifth note on the plain
                // length applies.
                g.duration = k <= 4 ? static_cast<int32_t>(firstLength * (f + (1 - f) * (k - 1) / 3.0)) : length;
                elapsed += g.duration;
            } else {
                g.position = note.position + length * (k - 1);
                g.duration = length;
            }
        } else if (elapsed >= 1) {
            // The last note runs to the end of the written one and takes up the rounding of the
            // notes before it.
            g.position = note.position + elapsed;
            g.duration = d - elapsed;
        } else {
            g.position = note.position + length * (k - 1);
            g.duration = d - length * (k - 1);
        }
        // One note without length discards the whole figure, so that no partial ornament is
        // inserted.
        if (g.duration <= 0)
            return {};
        out.push_back(g);
    }
    return out;
}

// Adds controller pairs around the written note: one event shortly before it starts, one before it
// ends. It is called with the copy made before the insertion, so it sees the written position and
// duration.
void AddLibraryControllers(PerformanceScore& score, const PerfNote& note, const OrnamentPlan& plan,
                           const UniversalInstrumentProperty& instrument) {
    constexpr int16_t kTrillController = 17, kRollController = 18, kRollSpeedController = 19;
    constexpr int32_t kLead = 32, kReleaseLead = 64;
    const uint16_t options = score.prefSet.block.playbackOptions;
    if (!UsesBellacoreLibrary(instrument))
        return;
    const uint32_t family = instrument.familyWord;
    const int32_t start = note.position - kLead, end = note.position + note.duration - kReleaseLead;
    if ((options & PlaybackOption::kRollControllers) && UniversalInstrumentProperty::IsAnyPercussion(family)) {
        static const struct {
            int16_t keys[2];
            int16_t roll, speed;
        } kDrums[] = {{{35, 36}, 45, 24}, {{56, 57}, 15, 18}, {{59, 60}, 23, 28}};
        constexpr int16_t kTimpaniRoll = 105, kTimpaniSpeed = 20, kRollRelease = 10;
        // Zero stands for "no roll values": a drum whose key is not in the table, and that is no
        // timpani, gets no events.
        int16_t roll = 0, speed = 0;
        if ((family & Family::kIndex) == Family::kTimpani) {
            roll = kTimpaniRoll;
            speed = kTimpaniSpeed;
        }
        for (const auto& drum : kDrums)
            if (note.midiKey == drum.keys[0] || note.midiKey == drum.keys[1]) {
                roll = drum.roll;
                speed = drum.speed;
            }
        if (roll == 0)
            return;
        ControllerEvent(score, note, kRollController, start, roll);
        ControllerEvent(score, note, kRollSpeedController, start, speed);
        ControllerEvent(score, note, kRollController, end, kRollRelease);
        ControllerEvent(score, note, kRollSpeedController, end, kRollRelease);
        // With roll controllers on, percussion ends here and does not reach the trill controllers.
        return;
    }
    if (!(options & PlaybackOption::kTrillControllers))
        return;
    constexpr int16_t kTrillOn = 110, kTrillOff = 64, kStringTremoloOn = 40, kStringTremoloOff = 5;
    // Sustaining instruments get the trill controller for figures and two-note tremolos; other
    // tremolos of bowed strings get the speed controller.
    if ((plan.kind & (OrnamentKind::kPattern | OrnamentKind::kTwoNoteTremolo)) && (family & Family::kSustaining)) {
        ControllerEvent(score, note, kTrillController, start, kTrillOn);
        ControllerEvent(score, note, kTrillController, end, kTrillOff);
    } else if ((plan.kind & OrnamentKind::kTremolo) && (family & Family::kBowedStrings)) {
        ControllerEvent(score, note, kRollSpeedController, start, kStringTremoloOn);
        ControllerEvent(score, note, kRollSpeedController, end, kStringTremoloOff);
    }
}

// Varies the strokes so that a roll swells and fades in short waves. Each stroke's velocity shift
// is the running sum of the wave plus a little noise, less a fixed softening that depends on the
// dynamic level. The accented stroke is left alone; an index of -1 spares none.
void HumanizeRoll(PerformanceScore& score, int16_t level, bool library, uint32_t family, int32_t accented,
                  std::vector<GeneratedEntry>& entries) {
    constexpr int32_t kFewestWaved = 6, kShortestWave = 3, kWaveSpread = 6, kStep = 8, kLibraryLate = 18, kLate = 30;
    constexpr int16_t kSoft = 28, kVerySoft = 30, kLoud = 102, kWidest = 30, kLibraryFrom = 55, kLibraryMiddle = 65,
                      kLibraryPivot = 64;
    constexpr double kSlope = 0.41095892, kLibrarySlope = 0.41666666, kLibraryMiddleSlope = 0.014705882;
    constexpr double kTimpaniDamping = 2.3;
    const auto count = static_cast<int32_t>(entries.size());
    const bool timpani = (family & Family::kIndex) == Family::kTimpani;
    const bool exact = (score.prefSet.block.playbackOptions & PlaybackOption::kExactTiming) != 0;
    double sum = 0, step = 0;
    int32_t left = 0, amplitude = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (k == accented)
            continue;
        GeneratedEntry& entry = entries[static_cast<size_t>(k)];
        if (!exact)
            entry.startShift = static_cast<int16_t>(entry.startShift + score.Random(library ? kLibraryLate : kLate));
        // Too few strokes for a wave: each is just softened a little on its own.
        if (count < kFewestWaved) {
            entry.velocityShift = static_cast<int16_t>(entry.velocityShift - score.Random(7) - 4);
            continue;
        }
        if (left == 0) {
            // A new wave: its length, its depth by the level, and its direction against the last one.
            left = kShortestWave + score.Random(kWaveSpread);
            // A remainder too short for a wave of its own joins this one. With 12 strokes, k = 6
            // and a draw of 4, the sum 4 + 6 + 1 + 3 reaches 12, so the wave takes all six that
            // are left.
            if (left + k + 1 + kShortestWave >= count)
                left = count - k;
            if (library)
                amplitude = level > kLibraryFrom ? static_cast<int32_t>((level - kLibraryFrom) * kLibrarySlope) : 0;
            else
                amplitude = level <= kSoft   ? 0
                            : level >= kLoud ? kWidest
                                             : static_cast<int32_t>((level - kSoft) * kSlope);
            if (!library && (family & Family::kUnpitchedPercussion) &&
                (score.settings.optionFlags & Option::kExactTremolos))
                amplitude /= 2;
            // The wave runs against the sign of the sum, which keeps the sum from drifting away.
            // The first wave goes down, as the sum starts at zero.
            double direction = sum >= 0 ? -kStep - score.Random(kStep) : kStep + score.Random(kStep);
            if (library && level <= kVerySoft)
                direction /= 2;
            if (library && level > kVerySoft && level < kLibraryMiddle)
                amplitude = static_cast<int32_t>(1 + (level - kLibraryPivot) * kLibraryMiddleSlope);
            step = direction / left;
        }
        double value = (library ? score.Random(-3) : score.Random(-7)) + sum - amplitude;
        // At very soft levels the shift is made positive, so that strokes are not pushed below an
        // already low velocity.
        if (level < kVerySoft)
            value = std::abs(value);
        if (timpani)
            value /= kTimpaniDamping;
        entry.velocityShift = static_cast<int16_t>(entry.velocityShift + Rounded(value));
        // The sum moves by an equal part of the wave with each stroke and has covered the whole
        // direction when `left` reaches zero.
        sum += step;
        --left;
    }
}

// Lets a recorded roll or trill play the figure. True means that a mark code on the note now names
// the sample; RealiseOrnament then inserts nothing and leaves the written note sounding.
bool PlaySampledFigure(PerformanceScore& score, int32_t i, const OrnamentPlan& plan, int upperKey) {
    constexpr int16_t kRollTechnique = 800;
    constexpr int kHalfTone = 1, kWholeTone = 2;
    PerfNote& note = score.NoteAt(i);
    const uint32_t family = score.SlotInstrument(note.slot).familyWord;
    if ((plan.kind & OrnamentKind::kUnmeasured) && UniversalInstrumentProperty::IsTimpaniOrUnpitched(family)) {
        // Timpani by the staff's roll technique, other drums by the roll technique of the note's key.
        const bool sampled = (family & Family::kIndex) == Family::kTimpani
                                 ? BuildTechniqueSlots(score, note.slot).slots[TechniqueSlot::kTremolo] != -1
                                 : SelectTechniqueRule(score, kRollTechnique, note.slot, note.midiKey) != -1;
        if (sampled)
            AddMarkCode(note, MarkCode::kSampledRoll);
        return sampled;
    }
    // Both bits have to be set and the pattern must be a plain trill, which shuts out shakes and
    // turns. Chords are left to generated notes.
    constexpr uint16_t kTrillPattern = OrnamentKind::kPattern | OrnamentKind::kTrill;
    if ((plan.kind & kTrillPattern) != kTrillPattern || (plan.pattern != "POPOPO" && plan.pattern != "OPOPO") ||
        note.chordSize > 1)
        return false;
    const TechniqueSlots techniques = BuildTechniqueSlots(score, note.slot);
    // The real distance in semitones, so accidentals and the key signature decide between the
    // half-tone and the whole-tone sample.
    const int interval = upperKey - note.midiKey;
    if (interval == kHalfTone && techniques.slots[TechniqueSlot::kHalfToneTrill] != -1) {
        AddMarkCode(note, MarkCode::kSampledHalfToneTrill);
        return true;
    }
    if (interval == kWholeTone && techniques.slots[TechniqueSlot::kWholeToneTrill] != -1) {
        AddMarkCode(note, MarkCode::kSampledWholeToneTrill);
        return true;
    }
    return false;
}

// How the key signature alters a staff step: 1, 0 or -1. The low byte holds the count of
// accidentals, sharps as 1 to 7 and flats as a negative byte, so 0xFF is one flat.
int KeySigAlteration(int step, int16_t keySignature) {
    const int low = keySignature & 0xFF;
    const int n = low <= 7 ? low : -(256 - low);
    if (n == 0)
        return 0;
    // Steps count from the tonic; this turns them into a letter with C as 0. One sharp and step 6
    // give 6 + 4 = 10, letter 3 or F, which is raised. A high byte of 1 starts two letters lower,
    // as a minor key needs: with one sharp, step 0 is then E.
    const int e = step - (((keySignature >> 8) & 0xFF) == 1 ? 2 : 0) + 4 * n;
    // The second modulo keeps the letter within 0 to 6 for steps below the tonic as well.
    const int f = ((e % 7) + 7) % 7;
    if (n > 0) {
        // A letter's threshold is the number of sharps that come before its own: 0 for F, 1 for C.
        // The flat table holds the number of flats from which the letter is lowered.
        constexpr int kSharpThreshold[7] = {1, 3, 5, 0, 2, 4, 6};
        return n > kSharpThreshold[f] ? 1 : 0;
    }
    constexpr int kFlatThreshold[7] = {6, 4, 2, 7, 5, 3, 1};
    return -n >= kFlatThreshold[f] ? -1 : 0;
}

// The alteration that cancels the key signature on a step: where the key lowers it, the result is
// 1.
int NegatedKeySigAlteration(int step, int16_t keySignature, bool skip) {
    return skip ? 0 : -KeySigAlteration(step, keySignature);
}

// Finds the alterations of the notes above and below. Results, like the near alterations, are
// relative to the key signature, while a mark is absolute. Precedence is mark first, then nearby
// accidentals, then the key; a turn without marks has its own rules.
Neighbours ResolveNeighbours(const OrnamentPlan& plan, int mainKey, int mainAlteration, int upperKey, int lowerKey,
                             int keyUpper, int keyLower, int mark, int nearUpper, int nearLower) {
    Neighbours n;
    n.upper = nearUpper == kNoMark ? 0 : nearUpper;
    n.lower = nearLower == kNoMark ? 0 : nearLower;
    const bool turn = (plan.kind & OrnamentKind::kTurn) != 0;
    if (!turn) {
        if (mark != kNoMark) {
            if (plan.lowerMark)
                n.lower = mark - keyLower;
            else
                n.upper = mark - keyUpper;
        }
    } else if (mark != kNoMark) {
        // A mark on a turn names its upper note.
        n.upper = mark - keyUpper;
    } else {
        // A turn without marks: a semitone below a note a whole tone above its lower neighbour, no augmented
        // second above.
        const int kM = mainAlteration;
        // Within this branch both values are absolute alterations; the key's share comes off again
        // at its end.
        int up = keyUpper, lo = keyLower;
        if (kM == 1 && keyLower < 0)
            lo = 0;
        // Enharmonic neighbours would repeat the main pitch, so the lower one is moved down a
        // semitone and the upper one, below, up a semitone.
        if (mainKey == lowerKey)
            lo = keyLower - 1;
        if (mainKey == upperKey)
            up = keyUpper + 1;
        if (nearUpper != kNoMark)
            up = nearUpper + keyUpper;
        if (nearLower != kNoMark)
            lo = nearLower + keyLower;
        // With whole tones on both sides the lower note is raised: around key 62, 60 becomes 61.
        // This comes after the nearby accidentals and overrides them.
        if (upperKey == mainKey + 2 && mainKey == lowerKey + 2) {
            lo = keyLower + 1;
            up = keyUpper;
        } else if (upperKey == mainKey + 3) {
            // Three semitones up to the next step are narrowed to two.
            up = keyUpper - 1;
            if (mainKey == lowerKey + 2)
                lo = keyLower + 1;
        } else if (mainKey == lowerKey + 3) {
            lo = keyLower + 1;
        }
        n.upper = up - keyUpper;
        n.lower = lo - keyLower;
    }
    // Never wider than a whole tone from the note.
    if (upperKey + n.upper - mainKey >= 3)
        n.upper = mainKey - upperKey + 2;
    if (mainKey - (lowerKey + n.lower) >= 3)
        n.lower = mainKey - lowerKey - 2;
    return n;
}

namespace {

// The plan realised on note i, the first note of its entry: the number of notes inserted after its chord.
int32_t RealiseOrnament(PerformanceScore& score, int32_t i, OrnamentPlan plan) {
    // A copy, since the flags of the written notes are rewritten and entries are inserted before
    // its last use.
    const PerfNote first = score.GetNote(i);
    const bool twoNotes = (plan.kind & OrnamentKind::kTwoNoteTremolo) != 0;
    const bool chordTremolo = (plan.kind & OrnamentKind::kChordTremolo) != 0;
    const bool tremolo = twoNotes || chordTremolo || (plan.kind & OrnamentKind::kTremolo) != 0;
    // A figure on a chord is played on its top note.
    const int16_t ornamented = tremolo ? int16_t{0} : static_cast<int16_t>(first.chordSize - 1);
    const PerfNote cur = score.GetNote(i + ornamented);
    const int16_t keySig = score.MeasureValue(cur.measure, cur.slot);
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(cur.slot);
    const int32_t next = NextEntry(score, i);
    // The next entry counts only when it follows in the same slot and layer; its step decides how
    // a trill ends.
    const bool nextIsNote = next < score.NoteCount() && score.GetNote(next).slot == cur.slot &&
                            score.GetNote(next).layer == cur.layer && IsNoteEntry(score.GetNote(next));
    const int nextStepsUp = nextIsNote ? score.GetNote(next).notePitch0 - cur.notePitch0 : 0;
    // The trill speeds up from a slower start only where the player would: humanized, on its own, not after an
    // ornament.
    const bool afterOrnament =
        i > 1 && score.GetNote(i - 1).slot == cur.slot && (score.GetNote(i - 1).noteFlags & NoteFlag::kOrnamented);
    plan.accelerate = plan.accelerate &&
                      (score.prefSet.block.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills) &&
                      !instrument.IsAnyPercussion() && (plan.kind & OrnamentKind::kTrill) && !tremolo &&
                      !(cur.noteFlags & kNotReattacked) && !afterOrnament;
    const std::vector<OrnamentNote> notes =
        LayOutOrnament(plan, cur, nextIsNote, nextStepsUp, GraceRunAfter(score, i), instrument.staffFlags);
    // Nothing has been changed so far, so the written note plays on as it stands.
    if (notes.empty())
        return 0;
    std::vector<GeneratedEntry> entries(notes.size());
    const int16_t step = cur.notePitch0;
    Neighbours nb;
    if (!tremolo) {
        int nearUpper = kNoMark, nearLower = kNoMark;
        NeighbourAlterations(score, cur.index, kNeighbourReach, nearUpper, nearLower);
        nb = ResolveNeighbours(plan, cur.midiKey, KeySigAlteration(step, keySig) + cur.notePitch1,
                               KeyOf(static_cast<int16_t>(step + 1), 0, keySig),
                               KeyOf(static_cast<int16_t>(step - 1), 0, keySig), KeySigAlteration(step + 1, keySig),
                               KeySigAlteration(step - 1, keySig), AccidentalMark(first), nearUpper, nearLower);
    }
    // Asked before the insertion, because a figure played by a sample needs no notes. The upper
    // key includes the resolved accidental, which tells half-tone from whole-tone trills.
    if (PlaySampledFigure(score, i + ornamented, plan, KeyOf(static_cast<int16_t>(step + 1), nb.upper, keySig)))
        return 0;
    const int thirdKey = KeyOf(static_cast<int16_t>(step + 2), 0, keySig);
    int16_t previousAlteration = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
        GeneratedEntry& entry = entries[k];
        entry.position = notes[k].position;
        entry.duration = notes[k].duration;
        // The first generated note inherits the written flags; the later ones lose the legato
        // start so that the slur does not begin again at each of them.
        uint32_t flags =
            (k == 0 ? cur.noteFlags : cur.noteFlags & ~kLegatoStart) | NoteFlag::kGenerated | NoteFlag::kSounds;
        // Ties come off every generated note, or each would be held into the next; a figure's last
        // note gets them back below.
        flags &= ~NoteFlag::kTies;
        if (tremolo)
            flags |= kLegatoNone | (cur.noteFlags & kTremoloNote);
        if (!(flags & kLegatoNone)) {
            if (k == 0)
                flags |= kLegatoStart;
            // A last note held for more than twice the ornament's length closes the legato.
            if (k + 1 == notes.size() && notes[k].duration > 2 * plan.noteLength)
                flags |= kLegatoEnd;
        }
        // The last note of a figure holds the written note's ties.
        if (k + 1 == notes.size() && !tremolo)
            flags |= cur.noteFlags & NoteFlag::kTies;
        entry.noteFlags = flags;
        if (plan.graceCount >= 1) {
            // The grace strokes sound before the beat and the note on it, where there is room before it.
            if (cur.measure > score.region.startMeasure || cur.position >= kRoomBeforeNote)
                entry.startShift = entry.stopShift = static_cast<int16_t>(-plan.noteLength * plan.graceCount);
            if (static_cast<int32_t>(k) < plan.graceCount)
                entry.velocityShift = static_cast<int16_t>(-kGraceStrokeSoftening);
        }
        if (twoNotes) {
            // Odd strokes play this chord, even ones the next.
            const bool second = k % 2 == 1;
            // Sources are stored as offsets from note i, so those of the second chord reach
            // forward to the next entry.
            const int32_t from = second ? next : i;
            const PerfNote& chord = score.GetNote(from);
            entry.noteFlags = flags | kTwoNoteTremoloNote;
            if (second)
                entry.noteFlags |= (chord.noteFlags & ~NoteFlag::kTies) | kSecondTremoloChord;
            // A chord size of zero is read as one note, so an entry cannot end up empty.
            for (int16_t j = 0; j < std::max<int16_t>(chord.chordSize, 1); ++j) {
                const PerfNote& n = score.GetNote(from + j);
                entry.notes.push_back({n.notePitch0, n.notePitch1, n.midiKey, static_cast<int16_t>(from + j - i)});
            }
            continue;
        }
        if (chordTremolo) {
            // Odd strokes play the chord's first note, even ones its second, a little softer when humanized.
            const int16_t j = static_cast<int16_t>(k % 2);
            const PerfNote& n = score.GetNote(i + j);
            entry.noteFlags = flags | kTwoNoteTremoloNote | (j == 1 ? kSecondTremoloChord : 0);
            if (k > 0 && (score.prefSet.block.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills))
                entry.velocityShift = static_cast<int16_t>(entry.velocityShift - score.Random(5));
            entry.notes.push_back({n.notePitch0, n.notePitch1, n.midiKey, j});
            continue;
        }
        if (tremolo) {
            // A stroke of 300 stops 50 early, which leaves a gap before the next one.
            if (plan.triggeredStrings)
                entry.stopShift = static_cast<int16_t>(entry.stopShift - entry.duration / kTriggeredShortening);
            for (int16_t j = 0; j < first.chordSize; ++j) {
                const PerfNote& n = score.GetNote(i + j);
                entry.notes.push_back({n.notePitch0, n.notePitch1, n.midiKey, j});
            }
            continue;
        }
        GeneratedSlot g;
        g.source = ornamented;
        const char letter = notes[k].letter;
        // The distance of the letter from O is the distance in staff steps, so a new letter needs
        // no case here unless its alteration is special.
        g.step = static_cast<int16_t>(step + (letter - 'O'));
        switch (letter) {
        case 'O':
            g.alteration = cur.notePitch1;
            break;
        case 'P':
            g.alteration = static_cast<int16_t>(nb.upper);
            break;
        case 'N':
            g.alteration = static_cast<int16_t>(nb.lower);
            break;
        case 'Q':
            // Makes a minor third whatever the key: with the note on 60 and the third step on 64,
            // 60 - 64 + 3 = -1 brings it down to 63.
            g.alteration = static_cast<int16_t>(cur.midiKey - thirdKey + 3);
            break;
        default:
            // Letters without a rule, such as M, take over the alteration of the note before, or
            // none at the start of a figure.
            g.alteration = previousAlteration;
            break;
        }
        previousAlteration = g.alteration;
        // The written note keeps its own key; the other letters are worked out from step,
        // alteration and key signature.
        g.key = letter == 'O' ? cur.midiKey : KeyOf(g.step, g.alteration, keySig);
        entry.notes.push_back(g);
    }
    if ((plan.kind & (OrnamentKind::kTremolo | OrnamentKind::kChordTremolo)) && instrument.IsAnyPercussion() &&
        (score.prefSet.block.playbackOptions & PlaybackOption::kHumanizeRollsAndTrills)) {
        // The dynamic in force at the note, or the default level where no marking gives one.
        int16_t level = MarkingLevelAt(score, cur.measure, cur.slot, cur.position);
        if (level < 0)
            level = DefaultDynamicLevel();
        // The roll's attack keeps its accent, unless the roll goes on from a tie.
        const int32_t accented = (cur.noteFlags & NoteFlag::kTiedBack) ? -1 : plan.graceCount;
        HumanizeRoll(score, level, NoteUsesBellacore(score, cur), instrument.familyWord, accented, entries);
    }
    // One bit for each chord note to be silenced. A tremolo replaces the whole chord; a figure on
    // a chord of three replaces the top note only, bit 2, and the lower two go on sounding.
    const uint32_t muted = tremolo ? (1u << first.chordSize) - 1 : 1u << ornamented;
    const int32_t inserted = InsertGeneratedEntries(score, i, entries, muted);
    if (inserted == 0)
        return 0;
    // The second chord of a two-note tremolo sounds only in the strokes.
    if (twoNotes && MuteWrittenEntry(score, next + inserted)) {
        const PerfNote& second = score.GetNote(next + inserted);
        for (int16_t j = 0; j < std::max<int16_t>(second.chordSize, 1); ++j)
            score.NoteAt(next + inserted + j).noteFlags &= kLowFlagsButSounding;
    }
    // The ornamented notes sound no more.
    for (int16_t j = 0; j < first.chordSize; ++j)
        if (muted & (1u << j)) {
            // kOrnamented also tells a trill that follows directly not to start slowly.
            PerfNote& n = score.NoteAt(i + j);
            n.noteFlags = (n.noteFlags & kKeptWhenOrnamented) | NoteFlag::kOrnamented;
        }
    AddLibraryControllers(score, first, plan, instrument);
    return inserted;
}

// The grace note at i played on the beat: the length it takes from the main note (the first note of the next
// entry); 0 when it keeps its own playing.
int32_t GraceOnBeatLength(PerformanceScore& score, int32_t i, const OrnamentRates& rates) {
    const PerfNote& grace = score.GetNote(i);
    const int32_t main = NextEntry(score, i);
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(grace.slot);
    // Settled grace notes, percussion and entries whose successor is not plain keep their own
    // playing, as they do when start and stop data are switched off.
    if ((grace.noteFlags & kGraceSettled) || instrument.IsAnyPercussion() || !NextEntryPlain(score, i) ||
        score.prefSet.block.startStopMode == DataMode::kNoEffect || main >= score.NoteCount())
        return 0;
    const PerfNote& next = score.GetNote(main);
    // The main note must lie in the same measure and be struck anew: a note tied back has no
    // attack to delay.
    if (next.measure != grace.measure || !IsNoteEntry(next) || next.entryNumber == 0 ||
        (next.noteFlags & NoteFlag::kTiedBack))
        return 0;
    // A grace note before a marked note belongs to that note's ornament.
    if (!(next.noteFlags & NoteFlag::kFermata) && next.markCodes[0] != 0)
        return 0;
    int32_t length = 0;
    // Outside baroque playing a lone grace note lasts one note of a trill. Baroque playing and
    // grace figures take their share from the main note: 450 of a quarter, 256 of a dotted eighth.
    if (!(score.settings.optionFlags & Option::kBaroqueOrnaments) && !IsGraceFigure(score, i)) {
        const int32_t tempo = TempoAtNote(score, grace);
        length = tempo * kTempoUnit / std::max(rates.trill, 1) + score.Random(-35) * score.settings.mood / 100;
    } else {
        const int32_t d = next.duration;
        length = d > kDottedEighth    ? kLongGraceNote
                 : d == kDottedEighth ? kDottedEighthGrace
                                      : static_cast<int32_t>(d / kShortGraceShare);
    }
    // The main note has to keep some of its value, so a grace note as long as the main note, or
    // longer, is not moved.
    return length > 0 && length < next.duration ? length : 0;
}

// The grace chord at i sounds on the beat for `length`, the main chord after it for the rest of its value: two
// hidden entries after the main entry, the written grace and main entries silenced. The notes inserted.
int32_t RealiseGraceOnBeat(PerformanceScore& score, int32_t i, int32_t length) {
    const PerfNote grace = score.GetNote(i);
    const int32_t main = NextEntry(score, i);
    const PerfNote written = score.GetNote(main);
    const int16_t graceNotes = std::max<int16_t>(grace.chordSize, 1),
                  mainNotes = std::max<int16_t>(written.chordSize, 1);
    std::vector<GeneratedEntry> entries(2);
    entries[0].position = written.position;
    entries[0].duration = length;
    // The ties are removed because the grace note must stop where the main chord begins.
    entries[0].noteFlags = (grace.noteFlags & ~(NoteFlag::kTies | NoteFlag::kGenerated | NoteFlag::kSounds)) |
                           NoteFlag::kGenerated | NoteFlag::kSounds;
    for (int16_t j = 0; j < graceNotes; ++j) {
        const PerfNote& n = score.GetNote(i + j);
        // Sources count from the main note, so those of the grace chord are negative: grace note
        // 10 before main note 11 gives -1.
        entries[0].notes.push_back(
            GeneratedSlot{n.notePitch0, n.notePitch1, n.midiKey, static_cast<int16_t>(i + j - main)});
    }
    // The two entries together fill exactly the main note's value, so what follows is not moved.
    entries[1].position = written.position + length;
    entries[1].duration = written.duration - length;
    entries[1].noteFlags = written.noteFlags | NoteFlag::kGenerated | kDelayedByGrace | NoteFlag::kSounds;
    for (int16_t j = 0; j < mainNotes; ++j) {
        const PerfNote& n = score.GetNote(main + j);
        entries[1].notes.push_back(GeneratedSlot{n.notePitch0, n.notePitch1, n.midiKey, j});
    }
    const int32_t inserted = InsertGeneratedEntries(score, main, entries, (1u << mainNotes) - 1);
    if (inserted == 0)
        return 0;
    for (int16_t j = 0; j < mainNotes; ++j) {
        PerfNote& n = score.NoteAt(main + j);
        n.noteFlags = (n.noteFlags & kKeptWhenOrnamented) | NoteFlag::kOrnamented;
    }
    // The entries were inserted after the main note, so the indices of the grace chord still hold.
    for (int16_t j = 0; j < graceNotes; ++j) {
        MuteScoreNote(score, i + j, true);
        PerfNote& n = score.NoteAt(i + j);
        n.noteFlags &= kLowFlagsButSounding;
    }
    return inserted;
}

// The bends of note i (the first note of its entry): its articulation's bend, or a bend line into the next note,
// played as pitch bends. True when note i no longer sounds.
bool PlayBends(PerformanceScore& score, int32_t i, const TechniqueSlots& techniques) {
    // The first shape found in this order is played; further shapes on the same note are ignored.
    constexpr uint32_t kShapes[] = {BendShape::kFallOff,   BendShape::kDoit,      BendShape::kRiseAtEnd,
                                    BendShape::kFromBelow, BendShape::kFromAbove, BendShape::kDip,
                                    BendShape::kSmear};
    constexpr uint32_t kSampledFalls = BendShape::kFallOff | BendShape::kDoit | BendShape::kRiseAtEnd;
    const PerfNote cur = score.GetNote(i);
    const uint32_t family = techniques.instrument.familyWord;
    // A trumpet's sampled fall or doit plays it.
    if ((family & Family::kBrass) && (family & Family::kIndex) == Family::kTrumpet &&
        techniques.slots[TechniqueSlot::kTrumpetDoit] != -1 && (cur.passFlags & kSampledFalls))
        return false;
    for (const uint32_t shape : kShapes)
        if (cur.passFlags & shape) {
            // The note itself goes on sounding, so false lets the walk still look for an ornament
            // on it.
            ArticulationBend(score, i, shape, 0);
            return false;
        }
    // A note that already ends a bend does not start another one.
    if (!(cur.passFlags & BendShape::kIntoNext) || (cur.passFlags & BendShape::kBendEnd))
        return false;
    const int32_t next = NextEntry(score, i);
    const PerfNote nxt = score.GetNote(next);
    if (!IsNoteEntry(nxt) || nxt.slot != cur.slot || nxt.layer != cur.layer)
        return false;
    if (IsGraceNote(cur)) {
        // A grace note on 62 before 60 gives -2: a bend from above over two semitones. The grace
        // note itself is then silenced, and equal pitches count as from above.
        const int d = nxt.midiKey - cur.midiKey;
        ArticulationBend(score, i, d < 1 ? BendShape::kFromAbove : BendShape::kFromBelow, std::abs(d));
        return SilenceEntry(score, i);
    }
    // Two bend lines in a row become one bend through the middle note to the third. The first note
    // sounds throughout, so the other two are silenced.
    if (nxt.passFlags & BendShape::kIntoNext) {
        const int32_t after = NextEntry(score, next);
        if (!GlissandoBendFits(score, i, after, 0) || !IsNoteEntry(score.GetNote(after)))
            return false;
        GlissandoBend(score, i, after, next, 0);
        SilenceEntry(score, next);
        SilenceEntry(score, after);
        return false;
    }
    if (!GlissandoBendFits(score, i, next, 0))
        return false;
    // The next note starts with this one, bent to its pitch: this one is silenced, as a glissando's start is.
    if (GlissandoBend(score, i, next, 0, 0) == 2)
        return SilenceEntry(score, i);
    // A grace note the bend leads into is already reached by the bend and would sound twice.
    if (IsGraceNote(nxt))
        SilenceEntry(score, next);
    return false;
}

} // namespace

// One walk from left to right. Ornaments read the notes before them, such as a generated trill
// before a tie, so the order matters.
void OrnamentsPass(PerformanceScore& score) {
    if (!(score.settings.interpretFlags & Interpret::kOrnaments))
        return;
    ShowPassText(kOrnamentsText);
    const OrnamentRates rates = RatesOf(score.prefSet.block);
    const bool bends = (score.settings.interpretFlags & Interpret::kGlissandi) != 0;
    TechniqueSlots techniques;
    // The technique slots are rebuilt only when the slot changes; 0 means that none are loaded
    // yet.
    int16_t techniqueSlot = 0;
    // The count is read anew at every step because the loop inserts notes.
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        const PerfNote& note = score.GetNote(i);
        if (bends && IsNoteEntry(note) && note.chordIndex == 0 && (note.noteFlags & NoteFlag::kSounds) &&
            !(note.noteFlags & NoteFlag::kGenerated) && note.entryNumber != 0 && (note.passFlags & kBendShapes)) {
            if (note.slot != techniqueSlot) {
                techniqueSlot = note.slot;
                techniques = BuildTechniqueSlots(score, note.slot);
            }
            // True means that the bend has silenced the note, so there is nothing left to
            // ornament.
            if (PlayBends(score, i, techniques))
                continue;
        }
        if (IsGraceNote(note) && note.chordIndex == 0 && (note.noteFlags & NoteFlag::kSounds) &&
            !(note.noteFlags & NoteFlag::kGenerated) && !(note.entryFlags & kSecondVoice) && note.entryNumber != 0) {
            int32_t struck = 0;
            // Drum strokes are tried first. GraceOnBeatLength refuses percussion, so a drum's
            // grace notes left out here keep their own playing.
            const OrnamentPlan strokes = PlanPercussionGraces(score, i, TempoAtNote(score, note), rates, struck);
            if (strokes.kind & OrnamentKind::kGenerate) {
                // The figure is realised on the main note, not on the grace note the walk stands
                // on.
                const int32_t inserted = RealiseOrnament(score, struck, strokes);
                if (inserted > 0) {
                    // The grace notes lie before the insertion and keep their indices. They are
                    // silenced only after it succeeded, or they would be lost.
                    for (int32_t g = i; g < struck; ++g) {
                        MuteScoreNote(score, g, true);
                        score.NoteAt(g).noteFlags &= kLowFlagsButSounding;
                    }
                    // Goes to the last inserted note: a single main note at 20 with 4 notes
                    // inserted gives 24, and the loop goes on at 25. The main note is not planned
                    // a second time.
                    i = struck + std::max<int16_t>(score.GetNote(struck).chordSize, 1) - 1 + inserted;
                    continue;
                }
            }
            if (const int32_t length = GraceOnBeatLength(score, i, rates); length > 0) {
                const int32_t main = NextEntry(score, i);
                const int32_t inserted = RealiseGraceOnBeat(score, i, length);
                if (inserted > 0) {
                    i = main + std::max<int16_t>(score.GetNote(main).chordSize, 1) - 1 + inserted;
                    continue;
                }
            }
        }
        // The first note of a sounding entry of the score, in a voice of its own and not held over from before
        // (unless a tremolo's strokes go on over the tie).
        const bool heldOver = (note.noteFlags & NoteFlag::kTiedBack) &&
                              !HasCode(note, {MarkCode::kTremolo1, MarkCode::kTremolo2, MarkCode::kTremolo3});
        if (!IsNoteEntry(note) || note.chordIndex != 0 || (note.noteFlags & NoteFlag::kGenerated) ||
            !(note.noteFlags & NoteFlag::kSounds) || IsGraceNote(note) || (note.entryFlags & kSecondVoice) ||
            heldOver || note.entryNumber == 0)
            continue;
        // The tempo is looked up for each ornament, so note lengths follow tempo changes within
        // the piece.
        const int32_t tempo = TempoAtNote(score, note);
        const OrnamentPlan plan = PlanOrnament(score, i, tempo, rates);
        if (!(plan.kind & OrnamentKind::kGenerate))
            continue;
        // Read before the insertion. The walk steps over the rest of the chord and the inserted
        // notes; a figure that could not be realised adds 0.
        const int32_t chord = std::max<int16_t>(note.chordSize, 1);
        // After a two-note tremolo the walk meets its second chord, which no longer sounds.
        i += chord - 1 + RealiseOrnament(score, i, plan);
    }
}

} // namespace vzp
