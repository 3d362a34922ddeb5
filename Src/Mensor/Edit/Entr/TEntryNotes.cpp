/*
 * Keeps the notes of a graph entry consistent when they are added, copied, deleted, sorted,
 * respelled or selected. A note is known by its slot index inside the entry and by its id in the
 * document's detail records, so whatever moves slots must also move the bit masks kept per slot,
 * while the records stay attached through the id. Respelling links the two sides: a request lives
 * in the note's alteration record, and the respelled bit mirrors it on the loaded entry. The
 * selection is one object shared by the whole program and matched by entry number. Tone codes are
 * packed and decoded at the end, through registered hooks for percussion.
 */
#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/GraphEntries.h"
#include "Mensor/Edit/Entr/NoteIdRemap.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// With twelve slots this is 0xFFF, which leaves out the whole-entry bit at the top of the
// selection mask.
constexpr uint32_t kAllNoteBits = (1u << kMaxEntryNotes) - 1;
// A note's alteration record: two incidents, the note id first; bit 0x0004 of the word at byte 8 asks for
// respelling in the key.
constexpr int16_t kAlterationTag = DetailTag::NoteAlter;
constexpr int kAlterationIncis = 2;
constexpr uint16_t kRespellRequest = 0x0004;

// Entries are matched to it by number, so two loaded copies of the same stored entry see the same
// selection. GetNoteSelection hands out a reference, so callers can change it directly.
NoteSelection selection;

void ResetNoteSelection() {
    selection = NoteSelection();
}
const GlobalReset noteSelectionReset(ResetNoteSelection);

// The shift keeps the sign, so steps below the tonic come out negative: 0xFFF1 gives step -1.
int StepOf(int16_t tcd) {
    return tcd >> 4;
}

// The alteration is stored as sign and size, not as two's complement: 0x29 is step 2 with bit 3
// set and size 1, so -1, while 0x21 is step 2 with +1.
int AlterationOf(int16_t tcd) {
    int size = tcd & 0x7;
    return (tcd & 0x8) ? -size : size;
}

// Removes bit index from a mask, moving the higher bits down.
uint32_t DropBit(uint32_t mask, int index) {
    // Example: mask 10110 (binary) with index 1 keeps no low bits, the higher bits 101 move down
    // one place, and the result is 1010.
    uint32_t low = mask & ((1u << index) - 1);
    uint32_t high = (mask >> (index + 1)) << index;
    return low | high;
}

// Reads the document, not the entry's respelled mask. The first record that carries the note id
// decides; a note without a record has no request.
bool RequestsRespelling(int32_t entry, int noteId) {
    int count = CountEntryDetailIncis(kAlterationTag, entry);
    // The bound inci + 1 < count skips a trailing single incident, which cannot be a whole record.
    for (int16_t inci = 0; inci + 1 < count; inci += kAlterationIncis) {
        // Five words per incident, so words[4] is the word at byte 8 of the first incident.
        int16_t words[kAlterationIncis * 5] = {};
        if (LoadEntryDetailIncis(kAlterationTag, entry, inci, kAlterationIncis, words) != kAlterationIncis)
            break;
        if (words[0] == noteId)
            return (static_cast<uint16_t>(words[4]) & kRespellRequest) != 0;
    }
    return false;
}

// The note tags whose records name their note by id in the first word, the incidents of one note's record and
// the kind they belong to.
struct NoteTag {
    int16_t tag;
    int16_t incis;
    int row;
};
constexpr NoteTag kNoteTags[] = {
    {DetailTag::NoteAlter, 2, kKindNoteDetails},      {DetailTag::AcciAlter, 2, kKindNoteDetails},
    {DetailTag::StringAssign, 1, kKindNoteDetails},   {DetailTag::NoteCode, 1, kKindNoteDetails},
    {DetailTag::CrossStaff, 1, kKindCrossStaff},      {DetailTag::NotePerformance, 1, kKindPerformance},
    {DetailTag::DotOffset, 1, kKindDotOffsets},       {DetailTag::TieAlterStart, 3, kKindTieAlterations},
    {DetailTag::TieAlterEnd, 3, kKindTieAlterations},
};

// Deletes every record of the note under the tag (its incidents); true when one was deleted.
bool DeleteNoteRecords(int32_t entry, const NoteTag& t, int noteId) {
    bool any = false;
    int count = CountEntryDetailIncis(t.tag, entry);
    // There is no step in the loop header: after a deletion the following record is expected at
    // the same index, so only a record that is kept moves inci on. The count shrinks with each
    // deletion to keep the bound right.
    for (int16_t inci = 0; inci + t.incis <= count;) {
        int16_t first[5] = {};
        if (!LoadEntryDetailInci(t.tag, entry, inci, first))
            break;
        if (first[0] == noteId) {
            DeleteEntryDetailIncis(t.tag, entry, inci, t.incis);
            count -= t.incis;
            any = true;
        } else {
            inci = static_cast<int16_t>(inci + t.incis);
        }
    }
    return any;
}

} // namespace

// Searches backwards from the entry before index and answers for the first entry that has a note
// on exactly this step, octave included. The result 0 can mean an unaltered note as well as no
// note at all. The key is not consulted.
int TGRAF::FindEarlierAlteration(int index, int step, const KeySigInfo*) const {
    if (index == 0)
        return 0;
    // A negative index starts at the last entry, and an index past the end is brought back to it.
    // In an empty graph the start is -1 and the loop does not run.
    int from = index < 0 ? GetEntryCount() - 1 : index - 1;
    for (int i = std::min(from, GetEntryCount() - 1); i >= 0; --i) {
        const TENTRY& e = *GetEntry(i);
        if (!e.IsValid() || !e.IsNote())
            continue;
        for (int n = 0; n < e.numNotes; ++n)
            if (StepOf(e.notes[n].tcd) == step)
                return AlterationOf(e.notes[n].tcd);
    }
    return 0;
}

NoteSelection& GetNoteSelection() {
    return selection;
}

// The raw tone codes cannot be compared instead: with step 2, -1 is 0x29 and +1 is 0x21, so the
// lower note would have the larger number. Decoding the alteration first puts 0x29 below 0x21.
int CompareNotePitch(const NoteRec& a, const NoteRec& b) {
    int sa = StepOf(a.tcd), sb = StepOf(b.tcd);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    int aa = AlterationOf(a.tcd), ab = AlterationOf(b.tcd);
    return aa < ab ? -1 : aa > ab ? 1 : 0;
}

bool TENTRY::HasNote(int16_t noteId) const {
    for (int i = 0; i < numNotes && i < kMaxEntryNotes; ++i)
        if (notes[i].GetNoteID() == noteId)
            return true;
    return false;
}

int TENTRY::FindNoteIndexById(int id) const {
    if (!IsNote())
        return -1;
    for (int i = 0; i < numNotes && i < kMaxEntryNotes; ++i)
        if (notes[i].GetNoteID() == id)
            return i;
    return -1;
}

// Looks only for id 0, so a slot holding 31 counts as having an id here, unlike in NoteIdsSettled,
// which expects 1-12 in a note entry.
bool TENTRY::AllNotesHaveIds() const {
    for (int i = 0; i < numNotes && i < kMaxEntryNotes; ++i)
        if (notes[i].GetNoteID() == kNoNoteId)
            return false;
    return true;
}

// Works in two passes: the first collects the ids in use, the second hands out the lowest free
// ones. Ids 1, 0, 3, 0 become 1, 2, 3, 4. Existing ids are kept, even when two notes share one.
// The result tells about this entry's own ids, not about whether the stored record was written.
bool TENTRY::AssignMissingNoteIds(bool store) {
    int n = std::clamp<int>(numNotes, 0, kMaxEntryNotes);
    bool changed = false;
    uint32_t used = 0;
    int firstWithout = -1;
    const bool note = IsNote();
    for (int i = 0; i < n; ++i) {
        int id = notes[i].GetNoteID();
        if (note) {
            // A slot left from a rest carries 31; in a note entry that counts as no id, so it is
            // reset and takes part in the numbering below.
            if (id == kSlotWithoutId) {
                notes[i].SetNoteID(kNoNoteId);
                changed = true;
                id = kNoNoteId;
            }
            if (id != kNoNoteId && id <= kMaxEntryNotes)
                used |= 1u << id;
            else if (firstWithout < 0)
                firstWithout = i;
        } else if (id != kSlotWithoutId) {
            notes[i].SetNoteID(kSlotWithoutId);
            changed = true;
        }
    }
    // When every note has an id, firstWithout is still -1 and the pass is skipped.
    for (int i = firstWithout; i >= 0 && i < n; ++i) {
        if (notes[i].GetNoteID() != kNoNoteId)
            continue;
        // A free id is found each time, since at most twelve notes share twelve ids and the note
        // at hand holds none of them.
        for (int id = 1; id <= kMaxEntryNotes; ++id)
            if (!(used & (1u << id))) {
                used |= 1u << id;
                notes[i].SetNoteID(id);
                changed = true;
                break;
            }
    }
    // Runs even when nothing changed above, because the stored record can lack ids that the loaded
    // notes already have.
    if (store && entnum != 0) {
        ENTRYREC record;
        if (LoadEntry(entnum, record)) {
            bool write = false;
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < record.count && k < kMaxEntryNotes; ++k) {
                    NoteRec stored;
                    // The record holds its notes as another type of the same size, so they are
                    // copied bytewise in and out.
                    std::memcpy(static_cast<void*>(&stored), &record.notes[k], sizeof stored);
                    // The id is masked out of the comparison because it is the one part expected
                    // to differ between the two copies.
                    uint32_t plain = stored.flags & ~NoteFlag::IdMask;
                    if (stored.tcd == notes[i].tcd && plain == (notes[i].flags & ~NoteFlag::IdMask) &&
                        stored.GetNoteID() != notes[i].GetNoteID()) {
                        stored.SetNoteID(notes[i].GetNoteID());
                        std::memcpy(&record.notes[k], &stored, sizeof stored);
                        write = true;
                        break;
                    }
                }
            if (write)
                SaveEntry(record);
        }
    }
    return changed;
}

// The side arrays grow only where they already exist. The stored copies of newly opened slots are
// not filled here, which is why UndoKeyRespelling checks that a stored copy is present before
// using it.
int16_t TENTRY::ReserveNotes(int n) {
    n = std::clamp(n, 0, kMaxEntryNotes);
    if (tablature.Get())
        tablature.Ensure(n);
    if (noteOrigins.Get())
        noteOrigins.Ensure(n);
    if (tablaturePositions.Get())
        tablaturePositions.Ensure(n);
    if (noteDetails.Get())
        noteDetails.Ensure(n);
    for (int i = std::max<int>(numNotes, 0); i < n; ++i) {
        notes[i] = NoteRec();
        notes[i].flags = NoteFlag::Present;
    }
    // Both copies are cleared from n on, so a slot reopened later does not bring back an old note
    // or its stored spelling.
    for (int i = n; i < kMaxEntryNotes; ++i) {
        notes[i] = NoteRec();
        storedNotes[i] = NoteRec();
    }
    numNotes = static_cast<int16_t>(n);
    return numNotes;
}

// Goes by the present bits and not by numNotes, and stops at the first gap.
int TENTRY::NoteCount() const {
    int n = 0;
    while (n < kMaxEntryNotes && notes[n].IsPresent())
        ++n;
    return n;
}

// The id is part of the flags and is copied too, so a copy within one entry leaves two notes with
// the same id until one is renumbered. The respell memory, the side arrays and numNotes are not
// touched.
void TENTRY::CopyNoteFrom(int target, const TENTRY& source, int sourceIndex) {
    if (target < 0 || target >= kMaxEntryNotes || sourceIndex < 0 || sourceIndex >= kMaxEntryNotes)
        return;
    notes[target] = source.notes[sourceIndex];
    storedNotes[target] = source.storedNotes[sourceIndex];
    SetRespelled(target, (source.respelled >> sourceIndex) & 1);
    SetNoteMark(target, (source.noteMarks >> sourceIndex) & 1);
}

// Opens a gap at target, fills it from the source, then gives the copy its own id so that its
// details can be stored apart from the source's.
bool TENTRY::DuplicateNote(int target, int source) {
    const int n = NoteCount();
    if (n >= kMaxEntryNotes || target < 0 || target > n || source < 0 || source >= n || !IsNote())
        return false;
    ReserveNotes(n + 1);
    // Runs from the top down so that no note is overwritten before it has been moved.
    for (int i = n; i > target; --i) {
        notes[i] = notes[i - 1];
        storedNotes[i] = storedNotes[i - 1];
    }
    // Splits each mask at the gap: bits below target stay, the others move up one. With target 1,
    // the mask 0110 becomes 1100, and bit 1 is then set from the source.
    const uint16_t below = static_cast<uint16_t>((1u << target) - 1);
    respelled = static_cast<uint16_t>((respelled & below) | ((respelled & ~below) << 1));
    respellMemory = static_cast<uint16_t>((respellMemory & below) | ((respellMemory & ~below) << 1));
    noteMarks = static_cast<uint16_t>((noteMarks & below) | ((noteMarks & ~below) << 1));
    // A source at or above the gap has just moved up by one slot.
    const int from = source >= target ? source + 1 : source;
    notes[target] = notes[from];
    storedNotes[target] = storedNotes[from];
    SetRespelled(target, (respelled >> from) & 1);
    respellMemory =
        static_cast<uint16_t>((respellMemory & ~(1u << target)) | (((respellMemory >> from) & 1u) << target));
    SetNoteMark(target, false);
    // Taken before the numbering, as the details are still filed under the source's id. The copy's
    // id must be 0 when AssignMissingNoteIds runs, or it would keep the source's id.
    const auto oldId = static_cast<int16_t>(notes[from].GetNoteID());
    notes[target].SetNoteID(kNoNoteId);
    storedNotes[target].SetNoteID(kNoNoteId);
    AssignMissingNoteIds(false);
    storedNotes[target].SetNoteID(notes[target].GetNoteID());
    CopyNoteDetails(static_cast<int16_t>(notes[target].GetNoteID()), entnum, oldId);
    return true;
}

// The detail records go first, while notes[index] still holds the id they are found by; then the
// slots and masks close up, and the presence bits are settled last.
void TENTRY::DeleteNote(int index, bool deleteDetails, bool updateSelection) {
    if (numNotes <= 0 || index < 0 || index >= numNotes || index >= kMaxEntryNotes)
        return;
    bool touched[kEntryDetailKindRows] = {};
    if (deleteDetails && entnum != 0) {
        int id = notes[index].GetNoteID();
        // The call stands on the left of the || so that it runs for every tag, even when an
        // earlier tag of the same row has already deleted something.
        for (const NoteTag& t : kNoteTags)
            touched[t.row] = DeleteNoteRecords(entnum, t, id) || touched[t.row];
    }
    // The last slot keeps a duplicate after the move; ReserveNotes below clears it along with the
    // lowered count.
    for (int i = index; i + 1 < kMaxEntryNotes; ++i) {
        notes[i] = notes[i + 1];
        storedNotes[i] = storedNotes[i + 1];
    }
    respelled = static_cast<uint16_t>(DropBit(respelled, index));
    respellMemory = static_cast<uint16_t>(DropBit(respellMemory, index));
    noteMarks = static_cast<uint16_t>(DropBit(noteMarks, index));
    // The whole-entry bit is kept apart, since DropBit would move it down with the others.
    // Deleting note 1 while notes 1 and 3 are selected turns 1010 into 0100, so the former note 3
    // stays selected as note 2.
    if (updateSelection && selection.entry == entnum)
        selection.mask = (selection.mask & NoteSelection::kWholeEntry) |
                         (DropBit(selection.mask & kAllNoteBits, index) & kAllNoteBits);
    ReserveNotes(numNotes - 1);
    // A presence bit is cleared only if this call deleted a record of that kind and none is left
    // for the entry; other notes may still have records of the same kind.
    if (touched[kKindNoteDetails] && !EntryHasDetailOfKind(kKindNoteDetails, entnum))
        ef &= ~EntryFlag::NoteDetails;
    // Dot offsets and tie alterations share one presence bit, so both kinds must be empty before
    // it goes.
    if ((touched[kKindDotOffsets] || touched[kKindTieAlterations]) && !EntryHasDetailOfKind(kKindDotOffsets, entnum) &&
        !EntryHasDetailOfKind(kKindTieAlterations, entnum))
        ef &= ~EntryFlag::DotsOrTies;
    if (touched[kKindCrossStaff] && !EntryHasDetailOfKind(kKindCrossStaff, entnum))
        ef &= ~EntryFlag::CrossStaff;
    if (touched[kKindPerformance] && !EntryHasDetailOfKind(kKindPerformance, entnum))
        ef &= ~EntryFlag::Details1060;
}

bool TENTRY::NotesSortedByPitch() const {
    for (int i = 1; i < numNotes && i < kMaxEntryNotes; ++i)
        if (CompareNotePitch(notes[i - 1], notes[i]) > 0)
            return false;
    return true;
}

bool TENTRY::SortNotes() {
    // Set on the entry even when the notes are already in order and the result is false.
    xef |= ExtraFlag::PlainOrder;
    int n = std::clamp<int>(numNotes, 0, kMaxEntryNotes);
    if (NotesSortedByPitch())
        return false;
    int order[kMaxEntryNotes];
    // order[i] is the old index of the note that goes to slot i. Steps 4, 0, 2 give the order 1,
    // 2, 0, so a respelled bit on old note 0 ends up at bit 2.
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // The stable sort keeps notes of equal pitch in their present order.
    std::stable_sort(order, order + n, [&](int a, int b) { return CompareNotePitch(notes[a], notes[b]) < 0; });
    // The slots are overwritten in place, so the old values are read from a full copy, which also
    // has side arrays of its own.
    TENTRY before = *this;
    uint16_t newRespelled = 0, newMarks = 0, newMemory = 0;
    uint32_t newSelection = selection.mask & ~kAllNoteBits;
    for (int i = 0; i < n; ++i) {
        int from = order[i];
        notes[i] = before.notes[from];
        storedNotes[i] = before.storedNotes[from];
        newRespelled |= static_cast<uint16_t>(((before.respelled >> from) & 1) << i);
        newMarks |= static_cast<uint16_t>(((before.noteMarks >> from) & 1) << i);
        newMemory |= static_cast<uint16_t>(((before.respellMemory >> from) & 1) << i);
        newSelection |= ((selection.mask >> from) & 1) << i;
        if (noteOrigins.Get() && before.noteOrigins.Get()) {
            noteOrigins.Get()->noteIds[i] = before.noteOrigins.Get()->noteIds[from];
            noteOrigins.Get()->entries[i] = before.noteOrigins.Get()->entries[from];
        }
    }
    respelled = newRespelled;
    noteMarks = newMarks;
    respellMemory = newMemory;
    // The new mask is built for any entry but means something only when the selection belongs to
    // this one.
    if (selection.entry == entnum && entnum != 0)
        selection.mask = newSelection;
    return true;
}

// Answers either from the mask of the loaded entry or from the document's record. The record is
// not looked up for a rest, an entry without the note-detail flag or one without a number.
bool TENTRY::IsNoteRespelled(int index, bool fromDetail) const {
    if (index < 0 || index >= kMaxEntryNotes)
        return false;
    if (!fromDetail)
        return (respelled >> index) & 1;
    return IsNote() && (ef & EntryFlag::NoteDetails) && entnum != 0 &&
           RequestsRespelling(entnum, notes[index].GetNoteID());
}

int TENTRY::ToggleNoteRespell(int noteId, bool inDetail) {
    int index = FindNoteIndexById(noteId);
    if (index < 0)
        return -1;
    if (!inDetail) {
        SetRespelled(index, !((respelled >> index) & 1));
        return index;
    }
    NOTEALTER record;
    FindNoteAlteration(record, entnum, static_cast<int16_t>(noteId));
    // The request is flipped rather than set, so callers that want a definite state must look at
    // it first, as ClearRespellAllParts does.
    record.flag ^= kRespellRequest;
    // A record back at its defaults is deleted rather than stored, and the entry's flag follows
    // once no note details are left.
    if (record.IsDefault()) {
        DeleteNoteAlteration(entnum, static_cast<int16_t>(noteId));
        if (!EntryHasDetailOfKind(kKindNoteDetails, entnum))
            ef &= ~EntryFlag::NoteDetails;
    } else {
        SaveNoteAlterOfNote(record, entnum, static_cast<int16_t>(noteId), false);
        ef |= EntryFlag::NoteDetails;
    }
    bool requested = (record.flag & kRespellRequest) != 0;
    SetRespelled(index, requested);
    // The mark is only ever set here; taking the request back leaves it as it is.
    if (requested)
        SetNoteMark(index, true);
    return index;
}

void TENTRY::ClearRespellAllParts(int index) {
    if (index < 0 || index >= numNotes || entnum == 0)
        return;
    int noteId = notes[index].GetNoteID();
    // Switching parts changes program-wide state that the detail lookups depend on, so the part in
    // effect on entry is put back after the loop.
    uint16_t entered = GetCurrentPartId();
    for (int part = 0; part <= GetHighestPartId(); ++part) {
        SetCurrentPart(static_cast<uint16_t>(part), false);
        // The check before the toggle makes sure the toggle can only take a request away, never
        // add one.
        if (RequestsRespelling(entnum, noteId))
            ToggleNoteRespell(noteId, true);
    }
    SetCurrentPart(entered, false);
}

void TENTRY::ClearRespellAllNotes() {
    for (int i = 0; i < numNotes; ++i)
        ClearRespellAllParts(i);
    ef &= ~EntryFlag::Note;
}

void TENTRY::SetRespelled(int index, bool on) {
    if (index >= 0 && index < kMaxEntryNotes)
        respelled = static_cast<uint16_t>(on ? respelled | (1u << index) : respelled & ~(1u << index));
}

void TENTRY::SetNoteMark(int index, bool on) {
    if (index >= 0 && index < kMaxEntryNotes)
        noteMarks = static_cast<uint16_t>(on ? noteMarks | (1u << index) : noteMarks & ~(1u << index));
}

void TENTRY::SetNoteOrigin(int index, int16_t noteId, int32_t entry) {
    if (index < 0 || index >= kMaxEntryNotes)
        return;
    // One NoteOrigins element has room for all twelve slots, so a single one is enough. If memory
    // runs out, the origin is silently not recorded.
    if (NoteOrigins* origins = noteOrigins.Ensure(1)) {
        origins->noteIds[index] = noteId;
        origins->entries[index] = entry;
    }
}

// True means only that the entry has an origin array; a slot that was never set reads as note id 0
// and entry 0. On false the outputs are left alone.
bool TENTRY::GetNoteOrigin(int index, int16_t& noteId, int32_t& entry) const {
    if (index < 0 || index >= kMaxEntryNotes || !noteOrigins.Get())
        return false;
    noteId = noteOrigins.Get()->noteIds[index];
    entry = noteOrigins.Get()->entries[index];
    return true;
}

namespace {
// Takes the entry into the selection (another entry's selection is dropped) and leaves the caret at its end.
void Select(const TENTRY& entry) {
    // Clearing something on another entry also takes the selection over: SelectNote(index, false)
    // there leaves that entry selected with an empty mask.
    if (selection.entry != entry.entnum) {
        selection.entry = entry.entnum;
        selection.mask = 0;
    }
    selection.caretPosition = entry.elldur + entry.actdur;
}
} // namespace

bool TENTRY::IsNoteSelected(int index) const {
    return selection.entry == entnum && index >= 0 && index < kMaxEntryNotes && ((selection.mask >> index) & 1);
}

void TENTRY::SelectNote(int index, bool on) {
    if (index < 0 || index >= kMaxEntryNotes)
        return;
    Select(*this);
    selection.mask = on ? selection.mask | (1u << index) : selection.mask & ~(1u << index);
}

bool TENTRY::IsEntrySelected() const {
    return selection.entry == entnum && (selection.mask & NoteSelection::kWholeEntry);
}

void TENTRY::SelectEntry(bool on) {
    Select(*this);
    selection.mask = on ? selection.mask | NoteSelection::kWholeEntry : selection.mask & ~NoteSelection::kWholeEntry;
}

bool TENTRY::AreAllNotesSelected() const {
    uint32_t all = (1u << std::clamp<int>(numNotes, 0, kMaxEntryNotes)) - 1;
    // Without the numNotes test an entry with no notes would pass, as 0 equals 0. For three notes
    // the mask compared is 7.
    return selection.entry == entnum && numNotes > 0 && (selection.mask & all) == all;
}

void TENTRY::SelectAllNotes(bool on) {
    Select(*this);
    uint32_t all = (1u << std::clamp<int>(numNotes, 0, kMaxEntryNotes)) - 1;
    // Switching off clears all twelve bits, so none stays behind for a slot beyond the present
    // count. The whole-entry bit is unaffected either way.
    selection.mask = on ? selection.mask | all : selection.mask & ~kAllNoteBits;
}

int TENTRY::CountSelectedNotes() const {
    // An entry selected as a whole, with no single note selected, counts 0.
    return selection.entry == entnum ? std::popcount(selection.mask & kAllNoteBits) : 0;
}

bool TENTRY::AnyNoteSelected() const {
    return CountSelectedNotes() > 0;
}

bool TGRAF::AssignNoteIds(bool store) {
    bool changed = false;
    for (TENTRY& entry : ValidEntriesOf(*this))
        changed = entry.AssignNoteIds(store) || changed;
    return changed;
}

// Only adds bits: a note respelled without a stored request keeps its bit.
void TENTRY::MarkRequestedRespellings() {
    for (int n = 0; n < numNotes && n < kMaxEntryNotes; ++n)
        if (IsNoteRespelled(n, true))
            SetRespelled(n, true);
}

void TGRAF::ApplyKeyRespelling(const KeySigInfo*) {
    for (TENTRY& entry : ValidEntriesOf(*this))
        entry.ApplyKeyRespelling();
}

void TENTRY::UndoKeyRespelling() {
    // Stops as soon as the last respelled bit is cleared, so entries without respellings cost
    // almost nothing.
    for (int n = 0; respelled != 0 && n < numNotes && n < kMaxEntryNotes; ++n)
        if (IsNoteRespelled(n, false)) {
            SetRespelled(n, false);
            // Only the tone code is taken back; flags changed since loading stay. A note without a
            // stored copy keeps its current spelling.
            if (storedNotes[n].IsPresent())
                notes[n].tcd = storedNotes[n].tcd;
        }
    layout.flags &= ~TENTRYLAYOUT::kRespelledForKey;
}

void TGRAF::UndoKeyRespelling(int16_t, int16_t) {
    for (TENTRY& entry : ValidEntriesOf(*this))
        entry.UndoKeyRespelling();
}

// Moves the bare records only. For an entry's own notes use TENTRY::SortNotes, which carries the
// masks and stored copies along.
bool SortNotesByPitch(NoteRec* notes, int count) {
    count = std::clamp(count, 0, kMaxEntryNotes);
    auto before = [](const NoteRec& a, const NoteRec& b) { return CompareNotePitch(a, b) < 0; };
    if (!notes || std::is_sorted(notes, notes + count, before))
        return false;
    std::stable_sort(notes, notes + count, before);
    return true;
}

bool AssignNoteIdToStoredNote(int32_t entry, NoteRec& note) {
    ENTRYREC record;
    if (entry == 0 || !LoadEntry(entry, record))
        return false;
    // The ids are worked out on a temporary entry and written back only when one changed.
    TENTRY stored(record);
    const int n = std::clamp<int>(record.count, 0, kMaxEntryNotes);
    if (stored.AssignNoteIds(false)) {
        for (int i = 0; i < n; ++i)
            std::memcpy(&record.notes[i], &stored.notes[i], sizeof stored.notes[i]);
        SaveEntry(record);
    }
    const uint32_t plain = note.flags & ~NoteFlag::IdMask;
    // Among stored notes that are alike apart from their ids, the first one gives its id.
    for (int i = 0; i < n; ++i)
        if (stored.notes[i].tcd == note.tcd && (stored.notes[i].flags & ~NoteFlag::IdMask) == plain) {
            note.SetNoteID(stored.notes[i].GetNoteID());
            return true;
        }
    return false;
}

namespace {
PercussionPitchHooks percussionPitchHooks;
} // namespace

void SetPercussionPitchHooks(const PercussionPitchHooks& hooks) {
    percussionPitchHooks = hooks;
}

int16_t NoteRec::PackToneCode(int d, int a, bool viaPercussionMap, uint16_t* cachedType) {
    // The hook takes d and a by reference and may replace both before they are packed below.
    if (viaPercussionMap && SCV_CHECK(percussionPitchHooks.pack))
        percussionPitchHooks.pack(d, a, cachedType);
    // The shift is done unsigned so that negative displacements pack cleanly. d 2 with a -1 gives
    // 0x20 | 0x8 | 0x1 = 0x29. Only three bits hold the size, so alterations beyond 7 lose their
    // upper bits.
    int code = static_cast<int>(static_cast<unsigned>(d) << ToneCodeBits::DisplacementShift) |
               (a < 0 ? ToneCodeBits::AlterationNegative : 0) | (std::abs(a) & ToneCodeBits::AlterationSize);
    return static_cast<int16_t>(code);
}

int16_t NoteRec::SetToneCode(int d, int a, bool viaPercussionMap, uint16_t* cachedType) {
    tcd = PackToneCode(d, a, viaPercussionMap, cachedType);
    return tcd;
}

void NoteRec::SetToneCodeFromNoteType(uint16_t noteType) {
    // The hook gets the address of a local copy, so what it writes there is dropped.
    uint16_t type = noteType;
    tcd = PackToneCode(0, 0, true, &type);
}

int NoteRec::DecodeToneCode(int32_t entry, int* alteration) const {
    int d = tcd >> ToneCodeBits::DisplacementShift;
    // When the hook answers true, d already holds the mapped position, and the stored alteration
    // is ignored in favour of 0. Entry number 0 skips the hook and reads the tone code as stored.
    if (entry != 0 && percussionPitchHooks.notePosition && percussionPitchHooks.notePosition(entry, GetNoteID(), d)) {
        if (alteration)
            *alteration = 0;
        return d;
    }
    if (alteration) {
        int size = tcd & ToneCodeBits::AlterationSize;
        *alteration = (tcd & ToneCodeBits::AlterationNegative) ? -size : size;
    }
    return d;
}

// Swapping twice restores the note. While swapped, the flag and id accessors read the wrong bits:
// 0x80010000 becomes 0x00000180, which no longer shows the present bit.
void NoteRec::SwapBytes() {
    tcd = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(tcd)));
    flags = __builtin_bswap32(flags);
}
