/*
 * Counts the pages, systems, measures and filled staff-measures of the document and shows the
 * totals in a modeless dialog while it runs. CountDocumentContents makes the dialog, disables the
 * parent and calls RunDocumentContentCount, which fills the items from pages down to
 * staff-measures. The count runs on the dialog's own thread, so its loops process pending messages
 * themselves; a button pressed meanwhile lands in the stop variable that both functions share. A
 * finished count waits for OK, a stopped one closes at once.
 */
#include "Scv/ScoreDialogs/DocumentContentCount.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

// The score's own staff list.
constexpr uint16_t kScoreStaffList = 0;

// Messages are processed before the test, so that a click still waiting in the queue counts at
// this step. A null stop still keeps the dialog painted but never stops the count.
bool ContentCountStopped(const int* stop) {
    PumpPendingMessages();
    return stop && *stop != 0;
}

void ShowContentCount(HWND dialog, int item, int32_t value) {
    SetDlgItemInt(dialog, item, static_cast<UINT>(value), TRUE);
}

} // namespace

DocumentContentTotals RunDocumentContentCount(HWND dialog, const int* stop) {
    DocumentContentTotals totals;
    totals.pages = PageSpec::CountPages();
    ShowContentCount(dialog, ContentCount::kPages, totals.pages);
    SetDlgItemStringId(dialog, ContentCount::kStatus, LibraryString::ContentCountSystemsStatus);
    ShowContentCount(dialog, ContentCount::kSystems, 0);
    // With automatic recalculation on, the layout is brought up to date before the systems are
    // walked, inside an edit transaction of its own.
    if (GetLayoutRecalcOptions().recalcAuto) {
        StartEditTransaction(LibraryString::LayoutUpdateCaption);
        const bool updated = UpdateLayout(false, 1, kToLastPage, true, false);
        EndEditTransaction(updated, true);
    }
    for (int16_t system = 0; StaffSystemSpec::StepNext(system);) {
        if (ContentCountStopped(stop)) {
            totals.stopped = true;
            return totals;
        }
        StaffSystemSpec spec;
        // A system whose start measure is 0 is passed over and does not raise the total.
        if (spec.Load(system) && spec.mestart != 0)
            ShowContentCount(dialog, ContentCount::kSystems, ++totals.systems);
    }
    SetDlgItemStringId(dialog, ContentCount::kStatus, LibraryString::ContentCountMeasuresStatus);
    totals.measures = MSPEC::CountMeasures();
    ShowContentCount(dialog, ContentCount::kMeasures, totals.measures);
    SetDlgItemStringId(dialog, ContentCount::kStatus, LibraryString::ContentCountStaffMeasuresStatus);
    ShowContentCount(dialog, ContentCount::kContent, 0);
    ShowContentCount(dialog, ContentCount::kMusic, 0);
    const IULIST staves(kScoreStaffList);
    // Slots are counted from 1, and the first one without a staff ends the list.
    for (int slot = 1;; ++slot) {
        const int16_t staff = staves.GetEntry(slot, kIUPlainStaff);
        if (staff == 0)
            break;
        for (int32_t measure = 1; measure <= totals.measures; ++measure) {
            if (ContentCountStopped(stop)) {
                totals.stopped = true;
                return totals;
            }
            // A staff-measure counts as content with music or with a lone whole rest, and as music
            // in the first case alone. One with neither is skipped.
            bool loneWholeRest = true;
            const bool music = StaffMeasureHasMusic(staff, static_cast<int16_t>(measure), &loneWholeRest);
            if (!music && !loneWholeRest)
                continue;
            ++totals.content;
            if (music)
                ++totals.music;
            if (totals.content % ContentCount::kShowEvery == 0)
                ShowContentCount(dialog, ContentCount::kContent, totals.content);
            if (music && totals.music % ContentCount::kShowEvery == 0)
                ShowContentCount(dialog, ContentCount::kMusic, totals.music);
        }
    }
    // The loop shows multiples of ten, so the exact totals are written here: with 23 filled
    // staff-measures, 11 of them with music, the items stand at 20 and 10 until now.
    ShowContentCount(dialog, ContentCount::kContent, totals.content);
    ShowContentCount(dialog, ContentCount::kMusic, totals.music);
    SetDlgItemStringId(dialog, ContentCount::kStatus, LibraryString::ContentCountDoneStatus);
    return totals;
}

bool CountDocumentContents(HWND parent, DocumentContentTotals* totals) {
    // The dialog holds the address of this local variable, so it must be closed before the
    // function returns.
    int stop = 0;
    // Any button of the dialog is kept in stop.
    const HWND dialog =
        CreateModelessDialog(parent, ContentCount::kTemplate, CommandCatcherCallback, &stop, CDialog::TemplateModule());
    if (!dialog)
        return false;
    if (parent)
        EnableWindow(parent, FALSE);
    // One button shows at a time: Cancel during the count, OK after it.
    ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
    const HWND cancel = GetDlgItem(dialog, IDCANCEL);
    ShowWindow(cancel, SW_SHOW);
    UpdateWindow(cancel);
    SetFocus(cancel);
    DocumentContentTotals counted;
    {
        // The scope ends the wait cursor before the wait for OK.
        WaitCursorScope busy;
        counted = RunDocumentContentCount(dialog, &stop);
    }
    if (!counted.stopped) {
        ShowWindow(cancel, SW_HIDE);
        const HWND ok = GetDlgItem(dialog, IDOK);
        ShowWindow(ok, SW_SHOW);
        SetFocus(ok);
        // A button pressed after the count's last test has already set stop, so this loop ends on
        // its first pass.
        while (IsWindow(dialog)) {
            PumpPendingMessages();
            // Without a display nobody can press the button: what is pending is all that comes.
            if (stop != 0 || !WindowUiService::HasDisplay())
                break;
            WaitMessage();
        }
    }
    if (parent)
        EnableWindow(parent, TRUE);
    CloseModelessWindow(dialog);
    // A stopped count also returns true; the caller tells it by the stopped member, with the
    // totals reached so far.
    if (totals)
        *totals = counted;
    return true;
}
