/*
 * Asks for a player level and a scope in a modal dialog, then shifts one staff's notes inside a
 * single mass edit. RunFitToInstrumentRange seeds the dialog from two remembered values, stores
 * the answers after OK, finds the instrument of the staff where the selection starts and hands its
 * limits to the range check. Playback and the views are notified only once the edit has gone
 * through.
 */
#include "Scv/Wizards/RangeCheckCommand.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Wizards/RangeCheck.h"

namespace {

constexpr int kLevels = 3;
int lastLevel = 1;
bool lastWholePiece = false;
const GlobalReset rangeChoicesReset([] {
    lastLevel = 1;
    lastWholePiece = false;
});

constexpr int kLevelButtons[kLevels] = {RangeCheckIds::kBeginning, RangeCheckIds::kIntermediate,
                                        RangeCheckIds::kAdvanced};

} // namespace

SVRangeCheckDialog::SVRangeCheckDialog(CWnd* parent) : SVScorvoDialog(RangeCheckIds::kTemplate, parent, false) {}

BOOL SVRangeCheckDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // A level outside 0 to 2 falls back to button 1, so the table is not read past its ends.
    CheckItem(kLevelButtons[level >= 0 && level < kLevels ? level : 1]);
    if (wholePiece)
        CheckItem(RangeCheckIds::kWholePiece);
    return TRUE;
}

void SVRangeCheckDialog::OnOK() {
    for (int i = 0; i < kLevels; ++i)
        if (IsItemChecked(kLevelButtons[i]))
            level = i;
    wholePiece = IsItemChecked(RangeCheckIds::kWholePiece);
    SVScorvoDialog::OnOK();
}

bool CanFitToInstrumentRange() {
    return GetCurrentDocumentNumber() > 0 && !IsCurrentRegionEmpty();
}

bool RunFitToInstrumentRange(CWnd* parent) {
    if (!CanFitToInstrumentRange())
        return false;
    SVRangeCheckDialog dialog(parent);
    dialog.level = lastLevel;
    dialog.wholePiece = lastWholePiece;
    if (dialog.DoModal() != IDOK)
        return false;
    // The answers are remembered before the range is looked up, so they are offered again even
    // when the lookup below fails.
    lastLevel = dialog.level;
    lastWholePiece = dialog.wholePiece;
    const SCVREGION region = GetCurrentRegion(false);
    // The slot where the selection starts decides the staff, so a selection across several staves
    // still fits just this one.
    const int16_t staff = SlotToInst(kScoreIUList, region.start.iuSlot, -1);
    InstrumentDatabase* database = GetInstrumentDatabase();
    const SVInstrumentData* instrument =
        staff > 0 && database ? database->FindInstrumentByUuid(StaffSpec(staff).GetInstrumentUuid()) : nullptr;
    int low = 0, high = 0;
    // A missing staff or database has already left the instrument null, so the database is
    // dereferenced only after it returned an instrument.
    if (!instrument || !database->GetInstrumentRange(instrument, dialog.level, low, high)) {
        AlertBox(parent ? parent->m_hWnd : nullptr, MB_ICONINFORMATION, LibraryString::RangeCheckNoRangeAlert);
        return false;
    }
    SVRangeCheck check;
    if (!RunMassEdit(LibraryString::RangeCheckCaption, [&] {
            check.FitStaffToRange(low, high, staff, dialog.wholePiece);
            return true;
        }))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
