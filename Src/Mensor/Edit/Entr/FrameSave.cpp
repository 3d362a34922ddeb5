#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/GraphEntries.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/RecordPrefetch.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Writes an incident of the frame record only when it differs from what is stored.
void PutFrameIncident(int16_t frame, int16_t inci, const FRAMEREC& rec) {
    FRAMEREC stored;
    if (stored.Load(frame, inci) && std::memcmp(&stored, &rec, sizeof rec) == 0)
        return;
    rec.Save(frame, inci);
}

// The clef in effect at the start of a measure: that of the nearest earlier holder of the staff with a clef number.
int16_t ClefBefore(int16_t staff, int16_t measure) {
    int16_t m = measure;
    while (GFHOLD::FindPreviousInStaff(staff, m)) {
        GFHOLD holder(staff, m);
        if (!(holder.data.flag & HolderFlag::ClefList))
            return holder.data.clef;
    }
    return 0;
}

// Whether the entry is stored as it is, between the same neighbours. Inline: a save asks it of every entry.
[[gnu::always_inline]] inline bool StoredAsIs(const TENTRY& entry, int32_t previous, int32_t next,
                                              StoredEntryCursor& cursor) {
    const ScvEntry* stored = entry.entnum != 0 ? cursor.Find(entry.entnum) : nullptr;
    return stored && stored->previous == previous && stored->next == next && entry.Matches(*stored);
}

// Whether the entry, none of its notes respelled, is stored as it is between the neighbours with the note count it
// has: every stored field compared at once. An entry this passes over may still match (see StoredAsIs).
[[gnu::always_inline]] inline bool StoredExactly(const TENTRY& entry, const ScvEntry& stored, int32_t previous,
                                                 int32_t next) {
    const uint32_t differ = static_cast<uint32_t>(stored.previous ^ previous) |
                            static_cast<uint32_t>(stored.next ^ next) |
                            EntryStoredForm::HeaderDifference(entry, stored) |
                            static_cast<uint16_t>(stored.count ^ entry.numNotes) | entry.respelled;
    return differ == 0 && EntryStoredForm::SameNotes(stored.notes.get(), entry.notes, stored.count);
}

// Whether a save must make the key's respellings of the entry again: it is not marked respelled for the key, or it
// has notes whose details may ask for a respelling.
bool RespellAgain(const TENTRY& entry) {
    return !(entry.layout.flags & TENTRYLAYOUT::kRespelledForKey) ||
           (entry.IsNote() && (entry.ef & EntryFlag::NoteDetails));
}

// Whether every entry is stored exactly as it is between its neighbours: one pass that changes nothing, all that
// the save of a graph loaded and left as it was needs to know. Whether any needs the key's respellings made again
// comes out in respell.
bool StoredAsLoaded(std::span<const TENTRY> valid, int32_t previous, int32_t nextFirst, StoredEntryCursor& cursor,
                    bool& respell) {
    bool again = false;
    const size_t count = valid.size();
    for (size_t i = 0; i < count; ++i) {
        const TENTRY& entry = valid[i];
        const int32_t next = i + 1 < count ? valid[i + 1].entnum : nextFirst;
        const ScvEntry* stored = cursor.Find(entry.entnum);
        if (!stored || !StoredExactly(entry, *stored, previous, next))
            return false;
        again = again || RespellAgain(entry);
        previous = entry.entnum;
    }
    respell = again;
    return true;
}

// The stored neighbour that does not link to the entry as it should (its next, or its previous, the number); null
// when there is no neighbour or it already does.
[[gnu::always_inline]] inline const ScvEntry* NeighbourToLink(int32_t neighbourNumber, bool itsNext, int32_t number,
                                                              StoredEntryCursor& cursor) {
    const ScvEntry* neighbour = neighbourNumber != 0 ? cursor.Find(neighbourNumber) : nullptr;
    return neighbour && (itsNext ? neighbour->next : neighbour->previous) != number ? neighbour : nullptr;
}

// Writes one entry between the given neighbours: creates its record when it has no number, takes it out of
// where it stood before, and (when asked) links the neighbours to it. Writes nothing that is already so. 0 on
// failure.
int32_t WriteEntry(const TENTRY& entry, int32_t previous, int32_t next, bool linkPrevious, bool linkNext,
                   StoredEntryCursor& cursor) {
    int32_t number = entry.entnum;
    // An entry stored as it is, between the same neighbours, needs no record read or written; only the neighbours'
    // links are looked at.
    if (StoredAsIs(entry, previous, next, cursor)) {
        const ScvEntry* neighbour = nullptr;
        if (linkPrevious && (neighbour = NeighbourToLink(previous, true, number, cursor))) {
            ENTRYREC record;
            neighbour->ToRecord(previous, record);
            record.next = number;
            SaveEntry(record);
        }
        if (linkNext && (neighbour = NeighbourToLink(next, false, number, cursor))) {
            ENTRYREC record;
            neighbour->ToRecord(next, record);
            record.previous = number;
            SaveEntry(record);
        }
        return number;
    }
    ENTRYREC old;
    if (number == 0 || !LoadEntry(number, old)) {
        number = number != 0 ? EnsureEntry(number) : CreateEntry();
        if (number == 0 || !LoadEntry(number, old))
            return 0;
    }
    // A former neighbour that is not a neighbour any more is joined to the entry's other former neighbour.
    ENTRYREC former;
    if (old.previous != 0 && old.previous != previous && LoadEntry(old.previous, former) && former.next == number) {
        former.next = old.next;
        SaveEntry(former);
    }
    if (old.next != 0 && old.next != next && LoadEntry(old.next, former) && former.previous == number) {
        former.previous = old.previous;
        SaveEntry(former);
    }
    ENTRYREC record;
    entry.ToRecord(record, previous, next);
    record.number = number;
    if (!EntryRecordsEqual(old, record) && !SaveEntry(record))
        return 0;
    ENTRYREC neighbour;
    if (linkPrevious && previous != 0 && LoadEntry(previous, neighbour) && neighbour.next != number) {
        neighbour.next = number;
        SaveEntry(neighbour);
    }
    if (linkNext && next != 0 && LoadEntry(next, neighbour) && neighbour.previous != number) {
        neighbour.previous = number;
        SaveEntry(neighbour);
    }
    return number;
}

// A notehead record is the note id and nine values over two incidents; the other note records fill one incident.
constexpr int kNoteAlterWords = 10, kNoteAlterIncidents = 2, kOneIncidentWords = 5;
// A note's side data in its default state: no note code, no string, the notehead unaltered.
constexpr int16_t kNoSecondValue = static_cast<int16_t>(0x8000);
constexpr int16_t kUnalteredPercent = 100;

bool IsUnaltered(const NoteAlteration& alteration) {
    return alteration.percent == kUnalteredPercent &&
           std::all_of(std::begin(alteration.words), std::end(alteration.words), [](int16_t w) { return w == 0; });
}

// The records of one tag that a copied entry's notes carry in their side data, written as the entry's own; whether
// any was written. Each record is the note id and the values of that kind.
bool SaveSideDataRecords(int16_t tag, const TENTRY& entry) {
    const NoteDetailCache* side = entry.noteDetails.Get();
    bool saved = false;
    for (int n = 0; side && n < entry.numNotes && n < entry.noteDetails.Count(); ++n) {
        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
        const NoteDetailCache& at = side[n];
        if (tag == DetailTag::NoteAlter && !IsUnaltered(at.alteration)) {
            int16_t record[kNoteAlterWords] = {id, at.alteration.percent};
            std::copy(std::begin(at.alteration.words), std::end(at.alteration.words), record + 2);
            saved = AppendEntryDetailIncis(tag, entry.entnum, kNoteAlterIncidents, record) >= 0 || saved;
        } else if (tag == DetailTag::StringAssign && at.second != kNoSecondValue) {
            const int16_t record[kOneIncidentWords] = {id, at.second};
            saved = AppendEntryDetailInci(tag, entry.entnum, record) >= 0 || saved;
        } else if (tag == DetailTag::NoteCode && at.noteCode != 0) {
            const int16_t record[kOneIncidentWords] = {id, at.noteCode};
            saved = AppendEntryDetailInci(tag, entry.entnum, record) >= 0 || saved;
        }
    }
    return saved;
}

} // namespace

void FindChainNeighbours(int32_t* nextFirst, int32_t* previousLastAdjacent, int16_t staff, int16_t measure, int layer,
                         int32_t* previousLast, int32_t* nextFirstAdjacent) {
    for (int32_t* out : {nextFirst, previousLastAdjacent, previousLast, nextFirstAdjacent})
        if (out)
            *out = 0;
    // Most frames have a frame in the same layer in the measure next to them: that is the nearest, found without
    // stepping through the holders.
    int32_t adjacent = 0;
    if (measure > 1 && FindFrameRunAt(staff, static_cast<int16_t>(measure - 1), layer, nullptr, &adjacent)) {
        if (previousLast)
            *previousLast = adjacent;
        if (previousLastAdjacent)
            *previousLastAdjacent = adjacent;
    }
    int16_t m = measure;
    while (adjacent == 0 && GFHOLD::FindPreviousInStaff(staff, m)) {
        int32_t last = 0;
        if (FindFrameRunAt(staff, m, layer, nullptr, &last)) {
            if (previousLast)
                *previousLast = last;
            if (previousLastAdjacent && m == measure - 1)
                *previousLastAdjacent = last;
            break;
        }
    }
    adjacent = 0;
    if (measure < INT16_MAX &&
        FindScoreFrameRunAt(staff, static_cast<int16_t>(measure + 1), layer, &adjacent, nullptr)) {
        if (nextFirst)
            *nextFirst = adjacent;
        if (nextFirstAdjacent)
            *nextFirstAdjacent = adjacent;
        return;
    }
    int count = MSPEC::CountMeasures();
    m = measure;
    while (GFHOLD::FindNextInStaff(staff, m) && m <= count) {
        int32_t first = 0;
        if (FindFrameRunAt(staff, m, layer, &first, nullptr)) {
            if (nextFirst)
                *nextFirst = first;
            if (nextFirstAdjacent && m == measure + 1)
                *nextFirstAdjacent = first;
            break;
        }
    }
}

bool TGRAF::WriteEntryChain(int32_t previous, int32_t next) {
    std::span<TENTRY> valid = ValidEntriesOf(*this);
    if (valid.empty())
        return false;
    // The entry written before names this one as its successor when this one already had its number.
    bool previousLinksHere = false;
    StoredEntryCursor cursor;
    NoteSelection& selection = GetNoteSelection();
    for (size_t i = 0; i < valid.size(); ++i) {
        TENTRY& entry = valid[i];
        bool lastValid = i + 1 == valid.size();
        // A successor whose number is no longer stored gets a new one when it is written, and links back then.
        int32_t successor = lastValid ? next : valid[i + 1].entnum;
        if (!lastValid && successor != 0 && !cursor.Find(successor))
            successor = 0;
        int32_t oldNumber = entry.entnum;
        int32_t number = WriteEntry(entry, previous, successor, !previousLinksHere, lastValid, cursor);
        if (number == 0)
            return false;
        if (oldNumber != 0 && oldNumber != number && selection.entry == oldNumber)
            selection.entry = number;
        entry.entnum = number;
        previous = number;
        previousLinksHere = successor != 0;
    }
    return true;
}

bool TGRAF::ReadyEntriesForSave(int16_t staff, int16_t measure, int layer, bool check) {
    std::span<TENTRY> valid = ValidEntriesOf(*this);
    // The holder and the frame record are as loaded: the run is written back when its ends are the graph's.
    check = check && loaded.place.IsNow(staff, measure, layer) && !hasOrigins && !valid.empty() &&
            valid.front().entnum == loaded.first && valid.back().entnum == loaded.last && GetPickupValue(measure) == 0;
    int32_t previousLast = 0, nextFirst = 0;
    if (check && !FindAdjacentRuns(staff, measure, layer, &previousLast, &nextFirst))
        FindChainNeighbours(&nextFirst, nullptr, staff, measure, layer, &previousLast, nullptr);
    StoredEntryCursor cursor;
    // Every save ends by making the key's respellings again, which marks every entry respelled for the key: only
    // entries with respelled notes need them taken back now, and only the marks missing or notes with details
    // need them made again when nothing is written.
    bool respell = false;
    // A graph loaded and left as it was, its ids as the load found them settled: nothing to take back or give.
    // The previous frame's last entry is looked at first: the graph's entries are mostly kept beside it.
    if (check && loaded.idsSettled && !NeighbourToLink(previousLast, true, loaded.first, cursor) &&
        StoredAsLoaded(valid, previousLast, nextFirst, cursor, respell)) {
        if (NeighbourToLink(nextFirst, false, loaded.last, cursor))
            return false;
        if (respell)
            ApplyKeyRespelling(nullptr);
        return true;
    }
    int32_t previous = previousLast;
    // While the entries are stored as they are, their ids are those the load found settled in the records.
    bool idsKnown = check && loaded.idsSettled;
    for (size_t i = 0; i < valid.size(); ++i) {
        TENTRY& entry = valid[i];
        if (entry.respelled != 0)
            entry.UndoKeyRespelling();
        respell = respell || RespellAgain(entry);
        // Each entry is compared as it will be written; the later ones are readied all the same.
        int32_t next = !check ? 0 : i + 1 == valid.size() ? nextFirst : valid[i + 1].entnum;
        if (idsKnown && StoredAsIs(entry, previous, next, cursor)) {
            previous = entry.entnum;
            continue;
        }
        idsKnown = false;
        entry.AssignNoteIds(false);
        if (check) {
            check = StoredAsIs(entry, previous, next, cursor);
            previous = entry.entnum;
        }
    }
    if (!check || NeighbourToLink(previousLast, true, loaded.first, cursor) ||
        NeighbourToLink(nextFirst, false, loaded.last, cursor))
        return false;
    if (respell)
        ApplyKeyRespelling(nullptr);
    return true;
}

bool TGRAF::DetachFromChain() {
    if (GetEntryCount() < 1 || entries[0].entnum == 0)
        return false;
    int last = 0;
    while (last + 1 < GetEntryCount() && entries[last + 1].IsValid() && entries[last + 1].entnum != 0)
        ++last;
    DetachEntryRun(entries[0].entnum, entries[last].entnum);
    return true;
}

void TGRAF::SaveFrame(int16_t staff, int16_t measure, int layer, GFHOLD* given, int16_t tieCheck, bool dropBeyondPickup,
                      bool updateLyrics, int) {
    if (scratch || layer < 0 || layer >= kLayerCount)
        return;
    // A graph saved back as it was loaded, while the records stayed as they were, writes nothing.
    if (ReadyEntriesForSave(staff, measure, layer, !given))
        return;
    // The next measure's frame gives the entry after this frame's last: asked for now, it comes meanwhile.
    if (measure < INT16_MAX) {
        GFHOLD next(staff, static_cast<int16_t>(measure + 1));
        if (!next.IsMirror())
            if (int16_t frame = next.GetFrame(layer); frame > 0)
                PrefetchOtherRecord(OtherTag::Frame, static_cast<uint16_t>(frame));
    }
    GFHOLD local;
    GFHOLD& holder = given ? *given : local;
    // A holder read here and left as it was needs no second look at the stored one.
    bool holderAsStored = !given && local.Load(staff, measure);
    if (!given && !holderAsStored) {
        local.Clear();
        local.data.clef = ClefBefore(staff, measure);
    }
    int32_t previousLast = 0, nextFirst = 0;
    FindChainNeighbours(&nextFirst, nullptr, staff, measure, layer, &previousLast, nullptr);
    // The entry after the frame is linked last: asked for now, it comes while the others are written.
    PrefetchEntryRun(nextFirst, nextFirst);
    WriteEntryChain(previousLast, nextFirst);

    int32_t start = 0;
    int32_t pickup = GetPickupValue(measure);
    if (pickup > 0) {
        CalcElapsedDurations(0);
        while (dropBeyondPickup && GetEntryCount() > 0 && GetDuration() > pickup) {
            DeleteEntryAndRecord(0);
            CalcElapsedDurations(0);
        }
        int32_t duration = MSPEC(measure).GetMeasureDuration(false);
        if (GetDuration() < duration)
            start = duration - pickup;
    }

    int32_t first = GetEntryCount() > 0 ? entries[0].entnum : 0;
    int16_t frame = holder.GetFrame(layer);
    if (first == 0) {
        if (frame != 0) {
            RemoveFrameFromHolder(staff, measure, frame);
            holder.SetFrame(layer, 0);
            holderAsStored = false;
        }
    } else {
        int32_t last = first;
        for (int i = 1; i < GetEntryCount() && entries[i].IsValid() && entries[i].entnum != 0; ++i)
            last = entries[i].entnum;
        FRAMEREC run;
        run.first = first;
        run.last = last;
        FRAMEREC head;
        bool reuse = frame != 0 && head.Load(frame, 0);
        if (reuse && start != 0 && !head.IsStart()) {
            FRAMEREC::DeleteAll(frame);
            reuse = false;
        } else if (!reuse) {
            frame = FRAMEREC::GetFree();
            holder.SetFrame(layer, frame);
            holderAsStored = false;
        }
        if (frame != 0 && reuse) {
            if (start != 0 && head.IsStart() && head.first != start) {
                head.first = start;
                PutFrameIncident(frame, 0, head);
            }
            int16_t at = 0;
            if (head.IsStart()) {
                FRAMEREC probe;
                for (at = 1; probe.Load(frame, at) && probe.IsStart(); ++at) {
                }
            }
            // The head just read is the incident the run goes to when nothing comes before it.
            if (at != 0 || std::memcmp(&head, &run, sizeof run) != 0)
                PutFrameIncident(frame, at, run);
        } else if (frame != 0) {
            int16_t at = 0;
            if (start != 0) {
                FRAMEREC startIncident;
                startIncident.first = start;
                startIncident.flags = FRAMEREC::kStartIncident;
                PutFrameIncident(frame, at++, startIncident);
            }
            PutFrameIncident(frame, at, run);
        }
        if (holder.GetFrame(layer) != 0 && !holderAsStored)
            holder.SaveIfChanged(staff, measure);
    }
    // The notes' tie ends follow the ties into them; the entries that changed are written again.
    if (tieCheck != 0 && Notify<LayoutServices>().UpdateTieEnds(*this, staff, measure, layer, tieCheck))
        WriteEntryChain(previousLast, nextFirst);
    ApplyKeyRespelling(nullptr);
    if (hasOrigins) {
        CopySourceEntryDetails();
        hasOrigins = 0;
    }
    if (updateLyrics)
        Notify<LayoutServices>().UpdateLyricsOfStaff(staff);
}

void TGRAF::CopySourceEntryDetails() {
    constexpr int16_t kNoteDetailTags[] = {DetailTag::NoteAlter, DetailTag::StringAssign, DetailTag::NoteCode};
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& entry = entries[i];
        if (entry.origin == 0 || entry.entnum == 0 || entry.origin == entry.entnum) {
            entry.origin = 0;
            continue;
        }
        bool noteDetails = false;
        if ((entry.ef & EntryFlag::NoteDetails) || entry.noteDetails.Get())
            for (int16_t tag : kNoteDetailTags)
                noteDetails = (EntryDetailInciExists(tag, entry.origin, 0)
                                   ? CopyEntryDetailAppend(tag, entry.origin, entry.entnum)
                                   : SaveSideDataRecords(tag, entry)) ||
                              noteDetails;
        CopyEntryDetailAppend(DetailTag::RenumberScratch, entry.origin, entry.entnum);
        // The entry's other details (articulations, lyrics, the rest of the note details) come along too, so
        // that no part of the copied music is lost.
        for (int row = 0; row < kEntryDetailKindRows; ++row)
            for (int16_t tag : EntryDetailKinds[row].tags) {
                if (tag == kNoTag)
                    break;
                if (std::find(std::begin(kNoteDetailTags), std::end(kNoteDetailTags), tag) ==
                        std::end(kNoteDetailTags) &&
                    EntryDetailInciExists(tag, entry.origin, 0))
                    CopyEntryDetailReplace(tag, entry.origin, entry.entnum);
            }
        if (noteDetails) {
            entry.ef |= EntryFlag::NoteDetails;
            ENTRYREC record;
            if (LoadEntry(entry.entnum, record) && !(record.flags & EntryFlag::NoteDetails)) {
                record.flags |= EntryFlag::NoteDetails;
                SaveEntry(record);
            }
        }
        entry.origin = 0;
    }
}
