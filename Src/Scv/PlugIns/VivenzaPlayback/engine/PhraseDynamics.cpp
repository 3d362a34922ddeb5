/*
 * Splits a slot's music into phrases and gives each one its dynamics, as controller events, a
 * drawn curve or key velocities. One Marking is the working record: it goes in holding a start
 * point, the span search replaces that with the real start and end and sets flags, and the choice
 * of approach reads those results, so the order of the two calls matters. The driving loop then
 * starts the next phrase where the last one ended. Hairpins can hold a phrase open across rests,
 * which is why the search for an end also walks the score's markings.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanLevels.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vzp {
namespace {

constexpr uint32_t kEndsPhrase = PassFlag::kEndsPhrase;
// A rest of a whole quarter ends a phrase of a measure and a half; a longer one a phrase of a measure.
constexpr int32_t kPhraseRest = kQuarter;
// Entries with no duration add this much to the sounding total, so they still bring a phrase
// nearer to its possible end.
constexpr int32_t kZeroDurationCount = 32;
constexpr int32_t kLongTie = 2048;
constexpr int16_t kLeadIn = 23;
constexpr int32_t kLongestTail = 512;
// Sounds shorter than this many hundredths of a second make a phrase of short sounds.
constexpr int32_t kShortSound = 15;

using Point = ScorePoint;
constexpr auto Less = PointBefore;

// The walk of the slot's markings that decides whether the phrase may end before `end`: a hairpin that reaches
// past it keeps it going. Sets kPhraseMeetsSpan when the phrase meets a span.
bool MarkingsLetEnd(const PerformanceScore& score, int16_t slot, Point start, Point end, size_t& cursor, bool& pending,
                    bool notesRemain, bool byFlag, uint32_t& flags) {
    // The walk relies on the order of the markings: those of one slot lie together, and it stops
    // at the first one that starts at or after `end` unless a span is pending.
    bool seen = false;
    for (size_t k = cursor; k < score.markings.size(); ++k) {
        const Marking& m = score.markings[k];
        if (m.slot != slot) {
            if (seen)
                break;
            continue;
        }
        seen = true;
        // An end measure of 0 means the marking has no end of its own; it is then treated as a
        // point at its start.
        const bool hasEnd = m.endMeasure != 0;
        const Point mEnd = hasEnd ? Point{m.endMeasure, m.endPosition} : Point{m.measure, m.position};
        if (Less(mEnd, start))
            continue;
        // An open-ended span was met earlier, perhaps in a previous call, since `pending` belongs
        // to the caller. The next marking that has an end closes it: if that end lies before `end`
        // the phrase may stop, otherwise it goes on. This test comes before the one on `byFlag`,
        // so a flagged note does not override a pending span.
        if (pending) {
            if (!hasEnd)
                continue;
            if (Less(mEnd, end)) {
                pending = false;
                continue;
            }
            return false;
        }
        if (!Less(Point{m.measure, m.position}, end))
            break;
        if (m.flags & MarkingFlag::kSpanFlags)
            flags |= MarkingFlag::kPhraseMeetsSpan;
        // A span that ends exactly at `end` is not before it, so it still counts as holding the
        // phrase.
        if (!(m.flags & MarkingFlag::kSpan) || (hasEnd && Less(mEnd, end)))
            continue;
        flags |= MarkingFlag::kPhraseMeetsSpan;
        // Later calls for the same phrase resume at this span instead of walking the markings from
        // the beginning.
        cursor = k;
        if (notesRemain && !byFlag) {
            if (!hasEnd) {
                pending = true;
                continue;
            }
            return false;
        }
        break;
    }
    // A span still pending here found no closing marking, so it refuses the end.
    return !pending;
}

} // namespace

// Decides in falling priority: instrument family, technique items up to the point, the preference,
// then the default for the instrument's library. `value` is non-zero only if a technique item
// supplied it.
int16_t DynamicApproachAt(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                          int16_t* value) {
    if (value)
        *value = 0;
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
    const uint32_t family = instrument.familyWord;
    const bool sustaining = (family & Family::kSustaining) != 0;
    if (!sustaining && !UniversalInstrumentProperty::IsTimpaniOrUnpitched(family) &&
        !UniversalInstrumentProperty::IsOrgan(family))
        return Approach::kVelocityOnly;
    // The technique items of the slot up to the point: the last one with an approach decides.
    int16_t approach = 0, found = 0;
    // The last match in list order wins, not the one with the latest position, so the result
    // depends on how the spans are ordered. Index 0 is not examined.
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem& item = score.spans[i];
        if (item.slot != slot || !(item.itemFlags & ItemFlag::kTechnique))
            continue;
        if (item.measure > measure || (item.measure == measure && item.position > position))
            continue;
        int16_t mode = item.approach, v = item.approachValue;
        // The item's own approach comes first; the technique definition is read only when that is
        // 0, and the range check protects the index. An item that yields 0 both ways leaves the
        // earlier choice standing.
        if (item.code != ItemCode::kDefaultTechnique && mode == 0 && item.definitionId >= 0 &&
            static_cast<size_t>(item.definitionId) < score.prefSet.techniques.size())
            mode =
                DynamicApproachOf(ReadTechnique(score.prefSet.techniques[static_cast<size_t>(item.definitionId)]), &v);
        if (mode != 0) {
            approach = mode;
            found = v;
        }
    }
    if (approach != 0) {
        if (value)
            *value = found;
        return approach;
    }
    // Timpani, unpitched instruments and organs get this far, so a technique can give them another
    // approach, but the preference cannot.
    if (!sustaining)
        return Approach::kVelocityOnly;
    const int16_t set = score.prefSet.block.dynamicApproach;
    if (set != Approach::kAutomatic)
        return set;
    if (UsesBellacoreLibrary(instrument))
        return Approach::kModulation;
    return PlaysSoloStringLibrary(instrument) ? Approach::kExpressionOnly : Approach::kVolume;
}

int16_t NoteDynamicApproach(const PerformanceScore& score, const PerfNote& note) {
    return DynamicApproachAt(score, note.slot, note.measure, note.position);
}

int16_t PhraseDynamicApproach(const PerformanceScore& score, Marking& phrase) {
    int16_t value = 0;
    const int16_t mode = DynamicApproachAt(score, phrase.slot, phrase.measure, phrase.position, &value);
    // `endLevel` carries the technique's value from here on, or 0 if there was none. The lookup
    // uses the phrase start, so PhraseSpan must have settled that first.
    phrase.endLevel = value;
    return mode;
}

bool SlotUsesBellacore(const PerformanceScore& score, int16_t slot) {
    return UsesBellacoreLibrary(score.SlotInstrument(slot));
}

bool NoteUsesBellacore(const PerformanceScore& score, const PerfNote& note) {
    return SlotUsesBellacore(score, note.slot);
}

// Reads the slot and start point from `ph` and overwrites the start with that of the first
// sounding note. Without such a note, kPhraseHasNotes stays clear and `span` and `levelDiff` are
// not written.
void PhraseSpan(PerformanceScore& score, Marking& ph) {
    const RunRegion& region = score.region;
    ph.flags = 0;
    ph.leadIn = ph.tail = 0;
    // The two points start out the wrong way round, so the comparison after the loop fails if no
    // note was found.
    Point earliest{static_cast<int16_t>(region.endMeasure + 1), 0}, latest{-1, 0};
    bool started = false, finished = false, pending = false;
    int32_t restRun = 0, leadingRest = 0, trailingRest = 0, sounding = 0, longest = 0;
    int32_t tieRun = 0, lastTieRun = 0, firstCounted = 0;
    bool clearTie = false;
    size_t cursor = 0;
    for (int16_t c = ph.measure; c <= region.endMeasure && !finished; ++c) {
        // Until the first note the earliest layer is followed, to find where sound begins; after
        // that the latest-ending one, to find where it stops.
        const int layer = started ? LatestEndingLayer(score, ph.slot, c) : EarliestLayer(score, ph.slot, c);
        if (started && (score.CellFlags(c, ph.slot) & CellFlag::kUserLevels))
            ph.flags |= MarkingFlag::kPhraseUserLevels;
        const LayerRange range = score.GetCell(ph.slot, c).layers[layer];
        const int32_t measureDuration = score.MeasureDuration(c);
        for (int32_t i = range.firstNote; i > 0 && i <= range.lastNote; i = NextEntry(score, i)) {
            const PerfNote& note = score.GetNote(i);
            const bool isNote = IsNoteEntry(note);
            if ((c == ph.measure && note.position < ph.position) || (isNote && !score.ChordSounds(i)) ||
                (!isNote && (note.entryFlags & EntryBit::kNotPlayed)))
                continue;
            const int32_t counted = note.duration == 0 ? kZeroDurationCount : note.duration;
            if (!started) {
                // Rests and grace notes ahead of the first full note do not start the phrase.
                // Their time becomes the leading rest, and the grace notes move the start back
                // later on.
                if (!isNote || IsGraceNote(note)) {
                    restRun += note.duration;
                    continue;
                }
                started = true;
                leadingRest = restRun;
                restRun = 0;
                ph.flags |= MarkingFlag::kPhraseHasNotes;
                earliest = {c, note.position};
                firstCounted = i;
            }
            sounding += counted;
            if (isNote) {
                if (tieRun != 0)
                    lastTieRun = tieRun;
                // A finished tie is kept until the next note, so that its length reaches
                // `lastTieRun` before the reset. Two tied notes of 1024 give 1024, then 2048; the
                // third note stores 2048, which is enough for kPhraseLongTie.
                if (clearTie) {
                    tieRun = 0;
                    clearTie = false;
                }
                if (ChordTiedForward(score, i)) {
                    tieRun = note.duration;
                } else if (ChordTiedBack(score, i)) {
                    tieRun += note.duration;
                    clearTie = true;
                } else {
                    longest = std::max(longest, note.duration);
                }
                longest = std::max(longest, tieRun);
                // Only notes move the end. The position is not wrapped at the barline and may
                // exceed the measure's duration; NextPhraseStart deals with that.
                if (Less(latest, Point{c, note.position + note.duration}))
                    latest = {c, note.position + note.duration};
            }
            int32_t p = i;
            const int32_t rests = PrecedingRestTime(score, p);
            const bool byFlag = (note.passFlags & kEndsPhrase) != 0;
            // In a measure of four quarters, a rest longer than a quarter needs four quarters
            // counted so far, and a rest of exactly a quarter needs six. A flagged note needs
            // neither.
            if (byFlag || (rests > kPhraseRest && sounding >= measureDuration) ||
                (rests == kPhraseRest && sounding >= measureDuration * 3 / 2)) {
                // The current entry is left out of the total that becomes `span`, and added back
                // below if the markings refuse the end.
                if (!byFlag && sounding != 0)
                    sounding -= counted;
                const bool notesRemain = NextEntry(score, p) <= range.lastNote || c < region.endMeasure;
                if (MarkingsLetEnd(score, ph.slot, earliest, latest, cursor, pending, notesRemain, byFlag, ph.flags)) {
                    // What the next layer overhangs lengthens the phrase and shortens the rest
                    // after it by the same amount.
                    const int32_t overhang = NextLayerOverhang(score, i);
                    trailingRest = rests - overhang;
                    latest.position += overhang;
                    finished = true;
                    break;
                }
                if (!byFlag)
                    sounding += counted;
            }
            // `p` was a copy so that `i` still named the current note for the overhang; the walk
            // continues from wherever `p` now stands.
            i = p;
        }
    }
    // A phrase that runs to the end of the music meets the spans inside it as well.
    if (started && !finished)
        MarkingsLetEnd(score, ph.slot, earliest, latest, cursor, pending, false, false, ph.flags);
    if (lastTieRun >= kLongTie)
        ph.flags |= MarkingFlag::kPhraseLongTie;
    // This can make the position negative; PhraseBoundaryEvents borrows from the measure before.
    earliest.position -= GraceCountBefore(score, firstCounted) * score.hostPrefValue;
    ph.measure = earliest.measure;
    ph.position = earliest.position;
    ph.endMeasure = latest.measure;
    ph.endPosition = latest.position;
    if (!Less(earliest, latest))
        ph.flags &= ~MarkingFlag::kPhraseHasNotes;
    ph.leadIn = leadingRest > 0 ? kLeadIn : 0;
    // Half the rest, less one: a rest of 100 gives 49, and 512 or more gives 255. A rest of 1
    // gives -1, which is why the tail is clamped to 0 where it is used.
    ph.tail = trailingRest > 0 ? static_cast<int16_t>(std::min(trailingRest, kLongestTail) / 2 - 1) : 0;
    if (ph.flags & MarkingFlag::kPhraseHasNotes) {
        ph.span = sounding;
        const int32_t tempo =
            (TempoAt(score, ph.measure, ph.position, false) + TempoAt(score, ph.endMeasure, ph.endPosition, false)) / 2;
        // The longest sound is rounded to whole hundredths of a second, so 14.4 counts as short
        // and 14.5 does not. The tempo test prevents a division by zero.
        if (tempo > 0 && std::floor(static_cast<double>(longest) * 6000 / (tempo * kTempoUnit) + 0.5) < kShortSound)
            ph.flags |= MarkingFlag::kPhraseShortSounds;
        // After this call `levelDiff` holds the average of the tempos at both ends of the phrase.
        ph.levelDiff = static_cast<int16_t>(tempo);
    }
}

// Sets the volume just ahead of the phrase and again after its tail. The returned value is that of
// the second insertion alone.
int32_t PhraseBoundaryEvents(PerformanceScore& score, const Marking& ph, int16_t level) {
    const RunRegion& region = score.region;
    PerfEvent e;
    e.kind = ContinuousKind::kVolume;
    e.slot = ph.slot;
    e.measure = ph.measure;
    e.position = ph.position - ph.leadIn - 1;
    // With a lead-in of 23, a phrase at position 0 puts the event at -24, which becomes 4072 in a
    // preceding measure of 4096.
    if (e.position < 0 && e.measure > region.startMeasure) {
        --e.measure;
        e.position += score.MeasureDuration(e.measure);
    }
    e.value = level;
    InsertContinuousEvent(score, e, 0);

    e.measure = ph.endMeasure;
    e.position = ph.endPosition + std::max<int16_t>(ph.tail, 0);
    const int32_t duration = score.MeasureDuration(e.measure);
    if (e.position >= duration) {
        if (e.measure >= region.endMeasure) {
            // Nothing follows the region: the level stays at the end of its last measure.
            e.position = duration;
        } else {
            // An end at 4000 with a tail of 255 in a measure of 4096 lands at 159 in the next one.
            // If that measure is shorter than the excess, its middle is used.
            const int32_t over = e.position - duration;
            ++e.measure;
            const int32_t next = score.MeasureDuration(e.measure);
            e.position = next < over ? next / 2 : over;
        }
    }
    e.value = DynamicLevelAt(score, ph.slot, ph.endMeasure, ph.endPosition);
    return InsertContinuousEvent(score, e, 0);
}

bool PhraseFrom(PerformanceScore& score, int16_t slot, ScorePoint from, Marking& phrase) {
    if (from.measure > score.region.endMeasure)
        return false;
    // A fresh record keeps values of the previous phrase from surviving in fields that PhraseSpan
    // does not write.
    phrase = Marking{};
    phrase.slot = slot;
    phrase.measure = from.measure;
    phrase.position = from.position;
    PhraseSpan(score, phrase);
    return (phrase.flags & MarkingFlag::kPhraseHasNotes) != 0;
}

bool NextPhraseStart(const PerformanceScore& score, const Marking& phrase, ScorePoint& from) {
    // An end that is not past the current start would repeat the same phrase for ever, so the
    // caller is told to stop.
    if (!Less(from, Point{phrase.endMeasure, phrase.endPosition}))
        return false;
    from = {phrase.endMeasure, phrase.endPosition};
    // Position 5000 in a measure of 4096 becomes 904 in the next. The result may lie one measure
    // past the region, which PhraseFrom rejects.
    while (from.measure <= score.region.endMeasure && from.position >= score.MeasureDuration(from.measure)) {
        from.position -= score.MeasureDuration(from.measure);
        ++from.measure;
    }
    return true;
}

void ApplyStaffDynamics(PerformanceScore& score, int16_t slot) {
    const RunRegion& region = score.region;
    const PreferenceBlock& prefs = score.prefSet.block;
    const uint32_t family = score.SlotInstrument(slot).familyWord;
    const bool useController =
        ((family & Family::kSustaining) || UniversalInstrumentProperty::IsTimpaniOrUnpitched(family)) &&
        prefs.crescendoType != kKeyVelocityOnly && prefs.continuousDataMode != DataMode::kNoEffect;
    Point from{region.startMeasure, 0};
    Marking ph;
    while (PhraseFrom(score, slot, from, ph)) {
        ph.mode = PhraseDynamicApproach(score, ph);
        const bool meetsSpan = (ph.flags & MarkingFlag::kPhraseMeetsSpan) != 0;
        // Key velocity alone is chosen here only for a phrase that meets a span; without one, even
        // a velocity approach falls through to the last branch below.
        const bool velocityOnly =
            meetsSpan && (ph.mode == Approach::kVelocityOnly ||
                          (ph.mode == Approach::kVolume &&
                           ((ph.flags & MarkingFlag::kPhraseShortSounds) || prefs.crescendoType == kKeyVelocityOnly)));
        // Levels set by the user rule out a curve. A phrase with no span gets one only through
        // automatic expression or the modulation and expression approaches.
        const bool curve = !velocityOnly && !(ph.flags & MarkingFlag::kPhraseUserLevels) &&
                           ph.mode != Approach::kVelocityOnly &&
                           (meetsSpan || (score.settings.optionFlags & Option::kAutomaticExpression) ||
                            ph.mode == Approach::kModulation || ph.mode == Approach::kExpressionOnly);
        const int16_t level = DynamicLevelAt(score, slot, ph.measure, ph.position);
        int32_t made = 0;
        if (velocityOnly) {
            ResolveVelocitySpans(score, ph);
        } else if (curve) {
            made = PhraseCurve(score, ph);
            // A phrase whose curve could not be drawn (no mark before it) still plays its hairpins, in key
            // velocity, at the levels the curve resolved.
            PlayPhraseSpans(score, ph, made == 0);
        } else {
            PlayPhraseSpans(score, ph, false);
        }
        // The boundary events are left out only when a curve produced events and controllers are
        // in use; otherwise the phrase would have no volume set around it.
        if (!(useController && curve && !velocityOnly && made != 0))
            PhraseBoundaryEvents(score, ph, level);
        if (!NextPhraseStart(score, ph, from))
            break;
    }
    // A span that no phrase met keeps its effect on the notes.
    for (size_t k = 0; k < score.markings.size(); ++k)
        if (!score.markings[k].metByPhrase && score.markings[k].slot == slot &&
            (score.markings[k].flags & MarkingFlag::kSpan))
            ResolveSpanVelocities(score, static_cast<int32_t>(k));
}

} // namespace vzp
