/*
 * Moves, copies, merges and deletes the notes that the selection handles mark in one layer of one
 * staff-measure, and also marks notes as drawn on another staff. MoveNotes loads the source layer,
 * strips the unselected notes from that copy, then either replaces the destination layer or
 * renotates both sets of notes together, and cleans the source last. Entry details are found by
 * entry number, so old entries must outlive the copying of their details. Merging also relies on
 * the shared beat grid, which is filled on the way and reset when the move ends.
 */
#include "Scv/Edits/NoteMover.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Play/FrameNoteEvents.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Scv/Edits/FrameNoteLists.h"
#include "Scv/Edits/RegionEdits.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

// What an entry left without notes loses with resetRestFlags: in its second flag word the smart-shape bit, in its
// entry flags the stem alterations, dots and ties, layer stem, the 1021 details, lyrics, articulations and note
// details.
constexpr uint16_t kRestResetExtraFlags = ExtraFlag::SmartShapes;
constexpr uint32_t kRestResetEntryFlags = EntryFlag::StemAlterations | EntryFlag::DotsOrTies | EntryFlag::LayerStem |
                                          EntryFlag::Details1021 | EntryFlag::Lyrics | EntryFlag::Articulations |
                                          EntryFlag::NoteDetails;
// The save of a frame the note mover changed checks the ties against both neighbours.
constexpr int16_t kMoverTieCheck = TGRAF::kCheckTies;
constexpr int kMoverBeatStaffMode = 1;
// The words of a cross-staff detail: the note id, the staff the note is drawn on, and three more.
constexpr int kCrossStaffWords = 5;

// The event list of a merge holds at least this many notes.
constexpr int kMoverEventCount = 128;

// Rests count nothing, and the count stops at the first invalid entry. The merge sizes its event
// list from this.
int CountMoverFrameNotes(const TGRAF& frame) {
    int count = 0;
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i)
        count += frame.entries[i].IsNote() ? frame.entries[i].NoteCount() : 0;
    return count;
}

// One side of a move: the staff in the point's slot and what is in effect in its measure.
struct StaffMeasure {
    int16_t staff = 0;
    int16_t measure = 0;
    KeySigInfo key;
    TimeSig timeSig;

    // A slot of 0 or less and the placeholder staff both give staff 0, which callers treat as no
    // staff. The key and time signature stay at their defaults until LoadContext is called, which
    // rebarring and merging require.
    StaffMeasure(const SCVMUSICPOINT& point) : measure(point.meas) {
        staff = point.iuSlot > 0 ? SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, -1) : 0;
        if (staff == kPlaceholderStaff)
            staff = 0;
    }
    void LoadContext() {
        key.LoadForMeasure(staff, measure);
        timeSig = MSPEC(measure).GetTimeSig();
    }
    bool Percussion() const { return IsPercussionStaffAt(staff, measure, 0); }
    bool LoadLayer(TGRAF& frame, int layer, GFHOLD* holder) const {
        return frame.LoadFrame(staff, measure, layer, {.holder = holder, .percussion = Percussion()}) != 0;
    }
    bool SameAs(const StaffMeasure& other) const { return staff == other.staff && measure == other.measure; }
};

void SaveMoverFrame(TGRAF& frame, const StaffMeasure& at, int layer, GFHOLD* holder) {
    frame.SaveFrame(at.staff, at.measure, layer,
                    {.holder = holder, .tieCheck = kMoverTieCheck, .beatStaffMode = kMoverBeatStaffMode});
}

// The frame rebarred over the whole measure in the time signature and its accidentals worked out in the key.
void SettleFrame(TGRAF& frame, int16_t frameNumber, const StaffMeasure& at) {
    // Rebarring comes first because the accidentals are worked out on the entries it leaves. The
    // frame is changed in memory only, so callers save it afterwards.
    frame.RebarFrame(frameNumber, at.timeSig, at.staff, at.measure, 0, kEndOfMeasure,
                     {.keepTupletDefs = false, .key = &at.key, .mergeVoice2NoFill = false});
    GrafLayout::UpdateAccidentalFlags(frame, at.staff, at.measure, false, &at.key, true);
}

// The source after a delete or a move: the selected notes removed from the stored layer. With the whole layer the
// layer is emptied (every note takes part).
void CleanSource(const StaffMeasure& source, int layer, bool wholeLayer) {
    if (wholeLayer) {
        DeleteLayerFrame(source.staff, source.measure, layer);
        return;
    }
    // The layer is loaded afresh because the caller's frame has lost its unselected notes, while
    // this one has to lose the selected ones.
    GFHOLD holder;
    TGRAF frame;
    const int16_t number = source.LoadLayer(frame, layer, &holder) ? holder.GetFrame(layer) : 0;
    if (number == 0)
        return;
    RemoveNotesBySelection(frame, true, false, true);
    SettleFrame(frame, number, source);
    SaveMoverFrame(frame, source, layer, &holder);
}

// The entries of a stored frame that a new one replaced, with their details.
void DeleteReplacedEntries(const TGRAF& old) {
    // Entries without a number were never stored, and some stored ones may already be gone.
    // Details are deleted before the entry they belong to.
    for (int i = 0; i < old.GetEntryCount(); ++i)
        if (const int32_t number = old.entries[i].entnum; number != 0 && EntryExists(number)) {
            DeleteEntryDetails(number);
            DeleteEntry(number);
        }
}

// Modes 1 and 3: the note-aligned expressions of the source staff at the place of a moved entry that has notes go to
// the destination staff with them. Every assignment of the measure is looked at (not only those before the first of
// another staff).
void MoveNoteExpressions(const TGRAF& moved, const StaffMeasure& source, const StaffMeasure& destination) {
    // Expressions change staff within a measure only; a move to another measure leaves them where
    // they are.
    if (source.staff == destination.staff || source.measure != destination.measure)
        return;
    // Entries that lost all their notes as unselected are rests by now, so expressions at those
    // places stay on the source staff.
    auto atMovedNote = [&moved](int32_t position) {
        for (int i = 0; i < moved.GetEntryCount() && moved.entries[i].IsValid(); ++i)
            if (moved.entries[i].elldur == position && moved.entries[i].IsNote() && moved.entries[i].NoteCount() > 0)
                return true;
        return false;
    };
    for (int i = 0; i < CountMeasureExpressions(source.measure); ++i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(source.measure, i, record) || GetExpressionStaff(record) != source.staff ||
            !IsNoteAlignedExpression(record) || !atMovedNote(record.GetPosition()))
            continue;
        record.staffAssign = destination.staff;
        SaveMeasureExpression(source.measure, i, record);
    }
}

// Modes 1 and 3: the moved notes replace the destination layer.
void ReplaceLayer(TGRAF& moved, const StaffMeasure& source, const StaffMeasure& destination, int layer) {
    // The copy keeps the source entry numbers, under which the details are stored. The moved
    // entries drop theirs so that the save below gives them entries of their own instead of
    // overwriting the source.
    const TGRAF kept = moved;
    moved.ClearEntryNumbers();
    GFHOLD holder;
    const bool hasHolder = holder.Load(destination.staff, destination.measure);
    TGRAF old;
    if (hasHolder && holder.GetFrame(layer) != 0) {
        old.LoadLayerRaw(destination.staff, destination.measure, layer);
        // The old entries stay until the moved notes have taken their details (they may be the same notes).
        RemoveFrameFromHolder(destination.staff, destination.measure, holder.GetFrame(layer));
        // The removal changed the stored holder, so the copy in memory is read again before it is
        // altered and passed to the save.
        holder.Load(destination.staff, destination.measure);
    }
    GFHOLD* given = nullptr;
    if (hasHolder) {
        holder.data.flag &= static_cast<uint16_t>(~HolderFlag::Mirror);
        given = &holder;
    }
    SaveMoverFrame(moved, destination, layer, given);
    // Copying details needs the destination entries to have numbers, hence the save before it. If
    // something was copied, the frame is saved again.
    if (CopyEntryDetails(source.staff, source.measure, kept.entries.GetPointer(0), kept.GetEntryCount(), 0,
                         kEndOfMeasure, destination.staff, destination.measure, moved, EntryDetailKinds,
                         {.copyTuplets = true, .keepAlterFlag = true}))
        SaveMoverFrame(moved, destination, layer, nullptr);
    // Safe to drop only now: when source and destination are the same layer, these are the entries
    // whose details were just copied.
    DeleteReplacedEntries(old);
    // The frame number is known only after the save, so the holder is read back for it. Rebarring
    // precedes rebeaming, and the last save stores both.
    GFHOLD saved(destination.staff, destination.measure);
    SettleFrame(moved, saved.GetFrame(layer), destination);
    RebeamFrameByTimeSig(moved, destination.timeSig, 0, kEndOfMeasure, false, true);
    SaveMoverFrame(moved, destination, layer, nullptr);
}

// Modes 2, 4, 6 and 7: the moved notes and the destination's notated anew together. False when the destination
// layer does not load.
bool MergeIntoLayer(TGRAF& moved, const StaffMeasure& source, const StaffMeasure& destination, int layer, int mode) {
    TGRAF target;
    GFHOLD holder;
    if (!destination.LoadLayer(target, layer, &holder))
        return false;
    // Trailing rests would push the moved notes too far right. A target with a note from 0 to 1024
    // and rests after it now ends at 1024, and the moved notes start there. Going backwards keeps
    // the indexes valid.
    if (mode == NoteMoverMode::CopyAfter)
        for (int i = target.GetEntryCount() - 1; i >= 0 && !target.entries[i].IsNote(); --i)
            target.DeleteEntryAndRecord(i);
    if (mode == NoteMoverMode::CopyBefore || mode == NoteMoverMode::CopyAfter)
        TrimRestsAndShift(target, moved, mode);
    // Only the target's tuplets are cleared. The moved entries still carry the source's entry
    // numbers, so clearing theirs here would delete definitions that belong to the source.
    FrameHasTupletStart(target.entries.GetPointer(0), target.GetEntryCount(), true);

    // Room for every note of both frames and the end record. The moved notes sound as in their own key.
    ScrbList notes;
    // Frames with 90 and 50 notes need 141 places; with 10 and 5 the sum is 16 and the minimum of
    // 128 applies.
    notes.SetSize(std::max(CountMoverFrameNotes(target) + CountMoverFrameNotes(moved) + 1, kMoverEventCount));
    GrafNoteEvents::CollectNoteEventsAt(target, notes, false, destination.key);
    GrafNoteEvents::CollectNoteEventsAt(moved, notes, true, source.key);
    notes.SortByTime(0);
    // Despite its name this copy is the one used up: requantising shortens its events and may cut
    // the list. The untouched list is needed afterwards to trace merged notes to their origins.
    ScrbList kept = notes;
    TGRAF merged;
    // The grid has to be in place before requantising, and RenotateLayer refuses to run without
    // it.
    FillBeatGrid(destination.timeSig, destination.timeSig.GetDuration());
    RequantiseIntoFrame(destination.staff, destination.measure, kept, merged, holder.data.clef,
                        destination.timeSig.GetDuration(), destination.key, destination.timeSig);
    RecordNoteOrigins(merged, notes, destination.key);

    RemoveFrameFromHolder(destination.staff, destination.measure, holder.GetFrame(layer));
    if (merged.GetEntryCount() > 0) {
        SaveMoverFrame(merged, destination, layer, nullptr);
        // Each merged entry may draw on either frame, so details are copied in two passes, one per
        // origin, each using the staff and measure where those details are stored.
        const std::vector<TENTRY> fromTarget = ContributingEntries(target, merged);
        const std::vector<TENTRY> fromMoved = ContributingEntries(moved, merged);
        bool copied =
            CopyEntryDetails(destination.staff, destination.measure, fromTarget.data(),
                             static_cast<int16_t>(fromTarget.size()), 0, kEndOfMeasure, destination.staff,
                             destination.measure, merged, EntryDetailKinds, {.merge = true, .keepAlterFlag = true});
        // The call precedes the || so that the second copy runs even when the first one already
        // copied something.
        copied =
            CopyEntryDetails(source.staff, source.measure, fromMoved.data(), static_cast<int16_t>(fromMoved.size()), 0,
                             kEndOfMeasure, destination.staff, destination.measure, merged, EntryDetailKinds,
                             {.merge = true, .keepAlterFlag = true}) ||
            copied;
        if (copied)
            SaveMoverFrame(merged, destination, layer, nullptr);
        GFHOLD saved(destination.staff, destination.measure);
        SettleFrame(merged, saved.GetFrame(layer), destination);
        SaveMoverFrame(merged, destination, layer, nullptr);
        // This loads the layer from the store, so the settled frame has to be saved before it. The
        // merged frame in memory is out of date afterwards.
        RenotateLayer(destination.staff, destination.measure, layer);
    }
    DeleteReplacedEntries(target);
    return true;
}

// Whether the destination holder has a frame in the layer (the merge modes need one).
bool HasLayerFrame(const StaffMeasure& at, int layer) {
    GFHOLD holder;
    return holder.Load(at.staff, at.measure) && holder.GetFrame(layer) != 0;
}

// Null for a handle that carries no note data, which lets callers skip selections of other kinds.
const NoteSelectStuff* NoteAuxData(const SELECTIONS& handle) {
    return dynamic_cast<const NoteSelectStuff*>(handle.auxData.get());
}

} // namespace

// The entry number goes into the handle's item key and the note id into its auxiliary data;
// FindSelectedNote needs both to find the note again.
void AddNoteHandle(SelectionHandleList& list, int32_t entry, const NoteRec& note, bool selected) {
    const int index = list.AddHandle(0, 0, kNoteHandleKind, 0, 0);
    if (SELECTIONS* handle = list.GetHandle(index)) {
        handle->SetItemKey(entry);
        handle->selected = selected;
        handle->SetAuxData(NoteSelectStuff(note, false));
    }
}

void ClearNoteHandles(SelectionHandleList& list) {
    list.ClearHandles();
}

// Returns the note's index in its entry and leaves the entry's index in searchPosition, which
// changes only on success. Passing the same variable for successive handles lets each search
// resume where the last one ended.
int FindSelectedNote(const TGRAF& frame, int handleIndex, int& searchPosition) {
    const SelectionHandleList* list = GetHandleList();
    if (!list || handleIndex < 0 || handleIndex >= list->GetCount())
        return -1;
    const SELECTIONS& handle = (*list)[handleIndex];
    const NoteSelectStuff* stuff = NoteAuxData(handle);
    if (!stuff)
        return -1;
    const int32_t number = handle.GetItemKey();
    // The note's index in the handle's entry (-1: not in it); nothing when the entry is not in the range.
    auto findFrom = [&](int from, int to) -> std::optional<int> {
        for (int i = from; i < to && i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i)
            if (frame.entries[i].entnum == number) {
                const int note = frame.entries[i].FindNoteIndexById(stuff->NoteID());
                if (note >= 0)
                    searchPosition = i;
                // Gives -1, not an empty result, when the entry is here but lacks the note, so no
                // second search is made for it.
                return note;
            }
        return std::nullopt;
    };
    // Handles usually come in entry order; one whose entry lies before the previous handle's is searched from the
    // start.
    const int start = searchPosition < 0 ? 0 : searchPosition;
    // With the last hit at entry 5 and this handle's entry at 2, the search from 5 to the end
    // finds nothing and the one from 0 to 4 succeeds.
    std::optional<int> note = findFrom(start, frame.GetEntryCount());
    if (!note && start > 0)
        note = findFrom(0, start);
    return note.value_or(-1);
}

// With selectedState true the selected notes go, which cleans a source; with false the unselected
// go, which leaves the notes to be moved. Pass deleteDetails as false when the frame is a working
// copy, because its entry numbers still lead to the stored source's details.
void RemoveNotesBySelection(TGRAF& frame, bool selectedState, bool resetRestFlags, bool deleteDetails) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    int search = 0;
    for (int h = list->NextVisibleHandleIndex(-1); h >= 0; h = list->NextVisibleHandleIndex(h)) {
        const SELECTIONS& handle = (*list)[h];
        if (handle.selected != selectedState || !NoteAuxData(handle))
            continue;
        const int note = FindSelectedNote(frame, h, search);
        if (note < 0)
            continue;
        TENTRY& entry = frame.entries[search];
        const int id = entry.notes[note].GetNoteID();
        // A selected note drawn on another staff first returns to its own: the flag and its detail
        // go and the note stays. If there is no such detail, the note is deleted like the others.
        if (selectedState && (entry.notes[note].flags & NoteFlag::CrossStaff) && (entry.ef & EntryFlag::CrossStaff)) {
            entry.notes[note].flags &= ~NoteFlag::CrossStaff;
            if (entry.entnum != 0 && EntryDetailValueExists(DetailTag::CrossStaff, entry.entnum, id)) {
                DeleteEntryDetailByValue(DetailTag::CrossStaff, entry.entnum, static_cast<int16_t>(id));
                continue;
            }
        }
        entry.DeleteNote(note, deleteDetails, false);
        if (entry.NoteCount() > 0)
            continue;
        // An emptied grace entry is removed outright, while other entries become rests so that the
        // entries after them keep their place in time.
        if (entry.IsGrace()) {
            frame.DeleteEntry(search, deleteDetails, deleteDetails, true);
            continue;
        }
        entry.MakeRest();
        if (resetRestFlags) {
            entry.xef = static_cast<uint16_t>(entry.xef & ~kRestResetExtraFlags);
            entry.ef &= ~kRestResetEntryFlags;
        }
    }
}

// Without clear this is a plain test that stops at the first tuplet. With clear it goes through
// all valid entries, dropping the flag and the stored definitions. A null pointer gives false.
bool FrameHasTupletStart(TENTRY* entries, int count, bool clear) {
    bool found = false;
    for (int i = 0; entries && i < count && entries[i].IsValid(); ++i) {
        if (!entries[i].HasTuplets())
            continue;
        found = true;
        if (!clear)
            return true;
        entries[i].ef &= ~EntryFlag::TupletStart;
        if (entries[i].entnum != 0)
            DeleteAllEntryDetails(DetailTag::TupletDef, entries[i].entnum);
    }
    return found;
}

void TrimRestsAndShift(TGRAF& destination, TGRAF& moved, int mode) {
    // Only outer rests are trimmed; those between the moved notes are kept as part of their
    // rhythm.
    while (moved.GetEntryCount() > 0 && !moved.entries[0].IsNote())
        moved.RemoveEntries(0, 1);
    while (moved.GetEntryCount() > 0 && !moved.entries[moved.GetEntryCount() - 1].IsNote())
        moved.RemoveEntries(moved.GetEntryCount() - 1, 1);
    if (moved.GetEntryCount() == 0)
        return;
    const int32_t first = moved.entries[0].elldur;
    // The destination's duration has to be read after its trailing rests are removed. If the moved
    // notes begin at 1024 and the destination lasts 2048, each moves by 2048 - 1024 = 1024 and the
    // first lands at 2048. In the other mode they move back to 0.
    const int32_t start = mode == NoteMoverMode::CopyAfter ? destination.GetDuration() : 0;
    for (int i = 0; i < moved.GetEntryCount(); ++i)
        moved.entries[i].elldur += start - first;
    if (mode == NoteMoverMode::CopyBefore) {
        // Room is made in front: moved notes lasting 2048 push a destination entry from 0 to 2048.
        // What passes the end of the measure is cut when the events are requantised.
        const int32_t shift = moved.GetDuration();
        for (int i = 0; i < destination.GetEntryCount(); ++i)
            destination.entries[i].elldur += shift;
    }
}

void FillBeatGrid(const TimeSig& timeSig, int32_t measureDuration) {
    FQ_BEATS* grid = BeatMap();
    // Two rows are held back from the beats, one for the end of the measure and one for the
    // kNoTime terminator.
    const int beats = std::clamp<int>(timeSig.CountBeats(), 0, kBeatMapSize - 2);
    int row = 0;
    for (; row < beats; ++row)
        grid[row] = FQ_BEATS{timeSig.GetBeatsDuration(row), 0, 0, 0, 0};
    grid[row++] = FQ_BEATS{measureDuration, INT_MAX, 0, 0, 0};
    grid[row] = FQ_BEATS{kNoTime, 0, 0, 0, 0};
    // Three beats of 1024 give starts 0, 1024, 2048, 3072 and then kNoTime. The lengths of the
    // first three rows become 1024 each; the end row is left as set above.
    for (int r = 0; r + 1 < row; ++r)
        grid[r].length = grid[r + 1].start - grid[r].start;
}

// The events must be sorted by time, and the list is altered. False means that notation failed.
bool RequantiseIntoFrame(int16_t staff, int16_t measure, ScrbList& events, TGRAF& frame, int16_t clef,
                         int32_t measureDuration, const KeySigInfo& key, const TimeSig& timeSig) {
    const int end = events.EndIndex();
    for (int i = 0; i < end; ++i) {
        SCRBRECORD& event = events[i];
        // In a measure of 4096 an event from 3072 to 5000 is cut to 4096, and one that starts at
        // 4096 becomes the end marker. Stopping there is right only because later events start no
        // earlier.
        if (event.attack >= measureDuration) {
            event.SetMarker(kNoTime);
            break;
        }
        event.release = std::min(int32_t{event.release}, measureDuration);
    }
    if (!events.Notate(clef, frame, true, measureDuration, timeSig, key))
        return false;
    if (frame.GetEntryCount() > 0)
        GrafLayout::UpdateAccidentalFlags(frame, staff, measure, false, &key, true);
    return true;
}

// Needs at least two rows of the beat grid filled, and gives false when they are not, when the
// layer does not load, or when the pass itself reports false; nothing is saved then.
bool RenotateLayer(int16_t staff, int16_t measure, int layer) {
    const FQ_BEATS* grid = BeatMap();
    if (grid[0].start == kNoTime || grid[1].start == kNoTime)
        return false;
    TGRAF frame;
    if (frame.LoadFrame(staff, measure, layer, {.percussion = IsPercussionStaffAt(staff, measure, 0)}) == 0 ||
        !RenotationPass(frame, MSPEC(measure).GetTimeSig()))
        return false;
    frame.SaveFrame(staff, measure, layer, {.tieCheck = kMoverTieCheck, .beatStaffMode = kMoverBeatStaffMode});
    return true;
}

// False is kept for an unusable source staff, layer or measure. A source layer that does not load,
// or a missing destination, gives true with nothing done.
bool MoveNotes(const SCVMUSICPOINT& sourcePoint, const SCVMUSICPOINT& destinationPoint, int mode, bool wholeLayer,
               int layer) {
    // The beat grid serves this move only.
    struct BeatGridInUse {
        // Marking the first rows as kNoTime empties both grids, which RenotateLayer tests for. The
        // destructor resets the maps on each way out, including the early returns.
        BeatGridInUse() {
            InitQuantiseMaps();
            BeatMap()[0].start = kNoTime;
            ChopGrid()[0].boundary = ChopGrid()[0].position = kNoTime;
        }
        ~BeatGridInUse() { ResetQuantiseMaps(); }
    } grid;
    StaffMeasure source(sourcePoint), destination(destinationPoint);
    if (source.staff == 0 || layer < 0 || layer >= kLayerCount || !MSPEC::MeasureExists(source.measure))
        return false;
    GFHOLD sourceHolder;
    TGRAF moved;
    if (!source.LoadLayer(moved, layer, &sourceHolder))
        return true;
    source.LoadContext();
    if (mode == NoteMoverMode::Delete) {
        CleanSource(source, layer, wholeLayer);
        return true;
    }
    if (destination.staff == 0 || !MSPEC::MeasureExists(destination.measure))
        return true;
    destination.LoadContext();
    const bool merging = mode == NoteMoverMode::CopyMerge || mode == NoteMoverMode::MoveMerge ||
                         mode == NoteMoverMode::CopyBefore || mode == NoteMoverMode::CopyAfter;
    // With nothing to merge into, a merging move becomes a plain move and the merging copies
    // become a plain copy, which also brings in the expression handling below.
    if (merging && !HasLayerFrame(destination, layer))
        mode = mode == NoteMoverMode::MoveMerge ? NoteMoverMode::Move : NoteMoverMode::Copy;
    // Details are left alone here because the entries still share their numbers with the stored
    // source, whose details are copied later.
    if (!wholeLayer)
        RemoveNotesBySelection(moved, false, true, false);
    if (mode == NoteMoverMode::Copy || mode == NoteMoverMode::Move) {
        MoveNoteExpressions(moved, source, destination);
        ReplaceLayer(moved, source, destination, layer);
    } else if (!MergeIntoLayer(moved, source, destination, layer, mode))
        ReplaceLayer(moved, source, destination, layer);
    // The source is cleaned last, since its details had to be readable until now. Within the same
    // staff and measure it is skipped, as it would remove notes just written there.
    if ((mode == NoteMoverMode::Move || mode == NoteMoverMode::MoveMerge) && !source.SameAs(destination))
        CleanSource(source, layer, wholeLayer);
    return true;
}

bool SetCrossStaffNotes(const SCVMUSICPOINT& sourcePoint, const SCVMUSICPOINT& destinationPoint, int layer) {
    const StaffMeasure source(sourcePoint), destination(destinationPoint);
    GFHOLD holder;
    TGRAF frame;
    if (source.staff == 0 || layer < 0 || layer >= kLayerCount || !source.LoadLayer(frame, layer, &holder))
        return false;
    // Notes are matched to handles by id, so ids are settled first. A change made here is by
    // itself reason to save the frame.
    bool changed = frame.AssignNoteIds(false);
    SelectionHandleList* list = GetHandleList();
    for (int h = list ? list->NextSelectedHandleIndex(-1) : -1; h >= 0; h = list->NextSelectedHandleIndex(h)) {
        const SELECTIONS& handle = (*list)[h];
        const NoteSelectStuff* stuff = NoteAuxData(handle);
        TENTRY* entry = stuff ? frame.FindEntryByNumber(handle.GetItemKey()) : nullptr;
        const int note = entry ? entry->FindNoteIndexById(stuff->NoteID()) : -1;
        if (note < 0)
            continue;
        NoteRec& rec = entry->notes[note];
        const auto id = static_cast<int16_t>(rec.GetNoteID());
        // Filled from the note's stored detail if there is one, so that an update can change the
        // staff word and keep the others.
        int16_t detail[kCrossStaffWords] = {};
        const bool hasDetail = LoadCrossStaffRecord(detail, entry->entnum, id) >= 0;
        // A different slot sends the note to the destination staff; the same slot brings a
        // cross-staff note home.
        if (destinationPoint.iuSlot != sourcePoint.iuSlot) {
            if (destination.staff != 0) {
                entry->ef |= EntryFlag::CrossStaff;
                if ((rec.flags & NoteFlag::CrossStaff) && hasDetail) {
                    detail[1] = destination.staff;
                    SaveEntryDetailByValue(DetailTag::CrossStaff, entry->entnum, id, detail);
                } else {
                    const int16_t created[kCrossStaffWords] = {id, destination.staff, 0, 0, 0};
                    AppendEntryDetailInci(DetailTag::CrossStaff, entry->entnum, created);
                }
            }
            rec.flags |= NoteFlag::CrossStaff;
            changed = true;
        } else if ((rec.flags & NoteFlag::CrossStaff) && (entry->ef & EntryFlag::CrossStaff)) {
            rec.flags &= ~NoteFlag::CrossStaff;
            if (hasDetail) {
                DeleteEntryDetailByValue(DetailTag::CrossStaff, entry->entnum, id);
                changed = true;
            }
        }
    }
    if (changed)
        SaveMoverFrame(frame, source, layer, &holder);
    return changed;
}

bool TransformLayerFrame(const SCVMUSICPOINT& source, const SCVMUSICPOINT& destination, int mode, bool wholeLayer,
                         int layer) {
    return MoveNotes(source, destination, mode, wholeLayer, layer);
}

// Brings the staves of a region together on one staff, measure by measure. Only the two copying
// modes are accepted. True means at least one measure was handled.
bool WalkRegionFrames(const SCVREGION& source, const SCVMUSICPOINT& destination, int mode, int layer) {
    if (mode != NoteMoverMode::Copy && mode != NoteMoverMode::CopyMerge)
        return false;
    const int16_t first = source.start.iuSlot, last = source.end.iuSlot;
    int done = 0;
    for (int16_t measure = source.start.meas; measure > 0 && measure <= source.end.meas; ++measure) {
        if (first <= 0 || last < first)
            break;
        SCVMUSICPOINT from{source.start.iuList, first, measure, 0};
        SCVMUSICPOINT to = destination;
        // Measures keep their offset: source measures 3 to 5 with destination measure 10 go to 10,
        // 11 and 12.
        to.meas = static_cast<int16_t>(destination.meas + (measure - source.start.meas));
        int16_t slot = first;
        // Merging gathers the staves onto the region's own first staff, ignoring the destination's
        // staff. Copying slots 2 to 4 instead has slot 2 replace the destination layer, after
        // which 3 and 4 are merged into it; the replacement has to come first or it would wipe out
        // merged notes.
        if (mode == NoteMoverMode::CopyMerge) {
            to.iuList = source.start.iuList;
            to.iuSlot = first;
        } else {
            if (!TransformLayerFrame(from, to, NoteMoverMode::Copy, true, layer))
                break;
            ++slot;
        }
        for (; slot <= last; ++slot) {
            from.iuSlot = slot;
            // A staff merged into itself would double its notes.
            if (from.iuList == to.iuList && from.iuSlot == to.iuSlot && from.meas == to.meas)
                continue;
            TransformLayerFrame(from, to, NoteMoverMode::CopyMerge, true, layer);
        }
        ++done;
    }
    return done > 0;
}
