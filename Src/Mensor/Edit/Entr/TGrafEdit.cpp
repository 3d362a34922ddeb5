/*
 * Edits a graph's entry list in memory: inserting, removing and copying entries, filling with
 * rests, and switching ties, grace notes and rests on single entries. Insertions pass through
 * InsertEntry, which keeps the end marker behind the entries. Apart from DeleteEntry, which can
 * also delete the stored record, the code changes memory only. Nothing here recalculates the
 * positions of later entries or the tuplets; CalcElapsedDurations does that.
 */
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include <algorithm>

namespace {
constexpr uint32_t kFillerRest = EntryFlag::Valid | EntryFlag::FloatingRest;
} // namespace

TENTRY* TGRAF::InsertEntry(int index) {
    // An index past the end is pulled back to the end marker's slot, so the marker moves up: with
    // 5 entries, index 9 inserts at 5.
    if (index < 0 || !entries.InsertAt(std::min(index, static_cast<int>(GetEntryCount())), 1, nullptr))
        return nullptr;
    return entries.GetPointer(std::min(index, GetEntryCount() - 1));
}

TENTRY* TGRAF::InsertEntryCopy(int index, const TENTRY& entry) {
    // The argument may lie in this same list, where the insertion can move or overwrite it, so it
    // is copied first.
    TENTRY copy = entry;
    TENTRY* slot = InsertEntry(index);
    if (slot)
        *slot = copy;
    return slot;
}

int TGRAF::AppendEntryCopy(const TENTRY& entry) {
    int index = GetEntryCount();
    return InsertEntryCopy(index, entry) ? index : -1;
}

void TGRAF::RemoveEntries(int index, int n) {
    int count = GetEntryCount();
    if (index < 0 || index >= count || n <= 0)
        return;
    // The cap spares the end marker: with 5 entries, index 3 and n 10, two are removed.
    entries.RemoveRange(index, std::min(n, count - index));
}

TENTRY* TGRAF::DeleteEntry(int index, bool deleteRecord, bool deleteDetails, bool repairVoice2) {
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    TENTRY& entry = entries[index];
    // Without their launch entry, the voice-2 entries directly after it would have no start
    // position of their own, so they join voice 1.
    if (repairVoice2 && entry.IsVoice2Launch())
        for (int i = index + 1; i < GetEntryCount() && entries[i].IsVoice2(); ++i)
            entries[i].ef &= ~EntryFlag::Voice2;
    if (deleteRecord && entry.entnum != 0) {
        UnlinkEntry(entry.entnum);
        if (deleteDetails)
            DeleteEntryDetails(entry.entnum);
        ::DeleteEntry(entry.entnum);
    }
    entries.RemoveAt(index);
    // This is now the entry after the removed one, or the end marker if the last was removed.
    return entries.GetPointer(index);
}

bool TGRAF::InsertRest(int index, int32_t position, int32_t length, bool voice2) {
    TENTRY rest;
    rest.ef = kFillerRest | (voice2 ? EntryFlag::Voice2 : 0);
    rest.elldur = position;
    rest.dura = static_cast<int16_t>(std::clamp<int32_t>(length, 0, MAX_LEGAL_DUR));
    rest.actdur = rest.dura;
    return InsertEntryCopy(index, rest) != nullptr;
}

bool TGRAF::FillToDuration(int32_t duration) {
    int32_t end = GetDuration();
    while (end < duration) {
        // Each rest starts where the previous one ended; a gap of 3072 is filled with 2048, then
        // 1024.
        const int32_t length = std::min(duration - end, static_cast<int32_t>(LargestPowerOfTwoAtMost(duration - end)));
        if (length <= 0 || !InsertRest(GetEntryCount(), end, length, false))
            return false;
        end += length;
    }
    return true;
}

void TGRAF::CopyEntriesFrom(const TGRAF& source, int sourceIndex, int targetIndex, int n) {
    if (sourceIndex < 0 || targetIndex < 0 || &source == this)
        return;
    for (int k = 0; k < n; ++k) {
        const TENTRY* from = source.GetEntry(sourceIndex + k);
        if (!from || !from->IsValid())
            break;
        int at = targetIndex + k;
        // Entries already at the target are overwritten; the list grows only when the copy runs
        // past its end.
        if (at >= GetEntryCount() && AppendEntries(at - GetEntryCount() + 1) < 0)
            break;
        entries[at] = *from;
        if (source.hasOrigins && from->origin != 0)
            hasOrigins = 1;
    }
}

void TGRAF::ClearEntryNumbers() {
    // With number 0, DeleteEntry leaves the store alone and CalcElapsedDurations loads no tuplets
    // for the entry.
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        entries[i].entnum = 0;
}

void TGRAF::ClearNoteIds() {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        for (int n = 0; n < entries[i].numNotes && n < kMaxEntryNotes; ++n)
            entries[i].notes[n].SetNoteID(kNoNoteId);
}

void SetTieFlags(TENTRY* first, bool tie, TENTRY* second) {
    auto mark = [tie](TENTRY* entry, uint32_t bit) {
        // Either end of the tie may be null or a rest; the other is still marked.
        if (!entry || !entry->IsNote())
            return;
        for (int n = 0; n < entry->numNotes && n < kMaxEntryNotes; ++n)
            entry->notes[n].flags = tie ? entry->notes[n].flags | bit : entry->notes[n].flags & ~bit;
    };
    mark(first, NoteFlag::TiedNext);
    mark(second, NoteFlag::TiedPrevious);
}

void TENTRY::ToggleGrace() {
    bool shortNote = IsNote() && dura < QUARTER;
    // A note shorter than a quarter cycles through plain, grace and slashed grace; other entries
    // just switch grace on and off.
    if (shortNote) {
        if (!IsGrace()) {
            ef |= EntryFlag::Grace | EntryFlag::StemUp;
            xef &= static_cast<uint16_t>(~ExtraFlag::SlashedGrace);
        } else if (!(xef & ExtraFlag::SlashedGrace)) {
            xef |= ExtraFlag::SlashedGrace;
        } else {
            ef &= ~EntryFlag::Grace;
            xef &= static_cast<uint16_t>(~ExtraFlag::SlashedGrace);
        }
    } else if (IsGrace()) {
        ef &= ~EntryFlag::Grace;
    } else {
        ef |= EntryFlag::Grace | EntryFlag::StemUp;
    }
    orgposi = 0;
}

void TENTRY::MakeRest() {
    if (!IsNote())
        return;
    respelled = 0;
    ef &= ~EntryFlag::Note;
    // A rest that launches voice 2 keeps one note slot, without a real note ID, instead of
    // becoming a floating rest.
    if (IsVoice2Launch()) {
        ReserveNotes(1);
        notes[0].SetNoteID(kSlotWithoutId);
    } else {
        ef |= EntryFlag::FloatingRest;
        ReserveNotes(0);
    }
}
