/*
 * Removes records of the current document that nothing refers to any more, and counts them.
 * Holders are tested against the staff lists and the measure count, frames against the holders
 * left, entries against the frames left, and smart shapes against the entries left, so the passes
 * depend on their order. Each pass first gathers what is to go and deletes it afterwards, so no
 * store changes while it is being walked. All of them add to one results record, which the report
 * dialog then shows.
 */
#include "Scv/DataChecks/StructureChecks.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffRemoval.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr WORD kStructureReportDialog = 57156;

// The report's items: what each pass examined and what it found.
namespace ReportItem {
// Control ids inside the report dialog: SetDlgItemInt finds the fields by them, so they have to
// agree with the dialog template.
constexpr int StavesExamined = 7, StavesRemoved = 8, FrameHoldersExamined = 10, FrameHoldersRemoved = 11;
constexpr int FramesExamined = 16, FramesRemoved = 17, EntriesExamined = 19, EntriesRemoved = 20;
constexpr int SmartShapesExamined = 22, SmartShapesRepaired = 23, FontsExamined = 28, FontsRemoved = 29;
constexpr int TextExpressionsExamined = 38, TextExpressionsMerged = 39;
constexpr int ShapeExpressionsExamined = 25, ShapeExpressionsMerged = 26;
constexpr int MeasureMarksExamined = 31, MeasureMarksRemoved = 32;
constexpr int ArticulationsExamined = 40, ArticulationsMerged = 41;
constexpr int StaffZeroRemoved = 43, ExpressionsPruned = 42;
} // namespace ReportItem

// Limits a count to 0 to 32767, so that a 16-bit counter stops at its top instead of wrapping to a
// negative number: 32767 plus 1 stays 32767.
int16_t Counted(int value) {
    return static_cast<int16_t>(std::clamp(value, 0, 0x7FFF));
}

void Add(int16_t& count, int by = 1) {
    count = Counted(count + by);
}

// Chosen by the counter's type: the 32-bit entry counts take this plain sum, the 16-bit ones the
// limited sum above.
void Add(int32_t& count, int by = 1) {
    count += by;
}

// A staff of the score's list or of the lists of special staves; the beat staff is always in use.
bool StaffInUse(int16_t staff) {
    // Only a slot above 0 counts as found; the -1 and 0 results both mean that the list does not
    // hold the staff.
    if (staff == kPlaceholderStaff || InstToSlot(kScoreIUList, staff, -1) > 0)
        return true;
    for (uint16_t list = kFirstExtraIUList; list <= kLastExtraIUList; ++list)
        if (InstToSlot(list, staff, -1) > 0)
            return true;
    return false;
}

} // namespace

// RemoveUnreachableEntries relies on the ascending order, as it takes the last number for the
// highest. An empty store gives an empty list.
std::vector<int32_t> EntryNumbers() {
    std::vector<int32_t> numbers;
    for (int32_t n = GetNextEntryNumber(0); n > 0; n = GetNextEntryNumber(n))
        numbers.push_back(n);
    return numbers;
}

// RunStructurePasses does not touch the fonts, the markings, staffZeroRemoved or
// expressionsPruned; after it alone these still have the values the caller gave them.
bool DataCheckCounters::AllClear() const {
    const MarkingMergeCounts& m = markings;
    return stavesRemoved == 0 && frameHoldersRemoved == 0 && framesRemoved == 0 && entriesRemoved == 0 &&
           smartShapesRepaired == 0 && fonts.removed == 0 && m.textExpressions.merged == 0 &&
           m.shapeExpressions.merged == 0 && measureMarksRemoved == 0 && m.articulations.merged == 0 &&
           !staffZeroRemoved && expressionsPruned == 0;
}

// Every mark is counted, but its measure is listed once for a run of equal numbers. In a score of
// 10 measures, three marks of measure 12 add 3 to the removed count and one entry to the list, and
// the single delete then takes all three.
void DataCheckCounters::CountTag218Records() {
    constexpr int16_t kTag = OtherTag::SmartShapeMeasMark;
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    std::vector<uint16_t> orphans;
    eOtherKey key;
    while (NextOtherInci(key, kTag) && key.tag == kTag) {
        Add(measureMarksExamined);
        // A measure number of 0x8000 and above reads as one below 1.
        if (key.cmper < 1 || key.cmper > measures) {
            Add(measureMarksRemoved);
            if (orphans.empty() || orphans.back() != static_cast<uint16_t>(key.cmper))
                orphans.push_back(static_cast<uint16_t>(key.cmper));
        }
    }
    // By count: a walk over the marks of cmper 0 would take every measure's.
    for (uint16_t measure : orphans)
        DeleteOtherIncis(kTag, measure, 0, static_cast<int16_t>(CountOtherIncis(kTag, measure)));
}

int CompareRecordKeys(const eOtherKey& a, const eOtherKey& b) {
    if (a.document != b.document)
        return a.document - b.document;
    if (a.tag != b.tag)
        return a.tag - b.tag;
    // Compared unsigned, so that 0x8000 sorts after 0x7FFF (32768 - 32767 = 1); as signed numbers
    // it would come before 1.
    if (a.cmper != b.cmper)
        return static_cast<uint16_t>(a.cmper) - static_cast<uint16_t>(b.cmper);
    return a.inci - b.inci;
}

// The entry is unlinked while its record, which holds the link to the next entry, still exists;
// the record itself goes last.
void RemoveEntryWithDetails(int32_t entry) {
    DeleteEntryDetails(entry);
    UnlinkEntry(entry);
    DeleteEntry(entry);
}

// A staff is counted as removed only when its delete succeeds, so the count can be lower than the
// number of orphans found.
void RemoveOrphanStaves(StructureCheckResults& results) {
    std::vector<int16_t> orphans;
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        Add(results.stavesExamined);
        if (!StaffInUse(staff))
            orphans.push_back(staff);
    }
    for (int16_t staff : orphans)
        if (DeleteStaffRecords(staff))
            Add(results.stavesRemoved);
}

void RemoveOrphanFrameHolders(StructureCheckResults& results) {
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    std::vector<std::pair<int16_t, int16_t>> orphans;
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        Add(results.frameHoldersExamined);
        // Measures run from 1 to the count: with 10 measures a holder at 0 or 11 goes and one at
        // 10 stays, provided its staff is in a list.
        if (measure < 1 || measure > measures || !StaffInUse(staff))
            orphans.emplace_back(staff, measure);
    }
    for (const auto& [s, m] : orphans) {
        DeleteFrameHolderWithFrames(s, m);
        Add(results.frameHoldersRemoved);
    }
}

// Counts records but deletes by frame: an unnamed frame with two records adds 2 to framesRemoved,
// while the set lets DeleteFrameRecords run for it once.
void RemoveUnusedFrames(StructureCheckResults& results) {
    constexpr int16_t kTag = OtherTag::Frame;
    std::vector<eOtherKey> keys;
    for (eOtherKey key; NextOtherInci(key, kTag) && key.tag == kTag;)
        keys.push_back(key);
    const auto before = [](const eOtherKey& a, const eOtherKey& b) { return CompareRecordKeys(a, b) < 0; };
    std::sort(keys.begin(), keys.end(), before);
    Add(results.framesExamined, static_cast<int>(keys.size()));
    // The frames a holder names keep every record of theirs.
    std::set<int16_t> named;
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const int16_t frame = holder.GetFrame(layer);
            FRAMEREC record;
            // Being named is not enough: the frame's record at incident 0 must load too. Otherwise
            // the frame is not kept on account of this holder, and whatever other incidents it has
            // are removed. 0 stands for a layer without a frame.
            if (frame == 0 || !record.Load(frame, 0))
                continue;
            named.insert(frame);
        }
    }
    // Only the records go: the entries that no frame claims go with the entry checks, so that an entry a used frame
    // reaches once its chain is repaired is kept. An incident left over of a frame a holder names stays with it.
    std::set<int16_t> deleted;
    for (const eOtherKey& key : keys) {
        if (named.count(key.cmper))
            continue;
        Add(results.framesRemoved);
        if (deleted.insert(key.cmper).second)
            DeleteFrameRecords(key.cmper);
    }
}

// Marks the entries that can be reached from the frames, then removes the rest. With entries 1 to
// 5 and one frame running from 2 to 4, the walk marks 2, 3 and 4, and entries 1 and 5 go. Frames
// that no holder names must be gone by now, or they would keep their entries alive.
void RemoveUnreachableEntries(StructureCheckResults& results) {
    const std::vector<int32_t> entries = EntryNumbers();
    Add(results.entriesExamined, static_cast<int>(entries.size()));
    if (entries.empty())
        return;
    // Indexed by entry number, hence the one extra place: a highest number of 40 needs indices 0
    // to 40.
    std::vector<bool> reached(static_cast<size_t>(entries.back()) + 1, false);
    for (int16_t frame = 0; NextOtherCmper(OtherTag::Frame, frame);) {
        const int count = CountOtherIncis(OtherTag::Frame, static_cast<uint16_t>(frame));
        for (int16_t inci = 0; inci < count; ++inci) {
            FRAMEREC record;
            if (!record.Load(frame, inci) || record.IsStart())
                continue;
            // A chain that loops back on itself ends after as many steps as there are entries.
            int32_t number = record.first;
            for (size_t steps = 0; number > 0 && steps <= entries.size(); ++steps) {
                ENTRYREC entry;
                // The size test comes first and guards the index below against a link to a number
                // above the highest entry. A link to an entry that does not load ends the walk as
                // well, and what lies beyond stays unmarked unless another frame record reaches
                // it.
                if (static_cast<size_t>(number) >= reached.size() || !LoadEntry(number, entry))
                    break;
                reached[static_cast<size_t>(number)] = true;
                // Tested after marking, so the frame's last entry is itself kept, while a link
                // leading on from it is not followed.
                if (number == record.last)
                    break;
                number = entry.next;
            }
        }
    }
    for (int32_t number : entries)
        if (!reached[static_cast<size_t>(number)]) {
            RemoveEntryWithDetails(number);
            Add(results.entriesRemoved);
        }
}

void CheckSmartShapes(StructureCheckResults& results) {
    std::vector<int16_t> broken;
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        Add(results.smartShapesExamined);
        SmartShape shape;
        // One missing end is enough to condemn the shape. A shape that does not load, or is not
        // attached to entries, is counted as examined and left alone.
        if (shape.Load(id) && shape.IsAttachedToEntries() &&
            (!EntryExists(shape.startTerm.entryOrPos) || !EntryExists(shape.endTerm.entryOrPos)))
            broken.push_back(id);
    }
    for (int16_t id : broken)
        if (SmartShape::Delete(id))
            Add(results.smartShapesRepaired);
}

// Unused frames go before the entry pass, and the smart shapes are checked after it, so that
// shapes whose entries were only just removed are caught in the same run. The counts are added to
// what the record already holds; start with a fresh one to get the figures of a single run.
void RunStructurePasses(StructureCheckResults& results) {
    RemoveOrphanStaves(results);
    RemoveOrphanFrameHolders(results);
    RemoveUnusedFrames(results);
    RemoveUnreachableEntries(results);
    CheckSmartShapes(results);
    results.CountTag218Records();
}

// The data pointer is read only while the dialog is being set up and must then point to a
// StructureCheckResults. 1 tells the caller that the message was dealt with, 0 that it was not.
int DataCheckReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    if (message == WM_INITDIALOG) {
        const auto& c = *static_cast<const StructureCheckResults*>(data);
        const MarkingMergeCounts& m = c.markings;
        namespace I = ReportItem;
        // The 16-bit counts widen to 32 bits here, so one loop can fill all the fields. For the
        // merged markings the examined figure is lastBefore.
        const std::pair<int, int32_t> items[] = {
            {I::StavesExamined, c.stavesExamined},
            {I::StavesRemoved, c.stavesRemoved},
            {I::FrameHoldersExamined, c.frameHoldersExamined},
            {I::FrameHoldersRemoved, c.frameHoldersRemoved},
            {I::FramesExamined, c.framesExamined},
            {I::FramesRemoved, c.framesRemoved},
            {I::EntriesExamined, c.entriesExamined},
            {I::EntriesRemoved, c.entriesRemoved},
            {I::SmartShapesExamined, c.smartShapesExamined},
            {I::SmartShapesRepaired, c.smartShapesRepaired},
            {I::FontsExamined, c.fonts.examined},
            {I::FontsRemoved, c.fonts.removed},
            {I::TextExpressionsExamined, m.textExpressions.lastBefore},
            {I::TextExpressionsMerged, m.textExpressions.merged},
            {I::ShapeExpressionsExamined, m.shapeExpressions.lastBefore},
            {I::ShapeExpressionsMerged, m.shapeExpressions.merged},
            {I::MeasureMarksExamined, c.measureMarksExamined},
            {I::MeasureMarksRemoved, c.measureMarksRemoved},
            {I::ArticulationsExamined, m.articulations.lastBefore},
            {I::ArticulationsMerged, m.articulations.merged},
            {I::StaffZeroRemoved, c.staffZeroRemoved ? 1 : 0},
            {I::ExpressionsPruned, c.expressionsPruned},
        };
        for (const auto& [item, value] : items)
            SetDlgItemInt(dialog, item, static_cast<UINT>(value), TRUE);
        return 1;
    }
    // OK and Cancel close the report alike, both with IDOK, since there is nothing in it to
    // discard.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    return 0;
}

// Without a parent the main window is used, if there is one; otherwise the parent stays null.
void ShowStructureCheckReport(const StructureCheckResults& counters, HWND parent) {
    if (!parent && AfxGetMainWnd())
        parent = AfxGetMainWnd()->m_hWnd;
    // The dialog takes its data as a non-const pointer, so it gets a copy, which lives on this
    // stack frame for as long as the modal call runs.
    StructureCheckResults shown = counters;
    RunModalDialog(kStructureReportDialog, DataCheckReportDlgProc, parent, &shown, AfxGetResourceHandle());
}
