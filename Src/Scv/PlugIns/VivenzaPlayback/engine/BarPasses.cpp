/*
 * Turns the ends of measures and the held notes of the region into tempo changes and release
 * shifts. MeasureEndKind reads the measure's stored records afresh at each call, and
 * ApplyFinalBars uses its answer to pick the measures that slow down and to decide whether their
 * last notes are released early. ApplyFermatas works from the notes instead: ClassifyLayer finds a
 * holding note in each layer, the latest of them becomes the measure's hold, and the measure is
 * visited again from the end of that hold until no later one is found. Both passes write straight
 * into the score.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/BarPasses.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr uint32_t kBackwardRepeatTag = pdk::FourCC('O', '\x02', 'B', 'R');
constexpr uint32_t kTextRepeatTag = pdk::FourCC('S', 'O', 'R', 'U');
constexpr int32_t kBackwardRepeatBytes = 16, kTextRepeatBytes = 14;
constexpr int kMeasureFlagWord = 5, kDocumentEndsWord = 3;
constexpr uint16_t kTextRepeatBit = 0x0001, kBackwardRepeatBit = 0x0004, kBarlineMask = 0x00F0;
constexpr int kBarlineShift = 4;
constexpr uint16_t kFinalBarline = 5;
constexpr int kTextRepeatKindShift = 4;
constexpr uint16_t kTextRepeatKindMask = 0x7;
constexpr int16_t kTakesValue = 4, kCancels = 1;
// The largest int16_t, so the incident counter stops there without overflowing.
constexpr int16_t kMostTextRepeats = 0x7FFF;
constexpr uint32_t kFinalMeasure = 0x8000000;
constexpr uint32_t kHeldRelease = 0x400;
// A fermata note with either of these bits keeps its ordinary release: kHeldRelease is not set on
// it.
constexpr uint32_t kSlurredOn = 0x2 | 0x4;
constexpr int16_t kPauseMark = 34, kNoPauseMark = 44, kBreathMark = 133;
constexpr uint32_t kGrandPauseRestore = TempoFlag::kRestore;

// A note index of 0 means nothing was found, since the scans here treat only indices above 0 as
// notes.
struct Found {
    int32_t note = 0;
    int16_t kind = 0;
};

// The first note of the layer at or after `from` that holds: a fermata, a pause, or (before any kind is known) a
// breath.
Found ClassifyLayer(PerformanceScore& score, const LayerRange& range, int32_t from, bool kindSet) {
    // Finding a note also changes it: a pause or breath has its stop shifted here and a fermata
    // gets its release flag, before the caller has decided whether the measure is held at all.
    // Grace notes and rests are passed over, and so is everything before `from`, which keeps a
    // hold already handled from being found again when the measure is revisited.
    for (int32_t k = range.firstNote; k > 0 && k <= range.lastNote; k = NextEntry(score, k)) {
        const PerfNote& n = score.GetNote(k);
        if (n.position < from || !IsNoteEntry(n) || IsGraceNote(n))
            continue;
        if (n.noteFlags & NoteFlag::kFermata) {
            if (!(n.noteFlags & kSlurredOn))
                OrChordNoteFlags(score, k, kHeldRelease);
            return {k, FermataKind::kFermata};
        }
        if (kindSet || !HasMarkCode(n, kBreathMark)) {
            if (HasMarkCode(n, kPauseMark) && !HasMarkCode(n, kNoPauseMark)) {
                PauseStopShift(score, k, PauseMode::kLong);
                return {k, FermataKind::kLongPause};
            }
            continue;
        }
        PauseStopShift(score, k, PauseMode::kShort);
        return {k, FermataKind::kShortPause};
    }
    return {};
}

} // namespace

// The sources are asked in a fixed order and later ones override earlier ones: barline or document
// end, then backward repeat, then text repeats. `previous` makes the backward repeat count even
// when the measure is neither the region's last nor an end of the piece.
int16_t MeasureEndKind(const PerformanceScore& score, int16_t measure, bool previous) {
    uint8_t spec[26] = {};
    if (!LoadMeasureSpec(measure, spec))
        return -1;
    const auto flags = static_cast<uint16_t>(WordAt(spec, kMeasureFlagWord * 2));
    int16_t words[52] = {};
    const bool documentEnds = LoadPlaybackPrefs(words) && words[kDocumentEndsWord] != 0;
    // The barline style sits in bits 4 to 7 of the flag word: 0x0050 gives 5, a final barline, and
    // so the result 0.
    int16_t result = ((flags & kBarlineMask) >> kBarlineShift) == kFinalBarline ||
                             (documentEnds && measure == score.document.endMeasure)
                         ? int16_t{0}
                         : int16_t{-1};
    if ((flags & kBackwardRepeatBit) && (measure == score.region.endMeasure || result == 0 || previous)) {
        int16_t key[kKeyWords] = {measure, 0};
        int16_t repeat[kBackwardRepeatBytes / 2] = {};
        int32_t size = sizeof repeat;
        const bool loaded = pdk::SX_LoadEData(kBackwardRepeatTag, key, repeat, &size, kVersion) != 0;
        // A repeat that does not load, or whose first word is not positive, is treated as the end
        // of the piece.
        result = loaded && repeat[0] > 0 ? repeat[0] : int16_t{0};
    }
    if (flags & kTextRepeatBit) {
        for (int16_t incident = 0; incident < kMostTextRepeats; ++incident) {
            int16_t key[kKeyWords] = {measure, incident};
            int16_t text[kTextRepeatBytes / 2] = {};
            int32_t size = sizeof text;
            if (!pdk::SX_LoadEData(kTextRepeatTag, key, text, &size, kVersion))
                break;
            // The kind sits in bits 4 to 6: a word of 0x0040 gives 4, which takes the record's own
            // value and ends the search. Kind 1 only cancels an end of the piece (0 becomes -1);
            // after a repeat count the search goes on to the next record.
            const auto kind =
                static_cast<int16_t>((static_cast<uint16_t>(text[5]) >> kTextRepeatKindShift) & kTextRepeatKindMask);
            if (kind == kTakesValue) {
                result = text[1];
                break;
            }
            if (kind == kCancels && result == 0) {
                result = -1;
                break;
            }
        }
    }
    return result;
}

void ApplyFinalBars(PerformanceScore& score) {
    const RunRegion& region = score.region;
    for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
        int16_t k = MeasureEndKind(score, m, false);
        if (k == 0)
            score.MarkMeasure(m, kFinalMeasure);
        if (k == -1)
            continue;
        // When the closing measure is silent, the slowing belongs to the measure before it, where
        // notes still sound. A ramp already in that measure, or its being the region's first,
        // leaves it as it is.
        const int16_t t = score.SilentMeasure(m) ? static_cast<int16_t>(m - 1) : m;
        if ((score.CellFlags(t, region.startSlot) & CellFlag::kTempoRamp) || t == region.startMeasure)
            continue;
        // A repeat closing the measure before can raise the kind. A kind of 2 or more still slows
        // the music but skips the early release below.
        k = std::max(k, MeasureEndKind(score, static_cast<int16_t>(t - 1), true));
        const int32_t d = score.MeasureDuration(t);
        int32_t latest = 0, sum = 0, count = 0;
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
            bool plays = false;
            for (const LayerRange& range : score.GetCell(slot, t).layers)
                for (int32_t i = range.firstNote; i > 0 && i <= range.lastNote; ++i) {
                    const PerfNote& n = score.GetNote(i);
                    if (!IsNoteEntry(n))
                        continue;
                    plays = true;
                    // Keeps the note that ends last, not the one that starts last; on equal ends
                    // the later index wins.
                    const PerfNote& best = score.GetNote(latest);
                    if (latest == 0 || n.position + n.duration >= best.position + best.duration)
                        latest = i;
                }
            if (plays) {
                // Only slots that play count towards the average level, so resting staves do not
                // pull it down.
                sum += MarkingLevelAt(score, t, slot, d);
                ++count;
            }
        }
        const PerfNote last = score.GetNote(latest);
        if (count == 0 || last.duration <= 0)
            continue;
        FinalBarRitardando(score, t, static_cast<int16_t>(sum / count), last.position, last.duration, k);
        if (k >= 2)
            continue;
        const int32_t end = last.position + last.duration;
        // Each layer is walked from its last note backwards and left at the first note that ends
        // before the final one. A note is released early only if it also reaches the barline: in a
        // measure of 4096, one at 3072 lasting 1024 is, one ending at 3584 is not.
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
            for (const LayerRange& range : score.GetCell(slot, t).layers)
                for (int32_t i = range.lastNote; i > 0 && i >= range.firstNote; --i) {
                    const PerfNote& n = score.GetNote(i);
                    if (n.position + n.duration < end)
                        break;
                    if (IsNoteEntry(n) && n.position + n.duration >= d) {
                        PauseStopShift(score, i, PauseMode::kEarlyRelease);
                        OrChordNoteFlags(score, i, kHeldRelease);
                    }
                }
    }
}

void ApplyFermatas(PerformanceScore& score) {
    const RunRegion& region = score.region;
    int32_t from = 0;
    // Where the last hold ended: the next one slows down from there at the earliest.
    ScorePoint lastHoldEnd{};
    for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
        // The next measure's tempo is read and restored before this one is slowed, so the slowed
        // value cannot leak into it. The silent measure itself runs at two thirds, 120 becoming
        // 80.
        if (score.CellFlags(m, region.startSlot) & CellFlag::kGrandPause) {
            if (m < region.endMeasure)
                AddTempoChange(score, static_cast<int16_t>(m + 1), 0,
                               TempoAt(score, static_cast<int16_t>(m + 1), 0, false), kGrandPauseRestore, 0);
            AddTempoChange(score, m, 0, TempoAt(score, m, 0, false) * 2 / 3, 0, 0);
            continue;
        }
        Found latest, firstPause;
        int16_t kindSet = 0;
        int pauses = 0, playingSlots = 0;
        for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
            bool plays = false;
            for (const LayerRange& range : score.GetCell(slot, m).layers) {
                if (range.firstNote > 0 && !(range.layerFlags & kPlaceholderLayer))
                    plays = plays || IsNoteEntry(score.GetNote(range.firstNote));
                const Found f = ClassifyLayer(score, range, from, kindSet != 0);
                if (f.note == 0)
                    continue;
                kindSet = f.kind;
                pauses += f.kind == FermataKind::kShortPause;
                if (f.kind != FermataKind::kFermata && firstPause.note == 0)
                    firstPause = f;
                if (latest.note == 0 || score.GetNote(f.note).position > score.GetNote(latest.note).position)
                    latest = f;
            }
            playingSlots += plays;
        }
        if (latest.note == 0) {
            from = 0;
            continue;
        }
        if (kindSet == FermataKind::kShortPause && pauses < playingSlots) {
            from = 0;
            continue;
        }
        const PerfNote& held = score.GetNote(latest.note);
        int32_t hold = held.duration, after = held.position + held.duration;
        const int32_t length = score.MeasureDuration(m);
        // A held note without length holds for the whole measure. This also makes the test below
        // fail, so the measure is not visited again.
        if (hold <= 0) {
            hold = length;
            after = 0;
        }
        FermataRamp(score, m, held.position, hold, after, firstPause.note, latest.kind, lastHoldEnd);
        lastHoldEnd = after > 0 && after < length ? ScorePoint{m, after} : ScorePoint{static_cast<int16_t>(m + 1), 0};
        // Steps back so that the loop visits the same measure again for a later hold. With a
        // length of 4096, a hold at 1024 lasting 1024 sets `from` to 2048. The hold is positive
        // here, so `from` grows at each visit and the loop ends.
        if (held.position + hold < length) {
            from = held.position + hold;
            --m;
        } else {
            from = 0;
        }
    }
}

} // namespace vzp
