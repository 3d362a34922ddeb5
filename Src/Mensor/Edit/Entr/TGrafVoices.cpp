/*
 * Separates the two voices of a graph, splits entries and tuplets at a position, and merges the
 * voices again. While apart, each voice is a plain sequence in its own graph, and rests with both
 * filler marks stand in for the gaps in voice 2. SplitAtPosition shows the order of calls:
 * extract, split voice 1, fill, split and clean voice 2, then merge. Entries keep elldur as their
 * place in time, and MergeVoice2 relies on it to decide from which voice-1 entry a run of voice 2
 * hangs.
 */
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"

#include <algorithm>

namespace {

// Filler rests that a voice edit inserts and removes again.
constexpr uint16_t kFillerMarks = ExtraFlag::FillerA | ExtraFlag::FillerB;
constexpr int32_t kLongestFiller = BREVE;
// Filler rests: valid floating rests of at most four whole notes.
constexpr uint32_t kFillerRestFlags = EntryFlag::Valid | EntryFlag::FloatingRest;
constexpr int32_t kLongestFillerRest = 4 * WHOLE;

int32_t EndOf(const TENTRY& e) {
    return e.elldur + e.actdur;
}

// Tuplet cuts fall on this grid of symbolic durations.
constexpr int32_t kTupletCutGrid = 64;

int32_t DivideNearest(int64_t a, int64_t b) {
    // Halves round away from zero on both sides: 7 / 2 gives 4 and -7 / 2 gives -4. The divisor
    // must be positive.
    return static_cast<int32_t>(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

// The symbolic length of the first part of a tuplet of symbolic length u and real length t cut after real time e.
int32_t TupletCutLength(int32_t u, int32_t t, int32_t e) {
    // The product is formed in 64 bits before dividing. For a tuplet of 1536 in the time of 1024
    // cut after 500, the exact value is 750 and the nearest grid point is 768.
    int32_t exact = DivideNearest(int64_t(u) * e, t);
    int32_t cut = DivideNearest(exact, kTupletCutGrid) * kTupletCutGrid;
    // A cut at 0 would leave the first part without length: after real time 10 the exact value 15
    // rounds to 0, and 64 is used instead.
    return cut <= 0 || cut >= u ? kTupletCutGrid : cut;
}

} // namespace

int16_t TGRAF::ExtractVoice2(TGRAF& voice2, int32_t start) {
    // Times are settled while both voices are still together, and the moved entries take theirs
    // along.
    CalcElapsedDurations(start);
    voice2.SetEntryCount(0);
    voice2.tuplets.SetSize(0, false);
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid();) {
        TENTRY& e = entries[i];
        // Launch flags describe the merged layout only; MergeVoice2After sets them again.
        e.ef &= ~EntryFlag::Voice2Launch;
        if (e.IsVoice2()) {
            TENTRY moved = e;
            moved.ef &= ~EntryFlag::Voice2;
            voice2.AppendEntryCopy(moved);
            // The next entry moves into this index, so i does not advance here.
            RemoveEntries(i, 1);
        } else {
            ++i;
        }
    }
    return voice2.GetEntryCount();
}

// sum is where the material so far ends, counted from 0. Entries of length 1024 at 1024 and 3072
// get rests of 1024 at 0 and at 2048. Time after the last entry is not filled.
void TGRAF::FillGapsWithRests() {
    int32_t sum = 0;
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        while (entries[i].elldur > sum) {
            int32_t length = std::min(entries[i].elldur - sum, kLongestFiller);
            // The clef must be read before the insertion, because the rest then takes over index
            // i.
            int16_t clef = entries[i].layout.clef;
            if (!InsertRest(i, sum, length, false))
                return;
            entries[i].xef |= ExtraFlag::FillerA | ExtraFlag::FillerB;
            entries[i].layout.clef = clef;
            sum += length;
            // Follows the entry that the rest pushed back by one.
            ++i;
        }
        sum += entries[i].actdur;
    }
}

void TGRAF::RemoveFillerRests() {
    for (int i = GetEntryCount() - 1; i >= 0; --i) {
        const TENTRY& e = entries[i];
        // A rest with just one of the marks is kept, since both are needed to recognise a filler
        // from FillGapsWithRests.
        if (e.IsValid() && (e.ef & EntryFlag::FloatingRest) && (e.xef & kFillerMarks) == kFillerMarks)
            DeleteEntryAndRecord(i);
    }
}

// Inserts rests of the given total length at index, or at the end when the index is out of range.
// A total of five whole notes becomes a rest of four and a rest of one. A duration of 0 or less
// adds nothing.
void TGRAF::AppendFillerRests(int32_t duration, int16_t clef, uint16_t mark, int16_t index) {
    const int32_t start = GetEntryCount() > 0 && entries[0].IsValid() ? entries[0].elldur : 0;
    int at = index < 0 || index > GetEntryCount() ? GetEntryCount() : index;
    for (; duration > 0; duration -= kLongestFillerRest, ++at) {
        TENTRY rest;
        rest.ef = kFillerRestFlags;
        rest.xef = mark;
        rest.dura = static_cast<int16_t>(std::min(duration, kLongestFillerRest));
        rest.actdur = rest.dura;
        rest.layout.clef = clef;
        if (!InsertEntryCopy(at, rest))
            break;
    }
    // The new rests carry no position of their own, so elapsed times are worked out again from the
    // old start.
    CalcElapsedDurations(start);
}

void TGRAF::PadWithFillerRests(int32_t target, int16_t clef, uint16_t mark, int16_t index) {
    AppendFillerRests(target - GetDuration(), clef, mark, index);
}

void TGRAF::RemoveFillerRests(uint16_t mask) {
    for (int i = GetEntryCount() - 1; i >= 0; --i) {
        const TENTRY& e = entries[i];
        // Any one bit of the mask is enough here, unlike in the version without an argument, which
        // wants both marks.
        if ((e.ef & EntryFlag::FloatingRest) && (e.xef & mask) != 0)
            DeleteEntryAndRecord(i);
    }
}

// Copies the source entries from `from` up to but not including `to`, starting at index. position
// runs along as the end of the last copy, and an entry that starts later gets a filler rest before
// it unless noFill is set. If position is 1024 and the next entry starts at 1536, a rest of 512
// goes in first.
void TGRAF::MergeVoiceEntries(int index, int32_t position, const TGRAF& source, int from, int to, bool asVoice2,
                              bool noFill) {
    for (int k = from; k < to; ++k) {
        const TENTRY* e = source.GetEntry(k);
        if (!e)
            break;
        if (!noFill && e->elldur > position) {
            InsertRest(index, position, e->elldur - position, asVoice2);
            entries[index].xef |= ExtraFlag::FillerA | ExtraFlag::FillerB;
            ++index;
        }
        TENTRY copy = *e;
        if (asVoice2)
            copy.ef |= EntryFlag::Voice2;
        else
            copy.ef &= ~(EntryFlag::Voice2 | EntryFlag::Voice2Launch);
        InsertEntryCopy(index++, copy);
        position = EndOf(copy);
    }
}

// The run starts counting at the launching entry's own time, so a voice-2 entry that begins later
// is led in by a filler rest.
void TGRAF::MergeVoice2After(int index, const TGRAF& source, int from, int to, bool noFill) {
    TENTRY* launch = GetEntry(index);
    if (!launch)
        return;
    launch->ef |= EntryFlag::Voice2Launch;
    MergeVoiceEntries(index + 1, launch->elldur, source, from, to, true, noFill);
}

// Prepares both voices for a merge at a split position when voice 2 reaches beyond it. If voice 1
// ends at 1024, the position is 2048 and voice 2 ends at 4096, voice 1 gets rests from 1024 to
// 2048 and from 2048 to 4096. That gives the second half of voice 2 an entry to hang from.
void TGRAF::PadVoices(TGRAF& voice2, int32_t position, bool noFill) {
    int n2 = voice2.GetEntryCount();
    if (position == 0 || n2 == 0)
        return;
    int32_t end2 = EndOf(voice2.entries[n2 - 1]);
    if (position >= end2)
        return;
    int32_t end1 = GetEntryCount() > 0 ? EndOf(entries[GetEntryCount() - 1]) : 0;
    if (end1 <= position) {
        if (!noFill && end1 < position)
            InsertRest(GetEntryCount(), end1, position - end1, false);
        InsertRest(GetEntryCount(), position, end2 - position, false);
    }
    // Finds the first voice-2 entry that starts at or after the position. If the last one starts
    // earlier, the test below fails and nothing is added.
    int first = n2 - 1;
    while (first > 0 && voice2.entries[first - 1].elldur >= position)
        --first;
    if (!noFill && voice2.entries[first].elldur > position)
        voice2.InsertRest(first, position, voice2.entries[first].elldur - position, false);
}

// Moves the entries of voice2 into this graph and leaves voice2 empty. The position matters only
// for padding, and 0 means no padding.
void TGRAF::MergeVoice2(TGRAF& voice2, int32_t position, bool noFill) {
    int n2 = voice2.GetEntryCount();
    if (n2 == 0)
        return;
    // Without a voice 1 the other voice takes its place, so the entries lose their voice-2 flags.
    if (GetEntryCount() == 0) {
        MergeVoiceEntries(0, 0, voice2, 0, n2, false, true);
        voice2.SetEntryCount(0);
        return;
    }
    PadVoices(voice2, position, noFill);
    // The padding may have added a rest to voice2.
    n2 = voice2.GetEntryCount();
    // Walk both graphs backwards: a voice-2 entry starting with a voice-1 entry closes a run launched there.
    int pendingEnd = n2;
    // Insertions happen behind i, so going backwards keeps the indexes still to be visited valid.
    // With voice 1 at 0, 1024, 2048 and voice 2 at 0, 512, 2048, the entry at 2048 forms one run,
    // then 512 passes over 1024 and joins the entry at 0 in a second run.
    int j = n2 - 1;
    int i = GetEntryCount() - 1;
    while (i >= 0 && j >= 0) {
        if (voice2.entries[j].elldur > entries[i].elldur) {
            --j;
        } else if (voice2.entries[j].elldur == entries[i].elldur) {
            MergeVoice2After(i, voice2, j, pendingEnd, noFill);
            pendingEnd = j;
            --j;
            --i;
        } else {
            --i;
        }
    }
    if (pendingEnd > 0) {
        if (i < 0) {
            // Voice-2 entries before the first voice-1 entry hang from a rest (or from that entry) at the start.
            int32_t firstStart = entries[0].elldur;
            if (!noFill && firstStart > 0) {
                InsertRest(0, 0, firstStart, false);
                entries[0].xef |= ExtraFlag::FillerA | ExtraFlag::FillerB;
            }
            MergeVoice2After(0, voice2, 0, pendingEnd, noFill);
        } else {
            // Here i is the last voice-1 entry that starts before the remaining run, which
            // therefore hangs from it.
            MergeVoice2After(i, voice2, 0, pendingEnd, noFill);
        }
    }
    voice2.SetEntryCount(0);
    // A launch that is not followed by voice 2 launches nothing.
    for (int k = 0; k < GetEntryCount(); ++k)
        if (entries[k].IsVoice2Launch() && !(k + 1 < GetEntryCount() && entries[k + 1].IsVoice2()))
            entries[k].ef &= ~EntryFlag::Voice2Launch;
}

// Cuts the notated duration in two: 1024 with firstLength 256 becomes 256 and 768. The second part
// gets its own number and stored record. Returns that number, or 0 when there is no split; a first
// length of 0 or of the full duration is no cut.
int32_t TGRAF::SplitEntry(int index, int16_t firstLength, bool tie, bool tupletStartOnSecond) {
    TENTRY* entry = GetEntry(index);
    if (!entry || firstLength == 0 || firstLength == entry->dura)
        return 0;
    // The copy is taken before the entry is shortened, so it starts with the same notes and flags.
    TENTRY second = *entry;
    second.dura = static_cast<int16_t>(entry->dura - firstLength);
    entry->dura = firstLength;
    SetTieFlags(entry, tie, &second);
    if (tupletStartOnSecond)
        second.ef |= EntryFlag::TupletStart;
    else
        second.ef &= ~EntryFlag::TupletStart;
    second.entnum = CreateEntry();
    if (second.entnum == 0)
        return 0;
    ENTRYREC record;
    second.ToRecord(record, 0, 0);
    SaveEntry(record);
    InsertEntryCopy(index + 1, second);
    return second.entnum;
}

// Cuts the entries that sound across the position, in a graph that holds a single voice. Entries
// that start at or after it are left alone.
void TGRAF::SplitEntriesAt(int32_t position, int32_t start, bool tie, bool scratchGraph, bool breakTies) {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& e = entries[i];
        if (e.elldur >= position)
            continue;
        if (breakTies && !tie && e.IsNote()) {
            if (e.elldur == position)
                SetTieFlags(nullptr, false, &e);
            // A note that ends exactly at the position is not cut, but its tie would still reach
            // across.
            if (EndOf(e) == position)
                SetTieFlags(&e, false, nullptr);
        }
        if (e.HasTuplets() && !e.IsGrace() && e.entnum != 0) {
            int16_t order[kMaxEntryTuplets];
            if (GetEntryTupletOrder(e.entnum, order, kMaxEntryTuplets) > 0) {
                int32_t firstReal = 0, secondReal = 0;
                int16_t made = -1;
                // The tuplet is handled as a whole through its first definition. The returned
                // index is the last entry dealt with, so the loop goes on behind it.
                i = SplitTupletAt(i, tie, scratchGraph, order[0], position - e.elldur, position, &firstReal,
                                  &secondReal, &made);
                CalcElapsedDurations(start);
                continue;
            }
        }
        // An entry inside a tuplet that was not cut keeps it whole.
        if ((e.xef & ExtraFlag::InTuplet) || EndOf(e) <= position || e.IsGrace())
            continue;
        TENTRY second = e;
        second.entnum = 0;
        // A piece cut from a piece points to the first source, not to the one between.
        second.origin = e.origin != 0 ? e.origin : e.entnum;
        if (second.origin != 0)
            hasOrigins = 1;
        // An entry at 1024 with length 2048 and a position of 2560 leaves 1536 in the first part
        // and 512 in the second.
        int32_t firstLength = position - e.elldur;
        second.dura = static_cast<int16_t>(e.dura - firstLength);
        second.actdur = second.dura;
        second.elldur = position;
        e.dura = static_cast<int16_t>(firstLength);
        e.actdur = firstLength;
        // A rest marked with FillerA alone becomes FillerB on both halves; a full filler keeps its
        // two marks.
        if ((e.ef & EntryFlag::FloatingRest) && (e.xef & kFillerMarks) == ExtraFlag::FillerA) {
            e.xef = static_cast<uint16_t>((e.xef & ~ExtraFlag::FillerA) | ExtraFlag::FillerB);
            second.xef = e.xef;
        }
        SetTieFlags(&e, tie, &second);
        InsertEntryCopy(i + 1, second);
        ++i;
    }
}

// Cuts one tuplet into two at timeLeft of its real time. Returns the index of the last entry
// before the cut, or the last member when the tuplet stays whole. *newDef stays -1 unless a second
// tuplet was made.
int16_t TGRAF::SplitTupletAt(int index, bool tie, bool scratchGraph, int16_t firstDef, int32_t timeLeft,
                             int32_t position, int32_t* firstReal, int32_t* secondReal, int16_t* newDef) {
    *firstReal = *secondReal = 0;
    *newDef = -1;
    TENTRY* entry = GetEntry(index);
    TupletDef def;
    if (!entry || !entry->IsValid() || entry->entnum == 0 || !def.Load(entry->entnum, firstDef))
        return static_cast<int16_t>(index);
    const int32_t start = entries[0].elldur;
    const int32_t u = def.SymbolicLength(), t = def.ReferenceLength();
    const bool voice2 = entry->IsVoice2();
    int16_t order[kMaxEntryTuplets];
    const int n = GetEntryTupletOrder(entry->entnum, order, kMaxEntryTuplets);
    const int k = static_cast<int>(std::find(order, order + n, firstDef) - order);
    // A cut at the very start or end of the real time needs no division.
    const bool cuts = u > 0 && t > 0 && timeLeft > 0 && timeLeft < t;
    const int32_t cut = cuts ? TupletCutLength(u, t, timeLeft) : u;
    // Smaller tuplets of the entry are cut first, where this one will be: their real time is this one's notated.
    if (cuts && k + 1 < n) {
        int32_t a = 0, b = 0;
        int16_t made = -1;
        SplitTupletAt(index, tie, scratchGraph, order[k + 1], cut, position, &a, &b, &made);
    }
    CalcElapsedDurations(start);

    // The members of the tuplet: the entries of its voice whose notated durations fill its symbolic length, a
    // tuplet nested in it counting as one member of its real length. Stops at the member that starts at `stop`
    // (its index in *found), splitting one that crosses it.
    auto walk = [&](int32_t stop, int* found) {
        int last = index;
        // Counts notated time from the start of the tuplet and ends the walk when the symbolic
        // length is full.
        int32_t sum = 0;
        for (int i = index; i < GetEntryCount() && entries[i].IsValid() && sum < u;) {
            const TENTRY& e = entries[i];
            if (e.IsVoice2() != voice2 || e.IsGrace()) {
                ++i;
                continue;
            }
            if (sum == stop) {
                *found = i;
                return static_cast<int16_t>(last);
            }
            int nestedLast = -1;
            int32_t length = e.dura;
            // Several tuplets may start at this entry; the one that reaches farthest is taken.
            // Those starting at the tuplet's own first entry count only if they come after
            // firstDef in its order.
            for (int r = 0; r < tuplets.GetSize(); ++r) {
                const TupletRec& rec = tuplets[r];
                bool inner = rec.stoff != index || std::find(order + k + 1, order + n, rec.logInci) != order + n;
                if (rec.stoff == i && inner && rec.enoff > nestedLast) {
                    nestedLast = rec.enoff;
                    length = rec.tpDef.ReferenceLength();
                }
            }
            if (sum + length > stop) {
                // A nested tuplet across the cut cannot be divided as a single entry, so *found
                // stays unset and the caller leaves this tuplet whole.
                if (nestedLast >= 0 || SplitEntry(i, static_cast<int16_t>(stop - sum), tie, true) == 0)
                    return static_cast<int16_t>(last);
                *found = i + 1;
                if (scratchGraph)
                    temporaryEntries.Append(entries[i + 1].entnum);
                return static_cast<int16_t>(i);
            }
            sum += length;
            last = std::max(i, nestedLast);
            i = last + 1;
        }
        return static_cast<int16_t>(last);
    };
    int cutIndex = -1;
    if (!cuts) {
        *firstReal = t;
        return walk(u, &cutIndex);
    }
    walk(cut, &cutIndex);
    if (cutIndex < 0)
        return walk(u, &cutIndex);

    TENTRY& second = entries[cutIndex];
    // Tuplet definitions are stored under an entry number, so the first entry of the second part
    // must have one.
    if (second.entnum == 0) {
        ENTRYREC record;
        second.entnum = CreateEntry();
        if (second.entnum == 0)
            return walk(u, &cutIndex);
        second.ToRecord(record, 0, 0);
        SaveEntry(record);
        if (scratchGraph)
            temporaryEntries.Append(second.entnum);
    }
    if (scratchGraph)
        scratch = 1;
    TupletDef firstPart = def, secondPart = def;
    // For 1536 in the time of 1024 cut after 512, the cut is 768, and both parts become 768 in the
    // time of 512.
    firstPart.SetRatioFromDurations(cut, timeLeft);
    secondPart.SetRatioFromDurations(u - cut, t - timeLeft);
    // The first part overwrites the old definition; the second is stored as a new one under its
    // own first entry.
    firstPart.Save(entries[index].entnum, firstDef);
    second.ef |= EntryFlag::TupletStart;
    *newDef = static_cast<int16_t>(secondPart.SaveWithMetatool(second.entnum));
    *firstReal = timeLeft;
    *secondReal = t - timeLeft;
    CalcElapsedDurations(start);
    return static_cast<int16_t>(cutIndex - 1);
}

// Returns the index of the first entry at or after the position once the voices are merged again,
// or -1 if there is none. Position 0 needs no cut and gives index 0.
int16_t TGRAF::SplitAtPosition(int32_t position, bool tie, bool scratch, int32_t start, bool breakTies, bool noFill) {
    if (position == 0)
        return 0;
    TGRAF voice2;
    ExtractVoice2(voice2, start);
    SplitEntriesAt(position, start, tie, scratch, breakTies);
    voice2.CalcElapsedDurations(start);
    // The gaps are filled so that voice 2 keeps its places in time while it is split alone; the
    // fillers go before the merge, which makes its own.
    voice2.FillGapsWithRests();
    voice2.CalcElapsedDurations(start);
    voice2.SplitEntriesAt(position, start, tie, scratch, breakTies);
    voice2.RemoveFillerRests();
    MergeVoice2(voice2, position, noFill);
    CalcElapsedDurations(start);
    // Grace notes with bit 0x4000 in xef are passed over, so the index found belongs to a later
    // entry.
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (entries[i].elldur >= position && !(entries[i].IsGrace() && (entries[i].xef & 0x4000)))
            return static_cast<int16_t>(i);
    return -1;
}
