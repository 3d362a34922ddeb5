/*
 * Asks the user what should become of a library item that is still in use and passes the answers
 * to the removal code. RemoveLibraryItem wraps the window in a DialogQuestions object, and the
 * removal calls back through it whenever it needs a decision. The in-use dialog collects its
 * answer in an InUseState that lives on the caller's stack while the dialog is open. Kinds with
 * their own selection dialog register a chooser, which the dialog uses to pick a replacement.
 */
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <limits>
#include <map>

namespace {

// Carries the input to the dialog procedure and the answer back. The choice starts as Cancel, so a
// dialog that ends without setting an answer changes nothing.
struct InUseState {
    int16_t kind = 0;
    int32_t context = 0;
    int16_t replacement = 0;
    int choice = ItemInUseChoice::Cancel;
};

// Keeps the two radio buttons opposite and enables the replacement field only while replacing. The
// choose button also needs choosable, so switching the radio buttons back and forth cannot enable
// it without a context.
void ShowReplaceChoice(HWND dialog, bool replace, bool choosable) {
    using namespace ItemInUseDialog;
    SetDlgItemCheckState(dialog, kReplace, replace ? 1 : 0);
    SetDlgItemCheckState(dialog, kRemoveUsages, replace ? 0 : 1);
    SetDlgItemEnabled(dialog, kReplacement, replace);
    SetDlgItemEnabled(dialog, kChoose, replace && choosable);
}

std::map<int16_t, LibraryItemChooser>& Choosers() {
    // Built on the first call, so a chooser may be registered during static initialization,
    // whatever order the source files are initialized in.
    static std::map<int16_t, LibraryItemChooser> choosers;
    return choosers;
}

// The kind's own selection dialog; the item chosen in number.
bool ChooseItemOfKind(HWND owner, int16_t kind, uint16_t& number) {
    // A registered chooser goes before the built-in dialogs, so registering one for a kind in the
    // switch below replaces its dialog.
    if (const auto found = Choosers().find(kind); found != Choosers().end())
        return found->second(owner, number);
    switch (kind) {
    case LibraryItemKind::ExecShapes:
        return RunExecShapeSelectDialog(owner, number, nullptr, true);
    case LibraryItemKind::LineStyles:
        return RunSmartLineStyleSelectDialog(owner, number, nullptr, true);
    case LibraryItemKind::Articulations:
        return RunArticSelectDialog(owner, number, nullptr, true);
    case LibraryItemKind::ChordSuffixes:
        return RunChordSelectDialog(owner, number, nullptr, true);
    default:
        // Kinds without a case or a chooser end up in the shape dialog.
        return RunShapeSelectDialog(owner, 0, 0, number, nullptr, true);
    }
}

int InUseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ItemInUseDialog;
    auto* state = static_cast<InUseState*>(userData);
    // Messages that arrive before the state is attached are left to the default handling.
    if (!state)
        return 0;
    const bool choosable = state->context != 0;
    if (message == WM_INITDIALOG) {
        ShowReplaceChoice(dialog, true, choosable);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kReplace:
    case kRemoveUsages:
        ShowReplaceChoice(dialog, LOWORD(wParam) == kReplace, choosable);
        return 1;
    case kChoose: {
        // The number already typed is preselected in the chooser, and it stays in the field when
        // the chooser is cancelled.
        uint16_t number = GetDlgItemUnsigned(dialog, kReplacement);
        if (ChooseItemOfKind(dialog, state->kind, number))
            SetDlgItemUnsigned(dialog, kReplacement, number);
        return 1;
    }
    case IDOK:
        if (IsDlgItemChecked(dialog, kReplace)) {
            const uint16_t number = GetDlgItemUnsigned(dialog, kReplacement);
            // Items are numbered up to the largest 16-bit number; a larger one names none.
            state->replacement =
                number <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(number) : int16_t{0};
            state->choice = ItemInUseChoice::Replace;
        } else
            state->choice = ItemInUseChoice::RemoveUsages;
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        state->choice = ItemInUseChoice::Cancel;
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

class DialogQuestions : public ItemRemovalQuestions {
public:
    explicit DialogQuestions(HWND window) : window_(window) {}
    int AskRemoveUsages(int16_t, int16_t item) override {
        // The button pressed is returned unchanged, so the removal code sees the message box
        // values for Yes, No and Cancel.
        return AlertBox(window_, MB_YESNOCANCEL | MB_ICONQUESTION, LibraryString::RemoveUsedItemQuestion,
                        static_cast<int>(item));
    }
    int RunItemInUseDialog(int16_t kind, int32_t context, int16_t& replacement) override {
        // The leading colons are needed: inside the class the plain name finds this member, which
        // takes no window.
        return ::RunItemInUseDialog(window_, kind, context, replacement);
    }
    void SayItemCannotBeRemoved(int16_t, int16_t item) override {
        AlertBox(window_, MB_OK | MB_ICONEXCLAMATION, LibraryString::ItemCannotBeRemovedAlert, static_cast<int>(item));
    }

private:
    HWND window_;
};

} // namespace

int RunItemInUseDialog(HWND window, int16_t kind, int32_t context, int16_t& replacement) {
    InUseState state{kind, context};
    RunModalDialogBool(ItemInUseDialog::kTemplate, InUseDialogProc, window, &state, ResourceLibraryHandle);
    // Overwritten on every outcome; it is 0 unless the user chose Replace with a usable number.
    replacement = state.replacement;
    return state.choice;
}

void RegisterLibraryItemChooser(int16_t kind, LibraryItemChooser chooser) {
    // A second registration for the same kind replaces the first.
    Choosers()[kind] = chooser;
}

bool RemoveLibraryItem(HWND window, int16_t kind, RemoveRequest& request) {
    // The questions object only has to last for this call, as the removal asks everything before
    // it returns.
    DialogQuestions questions(window);
    return RemoveLibraryItem(kind, request, questions);
}
