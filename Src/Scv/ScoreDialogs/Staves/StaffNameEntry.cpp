/*
 * Makes and reads the names of staves and groups, and runs the dialog that picks a staff style.
 * The name functions fetch a text as a ScvUString, and CopyOut moves it into a caller's buffer
 * where one is used. ChooseStaffStyle opens the chooser with a ChooserState, whose style list
 * CollectStaffStyles fills in name order, and the dialog ends with the id of a style, or 0 for
 * none. The style chosen last is held in a static variable, so that the next run can start from
 * it.
 */
#include "Scv/ScoreDialogs/Staves/StaffNameEntry.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <vector>

namespace {

namespace ssc = StaffStyleChooser;

// Outlives each run of the chooser; 0 means that none has been chosen yet. The reset object below
// holds the function that returns it to 0.
int16_t lastChosenStaffStyle = 0;
const GlobalReset lastChosenStaffStyleReset([] { lastChosenStaffStyle = 0; });

constexpr int kStyleNameLength = 48;
constexpr int kStepEveryStyle = 2;

struct ChooserState {
    int16_t preselected = 0;
    bool applyCaption = false;
    SCVLIST<STYLEINFO> styles;
};

// Rows are added in the order of state.styles, and EndWithSelection uses the selected row as an
// index into that list, so the list box must not reorder them.
void FillChooser(HWND dialog, ChooserState& state) {
    SendDlgItemMessageW(dialog, ssc::kList, LB_RESETCONTENT, 0, 0);
    CollectStaffStyles(state.styles);
    int select = -1;
    const int16_t wanted = state.preselected != 0 ? state.preselected : lastChosenStaffStyle;
    for (int i = 0; i < state.styles.GetSize(); ++i) {
        SendDlgItemMessageW(dialog, ssc::kList, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(state.styles[i].name.GetText()));
        if (wanted != 0 && state.styles[i].id == wanted)
            select = i;
    }
    // The first style becomes the default only when there is neither a preselected nor a
    // remembered one. An id that was asked for but is not in the list selects no row.
    if (select < 0 && state.preselected == 0 && lastChosenStaffStyle == 0 && state.styles.GetSize() > 0) {
        select = 0;
        lastChosenStaffStyle = state.styles[0].id;
    }
    if (select >= 0)
        SendDlgItemMessageW(dialog, ssc::kList, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

void EndWithSelection(HWND dialog, const ChooserState& state) {
    const auto at = static_cast<int>(SendDlgItemMessageW(dialog, ssc::kList, LB_GETCURSEL, 0, 0));
    if (at >= 0 && at < state.styles.GetSize())
        lastChosenStaffStyle = state.styles[at].id;
    EndDialogWithResult(dialog, lastChosenStaffStyle);
}

int ChooserCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<ChooserState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        // Both captions are in the template, and the one that does not apply is hidden.
        SetDlgItemVisible(dialog, state->applyCaption ? ssc::kChooseCaption : ssc::kApplyCaption, false);
        FillChooser(dialog, *state);
        if (state->styles.GetSize() == 0)
            EndDialogWithResult(dialog, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == IDOK || (id == ssc::kList && HIWORD(wParam) == LBN_DBLCLK)) {
        EndWithSelection(dialog, *state);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogWithResult(dialog, 0);
        return 1;
    }
    return 0;
}

// Cuts the text to leave room for the closing zero: 8 units into a buffer of 5 copies 4, puts the
// zero at index 4 and returns 4. Without a buffer or capacity it returns 0 and writes nothing.
int CopyOut(const ScvUString& text, WCHAR* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return 0;
    const int n = std::min(text.GetStrLength(), capacity - 1);
    std::copy(text.GetText(), text.GetText() + n, buffer);
    buffer[n] = 0;
    return n;
}

} // namespace

int16_t CreateStaffNameText(const WCHAR* text, bool full) {
    return CreateNameTextBlock(text, full ? NameFontKind::StaffFull : NameFontKind::StaffAbbreviated);
}

int16_t CreateGroupNameText(const WCHAR* text, bool full) {
    return CreateNameTextBlock(text, full ? NameFontKind::GroupFull : NameFontKind::GroupAbbreviated);
}

int GetStaffNameText(uint16_t list, int slot, WCHAR* buffer, int capacity, bool full, bool fallback) {
    ScvUString name;
    GetSlotStaffName(list, slot, name, full, fallback);
    return CopyOut(name, buffer, capacity);
}

// Empties the output first, so a group that does not load leaves no old text in it.
int GetGroupNameString(int16_t group, ScvUString& out, bool full, bool fallback) {
    out = ScvUString();
    GroupSpec spec;
    if (!spec.Load(group, kScoreIUList))
        return 0;
    return GetGroupNameText(group, full ? spec.fullNameID : spec.abrvNameID, out, fallback);
}

// When the group does not load, the buffer is left untouched, without even a closing zero, so a
// caller must check for 0 before reading it.
int GetGroupNameText(int16_t group, WCHAR* buffer, int capacity, bool full, bool fallback) {
    ScvUString name;
    GroupSpec spec;
    if (!spec.Load(group, kScoreIUList))
        return 0;
    GetGroupNameString(group, name, full, fallback);
    return CopyOut(name, buffer, capacity);
}

void CollectStaffStyles(SCVLIST<STYLEINFO>& styles) {
    styles.SetSize(0);
    StaffStyle style;
    // The loop has no step of its own because LoadNext moves id on to the next style.
    for (int16_t id = 0; style.LoadNext(id, kStepEveryStyle);) {
        style.Load(id);
        char16_t name[kStyleNameLength + 1] = {};
        style.GetName(name, kStyleNameLength + 1);
        STYLEINFO info;
        info.id = id;
        info.name = ScvUString(name);
        styles.Append(info);
    }
    // The styles go through a vector for the standard sort and then back into the emptied list.
    // The sort is stable, so styles whose names differ only in case keep the order in which they
    // were loaded.
    std::vector<STYLEINFO> sorted;
    for (int i = 0; i < styles.GetSize(); ++i)
        sorted.push_back(styles[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const STYLEINFO& a, const STYLEINFO& b) {
        return CompareNoCase(std::u16string_view(a.name.GetText()), std::u16string_view(b.name.GetText())) < 0;
    });
    styles.SetSize(0);
    for (const STYLEINFO& info : sorted)
        styles.Append(info);
}

int16_t ChooseStaffStyle(HWND parent, int16_t preselected, bool applyCaption) {
    int16_t first = 0;
    StaffStyle style;
    // Checks for a first style so that an empty chooser is not opened. Since 0 is the result for
    // cancelling, it also serves here for no style.
    if (!style.LoadNext(first, kStepEveryStyle))
        return 0;
    ChooserState state;
    state.preselected = preselected;
    state.applyCaption = applyCaption;
    return static_cast<int16_t>(RunModalDialog(ssc::kTemplate, ChooserCallback, parent, &state, ResourceLibraryHandle));
}

bool StaffToolQuery() {
    return false;
}
