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
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr WORD kStructureReportDialog = 57156;
constexpr int kStructureReportText = 10;
constexpr int kStructureLineLength = 255;
constexpr UINT kStavesLine = 63700, kFrameHoldersLine = 63701, kFramesLine = 63702, kEntriesLine = 63703,
               kSmartShapesLine = 63704, kFontsLine = 63705, kTextExpressionsLine = 12200,
               kShapeExpressionsLine = 12201, kArticulationsLine = 12202;

int16_t Counted(int value) {
    return static_cast<int16_t>(std::clamp(value, 0, 0x7FFF));
}

void Add(int16_t& count, int by = 1) {
    count = Counted(count + by);
}

// A staff of the score's list or of the lists of special staves; the beat staff is always in use.
bool StaffInUse(int16_t staff) {
    if (staff == kPlaceholderStaff || InstToSlot(kScoreIUList, staff, -1) > 0)
        return true;
    for (uint16_t list = kFirstExtraIUList; list <= kLastExtraIUList; ++list)
        if (InstToSlot(list, staff, -1) > 0)
            return true;
    return false;
}

std::u16string Line(UINT id, int first, int second) {
    WCHAR format[kStructureLineLength + 1] = {};
    LoadStringResource(id, format, kStructureLineLength + 1);
    WCHAR text[kStructureLineLength + 1] = {};
    _snwprintf_s(text, kStructureLineLength + 1, _TRUNCATE, format, first, second);
    return std::u16string(text);
}

int StructureReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextW(dialog, kStructureReportText, static_cast<const std::u16string*>(data)->c_str());
        return 1;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    return 0;
}

} // namespace

std::vector<int32_t> EntryNumbers() {
    std::vector<int32_t> numbers;
    for (int32_t n = GetNextEntryNumber(0); n > 0; n = GetNextEntryNumber(n))
        numbers.push_back(n);
    return numbers;
}

bool StructureCheckResults::IsClean() const {
    return stavesRemoved == 0 && frameHoldersRemoved == 0 && framesRemoved == 0 && entriesRemoved == 0 &&
           smartShapesRepaired == 0 && fonts.removed == 0;
}

void RemoveEntryWithDetails(int32_t entry) {
    DeleteEntryDetails(entry);
    UnlinkEntry(entry);
    DeleteEntry(entry);
}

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
        if (measure < 1 || measure > measures || !StaffInUse(staff))
            orphans.emplace_back(staff, measure);
    }
    for (const auto& [s, m] : orphans) {
        DeleteFrameHolderWithFrames(s, m);
        Add(results.frameHoldersRemoved);
    }
}

void RemoveUnusedFrames(StructureCheckResults& results) {
    std::set<int16_t> named;
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        GFHOLD holder;
        if (holder.Load(staff, measure))
            for (int layer = 0; layer < kLayerCount; ++layer)
                named.insert(holder.GetFrame(layer));
    }
    std::vector<int16_t> unused;
    for (int16_t frame = 0; NextOtherCmper(OtherTag::Frame, frame);) {
        Add(results.framesExamined, CountOtherIncis(OtherTag::Frame, static_cast<uint16_t>(frame)));
        if (!named.count(frame))
            unused.push_back(frame);
    }
    // Only the records go: the entries that no frame claims go with the entry checks, so that an entry a used frame
    // reaches once its chain is repaired is kept.
    for (int16_t frame : unused) {
        DeleteFrameRecords(frame);
        Add(results.framesRemoved);
    }
}

void RemoveUnreachableEntries(StructureCheckResults& results) {
    const std::vector<int32_t> entries = EntryNumbers();
    Add(results.entriesExamined, static_cast<int>(entries.size()));
    if (entries.empty())
        return;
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
                if (static_cast<size_t>(number) >= reached.size() || !LoadEntry(number, entry))
                    break;
                reached[static_cast<size_t>(number)] = true;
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
        if (shape.Load(id) && shape.IsAttachedToEntries() &&
            (!EntryExists(shape.startTerm.entryOrPos) || !EntryExists(shape.endTerm.entryOrPos)))
            broken.push_back(id);
    }
    for (int16_t id : broken)
        if (SmartShape::Delete(id))
            Add(results.smartShapesRepaired);
}

void RunStructurePasses(StructureCheckResults& results) {
    RemoveOrphanStaves(results);
    RemoveOrphanFrameHolders(results);
    RemoveUnusedFrames(results);
    RemoveUnreachableEntries(results);
    CheckSmartShapes(results);
}

void ShowStructureCheckReport(const StructureCheckResults& r, HWND parent) {
    std::u16string text = Line(kStavesLine, r.stavesExamined, r.stavesRemoved) +
                          Line(kFrameHoldersLine, r.frameHoldersExamined, r.frameHoldersRemoved) +
                          Line(kFramesLine, r.framesExamined, r.framesRemoved) +
                          Line(kEntriesLine, r.entriesExamined, r.entriesRemoved) +
                          Line(kSmartShapesLine, r.smartShapesExamined, r.smartShapesRepaired) +
                          Line(kFontsLine, r.fonts.examined, r.fonts.removed);
    const MarkingMergeCounts& m = r.markings;
    text += Line(kTextExpressionsLine, m.textExpressions.lastBefore, m.textExpressions.merged) +
            Line(kShapeExpressionsLine, m.shapeExpressions.lastBefore, m.shapeExpressions.merged) +
            Line(kArticulationsLine, m.articulations.lastBefore, m.articulations.merged);
    if (!parent && AfxGetMainWnd())
        parent = AfxGetMainWnd()->m_hWnd;
    RunModalDialog(kStructureReportDialog, StructureReportProc, parent, &text, AfxGetResourceHandle());
}
