/*
 * Cuts or repairs the ties that cross the edges of a region, one staff and layer at a time. A tie
 * is held as two flags, one on the note it leaves and one on the note it reaches, so both entries
 * have to be changed together. The breaking functions clear the flags on the edge entry, keep the
 * tone codes of those notes and use them to clear the matching flags outside. The fitting
 * functions work on music already placed and bring both sides into line with the notes now there.
 */
#include "Scv/Edits/RegionTieCuts.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScvRegion.h"

#include <vector>

namespace {

uint32_t TieFlag(bool forward) {
    return forward ? NoteFlag::TiedNext : NoteFlag::TiedPrevious;
}

// The loaded entry with the tie flag taken off the note; a tie from the previous entry taken off asks for the
// accidentals again.
void ClearNoteTie(TENTRY& entry, int note, bool forward) {
    entry.notes[note].flags &= ~TieFlag(forward);
    if (!forward)
        entry.xef |= ExtraFlag::RecomputeAccidentals;
}

// The entry joined to this one in two voices: looking forward from a voice-2 entry, the voice-1 entry that launched
// its run (found along the previous links); looking backward from an entry that launches voice 2, the first
// voice-2 entry after it. 0 for none.
int32_t FindJoinedEntry(const ENTRYREC& record, bool forward) {
    // With entry 10 launching voice 2 and entries 11 and 12 in it, a forward search from 12 passes
    // 11 and returns 10, while a backward search from 10 returns 11.
    if (forward) {
        if (!(record.flags & EntryFlag::Voice2))
            return 0;
        ENTRYREC linked;
        for (int32_t number = record.previous; number != 0; number = linked.previous) {
            if (!LoadEntry(number, linked) || !(linked.flags & EntryFlag::Valid))
                return 0;
            if (!(linked.flags & EntryFlag::Voice2))
                return number;
            // A chain of previous links that comes back to the starting entry ends the search
            // here.
            if (number == record.number)
                return 0;
        }
        return 0;
    }
    ENTRYREC next;
    if ((record.flags & EntryFlag::Voice2Launch) && record.next != 0 && LoadEntry(record.next, next) &&
        (next.flags & EntryFlag::Valid) && (next.flags & EntryFlag::Voice2))
        return record.next;
    return 0;
}

} // namespace

void FindRegionEdgeEntries(const SCVREGION& region, int16_t staff, int layer, int32_t& first, int32_t& last) {
    first = last = 0;
    auto loadFrame = [&](TGRAF& graph, int16_t measure) {
        return graph.LoadFrame(staff, measure, layer, {.percussion = IsPercussionStaffAt(staff, measure, 0)}) != 0;
    };
    TGRAF graph;
    if (loadFrame(graph, region.start.meas))
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
            const TENTRY& e = graph.entries[i];
            // At position 0 the first entry counts even when it is a rest. At a later position a
            // note must start exactly there, so a region that begins inside a note finds none.
            if (region.start.duraPos == 0 || (e.IsNote() && e.elldur == region.start.duraPos)) {
                first = e.entnum;
                break;
            }
        }
    TGRAF endGraph;
    if (!loadFrame(endGraph, region.end.meas))
        return;
    for (int i = 0; i < endGraph.GetEntryCount() && endGraph.entries[i].IsValid(); ++i) {
        const TENTRY& e = endGraph.entries[i];
        // There is no break in this case: each valid entry overwrites the one before, and the last
        // of the frame remains.
        if (region.end.duraPos == kEndOfMeasure) {
            last = e.entnum;
        } else if (e.IsNote() && int64_t{e.elldur} + e.actdur == int64_t{region.end.duraPos} + 1) {
            // The end position is inclusive, hence the 1: a note at 1024 lasting 1024 matches an
            // end position of 2047. The sums are made in 64 bits so that they cannot overflow.
            last = e.entnum;
            break;
        }
    }
}

int CollectTieFlags(int16_t staff, int16_t measure, int startIndex, int32_t entry, bool forward, int16_t* toneCodes,
                    int maxCount, bool clear) {
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return startIndex;
    TENTRY loaded(record);
    const NotePitchContext context(staff, measure, record);
    int index = startIndex;
    bool changed = false;
    for (int n = 0; n < loaded.NoteCount(); ++n) {
        if (!(loaded.notes[n].flags & TieFlag(forward)))
            continue;
        // Clearing stands outside the limit on codes: with startIndex 2, maxCount 4 and three tied
        // notes, all three lose the flag, codes go to indexes 2 and 3, and 4 is returned.
        if (clear) {
            ClearNoteTie(loaded, n, forward);
            changed = true;
        }
        if (index < maxCount) {
            if (toneCodes)
                toneCodes[index] = GetEffectiveToneCode(loaded.notes[n], context);
            ++index;
        }
    }
    if (changed)
        SaveChangedEntry(loaded, record);
    return index;
}

void ClearTieFlagsOnPartner(const int16_t* toneCodes, int16_t staff, int16_t measure, int32_t entry, bool forward,
                            int count) {
    for (int k = 0; toneCodes && k < count; ++k) {
        // The entry is loaded anew for each code, as the pass before may have saved it; writing
        // back an older copy would bring a cleared flag back.
        ENTRYREC record;
        if (!LoadEntry(entry, record))
            return;
        int note = FindNoteByToneCode(record, toneCodes[k], NotePitchContext(staff, measure, record), nullptr);
        if (note < 0) {
            // The joined entry is tried only when the entry itself lacks the tone code. Its load
            // replaces record, so the flag is then cleared and saved on the joined entry.
            const int32_t joined = FindJoinedEntry(record, forward);
            if (joined == 0 || !LoadEntry(joined, record))
                continue;
            note = FindNoteByToneCode(record, toneCodes[k], NotePitchContext(staff, measure, record), nullptr);
        }
        TENTRY loaded(record);
        if (note < 0 || !(loaded.notes[note].flags & TieFlag(forward)))
            continue;
        ClearNoteTie(loaded, note, forward);
        SaveChangedEntry(loaded, record);
    }
}

int CollectTieFlagsWithJoined(int32_t entry, bool forward, int16_t* toneCodes, int maxCount, bool clear, int16_t staff,
                              int16_t measure) {
    if (entry == 0)
        return 0;
    int count = CollectTieFlags(staff, measure, 0, entry, forward, toneCodes, maxCount, clear);
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return count;
    const int32_t joined = FindJoinedEntry(record, forward);
    // The count so far goes in as the start index: the joined entry's codes follow the first ones
    // in the same array, under the same limit.
    if (joined != 0 && joined != entry)
        count = CollectTieFlags(staff, measure, count, joined, forward, toneCodes, maxCount, clear);
    return count;
}

void BreakTiesIntoEntry(int32_t entry, int16_t staff, int16_t measure) {
    int16_t codes[kMostEdgeTies] = {};
    // The entry's own flags go first, since the codes they yield tell which notes of the previous
    // entry to release. Entry 0, or an entry with no tie into it, gives a count of 0 and leaves
    // the neighbour alone.
    const int count = CollectTieFlagsWithJoined(entry, false, codes, kMostEdgeTies, true, staff, measure);
    ENTRYREC record;
    if (count > 0 && LoadEntry(entry, record) && record.previous != 0)
        ClearTieFlagsOnPartner(codes, staff, measure, record.previous, true, count);
}

void BreakTiesOutOfEntry(int32_t entry, int16_t staff, int16_t measure) {
    int16_t codes[kMostEdgeTies] = {};
    const int count = CollectTieFlagsWithJoined(entry, true, codes, kMostEdgeTies, true, staff, measure);
    ENTRYREC record;
    if (count > 0 && LoadEntry(entry, record) && record.next != 0)
        ClearTieFlagsOnPartner(codes, staff, measure, record.next, false, count);
}

namespace {

// The edge entries of the region in every layer of every ordinary staff of its slots, each with its staff.
template <class Fn> void ForEachEdgeOfRegion(const SCVREGION& region, Fn fn) {
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        int16_t firstSlot = 0, lastSlot = 0;
        if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
            return;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            INSTUSED used;
            const int16_t staff = SlotToInst(list, slot, -1, &used);
            // A slot without a staff ends the walk for this layer, while a special or placeholder
            // staff is only passed over.
            if (staff == 0)
                break;
            if (used.IsSpecialStaff() || staff == kPlaceholderStaff)
                continue;
            int32_t first = 0, last = 0;
            FindRegionEdgeEntries(region, staff, layer, first, last);
            fn(staff, first, last);
        }
    }
}

} // namespace

void BreakTiesAtRegionEdges(const SCVREGION& region) {
    ForEachEdgeOfRegion(region, [&](int16_t staff, int32_t first, int32_t last) {
        BreakTiesIntoEntry(first, staff, region.start.meas);
        BreakTiesOutOfEntry(last, staff, region.end.meas);
    });
}

void BreakTiesIntoMeasure(int16_t measure) {
    if (measure <= 1 || measure > MSPEC::CountMeasures())
        return;
    ScvRegion whole;
    whole.SetFullDocument(kScoreIUList, false);
    whole.region.start.meas = whole.region.end.meas = measure;
    whole.region.start.duraPos = 0;
    whole.region.end.duraPos = kEndOfMeasure;
    ForEachEdgeOfRegion(whole.region,
                        [&](int16_t staff, int32_t first, int32_t) { BreakTiesIntoEntry(first, staff, measure); });
}

void FitTiesIntoPlacedEntry(int32_t entry, int16_t staff, int16_t measure) {
    ENTRYREC record;
    if (entry == 0 || !LoadEntry(entry, record))
        return;
    const int32_t previous = record.previous;
    // Null codes with a limit of 0 make this a plain clearing. Unlike in BreakTiesIntoEntry no
    // tone codes are matched, so the previous entry loses its ties to the next note whatever the
    // placed entry holds.
    CollectTieFlagsWithJoined(entry, false, nullptr, 0, true, staff, measure);
    if (previous != 0 && previous != entry)
        CollectTieFlagsWithJoined(previous, true, nullptr, 0, true, staff, measure);
}

void FitTiesOutOfPlacedEntry(int32_t entry, int16_t staff, int16_t measure) {
    ENTRYREC record;
    if (entry == 0 || !LoadEntry(entry, record))
        return;
    ENTRYREC nextRecord;
    const bool hasNext = record.next != 0 && record.next != entry && LoadEntry(record.next, nextRecord) &&
                         (nextRecord.flags & EntryFlag::Valid) && (nextRecord.flags & EntryFlag::Note);
    TENTRY last(record);
    TENTRY next = hasNext ? TENTRY(nextRecord) : TENTRY();
    const NotePitchContext context(staff, measure, record);
    // One mark for each note of the next entry, set when a tie from this entry reaches it. Without
    // a next note entry it stays empty: the ties out are all cleared and the second loop does
    // nothing.
    std::vector<bool> taken(static_cast<size_t>(hasNext ? next.NoteCount() : 0), false);
    bool lastChanged = false;
    for (int n = 0; n < last.NoteCount(); ++n) {
        if (!(last.notes[n].flags & NoteFlag::TiedNext))
            continue;
        const int found = hasNext ? FindNoteByToneCode(nextRecord, GetEffectiveToneCode(last.notes[n], context),
                                                       NotePitchContext(staff, measure, nextRecord), nullptr)
                                  : -1;
        if (found >= 0 && found < static_cast<int>(taken.size())) {
            taken[static_cast<size_t>(found)] = true;
        } else {
            ClearNoteTie(last, n, true);
            lastChanged = true;
        }
    }
    if (lastChanged)
        SaveChangedEntry(last, record);
    bool nextChanged = false;
    for (int n = 0; n < static_cast<int>(taken.size()); ++n) {
        // If this entry ties C and E, and the next holds C and G with a tie end on G, then C stays
        // tied, E loses its tie, the next C gains TiedPrevious and G loses it.
        const bool tied = next.notes[n].flags & NoteFlag::TiedPrevious;
        if (tied == taken[static_cast<size_t>(n)])
            continue;
        if (tied)
            ClearNoteTie(next, n, false);
        else
            next.notes[n].flags |= NoteFlag::TiedPrevious;
        nextChanged = true;
    }
    if (nextChanged)
        SaveChangedEntry(next, nextRecord);
}

void FitTiesAtPlacedEdges(const SCVREGION& region) {
    ForEachEdgeOfRegion(region, [&](int16_t staff, int32_t first, int32_t last) {
        FitTiesIntoPlacedEntry(first, staff, region.start.meas);
        FitTiesOutOfPlacedEntry(last, staff, region.end.meas);
    });
}

void BreakTiesAndClearRegion(const SCVREGION& region, bool deleteEntries) {
    // The ties go first, while the edge entries still hold the tied notes whose tone codes find
    // the partners outside.
    BreakTiesAtRegionEdges(region);
    ClearRegionEntries(region, false, deleteEntries, true);
}
