/*
 * Removes entries and frames while keeping the linked chain of entries and the records attached to
 * them consistent. Deleting a layer runs from the inside out: each entry of the frame loses its
 * details, then its links, then its record, and after that the frame is cleared from the holder
 * and its own records are deleted. Links are repaired on the stored records, so a copy of a
 * neighbour loaded earlier is stale afterwards. The last part hands the entry numbers, flags and
 * note ids of an old TGRAF on to a new one.
 */
#include "Mensor/Edit/Entr/FrameDelete.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/NoteIdRemap.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>

namespace {

// In the order the details of an entry are deleted; lyric entry info loses only incident 0.
constexpr int16_t kEntryDetailOrder[] = {
    DetailTag::AcciAlter,
    DetailTag::ArticAssign,
    DetailTag::PrimaryBeamAlterDown,
    DetailTag::PrimaryBeamAlterUp,
    DetailTag::SecondaryBeamAlterDown,
    DetailTag::SecondaryBeamAlterUp,
    DetailTag::BeamExtensionDown,
    DetailTag::BeamExtensionUp,
    DetailTag::StemEndOffsets,
    DetailTag::Tagub,
    DetailTag::CrossStaff,
    DetailTag::DotOffset,
    DetailTag::EntrySize,
    DetailTag::ChorusLyricAssign,
    DetailTag::SectionLyricAssign,
    DetailTag::VerseLyricAssign,
    DetailTag::LyricEntryInfo,
    DetailTag::NoteAlter,
    DetailTag::NoteCode,
    DetailTag::NoteExpression,
    DetailTag::NotePerformance,
    DetailTag::TagsB,
    DetailTag::StemAlter,
    DetailTag::Tagsl,
    DetailTag::TagSU,
    DetailTag::SmartShapeEntryMark,
    DetailTag::StringAssign,
    DetailTag::TieAlterEnd,
    DetailTag::TieAlterStart,
    DetailTag::TupletDef,
};

// The existence test comes first, so a delete is issued only where the entry has an incident 0 of
// the tag.
void DeleteTagOfEntry(int16_t tag, int32_t entry) {
    if (tag == DetailTag::LyricEntryInfo) {
        if (EntryDetailInciExists(tag, entry, 0))
            DeleteEntryDetailInci(tag, entry, 0);
    } else if (EntryDetailInciExists(tag, entry, 0)) {
        DeleteEntryDetailIncis(tag, entry, 0, kInciToEnd);
    }
}

} // namespace

bool UnlinkEntryRecord(ENTRYREC& record) {
    int32_t p = record.previous, n = record.next;
    // The links are zeroed in the caller's copy alone; p and n keep the old values for the repair
    // below.
    record.previous = record.next = 0;
    ENTRYREC before, after;
    bool hasBefore = p != 0 && LoadEntry(p, before);
    bool hasAfter = n != 0 && LoadEntry(n, after);
    // A neighbour is changed only when it points back at this record. Taking 6 out of 5, 6, 7 sets
    // the next of 5 to 7 and the previous of 7 to 5; if 7 can't be loaded, the next of 5 becomes
    // 0.
    if (hasBefore && before.next == record.number) {
        before.next = hasAfter ? n : 0;
        SaveEntry(before);
    }
    if (hasAfter && after.previous == record.number) {
        after.previous = hasBefore ? p : 0;
        SaveEntry(after);
    }
    return p != 0 || n != 0;
}

void UnlinkEntry(int32_t entry) {
    ENTRYREC record;
    if (entry != 0 && LoadEntry(entry, record) && UnlinkEntryRecord(record))
        SaveEntry(record);
}

void DetachEntryRun(int32_t first, int32_t last) {
    ENTRYREC head, tail;
    if (!LoadEntry(first, head) || !LoadEntry(last, tail))
        return;
    int32_t p = head.previous, n = tail.next;
    if (p != 0) {
        head.previous = 0;
        SaveEntry(head);
        ENTRYREC before;
        if (LoadEntry(p, before) && before.next == first) {
            before.next = n;
            SaveEntry(before);
        }
    }
    if (n != 0) {
        // The tail is loaded again because a run of one entry has first equal to last. The save of
        // the head has then just cleared the previous link of that same record, and the earlier
        // copy would write the link back.
        LoadEntry(last, tail);
        tail.next = 0;
        SaveEntry(tail);
        ENTRYREC after;
        if (LoadEntry(n, after) && after.previous == last) {
            after.previous = p;
            SaveEntry(after);
        }
    }
}

void DeleteEntryDetails(int32_t entry) {
    for (int16_t tag : kEntryDetailOrder)
        DeleteTagOfEntry(tag, entry);
}

void DeleteEntryDetailsByMask(int32_t entry, uint32_t entryFlags, uint16_t extraFlags) {
    for (int row = 0; row < kEntryDetailKindRows; ++row) {
        const EntryDetailKind& kind = EntryDetailKinds[row];
        // A row applies when either of its masks shares a bit with its flag word; kNoTag ends a
        // row that isn't full.
        if (!(kind.entryMask & entryFlags) && !(kind.extraMask & extraFlags))
            continue;
        for (int16_t tag : kind.tags) {
            if (tag == kNoTag)
                break;
            DeleteTagOfEntry(tag, entry);
        }
    }
}

void DeleteFrameEntries(int16_t frame) {
    FRAMEREC run;
    int16_t count = 0;
    if (!run.Load(frame, 0, &count))
        return;
    // One budget, the entry count before anything is deleted, covers all incidents together and
    // bounds the walk even if the links are damaged.
    int32_t budget = CountEntries();
    for (int16_t inci = 0; inci < count; ++inci) {
        if (!run.Load(frame, inci) || run.first == 0 || run.last == 0 || run.IsStart())
            continue;
        int32_t number = run.first;
        ENTRYREC record;
        while (budget-- > 0 && LoadEntry(number, record)) {
            // The next number has to be read here, because UnlinkEntryRecord zeroes the links of
            // the record.
            int32_t next = record.next;
            DeleteEntryDetails(number);
            UnlinkEntryRecord(record);
            DeleteEntry(number);
            // The chain may run on past this incident, so the walk ends at the run's last entry
            // and not only at a zero link.
            if (number == run.last || next == 0)
                break;
            number = next;
        }
    }
}

bool DeleteLayerFrame(int16_t staff, int16_t measure, int layer) {
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return false;
    int16_t frame = holder.GetFrame(layer);
    // The entries go before RemoveFrameFromHolder, which deletes the frame records that name the
    // first and last entry of each run. An empty layer has frame 0, and the call below then
    // returns false.
    if (frame != 0 && !holder.IsMirror())
        DeleteFrameEntries(frame);
    return RemoveFrameFromHolder(staff, measure, frame);
}

void DeleteFrameRecords(int16_t frame) {
    FRAMEREC::DeleteAll(frame);
    if (OtherInciExists(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0))
        DeleteOtherIncis(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0, kInciToEnd);
    DeleteAllDetailsOfCmp1(DetailTag::TagHH, static_cast<uint16_t>(frame));
}

bool DeleteFrameHolder(int16_t staff, int16_t measure, GFHOLD& holder) {
    // The list goes first, while the holder still names its id: GFHOLD::Delete removes just the
    // holder's own incidents.
    holder.DeleteClefList();
    return GFHOLD::Delete(staff, measure);
}

bool RemoveFrameFromHolder(int16_t staff, int16_t measure, int16_t frame) {
    if (frame == 0)
        return false;
    GFHOLD holder;
    bool result = true;
    if (holder.Load(staff, measure)) {
        for (int layer = 0; layer < kLayerCount; ++layer)
            if (holder.GetFrame(layer) == frame)
                holder.SetFrame(layer, 0);
        result =
            holder.CountFrames() > 0 ? holder.SaveIfChanged(staff, measure) : DeleteFrameHolder(staff, measure, holder);
    }
    // The frame's records are deleted even when the staff and measure have no holder; the result
    // is true in that case.
    DeleteFrameRecords(frame);
    return result;
}

bool EntryRecordsEqual(const ENTRYREC& a, const ENTRYREC& b) {
    // The whole record is compared, so two entries that differ only in number or links are
    // unequal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ResetEntryFlags(TENTRY& target, const TENTRY& source) {
    // The bits of 0x01008001 come from the target alone and the top four from both sides. A target
    // of 0x80000001 and a source of 0x40000000 give 0xC0000001.
    target.ef = (target.ef & 0xF1008001u) | (source.ef & 0xFEFF7FFEu);
    target.xef |= source.xef;
    target.entnum = source.entnum;
}

void TGRAF::AdoptEntryNumbers(const TGRAF& old, NoteRemapTable* table) {
    // Only this frame's elapsed durations are computed here; those of the old frame must already
    // be set. Both frames are then walked once in step, matching entries by elapsed duration.
    CalcElapsedDurations(0);
    int n = 0;
    for (int o = 0; o < old.GetEntryCount() && n < GetEntryCount(); ++o) {
        const TENTRY& gone = *old.GetEntry(o);
        if (!gone.IsValid())
            continue;
        // An old entry that starts before the current new one has no counterpart and is deleted.
        // With old entries at 0, 1024 and 2048 and new ones at 0 and 2048, the one at 1024 goes
        // and the one at 2048 is matched.
        if (gone.elldur < GetEntry(n)->elldur) {
            if (gone.entnum != 0) {
                UnlinkEntry(gone.entnum);
                ::DeleteEntry(gone.entnum);
            }
            continue;
        }
        // A grace entry can share its elapsed duration with a normal one, so both properties have
        // to agree.
        while (n < GetEntryCount() && (GetEntry(n)->elldur != gone.elldur || GetEntry(n)->IsGrace() != gone.IsGrace()))
            ++n;
        if (n == GetEntryCount())
            break;
        ResetEntryFlags(*GetEntry(n), gone);
        ++n;
    }
    for (int i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = *GetEntry(i);
        NoteIdRemap remap;
        int pairs = 0;
        for (int k = 0; k < entry.numNotes && pairs < NoteIdRemap::kSlots; ++k) {
            int16_t originId = 0;
            int32_t originEntry = 0;
            // Only notes that came from the entry whose number was adopted take part, since the
            // remap works on the details of that one entry number.
            if (!entry.GetNoteOrigin(k, originId, originEntry) || originEntry == 0 || originEntry != entry.entnum)
                continue;
            const auto id = static_cast<int16_t>(entry.notes[k].GetNoteID());
            remap.Set(pairs++, originId, id);
            if (table)
                (*table)[{entry.entnum, originId}] = {entry.entnum, id};
        }
        if (pairs > 0)
            RemapNoteIdsOfEntry(remap, entry.entnum);
    }
}
