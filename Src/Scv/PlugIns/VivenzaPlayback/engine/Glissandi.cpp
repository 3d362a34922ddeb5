/*
 * Turns the score's entry-attached glissando and slide lines into sound, either as a pitch bend or
 * as a run of generated notes. GlissandoPass finds the two notes of a line and gathers the facts
 * about them; ChooseGlissando decides from those facts alone, without touching the score. A run
 * then goes through PlayRun, which takes its times from RunTimings and its pitches from the step
 * helpers, and inserts the entries behind the start chord. That insertion moves the later notes of
 * the model, so note indexes beyond the chord taken before it no longer hold. SendPitchBendRange
 * stands apart and puts the bend range into the score's continuous events.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Glissandi.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Ornaments.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PitchBends.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vzp {
namespace {

constexpr int kKeysInOctave = 12;
constexpr int32_t kShortestStepDivisor = 900;
// In semitones: a keyboard glissando of up to and including 8 plays every semitone, a wider one
// keeps to white or black keys.
constexpr int kWideKeyboardInterval = 8;
constexpr int kAcceleratingSteps = 11;
constexpr uint32_t kEntryAttachedShape = 0x40000000;
// Byte offsets into the shape record. A term holds its measure at +2 and its entry number at +4,
// so the start measure is read at 8, the start entry at 10 and the end entry at 40.
constexpr int kGlissShapeBytes = 92, kGlissStartTerm = 6, kGlissEndTerm = 36;
// Values of the glissandoType preference that rule out a bend; kAlwaysDiatonic also forces the
// diatonic run on every instrument.
constexpr int16_t kAlwaysChromatic = 3, kAlwaysDiatonic = 4;

// Note flags: keeps its written timing; a run note but the last.
constexpr uint32_t kKeepsTiming = 0x40000, kRunContinues = 0x80000;
// Drops bit 0 and everything above bit 15, so kKeepsTiming and kRunContinues go as well.
constexpr uint32_t kSoundingBitsCleared = 0xFFFE;
constexpr uint32_t kSecondVoiceEntry = 0x10000000 | 0x20000000;

// The RPN controllers of the pitch-bend range, at their places of the region's first measure.
struct RangeEvent {
    int16_t kind;
    int32_t position;
    // // True for the one event whose value is the preference's range; the others send 0.
    bool range;
};
// The positions rise because MIDI wants the parameter selected before its data arrives.
constexpr RangeEvent kRangeEvents[] = {{11, 3, false}, {12, 3, false}, {13, 4, true}, {14, 5, false}};
constexpr uint32_t kEventAtStart = 0x4;

bool IsWhiteKey(int key) {
    constexpr bool kWhite[kKeysInOctave] = {true,  false, true,  false, true,  true,
                                            false, true,  false, true,  false, true};
    return kWhite[((key % kKeysInOctave) + kKeysInOctave) % kKeysInOctave];
}

// Halves go up in both directions: 3.5 becomes 4, but -3.5 becomes -3.
int32_t RoundedHalfUp(double value) {
    return static_cast<int32_t>(std::floor(value + 0.5));
}

// The key `count` black keys away from `key` in the direction of the sign (the key itself for 0).
int NthBlackKey(int key, int count) {
    // Walks key by key and counts only the black ones: from 60, a count of 2 passes 61 and stops
    // at 63, a count of -1 skips 59 and stops at 58. Leaving 0..127 gives back the starting key,
    // which StepToBlackKey takes as no move.
    const int direction = count >= 0 ? 1 : -1;
    int k = key;
    for (int found = 0; found < std::abs(count);) {
        k += direction;
        if (k < 0 || k > 127)
            return key;
        if (!IsWhiteKey(k))
            ++found;
    }
    return k;
}

// The chord's note positions in the model: its first note and its size.
struct Chord {
    int32_t first = 0;
    int16_t size = 1;
};

// Works from any note of the chord: note 14 with chordIndex 2 gives first 12. The size is at least
// 1, so loops over the chord always reach the note itself.
Chord ChordOf(const PerformanceScore& score, int32_t i) {
    const PerfNote& n = score.GetNote(i);
    return {i - n.chordIndex, std::max<int16_t>(n.chordSize, 1)};
}

// The note of the model that starts the entry; 0 when the model does not hold it.
int32_t FirstNoteOfEntry(const PerformanceScore& score, int32_t entry) {
    // Index 0 is kept as the "not found" answer, so the scan begins at 1. Generated notes are
    // passed over even if they carry the wanted entry number.
    for (int32_t i = 1; i < score.NoteCount() && entry != 0; ++i) {
        const PerfNote& n = score.GetNote(i);
        if (n.entryNumber == entry && n.chordIndex == 0 && !(n.noteFlags & NoteFlag::kGenerated))
            return i;
    }
    return 0;
}

// The run of a glissando in place of its start chord.
void PlayRun(PerformanceScore& score, int32_t s, const GlissandoChoice& choice, int32_t span, int32_t held,
             const int16_t (&strings)[kStepClasses]) {
    const Chord chord = ChordOf(score, s);
    const PerfNote start = score.GetNote(chord.first);
    const int16_t keySig = score.MeasureValue(start.measure, start.slot);
    const int32_t room = score.MeasureDuration(start.measure) - start.position;
    // The room ends at the barline, since the generated entries all belong to the start note's
    // measure. An empty result leaves the written chord as it is.
    const std::vector<RunStep> timings = RunTimings(choice, start.position, held, span, room);
    if (timings.empty())
        return;
    const int sign = choice.steps > 0 ? 1 : -1;
    const int tonicKey = KeyOf(0, 0, keySig);
    std::vector<GeneratedEntry> entries(timings.size());
    for (size_t h = 0; h < timings.size(); ++h) {
        GeneratedEntry& entry = entries[h];
        entry.position = timings[h].position;
        entry.duration = timings[h].duration;
        // Every entry but the last is marked as continuing, so the end of the run can be told from
        // the flags.
        entry.noteFlags = NoteFlag::kGenerated | NoteFlag::kSounds | (h + 1 < timings.size() ? kRunContinues : 0);
        // The first entry has offset 0 and repeats the written chord; the end note is not part of
        // the run. Four chromatic steps up from 60 play 60, 61, 62 and 63, and the written 64
        // follows.
        const int offset = static_cast<int>(h) * sign;
        for (int16_t j = 0; j < chord.size; ++j) {
            const PerfNote& n = score.GetNote(chord.first + j);
            GeneratedSlot g;
            g.source = j;
            if (choice.style & GlissandoStyle::kDiatonic) {
                g.step = static_cast<int16_t>(n.notePitch0 + offset);
                if (choice.style & GlissandoStyle::kWhiteKeys)
                    g.alteration = static_cast<int16_t>(NegatedKeySigAlteration(g.step, keySig, false));
                else if (choice.style & GlissandoStyle::kHarpStrings)
                    g.alteration = strings[StepClass(g.step)];
                else
                    g.alteration = 0;
            } else if (choice.style & GlissandoStyle::kBlackKeys) {
                StepToBlackKey(score, chord.first + j, offset, g.step, g.alteration);
            } else {
                SemitonesToStep(n.midiKey, offset, tonicKey, g.step, g.alteration);
                // The written note keeps its own spelling.
                if (offset == 0) {
                    g.step = n.notePitch0;
                    g.alteration = n.notePitch1;
                }
            }
            // The key is worked out from the finished spelling, so what sounds agrees with the
            // step and alteration stored in the entry.
            g.key = KeyOf(g.step, g.alteration, keySig);
            entry.notes.push_back(g);
        }
    }
    // One bit for each chord note: a chord of three gives binary 111, which silences the whole
    // chord in the frame.
    const uint32_t muted = (1u << chord.size) - 1;
    if (InsertGeneratedEntries(score, chord.first, entries, muted) == 0)
        return;
    // Reached only once the frame has taken the run, so a refusal does not leave the start chord
    // silent in the model. The new notes lie after the chord, so chord.first still points to it.
    for (int16_t j = 0; j < chord.size; ++j)
        score.NoteAt(chord.first + j).noteFlags &= kSoundingBitsCleared;
}

} // namespace

// Counts `from` but not `to`, matching a run that plays its start and stops before the end note:
// 61 to 66 counts 61 and 63 and gives 2, 66 down to 61 counts 66 and 63 and gives -2.
// ChooseGlissando calls this with a black start key, so there only equal keys lead to the fallback
// of 1, and RunTimings makes no run of a single step.
int32_t BlackKeyCount(int from, int to) {
    const int direction = to >= from ? 1 : -1;
    int count = 0;
    for (int k = from; k != to; k += direction)
        if (!IsWhiteKey(k))
            ++count;
    if (count == 0)
        return 1;
    return direction * count;
}

void SemitonesToStep(int key, int semitones, int tonicKey, int16_t& step, int16_t& alteration) {
    static constexpr int16_t kSteps[kKeysInOctave] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    static constexpr int16_t kAlterations[kKeysInOctave] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    const int s = semitones + key - tonicKey;
    const int octave = s / kKeysInOctave;
    const int r = ((s % kKeysInOctave) + kKeysInOctave) % kKeysInOctave;
    // C++ division rounds towards zero, so a distance below the tonic that is no whole octave
    // needs 7 steps taken off. With s = -1 the octave is 0 and r is 11, giving 6 - 7 = -1; with s
    // = -12 the octave is already -1 and the step is -7.
    step = static_cast<int16_t>(kSteps[r] + 7 * octave - (s < 0 && s % kKeysInOctave != 0 ? 7 : 0));
    alteration = kAlterations[r];
}

void StepToBlackKey(const PerformanceScore& score, int32_t i, int n, int16_t& step, int16_t& alteration) {
    const PerfNote& note = score.GetNote(i);
    step = note.notePitch0;
    alteration = note.notePitch1;
    // The black keys are counted on the keyboard itself: a key's scale alone may hold none of them.
    const int key = NthBlackKey(note.midiKey, n);
    if (key == note.midiKey)
        return;
    const int tonicKey = KeyOf(0, 0, score.MeasureValue(note.measure, note.slot));
    SemitonesToStep(note.midiKey, key - note.midiKey, tonicKey, step, alteration);
}

// Depends on nothing but the facts, so the caller may change one and ask again. A returned choice
// with style 0 and no bend means that nothing is played.
GlissandoChoice ChooseGlissando(const GlissandoFacts& f) {
    GlissandoChoice c;
    const int interval = std::abs(f.t - f.u);
    const auto diatonicSteps = [&] { return RoundedHalfUp((f.t - f.u) * 7.0 / kKeysInOctave); };
    // Adds a step away from zero, so the run also plays the key the grace note stands on: 60 to 64
    // has 4 steps and becomes 5, ending on 64 itself.
    const auto towardGrace = [&] {
        if (f.endIsGrace)
            c.steps += c.steps > 0 ? 1 : -1;
    };
    // Steps as long as the span gives, or the shortest steps at the end of the start note.
    const auto spread = [&] {
        // Divides by the steps, so it may run only after the test for 0; towardGrace cannot bring
        // them back to 0.
        c.stepLength = std::abs(f.span / c.steps);
        c.style |= GlissandoStyle::kGenerate;
        if (!f.keepTiming && f.shortest < c.stepLength && f.delay) {
            c.style |= GlissandoStyle::kAtEnd;
            c.stepLength = f.shortest;
        }
    };
    // Tested first, so a harp or the diatonic preference overrides the rules for keyboards and
    // mallets below.
    if (f.harp || f.glissandoType == kAlwaysDiatonic) {
        c.style = GlissandoStyle::kDiatonic | (f.harp && f.harpStrings ? GlissandoStyle::kHarpStrings : 0);
        c.steps = diatonicSteps();
    } else if (f.keyboard || f.mallets) {
        if (f.mallets || interval > kWideKeyboardInterval) {
            // The colour of the start key decides for the whole run. From 60 to 72 the 12
            // semitones give 7 white-key steps; from 61 to 73 BlackKeyCount gives 5.
            if (IsWhiteKey(f.u)) {
                c.style = GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys;
                c.steps = diatonicSteps();
            } else {
                c.style = GlissandoStyle::kBlackKeys;
                c.steps = BlackKeyCount(f.u, f.t);
            }
        } else {
            c.style = GlissandoStyle::kChromatic | GlissandoStyle::kGenerate;
            c.steps = f.t - f.u;
            // Equal keys leave nothing to play and would divide by zero in the next step.
            if (c.steps == 0)
                return {};
            c.stepLength = std::abs(f.span / c.steps);
            if (f.shortest < c.stepLength) {
                c.style |= GlissandoStyle::kAtEnd;
                c.stepLength = f.shortest;
            }
            towardGrace();
            return c;
        }
    } else {
        if (f.otherStaff)
            return {};
        // With a bend range of 12, a leap of 12 semitones is bent and one of 13 becomes a
        // chromatic run.
        if (f.t != f.u && interval <= f.bendRange && f.glissandoType != kAlwaysChromatic &&
            f.glissandoType != kAlwaysDiatonic) {
            c.bend = true;
            return c;
        }
        c.style = GlissandoStyle::kChromatic;
        c.steps = f.t - f.u;
    }
    if (c.steps == 0)
        return {};
    towardGrace();
    spread();
    return c;
}

std::vector<RunStep> RunTimings(const GlissandoChoice& c, int32_t position, int32_t duration, int32_t span,
                                int32_t room) {
    std::vector<RunStep> out;
    const int32_t n = std::abs(c.steps);
    // A single step would only repeat the start note, so it makes no run.
    if (!(c.style & GlissandoStyle::kGenerate) || n <= 1 || c.stepLength <= 0)
        return out;
    int32_t length = c.stepLength;
    const bool atEnd = (c.style & GlissandoStyle::kAtEnd) != 0;
    // The first note holds until the short steps begin. With position 0, duration 1024, length 50
    // and n = 4 it lasts 874, and the others start at 874, 924 and 974, ending exactly at 1024.
    if (atEnd && n < kAcceleratingSteps && duration - length * (n - 1) > 0) {
        out.push_back({position, duration - length * (n - 1)});
        for (int32_t h = 2; h <= n; ++h)
            out.push_back({position + duration + length * (h - n - 1), length});
        return out;
    }
    if (atEnd && n >= kAcceleratingSteps) {
        // The steps speed up towards the end note; the run stays in the start note's measure.
        const double d = std::min(span, room), root = std::sqrt(static_cast<double>(n));
        for (int32_t h = 1; h <= n; ++h) {
            const auto at = static_cast<int32_t>(std::sqrt(h - 1.0) * d / root);
            const auto next = static_cast<int32_t>(std::sqrt(static_cast<double>(h)) * d / root);
            // Too many steps for the time would give one of no length; the whole run is then given
            // up, not just that step.
            if (next - at <= 0)
                return {};
            out.push_back({position + at, next - at});
        }
        return out;
    }
    // Even steps up to the end note, within the start note's measure.
    if (atEnd)
        length = duration / n;
    else if (length * n > room)
        length = room / n;
    // Integer division gives 0 when there are more steps than time units, and then there is no
    // run.
    if (length <= 0)
        return out;
    for (int32_t h = 1; h <= n; ++h)
        out.push_back({position + length * (h - 1), length});
    return out;
}

void SendPitchBendRange(PerformanceScore& score) {
    // A host with instrument slots, the bellacore library and the samplers keep their own bend ranges.
    if (VirtualInstrumentsPresent())
        return;
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot) {
        const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
        if (UsesBellacoreLibrary(instrument) || instrument.IsSamplerLibrary() || instrument.IsSamplerPlayer())
            continue;
        for (const RangeEvent& r : kRangeEvents) {
            PerfEvent e;
            e.kind = r.kind;
            e.slot = slot;
            // All the events go to the start of the region being played, whichever measure that
            // is.
            e.measure = e.endMeasure = score.region.startMeasure;
            e.position = r.position;
            e.value = r.range ? score.prefSet.block.pitchBendRange : 0;
            e.flags = kEventAtStart;
            InsertContinuousEvent(score, e, 0);
        }
    }
}

void GlissandoPass(PerformanceScore& score) {
    if (!(score.settings.interpretFlags & Interpret::kGlissandi))
        return;
    ShowPassText(kGlissandiText);
    const PreferenceBlock& prefs = score.prefSet.block;
    // Kept outside the loop because the search carries its place in the key from one call to the
    // next.
    int16_t key[kKeyWords] = {0, 0};
    uint8_t shape[kGlissShapeBytes] = {};
    while (pdk::SX_NextEData(kSmartShapeTag, key, shape, kGlissShapeBytes, kSmartShapeVersion)) {
        int16_t type = 0, measure = 0;
        uint32_t flags = 0;
        int32_t startEntry = 0, endEntry = 0;
        // The fields are copied out bytewise because some, such as the four flag bytes at offset
        // 2, are not aligned for a direct read.
        std::memcpy(&type, shape, 2);
        std::memcpy(&flags, shape + 2, 4);
        std::memcpy(&measure, shape + kGlissStartTerm + 2, 2);
        std::memcpy(&startEntry, shape + kGlissStartTerm + 4, 4);
        std::memcpy(&endEntry, shape + kGlissEndTerm + 4, 4);
        if ((type != kGlissandoShape && type != kSlideShape) || !(flags & kEntryAttachedShape))
            continue;
        int32_t s = FirstNoteOfEntry(score, startEntry);
        const int32_t e = FirstNoteOfEntry(score, endEntry);
        if (s == 0 || e == 0)
            continue;
        PerfNote start = score.GetNote(s);
        const PerfNote end = score.GetNote(e);
        // kBentNote marks a chord already taken by a line, so a second line from the same chord is
        // passed over.
        if (!(start.noteFlags & NoteFlag::kSounds) || (start.noteFlags & kBentNote) || start.measure != measure ||
            (start.entryFlags & kSecondVoiceEntry))
            continue;
        for (int16_t k = 0; k < start.chordSize; ++k)
            score.NoteAt(s + k).noteFlags |= kBentNote;
        const UniversalInstrumentProperty& instrument = score.SlotInstrument(start.slot);
        const uint32_t family = instrument.familyWord;
        GlissandoFacts facts;
        facts.u = start.midiKey;
        facts.t = end.midiKey;
        facts.harp = UniversalInstrumentProperty::IsHarp(family);
        int16_t strings[kStepClasses] = {};
        int32_t lead = 0, written = 0, held = start.duration;
        facts.harpStrings = facts.harp && KeyAlterationsBefore(score, s, strings, &lead);
        if (facts.harp && lead > 0 && !(start.noteFlags & kKeepsTiming)) {
            // The written chord is remembered because s and start move to the lead note below. The
            // held time must be taken first, from the written start: a lead 512 earlier and a
            // written duration of 1024 give 1536. The span further down is then measured from the
            // lead.
            written = ChordOf(score, s).first;
            held = score.Distance(score.GetNote(lead).measure, score.GetNote(lead).position, start.measure,
                                  start.position) +
                   start.duration;
            // The short notes written before a harp's glissando are its first strings: the run starts on the
            // first of them, and their entries play as written.
            MarkScoreNote(score, lead, ChordOf(score, s).first - lead + 1);
            s = lead;
            start = score.GetNote(s);
            // The run climbs from there to the end note.
            facts.u = start.midiKey;
        }
        facts.mallets = (family & Family::kPitchedPercussion) != 0;
        facts.keyboard = (family & Family::kKeyboard) || (instrument.staffFlags & StaffRole::kKeyboardMember);
        facts.otherStaff = end.slot != start.slot;
        facts.endIsGrace = IsGraceNote(end);
        facts.span = score.Distance(start.measure, start.position, end.measure, end.position);
        facts.shortest = TempoAtNote(score, start) * kTempoUnit / kShortestStepDivisor +
                         score.Random(score.settings.mood * -20 / 100);
        facts.glissandoType = prefs.glissandoType;
        facts.bendRange = prefs.pitchBendRange;
        facts.delay = (prefs.playbackOptions & PlaybackOption::kDelayGlissando) != 0;
        facts.keepTiming = (start.noteFlags & kKeepsTiming) != 0;
        // Notes at the same time, or an end before the start, leave no time for steps or a bend.
        if (facts.span <= 0)
            continue;
        GlissandoChoice choice = ChooseGlissando(facts);
        // A bend that does not fit (into the next measure) is played as a run.
        if (choice.bend && start.midiKey != end.midiKey && GlissandoBendFits(score, s, e, 0)) {
            // The solo-string libraries bend by their own fixed depths.
            const int32_t middle = PlaysSoloStringLibrary(instrument) ? -1 : 0;
            if (GlissandoBend(score, s, e, middle, 0) == 2)
                SilenceEntry(score, s);
            // The repeat plays the measure it goes back to unbent, from its first point.
            if (const int16_t target = RepeatTargetMeasure(start.measure); target > 0) {
                PerfEvent reset;
                reset.kind = ContinuousKind::kPitchBend;
                reset.slot = start.slot;
                reset.measure = target;
                reset.position = 0;
                reset.value = 0;
                reset.flags = EventFlag::kNoAnticipation;
                InsertContinuousEvent(score, reset, 0);
            }
        } else if (choice.bend) {
            // With this type ChooseGlissando cannot answer with a bend again. The keys differ and
            // the staff is the same, so the second answer is a chromatic run.
            facts.glissandoType = kAlwaysChromatic;
            choice = ChooseGlissando(facts);
        }
        if (choice.style & GlissandoStyle::kGenerate) {
            // The run plays the short notes and the written start note: they no longer sound of their own, and
            // the run holds the time they held.
            for (int32_t k = written > 0 ? NextEntry(score, s) : 0; k > 0 && k <= written; k = NextEntry(score, k))
                SilenceEntry(score, k);
            // Comes after the silencing loop, because the inserted notes would move the entries
            // that `written` and k refer to. The chord at s is left out of that loop; PlayRun
            // silences it once the run is in place.
            PlayRun(score, s, choice, facts.span, held, strings);
        }
    }
}

} // namespace vzp
