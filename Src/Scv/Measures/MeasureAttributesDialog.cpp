// The measure attributes dialog over the measure records, one edit for the whole run.

#include "Scv/Measures/MeasureAttributesDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

namespace Item = MeasureAttributesItem;

// A barline's place in these tables is its button's distance from the first button of its side, so
// the order must match the dialog: the right kind 0x50 is at index 2 and belongs to FirstRight +
// 2. The two sides are ordered differently, as the left one begins with 0xF0.
constexpr std::array<int, 8> kRightKinds = {0x10, 0x20, 0x50, 0x40, 0x30, 0x00, 0x60, 0xE0};
constexpr std::array<int, 8> kLeftKinds = {0xF0, 0x10, 0x20, 0x50, 0x40, 0x30, 0x00, 0xE0};
constexpr int kRightNoneButton = 15, kLeftNoneButton = 26;
// The check boxes that are two-state with one measure and three-state for a range.
constexpr std::array<int, 9> kFlagBoxes = {40, 41, 42, 43, 44, 45, 46, 28, 54};
// The left barline kind is kept in newflag under this mask; loading, storing and the test for
// changed barlines all use it.
constexpr uint16_t kLeftKindMask = MeasureNewFlag::NewMeasure;

// An indeterminate state leaves the bit alone, so in a range with mixed settings each measure
// keeps its own value until the user decides the box.
void SetFlag(uint16_t& word, uint16_t bit, int state) {
    if (state == CheckState::Checked)
        word |= bit;
    else if (state == CheckState::Unchecked)
        word &= static_cast<uint16_t>(~bit);
}

// The flag's state after merging one more measure's bit.
int MergeFlag(int state, bool on) {
    // Once the state is indeterminate it equals neither value a measure can give, so it stays so:
    // checked, checked, unchecked, checked ends as indeterminate.
    const int measure = on ? CheckState::Checked : CheckState::Unchecked;
    return state == measure ? state : CheckState::Indeterminate;
}

// The controls belong to the range first to last until LoadRange moves it. The changed flag
// gathers the results of every store in the session and decides at OK whether an undo step is
// kept.
struct DialogState {
    int16_t first = 0, last = 0, count = 0;
    bool single = false;
    bool loading = false;
    bool changed = false;
    MeasureAttributesControls controls;
};

void ShowControls(HWND dialog, DialogState& state) {
    const MeasureAttributesControls& c = state.controls;
    // Filling the space fields raises change notices, which would tick the boxes for using them;
    // the flag makes OnCommand ignore those notices.
    state.loading = true;
    // A choice of 0 matches no button, so a range with different barlines shows none of them
    // pressed.
    for (int id = Item::FirstRight; id <= Item::CustomRight; ++id)
        CheckDlgButton(dialog, id, id == c.rightChoice ? BST_CHECKED : BST_UNCHECKED);
    for (int id = Item::FirstLeft; id <= Item::CustomLeft; ++id)
        CheckDlgButton(dialog, id, id == c.leftChoice ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemCheckState(dialog, Item::EndsRest, c.endsRest);
    SetDlgItemCheckState(dialog, Item::EndsSection, c.endsSection);
    SetDlgItemCheckState(dialog, Item::CloseBarline, c.closeBarline);
    SetDlgItemUnits16(dialog, Item::FrontSpace, c.frontSpace, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, Item::BackSpace, c.backSpace, MeasurementUnit::Current);
    SetDlgItemCheckState(dialog, Item::UseFrontSpace, c.useFrontSpace ? CheckState::Checked : CheckState::Unchecked);
    SetDlgItemCheckState(dialog, Item::UseBackSpace, c.useBackSpace ? CheckState::Checked : CheckState::Unchecked);
    state.loading = false;
}

// The stored values from the controls; the barline choices are the dialog's own.
void ReadControls(HWND dialog, MeasureAttributesControls& c) {
    // The barline choices are not read from the buttons: they change only in LoadMeasureAttributes
    // and ChooseRightBarline, so whatever ShowControls draws comes from the record or from a
    // handled click.
    c.endsRest = GetDlgItemCheckState(dialog, Item::EndsRest);
    c.endsSection = GetDlgItemCheckState(dialog, Item::EndsSection);
    c.closeBarline = GetDlgItemCheckState(dialog, Item::CloseBarline);
    c.frontSpace = GetDlgItemUnits16(dialog, Item::FrontSpace, MeasurementUnit::Current);
    c.backSpace = GetDlgItemUnits16(dialog, Item::BackSpace, MeasurementUnit::Current);
    c.useFrontSpace = GetDlgItemCheckState(dialog, Item::UseFrontSpace) == CheckState::Checked;
    c.useBackSpace = GetDlgItemCheckState(dialog, Item::UseBackSpace) == CheckState::Checked;
}

void StoreShown(HWND dialog, DialogState& state) {
    ReadControls(dialog, state.controls);
    // The result is added to the flag, so a later store that changes nothing does not hide an
    // earlier one that did.
    state.changed |= StoreMeasureAttributes(state.first, state.last, state.controls);
}

// The new range shown; what the controls held goes to the old range first when the range moves.
void LoadRange(HWND dialog, DialogState& state, int16_t first, int16_t last, bool loadControls) {
    // This must come before the new range is set, as StoreShown writes to the range in the state.
    // With a single measure a new number triggers it, with a range a new last measure does. On
    // opening, the range equals the state's own, so nothing is stored from controls not yet
    // loaded.
    if ((state.single && first != state.first) || last != state.last)
        StoreShown(dialog, state);
    state.first = first;
    state.last = last;
    state.loading = true;
    SetDlgItemInt(dialog, Item::First, static_cast<UINT>(first), FALSE);
    SetDlgItemInt(dialog, Item::Last, static_cast<UINT>(last), FALSE);
    SetDlgItemInt(dialog, Item::Step, 1, FALSE);
    state.loading = false;
    if (loadControls) {
        LoadMeasureAttributes(first, last, state.controls);
        ShowControls(dialog, state);
    }
    // Keeps the spin at the measure shown when the number was typed, so that the next arrow click
    // steps from there.
    if (state.single)
        SendDlgItemMessageW(dialog, Item::Spin, UDM_SETPOS32, 0, first);
}

// The range the edits give, kept inside the document.
void ReadRange(HWND dialog, DialogState& state, bool reload) {
    // The upper bound is never below the lower one, as std::clamp requires. With 40 measures, a
    // last measure typed as 99 becomes 40, and a first of 12 with a last of 5 gives 12 to 12. An
    // empty field reads as 0 and becomes the lower bound.
    const auto clamp = [&](UINT value, int low) {
        return static_cast<int16_t>(std::clamp<long>(static_cast<long>(value), low, std::max<int>(low, state.count)));
    };
    const int16_t first = clamp(GetDlgItemInt(dialog, Item::First, nullptr, FALSE), 1);
    const int16_t last = state.single ? first : clamp(GetDlgItemInt(dialog, Item::Last, nullptr, FALSE), first);
    const bool changed = first != state.first || last != state.last;
    // Controls are loaded anew only for a single measure that really changed; a range keeps what
    // the user has set when its ends move.
    LoadRange(dialog, state, first, last, reload && state.single && changed);
}

void InitDialog(HWND dialog, DialogState& state) {
    // The transaction is opened before anything can be stored, because moving to another measure
    // already writes records. OK and Cancel in OnCommand each close it.
    StartEditTransaction(LibraryString::MeasureAttributesCaption);
    SetDlgItemVisible(dialog, Item::Spin, state.single);
    SetDlgItemVisible(dialog, Item::ToLabel, !state.single);
    SetDlgItemVisible(dialog, Item::Last, !state.single);
    // Only a range can hold mixed settings, so a single measure's boxes lose the third state.
    for (int id : kFlagBoxes)
        SetDlgItemThreeState(dialog, id, !state.single);
    SendDlgItemMessageW(dialog, Item::Spin, UDM_SETRANGE32, 1, std::max<int16_t>(state.count, 1));
    const int16_t first = state.first, last = state.last;
    LoadRange(dialog, state, first, last, true);
}

bool OnCommand(HWND dialog, DialogState& state, int id, int code) {
    switch (id) {
    case IDOK:
        // OK can come while a number field still has the focus, so the range is read once more
        // before the last store.
        ReadRange(dialog, state, false);
        StoreShown(dialog, state);
        EndDialogBool(dialog, TRUE);
        // Settings confirmed as they were leave no undo step.
        if (state.changed)
            EndEditTransaction(true, true);
        else
            CancelEditTransaction();
        return true;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        CancelEditTransaction();
        return true;
    case Item::First:
    case Item::Last:
    case Item::Step:
        if (code == EN_KILLFOCUS)
            ReadRange(dialog, state, true);
        return code == EN_KILLFOCUS;
    case Item::KeepWidth:
        // Ticking this box ticks the one that hides the number as well; clearing it leaves that
        // one as it is.
        if (GetDlgItemCheckState(dialog, Item::KeepWidth) == CheckState::Checked)
            SetDlgItemCheckState(dialog, Item::HideNumber, CheckState::Checked);
        return true;
    case Item::FrontSpace:
    case Item::BackSpace:
        // Typing a space also switches its use on; otherwise the store would write 0 in place of
        // the typed value.
        if (code == EN_CHANGE && !state.loading)
            SetDlgItemCheckState(dialog, id == Item::FrontSpace ? Item::UseFrontSpace : Item::UseBackSpace,
                                 CheckState::Checked);
        return true;
    default:
        break;
    }
    if (id >= Item::FirstRight && id < Item::CustomRight) {
        // ShowControls refills the fields from the controls, so the fields are read first; without
        // that, a click on a barline would throw away spaces and boxes edited since the last load.
        ReadControls(dialog, state.controls);
        ChooseRightBarline(state.controls, id, state.single);
        ShowControls(dialog, state);
        return true;
    }
    // The custom barline and the left barlines show what was loaded.
    if (id == Item::CustomRight || (id >= Item::FirstLeft && id <= Item::CustomLeft)) {
        // The choice is left as loaded and drawn again, so the click does not change which button
        // is marked.
        ReadControls(dialog, state.controls);
        ShowControls(dialog, state);
        return true;
    }
    return false;
}

int MeasureAttributesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<DialogState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, *state);
        return 1;
    case WM_COMMAND:
        return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    case WM_NOTIFY: {
        // The spin refuses a step out of the document.
        const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!step || step->hdr.code != UDN_DELTAPOS)
            return 0;
        const int target = step->iPos + step->iDelta;
        // A result of 1 stops the step: at measure 40 of 40 a delta of 1 gives 41 and is refused,
        // as is a step from 1 to 0.
        return target < 1 || target > state->count ? 1 : 0;
    }
    case WM_VSCROLL:
        // The spin reports its new position here once a step was allowed. A position equal to the
        // measure already shown is skipped; any other in the document goes through LoadRange,
        // which stores the old measure before it loads the new one.
        if (state->single && LOWORD(wParam) == SB_THUMBPOSITION) {
            const auto measure = static_cast<int16_t>(HIWORD(wParam));
            if (measure >= 1 && measure <= state->count && measure != state->first)
                LoadRange(dialog, *state, measure, measure, true);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Kind 0 goes past the table to the button for no barline, and so does a kind the table does not
// list; 0x40 gives FirstRight + 3.
int RightBarlineButtonOfKind(int kind) {
    for (size_t i = 0; i < kRightKinds.size(); ++i)
        if (kRightKinds[i] == kind && kind != 0)
            return Item::FirstRight + static_cast<int>(i);
    return kRightNoneButton;
}

int LeftBarlineButtonOfKind(int kind) {
    // A tick barline at the left is drawn as a normal one.
    if (kind == BarlineStyle::Tick)
        return Item::FirstLeft + 1;
    for (size_t i = 0; i < kLeftKinds.size(); ++i)
        if (kLeftKinds[i] == kind && kind != 0)
            return Item::FirstLeft + static_cast<int>(i);
    return kLeftNoneButton;
}

// The way back from button to kind. A button outside the table, also the 0 of a mixed range, gives
// kind 0, so StoreMeasureAttributes tests for 0 before it asks.
int RightBarlineKindOfButton(int button) {
    const int i = button - Item::FirstRight;
    return i >= 0 && i < static_cast<int>(kRightKinds.size()) ? kRightKinds[static_cast<size_t>(i)] : 0;
}

int LeftBarlineKindOfButton(int button) {
    const int i = button - Item::FirstLeft;
    return i >= 0 && i < static_cast<int>(kLeftKinds.size()) ? kLeftKinds[static_cast<size_t>(i)] : 0;
}

// These are the right barlines of kinds 0x20, 0x50 and 0x40; ChooseRightBarline ticks the boxes
// for the end of a rest and of a section with them.
bool IsFlagSettingBarlineButton(int button) {
    return button == Item::FirstRight + 1 || button == Item::FirstRight + 2 || button == Item::FirstRight + 3;
}

// The first measure sets the controls and each later one is merged in: boxes that differ turn
// indeterminate, barline choices that differ turn 0. Reading stops at the first measure that does
// not exist or cannot be loaded; false means that none was read and the controls are untouched.
bool LoadMeasureAttributes(int16_t first, int16_t last, MeasureAttributesControls& c) {
    bool any = false;
    for (int m = first; m <= last; ++m) {
        MSPEC spec;
        if (!MSPEC::MeasureExists(m) || !spec.Load(m))
            break;
        const int right = spec.meflag & BarlineStyle::Mask, left = spec.newflag & kLeftKindMask;
        const bool section = (spec.auxflag & MeasureAuxFlag::BackwardRepeat) != 0;
        if (!any) {
            c.endsSection = section ? CheckState::Checked : CheckState::Unchecked;
            c.endsRest =
                (spec.meflag & MeasureFlag::EndsMultimeasureRest) ? CheckState::Checked : CheckState::Unchecked;
            c.closeBarline = c.endsRest;
            c.rightChoice = RightBarlineButtonOfKind(right);
            // The custom shapes come from the first measure only; a store uses them only when the
            // custom button is the choice.
            c.customRight = spec.customBarShape;
            c.leftChoice = LeftBarlineButtonOfKind(left);
            c.customLeft = spec.customLeftBarShape;
        } else {
            c.endsSection = MergeFlag(c.endsSection, section);
            c.endsRest = MergeFlag(c.endsRest, (spec.meflag & MeasureFlag::EndsMultimeasureRest) != 0);
            c.closeBarline = c.endsRest;
            if (c.rightChoice != RightBarlineButtonOfKind(right))
                c.rightChoice = 0;
            if (c.leftChoice != LeftBarlineButtonOfKind(left))
                c.leftChoice = 0;
        }
        c.frontSpace = spec.frontSpaceExtra;
        c.backSpace = spec.backSpaceExtra;
        c.useFrontSpace = spec.frontSpaceExtra != 0;
        c.useBackSpace = spec.backSpaceExtra != 0;
        any = true;
    }
    return any;
}

bool StoreMeasureAttributes(int16_t first, int16_t last, const MeasureAttributesControls& c) {
    bool barlinesChanged = false, changed = false;
    for (int m = first; m <= last; ++m) {
        MSPEC spec;
        if (!MSPEC::MeasureExists(m) || !spec.Load(m))
            break;
        // A copy of the data as loaded, compared after the edits so that a measure left as it was
        // is not saved and does not count as a change.
        const MSPECDATA before = spec;
        const uint16_t oldMeflag = spec.meflag, oldNewflag = spec.newflag;
        SetFlag(spec.meflag, MeasureFlag::EndsMultimeasureRest, c.endsRest);
        // The width is stored without its sign, so a measure with a negative one counts as changed
        // even if no control was touched.
        spec.measpace = static_cast<int16_t>(std::abs(spec.measpace));
        SetFlag(spec.auxflag, MeasureAuxFlag::BackwardRepeat, c.endsSection);
        // A choice of 0 stands for different barlines in the range and leaves each measure its own
        // kind and custom shape. Any other choice clears the custom shape unless the kind is
        // custom.
        if (c.rightChoice != 0) {
            const int kind = RightBarlineKindOfButton(c.rightChoice);
            spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | kind);
            spec.customBarShape = kind == BarlineStyle::Custom ? c.customRight : int16_t{0};
        }
        if (c.leftChoice != 0) {
            const int kind = LeftBarlineKindOfButton(c.leftChoice);
            spec.newflag = static_cast<uint16_t>((spec.newflag & ~kLeftKindMask) | kind);
            spec.customLeftBarShape = kind == BarlineStyle::Custom ? c.customLeft : int16_t{0};
        }
        // A box that is off stores 0, and loading takes a space of 0 as the box being off, so the
        // two always agree.
        spec.frontSpaceExtra = c.useFrontSpace ? c.frontSpace : int16_t{0};
        spec.backSpaceExtra = c.useBackSpace ? c.backSpace : int16_t{0};
        if (std::memcmp(static_cast<const MSPECDATA*>(&spec), &before, sizeof before) == 0)
            continue;
        spec.Save(m);
        changed = true;
        // Only a change of the rest ending or of a barline on either side can call for new
        // multimeasure rests; new spaces or a new section end are saved without that work.
        const uint16_t watched = MeasureFlag::EndsMultimeasureRest | BarlineStyle::Mask;
        barlinesChanged |= ((oldMeflag ^ spec.meflag) & watched) || ((oldNewflag ^ spec.newflag) & kLeftKindMask);
    }
    // Only rests that exist are made again: a range without rests keeps none.
    int16_t restFirst = 0, restLast = 0;
    if (barlinesChanged && FindMultimeasureRests(first, last, restFirst, restLast))
        CreateMultimeasureRests(GetPageDrawOptions(), restFirst, restLast);
    return changed;
}

// A second click on the chosen button of a range takes the choice back to 0, so each measure keeps
// its own barline; with a single measure it does nothing. A new choice also sets all three boxes,
// ticked for the barlines that end a section and cleared for the others, over whatever the user
// had there.
void ChooseRightBarline(MeasureAttributesControls& c, int button, bool singleMeasure) {
    if (button == c.rightChoice) {
        if (!singleMeasure)
            c.rightChoice = 0;
        return;
    }
    c.rightChoice = button;
    const int flags = IsFlagSettingBarlineButton(button) ? CheckState::Checked : CheckState::Unchecked;
    c.endsRest = c.endsSection = c.closeBarline = flags;
}

bool EditMeasureAttributesDialog(HWND parent, int16_t first, int16_t last) {
    DialogState state;
    state.count = static_cast<int16_t>(MSPEC::CountMeasures());
    // The bounds are kept at 1 or more so that the clamps are valid even without measures, a case
    // that returns before the dialog opens. With 30 measures, 0 to 99 becomes 1 to 30, while 50 to
    // 60 becomes 30 to 30 and is edited as a single measure, since that is decided after clamping.
    state.first = std::clamp<int16_t>(first, 1, std::max<int16_t>(state.count, 1));
    state.last = std::clamp<int16_t>(last, state.first, std::max(state.first, state.count));
    state.single = state.first == state.last;
    if (state.count < 1)
        return false;
    const bool confirmed = RunModalDialogBool(MeasureAttributesItem::kTemplate, MeasureAttributesProc, parent, &state,
                                              ResourceLibraryHandle);
    // The keys go back to the score view the dialog was opened from.
    if (parent) {
        SetActiveWindow(GetTopLevelAncestor(parent));
        SetFocus(parent);
    }
    return confirmed;
}
