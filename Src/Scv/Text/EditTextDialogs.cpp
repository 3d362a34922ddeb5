/*
 * Runs two modal dialogs that edit stored texts through an EDIT_TEXT_SCROLLER. The caller fills a
 * state object and passes it as the dialog's data; the dialog procedure attaches the scroller to
 * the display window, loads the text, passes commands on and writes results back into the state.
 * Texts are stored while a dialog is still open, so the caller notes the last undo step number
 * beforehand and then joins the newer steps or drops them. In the raw text dialog the spin, a
 * typed number and the lyric list lead to SwitchTo, which stores the text being left before
 * loading the next.
 */
#include "Scv/Text/EditTextDialogs.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

// The low word of WM_ACTIVATE's wParam when the dialog loses the activation.
constexpr WORD kDeactivated = 0;

// The lyric window's commands of the verse, chorus and section texts.
constexpr int kVerseCommand = 1108, kChorusCommand = 1106, kSectionCommand = 1107;

bool IsLyricTag(uint16_t tag) {
    return tag == EditTextTag::LyricVerse || tag == EditTextTag::LyricChorus || tag == EditTextTag::LyricSection;
}

// The commands the control carries out in each dialog (ranges, both ends included).
struct CommandRange {
    UINT first, last;
};
constexpr CommandRange kCommonCommands[] = {
    {10504, 10505}, {10507, 10507}, {10515, 10515}, {29620, 29622}, {29624, 29629}, {29633, 29633}, {29636, 29662},
    {29664, 29665}, {34026, 34028}, {53160, 53160}, {53195, 53195}, {58532, 58532}, {58539, 58544}};
constexpr CommandRange kBlockCommands[] = {{29602, 29609}};
// Compared with kBlockCommands this leaves out 29606 and 29608 and adds 10501 to 10503. An id that
// is in no table of its dialog is not passed to the control.
constexpr CommandRange kRawCommands[] = {{10501, 10503}, {29600, 29605}, {29607, 29607}, {29609, 29609}};

template <size_t N> bool InRanges(const CommandRange (&ranges)[N], UINT id) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [id](const CommandRange& r) { return id >= r.first && id <= r.last; });
}

// Relies on three consecutive ids starting at kCmdEditUndo, so renumbering those commands breaks
// the test.
bool IsUndoCommand(UINT id) {
    return id >= kCmdEditUndo && id <= kCmdEditUndo + 2;
}

// Keys of the text editor while a dialog of it is open: the accelerators go into the dialog's window data.
int AnswerTextKeys(HWND dialog, WPARAM wParam) {
    if (wParam != 0)
        return 0;
    // The static loads the table on the first request; later requests from either dialog reuse the
    // handle.
    static HACCEL keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(EditTextDialog::kTextKeys));
    // A dialog procedure's return value just tells whether the message was handled, so the handle
    // travels in DWLP_MSGRESULT and the 1 below makes it count.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(keys));
    return 1;
}

// Item 5 becomes the control's display window, scrolled with item 6 and its style shown in item 13.
HWND AttachEditor(HWND dialog, EDIT_TEXT_SCROLLER& scroller, int menuMode, int32_t value) {
    // The scroller's address becomes the window's data and comes back as the data pointer of
    // EditTextWindowProc, so the scroller must outlive the display window.
    HWND display = ReplaceDlgItemWithDispWindow(&dialog, EditTextDialog::kDisplay, EditTextWindowProc, &scroller);
    scroller.Attach(dialog, EditTextDialog::kDisplay, EditTextDialog::kStyle, display,
                    GetDlgItem(dialog, EditTextDialog::kScrollBar), true, menuMode, value);
    return display;
}

// The messages both dialogs answer alike: the caret hidden when the dialog is left, the editor's keys asked for.
bool AnswerCommonMessage(HWND dialog, UINT message, WPARAM wParam, EDIT_TEXT_SCROLLER& scroller, int& result) {
    if (message == WM_ACTIVATE) {
        if (LOWORD(wParam) == kDeactivated)
            scroller.HideCaret();
        // The caller returns this 0 from the dialog procedure, which leaves the default handling
        // of the activation in place.
        result = 0;
        return true;
    }
    if (message == kHelpRequestMessage) {
        result = AnswerTextKeys(dialog, wParam);
        return true;
    }
    return false;
}

// A command picked from a button or menu can leave the focus elsewhere, and the display window
// hides its caret on WM_KILLFOCUS. Setting the focus back lets typing go on in the text.
void RunControlCommand(EDIT_TEXT_SCROLLER& scroller, HWND display, UINT id) {
    scroller.Command(id);
    SetFocus(display);
}

// A control without a session counts as empty.
bool PlainTextIsEmpty(EDIT_TEXT_SCROLLER& scroller) {
    EDIT_TEXT_BLOCK_SESSION* block = scroller.GetBlock();
    if (!block)
        return true;
    ScvUString plain;
    block->GetPlainTextU(plain, false);
    return plain.IsEmpty();
}

// The holder of dialog 391: the control, the block's settings and whether undo goes to the control.
struct TextBlockDialogState {
    HWND dialog = nullptr;
    HWND display = nullptr;
    std::unique_ptr<EDIT_TEXT_SCROLLER> scroller = std::make_unique<EDIT_TEXT_SCROLLER>();
    // Goes in as the text number to load and, after OK, holds the number SaveText stored the text
    // under.
    uint16_t number = 0;
    int textKind = 0;
    int32_t value = 0;
    int16_t spacing = 0;
    bool percentSpacing = false, wordWrap = false;
    bool undoAllowed = true;
    // Set on OK and read by EditTextBlockDialog once the dialog has closed, where it decides with
    // deleteWhenEmpty whether the definition is deleted.
    bool emptied = false;
    MENSORFONT font;
};

void InitTextBlockDialog(HWND dialog, TextBlockDialogState& state) {
    state.dialog = dialog;
    EDIT_TEXT_SCROLLER& scroller = *state.scroller;
    // Attaching measures the display window and derives the layout width from it, so it has to
    // come before the load, which lays the text out at that width.
    state.display = AttachEditor(
        dialog, scroller, state.textKind == 8 ? EditTextDialog::kMenuModeKindEight : EditTextDialog::kMenuModeBlock,
        state.value);
    scroller.LoadTextNumber(state.number, state.spacing, state.percentSpacing, state.wordWrap, state.textKind,
                            state.font, false);
    SetDlgItemTextW(dialog, EditTextDialog::kKindName, LoadWideString(TextBlockKindName(state.textKind)).c_str());
    SetDlgItemUnsigned(dialog, EditTextDialog::kNumber, state.number);
    for (int id : EditTextDialog::kUnusedBlockItems)
        HideDlgItem(dialog, id);
    SetFocus(state.display);
}

int TextBlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* state = static_cast<TextBlockDialogState*>(data);
    if (!state)
        return 0;
    EDIT_TEXT_SCROLLER& scroller = *state->scroller;
    if (int result = 0; AnswerCommonMessage(dialog, message, wParam, scroller, result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        InitTextBlockDialog(dialog, *state);
        // 0 keeps the focus InitTextBlockDialog gave to the display window; a nonzero answer would
        // let the dialog manager move it to its default control.
        return 0;
    case WM_VSCROLL:
        // The thumb position arrives in 16 bits, so a drag can report at most 32767.
        scroller.VScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    case WM_COMMAND:
        break;
    default:
        (void)lParam;
        return 0;
    }
    const UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        if (id == IDOK) {
            // Line spacing and word wrap may have been changed by commands in the session, so they
            // are read back from it and not from what the dialog was opened with.
            if (EDIT_TEXT_BLOCK_SESSION* block = scroller.GetBlock()) {
                state->spacing = block->GetLineSpacing();
                state->percentSpacing = block->GetPercentSpacing();
                state->wordWrap = block->GetWordWrap();
            }
            state->emptied = PlainTextIsEmpty(scroller);
            // This stores the text in the document at once, as an edit transaction of its own.
            // EditTextBlockDialog later joins that step with the one that saves the definition.
            state->number = scroller.SaveText();
        }
        // Drops the scroller's window handles before the dialog goes away; ShowCaret and Redraw do
        // nothing after this.
        scroller.Close();
        EndDialogBool(dialog, id == IDOK);
        return 1;
    }
    // Tested before the tables so that undoAllowed can hold these commands back. Even then the
    // message counts as handled and the focus returns to the text.
    if (IsUndoCommand(id)) {
        if (state->undoAllowed)
            scroller.Command(id);
        SetFocus(state->display);
        return 1;
    }
    if (InRanges(kCommonCommands, id) || InRanges(kBlockCommands, id)) {
        RunControlCommand(scroller, state->display, id);
        return 1;
    }
    return 0;
}

void ShowRawNumber(RawTextDialogState& state) {
    SetDlgItemUnsigned(state.dialog, EditTextDialog::kNumber, state.textNumber);
}

void InitRawTextDialog(HWND dialog, RawTextDialogState& state) {
    state.dialog = dialog;
    EDIT_TEXT_SCROLLER& scroller = *state.scroller;
    state.display = AttachEditor(dialog, scroller, state.menuMode, state.captionValue);
    scroller.LoadTaggedText(state.textNumber, state.textTag, state.textKind, DefaultFontForTextKind(state.textTag),
                            false);
    ShowRawNumber(state);
    // A text block with a nonzero kind, or a caller that turned the spin off, gets no spin.
    // EditBlockRawText passes kind 0 and true, so its spin runs from 1 to 32767;
    // EditExpressionRawText passes false, so its spin is hidden and never initialised.
    if ((state.textTag == EditTextTag::TextBlock && state.textKind != 0) || !state.spinEnabled)
        HideDlgItem(dialog, EditTextDialog::kSpin);
    else
        state.spin.Init(dialog, EditTextDialog::kSpin, 1,
                        state.textTag == EditTextTag::TextBlock ? EditTextDialog::kHighestBlockText
                                                                : EditTextDialog::kHighestOtherText,
                        std::max<int>(state.textNumber, 1), &state);
    if (IsLyricTag(state.textTag)) {
        FillComboFromStringTable(dialog, EditTextDialog::kLyricKind, EditTextDialog::kLyricKindNames);
        SetDlgComboSelection(dialog, EditTextDialog::kLyricKind, LyricTagComboIndex(state.textTag));
    } else {
        HideDlgItem(dialog, EditTextDialog::kLyricKind);
    }
    SetDlgItemTextW(dialog, EditTextDialog::kKindName,
                    state.textTag == EditTextTag::TextBlock ? LoadWideString(EditTextDialog::kBlockTextsName).c_str()
                                                            : u"");
    SetFocus(state.display);
}

// The number typed into item 10, taken when it leaves the focus.
void TakeTypedNumber(RawTextDialogState& state) {
    const int typed = GetDlgItemUnsigned(state.dialog, EditTextDialog::kNumber);
    // Leaving the field with the number unchanged must not store and reload the text.
    if (typed == state.textNumber)
        return;
    state.spin.SetValue(typed);
    // A typed 0 becomes text 1, and SwitchTo writes the number it really took back into item 10.
    // Unlike a spin step for tags other than lyrics, a typed number need not have a text yet.
    state.SwitchTo(state.textTag, std::max(typed, 1));
    SetFocus(state.display);
}

int RawTextDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* state = static_cast<RawTextDialogState*>(data);
    if (!state)
        return 0;
    EDIT_TEXT_SCROLLER& scroller = *state->scroller;
    if (int result = 0; AnswerCommonMessage(dialog, message, wParam, scroller, result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        InitRawTextDialog(dialog, *state);
        return 0;
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!change || change->hdr.code != UDN_DELTAPOS ||
            static_cast<int>(change->hdr.idFrom) != EditTextDialog::kSpin)
            return 0;
        // UDN_DELTAPOS comes before the control moves, so the target can still be changed here.
        const int stepped = state->spin.StepValue(state->spin.GetValue(), change->iDelta);
        // If the step lands where the control would go anyway, the control moves and the switch
        // follows in WM_VSCROLL. At 5 with a delta of 1, an existing text 6 gives 6 = 5 + 1 and
        // returns 0; if the next text is 9, the code below goes to 9 itself.
        if (stepped == change->iPos + change->iDelta)
            return 0;
        // A step over numbers without a text: the dialog goes there itself and the control's own step is refused.
        if (stepped != state->spin.GetValue()) {
            state->spin.SetValue(stepped);
            state->SwitchTo(state->textTag, stepped);
        }
        // A nonzero result cancels the control's own step. This also holds at the last text, where
        // stepped equals the current value and nothing is switched.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return 1;
    }
    case WM_VSCROLL: {
        const HWND from = reinterpret_cast<HWND>(lParam);
        // The spin and the editor's scroll bar both send WM_VSCROLL; lParam holds the sending
        // control and tells them apart.
        if (from && GetDlgCtrlID(from) == EditTextDialog::kSpin) {
            if (LOWORD(wParam) == SB_THUMBPOSITION) {
                const int position = static_cast<int16_t>(HIWORD(wParam));
                if (state->spin.Step(position - state->spin.GetValue()))
                    state->SwitchTo(state->textTag, state->spin.GetValue());
                // Written back whether or not the step was taken, so that the control's position
                // agrees with the spin's value.
                SetSpinPosition(dialog, EditTextDialog::kSpin, state->spin.GetValue());
            }
            return 1;
        }
        scroller.VScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    }
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // OK stores the text on show and then shares the closing steps with Cancel. Cancel gives
        // up the unsaved changes of this text, while texts already stored by SwitchTo stay.
        state->textNumber = scroller.SaveText();
        [[fallthrough]];
    case IDCANCEL:
        scroller.Close();
        EndDialogBool(dialog, id == IDOK);
        return 1;
    case EditTextDialog::kLyricKind:
        if (code != CBN_SELCHANGE)
            return 0;
        // The number is kept while the kind changes: with the spin at 3, choosing chorus in the
        // list shows chorus 3.
        state->SwitchTo(LyricTagOfComboIndex(GetDlgComboSelection(dialog, EditTextDialog::kLyricKind)),
                        state->spin.GetValue());
        return 1;
    case EditTextDialog::kNumber:
        // Waiting for the field to lose the focus keeps a half-typed number, such as the 1 of 12,
        // from switching the text.
        if (code != EN_KILLFOCUS)
            return 0;
        TakeTypedNumber(*state);
        return 1;
    default:
        break;
    }
    if (InRanges(kCommonCommands, id) || InRanges(kRawCommands, id)) {
        RunControlCommand(scroller, state->display, id);
        return 1;
    }
    return 0;
}

} // namespace

// Positions count from 1: verse 1, chorus 2, section 3. LyricTagOfComboIndex is the inverse, so
// the two must change together and match the order of the names in the list.
int LyricTagComboIndex(uint16_t tag) {
    return tag == EditTextTag::LyricChorus ? 2 : tag == EditTextTag::LyricSection ? 3 : 1;
}

// An index other than 2 or 3, including one that stands for no selection, gives the verse tag.
uint16_t LyricTagOfComboIndex(int index) {
    return index == 2 ? EditTextTag::LyricChorus : index == 3 ? EditTextTag::LyricSection : EditTextTag::LyricVerse;
}

int LyricWindowCommandOfTag(uint16_t tag) {
    switch (tag) {
    case EditTextTag::LyricVerse:
        return kVerseCommand;
    case EditTextTag::LyricChorus:
        return kChorusCommand;
    case EditTextTag::LyricSection:
        return kSectionCommand;
    default:
        return 0;
    }
}

int32_t TextBlockEditCaption(int textKind) {
    switch (textKind) {
    case 2:
        return EditTextDialog::kChordCaption;
    case 5:
        return EditTextDialog::kKindFiveCaption;
    case 6:
        return EditTextDialog::kKindSixCaption;
    case 9:
        return EditTextDialog::kKindNineCaption;
    default:
        return kEditTextSaveCaption;
    }
}

// The result is a string resource id to be loaded by the caller. Kinds without a case, such as 6,
// 8 and 10, share kKindNameOther.
UINT TextBlockKindName(int textKind) {
    switch (textKind) {
    case 2:
        return EditTextDialog::kKindNameTwo;
    case 3:
        return EditTextDialog::kKindNameThree;
    case 4:
        return EditTextDialog::kKindNameFour;
    case 5:
        return EditTextDialog::kKindNameFive;
    case 7:
        return EditTextDialog::kKindNameSeven;
    case 9:
        return EditTextDialog::kKindNameNine;
    default:
        return EditTextDialog::kKindNameOther;
    }
}

int URawTextSpinControl::StepValue(int value, int step) const {
    if (step == 0)
        return value;
    // The user data is the state InitRawTextDialog handed to Init. Without it the step is made as
    // for text blocks.
    const auto* state = static_cast<const RawTextDialogState*>(GetUserData());
    const uint16_t tag = state ? state->textTag : EditTextTag::TextBlock;
    if (IsLyricTag(tag))
        return value + step;
    // Just the sign of step counts here. With texts 2, 5 and 9, a step of 1 or of 3 from 5 gives
    // 9; from 9 upwards the lookup gives 0 and the value stays 9.
    const uint16_t next = GetAdjacentTextNumber(tag, static_cast<uint16_t>(std::max(value, 0)), step > 0);
    return next != 0 ? next : value;
}

// Constructor and destructor are defined here because the header just declares EDIT_TEXT_SCROLLER,
// and a unique_ptr needs the complete type to delete its object.
RawTextDialogState::RawTextDialogState() : scroller(std::make_unique<EDIT_TEXT_SCROLLER>()) {}

RawTextDialogState::~RawTextDialogState() = default;

void RawTextDialogState::SwitchTo(uint16_t tag, int number) {
    // Has to run before the fields below change: the scroller still holds the old tag and number
    // and stores the text under them.
    scroller->SaveText();
    // Makes EditRawTextDialog keep the stored steps even when the run ends with Cancel.
    storedOnTheWay = true;
    textTag = tag;
    // Limits the number to what fits the field: 0 becomes 1 and 70000 becomes 65535.
    textNumber = static_cast<uint16_t>(std::clamp(number, 1, static_cast<int>(UINT16_MAX)));
    scroller->LoadTaggedText(textNumber, textTag, textKind, DefaultFontForTextKind(textTag), false);
    ShowRawNumber(*this);
    if (display)
        InvalidateRect(display, nullptr, FALSE);
}

bool EditTextBlockDialog(HWND owner, uint16_t& id, int textKind, bool deleteWhenEmpty, int32_t value) {
    TextBlockDef definition;
    if (id == 0 || !definition.Load(id)) {
        id = 0;
        definition = TextBlockDef();
        definition.SetTextTag(static_cast<int16_t>(textKind == 8    ? EditTextTag::KindEight
                                                   : textKind == 10 ? EditTextTag::KindTen
                                                                    : EditTextTag::TextBlock));
    }
    const uint16_t tag = static_cast<uint16_t>(definition.GetTextTag());
    TextBlockDialogState state;
    state.number =
        definition.GetTextNumber() > 0 ? static_cast<uint16_t>(definition.GetTextNumber()) : NewTextNumber(tag);
    state.textKind = textKind;
    state.value = value;
    state.spacing = definition.lineSpacing;
    state.percentSpacing = definition.flag & TextBlockFlag::PercentSpacing;
    state.wordWrap = definition.flag & TextBlockFlag::WordWrap;
    state.font = DefaultFontForTextKind(static_cast<int16_t>(tag));
    const int32_t caption = TextBlockEditCaption(textKind);
    // The mark for the undo history, taken before the dialog opens because SaveText adds a step
    // while it is open.
    const uint32_t before = GetLastUndoStepNumber();
    if (!RunModalDialogBool(EditTextDialog::kBlockTemplate, TextBlockDialogProc, owner, &state,
                            ResourceLibraryHandle)) {
        DropStepsSince(before);
        return false;
    }
    // The definition refers to the text number just if a text is stored under it; otherwise it
    // gets 0.
    definition.SetTextNumber(TextExists(tag, state.number) ? static_cast<int16_t>(state.number) : 0);
    StartEditTransaction(caption);
    if (deleteWhenEmpty && state.emptied) {
        // An id of 0 means the definition was never saved, so there is just the text to delete.
        if (id != 0)
            TextBlockDef::Delete(id);
        DeleteText(tag, state.number);
        id = 0;
    } else {
        definition.lineSpacing = state.spacing;
        // Changes one bit and leaves the other flags of a loaded definition alone: flag 5 with bit
        // 4 turned off becomes 1. The cast is needed because the bit operations work in int.
        auto setFlag = [&](uint16_t bit, bool on) {
            definition.flag = static_cast<uint16_t>(on ? definition.flag | bit : definition.flag & ~bit);
        };
        setFlag(TextBlockFlag::PercentSpacing, state.percentSpacing);
        setFlag(TextBlockFlag::WordWrap, state.wordWrap);
        id = definition.Save(id);
    }
    EndEditTransaction(false, true);
    // Joins the text's step from the dialog and the definition's step from above into one undo
    // step under the caption of the kind.
    JoinStepsSince(before, caption);
    return true;
}

bool EditRawTextDialog(uint16_t& number, HWND owner, uint16_t tag, WORD dialogId, int textKind, int menuMode,
                       int32_t captionValue, bool spinEnabled) {
    RawTextDialogState state;
    state.textTag = tag;
    state.textNumber = number;
    state.textKind = static_cast<int16_t>(textKind);
    state.menuMode = menuMode;
    state.captionValue = captionValue;
    state.spinEnabled = spinEnabled;
    const uint32_t before = GetLastUndoStepNumber();
    const bool confirmed = RunModalDialogBool(dialogId, RawTextDialogProc, owner, &state, ResourceLibraryHandle);
    // The texts stored on the way (each switch stores the one left) stay, as one step; a cancelled run that stored
    // none leaves no step.
    if (confirmed || state.storedOnTheWay)
        JoinStepsSince(before, kEditTextSaveCaption);
    else
        DropStepsSince(before);
    // Handed out after Cancel too: a run that went from text 3 to text 7 and was cancelled leaves
    // 7 in the caller's variable.
    number = state.textNumber;
    return confirmed;
}

bool EditBlockRawText(HWND owner, uint16_t& number) {
    return EditRawTextDialog(number, owner, EditTextTag::TextBlock, EditTextDialog::kRawTemplate, 0,
                             EditTextDialog::kMenuModeBlockTexts, kEditTextSaveCaption, true);
}

bool EditExpressionRawText(HWND owner, uint16_t& number) {
    return EditRawTextDialog(number, owner, EditTextTag::Expression, EditTextDialog::kRawTemplate, 7,
                             EditTextDialog::kMenuModeExpression, kEditTextSaveCaption, false);
}
