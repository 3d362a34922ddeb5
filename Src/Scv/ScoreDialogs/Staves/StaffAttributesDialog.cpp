/*
 * Runs a modal dialog that edits the record of one staff at a time, and a smaller one for its
 * alternate notation. A StaffAttributesState on the opener's stack is the dialog's user data: Load
 * copies a staff's record into it, Show puts the copy into the controls, the command handlers
 * change the copy, and Save reads some of the check boxes and writes the copy back inside an edit
 * transaction. Stepping to another staff goes through SwitchTo, which saves before it loads, so
 * each staff left is already stored. Positions count from 0, while the slots of the staff list and
 * the items of the staff pop-up count from 1.
 */
#include "Scv/ScoreDialogs/Staves/StaffAttributesDialog.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/ScoreDialogs/Staves/NoteShapesDialog.h"
#include "Scv/ScoreDialogs/Staves/StemSettingsDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

namespace {
// Null is a constant initialiser, in place before the constructor of any static object runs, so it
// cannot wipe out a chooser that a StaffPercussionLayoutRegistration in another source file has
// set.
StaffPercussionLayoutChooser percussionLayoutChooser = nullptr;

namespace sad = StaffAttributesDialog;

// The font kind of noteheads, which note shapes use unless the staff has its own font.
constexpr int kNoteheadFontKind = 24;
// Bits of the staff record's words that the check boxes show.
constexpr uint16_t kInstBit0 = 0x0001, kInstBit9 = 0x0200, kInstBit10 = 0x0400, kInstBit13 = 0x2000,
                   kFlagBit14 = 0x4000;
// The alternate-notation settings of a staff with none.
constexpr uint16_t kNoAltFlag = 0xF700, kNoAltFlag2Bits = 0x0007;

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The word with the bit set or cleared and its other bits kept: 0x2001 with bit 0x2000 off gives
// 0x0001. The cast is needed because ~ works on a promoted int.
uint16_t WithBit(uint16_t word, uint16_t bit, bool on) {
    return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

// The staff's own name, or its default name when that is empty, so that a pop-up entry is not left
// blank for an unnamed staff.
std::u16string StaffName(int16_t staff) {
    std::u16string name = GetStaffNameText(staff, false);
    return name.empty() ? GetDefaultStaffName(staff, false) : name;
}

// Combo item of a hide mode: 1 always hidden, 2 in page view, 3 in the score's page view.
int HideModeItem(int mode) {
    return mode == kHideAlways ? 1 : mode == kHideInPageView ? 2 : 3;
}

// The inverse of HideModeItem for items 1 to 3; any other value, such as 0 for no selection, falls
// to the last mode. HideModeItem likewise gives item 3 for kHideNever, which does no harm to the
// record because Show disables the combo in that mode.
int HideModeOfItem(int item) {
    return item == 1 ? kHideAlways : item == 2 ? kHideInPageView : kHideInScorePageView;
}

// One state serves all the staves visited. The spec is a working copy that reaches the document
// only through Save; the font is held beside it and is put into the record just before saving. The
// changed flag is not cleared on a step, so it reports on the whole run of the dialog.
struct StaffAttributesState {
    HWND dialog = nullptr;
    int16_t position = 0;
    int16_t staff = 0;
    StaffSpec spec, loaded;
    MENSORFONT font;
    bool loadedPercussion = false;
    bool changed = false;
    DlgPopupControl staves;

    bool Load(int16_t at);
    void Show();
    void ReadChecks();
    void Save();
    bool SwitchTo(int16_t at);
};

// Looks the staff up before touching any member, so a position past the last staff returns false
// with the present staff intact. Otherwise it replaces the working copy, which discards unsaved
// edits: SwitchTo therefore calls Save first.
bool StaffAttributesState::Load(int16_t at) {
    const int16_t number = SlotToInst(kScoreIUList, at + 1, -1);
    if (number == 0)
        return false;
    position = at;
    staff = number;
    // A fresh StaffSpec keeps values of the staff shown before from lingering in the copy.
    spec = StaffSpec();
    spec.LoadRecord(staff);
    loaded = spec;
    font = spec.StoredFont();
    loadedPercussion = spec.IsPercussion();
    Show();
    // The spin and the pop-up both show the staff, so each is brought into line whichever of them
    // caused the step. Position 3 is spin value 3 and pop-up item 4.
    SendDlgItemMessageW(dialog, sad::kStaffSpin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
    staves.SetSelection(position + 1);
    return true;
}

// Sets the controls from the working copy alone. Several bits mean that something is hidden or
// absent while their box says that it shows, so those are negated: with NoClefs set, kShowsClefs
// is unticked. Handlers that alter the copy call this to refresh the controls that depend on it.
void StaffAttributesState::Show() {
    const AltNotationSettings alt = GetAltNotation(spec);
    Check(dialog, sad::kAltActive, alt.style != AltNotationKind::None);
    Check(dialog, sad::kAltSecond, alt.keepStems);
    Check(dialog, sad::kAltThird, alt.hideArticulations);
    Check(dialog, sad::kShapeNotes, spec.flag & StaffFlag::ShapeNotes);
    Check(dialog, sad::kGroupBarlineBroken, spec.instflag & kInstBit13);
    Check(dialog, sad::kFlag12, spec.instflag & StaffInstFlag::GroupBarlineBroken);
    Check(dialog, sad::kShowsRests, !(spec.flag & StaffFlag::HidesRests));
    Check(dialog, sad::kPercussion, spec.flag & kFlagBit14);
    SetDlgItemEnabled(dialog, sad::kPercussionLayout, spec.IsPercussion());
    const int mode = spec.GetHideMode();
    Check(dialog, sad::kHidden, mode != kHideNever);
    SetDlgComboSelection(dialog, sad::kHideModeCombo, HideModeItem(mode));
    SetDlgItemEnabled(dialog, sad::kHideModeCombo, mode != kHideNever);
    Check(dialog, sad::kInstFlag0, spec.instflag & kInstBit0);
    Check(dialog, sad::kOwnFont, spec.flag & StaffFlag::OwnFont);
    Check(dialog, sad::kShowsClefs, !(spec.instflag & StaffInstFlag::NoClefs));
    Check(dialog, sad::kFlag9, !(spec.instflag & kInstBit9));
    Check(dialog, sad::kShowsKeys, !(spec.instflag & StaffInstFlag::NoKeySignatures));
    Check(dialog, sad::kFlag10, !(spec.instflag & kInstBit10));
    Check(dialog, sad::kShowsNames, !(spec.instflag & StaffInstFlag::NamesHidden));
    Check(dialog, sad::kShowsTimes, !(spec.instflag & StaffInstFlag::NoTimeSignatures));
    // This tick does not come from the record: it starts cleared and is set by EditStems once the
    // stem dialog is confirmed.
    Check(dialog, sad::kStemSettings, false);
}

// Copies into the record the boxes that have no handler of their own in Command, so their clicks
// have no effect on the copy until Save calls this. kFlag9 and kFlag10 are negated here just as in
// Show; the two methods must agree, or a save would flip the bits.
void StaffAttributesState::ReadChecks() {
    spec.flag = WithBit(spec.flag, StaffFlag::ShapeNotes, Checked(dialog, sad::kShapeNotes));
    spec.instflag = WithBit(spec.instflag, kInstBit13, Checked(dialog, sad::kGroupBarlineBroken));
    spec.instflag = WithBit(spec.instflag, StaffInstFlag::GroupBarlineBroken, Checked(dialog, sad::kFlag12));
    spec.instflag = WithBit(spec.instflag, kInstBit9, !Checked(dialog, sad::kFlag9));
    spec.instflag = WithBit(spec.instflag, kInstBit10, !Checked(dialog, sad::kFlag10));
}

// The boxes are read first so that the record is complete before it is written. The font, the
// removal of percussion records and the record itself all go between the start and the end of one
// transaction, which makes each staff saved a separate edit.
void StaffAttributesState::Save() {
    ReadChecks();
    StartEditTransaction(LibraryString::StaffAttributesCaption, false, kCmdStaffTool, nullptr, nullptr);
    spec.SetStoredFont(font);
    // A staff that stops being a percussion staff loses its percussion records.
    if (loadedPercussion && !spec.IsPercussion())
        DeleteOtherIncis(OtherTag::DrumStaff, static_cast<uint16_t>(staff), 0, kInciToEnd);
    // Builds the pop-up entry's text again from the staff's name, at the item one above the
    // position.
    staves.SetItemText(position + 1, ScvUString(StaffName(staff).c_str()));
    spec.Save(staff);
    // The result of ending the transaction decides whether the caller hears of a change; a save
    // without one leaves an earlier true in place.
    if (EndEditTransaction(false, true))
        changed = true;
    loaded = spec;
    // The next save must compare with what is now stored, not with what was first loaded.
    loadedPercussion = spec.IsPercussion();
}

// Moves to the staff at a zero-based position. Choosing the present one succeeds without a save.
// The target's slot is checked before saving, so a refused step, such as position 8 in a list of 8
// staves, stores nothing and leaves the caller to put its control back.
bool StaffAttributesState::SwitchTo(int16_t at) {
    if (at == position)
        return true;
    if (SlotToInst(kScoreIUList, at + 1, -1) == 0)
        return false;
    Save();
    return Load(at);
}

// The font dialog works on a copy, so cancelling leaves the state alone. A confirmed font also
// turns on the staff's own-font flag, and both wait in the state for Save.
void ChooseFont(StaffAttributesState& state) {
    MENSORFONT font = state.font;
    if (!RunFontDialog(state.dialog, font, ScvUString(u"Staff"), true, true))
        return;
    state.font = font;
    state.spec.flag |= StaffFlag::OwnFont;
    Check(state.dialog, sad::kOwnFont, true);
}

// The note shapes dialog saves its own edits when confirmed, so changed is set at once and stays
// true even if this dialog is then cancelled. The shape-notes box is only ticked here; ReadChecks
// carries it into the record.
void EditNoteShapes(StaffAttributesState& state) {
    const MENSORFONT font = (state.spec.flag & StaffFlag::OwnFont) ? state.font : MENSORFONT::OfKind(kNoteheadFontKind);
    if (!RunNoteShapesDialog(state.dialog, state.staff, font))
        return;
    state.changed = true;
    Check(state.dialog, sad::kShapeNotes, true);
}

// Unpacks the settings from the working copy, lets the second dialog edit them and packs them back
// only on OK. Show is needed afterwards because three boxes here mirror those settings.
void EditAltNotation(StaffAttributesState& state) {
    AltNotationSettings alt = GetAltNotation(state.spec);
    if (!AltNotationDialog::Run(alt, state.dialog))
        return;
    SetAltNotation(state.spec, alt);
    state.Show();
}

void EditStems(StaffAttributesState& state) {
    if (RunStemSettingsDialog(state.spec, CWnd::FromHandlePermanent(state.dialog)))
        Check(state.dialog, sad::kStemSettings, true);
}

// Adds one pop-up item per slot, from slot 1 until the list yields 0, so item numbers equal slot
// numbers; the conversions by one elsewhere rely on this. The hide-mode combo must be filled
// before Load, whose call of Show selects an item in it.
void InitDialog(HWND dialog, StaffAttributesState& state) {
    state.dialog = dialog;
    state.staves.Bind(dialog, sad::kStaffPopup);
    for (int slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(kScoreIUList, slot, -1);
        if (staff == 0)
            break;
        state.staves.AddItem(ScvUString(StaffName(staff).c_str()), staff);
    }
    FillComboFromResource(dialog, sad::kHideModeCombo, sad::kHideModeList);
    // The up arrow goes to the staff above.
    SendDlgItemMessageW(dialog, sad::kStaffSpin, UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(0, 32767)));
    if (!state.Load(state.position))
        EndDialogWithResult(dialog, 0);
}

int Command(HWND dialog, StaffAttributesState& state, int id, int code) {
    switch (id) {
    case IDOK:
        state.Save();
        EndDialogWithResult(dialog, 1);
        return 1;
    // Drops the working copy of the staff on show. Staves saved by earlier steps stay saved.
    case IDCANCEL:
        EndDialogWithResult(dialog, 0);
        return 1;
    case sad::kStaffPopup:
        // Item 4 asks for position 3. When the step is refused the pop-up already shows the new
        // item, so the old one is selected again.
        if (code == CBN_SELCHANGE && !state.SwitchTo(static_cast<int16_t>(state.staves.GetSelection() - 1)))
            state.staves.SetSelection(state.position + 1);
        return 1;
    // Unticking clears the notation in the copy. Ticking cannot choose a style, so the box stays
    // on only if the copy already has one; otherwise it goes off again, and the style is set
    // through kAltButton.
    case sad::kAltActive:
        if (!Checked(dialog, sad::kAltActive)) {
            state.spec.altFlag = kNoAltFlag;
            state.spec.altFlag2 = static_cast<uint16_t>(state.spec.altFlag2 | kNoAltFlag2Bits);
            state.Show();
        } else {
            Check(dialog, sad::kAltActive, GetAltNotation(state.spec).style != AltNotationKind::None);
        }
        return 1;
    case sad::kAltButton:
        EditAltNotation(state);
        return 1;
    case sad::kShapeNotesButton:
        EditNoteShapes(state);
        return 1;
    case sad::kHidden:
        // The earlier mode is not remembered: unticking and ticking again gives always hidden,
        // whatever the combo showed before. Show then enables or disables the combo to match.
        state.spec.SetHideMode(Checked(dialog, sad::kHidden) ? kHideAlways : kHideNever);
        state.Show();
        return 1;
    case sad::kHideModeCombo:
        if (code == CBN_SELCHANGE)
            state.spec.SetHideMode(HideModeOfItem(GetDlgComboSelection(dialog, sad::kHideModeCombo)));
        return 1;
    case sad::kOwnFont:
        // The new value is the opposite of the copy's flag and is not read from the box.
        state.spec.SetFlagBit5(!(state.spec.flag & StaffFlag::OwnFont));
        return 1;
    case sad::kFontButton:
        ChooseFont(state);
        return 1;
    case sad::kStemButton:
        EditStems(state);
        return 1;
    case sad::kPercussionLayout:
        if (state.spec.IsPercussion() && percussionLayoutChooser)
            percussionLayoutChooser(dialog, state.staff, false);
        return 1;
    default:
        return 0;
    }
}

int StaffAttributesCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<StaffAttributesState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, *state);
        return 1;
    case WM_VSCROLL:
        // The arrows have already moved the spin by the time this message arrives, and its range
        // runs well past the last staff, so a refused step must set it back to the staff still
        // shown.
        if (IsSpinThumbPosition(dialog, sad::kStaffSpin, wParam, lParam) &&
            !state->SwitchTo(static_cast<int16_t>(HIWORD(wParam))))
            SendDlgItemMessageW(dialog, sad::kStaffSpin, UDM_SETPOS, 0,
                                MAKELPARAM(static_cast<WORD>(state->position), 0));
        return 1;
    case WM_COMMAND:
        return Command(dialog, *state, LOWORD(wParam), HIWORD(wParam));
    default:
        return 0;
    }
}

// --- The alternate-notation dialog ---

struct AltNotationState {
    AltNotationSettings settings;
};

// Ties a check box to the bool it edits through a member pointer. Filling the dialog and reading
// it on OK both loop over this table, so one new row covers both directions.
struct AltCheck {
    int id;
    bool AltNotationSettings::*field;
};
constexpr AltCheck kAltChecks[] = {
    {AltNotationDialog::kKeepStems, &AltNotationSettings::keepStems},
    {AltNotationDialog::kKeepDottedBeats, &AltNotationSettings::keepDottedBeats},
    {AltNotationDialog::kHideArticulations, &AltNotationSettings::hideArticulations},
    {AltNotationDialog::kHideAttachments, &AltNotationSettings::hideAttachments},
    {AltNotationDialog::kHideMarkings, &AltNotationSettings::hideMarkings},
    {AltNotationDialog::kUndimLayer, &AltNotationSettings::undimLayer},
    {AltNotationDialog::kShowOtherLayers, &AltNotationSettings::showOtherLayers},
    {AltNotationDialog::kHideOtherArticulations, &AltNotationSettings::hideOtherArticulations},
    {AltNotationDialog::kHideOtherAttachments, &AltNotationSettings::hideOtherAttachments},
    {AltNotationDialog::kHideOtherMarkings, &AltNotationSettings::hideOtherMarkings},
    {AltNotationDialog::kUndimOtherLayers, &AltNotationSettings::undimOtherLayers},
};

int AltNotationCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<AltNotationState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, AltNotationDialog::kStyleCombo, AltNotationDialog::kStyleList);
        FillComboFromResource(dialog, AltNotationDialog::kLayerCombo, AltNotationDialog::kLayerList);
        // Combo items count from 1 and the stored values from 0, so style 2 is shown as item 3 and
        // read back as 3 - 1 = 2.
        SetDlgComboSelection(dialog, AltNotationDialog::kStyleCombo, state->settings.style + 1);
        SetDlgComboSelection(dialog, AltNotationDialog::kLayerCombo, state->settings.layer + 1);
        for (const AltCheck& c : kAltChecks)
            Check(dialog, c.id, state->settings.*c.field);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        // With no selection the subtraction would give -1; the lower bound turns that into 0.
        state->settings.style = std::max(0, GetDlgComboSelection(dialog, AltNotationDialog::kStyleCombo) - 1);
        state->settings.layer =
            static_cast<int16_t>(std::max(0, GetDlgComboSelection(dialog, AltNotationDialog::kLayerCombo) - 1));
        for (const AltCheck& c : kAltChecks)
            state->settings.*c.field = Checked(dialog, c.id);
        EndDialogWithResult(dialog, 1);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogWithResult(dialog, 0);
        return 1;
    }
    return 0;
}

} // namespace

// The dialog edits a copy, and the caller's settings are replaced only when it ends with 1, its OK
// result. OK returns true even if no setting differs.
bool AltNotationDialog::Run(AltNotationSettings& settings, HWND owner) {
    AltNotationState state{settings};
    if (RunModalDialog(AltNotationDialog::kTemplate, AltNotationCallback, owner, &state, ResourceLibraryHandle) != 1)
        return false;
    settings = state.settings;
    return true;
}

void RegisterStaffPercussionLayoutChooser(StaffPercussionLayoutChooser chooser) {
    percussionLayoutChooser = chooser;
}

// An empty slot returns false without opening anything. Slot 5 becomes position 4.
bool OpenStaffAttributesDialog(HWND owner, int slot, bool* secondFlag) {
    if (secondFlag)
        *secondFlag = false;
    if (SlotToInst(kScoreIUList, slot, -1) == 0)
        return false;
    StaffAttributesState state;
    state.position = static_cast<int16_t>(slot - 1);
    RunModalDialog(sad::kTemplate, StaffAttributesCallback, owner, &state, ResourceLibraryHandle);
    // The dialog's own result is ignored because a cancelled run may already have saved other
    // staves or note shapes.
    return state.changed;
}
