/*
 * Answers questions about a note by walking the score's flat note list. The notes of a chord lie
 * together there, so ChordStart and NextEntry find the bounds of an entry from chordIndex and
 * chordSize, and the walks by entry are built on them. Index 0 stands for no note, so searches
 * return it when nothing is found. A voice is a slot and layer pair, but some searches compare the
 * slot alone. A few functions write flags or codes into the notes, and MarkSlur reads flags that
 * earlier calls may have set, so the order of slurs matters.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace vzp {
namespace {

constexpr int32_t kLongestRestRun = 4095;
constexpr uint32_t kContinuation = 0x80000000;
constexpr int32_t kSixteenth = 256, kEighth = 512;
// The written values of a harp's short notes that lead into a glissando: a 32nd and a 64th.
constexpr int16_t kShortLead = 128, kShorterLead = 64;

bool SameVoice(const PerfNote& a, const PerfNote& b) {
    return a.slot == b.slot && a.layer == b.layer;
}

// The first note of i's chord.
int32_t ChordStart(const PerformanceScore& score, int32_t i) {
    return i - score.GetNote(i).chordIndex;
}

} // namespace

bool IsNoteEntry(const PerfNote& note) {
    return note.index > 0 && (note.entryFlags & EntryBit::kNote) != 0;
}

bool IsGraceNote(const PerfNote& note) {
    return IsNoteEntry(note) && (note.entryFlags & EntryBit::kGrace) != 0;
}

// Works from any note of a chord: note 11 with chordIndex 1 in a chord of 3 gives 11 - 1 + 3 = 13.
// The minimum size of 1 moves past an entry whose chordSize is 0, where a loop would otherwise
// stand still. The result can lie one past the last note, so it needs a bound before it is read.
int32_t NextEntry(const PerformanceScore& score, int32_t i) {
    const PerfNote& note = score.GetNote(i);
    return i - note.chordIndex + std::max<int16_t>(note.chordSize, 1);
}

bool ChordTiedForward(const PerformanceScore& score, int32_t i) {
    const int32_t first = ChordStart(score, i);
    for (int32_t k = first; k < NextEntry(score, i); ++k)
        if (score.GetNote(k).noteFlags & NoteFlag::kTiedForward)
            return true;
    return false;
}

bool ChordTiedBack(const PerformanceScore& score, int32_t i) {
    const int32_t first = ChordStart(score, i);
    for (int32_t k = first; k < NextEntry(score, i); ++k)
        if (score.GetNote(k).noteFlags & NoteFlag::kTiedBack)
            return true;
    return false;
}

bool HasMarkCode(const PerfNote& note, int16_t code) {
    for (const int16_t c : note.markCodes) {
        if (c == 0)
            return false;
        if (c == code)
            return true;
    }
    return false;
}

void AddMarkCode(PerfNote& note, int16_t code) {
    for (int16_t& c : note.markCodes)
        if (c == 0) {
            c = code;
            return;
        }
    note.markCodes[std::size(note.markCodes) - 1] = code;
}

namespace {

int32_t PowerOfTwoNotAbove(int32_t value) {
    int32_t p = 1;
    // Comparing with value / 2 keeps p * 2 from overflowing. A dotted value falls to its plain
    // one: 1536 gives 1024.
    while (value > 0 && p <= value / 2)
        p *= 2;
    return value > 0 ? p : 0;
}

} // namespace

bool KeyAlterationsBefore(const PerformanceScore& score, int32_t p, int16_t (&out)[kStepClasses], int32_t* lead) {
    // Marks a class no note has set yet. It has to differ from 0, because a nearer unaltered note
    // also settles its class and must hide an altered one further back.
    constexpr int16_t kUnset = 0x7FFF;
    std::fill(std::begin(out), std::end(out), kUnset);
    const PerfNote& at = score.GetNote(p);
    int known = 0;
    bool altered = false;
    if (lead)
        *lead = 0;
    // While the scan of p's own measure meets only written short notes, they lead into p.
    bool leading = false;
    // The notes from `last` down to `first`; the nearest sets its class.
    const auto scan = [&](int32_t last, int32_t first) {
        for (int32_t k = last; first > 0 && k >= first && known < kStepClasses; --k) {
            const PerfNote& n = score.GetNote(k);
            // Generated notes neither extend nor break the lead; the first other entry that is not
            // a written short note, rests included, ends it.
            if (leading && !(n.noteFlags & NoteFlag::kGenerated)) {
                leading = IsNoteEntry(n) && (n.notatedDuration == kShortLead || n.notatedDuration == kShorterLead);
                if (leading && lead)
                    *lead = ChordStart(score, k);
            }
            if (!IsNoteEntry(n) || (n.noteFlags & NoteFlag::kGenerated))
                continue;
            int16_t& string = out[StepClass(n.notePitch0)];
            if (string != kUnset)
                continue;
            string = n.notePitch1;
            altered = altered || n.notePitch1 != 0;
            ++known;
        }
    };
    const int layer = std::clamp<int>(at.layer, 0, kLayers - 1);
    const auto layerOf = [&](int16_t slot, int16_t measure) { return score.GetCell(slot, measure).layers[layer]; };
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(at.slot);
    int16_t partner = 0;
    if (instrument.staffFlags & StaffRole::kKeyboardMember)
        partner = static_cast<int16_t>(at.slot + ((instrument.staffFlags & StaffRole::kKeyboardFirst) ? 1 : -1));
    const bool partnerInRegion = partner >= score.region.startSlot && partner <= score.region.endSlot && partner != 0;
    // At position 0 nothing in p's own measure comes before it, so the measure before supplies the
    // settings, unless it lies ahead of the region.
    const int16_t measure = at.position != 0 ? at.measure : static_cast<int16_t>(at.measure - 1);
    if (measure >= 1 && measure >= score.region.startMeasure) {
        const LayerRange own = layerOf(at.slot, measure);
        leading = measure == at.measure;
        // In p's own measure the scan starts just below p's chord, so its chord mates do not count
        // as earlier notes; in the measure before it takes the whole range.
        scan(measure == at.measure ? ChordStart(score, p) - 1 : own.lastNote, own.firstNote);
        leading = false;
        if (partnerInRegion) {
            const LayerRange other = layerOf(partner, measure);
            scan(other.lastNote, other.firstNote);
        }
    }
    for (int16_t& string : out)
        if (string == kUnset)
            string = 0;
    // Written last, so p's own alteration wins over whatever an earlier note set for its class.
    out[StepClass(at.notePitch0)] = at.notePitch1;
    return altered || at.notePitch1 != 0;
}

// Both written values are reduced to powers of two, and the stroke code follows their ratio. From
// 512 to 1024 kTremolo1 becomes kTremolo2, from 512 to 2048 it becomes kTremolo3, and from 1024 to
// 512 kTremolo2 falls back to kTremolo1. Other codes pass unchanged. Each slot of `to` is
// overwritten, so codes it held before are lost.
void ConvertTremoloCodes(const PerfNote& from, PerfNote& to) {
    const int32_t g = PowerOfTwoNotAbove(from.notatedDuration), h = PowerOfTwoNotAbove(to.notatedDuration);
    for (size_t k = 0; k < std::size(from.markCodes); ++k) {
        int16_t code = from.markCodes[k];
        if (g != h) {
            if (code == MarkCode::kTremolo1 && h == 2 * g)
                code = MarkCode::kTremolo2;
            else if (code == MarkCode::kTremolo1 && h >= 4 * g)
                code = MarkCode::kTremolo3;
            else if (code == MarkCode::kTremolo2 && g == 2 * h)
                code = MarkCode::kTremolo1;
            else if (code == MarkCode::kTremolo2 && 2 * g <= h)
                code = MarkCode::kTremolo3;
            else if (code == MarkCode::kTremolo3 && g == 2 * h)
                code = MarkCode::kTremolo2;
            else if (code == MarkCode::kTremolo3 && g == 4 * h)
                code = MarkCode::kTremolo1;
        }
        to.markCodes[k] = code;
    }
}

void OrChordNoteFlags(PerformanceScore& score, int32_t i, uint32_t bits) {
    const int32_t first = ChordStart(score, i);
    for (int32_t k = first; k < NextEntry(score, i) && k < score.NoteCount(); ++k)
        score.NoteAt(k).noteFlags |= bits;
}

void MarkSlur(PerformanceScore& score, int32_t s, int32_t e) {
    OrChordNoteFlags(score, s, NoteFlag::kSlurStart);
    // d is the last note before e's chord, the far end of what lies under the slur. When e's chord
    // starts at or before s there is nothing between, and only the start flags set above remain.
    const int32_t endChord = ChordStart(score, e), d = endChord - 1;
    if (d < s)
        return;
    const PerfNote from = score.GetNote(s), to = score.GetNote(d);
    const auto notBefore = [](const PerfNote& n, int16_t m, int32_t p) {
        return n.measure > m || (n.measure == m && n.position >= p);
    };
    bool shortened = false;
    for (int32_t k = 1; k < score.NoteCount(); ++k) {
        PerfNote& n = score.NoteAt(k);
        // The second notBefore asks from one unit past the end point, so an entry exactly at that
        // point is still under the slur.
        if (n.slot != from.slot || (n.layer != from.layer && n.layer != to.layer) ||
            !notBefore(n, from.measure, from.position) || notBefore(n, to.measure, to.position + 1))
            continue;
        n.noteFlags |= NoteFlag::kLegatoMiddle;
        shortened = shortened || (n.passFlags & PassFlag::kShortenedByOwnData);
    }
    if (shortened)
        return;
    // Notes already carrying kLegatoMiddle, from this call or an earlier one, do not also become
    // slur ends.
    for (int32_t k = endChord; k < NextEntry(score, e) && k < score.NoteCount(); ++k)
        if (!(score.GetNote(k).noteFlags & NoteFlag::kLegatoMiddle))
            score.NoteAt(k).noteFlags |= NoteFlag::kSlurEnd;
}

int32_t RunEnd(const PerformanceScore& score, int32_t i) {
    // A quarter of 1024 does not divide by three, so its triplet eighths come out as 341 or 342
    // and both are accepted.
    constexpr int32_t kTripletEighth = 341, kLongTripletEighth = 342, kTripletEntries = 3;
    const PerfNote& n = score.GetNote(i);
    if (i <= 0 || i >= score.NoteCount() - 1)
        return 0;
    const auto noteOfVoice = [&](int32_t k) {
        return k > 0 && k < score.NoteCount() && IsNoteEntry(score.GetNote(k)) && SameVoice(score.GetNote(k), n);
    };
    const bool tiedBack = ChordTiedBack(score, i);
    int32_t end = 0;
    if (n.duration == kEighth && !tiedBack) {
        const int32_t next = NextEntry(score, i);
        end = OnOffbeatEighth(n) && noteOfVoice(next) && score.GetNote(next).duration > kTripletEighth ? next : 0;
    } else if (n.position % kQuarter == 0 && (n.duration == kTripletEighth || n.duration == kLongTripletEighth)) {
        for (int32_t k = i, walked = 0; walked < kTripletEntries && noteOfVoice(k); ++walked) {
            const int32_t d = score.GetNote(k).duration;
            if (d != kTripletEighth && d != kLongTripletEighth)
                break;
            // The result is the last note of the entry's chord, so three single notes at 20, 21
            // and 22 give 22.
            end = NextEntry(score, k) - 1;
            k = NextEntry(score, k);
        }
    } else if (n.notatedDuration <= kSixteenth && !tiedBack) {
        int32_t k = i;
        // Runs to the first longer note of the voice, which closes the figure: sixteenths at 10 to
        // 13 and a quarter at 14 give 14. If a rest, another voice or the end of the list comes
        // first, there is no figure.
        while (noteOfVoice(k) && score.GetNote(k).notatedDuration <= kSixteenth)
            k = NextEntry(score, k);
        end = noteOfVoice(k) ? k : 0;
    }
    return end == i ? 0 : end;
}

// Adds durations outwards from note i, first along forward ties and then along back ties. An entry
// of 1024 with 512 tied before it and 2048 after it gives 3584. The tie test looks at whole
// chords, and a rest or another voice ends the chain whatever the flags say.
int32_t TieChainDuration(const PerformanceScore& score, int32_t i) {
    const PerfNote& note = score.GetNote(i);
    const auto linked = [&](int32_t k) {
        const PerfNote& n = score.GetNote(k);
        return k > 0 && k < score.NoteCount() && IsNoteEntry(n) && SameVoice(n, note);
    };
    int32_t sum = note.duration;
    for (int32_t k = i; ChordTiedForward(score, k);) {
        const int32_t next = NextEntry(score, k);
        if (!linked(next))
            break;
        sum += score.GetNote(next).duration;
        k = next;
    }
    for (int32_t k = ChordStart(score, i); ChordTiedBack(score, k);) {
        const int32_t before = ChordStart(score, k - 1);
        if (!linked(before))
            break;
        sum += score.GetNote(before).duration;
        k = before;
    }
    return sum;
}

int32_t RestAfter(const PerformanceScore& score, int32_t i) {
    if (i <= 0)
        return 0;
    const int32_t next = NextEntry(score, i);
    if (i >= score.NoteCount() - 1 || next >= score.NoteCount())
        return kNoRestEnd;
    const PerfNote& after = score.GetNote(next);
    if (!SameVoice(after, score.GetNote(i)))
        return kNoRestEnd;
    // Only the entry right after is read, so of two rests in a row the first alone counts. The
    // mask takes the low 16 bits of the duration as an unsigned number.
    return IsNoteEntry(after) ? 0 : after.duration & 0xFFFF;
}

// `first` stays bound to the entry p named at the call, even as p moves on. p changes only for a
// rest that was summed, so at a note the caller keeps its index.
int32_t PrecedingRestTime(const PerformanceScore& score, int32_t& p) {
    const PerfNote& first = score.GetNote(p);
    if (p <= 0 || p >= score.NoteCount() || IsNoteEntry(first))
        return 0;
    int32_t sum = 0;
    for (int32_t k = p; k > 0 && k < score.NoteCount(); k = NextEntry(score, k)) {
        const PerfNote& rest = score.GetNote(k);
        if (IsNoteEntry(rest) || !SameVoice(rest, first))
            break;
        sum += rest.duration;
        p = k;
        // Tested after adding, so the rest that passes 4095 is still in the sum: 2048 and 2048
        // return 4096.
        if (sum > kLongestRestRun)
            break;
    }
    return sum;
}

namespace {

// The trill mark of the fonts on a note (the marking recognition sets it).
constexpr uint32_t kFontTrillMark = 0x800000;
// The entry's second flag word marks a grace figure of the score.
constexpr uint16_t kGraceFigureEntry = 0x100;
// The document's own grace option (the playback preferences' grace word).
constexpr uint16_t kDocumentGraceOption = 0x1;
constexpr int32_t kFigureLengths[] = {kEighth, kSixteenth, kSixteenth};

bool GraceBefore(const PerformanceScore& score, int32_t a) {
    const PerfNote& note = score.GetNote(a);
    const PerfNote& before = score.GetNote(ChordStart(score, a) - 1);
    return SameVoice(before, note) && IsGraceNote(before);
}

} // namespace

bool NextEntryPlain(const PerformanceScore& score, int32_t a) {
    if (GraceBefore(score, a))
        return false;
    const PerfNote& note = score.GetNote(a);
    const int32_t next = NextEntry(score, a);
    if (next <= 0 || next >= score.NoteCount())
        return false;
    const PerfNote& n = score.GetNote(next);
    return SameVoice(n, note) && !IsGraceNote(n) && !(n.noteFlags & kFontTrillMark);
}

bool IsGraceFigure(const PerformanceScore& score, int32_t a) {
    const PerfNote& note = score.GetNote(a);
    if (note.entryFlags2 & kGraceFigureEntry)
        return true;
    if ((score.hostPrefFlags & kDocumentGraceOption) || GraceBefore(score, a))
        return false;
    int32_t k = a;
    // With a at 30 and single entries after it, 31 has to last 512, and 32 and 33 have to last 256
    // each. Rests of these lengths match as well.
    for (const int32_t length : kFigureLengths) {
        k = NextEntry(score, k);
        if (k <= 0 || k >= score.NoteCount())
            return false;
        const PerfNote& n = score.GetNote(k);
        if (!SameVoice(n, note) || IsGraceNote(n) || n.duration != length)
            return false;
    }
    return true;
}

// Both layers are read from the same cell, so positions compare directly. For a note ending at
// 1024, a next layer with notes from 0 to 2048 and from 2048 to 3072 gives 1024 + 1024 = 2048.
int32_t NextLayerOverhang(const PerformanceScore& score, int32_t p) {
    const PerfNote& note = score.GetNote(p);
    if (p <= 0 || note.layer >= kLayers - 1)
        return 0;
    const LayerRange& next = score.GetCell(note.slot, note.measure).layers[note.layer + 1];
    if (next.firstNote <= 0 || next.lastNote < next.firstNote || (next.layerFlags & kPlaceholderLayer))
        return 0;
    // An empty frame's stand-in is no entry of the score: the layer keeps nothing sounding.
    if (score.GetNote(next.firstNote).entryNumber == 0 && next.firstNote == next.lastNote)
        return 0;
    const int32_t end = note.position + note.duration;
    int32_t sum = 0;
    for (int32_t k = next.firstNote; k <= next.lastNote; k = NextEntry(score, k)) {
        const PerfNote& e = score.GetNote(k);
        if (!IsNoteEntry(e) && (sum > 0 || e.position > end))
            break;
        if (e.position >= end)
            sum += e.duration;
        else if (e.position + e.duration > end)
            sum += e.position + e.duration - end;
    }
    return sum;
}

int32_t FirstRestInSpan(const PerformanceScore& score, const Marking& from, const Marking& to) {
    // With an endMeasure of 0 the marking's start closes the span in place of an end point.
    const int16_t toMeasure = to.endMeasure != 0 ? to.endMeasure : to.measure;
    const int32_t toPosition = to.endMeasure != 0 ? to.endPosition : to.position;
    const auto before = [](int16_t m1, int32_t p1, int16_t m2, int32_t p2) { return m1 < m2 || (m1 == m2 && p1 < p2); };
    for (int32_t i = score.GetCell(from.slot, from.measure).layers[0].firstNote; i > 0 && i < score.NoteCount();
         i = NextEntry(score, i)) {
        const PerfNote& note = score.GetNote(i);
        // The first layer's notes of the slot lie together, measure after measure.
        if (note.slot != from.slot || note.layer != 0 || before(toMeasure, toPosition, note.measure, note.position))
            break;
        // The walk starts at the measure's first entry, so rests ahead of `from` are passed over.
        // Both ends are inclusive: a rest exactly at the closing point is still found.
        if (!IsNoteEntry(note) && !before(note.measure, note.position, from.measure, from.position))
            return i;
    }
    return 0;
}

// A grace chord ends the run, as a rest or a plain note does. For keys 60, 60 and 62 the result is
// 3, but with samePitch it is 0, not the 2 that matched.
int32_t GraceRunLength(const PerformanceScore& score, int32_t i, bool samePitch) {
    const PerfNote& at = score.GetNote(i);
    int32_t count = 0;
    for (int32_t k = i; k > 0 && k < score.NoteCount(); k = NextEntry(score, k)) {
        const PerfNote& n = score.GetNote(k);
        if (n.slot != at.slot || n.layer != at.layer || !IsGraceNote(n) || n.chordSize > 1)
            break;
        if (samePitch && n.midiKey != at.midiKey)
            return 0;
        ++count;
    }
    return count;
}

int32_t GraceCountBefore(const PerformanceScore& score, int32_t i) {
    const PerfNote& note = score.GetNote(i);
    int32_t count = 0;
    // Steps back chord by chord, so a grace chord counts once. The layer is not compared here.
    for (int32_t k = ChordStart(score, i) - 1; k > 0; k = ChordStart(score, k) - 1) {
        const PerfNote& before = score.GetNote(k);
        if (before.slot != note.slot || !IsGraceNote(before))
            break;
        ++count;
    }
    return count;
}

bool FollowedBySamePitch(PerformanceScore& score, int32_t i, bool generatedOnly) {
    const PerfNote& note = score.GetNote(i);
    if (i <= 0)
        return false;
    // The search starts at the next chord, for every note of a chord alike.
    int32_t n = NextEntry(score, i);
    // Skips note by note, so n can land inside a chord; that is why the chord's first note is
    // worked out again below.
    while (n < score.NoteCount() && !(score.GetNote(n).noteFlags & NoteFlag::kSounds))
        ++n;
    if (n >= score.NoteCount() || score.GetNote(n).slot != note.slot)
        return false;
    const PerfNote& next = score.GetNote(n);
    const int32_t end = note.position + note.duration;
    // A note from 0 to 1024 accepts a start anywhere from 0 to 1024. Across the barline only
    // position 0 of the next measure will do, and only when the note reaches its own measure's
    // end.
    const bool starts =
        (next.measure == note.measure && next.position <= end && next.position >= note.position) ||
        (next.measure == note.measure + 1 && next.position == 0 && end >= score.MeasureDuration(note.measure));
    if (!starts)
        return false;
    const int32_t first = n - next.chordIndex;
    for (int32_t k = first; k < NextEntry(score, first) && k < score.NoteCount(); ++k) {
        PerfNote& candidate = score.NoteAt(k);
        if (candidate.midiKey == note.midiKey && (!generatedOnly || (candidate.noteFlags & NoteFlag::kGenerated))) {
            candidate.passFlags |= kContinuation;
            return true;
        }
    }
    return false;
}

int32_t RestBeforePosition(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position) {
    // At a barline the rests to count lie in the measure before, so the point becomes that
    // measure's end, except in the region's first measure.
    if (position == 0 && measure > score.region.startMeasure) {
        --measure;
        position = score.MeasureDuration(measure);
    }
    int32_t least = kNoLayerRange;
    for (const LayerRange& range : score.GetCell(slot, measure).layers) {
        if (range.firstNote == 0 || range.lastNote < range.firstNote)
            continue;
        int32_t sum = 0;
        for (int32_t k = range.lastNote; k >= range.firstNote; --k) {
            const PerfNote& note = score.GetNote(k);
            if (note.position + note.duration > position)
                continue;
            if (IsNoteEntry(note))
                break;
            sum += note.duration;
        }
        least = std::min(least, sum);
    }
    return least;
}

bool NextEntryIsGrace(const PerformanceScore& score, int32_t i) {
    const int32_t n = NextEntry(score, i);
    if (i <= 0 || n >= score.NoteCount())
        return false;
    const PerfNote& next = score.GetNote(n);
    return next.slot == score.GetNote(i).slot && (next.noteFlags & NoteFlag::kSounds) && IsGraceNote(next);
}

// With a quarter of 1024 the accepted positions are 512, 1536, 2560 and 3584; later ones fail even
// in a longer measure.
bool OnOffbeatEighth(const PerfNote& note) {
    return (note.duration > kSixteenth || note.duration == 0) && note.position % kQuarter == kEighth &&
           note.position < 4 * kQuarter;
}

int32_t NearestSoundingNote(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                            bool notAfter) {
    position = std::max(position, 0);
    const MeasureCell& cell = score.GetCell(slot, measure);
    int32_t best = 0, bestDistance = std::numeric_limits<int32_t>::max();
    for (const LayerRange& range : cell.layers) {
        if (range.firstNote <= 0 || range.lastNote < range.firstNote || (range.layerFlags & kPlaceholderLayer))
            continue;
        for (int32_t i = range.firstNote; i <= range.lastNote; ++i) {
            const PerfNote& note = score.GetNote(i);
            if (!(note.noteFlags & NoteFlag::kSounds) || (notAfter && note.position > position))
                continue;
            const int32_t distance = std::abs(note.position - position);
            // The strict comparison keeps the earlier find on a tie, so a lower layer wins over a
            // higher one.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = ChordStart(score, i);
            }
        }
    }
    return best;
}

// An entry of either kind can take the mark, a rest included. Only one note is flagged, the first
// at the least distance, and an empty layer marks nothing.
void MarkNearestNote(PerformanceScore& score, int16_t slot, int16_t measure, int32_t position) {
    const LayerRange& range = score.GetCell(slot, measure).layers[0];
    int32_t best = 0, bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t i = range.firstNote; i > 0 && i <= range.lastNote && i < score.NoteCount(); ++i) {
        const int32_t distance = std::abs(score.GetNote(i).position - position);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best > 0)
        score.NoteAt(best).noteFlags |= NoteFlag::kFermata;
}

int32_t NearestEntryPosition(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position) {
    // A point at 600 becomes 480, which lies nearer an entry at 0 (480 away) than one at 1024 (544
    // away), while 600 itself would pick 1024.
    const int32_t target = position >= kQuarter ? position : position * 4 / 5;
    const MeasureCell& cell = score.GetCell(slot, measure);
    int32_t best = position, bestDistance = std::numeric_limits<int32_t>::max();
    for (const LayerRange& range : cell.layers) {
        if (range.firstNote <= 0 || range.lastNote < range.firstNote || (range.layerFlags & kPlaceholderLayer))
            continue;
        for (int32_t i = range.firstNote; i <= range.lastNote; ++i) {
            const PerfNote& note = score.GetNote(i);
            if (!IsNoteEntry(note))
                continue;
            if (const int32_t distance = std::abs(note.position - target); distance < bestDistance) {
                bestDistance = distance;
                best = note.position;
            }
        }
    }
    return best;
}

// Only the first note entry of a layer is compared, after any leading rests. Equal starts keep the
// lower layer, and 0 can mean either layer 0 or nothing found.
int EarliestLayer(const PerformanceScore& score, int16_t slot, int16_t measure) {
    const MeasureCell& cell = score.GetCell(slot, measure);
    int best = 0;
    int32_t earliest = std::numeric_limits<int32_t>::max();
    for (int layer = 0; layer < kLayers && cell.layers[layer].firstNote > 0; ++layer) {
        const LayerRange& range = cell.layers[layer];
        for (int32_t k = range.firstNote; k <= range.lastNote; k = NextEntry(score, k)) {
            if (!IsNoteEntry(score.GetNote(k)))
                continue;
            if (score.GetNote(k).position < earliest) {
                earliest = score.GetNote(k).position;
                best = layer;
            }
            break;
        }
    }
    return best;
}

// Each layer is walked to its end, because trailing rests must not count as its ending. With last
// notes ending at 3072 in layer 0 and 4096 in layer 1 the result is 1.
int LatestEndingLayer(const PerformanceScore& score, int16_t slot, int16_t measure) {
    const MeasureCell& cell = score.GetCell(slot, measure);
    int best = 0;
    int32_t latest = std::numeric_limits<int32_t>::min();
    for (int layer = 0; layer < kLayers && cell.layers[layer].firstNote > 0; ++layer) {
        const LayerRange& range = cell.layers[layer];
        int32_t last = 0;
        for (int32_t k = range.firstNote; k <= range.lastNote; k = NextEntry(score, k))
            if (IsNoteEntry(score.GetNote(k)))
                last = k;
        if (last == 0)
            continue;
        const PerfNote& note = score.GetNote(last);
        if (note.position + note.duration > latest) {
            latest = note.position + note.duration;
            best = layer;
        }
    }
    return best;
}

} // namespace vzp
