/*
 * Asks in a modal dialog what to do about a font name that cannot be found, and returns the answer
 * to the reading code. A static object registers AskForMissingFont as the question at start-up.
 * The function goes back and forth between the question and the font dialog until the user keeps
 * the name, cancels or picks a font.
 */
#include "Scv/Text/MissingFontQuestion.h"

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

// The font dialog starts on the document's font 1 at 12 points.
constexpr int16_t kFirstChoiceFont = 1, kFirstChoiceSize = 12;

// The answer starts as Cancel, so a dialog that never reaches OK counts as cancelled.
struct Question {
    const char* name = nullptr;
    int answer = MissingFontAnswer::Cancel;
};

int MissingFontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace MissingFontDialog;
    auto* question = static_cast<Question*>(userData);
    if (!question)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemTextFromBytes(dialog, kFontName, question->name);
        SetDlgItemCheckState(dialog, kKeepName, 1);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        question->answer =
            IsDlgItemChecked(dialog, kUseOther) ? MissingFontAnswer::UseOther : MissingFontAnswer::KeepName;
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        question->answer = MissingFontAnswer::Cancel;
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

const GlobalReset missingFontQuestionSet([] { SetMissingFontQuestion(AskForMissingFont); }, ResetRound::StartUp);

} // namespace

// Writes font only together with UseOther; with the other answers the caller's value stays.
int AskForMissingFont(const char* name, int16_t& font) {
    // Cancelling the choice of another font asks the question again.
    for (;;) {
        Question question{name};
        RunModalDialogBool(MissingFontDialog::kTemplate, MissingFontDialogProc, nullptr, &question,
                           ResourceLibraryHandle);
        if (question.answer != MissingFontAnswer::UseOther)
            return question.answer;
        MENSORFONT chosen{kFirstChoiceFont, kFirstChoiceSize, 0};
        // Size and effects are hidden here, so the 12 points and the 0 only start the dialog off,
        // and just the font number is taken from it.
        if (RunFontDialog(nullptr, chosen, ScvUString(name), false, false)) {
            font = chosen.font;
            return MissingFontAnswer::UseOther;
        }
    }
}
