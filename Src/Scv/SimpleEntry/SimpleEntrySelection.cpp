#include "Scv/SimpleEntry/SimpleEntrySelection.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>
#include <string>

namespace {

int32_t staffKind = SimpleStaffKind::Standard;
const GlobalReset simpleSelectionReset([] { staffKind = SimpleStaffKind::Standard; });

// The frame of the staff-measure in the current layer.
void LoadSelectionFrame(TGRAF& frame, int16_t staff, int16_t measure) {
    frame.LoadFrame(staff, measure, GetCurrentLayer());
}

bool IsPageViewShown() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

} // namespace

int32_t SimpleSelectionStaffKind() {
    return staffKind;
}

void TakeSimpleStaffKind(int16_t staff, int16_t measure, int32_t position) {
    staffKind = SimpleStaffKind::Standard;
    if (staff <= 0 || measure <= 0)
        return;
    const StaffSpec spec(staff, MeasPoint{measure, position});
    if (spec.IsPercussion())
        staffKind = SimpleStaffKind::Percussion;
    else if (spec.IsTablature())
        staffKind = SimpleStaffKind::Tablature;
}

bool ClearSimpleSelection() {
    return ClearSimpleEntrySelection();
}

void ClearSimpleSelectionKeepingPrevious() {
    const NoteSelection& selection = GetNoteSelection();
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const bool keep = selection.mask != 0 && pending.staff != 0 && pending.measure != 0;
    if (keep)
        pending.remembered =
            PendingSimpleEntry::Remembered{pending.staff, pending.measure, selection.entry, selection.mask};
    ClearSimpleSelection();
    if (keep)
        RedrawMeasureInPlace(pending.measure);
}

void ResetSimpleSelection() {
    ResetPendingEntry(true, false);
    staffKind = SimpleStaffKind::Standard;
}

void SelectSimpleEntry(int32_t entry, int16_t measure, int32_t noteIndex, int16_t staff, bool allNotes, bool redraw) {
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const int16_t oldStaff = pending.staff, oldMeasure = pending.measure;
    ClearSimpleSelection();
    if (redraw && oldStaff != 0 && oldMeasure != 0 && (oldStaff != staff || oldMeasure != measure))
        RedrawMeasureInPlace(oldMeasure);
    TGRAF frame;
    LoadSelectionFrame(frame, staff, measure);
    if (TENTRY* found = frame.FindEntryByNumber(entry)) {
        if (found->IsRest() || found->numNotes <= 0)
            found->SelectEntry(true);
        else if (allNotes)
            found->SelectAllNotes(true);
        else
            found->SelectNote(std::clamp<int32_t>(noteIndex, 0, found->numNotes - 1), true);
    }
    if (redraw)
        RedrawMeasureInPlace(measure);
    pending.staff = staff;
    pending.measure = measure;
    TakeSimpleStaffKind(staff, measure, GetNoteSelection().caretPosition);
}

bool SelectEntryBeforePosition(int16_t measure, int16_t staff, int32_t position, bool bottomNote, bool showCaret,
                               bool useGivenMeasure) {
    TGRAF frame;
    LoadSelectionFrame(frame, staff, measure);
    const TENTRY* chosen = nullptr;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!entry->IsValid())
            continue;
        if (!chosen || entry->elldur <= position)
            chosen = entry;
        if (entry->elldur > position)
            break;
    }
    SimpleEntryState& caret = GetSimpleEntryState();
    if (!chosen) {
        if (GetSimpleEntryOptions().caret && showCaret) {
            caret.MoveCaret(staff, useGivenMeasure ? measure : caret.caretMeasure, 0);
            caret.caretHidden = false;
            ClearSimpleSelection();
        }
        return false;
    }
    SelectSimpleEntry(chosen->entnum, measure, bottomNote ? 0 : chosen->numNotes - 1, staff, false, true);
    caret.caretHidden = true;
    caret.MoveCaret(staff, measure, chosen->elldur + chosen->actdur);
    return true;
}

void CarrySelection(const TENTRY& newEntry, const TENTRY& oldEntry) {
    // What the old entry had selected, read before the new entry takes the selection over.
    const bool oldRest = oldEntry.IsRest() || oldEntry.numNotes <= 0;
    const bool oldWholeChord = oldEntry.numNotes > 1 && oldEntry.AreAllNotesSelected();
    int firstSelected = 0;
    while (firstSelected < oldEntry.numNotes && !oldEntry.IsNoteSelected(firstSelected))
        ++firstSelected;
    if (firstSelected >= oldEntry.numNotes)
        firstSelected = 0;
    ClearSimpleSelection();
    TENTRY& entry = const_cast<TENTRY&>(newEntry);
    if (newEntry.IsRest() || newEntry.numNotes <= 0)
        entry.SelectEntry(true);
    else if (oldRest)
        entry.SelectNote(0, true);
    else if (oldWholeChord)
        entry.SelectAllNotes(true);
    else
        entry.SelectNote(std::min(firstSelected, newEntry.numNotes - 1), true);
}

int16_t PreviousShownMeasure(int16_t staff, int16_t measure) {
    const bool pageView = IsPageViewShown();
    for (int16_t m = static_cast<int16_t>(measure - 1); m >= 1; --m) {
        if (IsMeasureInMultimeasureRest(m)) {
            // The whole rest is passed over.
            while (m > 1 && !MultimeasureRest::Exists(m))
                --m;
            continue;
        }
        if (pageView) {
            const int16_t system = StaffSystemSpec::FindSystemOfMeasure(m);
            const auto list = static_cast<uint16_t>(system);
            if (system > 0 && IUListExists(list) && InstToSlot(list, staff, -1) <= 0)
                continue;
        }
        if (StaffSpec(staff, MeasPoint{m, 0}).IsHidden())
            continue;
        return m;
    }
    return 0;
}

bool SelectReportedSimpleEntry(const IMTRACKER& report, int32_t entry) {
    const auto staff = static_cast<int16_t>(report.staff);
    const int16_t measure = report.measure;
    if (staff <= 0 || measure <= 0 || entry == 0)
        return false;
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    ClearSimpleSelection();
    pending.staff = staff;
    pending.measure = measure;
    GetNoteSelection().caretPosition = 0;
    TakeSimpleStaffKind(staff, measure, 0);
    TGRAF frame;
    LoadSelectionFrame(frame, staff, measure);
    TENTRY* found = frame.FindEntryByNumber(entry);
    if (found) {
        if (found->IsRest() || found->numNotes <= 0)
            found->SelectEntry(true);
        else
            found->SelectAllNotes(true);
        SimpleEntryState& caret = GetSimpleEntryState();
        caret.MoveCaret(staff, measure, found->elldur + found->actdur);
        caret.caretHidden = true;
    }
    RedrawSimpleCaret();
    RedrawMeasureInPlace(measure);
    return found != nullptr;
}

bool SelectReportedSimpleEntry(const HitList_Item& item) {
    const auto* entry = item.entryReport ? item.entryReport.get() : dynamic_cast<const ENTREPORT*>(item.report.get());
    if (!entry)
        return false;
    IMTRACKER frame;
    if (FindIMTReport(entry->staff, entry->measure, &frame) < 0) {
        frame.staff = entry->staff;
        frame.measure = entry->measure;
    }
    return SelectReportedSimpleEntry(frame, entry->entryNumber);
}

void BringSimpleMeasureIntoView(int16_t staff, int16_t measure) {
    if (GetToolHost() && GetToolHost()->ActiveScoreView())
        LocateMeasureReport(staff, measure, LocateMode::Measure);
}

bool GetSimpleSelectionPitchLabel(char16_t* text, int length) {
    if (!text || length <= 0)
        return false;
    text[0] = 0;
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    if (pending.staff == 0 || pending.measure == 0)
        return false;
    TGRAF frame;
    LoadSelectionFrame(frame, pending.staff, pending.measure);
    const TENTRY* entry = frame.FindSelectedEntry(nullptr);
    if (!entry || !entry->IsNote() || entry->CountSelectedNotes() != 1)
        return false;
    int note = 0;
    while (note < entry->numNotes && !entry->IsNoteSelected(note))
        ++note;
    if (note >= entry->numNotes)
        return false;
    const NoteCodeRec code(entry->entnum, static_cast<int16_t>(entry->notes[note].GetNoteID()));
    if (code.noteType == 0)
        return false;
    ScvString name;
    GetPercNoteTypeName(name, code.noteType);
    const std::u16string wide = AnsiToWide(std::string(name.GetText(), static_cast<size_t>(name.GetLength())));
    const auto count = std::min<size_t>(wide.size(), static_cast<size_t>(length - 1));
    std::copy_n(wide.begin(), count, text);
    text[count] = 0;
    return count > 0;
}

void DrawSimpleSelectionPitchLabel() {
    const SimpleEntryState& caret = GetSimpleEntryState();
    if (GetSimpleEntryOptions().caret && caret.active && !caret.caretHidden)
        return;
    constexpr int kLabelLength = 64;
    char16_t label[kLabelLength] = {};
    if (!GetSimpleSelectionPitchLabel(label, kLabelLength))
        return;
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const IMTREPORT* frame = GetIMTReportAt(FindIMTReport(pending.staff, pending.measure, nullptr));
    const ENTREPORT* entry = frame ? frame->FindEntry(GetNoteSelection().entry) : nullptr;
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!entry || !view)
        return;
    // Above the entry, or above the staff-measure when the entry reaches higher.
    const RECT at = ReportRectToWindow(entry->GetHiResRect());
    const RECT staffMeasure = ReportRectToWindow(frame->GetHiResRect());
    RECT area{at.left, std::min(at.top, staffMeasure.top) - kLabelLength / 2, at.left + 4 * kLabelLength,
              std::min(at.top, staffMeasure.top)};
    if (HDC dc = GetDC(view)) {
        DrawTextW(dc, label, -1, &area, DT_SINGLELINE | DT_BOTTOM);
        ReleaseDC(view, dc);
    }
}
