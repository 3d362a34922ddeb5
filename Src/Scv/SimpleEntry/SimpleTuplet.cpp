/*
 * Puts a tuplet on one entry of a measure frame or takes it away, and runs the dialog that asks
 * for the ratio. ToggleSimpleTuplet settles removal first, then fills a definition from the
 * options or the dialog, tests it against the measure and the neighbouring tuplets, pads the frame
 * with rests and saves the definition last. The tests of fit come before the padding, so a tuplet
 * that does not fit leaves the frame as it was. The dialog procedure works on a TupletDialogState
 * owned by its caller and writes the answers straight into the caller's definition on OK.
 */
#include "Scv/SimpleEntry/SimpleTuplet.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>

namespace {

constexpr WORD kTemplate = 5056;
constexpr int kCountItem = 5, kUnitPopup = 6, kReferenceCountItem = 8, kReferenceUnitPopup = 9, kKeepBox = 14;
constexpr int kUnitList = 1115;
// Position 1: the entry's duration.
constexpr std::array<int32_t, 11> kUnits = {0, 2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
// Position 5 is the table's 768, since positions count from 1.
constexpr int kUnknownUnitPosition = 5;
// Rests shorter than this are not made; a remainder is rounded to whole steps of it.
constexpr int32_t kShortestRest = 32;

// def is borrowed from the caller of the dialog and must outlive it; keep reaches the caller only
// after OK.
struct TupletDialogState {
    TupletDef* def = nullptr;
    bool keep = false;
    DlgPopupControl unit, referenceUnit;
};

void OpenTupletDialog(HWND dialog, TupletDialogState& state) {
    const TupletDef& def = *state.def;
    // A negative count is shown as 0, because the field is written as unsigned and would otherwise
    // show a huge number.
    SetDlgItemInt(dialog, kCountItem, static_cast<UINT>(std::max<int16_t>(def.tupNum, 0)), FALSE);
    SetDlgItemInt(dialog, kReferenceCountItem, static_cast<UINT>(std::max<int16_t>(def.refNum, 0)), FALSE);
    state.unit.Attach(dialog, kUnitPopup, kUnitList);
    state.unit.SetSelection(SimpleTupletPositionOf(def.tupSymDur));
    state.referenceUnit.Attach(dialog, kReferenceUnitPopup, kUnitList);
    state.referenceUnit.SetSelection(SimpleTupletPositionOf(def.refDur));
}

void AcceptTupletDialog(HWND dialog, TupletDialogState& state) {
    TupletDef& def = *state.def;
    // The counts are read as unsigned and kept to what a definition holds.
    auto count = [dialog](int item) {
        // The limit is applied before the narrowing: 40000 becomes 32767 instead of a negative
        // count. An empty or unreadable field gives 0, which ToggleSimpleTuplet refuses.
        return static_cast<int16_t>(std::min<UINT>(GetDlgItemInt(dialog, item, nullptr, FALSE), INT16_MAX));
    };
    def.tupNum = count(kCountItem);
    def.refNum = count(kReferenceCountItem);
    // A popup left on position 1 stores 0, which ToggleSimpleTuplet later replaces with the
    // entry's own duration.
    def.tupSymDur = static_cast<int16_t>(SimpleTupletUnitAt(state.unit.GetSelection()));
    def.refDur = static_cast<int16_t>(SimpleTupletUnitAt(state.referenceUnit.GetSelection()));
    state.keep = IsDlgItemChecked(dialog, kKeepBox) != 0;
}

int TupletDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<TupletDialogState*>(userData);
    if (!state || !state->def)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenTupletDialog(dialog, *state);
        return 1;
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { AcceptTupletDialog(dialog, *state); });
    default:
        return 0;
    }
}

// What the tuplets starting at the entry add to the frame's filled duration when they go.
int32_t LengthWithoutTuplets(int32_t entry) {
    // Without its tuplet the music takes its written length again: a written length of 1536 played
    // in 1024 adds 512. Definitions that fail to load add nothing.
    int32_t added = 0;
    TupletDef def;
    for (int n = 0; n < TupletDef::Count(entry); ++n)
        if (def.Load(entry, n))
            added += def.SymbolicLength() - def.ReferenceLength();
    return added;
}

} // namespace

int32_t SimpleTupletUnitAt(int position) {
    // Positions count from 1, so 0, a negative "no selection" and anything past the table all read
    // as 0.
    return position >= 1 && position <= static_cast<int>(kUnits.size()) ? kUnits[position - 1] : 0;
}

int SimpleTupletPositionOf(int32_t unit) {
    // The inverse of SimpleTupletUnitAt for units in the table: 512 stands at index 5 and gives
    // position 6.
    const auto* at = std::find(kUnits.begin(), kUnits.end(), unit);
    return at == kUnits.end() ? kUnknownUnitPosition : static_cast<int>(at - kUnits.begin()) + 1;
}

bool RunSimpleTupletDialog(HWND owner, TupletDef& def, bool& keep) {
    TupletDialogState state;
    state.def = &def;
    if (!RunModalDialogBool(kTemplate, TupletDialogProc, owner, &state, ResourceLibraryHandle))
        return false;
    keep = state.keep;
    return true;
}

int ToggleSimpleTuplet(TGRAF& frame, int index, int16_t staff, int16_t measure, bool noDialog, const TimeSig& timeSig,
                       bool allowRemove, HWND owner) {
    TENTRY* entry = frame.GetEntry(index);
    // A definition is kept under the entry's number.
    if (!entry || entry->entnum == 0)
        return SimpleTupletResult::Refused;
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    // The scratch staff is exempt from the overflow check whatever the option says.
    const bool checked = options.checkOverflow && staff != kScratchStaff;
    const int32_t start = GetMeasureStartPos(measure);
    const int32_t filled = frame.GetDuration() - start;
    if (TupletDef::Count(entry->entnum) > 0) {
        // Removal can lengthen the measure: with 4096 allowed and 4096 filled, a tuplet that gives
        // back 512 would make 4608 and is refused.
        if (!allowRemove || (checked && filled + LengthWithoutTuplets(entry->entnum) > timeSig.GetDuration()))
            return SimpleTupletResult::Refused;
        TupletDef::DeleteAll(entry->entnum);
        // The flag has to go together with the definitions, and the entries after this one shift,
        // so the frame is re-timed from the measure's start.
        entry->ef &= ~EntryFlag::TupletStart;
        frame.CalcElapsedDurations(start);
        return SimpleTupletResult::Removed;
    }
    if (int first = 0; frame.FindTupletCovering(index, first))
        return SimpleTupletResult::Refused;

    TupletDef def;
    def.tupNum = options.tupletCount;
    def.tupSymDur = options.tupletUnit;
    def.refNum = options.tupletReferenceCount;
    def.refDur = options.tupletReferenceUnit;
    if (!noDialog) {
        bool keep = false;
        if (!RunSimpleTupletDialog(owner, def, keep))
            return SimpleTupletResult::Cancelled;
        // The values are kept before the zero units are replaced below, so "the entry's duration"
        // stays relative and adapts to the next entry.
        if (keep) {
            options.tupletCount = def.tupNum;
            options.tupletUnit = def.tupSymDur;
            options.tupletReferenceCount = def.refNum;
            options.tupletReferenceUnit = def.refDur;
        }
    }
    if (def.tupSymDur == 0)
        def.tupSymDur = entry->dura;
    if (def.refDur == 0)
        def.refDur = entry->dura;
    if (def.tupNum <= 0 || def.refNum <= 0)
        return SimpleTupletResult::Refused;
    // Positions in the frame count from the same origin as start, so the measure's start is taken
    // off. The tuplet occupies its reference length: at 3072 with a reference length of 1024 it
    // just fits a measure of 4096.
    const int32_t at = entry->elldur - start;
    if (checked && at + def.ReferenceLength() > timeSig.GetDuration())
        return SimpleTupletResult::Refused;

    // The span, in written values, from the entry on: no other tuplet may start in it.
    const int32_t spanEnd = entry->elldur + def.SymbolicLength();
    // An entry that begins exactly at spanEnd lies outside the span and may start a tuplet of its
    // own.
    for (int i = index + 1; i < frame.GetEntryCount() && frame.GetEntry(i)->elldur < spanEnd; ++i)
        if (frame.GetEntry(i)->IsValid() && frame.GetEntry(i)->HasTuplets())
            return SimpleTupletResult::Refused;
    // What the frame's music leaves of the span is filled with rests of the unit, a shorter remainder with one rest
    // rounded to whole steps.
    const int16_t clef = entry->layout.clef;
    // With a unit of 512 and 1200 left, two rests of 512 leave 176; that becomes (176 + 16) / 32 *
    // 32 = 192, left drops to -16 and the loop ends. A remainder below 32 gets no rest.
    for (int32_t left = spanEnd - frame.GetDuration(); left >= kShortestRest;) {
        const int32_t value =
            left >= def.tupSymDur ? def.tupSymDur : (left + kShortestRest / 2) / kShortestRest * kShortestRest;
        TENTRY* rest = frame.InsertEntry(frame.GetEntryCount());
        if (!rest)
            break;
        rest->ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        rest->dura = static_cast<int16_t>(value);
        rest->layout.clef = clef;
        left -= value;
    }
    // The entry is fetched again so that nothing below depends on its address staying the same
    // while rests were inserted.
    entry = frame.GetEntry(index);
    if (def.SaveWithMetatool(entry->entnum) < 0)
        return SimpleTupletResult::Refused;
    // The flag is set only once the definition is stored, so a flagged entry has something to
    // load; the re-timing then applies the new ratio.
    entry->ef |= EntryFlag::TupletStart;
    frame.CalcElapsedDurations(start);
    return SimpleTupletResult::Made;
}
