/*
 * Asks one yes-or-no question in a modal window and hands the choice back as a number. AskQuestion
 * leaves the flags in file-level state, where OpenQuestionWindow reads them for the text, and
 * QuestionEvent leaves the answer there before closing. One window and one state serve each call,
 * so a question has to finish before the next starts.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/QuestionDialog.h"

#include "Platform/Mfc/WinUser.h"
#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"

namespace vzp {
namespace {

namespace QuestionItem {
constexpr int32_t kDialog = 112;
constexpr int32_t kText = 1085;
constexpr int32_t kSilence = 1116;
constexpr int32_t kYes = 3;
constexpr int32_t kNo = 2;
constexpr int32_t kOk = 1;
} // namespace QuestionItem

Uwindow questionWindow;
uint32_t questionFlags = 0;
int answer = kAnswerNo;

// Flags 0x3 give the shared-channel question, as the lower bit is tested first; with neither bit
// set the set-to-none text is used.
int16_t QuestionText(uint32_t flags) {
    if (flags & QuestionFlag::kSharedChannel)
        return kSharedChannelQuestion;
    if (flags & QuestionFlag::kNothingSelected)
        return kNothingSelectedQuestion;
    return kSetToNoneQuestion;
}

void OpenQuestionWindow(Uwindow& window) {
    window.ShowControl(QuestionItem::kYes, true);
    window.ShowControl(QuestionItem::kOk, false);
    SendMessageW(window.Handle(), DM_SETDEFID, QuestionItem::kYes, 0);
    window.SetText(QuestionItem::kText, DynString(TableItem(kPassTexts, QuestionText(questionFlags))));
    window.CentreOverParent();
    window.Show();
}

int QuestionEvent(Uevent* event) {
    if (const int result = DialogEventPreamble(event, OpenQuestionWindow); result != kGoOnWithHit)
        return result;
    const int32_t id = event->TargetControlId();
    if (id != QuestionItem::kYes && id != QuestionItem::kNo && id != QuestionItem::kOk)
        return 0;
    answer = id == QuestionItem::kNo ? kAnswerNo : kAnswerYes;
    // Ticked, Yes returns -1 and No returns -7.
    if (ItemChecked(event->window->Handle(), QuestionItem::kSilence))
        answer = -answer;
    event->window->Close(false);
    return 1;
}

} // namespace

int AskQuestion(HWND owner, uint32_t flags) {
    questionFlags = flags;
    // A run that ends without one of the buttons counts as No.
    answer = kAnswerNo;
    questionWindow.RunOver(QuestionItem::kDialog, QuestionEvent, pdk::PlugInModule(), owner);
    return answer;
}

} // namespace vzp
