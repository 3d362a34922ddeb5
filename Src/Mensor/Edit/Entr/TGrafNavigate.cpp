/*
 * Finds entries of a graph by index, voice, time, number or selection, and sets layout or display
 * values over a range of positions. The scans over the entries array run in index order and end at
 * the first entry that is not valid. Index queries answer -1 and pointer queries null when nothing
 * fits. Two orders matter here: array order, where voice-2 entries stand between voice-1 entries,
 * and time order by elldur, which StepInTime serves in both directions.
 */
#include "Mensor/Edit/Entr/TGraf.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kNearby = 1;
// Marking an entry as outside clears the bits missing from this mask, 0x003D, before it sets
// OutsideRange.
constexpr uint16_t kOutsideKeep = 0xFFC2;

} // namespace

int16_t TGRAF::NextValidIndex(int index) const {
    const TENTRY* e = GetEntry(index + 1);
    // An index of -1 is accepted and asks for the first entry; anything lower is refused.
    return index >= -1 && e && e->IsValid() ? static_cast<int16_t>(index + 1) : -1;
}

int16_t TGRAF::PrevValidIndex(int index) const {
    const TENTRY* e = GetEntry(index - 1);
    return e && e->IsValid() ? static_cast<int16_t>(index - 1) : -1;
}

// A voice-2 entry only looks at its direct neighbour, because its run ends where voice 1 resumes;
// a voice-1 entry jumps over the run. With voices 1, 2, 2, 1 at indexes 0 to 3, index 0 leads to
// 3, index 1 to 2, and index 2 to -1.
int16_t TGRAF::NextInSameVoice(int index) const {
    const TENTRY* e = GetEntry(index);
    if (!e)
        return -1;
    int next = index + 1;
    if (e->IsVoice2()) {
        const TENTRY* n = GetEntry(next);
        return n && n->IsValid() && n->IsVoice2() ? static_cast<int16_t>(next) : -1;
    }
    while (GetEntry(next) && GetEntry(next)->IsValid() && GetEntry(next)->IsVoice2())
        ++next;
    return GetEntry(next) && GetEntry(next)->IsValid() ? static_cast<int16_t>(next) : -1;
}

int16_t TGRAF::PrevInSameVoice(int index) const {
    const TENTRY* e = GetEntry(index);
    if (!e)
        return -1;
    int prev = index - 1;
    if (e->IsVoice2()) {
        const TENTRY* p = GetEntry(prev);
        return p && p->IsVoice2() ? static_cast<int16_t>(prev) : -1;
    }
    // The mirror of the forward walk: with voices 1, 2, 2, 1, index 3 leads back to 0 and index 1
    // to -1.
    while (GetEntry(prev) && GetEntry(prev)->IsVoice2())
        --prev;
    return GetEntry(prev) ? static_cast<int16_t>(prev) : -1;
}

namespace {

// The entry starting next after (forward) or last before the entry's own time: a layer-2 entry at the same time
// later in the graph comes first going forward, a layer-1 one earlier in the graph going back; else the nearest
// other time, a tie going to layer 1 forward and to layer 2 back.
int16_t StepInTime(const TGRAF& graf, int index, bool forward) {
    const TENTRY* e = graf.GetEntry(index);
    if (!e)
        return -1;
    const auto& entries = graf.entries;
    int best = -1;
    for (int i = 0; i < graf.GetEntryCount() && entries[i].IsValid(); ++i) {
        if (i == index)
            continue;
        const TENTRY& c = entries[i];
        // A match at the same time ends the search at once, whatever nearer or farther times were
        // noted before it.
        if (c.elldur == e->elldur && c.IsVoice2() == forward && (forward ? i > index : i < index))
            return static_cast<int16_t>(i);
        if (forward ? c.elldur <= e->elldur : c.elldur >= e->elldur)
            continue;
        // A strictly nearer time wins, so of two equal candidates in one voice the first in the
        // array stays. Going forward from 0 with voice 2 at 1024 (index 2) and voice 1 at 1024
        // (index 3), index 2 is noted first and index 3 then replaces it.
        if (best < 0 || (forward ? c.elldur < entries[best].elldur : c.elldur > entries[best].elldur) ||
            (c.elldur == entries[best].elldur && c.IsVoice2() != forward && entries[best].IsVoice2() == forward))
            best = i;
    }
    return static_cast<int16_t>(best);
}

} // namespace

int16_t TGRAF::NextInTime(int index) const {
    return StepInTime(*this, index, true);
}

int16_t TGRAF::PrevInTime(int index) const {
    return StepInTime(*this, index, false);
}

// At equal times a voice-2 entry replaces the one held and a voice-1 entry does not. An empty
// graph gives -1.
int16_t TGRAF::LastInTime() const {
    int best = -1;
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (best < 0 || entries[i].elldur > entries[best].elldur ||
            (entries[i].elldur == entries[best].elldur && entries[i].IsVoice2()))
            best = i;
    return static_cast<int16_t>(best);
}

TENTRY* TGRAF::FindEntryNearPosition(int32_t position, bool includeGrace) {
    TENTRY* best = nullptr;
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& c = entries[i];
        if (c.IsGrace() && !includeGrace)
            continue;
        if (c.elldur == position)
            return &c;
        if (!best || std::abs(c.elldur - position) < std::abs(best->elldur - position))
            best = &c;
    }
    // The nearest entry counts only within one unit: for position 1023 an entry at 1024 is found,
    // one at 1025 is not.
    return best && std::abs(best->elldur - position) <= kNearby ? best : nullptr;
}

// groupIndex counts from 0 among entries that share position, voice and grace state, the numbering
// GroupIndexTracker hands out. Here positions one unit apart fall into the same group.
TENTRY* TGRAF::FindEntryByGroupIndex(int32_t position, bool voice2, bool grace, int groupIndex) {
    int count = 0;
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& c = entries[i];
        if (std::abs(c.elldur - position) > kNearby || c.IsVoice2() != voice2 || c.IsGrace() != grace)
            continue;
        if (count++ == groupIndex)
            return &c;
    }
    return nullptr;
}

TENTRY* TGRAF::FindEntryByNumber(int32_t number) {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (entries[i].entnum == number)
            return &entries[i];
    return nullptr;
}

TENTRY* TGRAF::GetLastEntry() {
    return GetEntry(GetEntryCount() - 1);
}

TENTRY* TGRAF::FindSelectedEntry(int16_t* index) {
    const NoteSelection& selection = GetNoteSelection();
    // Entries not yet stored carry number 0, so an empty selection must not be compared with them.
    // Without a match *index keeps its old value.
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (selection.entry != 0 && entries[i].entnum == selection.entry) {
            if (index)
                *index = static_cast<int16_t>(i);
            return &entries[i];
        }
    return nullptr;
}

void TGRAF::SetClefInRange(int16_t clef, int32_t from, int32_t to) {
    ForEachEntryIn(from, to, [clef](TENTRY& entry) { entry.layout.clef = clef; });
}

// Every change is written through to the end of the range and the next one overwrites its tail, so
// the list must be in rising order of position. For the range 1024 to 4096, a change at 0 starts
// at 1024 and one at 2048 then takes over from there.
void TGRAF::AssignClefsFromClefList(int16_t list, int32_t from, int32_t to) {
    CLEFLIST changes(list);
    for (int k = 0; k < changes.GetSize(); ++k)
        SetClefInRange(changes[k].clef, std::max<int32_t>(from, changes[k].clefMdur), to);
}

void TGRAF::AssignEntryClefs(const GFHOLD& holder, int16_t startClef, int32_t from, int32_t to) {
    // The start clef goes in first to cover the entries that stand before the first change of the
    // list.
    SetClefInRange(startClef, from, to);
    if (holder.HasClefList())
        AssignClefsFromClefList(holder.data.clef, from, to);
}

void TGRAF::SetFontInRange(const MENSORFONT& font, int32_t from, int32_t to) {
    ForEachEntryIn(from, to, [&font](TENTRY& entry) { entry.layout.musicFont = font; });
}

void TGRAF::SetDisplayBitsInRange(uint16_t bits, int32_t from, int32_t to) {
    ForEachEntryIn(from, to, [bits](TENTRY& entry) { entry.display |= bits; });
}

void TGRAF::ClearDisplayBitsInRange(uint16_t bits, int32_t from, int32_t to) {
    if (bits == 0)
        return;
    ForEachEntryIn(from, to, [bits](TENTRY& entry) { entry.display = static_cast<uint16_t>(entry.display & ~bits); });
}

namespace {
void MarkOutside(TENTRY& e) {
    e.display = static_cast<uint16_t>((e.display & kOutsideKeep) | EntryDisplay::OutsideRange);
}
} // namespace

void TGRAF::MarkEntriesOutside(int32_t from, int32_t to, bool inclusiveEnd) {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& e = entries[i];
        // With inclusiveEnd set, the end is not tested and only entries before from are marked.
        if (e.elldur < from || (!inclusiveEnd && e.elldur >= to))
            MarkOutside(e);
    }
}

// Unlike MarkEntriesOutside this compares horizontal positions, not times. For a part from 0 to
// 500 that does not reach the end, an entry at -20 stays inside and one at 500 is marked.
void TGRAF::ClipToMeasurePart(int32_t start, int32_t end, bool reachesEnd) {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& e = entries[i];
        // The first part keeps what stands before the music, the last what stands after it.
        const bool inside = (e.xpos >= start || start == 0) && (e.xpos < end || reachesEnd);
        if (!inside)
            MarkOutside(e);
    }
}

bool TGRAF::AnyVisibleEntryInRange(int32_t from, int32_t to) const {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (entries[i].LiesIn(from, to) && !(entries[i].ef & EntryFlag::Hidden))
            return true;
    return false;
}

bool TGRAF::AllDurationsLegal() const {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i)
        if (!legaldur(entries[i].dura, nullptr, true))
            return false;
    return true;
}

int TENTRY::GetNoteCode(int index) const {
    // Codes are packed two bits to a note, so note 3 sits in bits 6 and 7. An index out of range
    // reads as 0.
    return index >= 0 && index < kMaxEntryNotes ? static_cast<int>((layout.noteCodes >> (2 * index)) & 3) : 0;
}

void TENTRY::SetNoteCode(int index, int code) {
    if (index < 0 || index >= kMaxEntryNotes)
        return;
    // The old two bits are cleared before the new ones go in, and only the low two bits of code
    // are used, so 5 is stored as 1.
    layout.noteCodes = (layout.noteCodes & ~(3u << (2 * index))) | ((static_cast<uint32_t>(code) & 3) << (2 * index));
}
