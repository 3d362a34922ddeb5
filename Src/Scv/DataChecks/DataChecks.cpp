/*
 * Repairs the records of the current document and counts what was repaired or removed. The file
 * maintenance check goes through frame holders, clef lists, entry chains, frames, entry details,
 * staff lists and fonts in that order; the chain and frame steps share bit sets indexed by entry
 * number, so the chains must come first. The wider data check adds structure passes, merging of
 * duplicates and pruning, and can end with the maintenance check. The clean-up of an imported
 * score resets parts and staff lists and then runs that wider check. A service object registered
 * at start-up lets upgrade and import code call in here.
 */
#include "Scv/DataChecks/DataChecks.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/DatabaseClassMgr.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/DocumentRecordChecks.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameResave.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Dyna/CategoryStaffLists.h"
#include "Mensor/Graf/Dyna/ExpressionRef.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/MarkingMerge.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/DataChecks/FontUtilities.h"
#include "Scv/DataChecks/StructureChecks.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Tools/StaffSystemOptimisation.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace {

constexpr UINT kMaintenanceCaption = 5494;
constexpr int16_t kLastSystemSlot = 0x7FFF;
// The walk over staff styles that steps over every kind without loading them.
constexpr int kEveryStyle = 2;

// The score made current for the length of a check, the part that was current given back after it.
class InScore {
public:
    // These objects nest: when RunDataCheck leads to RunFileMaintenanceCheck, the inner one finds
    // part 0 current and gives part 0 back, and the outer one then restores the part the user had.
    InScore() : part(GetCurrentPartId()) { SetCurrentPart(0, false); }
    ~InScore() { SetCurrentPart(part, false); }
    InScore(const InScore&) = delete;
    InScore& operator=(const InScore&) = delete;

private:
    uint16_t part;
};

// A bit for every entry number up to the highest stored, all clear.
std::vector<bool> EntryBits() {
    // The result of the backward search from the top is raised to at least 0, so a document
    // without entries gets a single bit. With a highest entry of 40 there are 41 bits, and an
    // entry number is its own index; bit 0 stays unused.
    const int32_t highest = std::max<int32_t>(GetPreviousEntryNumber(0x7FFFFFFF), 0);
    return std::vector<bool>(static_cast<size_t>(highest) + 1, false);
}

// Zero, negative numbers and numbers past the end read as clear, so callers can pass a link
// unchecked.
bool IsSet(const std::vector<bool>& bits, int32_t number) {
    return number > 0 && static_cast<size_t>(number) < bits.size() && bits[static_cast<size_t>(number)];
}

// Numbers that have no bit are ignored, to match IsSet.
void Set(std::vector<bool>& bits, int32_t number, bool value) {
    if (number > 0 && static_cast<size_t>(number) < bits.size())
        bits[static_cast<size_t>(number)] = value;
}

// One direction of a chain from its start: each entry reached links back to the one it was reached from; a link
// into an entry already placed in a chain is cut.
void FollowChain(const ENTRYREC& start, bool forward, std::vector<bool>& visited, DataCheckResults& results) {
    ENTRYREC last = start;
    for (;;) {
        const int32_t to = forward ? last.next : last.previous;
        if (to == 0)
            return;
        ENTRYREC reached;
        // The visited test also breaks rings. With 5 leading to 8 and 8 back to 5, the walk from 5
        // reaches 8, finds the bit of 5 set and stores 0 as the next of 8.
        if (IsSet(visited, to) || !LoadEntry(to, reached)) {
            (forward ? last.next : last.previous) = 0;
            SaveEntry(last);
            ++results.entryLinksRepaired;
            return;
        }
        int32_t& back = forward ? reached.previous : reached.next;
        // If 5 leads to 8 but 8 names 3 as its previous entry, 8 is changed to name 5 and one
        // repair is counted. The direction being walked decides which of the two links is
        // believed.
        if (back != last.number) {
            back = last.number;
            SaveEntry(reached);
            ++results.entryLinksRepaired;
        }
        Set(visited, to, true);
        last = reached;
    }
}

// Claims an entry for a frame: a mirror frame in mirrorFree without a test, any other in visited when it is free.
bool Claim(int32_t number, bool mirror, std::vector<bool>& mirrorFree, std::vector<bool>& visited) {
    // A mirror frame does not own its entries, so it leaves their bits in visited alone and cannot
    // be refused. Clearing the bit in mirrorFree merely records that a mirror uses the entry,
    // which keeps CheckFrames from removing it.
    if (mirror) {
        Set(mirrorFree, number, false);
        return true;
    }
    // A clear bit means that another frame has taken the entry already, or that it was not in a
    // chain.
    if (!IsSet(visited, number))
        return false;
    Set(visited, number, false);
    return true;
}

void NoteFixedFrame(DataCheckResults& results, int16_t staff, int16_t measure, int layer) {
    results.fixedFrames.push_back({{staff, measure, static_cast<int16_t>(layer)}, 0});
}

// Whether the entry holds a note of the id.
bool EntryHoldsNote(int32_t number, int16_t noteId) {
    // The test handed to the note detail managers: an entry that does not load holds no notes, so
    // the answer is false.
    ENTRYREC record;
    if (!LoadEntry(number, record))
        return false;
    TENTRY entry;
    entry.FillFromRecord(record);
    for (int i = 0; i < entry.numNotes; ++i)
        if (entry.notes[i].GetNoteID() == noteId)
            return true;
    return false;
}

int32_t EntryOfKey(const eDetailKey& key) {
    // The first key is the high half of the entry number and the second the low half: keys 1 and 2
    // give 65538. Going through uint16_t keeps a negative second key from spreading its sign into
    // the high half.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16 |
                                static_cast<uint16_t>(key.cmper2));
}

bool IsOrphanEntry(int32_t entry) {
    return entry == 0 || !EntryExists(entry);
}

// The note-keyed kinds checked by kind: the tag, the incidents of one note's record and the count it adds to.
struct NoteKeyed {
    // The count is a pointer to a member of DataCheckResults, so one branch of
    // RemoveOrphanEntryDetails can serve all these kinds and still add to the right counter.
    int16_t tag;
    int16_t incidents;
    int32_t DataCheckResults::*count;
};
// CrossStaff and DotOffset share a counter, so their numbers reach the report as one sum.
const NoteKeyed kNoteKeyed[] = {
    {DetailTag::AcciAlter, 2, &DataCheckResults::noteDetails1007},
    {DetailTag::NotePerformance, 1, &DataCheckResults::performanceData},
    {DetailTag::CrossStaff, 1, &DataCheckResults::noteDetails1036},
    {DetailTag::DotOffset, 1, &DataCheckResults::noteDetails1036},
    {DetailTag::StringAssign, 1, &DataCheckResults::noteDetails1069},
    {DetailTag::TieAlterEnd, 3, &DataCheckResults::noteDetails1070},
    {DetailTag::TieAlterStart, 3, &DataCheckResults::noteDetails1071},
};

const NoteKeyed* NoteKeyedKind(int16_t tag) {
    for (const NoteKeyed& kind : kNoteKeyed)
        if (kind.tag == tag)
            return &kind;
    return nullptr;
}

// The entries whose records of the tag are orphans, each once.
std::vector<int32_t> OrphanEntriesOfTag(int16_t tag) {
    std::vector<int32_t> orphans;
    eDetailKey key;
    // Entries are collected here and deleted by the caller afterwards, so the walk does not run
    // over records that are vanishing. A repeat is recognised by comparing with the last orphan
    // alone, which relies on the walk giving the records of one entry together.
    while (NextEntryDetailInci(key, tag)) {
        const int32_t entry = EntryOfKey(key);
        if (IsOrphanEntry(entry) && (orphans.empty() || orphans.back() != entry))
            orphans.push_back(entry);
    }
    return orphans;
}

// The orphans of a tag checked by kind alone removed (of a lyric's entry record only incident 0); how many.
int RemoveOrphansOfTag(int16_t tag) {
    const std::vector<int32_t> orphans = OrphanEntriesOfTag(tag);
    for (int32_t entry : orphans) {
        if (tag == DetailTag::LyricEntryInfo)
            DeleteEntryDetailInci(tag, entry, 0);
        else
            DeleteAllEntryDetails(tag, entry);
    }
    return static_cast<int>(orphans.size());
}

// The smart-shape numbers that the anchor records of an entry name (the first word of each).
std::vector<int16_t> AnchoredShapes(int32_t entry) {
    std::vector<int16_t> shapes;
    int16_t words[kDetailInciWords] = {};
    // Reading stops at the first incident that does not load, so the incidents are taken to be
    // numbered from 0 without gaps.
    for (int16_t inci = 0; LoadEntryDetailInci(DetailTag::SmartShapeEntryMark, entry, inci, words); ++inci)
        shapes.push_back(words[0]);
    return shapes;
}

// A text block reference to a block that does not exist becomes none; whether it changed.
bool ClearMissingBlock(int16_t& block) {
    if (block == 0 || OtherInciExists(OtherTag::TextBlock, static_cast<uint16_t>(block), 0))
        return false;
    block = 0;
    return true;
}

// A reference to a block without text: the block deleted, the reference none; whether it changed.
bool RemoveEmptyBlock(int16_t& block) {
    // A block whose text cannot be loaded also counts 0 characters, so a reference to it is
    // cleared here just like one to an empty block.
    if (block == 0 || CountTextBlockCharacters(block) != 0)
        return false;
    TextBlockDef::Delete(static_cast<uint16_t>(block));
    block = 0;
    return true;
}

template <class Change> void ChangeStaffNames(Change change) {
    int16_t staff = 0;
    while (StaffSpec::GetNextStaff(staff)) {
        StaffSpec spec;
        if (!spec.LoadRecord(staff))
            continue;
        // The full name is changed in a statement of its own, and below the abbreviated name
        // stands before the ||. Both are therefore processed; with the operands swapped, a changed
        // full name would leave the abbreviated one untouched. The style and group walks follow
        // the same pattern.
        const bool full = change(spec.fullName);
        if (change(spec.abbrvName) || full)
            spec.Save(staff);
    }
}

template <class Change> void ChangeStyleNames(Change change) {
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, kEveryStyle);) {
        if (!style.Load(id))
            continue;
        const bool full = change(style.spec.fullName);
        if (change(style.spec.abbrvName) || full)
            style.Save(id);
    }
}

// The groups of the score's list, or of every list.
template <class Change> void ChangeGroupNames(Change change, bool everyList) {
    // Without everyList nothing moves this number on, so Load and Save below work on the score's
    // list. With it, the walk supplies the list along with the group.
    uint16_t list = kScoreIUList;
    int16_t group = 0;
    while (everyList ? GroupSpec::GetNextGroup(list, group) : GetNextGroupId(group, kScoreIUList)) {
        GroupSpec spec;
        if (!spec.Load(group, list))
            continue;
        const bool full = change(spec.fullNameID);
        if (change(spec.abrvNameID) || full)
            spec.Save(group, list);
    }
}

// The page and measure text assignments whose block the test refuses are deleted, the walks stepping back one.
template <class Refused> void RemoveTextAssigns(Refused refused) {
    int16_t page = 0, index = -1;
    // After a deletion the following assignment takes the freed index. If index 2 is deleted,
    // stepping back to 1 makes the next step land on 2 again; without that, the assignment that
    // moved down would be skipped. The measure walk below does the same with its incident.
    for (PageTextAssign text; text.LoadNext(page, index);)
        if (refused(text.block)) {
            DeletePageTextAssign(page, index);
            --index;
        }
    uint16_t staff = 0, measure = 0;
    int16_t incident = -1;
    while (NextMeasTextAssign(staff, measure, incident)) {
        MeasTextAssign text;
        if (text.Load(staff, measure, incident) && refused(text.block)) {
            DeleteMeasTextAssign(staff, measure, incident);
            --incident;
        }
    }
}

// Text expressions whose block does not exist name none.
void ClearMissingExpressionBlocks() {
    for (int16_t id = 0; TextExprDef::GetNextId(id);) {
        TextExprDef definition;
        if (definition.Load(id) && ClearMissingBlock(definition.textIDKey))
            definition.Save(id);
    }
}

} // namespace

bool CompareFixedFrames(const FixedFrameInfo& a, const FixedFrameInfo& b) {
    // Measure decides first, then staff, then layer, so measure 2 of staff 9 comes before measure
    // 3 of staff 1. Equal frames give false, as std::sort requires.
    if (a.measure != b.measure)
        return a.measure < b.measure;
    if (a.staff != b.staff)
        return a.staff < b.staff;
    return a.layer < b.layer;
}

int32_t DataCheckResults::NoteDetailCount() const {
    // Records whose entry is gone are counted in orphanDetails instead and are not part of this
    // sum.
    return noteDetails1007 + noteAlterations + noteCodes + performanceData + noteDetails1069 + noteDetails1070 +
           noteDetails1071 + noteDetails1036;
}

bool DataCheckResults::AnythingFound() const {
    return orphanDetails != 0 || NoteDetailCount() != 0 || entriesRemoved != 0 || entryLinksRepaired != 0 ||
           framesRepaired != 0 || frameHoldersSaved != 0 || expressionAssignmentsRemoved != 0 ||
           staffListsRepaired != 0 || clefListsSeparated != 0 || fontRecordsCreated != 0;
}

bool DataCheckResults::OnlyRecordsRemoved() const {
    // Created font records are accepted on this side, so a run that did nothing else also gives
    // true. A result with no counts at all gives false.
    if (orphanDetails == 0 && NoteDetailCount() == 0 && expressionAssignmentsRemoved == 0 && entriesRemoved == 0 &&
        fontRecordsCreated == 0)
        return false;
    return staffListsRepaired == 0 && entryLinksRepaired == 0 && framesRepaired == 0 && frameHoldersSaved == 0 &&
           clefListsSeparated == 0;
}

// Three passes that depend on their order. Invalid entries go first, so that the second pass,
// which takes a new list of numbers, also clears the links that pointed to them. The third pass
// then joins what is left into chains and sets the bit of each entry it places. The caller passes
// visited all clear, and CheckFrames needs it as it is left here.
void DataCheckResults::CheckEntryChains(std::vector<bool>& visited) {
    // Entries without the valid flag.
    for (int32_t number : EntryNumbers()) {
        ENTRYREC record;
        if (LoadEntry(number, record) && !(record.flags & kEntryValidFlag)) {
            RemoveEntryWithDetails(number);
            ++entriesRemoved;
        }
    }
    // Links to entries that do not exist.
    const std::vector<int32_t> numbers = EntryNumbers();
    for (int32_t number : numbers) {
        ENTRYREC record;
        if (!LoadEntry(number, record))
            continue;
        bool changed = false;
        for (int32_t* link : {&record.previous, &record.next})
            if (*link != 0 && !EntryExists(*link)) {
                *link = 0;
                changed = true;
            }
        // An entry that lost both links is saved once and counts as one repair.
        if (changed) {
            SaveEntry(record);
            ++entryLinksRepaired;
        }
    }
    // Every entry in one chain.
    for (int32_t number : numbers) {
        if (IsSet(visited, number))
            continue;
        ENTRYREC start;
        if (!LoadEntry(number, start))
            continue;
        Set(visited, number, true);
        FollowChain(start, true, visited, *this);
        // The forward walk may have stored this entry with its next link cut, while start still
        // holds the old link. Without loading it again, a save in the backward walk would bring
        // the cut link back.
        LoadEntry(number, start);
        FollowChain(start, false, visited, *this);
    }
}

// Checks the frame in each layer of each holder against the entries that exist. visited arrives
// with the bits of the chained entries set, and an ordinary frame clears the bit of an entry it
// takes; mirrors clear bits in mirrorFree instead. An entry can thus belong to one ordinary frame
// and still be shown by several mirrors. What remains set in both at the end belongs to no frame.
void CheckFrames(std::vector<bool>& mirrorFree, DataCheckResults& results, std::vector<bool>& visited) {
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        const bool mirror = holder.IsMirror();
        bool holderChanged = false;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const int16_t frame = holder.GetFrame(layer);
            if (frame == 0)
                continue;
            FRAMEREC run;
            int16_t inci = 0;
            bool loaded = run.Load(frame, 0);
            // When the record at incident 0 is a start record, the range of entries stands in
            // incident 1. inci remembers which of the two was read, so a repaired range is saved
            // where it came from.
            if (loaded && run.IsStart()) {
                inci = 1;
                loaded = run.Load(frame, 1);
            }
            auto dropSlot = [&] {
                holder.SetFrame(layer, 0);
                holderChanged = true;
                NoteFixedFrame(results, staff, measure, layer);
            };
            // A slot whose frame cannot be read is emptied and listed, but is not counted in
            // framesRepaired as a deleted frame is.
            if (!loaded) {
                dropSlot();
                continue;
            }
            // The loop must go on to the next layer after calling this; otherwise the save at the
            // end of the body could write the deleted frame back.
            auto deleteFrame = [&] {
                FRAMEREC::DeleteAll(frame);
                ++results.framesRepaired;
                dropSlot();
            };
            bool changed = false;
            // An end that names a missing entry becomes 0, and what is left decides the course: a
            // known first entry is followed forwards, a known last entry alone is followed
            // backwards, and a frame with neither is deleted.
            for (int32_t* end : {&run.first, &run.last})
                if (*end != 0 && !EntryExists(*end)) {
                    *end = 0;
                    changed = true;
                }
            if (run.first != 0) {
                // If the first entry already belongs to another frame, nothing of this frame can
                // be kept in order, so the whole frame goes.
                if (!Claim(run.first, mirror, mirrorFree, visited)) {
                    deleteFrame();
                    continue;
                }
                int32_t at = run.first;
                // Walks to the stored last entry or as far as the chain allows. A frame from 10 to
                // 14 whose links run from 10 to 12 and end there gets 12 as its last entry. A last
                // entry of 0 is filled in the same way with the end of the chain. For a mirror,
                // Claim does not refuse, so only the last entry or a chain end stops the loop;
                // CheckEntryChains must therefore have cut rings beforehand.
                while (at != run.last) {
                    ENTRYREC entry;
                    if (!LoadEntry(at, entry) || entry.next == 0) {
                        run.last = at;
                        changed = true;
                        break;
                    }
                    // The next entry is in another frame, so this one ends just before it.
                    if (!Claim(entry.next, mirror, mirrorFree, visited)) {
                        run.last = at;
                        changed = true;
                        break;
                    }
                    at = entry.next;
                }
            } else if (run.last == 0) {
                deleteFrame();
                continue;
            } else {
                if (!Claim(run.last, mirror, mirrorFree, visited)) {
                    deleteFrame();
                    continue;
                }
                // Only the last entry is known, so the first is found by going back. From 14 with
                // previous links to 12 and 10, and none before 10, the frame starts at 10. An
                // entry that another frame owns ends the walk, and the frame begins right after
                // it. The test for 0 stands before Claim so that no claim is made past the start
                // of the chain.
                int32_t at = run.last;
                for (;;) {
                    ENTRYREC entry;
                    if (!LoadEntry(at, entry) || entry.previous == 0 ||
                        !Claim(entry.previous, mirror, mirrorFree, visited))
                        break;
                    at = entry.previous;
                }
                run.first = at;
                changed = true;
            }
            if (changed) {
                run.Save(frame, inci);
                ++results.framesRepaired;
                NoteFixedFrame(results, staff, measure, layer);
            }
        }
        // The holder is written once after its layers, however many slots were emptied.
        if (holderChanged) {
            holder.Save(staff, measure);
            ++results.frameHoldersSaved;
        }
    }
    // Runs after the last holder, since a later frame might still claim an entry. An entry taken
    // by an ordinary frame is clear in visited and one shown by a mirror is clear in mirrorFree;
    // either is enough to keep it.
    for (int32_t number : EntryNumbers())
        if (IsSet(visited, number) && IsSet(mirrorFree, number)) {
            RemoveEntryWithDetails(number);
            ++results.entriesRemoved;
        }
}

int DeleteEntrySmartShapes(int32_t entry) {
    // The shape numbers stand in the anchor records, so they must be read before those are
    // deleted.
    const std::vector<int16_t> shapes = AnchoredShapes(entry);
    DeleteAllEntryDetails(DetailTag::SmartShapeEntryMark, entry);
    // A shape that an existing entry still anchors stays.
    std::set<int16_t> held;
    eDetailKey key;
    while (NextEntryDetailInci(key, DetailTag::SmartShapeEntryMark)) {
        const int32_t other = EntryOfKey(key);
        int16_t words[kDetailInciWords] = {};
        // Anchors of missing entries do not count as holding a shape. One that is anchored to
        // orphans alone is therefore deleted, while one that also hangs on an existing entry
        // stays.
        if (!IsOrphanEntry(other) && LoadEntryDetailInci(DetailTag::SmartShapeEntryMark, other, key.inci, words))
            held.insert(words[0]);
    }
    int deleted = 0;
    for (int16_t shape : shapes)
        if (shape != 0 && !held.count(shape) && SmartShape::Delete(shape))
            ++deleted;
    return deleted;
}

void RemoveOrphanEntryDetails(DataCheckResults& results) {
    std::vector<int16_t> tags;
    for (int row = 0; row < kEntryDetailKindRows; ++row)
        for (int16_t tag : EntryDetailKinds[row].tags) {
            // A 0 ends the tags of a row.
            if (tag == 0)
                break;
            // A tag found in several rows is kept once, so its records are not walked again.
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
    // The first test that fits a tag decides how it is checked. Class managers and the note-keyed
    // table look for the note as well as the entry, articulations and smart-shape anchors have
    // removals of their own, and the remaining tags are judged by their entry alone.
    for (int16_t tag : tags) {
        // The note alterations and note codes are checked by their class managers.
        if (const auto* manager = dynamic_cast<const NoteDetailsMgr*>(&GetDatabaseClassMgr(tag))) {
            int32_t walked = 0;
            NoteDetailCheckCounts counts;
            manager->CheckData(walked, counts, EntryHoldsNote);
            results.orphanDetails += counts.orphanDetails;
            (tag == DetailTag::NoteAlter ? results.noteAlterations : results.noteCodes) += counts.missingNotes;
        } else if (tag == DetailTag::ArticAssign) {
            results.orphanDetails += RemoveOrphanArticulationAssigns();
        } else if (tag == DetailTag::SmartShapeEntryMark) {
            // Counts the entries with orphaned anchors, not the shapes deleted along with them.
            for (int32_t entry : OrphanEntriesOfTag(tag)) {
                DeleteEntrySmartShapes(entry);
                ++results.orphanDetails;
            }
        } else if (const NoteKeyed* kind = NoteKeyedKind(tag)) {
            int32_t walked = 0;
            NoteDetailCheckCounts counts;
            // A manager is built on the spot from the table row, because these tags have no
            // NoteDetailsMgr registered for them that the first test could find.
            NoteDetailsMgr(kind->tag, kind->incidents).CheckData(walked, counts, EntryHoldsNote);
            results.orphanDetails += counts.orphanDetails;
            results.*(kind->count) += counts.missingNotes;
        } else {
            results.orphanDetails += RemoveOrphansOfTag(tag);
        }
    }
    // The staff-and-measure records that begin with an entry number.
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    eDetailKey key;
    // The keys here are a staff and a measure, so the entry number has to be read from the record.
    // It is the first 32-bit value of incident 0, and each such value covers two of the 16-bit
    // words, hence the halved array. Later incidents are passed over.
    while (NextDetailInci(key, DetailTag::TagHH)) {
        int32_t words[kDetailInciWords / 2] = {};
        if (key.inci != 0 || !LoadDetailInciByKey(key, words))
            continue;
        if (IsOrphanEntry(words[0]))
            pairs.emplace_back(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
    }
    // Deleted after the walk has ended, with the incidents that follow the first one.
    for (const auto& [staff, measure] : pairs) {
        DeleteDetailIncis(DetailTag::TagHH, staff, measure, 0, kInciToEnd);
        ++results.orphanDetails;
    }
}

namespace {

// The expression assignments of the measures that the test picks are deleted; how many.
template <class Picked> int DeleteMeasureExpressionsWhere(Picked picked) {
    int removed = 0;
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    // Measures count from 1. Within a measure the assignments are visited from the last to the
    // first, so a deletion does not shift those still to come.
    for (int16_t m = 1; m <= measures; ++m)
        for (int i = CountMeasureExpressions(m) - 1; i >= 0; --i) {
            ScoreExpressionRecord record;
            if (LoadMeasureExpression(m, i, record) && picked(record) && DeleteMeasureExpression(m, i))
                ++removed;
        }
    // Playback data is dropped once for the whole run, and not at all if nothing was deleted.
    if (removed > 0)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    return removed;
}

} // namespace

bool SeparateSharedClefLists(bool ask, bool fix, int& count) {
    return CheckSharedClefLists(ask, fix, count);
}

void MergeDuplicateDefinitions(MarkingMergeCounts& counts, bool keepMetatoolConflicts, const DuplicateKinds& kinds) {
    MergeDuplicateMarkings(counts, keepMetatoolConflicts, kinds.textExpressions, kinds.shapeExpressions,
                           kinds.articulations);
}

int RemoveEmptyExpressionAssignments() {
    // A definition number of 0 means that the assignment names no expression.
    return DeleteMeasureExpressionsWhere([](const ScoreExpressionRecord& record) { return record.dynumber == 0; });
}

int PruneExpressionAssignments() {
    // Hidden in the score and shown only in parts: with no parts nobody can see them.
    if (CountParts() > 0)
        return 0;
    return DeleteMeasureExpressionsWhere([](const ScoreExpressionRecord& record) {
        if (!(record.flag & ExpressionAssignFlag::HiddenInScore) || (record.flag & ExpressionAssignFlag::HiddenInParts))
            return false;
        // An assignment hidden everywhere is kept if its definition is empty or its category is of
        // another type than Misc.
        const ExpressionRef definition(record.dynumber, !record.IsShape(), 0);
        return !definition.IsEmpty() && LoadMarkingCategoryType(definition.GetCategory()) == CategoryType::Misc;
    });
}

int RepairEmptyStaffLists() {
    std::vector<uint16_t> broken;
    // The walk starts below 0 so that list 0 is included, and the wider type holds unsigned 16-bit
    // list numbers without wrapping.
    for (int32_t id = -1; GetNextListId(id);) {
        const IULIST list(static_cast<uint16_t>(id));
        // A list is broken when its first slot names staff 0. A list without slots is left alone.
        if (list.GetSize() > 0 && list[0].inst == 0)
            broken.push_back(static_cast<uint16_t>(id));
    }
    int repaired = 0;
    for (uint16_t id : broken) {
        // A partner list went with list 0 (or 65400) already.
        if (!IUListExists(id))
            continue;
        DeleteIUList(id);
        ++repaired;
        // A staff system gets the staves of the system before it, or of the scroll view.
        const auto system = static_cast<int16_t>(id);
        // List numbers above 32767 turn negative in the cast: 65400 becomes -136. Such lists, and
        // list 0, are deleted without a replacement, since they belong to no staff system.
        if (system < 1 || !StaffSystemSpec::Exists(system))
            continue;
        const auto before = static_cast<uint16_t>(system - 1);
        // System 4 takes the staves of list 3 if both system 3 and that list exist, and otherwise
        // those of the scroll view list.
        const bool fromBefore = StaffSystemSpec::Exists(static_cast<int16_t>(before)) && IUListExists(before);
        CopyIUList(id, fromBefore ? before : GetScrollViewListID(), false);
    }
    return repaired;
}

// Runs the repairs in an order where each step can rely on the ones before it, and returns true
// when none of the counts in results was raised. Orphan holders and unused frames are counted in
// structure, which is not used further, so removing them changes neither the return value nor the
// report.
bool RunFileMaintenanceCheck(const std::u16string& owner, bool reportAlways, bool showReport) {
    const InScore score;
    DataCheckResults results;
    results.owner = owner;
    StructureCheckResults structure;
    results.expressionAssignmentsRemoved = RemoveEmptyExpressionAssignments();
    RemoveOrphanFrameHolders(structure);
    int separated = 0;
    SeparateSharedClefLists(false, true, separated);
    results.clefListsSeparated = separated;
    RemoveUnusedFrames(structure);
    // The chains set the bit of every entry they keep: free for the frames to claim.
    std::vector<bool> visited = EntryBits();
    results.CheckEntryChains(visited);
    // The copy has to be taken between the two steps: after the chains have set the bits and
    // before CheckFrames starts clearing them.
    std::vector<bool> mirrorFree = visited;
    CheckFrames(mirrorFree, results, visited);
    // Orphans are recognised by whether their entry exists, so this waits until the last entries
    // have been removed.
    RemoveOrphanEntryDetails(results);
    results.staffListsRepaired = RepairEmptyStaffLists();
    results.fontRecordsCreated = CreateMissingFontRecords();
    const bool found = results.AnythingFound();
    // The two flags cover opposite cases: showReport applies when something was found,
    // reportAlways when nothing was. With both false the check stays silent.
    if ((found && showReport) || (!found && reportAlways))
        ShowDataCheckReport(nullptr, results);
    return !found;
}

bool CheckFileAfterOpen(const std::u16string& owner, bool reportAlways, bool showReport, bool removeEmptyTexts) {
    // The result speaks for the maintenance check alone; removing empty texts afterwards does not
    // change it.
    const bool clean = RunFileMaintenanceCheck(owner, reportAlways, showReport);
    if (removeEmptyTexts)
        RemoveEmptyTextBlocks(true);
    return clean;
}

bool RunUndoableFileMaintenance(bool interactive) {
    EDOCREC record;
    GetDocumentRecord(record, GetCurrentDocumentNumber());
    // The transaction encloses both the check and the removal of empty texts, so they form one
    // edit. Without interaction no transaction is opened here.
    if (interactive)
        StartEditTransaction(static_cast<int32_t>(kMaintenanceCaption));
    // A finding is reported only in an interactive run, and a run that finds nothing shows no
    // report.
    const bool clean = RunFileMaintenanceCheck(record.file.GetFileName(), false, interactive);
    RemoveEmptyTextBlocks(true);
    if (interactive)
        EndEditTransaction(true, true);
    // The views are updated after a silent run too, but removed empty texts alone do not trigger
    // it.
    if (!clean)
        UpdateScoreViews(0);
    return clean;
}

// Runs the passes chosen in the options, with three steps that do not depend on them: staff 0 is
// deleted, articulation definitions are padded and unseen expression assignments are pruned. The
// maintenance check comes last, so it sees the document after the merging.
void RunDataCheck(const DataCheckOptions& options, HWND parent) {
    const InScore score;
    StructureCheckResults structure;
    // Becomes true through the structure passes or a merge. The tempo check and the steps without
    // an option do not bring up a report by themselves.
    bool reportDue = false;
    if (options.structureChecks) {
        RunStructurePasses(structure);
        MergeFontRecords(&structure.fonts);
        reportDue = true;
    }
    if (options.mergeTextExpressions || options.mergeShapeExpressions || options.mergeArticulations) {
        DuplicateKinds kinds;
        kinds.textExpressions = options.mergeTextExpressions != 0;
        kinds.shapeExpressions = options.mergeShapeExpressions != 0;
        kinds.articulations = options.mergeArticulations != 0;
        MergeDuplicateDefinitions(structure.markings, options.mergeFirstArgument != 0, kinds);
        reportDue = true;
    }
    if (options.tempoCheck)
        DoTempoDataCheck();
    if (StaffSpec::Exists(0))
        structure.staffZeroRemoved = StaffSpec::Delete(0);
    PadArticulationDefinitions();
    // Pruned before the report, which shows how many went.
    structure.expressionsPruned = static_cast<int16_t>(std::min(PruneExpressionAssignments(), 0x7FFF));
    // In an interactive run, reportOnlyWhenFound suppresses the report when the structure results
    // show nothing.
    if (reportDue && options.interactive && (!options.reportOnlyWhenFound || !structure.IsClean()))
        ShowStructureCheckReport(structure, parent);
    if (options.fileMaintenance)
        RunUndoableFileMaintenance(options.interactive != 0);
}

// A silent run: the counts are needed by the passes it calls but are discarded at the end.
void RunStructureDataCheck(bool mergeFonts) {
    const InScore score;
    StructureCheckResults structure;
    RunStructurePasses(structure);
    if (mergeFonts)
        MergeFontRecords(&structure.fonts);
    DataCheckResults results;
    RemoveOrphanEntryDetails(results);
}

void RefreshMeasureRecords(int16_t measure, MeasureRecordUpdate update) {
    if (update != MeasureRecordUpdate::RefreshContentFlags || !MSPEC::MeasureExists(measure))
        return;
    // The three flags are worked out again from the records that exist, so this belongs after
    // changes to the expressions, smart shapes or chords of a measure.
    UpdateMeasureExpressionFlag(measure);
    SmartShapeMeasMark::RefreshMeasureFlag(measure);
    SetMeasureChordFlag(measure, MeasureHasChords(measure));
}

void UpdateRegionMeasures(const SCVREGION& region, RegionMeasureUpdate update) {
    // Another update value or an empty region is simply ignored, here and in
    // UpdateMeasureStaffData, so callers need no test of their own.
    if (update == RegionMeasureUpdate::Respace && !region.IsEmpty())
        RespaceRegion(region);
}

void UpdateMeasureStaffData(const SCVREGION& region, MeasureStaffUpdate update) {
    if (update == MeasureStaffUpdate::ResaveFrames && !region.IsEmpty())
        ResaveFramesOfRegion(region);
}

void RefreshRegionStaffLists(const SCVREGION& region, int lists) {
    // lists is a set of bits, so both kinds can be asked for in one call; with neither bit set
    // nothing is done.
    const bool text = (lists & kTextExpressionStaffLists) != 0;
    const bool shapes = (lists & kShapeExpressionStaffLists) != 0;
    if (region.IsEmpty() || (!text && !shapes))
        return;
    const CategoryListKinds kinds = text && shapes ? CategoryListKinds::Both
                                    : text         ? CategoryListKinds::Text
                                                   : CategoryListKinds::Shape;
    // The test for a positive measure also ends the loop if the region reaches 32767, where the
    // 16-bit counter would wrap to a negative number and still be below the end.
    for (int16_t measure = region.start.meas; measure > 0 && measure <= region.end.meas; ++measure)
        ApplyCategoryStaffListsToMeasure(measure, kinds);
}

void ApplyPartSpecs(const SCVLIST<SVPartSpec>& specs) {
    // Without linked parts an empty list matches already.
    if (specs.GetSize() == 0 && CountParts() == 0)
        return;
    ApplyPartSpecList(specs, false, true);
}

// Resets what the imported score no longer matches, in a fixed order: measures, parts, staff
// lists, then the data check on the result. With perMeasure the measures are refreshed and
// respaced; without it the first special staff is remembered instead, so that it can be put back
// at the end.
void CleanUpImportedScore(bool perMeasure) {
    const InScore score;
    ScvRegion whole;
    whole.SetFullDocument(static_cast<int16_t>(kScoreIUList), false);
    INSTUSED special;
    bool specialSeen = false;
    if (perMeasure) {
        for (int16_t measure = whole.GetStartMeas(); measure > 0 && measure <= whole.GetEndMeas(); ++measure) {
            MSPEC spec;
            // The first measure without a record ends the pass, but the steps after the loop still
            // run.
            if (!spec.Load(measure))
                break;
            ScvRegion one;
            if (!one.RestrictToMeasure(whole, measure))
                break;
            RefreshMeasureRecords(measure, MeasureRecordUpdate::RefreshContentFlags);
            // One measure at a time: together the measures cover the whole region once.
            UpdateRegionMeasures(one.region, RegionMeasureUpdate::Respace);
            UpdateMeasureStaffData(one.region, MeasureStaffUpdate::ResaveFrames);
        }
    } else {
        const IULIST specials(kFirstSpecialIUList);
        for (int i = 0; i < specials.GetSize() && !specialSeen; ++i)
            if (specials[i].IsSpecialStaff()) {
                // Kept as a copy, because the list it comes from may be changed by the steps that
                // follow.
                special = specials[i];
                specialSeen = true;
            }
    }
    // The linked parts named the staves the document had before.
    ApplyPartSpecs(SCVLIST<SVPartSpec>());
    RefreshRegionStaffLists(whole.region, kAllRegionStaffLists);
    // Every staff system shows the staves of the score's list that it left out.
    Subsystem<StaffSystemOptimisation>().RestoreStaves(1, 0, true, 1, kLastSystemSlot);
    // The extra views' staff lists go; the score's own list and its special partner hold the staves and stay.
    DeleteIUListRange(kFirstSpecialIUList + 1, kLastSpecialIUList, true);
    DeleteIUListRange(kFirstExtraIUList, kLastExtraIUList, true);
    // The show-staff lists of repeat items and their names stood for the staves the score had before.
    for (int16_t tag : {OtherTag::RepeatStaffListName, OtherTag::RepeatStaffList1, OtherTag::RepeatStaffList2,
                        OtherTag::RepeatStaffList3, OtherTag::RepeatStaffList4})
        DeleteAllOthersOfTag(tag);
    DataCheckOptions options;
    options.structureChecks = 1;
    options.mergeFirstArgument = 1;
    options.mergeTextExpressions = 1;
    options.mergeShapeExpressions = 1;
    options.mergeArticulations = 1;
    options.fileMaintenance = 1;
    // Runs after the staff lists have been restored and deleted, so RepairEmptyStaffLists works on
    // the lists that remain.
    RunDataCheck(options, nullptr);
    // A slot of 0 or less means that the special staff is no longer in the list, in which case it
    // is inserted again. A list that still has it is left as it is.
    if (specialSeen && InstToSlot(kFirstSpecialIUList, special.inst, kIUSpecialStaff) <= 0) {
        IULIST specials(kFirstSpecialIUList);
        specials.InsertEntry(1, special);
    }
}

int DoTempoDataCheck() {
    // The cursor object lives until the function returns and so covers the whole removal.
    const StWaitAndSpinCursor wait;
    return RemoveMisorderedTempoChanges();
}

void CheckTextBlocks(bool removeEmpty, bool includeExpressions) {
    if (removeEmpty)
        RemoveEmptyTextBlocks(includeExpressions);
    else
        ClearMissingTextBlockRefs(includeExpressions);
}

void ClearMissingTextBlockRefs(bool includeExpressions) {
    SCVLIST<short> blocks;
    // The blocks come first: one whose text is missing loses its text number but stays as a block,
    // so the names and assignments that point to it are not cleared by the steps below.
    ListOtherCmpers(OtherTag::TextBlock, 1, 0x7FFF, blocks);
    for (int i = 0; i < blocks.GetSize(); ++i) {
        TextBlockDef definition(static_cast<uint16_t>(blocks[i]));
        if (definition.textID != 0 && !TextExists(TextTag::Block, static_cast<uint16_t>(definition.textID))) {
            definition.textID = 0;
            definition.Save(static_cast<uint16_t>(blocks[i]));
        }
    }
    ChangeStaffNames(ClearMissingBlock);
    ChangeStyleNames(ClearMissingBlock);
    // Covers the groups of the score's list alone, while RemoveEmptyTextBlocks goes through those
    // of every list.
    ChangeGroupNames(ClearMissingBlock, false);
    // The lambda alters its own copy of the number, and its true result makes the walk delete the
    // assignment. An assignment with block 0 gives false and stays, unlike in
    // RemoveEmptyTextBlocks.
    RemoveTextAssigns([](int16_t block) { return ClearMissingBlock(block); });
    if (includeExpressions)
        ClearMissingExpressionBlocks();
}

void RemoveEmptyTextBlocks(bool includeExpressions) {
    ChangeStaffNames(RemoveEmptyBlock);
    ChangeGroupNames(RemoveEmptyBlock, true);
    ChangeStyleNames(RemoveEmptyBlock);
    // An assignment of no block, or of a block without text (which goes with it).
    RemoveTextAssigns([](int16_t block) { return block == 0 || RemoveEmptyBlock(block); });
    // Comes last to catch expressions whose block was deleted by the steps above. An expression's
    // block that exists without text is not removed on the expression's account.
    if (includeExpressions)
        ClearMissingExpressionBlocks();
}

int CountTextBlockCharacters(int16_t block) {
    if (block == 0)
        return 0;
    STYLED_TEXT_STREAM text;
    const int loaded = text.LoadBlockText(static_cast<uint16_t>(block));
    // Failed loading and an empty text give the same 0, and RemoveEmptyBlock treats them alike.
    return loaded > 0 ? text.GetSize() : 0;
}

namespace {

// The file upgrade runs the maintenance check on the documents it reads, the imports their clean-up.
void RegisterDataCheckServices() {
    struct Checks : DataCheckServices {
        bool CheckFileAfterOpen(const std::u16string& fileName, bool reportAlways) override {
            // Findings are shown whatever reportAlways says, and empty text blocks are kept.
            return ::CheckFileAfterOpen(fileName, reportAlways, true, false);
        }
        // The leading :: is needed because the method hides the free function of the same name;
        // without it this call would go to itself without end.
        int AskScv2K1DataCheck(const std::u16string& fileName) override { return ::AskScv2K1DataCheck(fileName); }
        void CleanUpImportedScore(bool perMeasure) override { ::CleanUpImportedScore(perMeasure); }
        void CheckTextBlocks(bool removeEmpty, bool includeExpressions) override {
            ::CheckTextBlocks(removeEmpty, includeExpressions);
        }
    };
    // Static because its address is handed to the registry and must stay valid after this function
    // returns.
    static Checks checks;
    RegisterSubsystem<DataCheckServices>(&checks);
}
const GlobalReset dataCheckServicesRegistered(RegisterDataCheckServices, ResetRound::StartUp);

} // namespace
