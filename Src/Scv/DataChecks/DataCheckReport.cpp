// The report of a file maintenance check (dialog 5049): the file's name, the counts of what was repaired and
// removed, the layers whose frames were fixed, and what the check found in one sentence.

#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/DataChecks/DataChecks.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr WORD kReportDialog = 5049;
constexpr int kFileName = 26, kSummary = 28, kReport = 29;
constexpr UINT kNothingFound = 7334, kOnlyRemoved = 7335, kRepaired = 7336;
constexpr int kPieceLength = 255;
constexpr int kStaffNameLength = 97;

// One piece of the report: the string formatted with one count (or none).
std::u16string Piece(UINT id, const WCHAR* argument = nullptr, int32_t count = 0, bool withCount = true) {
    WCHAR format[kPieceLength + 1] = {};
    LoadStringResource(id, format, kPieceLength + 1);
    WCHAR text[kPieceLength + 1] = {};
    // A text argument wins over the count. With neither, the loaded string is returned without
    // going through the formatter, so a percent sign in it stays as it is.
    if (argument)
        _snwprintf_s(text, kPieceLength + 1, _TRUNCATE, format, argument);
    else if (withCount)
        _snwprintf_s(text, kPieceLength + 1, _TRUNCATE, format, static_cast<int>(count));
    else
        return std::u16string(format);
    return std::u16string(text);
}

// What the dialog procedure needs, reached through its data pointer. The results are only pointed
// at, so they must outlive the dialog.
struct ReportRun {
    const DataCheckResults* results;
    std::u16string text;
};

int DataCheckReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& run = *static_cast<ReportRun*>(data);
    if (message == WM_INITDIALOG) {
        SetDlgItemTextW(dialog, kFileName, run.results->owner.c_str());
        SetDlgItemTextW(dialog, kReport, run.text.c_str());
        WCHAR summary[kPieceLength + 1] = {};
        // AnythingFound has to be asked first: OnlyRecordsRemoved is also false when nothing was
        // found, and such a result would otherwise be announced as repaired.
        LoadStringResource(!run.results->AnythingFound()       ? kNothingFound
                           : run.results->OnlyRecordsRemoved() ? kOnlyRemoved
                                                               : kRepaired,
                           summary, kPieceLength + 1);
        SetDlgItemTextW(dialog, kSummary, summary);
        ToggleDialogExpansion(dialog, ExpandedDialog::kShrinkButton, false);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == ExpandedDialog::kExpandButton || id == ExpandedDialog::kShrinkButton) {
        ToggleDialogExpansion(dialog, id, true);
        return 1;
    }
    // The report offers no choice, so closing it either way gives IDOK.
    if (id == IDOK || id == IDCANCEL) {
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    return 0;
}

} // namespace

// Takes the results by reference to a non-const object because it sorts fixedFrames in place.
std::u16string DataCheckReportText(DataCheckResults& r) {
    std::u16string text = Piece(7950, nullptr, 0, false);
    // The order of this table is the order of the lines in the report, not that of the string
    // numbers: 7966 stands third. Counts of zero are written too.
    const std::pair<UINT, int32_t> counts[] = {{7951, r.entriesRemoved},     {7952, r.orphanDetails},
                                               {7966, r.NoteDetailCount()},  {7953, r.entryLinksRepaired},
                                               {7954, r.framesRepaired},     {7955, r.frameHoldersSaved},
                                               {7957, r.staffListsRepaired}, {7962, r.expressionAssignmentsRemoved},
                                               {7967, r.fontRecordsCreated}, {7963, r.clefListsSeparated}};
    for (const auto& [id, count] : counts)
        text += Piece(id, nullptr, count);
    if (!r.fixedFrames.empty()) {
        std::sort(r.fixedFrames.begin(), r.fixedFrames.end(), CompareFixedFrames);
        text += Piece(7958, nullptr, 0, false);
        for (const FixedFrameInfo& f : r.fixedFrames) {
            text += Piece(7959, nullptr, f.measure);
            WCHAR name[kStaffNameLength + 1] = {};
            // The name is asked for at the measure of the frame, so the same staff may be looked
            // up several times, once for each of its frames in the list.
            GetStaffNameAtW(f.staff, f.measure, name, kStaffNameLength + 1, 0, true, true);
            text += Piece(7960, name);
            // Layers are stored from 0 and shown from 1, so layer 0 appears as 1.
            text += Piece(7961, nullptr, f.layer + 1);
        }
    }
    return text;
}

void ShowDataCheckReport(HWND parent, const DataCheckResults& results) {
    // The text builder reorders the frames, so it works on a copy and the caller's results keep
    // their order. The copy and run stay alive until the modal dialog returns.
    DataCheckResults sorted = results;
    ReportRun run{&sorted, DataCheckReportText(sorted)};
    if (!parent && AfxGetMainWnd())
        parent = AfxGetMainWnd()->m_hWnd;
    RunModalDialog(kReportDialog, DataCheckReportProc, parent, &run, AfxGetResourceHandle());
}
