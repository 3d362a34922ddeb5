/*
 * Carries details from source entries to their counterparts in a destination graph.
 * CopyEntryDetails walks the source entries in order, pairs each with a target and lets the rows
 * of the kinds table choose what is copied. Details of single notes go through a COPY_NOTE_DETAILS
 * object, whose Run resolves each destination note to a source note and calls the subclass to
 * load, save and mark; other kinds are copied for the whole entry at once. The note remap table
 * reaches Run through a file-wide pointer that is set only while a copy runs.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeLog.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Note and accidental alterations: a record of two incidents whose second word is a percentage.
constexpr int16_t kFullPercent = 100;
// The word of a note alteration that holds the alteration flag, and the flag.
constexpr int kAlterFlagWord = 4;
constexpr int16_t kAlterFlag = 0x0004;
constexpr uint32_t kTupletRowMask = EntryFlag::TupletStart;

// The remapping table of the copy that runs.
const NoteRemapTable* currentRemap = nullptr;

// Publishes the remap table for Run and withdraws it on every way out of the copy. The destructor
// sets null instead of the former table, so an inner scope would end the outer one's remapping
// too.
class RemapScope {
public:
    explicit RemapScope(const NoteRemapTable* table) { currentRemap = table; }
    ~RemapScope() { currentRemap = nullptr; }
    RemapScope(const RemapScope&) = delete;
    RemapScope& operator=(const RemapScope&) = delete;
};

bool SameGroupFlags(const TENTRY& a, const TENTRY& b) {
    return a.IsGrace() == b.IsGrace() && a.IsVoice2() == b.IsVoice2();
}

// The destination entry at the source entry's position, flags and place among the entries so alike.
TENTRY* FindDestination(TGRAF& dst, const std::vector<int>& dstGroups, const TENTRY& source, int group) {
    for (int i = 0; i < dst.GetEntryCount(); ++i) {
        TENTRY* entry = dst.GetEntry(i);
        // A source at 1024 matches a destination at 1023 to 1025. The group index then tells apart
        // entries that share position and flags, such as the notes of one grace run.
        if (entry->IsValid() && std::abs(entry->elldur - source.elldur) <= 1 && SameGroupFlags(*entry, source) &&
            dstGroups[static_cast<size_t>(i)] == group)
            return entry;
    }
    // No counterpart: the caller skips the detail and goes on.
    return nullptr;
}

bool IsTablature(const StaffSpec& spec) {
    return (spec.flag & StaffFlag::Tablature) && !(spec.flag & StaffFlag::Percussion);
}

// The constructor arguments of COPY_NOTE_RECORD for one tag, so that a plain note record needs a
// table row and no class of its own.
struct RecordKind {
    int16_t tag;
    int incidents;
    bool appends;
    uint32_t entryMask;
    int16_t defaultSecond;
};
// Note alterations, tie alterations and cross-staff records are left out because they have their
// own classes. A tag that is neither here nor handled by name in CopyEntryDetails is copied as a
// detail of the whole entry.
constexpr RecordKind kRecordKinds[] = {
    {DetailTag::AcciAlter, 2, false, EntryFlag::NoteDetails, kFullPercent},
    {DetailTag::StringAssign, 1, false, EntryFlag::NoteDetails, 0},
    {DetailTag::NoteCode, 1, false, EntryFlag::NoteDetails, 0},
    {DetailTag::DotOffset, 1, true, EntryFlag::DotsOrTies, 0},
    {DetailTag::NotePerformance, 1, true, EntryFlag::Details1060, 0},
};

const RecordKind* FindRecordKind(int16_t tag) {
    for (const RecordKind& kind : kRecordKinds)
        if (kind.tag == tag)
            return &kind;
    return nullptr;
}

} // namespace

int LoadCrossStaffRecord(int16_t* record, int32_t entry, int16_t noteId) {
    return FindEntryDetailByValue(DetailTag::CrossStaff, entry, noteId, record);
}

COPY_NOTE_DETAILS::COPY_NOTE_DETAILS(int16_t tag, int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries,
                                     int16_t srcCount, int16_t dstStaff, int16_t dstMeasure, TGRAF* dst, bool merge,
                                     const TENTRY* srcEntry, TENTRY* dstEntry)
    : tag(tag), srcStaff(srcStaff), srcMeasure(srcMeasure), srcEntries(srcEntries), srcCount(srcCount),
      dstStaff(dstStaff), dstMeasure(dstMeasure), dst(dst), merge(merge), srcEntry(srcEntry), dstEntry(dstEntry) {}

// Frees nothing: the entries and the graph belong to the caller and must outlive the copier.
COPY_NOTE_DETAILS::~COPY_NOTE_DETAILS() {
    srcEntries = srcEntry = nullptr;
    dstEntry = nullptr;
    dst = nullptr;
}

void COPY_NOTE_DETAILS::ClearDestination() {
    DeleteAllEntryDetails(tag, dstEntry->entnum);
}

// For kinds that keep no flag on the note itself; cross-staff notes override it.
bool COPY_NOTE_DETAILS::MarkDestinationNote(NoteRec&, bool) {
    return false;
}

// Works from the destination's notes, not the source's, since the destination may hold fewer notes
// or notes gathered from several entries. The result is true when a record was saved or a note
// flag changed.
bool COPY_NOTE_DETAILS::Run() {
    // Done once, before the first note: clearing inside the loop would delete the records just
    // saved for earlier notes.
    if (!merge)
        ClearDestination();
    bool changed = false;
    for (int i = 0; i < dstEntry->numNotes && i < kMaxEntryNotes; ++i) {
        NoteRec& note = dstEntry->notes[i];
        // Records are keyed by note id, so a note without one gets it before the id is read below.
        // The ids are assigned throughout the graph, not just in this entry.
        if (note.GetNoteID() == 0)
            for (int k = 0; k < dst->GetEntryCount(); ++k)
                dst->GetEntry(k)->AssignNoteIds(false);
        const auto noteId = static_cast<int16_t>(note.GetNoteID());
        // Without a recorded origin, the source note is taken to have the same id as the
        // destination note.
        EntnumNoteIDPair from{srcEntry->entnum, noteId};
        int16_t originId = 0;
        int32_t originEntry = 0;
        if (dstEntry->GetNoteOrigin(i, originId, originEntry)) {
            // The note came from another source entry, so its details are not this entry's to
            // give.
            if (originEntry != srcEntry->entnum)
                continue;
            // The remap is looked up after the origin check, so it may lead to an entry other than
            // srcEntry. With origin entry 50, note 2 and a table that maps this pair to entry 80,
            // note 1, the record of note 1 in entry 80 is loaded and saved under the destination
            // note's own id.
            from = {originEntry, originId};
            if (currentRemap)
                if (auto mapped = currentRemap->find(from); mapped != currentRemap->end())
                    from = mapped->second;
        }
        if (LoadSource(from.entry, from.noteId)) {
            SaveToDestination(dstEntry->entnum, noteId);
            MarkDestinationEntry();
            MarkDestinationNote(note, true);
            changed = true;
        } else {
            // The mark is called before the ||, so it runs even when changed is already true; a
            // note without a source record may still lose its flag.
            changed = MarkDestinationNote(note, false) || changed;
        }
    }
    return changed;
}

COPY_NOTE_RECORD::COPY_NOTE_RECORD(int16_t tag, int incidents, bool appends, uint32_t entryMask, int16_t defaultSecond,
                                   int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                                   int16_t dstStaff, int16_t dstMeasure, TGRAF* dst, bool merge, const TENTRY* srcEntry,
                                   TENTRY* dstEntry)
    : COPY_NOTE_DETAILS(tag, srcStaff, srcMeasure, srcEntries, srcCount, dstStaff, dstMeasure, dst, merge, srcEntry,
                        dstEntry),
      incidents(incidents), appends(appends), entryMask(entryMask), defaultSecond(defaultSecond) {}

// Returns the index of the record's first incident, not the number of the record. Records of two
// incidents are read in steps of two: with 5 incidents stored, the reads start at 0 and 2, and the
// odd one left at the end is never read as a record.
int COPY_NOTE_RECORD::Find(int32_t entry, int16_t noteId, int16_t* into) const {
    if (incidents == 1)
        return FindEntryDetailByValue(tag, entry, noteId, into);
    const int count = CountEntryDetailIncis(tag, entry);
    for (int inci = 0; inci + incidents <= count; inci += incidents)
        if (LoadEntryDetailIncis(tag, entry, static_cast<int16_t>(inci), static_cast<int16_t>(incidents), into) ==
                incidents &&
            into[0] == noteId)
            return inci;
    return -1;
}

// For alterations the second word becomes 100 percent, which stands for an unaltered note, where 0
// would not.
void COPY_NOTE_RECORD::Reset(int16_t noteId) {
    std::fill(std::begin(words), std::end(words), int16_t{0});
    words[0] = noteId;
    words[1] = defaultSecond;
}

// Word 0 is left out of the test because it holds the note id, which says nothing about the
// content.
bool COPY_NOTE_RECORD::IsDefault() const {
    return words[1] == defaultSecond &&
           std::all_of(words + 2, words + incidents * kDetailInciWords, [](int16_t w) { return w == 0; });
}

bool COPY_NOTE_RECORD::LoadSource(int32_t entry, int16_t noteId) {
    loadedAt = static_cast<int16_t>(Find(entry, noteId, words));
    // The search may have left another note's record in words, so they are set back to the
    // defaults.
    if (loadedAt < 0)
        Reset(noteId);
    return loadedAt >= 0;
}

void COPY_NOTE_RECORD::SaveToDestination(int32_t entry, int16_t noteId) {
    // The loaded record still carries the source note's id and must be given the destination's
    // before it is stored.
    words[0] = noteId;
    const auto n = static_cast<int16_t>(incidents);
    // The search reads into a buffer of its own; reading into words would overwrite the record
    // about to be saved.
    int16_t existing[kMostWords];
    // Appending kinds may hold several records for one note, so they are never searched. For the
    // others an existing record is overwritten, which keeps one record per note even when merging.
    const int at = appends ? -1 : Find(entry, noteId, existing);
    if (at >= 0)
        SaveEntryDetailIncis(tag, entry, static_cast<int16_t>(at), n, words);
    else
        AppendEntryDetailIncis(tag, entry, n, words);
}

// loadedAt counts incidents on the entry last given to LoadSource, so entry must be that same
// entry. Does nothing when the last load found no record.
void COPY_NOTE_RECORD::SaveAtLoadedIncident(int32_t entry, int16_t noteId) {
    if (loadedAt < 0)
        return;
    // A kind with one record per note can be found again by its id, so the ordinary save already
    // overwrites it in place.
    if (!appends) {
        SaveToDestination(entry, noteId);
        return;
    }
    words[0] = noteId;
    SaveEntryDetailIncis(tag, entry, loadedAt, static_cast<int16_t>(incidents), words);
}

COPY_NOTE_DETAILS_NOTEALTER::COPY_NOTE_DETAILS_NOTEALTER(bool keepFlag, bool flagOnly, int16_t srcStaff,
                                                         int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                                                         int16_t dstStaff, int16_t dstMeasure, TGRAF* dst, bool merge,
                                                         const TENTRY* srcEntry, TENTRY* dstEntry)
    : COPY_NOTE_RECORD(DetailTag::NoteAlter, 2, false, EntryFlag::NoteDetails, kFullPercent, srcStaff, srcMeasure,
                       srcEntries, srcCount, dstStaff, dstMeasure, dst, merge, srcEntry, dstEntry),
      keepFlag(keepFlag), flagOnly(flagOnly) {}

// Adjusts the loaded record to the options before Run sees it: flagOnly reduces it to the
// alteration flag, and otherwise the flag is taken out unless keepFlag is set.
bool COPY_NOTE_DETAILS_NOTEALTER::LoadSource(int32_t entry, int16_t noteId) {
    if (!COPY_NOTE_RECORD::LoadSource(entry, noteId))
        return false;
    if (flagOnly) {
        const int16_t flag = words[kAlterFlagWord] & kAlterFlag;
        // Reset clears the flag's word as well, which is why the flag is saved first and put back
        // afterwards.
        Reset(noteId);
        words[kAlterFlagWord] = flag;
    } else if (!keepFlag) {
        words[kAlterFlagWord] &= static_cast<int16_t>(~kAlterFlag);
    }
    // A record with nothing left to say counts as missing, so Run stores none. With 100 percent
    // and only 0x0004 in the flag word, dropping the flag leaves a default record and the result
    // is false.
    return !IsDefault();
}

bool COPY_NOTE_DETAILS_TIEALTER::LoadSource(int32_t entry, int16_t noteId) {
    // The tag tells only which end of the tie is wanted; the selector picks that end's record.
    const int16_t end = tag == DetailTag::TieAlterStart ? kTieAlterStartSelector : kTieAlterEndSelector;
    loaded = record.Find(entry, noteId, end) >= 0;
    return loaded;
}

void COPY_NOTE_DETAILS_TIEALTER::SaveToDestination(int32_t entry, int16_t noteId) {
    // Saving goes through a copy, so record stays as loaded and SaveAtLoadedIncident can still
    // write it back.
    TieAlter copy = record;
    copy.SaveFor(entry, noteId, record.endSelector);
}

void COPY_NOTE_DETAILS_TIEALTER::SaveAtLoadedIncident(int32_t, int16_t) {
    if (loaded)
        record.Save();
}

void COPY_NOTE_DETAILS_TIEALTER::MarkDestinationEntry() {
    // Tie alterations share this presence bit with the dot offsets of kRecordKinds.
    dstEntry->ef |= EntryFlag::DotsOrTies;
}

COPY_NOTE_DETAILS_CROSSSTAFF::COPY_NOTE_DETAILS_CROSSSTAFF(int16_t srcStaff, int16_t srcMeasure,
                                                           const TENTRY* srcEntries, int16_t srcCount, int16_t dstStaff,
                                                           int16_t dstMeasure, TGRAF* dst, bool merge,
                                                           const TENTRY* srcEntry, TENTRY* dstEntry)
    : COPY_NOTE_RECORD(DetailTag::CrossStaff, 1, true, EntryFlag::CrossStaff, 0, srcStaff, srcMeasure, srcEntries,
                       srcCount, dstStaff, dstMeasure, dst, merge, srcEntry, dstEntry) {}

bool COPY_NOTE_DETAILS_CROSSSTAFF::MarkDestinationNote(NoteRec& note, bool copied) {
    // Compared afterwards, so a flag that already stood as wanted does not count as a change.
    const uint32_t before = note.flags;
    note.flags = copied ? note.flags | NoteFlag::CrossStaff : note.flags & ~NoteFlag::CrossStaff;
    return note.flags != before;
}

// For each source entry in range, every row of kinds whose bits the entry carries is applied to
// its counterpart. The kinds table must end with a row whose two masks are both zero.
bool CopyEntryDetails(int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                      int32_t firstPosition, int32_t lastPosition, int16_t dstStaff, int16_t dstMeasure, TGRAF& dst,
                      const EntryDetailKind* kinds, bool copyTuplets, bool merge, bool keepAlterFlag,
                      const NoteRemapTable* remap) {
    if (srcCount < 1)
        return false;
    const RemapScope scope(remap);
    // Numbered once for the whole graph, because the tracker depends on seeing the entries in
    // order; FindDestination indexes this list by entry.
    std::vector<int> dstGroups(static_cast<size_t>(dst.GetEntryCount()));
    GroupIndexTracker dstTracker;
    for (int i = 0; i < dst.GetEntryCount(); ++i)
        dstGroups[static_cast<size_t>(i)] = dstTracker.Next(*dst.GetEntry(i));
    bool changed = false;
    GroupIndexTracker srcTracker;
    // The run also ends at the first invalid entry, even when srcCount is larger.
    for (int i = 0; i < srcCount && srcEntries[i].IsValid(); ++i) {
        const TENTRY& source = srcEntries[i];
        // Must come before the range test: the destination's entries were all counted, so the
        // source's must be too, or the group numbers would no longer correspond.
        const int group = srcTracker.Next(source);
        if (source.elldur < firstPosition || source.elldur > lastPosition)
            continue;
        bool alterationsHandled = false;
        for (const EntryDetailKind* row = kinds; row->entryMask != 0 || row->extraMask != 0; ++row) {
            if ((row->entryMask & kTupletRowMask) && !copyTuplets)
                continue;
            // One matching bit in either flag word is enough for the row to apply.
            if (!(source.ef & row->entryMask) && !(source.xef & row->extraMask))
                continue;
            TENTRY* target = FindDestination(dst, dstGroups, source, group);
            if (!target)
                continue;
            // Run stands to the left of the ||, so each copier runs even after an earlier one has
            // reported a change.
            auto copier = [&](std::unique_ptr<COPY_NOTE_DETAILS> c) { changed = c->Run() || changed; };
            // The row may lie unaligned in a packed filter: its tags are read one by one.
            for (int t = 0; t < kEntryDetailKindTags; ++t) {
                const int16_t tag = row->tags[t];
                if (tag == kNoTag)
                    break;
                if (tag == DetailTag::NoteAlter) {
                    copier(std::make_unique<COPY_NOTE_DETAILS_NOTEALTER>(keepAlterFlag, false, srcStaff, srcMeasure,
                                                                         srcEntries, srcCount, dstStaff, dstMeasure,
                                                                         &dst, merge, &source, target));
                    // Set even when no note had an alteration to copy; it only keeps the flag-only
                    // pass below from running a second time over the same target.
                    alterationsHandled = true;
                } else if (tag == DetailTag::TieAlterStart || tag == DetailTag::TieAlterEnd) {
                    copier(std::make_unique<COPY_NOTE_DETAILS_TIEALTER>(tag, srcStaff, srcMeasure, srcEntries, srcCount,
                                                                        dstStaff, dstMeasure, &dst, merge, &source,
                                                                        target));
                } else if (tag == DetailTag::CrossStaff) {
                    copier(std::make_unique<COPY_NOTE_DETAILS_CROSSSTAFF>(srcStaff, srcMeasure, srcEntries, srcCount,
                                                                          dstStaff, dstMeasure, &dst, merge, &source,
                                                                          target));
                } else if (tag == DetailTag::StringAssign) {
                    // Both staves are looked up at the entry's own position. String assignments
                    // carry over only between tablature staves with the same fretInstID; otherwise
                    // the target's own assignments are left as they are.
                    const StaffSpec from(srcStaff, MeasPoint{srcMeasure, source.elldur});
                    const StaffSpec to(dstStaff, MeasPoint{dstMeasure, target->elldur});
                    if (IsTablature(from) && IsTablature(to) && from.fretInstID == to.fretInstID) {
                        const RecordKind* kind = FindRecordKind(tag);
                        copier(std::make_unique<COPY_NOTE_RECORD>(
                            tag, kind->incidents, kind->appends, kind->entryMask, kind->defaultSecond, srcStaff,
                            srcMeasure, srcEntries, srcCount, dstStaff, dstMeasure, &dst, merge, &source, target));
                    }
                } else if (tag == DetailTag::SmartShapeEntryMark) {
                    CopyEntrySmartShapes(srcStaff, srcMeasure, source, *target, dst, dstStaff, dstMeasure, merge);
                } else if (const RecordKind* kind = FindRecordKind(tag)) {
                    copier(std::make_unique<COPY_NOTE_RECORD>(
                        tag, kind->incidents, kind->appends, kind->entryMask, kind->defaultSecond, srcStaff, srcMeasure,
                        srcEntries, srcCount, dstStaff, dstMeasure, &dst, merge, &source, target));
                } else if (merge ? CopyEntryDetailAppend(tag, source.entnum, target->entnum)
                                 : CopyEntryDetailReplace(tag, source.entnum, target->entnum)) {
                    // Whole-entry copies set the row's presence bits here, and only on success;
                    // the note copiers set theirs in MarkDestinationEntry.
                    target->ef |= row->entryMask;
                    target->xef |= row->extraMask;
                    changed = true;
                }
            }
        }
        // When the chosen kinds leave out note alterations but their flag is to be kept, a last
        // pass carries the flag alone, without the rest of the record.
        if (!alterationsHandled && keepAlterFlag && (source.ef & EntryFlag::NoteDetails))
            if (TENTRY* target = FindDestination(dst, dstGroups, source, group))
                changed = COPY_NOTE_DETAILS_NOTEALTER(true, true, srcStaff, srcMeasure, srcEntries, srcCount, dstStaff,
                                                      dstMeasure, &dst, merge, &source, target)
                              .Run() ||
                          changed;
    }
    return changed;
}
