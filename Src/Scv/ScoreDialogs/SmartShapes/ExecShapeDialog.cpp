/*
 * Runs two modal dialogs: one edits an EXECSHAPEREC, the other a list of 16-bit values that ends
 * at its first zero. EditExecShapeRecord and RunValueListDialog work on a copy in a state object
 * and write it back to the caller after OK. The record's flags are kept current as the controls
 * are clicked, while its numbers are read in the callback given to EndDialogOnOkOrCancel.
 * EditExecShape runs the shape designer inside an edit transaction.
 */
#include "Scv/ScoreDialogs/SmartShapes/ExecShapeDialog.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kByteMask = 0xFF;
constexpr int kByteBits = 8;
constexpr size_t kTitleLength = 64;

struct ExecShapeDialogState {
    uint16_t number = 0;
    EXECSHAPEREC record;
};

// Keeps the sign out of the fields: -256 is 0xFF00, whose high byte must show as 255, while
// shifting the signed value would give -1.
uint16_t UnsignedWord(int16_t value) {
    return static_cast<uint16_t>(value);
}

// The counterpart of the split in ShowRecord: 2 and 3 give 2 * 256 + 3 = 515. Both parts keep just
// their low eight bits, so a high part of 300 is stored as 44.
int16_t Combine(uint16_t high, uint16_t low) {
    return static_cast<int16_t>(static_cast<uint16_t>((high << kByteBits) | (low & kByteMask)));
}

void SetFlag(EXECSHAPEREC& record, int16_t flag, bool on) {
    record.flag = static_cast<int16_t>(on ? record.flag | flag : record.flag & ~flag);
}

void ShowRecord(HWND dialog, const EXECSHAPEREC& r) {
    using namespace ExecShapeDialog;
    SetDlgItemUnsigned(dialog, kShape, UnsignedWord(r.shapeID));
    SetDlgItemUnsigned(dialog, kTimeHigh, UnsignedWord(r.timeScale) >> kByteBits);
    SetDlgItemUnsigned(dialog, kTimeLow, UnsignedWord(r.timeScale) & kByteMask);
    SetDlgItemUnsigned(dialog, kLevelHigh, UnsignedWord(r.levelScale) >> kByteBits);
    SetDlgItemUnsigned(dialog, kLevelLow, UnsignedWord(r.levelScale) & kByteMask);
    SetDlgItemUnsigned(dialog, kSampleRate, UnsignedWord(r.sampleRate));
    SetDlgItemUnsigned(dialog, kRepeatCount, UnsignedWord(r.repeatCount));
    CheckDlgButton(dialog, kFirstSwitch, (r.flag & EXECSHAPEREC::kFirstSwitch) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kSecondSwitch, (r.flag & EXECSHAPEREC::kSecondSwitch) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kValueList, (r.flag & EXECSHAPEREC::kHasSampleList) ? BST_CHECKED : BST_UNCHECKED);
}

// Leaves flag alone, because the switches and the value list update it as they are used.
void ReadRecord(HWND dialog, EXECSHAPEREC& r) {
    using namespace ExecShapeDialog;
    r.shapeID = static_cast<int16_t>(GetDlgItemUnsigned(dialog, kShape));
    r.timeScale = Combine(GetDlgItemUnsigned(dialog, kTimeHigh), GetDlgItemUnsigned(dialog, kTimeLow));
    r.levelScale = Combine(GetDlgItemUnsigned(dialog, kLevelHigh), GetDlgItemUnsigned(dialog, kLevelLow));
    r.sampleRate = static_cast<int16_t>(GetDlgItemUnsigned(dialog, kSampleRate));
    r.repeatCount = static_cast<int16_t>(GetDlgItemUnsigned(dialog, kRepeatCount));
}

// The value list is written at once: it is a record of its own, which the definition's flag only announces.
void EditValueList(HWND dialog, ExecShapeDialogState& state) {
    using namespace ExecShapeDialog;
    EXECLIST list;
    if (state.record.flag & EXECSHAPEREC::kHasSampleList)
        LoadExecShapeValues(state.number, list.values, kExecListValues);
    if (!RunValueListDialog(dialog, list.values, kExecListValues, ValueListDialog::kTemplate, state.number))
        return;
    // The old list goes first, so that appending does not leave two. A list that begins with zero
    // is empty: it is not stored, and the flag is cleared.
    DeleteOtherIncis(OtherTag::SampleList, state.number, 0, kInciToEnd);
    const bool any = list.values[0] != 0;
    if (any)
        AppendOtherInci(OtherTag::SampleList, state.number, &list);
    SetFlag(state.record, EXECSHAPEREC::kHasSampleList, any);
    CheckDlgButton(dialog, kValueList, any ? BST_CHECKED : BST_UNCHECKED);
}

void ChooseOrEditShape(HWND dialog) {
    using namespace ExecShapeDialog;
    // An existing shape opens in the designer; zero or a number without a shape leads to the
    // selection instead, whose result goes into the field.
    uint16_t shape = GetDlgItemUnsigned(dialog, kShape);
    if (shape != 0 && Shape::Exists(shape)) {
        EditExecShape(dialog, shape, LibrarySelect::kExecShapeFilter);
        return;
    }
    RunShapeSelectDialog(dialog, LibraryString::SelectShapeTitle, LibrarySelect::kExecShapeFilter, shape, nullptr,
                         true);
    SetDlgItemUnsigned(dialog, kShape, shape);
}

int ExecShapeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    using namespace ExecShapeDialog;
    auto* state = static_cast<ExecShapeDialogState*>(data);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        // A flag whose list went missing is corrected here.
        if ((state->record.flag & EXECSHAPEREC::kHasSampleList) &&
            !OtherInciExists(OtherTag::SampleList, state->number, 0))
            SetFlag(state->record, EXECSHAPEREC::kHasSampleList, false);
        ShowRecord(dialog, state->record);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kFirstSwitch:
    case kSecondSwitch:
        // Control ids and flag bits share their names here: the unqualified ones are ids from
        // ExecShapeDialog, those of EXECSHAPEREC are bits in the record.
        SetFlag(state->record,
                LOWORD(wParam) == kFirstSwitch ? EXECSHAPEREC::kFirstSwitch : EXECSHAPEREC::kSecondSwitch,
                IsDlgButtonChecked(dialog, LOWORD(wParam)) == BST_CHECKED);
        return 1;
    case kValueList:
        EditValueList(dialog, *state);
        return 1;
    case kShapeButton:
        ChooseOrEditShape(dialog);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { ReadRecord(dialog, state->record); });
    }
}

struct ValueListState {
    std::vector<int16_t> values;
    // The index of the first value shown, not a page number; the buttons move it by one.
    int page = 0;
    int32_t titleValue = 0;
};

// The highest first index that still fills the cells: 32 values in 10 cells would give 22, showing
// values 23 to 32. A list no longer than the row of cells gives 0 and cannot be moved.
int LastPage(const ValueListState& state) {
    return std::max(static_cast<int>(state.values.size()) - ValueListDialog::kShown, 0);
}

void ShowPage(HWND dialog, const ValueListState& state) {
    using namespace ValueListDialog;
    for (int k = 0; k < kShown; ++k) {
        // Cells past the end of the list are hidden, and StorePage stops at the same bound, so a
        // hidden field is not read back.
        const int at = state.page + k;
        const bool shown = at < static_cast<int>(state.values.size());
        SetDlgItemVisible(dialog, kFirstValue + k, shown);
        SetDlgItemVisible(dialog, kFirstLabel + k, shown);
        if (!shown)
            continue;
        SetDlgItemShort(dialog, kFirstValue + k, state.values[static_cast<size_t>(at)]);
        SetDlgItemInt(dialog, kFirstLabel + k, static_cast<UINT>(at + 1), FALSE);
    }
    SetDlgItemEnabled(dialog, kPrevious, state.page > 0);
    SetDlgItemEnabled(dialog, kNext, state.page < LastPage(state));
}

// Must run before page changes, since the fields belong to the values at the current position.
void StorePage(HWND dialog, ValueListState& state) {
    using namespace ValueListDialog;
    for (int k = 0; k < kShown && state.page + k < static_cast<int>(state.values.size()); ++k)
        state.values[static_cast<size_t>(state.page + k)] = GetDlgItemShort(dialog, kFirstValue + k);
}

// The template's title names the number with one "%d"; any other text stays as it is.
void SetFormattedTitle(HWND dialog, int32_t value) {
    char title[kTitleLength] = {};
    GetWindowTextA(dialog, title, sizeof title);
    std::string text = title;
    const size_t at = text.find("%d");
    if (at == std::string::npos)
        return;
    // This is plain replacement, not formatting, so another percent sign in the title has no
    // effect. The result is cut to 63 characters.
    text.replace(at, 2, std::to_string(value));
    text.resize(std::min(text.size(), kTitleLength - 1));
    SetWindowTextA(dialog, text.c_str());
}

int ValueListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    using namespace ValueListDialog;
    auto* state = static_cast<ValueListState*>(data);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        SetFormattedTitle(dialog, state->titleValue);
        // The first zero ends the list, so anything stored behind it is blanked before it can be
        // shown: 5, 7, 0, 9 becomes 5, 7, 0, 0.
        const auto end = std::find(state->values.begin(), state->values.end(), int16_t{0});
        std::fill(end, state->values.end(), int16_t{0});
        state->page = 0;
        ShowPage(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        StorePage(dialog, *state);
        EndDialogBool(dialog, true);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return 1;
    case kClearAll:
        // Clears the working copy alone; the caller's values change on OK.
        std::fill(state->values.begin(), state->values.end(), int16_t{0});
        ShowPage(dialog, *state);
        return 1;
    case kPrevious:
    case kNext: {
        const int step = LOWORD(wParam) == kNext ? 1 : -1;
        if (state->page + step < 0 || state->page + step > LastPage(*state))
            return 1;
        // The order is store, move, show; moving first would write the typed numbers to the wrong
        // positions.
        StorePage(dialog, *state);
        state->page += step;
        ShowPage(dialog, *state);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

bool EditExecShapeRecord(HWND owner, uint16_t number, EXECSHAPEREC& record) {
    ExecShapeDialogState state{number, record};
    if (!RunModalDialogBool(static_cast<WORD>(ExecShapeDialog::kTemplate), ExecShapeDialogProc, owner, &state,
                            ResourceLibraryHandle))
        return false;
    record = state.record;
    return true;
}

bool RunValueListDialog(HWND owner, int16_t* values, int count, unsigned templateId, int32_t titleValue) {
    if (!values || count <= 0)
        return false;
    // The vector keeps this length while the dialog runs, so copying it back fits the caller's
    // array.
    ValueListState state{std::vector<int16_t>(values, values + count), 0, titleValue};
    if (!RunModalDialogBool(static_cast<WORD>(templateId), ValueListDialogProc, owner, &state, ResourceLibraryHandle))
        return false;
    std::copy(state.values.begin(), state.values.end(), values);
    return true;
}

bool EditExecShape(HWND owner, uint16_t& shape, int32_t context) {
    // Zero passes this test and goes on to the designer; another number must name an existing
    // shape.
    if (shape != 0 && !Shape::Exists(shape))
        return false;
    StartEditTransaction(LibraryString::EditShapeCaption);
    // The designer gets its own variable, so shape changes just when it reports success. The
    // transaction is closed either way, and true is returned even if the designer gave no result.
    uint16_t designed = shape;
    if (RunShapeDesigner(owner, designed, context))
        shape = designed;
    EndEditTransaction(false, true);
    return true;
}
