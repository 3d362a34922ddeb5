/*
 * Runs the modal dialogs for repeats: the backward repeat, the ending, the choice of a repeat
 * element, the text-repeat definition and a text repeat at a measure. For each there is a struct
 * whose Init fills the controls from a record, whose Command and helpers keep the controls
 * consistent, and whose Read turns them back into record fields. The Run functions hand such a
 * struct to RunModalDialog together with a copy of the caller's data, and copy it back only on
 * IDOK. Text-repeat definitions are the exception: the element choice saves, deletes and swaps
 * them in the document at once, in edits of their own. Pass lists travel between text fields and
 * number vectors through FormatShortList and ParseShortList.
 */
#include "Scv/Measures/RepeatDialogs.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Measures/EnclosureDialog.h"
#include "Scv/Measures/ReptEnclUpdate.h"
#include "Scv/Measures/StaffListDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Dialog templates by number; the Run functions further down pass them to RunModalDialog with the
// resource library's handle.
constexpr WORD kBackRepeatTemplate = 259, kDefinitionTemplate = 260, kSelectTemplate = 261, kEndingTemplate = 262,
               kAssignTemplate = 265;
// Lists that fill the popups, passed to DlgPopupControl::Attach. The popups' entries are counted
// from 1 in this code.
constexpr int kTargetList = 1277, kActionList = 1279, kAssignTargetList = 1276, kPlaceholderList = 1278,
              kEnclosureList = 1078;
// An exclusive bound: usable definition numbers run from 1 to 32766, and 32767 itself stands for
// "none free". It is also the largest int16_t, so a counter that stops here cannot overflow.
constexpr int kMostDefinitions = 32767;
// The default font of new text-repeat definitions.
constexpr int32_t kTextRepeatFontKind = 8;
// The special elements of the choice: forward repeat (-2) to ending (-5).
constexpr int16_t kForwardRepeat = -2, kEndingElement = -5;
// Bits of the repeat records' flag word the dialogs show.
constexpr uint16_t kResetPasses = 0x0004;
// Shown as the act-off box of both the ending and the text repeat at a measure.
constexpr uint16_t kActOffRepeats = 0x2000;
// Shown as the kFollows box of the text repeat at a measure.
constexpr uint16_t kFollowsMeasures = 0x0080;
// Two bits holding a small number, not two separate switches. Masked and shifted right by 10,
// 0x0400 gives condition 1 (on given passes) and 0x0800 gives condition 2 (while below a count).
constexpr uint16_t kPassConditionMask = 0x0C00;
constexpr int kPassConditionShift = 10;

// Reads at most 1024 characters, since the last place in the buffer is for the terminator; longer
// text is cut there. The zeroed buffer makes an empty control come back as an empty string.
std::u16string RepeatItemText(HWND dialog, int id) {
    WCHAR buffer[1025] = {};
    GetDlgItemTextW(dialog, id, buffer, static_cast<int>(std::size(buffer)));
    return std::u16string(buffer);
}

// Keeps just the low byte of each UTF-16 unit. That is enough for digits, signs, commas and
// hyphens, which is what the number and pass fields are read for; names and texts go through
// RepeatItemText instead.
std::string RepeatItemText8(HWND dialog, int id) {
    const std::u16string text = RepeatItemText(dialog, id);
    return std::string(text.begin(), text.end());
}

// Follows atoi: a blank field or one without a leading number gives 0, "12a" gives 12, and a minus
// sign is honoured, which the target fields need for the special value -1.
int RepeatItemInt(HWND dialog, int id) {
    return std::atoi(RepeatItemText8(dialog, id).c_str());
}

// The TRUE makes the value signed, so that -1 appears as "-1" and not as a large unsigned number.
void SetRepeatItemInt(HWND dialog, int id, int value) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
}

// Serves check boxes and radio buttons alike; an indeterminate state counts as not checked.
bool RepeatChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Callers may pass a masked flag word directly: any nonzero result, such as 0x2000, converts to
// true.
void RepeatCheck(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The first number without a text-repeat definition (kMostDefinitions when every number is taken).
int16_t FreeTextRepeatDefinition() {
    int16_t number = 1;
    // The existence test runs only below the bound, so with every number taken the loop ends at
    // 32767 and callers must treat that as no number at all.
    while (number < kMostDefinitions && TextRepeatDef::Exists(number))
        ++number;
    return number;
}

// The operands are promoted to int, so the inverted mask has high bits set; the cast brings the
// result back to 16 bits. Bits other than the given one stay: 0x0005 with bit 0x0004 off gives
// 0x0001.
uint16_t RepeatWithBit(uint16_t flags, uint16_t bit, bool on) {
    return static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

// The title of the template used as a format with the measure's number.
void SetRepeatTitleWithMeasure(HWND dialog, int16_t measure) {
    // The window title is both the input and the output, so this works once per dialog: after the
    // call the format is gone and the finished title stands in its place.
    WCHAR format[256] = {};
    GetWindowTextW(dialog, format, static_cast<int>(std::size(format)));
    SetWindowTextW(dialog, ScvUString::Format(format, GetMeasureNumberText(measure).GetText()).GetText());
}

// The show-on controls: every staff, the top staff only, or a staff list chosen in the popup.
struct RepeatStaffListControls {
    // The ids come in the order popup, edit button, every, top, list. The three radio ids must be
    // ascending with every first and list last, because CheckRadioButton is given them as a range.
    RepeatStaffListControls(int popup, int edit, int every, int top, int list)
        : popup(popup), edit(edit), every(every), top(top), list(list) {}
    int popup = 0, edit = 0, every = 0, top = 0, list = 0;
    DlgPopupControl lists;

    // A set top-staff flag wins over a staff list; without either, the dialog shows every staff.
    // The popup is filled even when another radio is checked, so that a list can be picked as soon
    // as its radio is.
    void Init(HWND dialog, bool topOnly, int16_t staffList) {
        lists.Bind(dialog, popup);
        Fill(staffList);
        const int radio = topOnly ? top : staffList != 0 ? list : every;
        CheckRadioButton(dialog, every, list, radio);
    }
    // With list 0 nothing is selected explicitly, since 0 means that the record names no staff
    // list.
    void Fill(int16_t staffList) {
        FillStaffListPopup(lists, false);
        if (staffList != 0)
            lists.SelectValue(staffList);
    }
    // The editor button: the staff-list dialog on the list chosen, which then shows the list it ended on.
    bool EditLists(HWND dialog, int id) {
        // Returning false lets the caller go on with its own handling of the command; true means
        // that the button was the editor's and is done with.
        if (id != edit)
            return false;
        // Lists may have been added or removed in the staff-list dialog, so the popup is filled
        // afresh from its result. A result of 0 leaves the radio buttons as they were.
        const int16_t chosen = RunStaffListDialog(dialog, static_cast<int16_t>(lists.GetSelectedValue()));
        Fill(chosen);
        if (chosen != 0)
            CheckRadioButton(dialog, every, list, list);
        Enable(dialog);
        return true;
    }
    // Two conditions must hold: the list radio is checked and there is at least one list to
    // choose. It has to run again whenever a radio changes or the lists are refilled.
    void Enable(HWND dialog) { SetDlgItemEnabled(dialog, popup, RepeatChecked(dialog, list) && lists.GetCount() > 0); }
    // Bit 1 and the staff list as the radios say; both stay when none is checked.
    template <typename Record> void Read(HWND dialog, Record& record) {
        // Works on any record type with SetTopStaffOnly and SetStaffList. The every and top
        // choices set the staff list to 0, so an earlier list does not linger behind them.
        if (RepeatChecked(dialog, every)) {
            record.SetTopStaffOnly(false);
            record.SetStaffList(0);
        } else if (RepeatChecked(dialog, top)) {
            record.SetTopStaffOnly(true);
            record.SetStaffList(0);
        } else if (RepeatChecked(dialog, list)) {
            record.SetTopStaffOnly(false);
            record.SetStaffList(static_cast<int16_t>(lists.GetSelectedValue()));
        }
    }
};

// --- Backward repeat (259) ---

struct BackRepeatDialogState {
    // The names in this struct are control ids. kResetPasses here hides the flag bit of the same
    // name in the enclosing namespace, which is why the code below writes ::kResetPasses for the
    // bit.
    static constexpr int kAlways = 9, kOnPass = 10, kWhileBelow = 11, kTarget = 8, kBackLabel = 16, kTargetCombo = 17,
                         kPass = 18, kCount = 19, kResetPasses = 14, kIndividual = 15;
    RepeatBack record;
    int16_t measure = 0;
    // When false, the staff and individual-positioning controls are disabled and Read leaves those
    // settings of the record alone.
    bool bracketControls = false;
    DlgPopupControl target;
    RepeatStaffListControls staff{20, 21, 22, 23, 24};

    void Init(HWND dialog) {
        SetRepeatTitleWithMeasure(dialog, measure);
        // Both number fields get a starting value first; the field that belongs to the record's
        // condition is then overwritten with the stored number. The other keeps its default, ready
        // for the user to switch to it.
        SetRepeatItemInt(dialog, kPass, 1);
        SetRepeatItemInt(dialog, kCount, 2);
        const int condition = record.GetPassCondition();
        CheckRadioButton(dialog, kAlways, kWhileBelow,
                         condition == 1   ? kOnPass
                         : condition == 2 ? kWhileBelow
                                          : kAlways);
        if (condition == 1)
            SetRepeatItemInt(dialog, kPass, record.actuate());
        else if (condition == 2)
            SetRepeatItemInt(dialog, kCount, record.actuate());
        target.Attach(dialog, kTargetCombo, kTargetList);
        const int mode = record.GetMode();
        // Modes 1 and 4 share popup entry 2, an absolute target. A positive target appears as its
        // measure-number text; anything else, such as the -1 that goes with mode 4, appears as the
        // plain number.
        if (mode == 1 || mode == 4) {
            if (record.target() > 0)
                SetDlgItemTextW(dialog, kTarget, GetMeasureNumberText(record.target()).GetText());
            else
                SetRepeatItemInt(dialog, kTarget, record.target());
            target.SetSelection(2);
        } else if (mode == 2) {
            // A relative target is stored negative and shown positive: -3 in the record appears as
            // 3 beside the back label, and Read negates it again.
            SetRepeatItemInt(dialog, kTarget, -record.target());
            target.SetSelection(3);
        } else {
            target.SetSelection(1);
        }
        RepeatCheck(dialog, kResetPasses, record.Flags() & ::kResetPasses);
        RepeatCheck(dialog, kIndividual, record.IsIndividuallyPositioned());
        if (bracketControls) {
            staff.Init(dialog, record.IsTopStaffOnly(), record.GetStaffList());
        } else {
            // Switched off here once; Enable and Command test bracketControls too, so nothing
            // turns the staff popup on again later.
            for (int id : {staff.every, staff.top, staff.list, staff.popup, staff.edit, kIndividual})
                SetDlgItemEnabled(dialog, id, false);
        }
        Enable(dialog);
    }
    // Derives the enabled state purely from the current radios and popup entry, so it can run
    // after any command without harm. Entry 1 has no target to type, and the back label belongs to
    // entry 3 alone.
    void Enable(HWND dialog) {
        SetDlgItemEnabled(dialog, kPass, RepeatChecked(dialog, kOnPass));
        SetDlgItemEnabled(dialog, kCount, RepeatChecked(dialog, kWhileBelow));
        SetDlgItemEnabled(dialog, kResetPasses, !RepeatChecked(dialog, kAlways));
        const int selection = target.GetSelection();
        SetDlgItemEnabled(dialog, kTarget, selection != 1);
        ShowWindow(GetDlgItem(dialog, kBackLabel), selection == 3 ? SW_SHOW : SW_HIDE);
        if (bracketControls)
            staff.Enable(dialog);
    }
    bool Read(HWND dialog) {
        // The flag word is read, changed and stored before the setters below run, so a bit that
        // one of them alters is not overwritten by an older copy.
        uint16_t flags = RepeatWithBit(record.Flags(), ::kResetPasses, RepeatChecked(dialog, kResetPasses));
        record.words[RepeatBack::kFlagWord] = static_cast<int16_t>(flags);
        // Called only when the box differs from the record, so that OK without a change there
        // leaves the positioning as it is.
        if (bracketControls && RepeatChecked(dialog, kIndividual) != record.IsIndividuallyPositioned())
            record.SetIndividualPositioning(RepeatChecked(dialog, kIndividual), static_cast<uint16_t>(measure));
        switch (target.GetSelection()) {
        case 2: {
            // The typed value -1 is special and selects mode 4. Other negative numbers are raised
            // to 0: 12 gives mode 1 with target 12, -1 gives mode 4 with target -1, and -5 gives
            // mode 1 with target 0.
            const int typed = RepeatItemInt(dialog, kTarget);
            record.SetMode(typed == -1 ? 4 : 1);
            record.target() = static_cast<int16_t>(typed == -1 ? -1 : std::max(typed, 0));
            break;
        }
        case 3:
            record.SetMode(2);
            record.target() = static_cast<int16_t>(-RepeatItemInt(dialog, kTarget));
            break;
        default:
            // The target keeps its former value here; only the mode changes.
            record.SetMode(0);
            break;
        }
        // The actuate field has one meaning per condition, a pass number or a count, and is taken
        // from the matching control. With the always radio it is left untouched.
        if (RepeatChecked(dialog, kAlways)) {
            record.SetPassCondition(0);
        } else if (RepeatChecked(dialog, kOnPass)) {
            record.SetPassCondition(1);
            record.actuate() = static_cast<int16_t>(RepeatItemInt(dialog, kPass));
        } else if (RepeatChecked(dialog, kWhileBelow)) {
            record.SetPassCondition(2);
            record.actuate() = static_cast<int16_t>(RepeatItemInt(dialog, kCount));
        }
        if (bracketControls)
            staff.Read(dialog, record);
        return true;
    }
    int Command(HWND dialog, int id, int) {
        // The test of bracketControls comes first, so without these controls the staff-list editor
        // cannot be opened from this dialog.
        if (bracketControls && staff.EditLists(dialog, id))
            return 1;
        Enable(dialog);
        return 1;
    }
};

// --- Ending (262) ---

struct RepeatEndingDialog {
    static constexpr int kText = 6, kNext = 8, kPasses = 10, kIndividual = 11, kActOff = 12, kAction = 13,
                         kBackLabel = 14, kBackOption = 17;
    // Points at the working copy in RunEndingDialog. Init and Command may therefore change the
    // record freely: nothing reaches the caller unless the dialog ends with OK.
    EndingDialogData* data = nullptr;
    DlgPopupControl action;
    // The action entry in force before the latest change. When CBN_SELCHANGE arrives the popup
    // already shows the new entry, so the old one has to be remembered here.
    int previous = 1;
    RepeatStaffListControls staff{18, 19, 20, 21, 22};

    // Entry 2 is the one action with a number to type. The number comes from the record, so
    // whoever wants typed text to survive must store it in nextEnd before calling this; the other
    // entries blank the field.
    void ShowNext(HWND dialog, int selection) {
        ShowWindow(GetDlgItem(dialog, kBackLabel), SW_HIDE);
        if (selection == 2) {
            SetDlgItemEnabled(dialog, kNext, true);
            if (data->record.nextEnd() > 0)
                SetDlgItemTextW(dialog, kNext, GetMeasureNumberText(data->record.nextEnd()).GetText());
            else
                SetRepeatItemInt(dialog, kNext, data->record.nextEnd());
        } else {
            SetDlgItemTextW(dialog, kNext, u"");
            SetDlgItemEnabled(dialog, kNext, false);
        }
    }
    void Init(HWND dialog) {
        RepeatEndingStart& r = data->record;
        // With rangeAndOption the title names one measure or the first and last of a range, and
        // the back-repeat box is offered. Otherwise the dialog gets a fixed title and the box is
        // hidden, and Read then leaves backRepeat alone.
        if (data->rangeAndOption) {
            if (data->first == data->last) {
                SetRepeatTitleWithMeasure(dialog, data->first);
            } else {
                CString format;
                format.LoadString(LibraryString::EndingRangeTitle);
                SetWindowTextW(dialog,
                               ScvUString::Format(format.Str().c_str(), GetMeasureNumberText(data->first).GetText(),
                                                  GetMeasureNumberText(data->last).GetText())
                                   .GetText());
            }
            RepeatCheck(dialog, kBackOption, data->backRepeat);
        } else {
            CString title;
            title.LoadString(LibraryString::EndingTitle);
            SetWindowTextW(dialog, title.Str().c_str());
            ShowWindow(GetDlgItem(dialog, kBackOption), SW_HIDE);
        }
        RepeatCheck(dialog, kActOff, r.Flags() & kActOffRepeats);
        RepeatCheck(dialog, kIndividual, r.IsIndividuallyPositioned());
        SetDlgItemTextW(dialog, kText, data->text.GetText());
        action.Attach(dialog, kAction, kActionList);
        int selection = 1;
        // Maps the record's mode to a popup entry: mode 1 to entry 2, mode 5 to entry 3, and mode
        // 4 to entry 2 if the next ending is -1, else to entry 1. Any other mode shows as entry 1.
        // Modes 0 and 5 carry no number, so nextEnd is cleared in the working copy.
        switch (r.GetMode()) {
        case 1:
            selection = 2;
            break;
        case 4:
            selection = r.nextEnd() == -1 ? 2 : 1;
            break;
        case 5:
            r.nextEnd() = 0;
            selection = 3;
            break;
        case 0:
            r.nextEnd() = 0;
            break;
        default:
            break;
        }
        action.SetSelection(selection);
        // Must match the popup before the first command arrives, or the first change of entry
        // would treat the number field wrongly.
        previous = selection;
        ShowNext(dialog, selection);
        const std::string passes = FormatShortList(data->passes);
        SetDlgItemTextA(dialog, kPasses, passes.c_str());
        staff.Init(dialog, r.IsTopStaffOnly(), r.GetStaffList());
        staff.Enable(dialog);
    }
    bool Read(HWND dialog) {
        RepeatEndingStart& r = data->record;
        std::string passes = RepeatItemText8(dialog, kPasses);
        if (passes.size() > 1024)
            passes.resize(1024);
        // The list is parsed leniently and capped at kMostRepeatPasses; text without any positive
        // number gives an empty list.
        data->passes = ParseShortList(passes, kMostRepeatPasses);
        data->text = ScvUString(RepeatItemText(dialog, kText).c_str());
        switch (action.GetSelection()) {
        case 2: {
            // The same reading as for the backward repeat's target: -1 selects mode 4, other
            // negative numbers become 0, and the rest is stored with mode 1.
            const int typed = RepeatItemInt(dialog, kNext);
            r.SetMode(typed == -1 ? 4 : 1);
            r.nextEnd() = static_cast<int16_t>(typed == -1 ? -1 : std::max(typed, 0));
            break;
        }
        case 3:
            r.nextEnd() = 0;
            r.SetMode(5);
            break;
        default:
            r.nextEnd() = 0;
            r.SetMode(0);
            break;
        }
        // An ending made here has pass condition 1 whatever action was chosen; the passes
        // themselves are in data->passes.
        r.SetPassCondition(1);
        r.words[RepeatEndingStart::kFlagWord] =
            static_cast<int16_t>(RepeatWithBit(r.Flags(), kActOffRepeats, RepeatChecked(dialog, kActOff)));
        // Compared first, so the positioning is set only on a real change; the first measure of
        // the range is the one handed over.
        if (RepeatChecked(dialog, kIndividual) != r.IsIndividuallyPositioned())
            r.SetIndividualPositioning(RepeatChecked(dialog, kIndividual), static_cast<uint16_t>(data->first));
        staff.Read(dialog, r);
        if (data->rangeAndOption)
            data->backRepeat = RepeatChecked(dialog, kBackOption);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (staff.EditLists(dialog, id))
            return 1;
        if (id == kAction && code == CBN_SELCHANGE) {
            // Saves the typed number before ShowNext blanks the field. With 12 typed, a change to
            // entry 3 and back to 2 brings up measure 12 again. When the old entry was not 2 the
            // field is blank and would read as 0, so it is not taken.
            if (previous == 2)
                data->record.nextEnd() = static_cast<int16_t>(RepeatItemInt(dialog, kNext));
            previous = action.GetSelection();
            ShowNext(dialog, previous);
            SetFocus(GetDlgItem(dialog, kNext));
            return 1;
        }
        staff.Enable(dialog);
        return 0;
    }
};

// --- Element choice (261) ---

struct RepeatSelectDialog {
    // The four special radios 40 to 43 stand for the elements -2 to -5, in that order; the list
    // holds the text-repeat definitions, whose elements are their positive numbers.
    static constexpr int kList = 80, kFirstSpecial = 40, kLastSpecial = 43, kCreate = 21, kEdit = 20, kDuplicate = 30,
                         kDelete = 11, kMoveUp = 12, kMoveDown = 13;
    // The current choice, positive for a definition and negative for a special element.
    // ChooseRepeatElement returns it after OK.
    int16_t element = kForwardRepeat;
    // Definition numbers by list row. FillList rebuilds it along with the list box, and the two
    // must stay in step because rows are used as indexes into it.
    std::vector<int16_t> definitions;
    void FillList(HWND dialog) {
        HWND list = GetDlgItem(dialog, kList);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        definitions.clear();
        // Stops at the first number without a definition: with 1, 2 and 4 defined, rows appear for
        // 1 and 2.
        for (int16_t n = 1; n < kMostDefinitions && TextRepeatDef::Exists(n); ++n) {
            ScvUString text;
            TextRepeatDef::LoadText(n, text);
            const std::u16string row = u"" + std::u16string(text.GetText());
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
            definitions.push_back(n);
        }
    }
    // Gives -1 both for no selection (LB_ERR is negative) and for a row beyond the definitions, so
    // callers need just the one test before indexing.
    int SelectedRow(HWND dialog) const {
        const auto row = static_cast<int>(SendMessageW(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0));
        return row >= 0 && row < static_cast<int>(definitions.size()) ? row : -1;
    }
    void UpdateButtons(HWND dialog) {
        const int row = SelectedRow(dialog);
        for (int id : {kEdit, kDuplicate, kDelete})
            SetDlgItemEnabled(dialog, id, row >= 0);
        SetDlgItemEnabled(dialog, kMoveUp, row > 0);
        // Moving down needs a row beneath: with three definitions, rows 0 and 1 can move down and
        // row 2 cannot.
        SetDlgItemEnabled(dialog, kMoveDown, row >= 0 && row + 1 < static_cast<int>(definitions.size()));
    }
    // An unknown number changes nothing, neither the choice nor the list box. For a known one the
    // special radios are cleared by passing 0, an id outside their range, so list and radios never
    // show two choices at once.
    void SelectDefinition(HWND dialog, int16_t number) {
        const auto at = std::find(definitions.begin(), definitions.end(), number);
        if (at == definitions.end())
            return;
        element = number;
        SendMessageW(GetDlgItem(dialog, kList), LB_SETCURSEL, static_cast<WPARAM>(at - definitions.begin()), 0);
        CheckRadioButton(dialog, kFirstSpecial, kLastSpecial, 0);
    }
    // A definition edited in the definition dialog (a new one from source 0, a copy of source when duplicating),
    // saved in an edit of its own, and selected.
    void EditDefinition(HWND dialog, int16_t number, int16_t source) {
        // Creating comes with number and source both 0, and LoadTextRepeatDefinition then returns
        // a fresh definition under a free number. A duplicate is loaded from its source and gets a
        // free number before the dialog opens, so saving it does not touch the source.
        TextRepeatDefDialogData data = LoadTextRepeatDefinition(source != 0 ? source : number);
        if (source != 0)
            data.number = FreeTextRepeatDefinition();
        if (!RunTextRepeatDefDialog(data, dialog))
            return;
        // The transaction begins only after the dialog has closed, because the dialog's enclosure
        // button starts and cancels a transaction of its own. The save runs while the arguments
        // are evaluated, so it lies inside this one, and its result tells the end call whether it
        // worked.
        StartEditTransaction(LibraryString::EditRepeatCaption);
        EndEditTransaction(SaveTextRepeatDefinition(data), true);
        FillList(dialog);
        SelectDefinition(dialog, data.number);
        UpdateButtons(dialog);
    }
    // The selected definition deleted, or moved one row up or down, as one undo step; the moved definition stays
    // selected, after a deletion the row that took its place (the forward repeat when none is left).
    void ChangeDefinitions(HWND dialog, int id) {
        const int row = SelectedRow(dialog);
        // Only a move uses the neighbouring row, so its range is not tested for a deletion.
        // Without a selection, or for a move past either end, nothing happens and no undo step
        // begins.
        const int other = id == kMoveUp ? row - 1 : row + 1;
        if (row < 0 || (id != kDelete && (other < 0 || other >= static_cast<int>(definitions.size()))))
            return;
        const int16_t number = definitions[static_cast<size_t>(row)];
        const int16_t swapped = id == kDelete ? int16_t{0} : definitions[static_cast<size_t>(other)];
        StartEditTransaction(LibraryString::EditRepeatCaption);
        EndEditTransaction(
            id == kDelete ? DeleteTextRepeatDefinition(number) : SwapTextRepeatDefinitions(number, swapped), true);
        FillList(dialog);
        // A move exchanges the contents of two numbers, so the moved definition is now found under
        // the neighbour's number. Moving number 3 up swaps it with 2, and 2 is selected
        // afterwards.
        if (id != kDelete) {
            SelectDefinition(dialog, swapped);
        } else if (!definitions.empty()) {
            // The row is capped at the new last one: deleting row 4 of five leaves rows 0 to 3,
            // and row 3 is selected.
            SelectDefinition(dialog, definitions[std::min(static_cast<size_t>(row), definitions.size() - 1)]);
        } else {
            element = kForwardRepeat;
            CheckRadioButton(dialog, kFirstSpecial, kLastSpecial, kFirstSpecial);
        }
        UpdateButtons(dialog);
        SetFocus(GetDlgItem(dialog, kList));
    }
    void Init(HWND dialog) {
        HWND list = GetDlgItem(dialog, kList);
        FillList(dialog);
        // A definition may no longer exist; the choice then falls back to the forward repeat. This
        // has to come before the test for negative elements, which checks the radio for that
        // fallback as well.
        if (element > 0) {
            const auto at = std::find(definitions.begin(), definitions.end(), element);
            if (at != definitions.end())
                SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at - definitions.begin()), 0);
            else
                element = kForwardRepeat;
        }
        // Elements count down while ids count up: -2 gives 40 and -5 gives 43. Command uses the
        // inverse.
        if (element < 0)
            CheckRadioButton(dialog, kFirstSpecial, kLastSpecial, kFirstSpecial + (kForwardRepeat - element));
        UpdateButtons(dialog);
        SetFocus(list);
    }
    bool Read(HWND dialog) {
        const auto row = static_cast<int>(SendMessageW(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0));
        // The list row counts only while a definition is the current choice, so a chosen special
        // element is not replaced by a row.
        if (row >= 0 && row < static_cast<int>(definitions.size()) && element > 0)
            element = definitions[static_cast<size_t>(row)];
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (id == kCreate || id == kEdit || id == kDuplicate) {
            const int row = SelectedRow(dialog);
            if (id == kCreate)
                EditDefinition(dialog, 0, 0);
            else if (row >= 0)
                EditDefinition(dialog, definitions[static_cast<size_t>(row)],
                               id == kDuplicate ? definitions[static_cast<size_t>(row)] : int16_t{0});
            return 1;
        }
        if (id == kDelete || id == kMoveUp || id == kMoveDown) {
            ChangeDefinitions(dialog, id);
            return 1;
        }
        if (id >= kFirstSpecial && id <= kLastSpecial) {
            // The list selection is cleared so that the edit, delete and move buttons, which act
            // on the selected row, are switched off for a special element.
            element = static_cast<int16_t>(kForwardRepeat - (id - kFirstSpecial));
            SendMessageW(GetDlgItem(dialog, kList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            UpdateButtons(dialog);
            if (code == BN_DOUBLECLICKED)
                EndDialogWithResult(dialog, IDOK);
            return 1;
        }
        // The choice is stored before the double click ends the dialog, so OK by double click
        // returns the row that was clicked.
        if (id == kList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const auto row = static_cast<int>(SendMessageW(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0));
            if (row >= 0 && row < static_cast<int>(definitions.size())) {
                element = definitions[static_cast<size_t>(row)];
                CheckRadioButton(dialog, kFirstSpecial, kLastSpecial, 0);
            }
            UpdateButtons(dialog);
            if (code == LBN_DBLCLK)
                EndDialogWithResult(dialog, IDOK);
            return 1;
        }
        return 0;
    }
};

// --- Text-repeat definition (260) ---

struct TextRepeatDefinitionDialog {
    // The justification radios run left, right, centre, in the order of their ids and of the
    // stored codes 0, 1 and 2.
    static constexpr int kText = 6, kPlaceholder = 7, kKeepsFont = 9, kEnclosure = 10, kEncloseButton = 11,
                         kFontButton = 12, kFontName = 13, kLeft = 14, kRight = 15, kCentre = 16;
    // Entries of the placeholder popup: pass numbers, the target's text, the target's measure.
    static constexpr int kTargetTextEntry = 2;
    // The working copy of RunTextRepeatDefDialog. The font and the two flags set by SetFlag are
    // written to it during the dialog; text, placeholder and justification follow in Read.
    TextRepeatDefDialogData* data = nullptr;
    DlgPopupControl placeholder, enclosure;

    void ShowFont(HWND dialog) {
        char name[256] = {};
        FontDescriptionText(MENSORFONT{data->record.font, data->record.size, static_cast<uint16_t>(data->record.efx)},
                            name, static_cast<int>(sizeof name), true, true);
        SetDlgItemTextA(dialog, kFontName, name);
    }
    // The box makes sense just for the target's text, so with another entry it is unchecked and
    // disabled. The record's bit is not touched here, so returning to that entry brings the user's
    // earlier setting back.
    void EnableKeepsFont(HWND dialog) {
        const bool target = placeholder.GetSelection() == kTargetTextEntry;
        SetDlgItemEnabled(dialog, kKeepsFont, target);
        RepeatCheck(dialog, kKeepsFont, target && data->record.KeepsFont());
    }
    // Entry 1 is no enclosure; the others are the shapes in their order.
    void ShowEnclosure(HWND dialog) {
        // Both the definition's flag and a real shape are needed to show an enclosure. Shape codes
        // are one below the popup entries: shape 2 is entry 3.
        const bool on = data->record.IsEnclosed() && data->enclosure.GetShape() != EnclosureSpec::kNone;
        enclosure.SetSelection(on ? data->enclosure.GetShape() + 1 : 1);
        SetDlgItemEnabled(dialog, kEncloseButton, enclosure.GetSelection() != 1);
    }
    void SetFlag(uint16_t bit, bool on) {
        data->record.flag = static_cast<int16_t>(RepeatWithBit(static_cast<uint16_t>(data->record.flag), bit, on));
    }
    void Init(HWND dialog) {
        SetDlgItemTextW(dialog, kText, data->text.GetText());
        ShowFont(dialog);
        placeholder.Attach(dialog, kPlaceholder, kPlaceholderList);
        // The stored kind counts from 0 and the popup from 1; Read subtracts the 1 again. The
        // popup must be set before EnableKeepsFont, which looks at its entry.
        placeholder.SetSelection(data->record.GetPlaceholderKind() + 1);
        EnableKeepsFont(dialog);
        enclosure.Attach(dialog, kEnclosure, kEnclosureList);
        ShowEnclosure(dialog);
        const int justification = data->record.GetJustification();
        CheckRadioButton(dialog, kLeft, kCentre, justification == 1 ? kRight : justification == 2 ? kCentre : kLeft);
    }
    bool Read(HWND dialog) {
        TextRepeatDef& r = data->record;
        data->text = ScvUString(RepeatItemText(dialog, kText).c_str());
        // The fields of more than one bit are cleared first because the new values are ORed in.
        // Bits of the flag word that this dialog does not show pass through unchanged.
        uint16_t flag = static_cast<uint16_t>(r.flag) &
                        static_cast<uint16_t>(~(TextRepeatDef::kPlaceholderMask | TextRepeatDef::kJustificationMask));
        // The clamp keeps the value within its field whatever the popup returns: entry 2 becomes
        // kind 1, and no selection becomes kind 0.
        flag |=
            static_cast<uint16_t>(std::clamp(placeholder.GetSelection() - 1, 0, 2) << TextRepeatDef::kPlaceholderShift);
        flag = RepeatWithBit(flag, TextRepeatDef::kKeepsFont, RepeatChecked(dialog, kKeepsFont));
        flag |= static_cast<uint16_t>(RepeatChecked(dialog, kRight) ? 1 : RepeatChecked(dialog, kCentre) ? 2 : 0);
        const int entry = enclosure.GetSelection();
        // Without an enclosure the definition's enclosure record goes when it is saved.
        if (entry <= 1) {
            flag = RepeatWithBit(flag, TextRepeatDef::kEnclosed, false);
        } else {
            flag = RepeatWithBit(flag, TextRepeatDef::kEnclosed, true);
            // An enclosure that was off has no design yet, so it gets the defaults before the
            // shape chosen in the popup is put in. An existing design keeps its other settings and
            // changes just its shape bits.
            if (data->enclosure.GetShape() == EnclosureSpec::kNone)
                data->enclosure.SetDefaults();
            data->enclosure.flag = static_cast<uint16_t>((data->enclosure.flag & ~EnclosureSpec::kShapeMask) |
                                                         std::min(entry - 1, EnclosureSpec::kMostCorners));
        }
        r.flag = static_cast<int16_t>(flag);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (id == kPlaceholder && code == CBN_SELCHANGE) {
            EnableKeepsFont(dialog);
            return 1;
        }
        if (id == kKeepsFont) {
            // Stored at once and not only on OK, because EnableKeepsFont rebuilds the box from the
            // record each time the placeholder entry changes.
            SetFlag(TextRepeatDef::kKeepsFont, RepeatChecked(dialog, kKeepsFont));
            return 1;
        }
        if (id == kEnclosure && code == CBN_SELCHANGE) {
            SetDlgItemEnabled(dialog, kEncloseButton, enclosure.GetSelection() != 1);
            return 1;
        }
        if (id == kEncloseButton) {
            // Passes the shape chosen in the popup and the text as typed so far, neither of which
            // need be in the working copy yet, so the enclosure dialog starts from what the user
            // sees.
            int shape = enclosure.GetSelection() - 1;
            const bool on = EditTextRepeatEnclosure(ScvUString(RepeatItemText(dialog, kText).c_str()), shape,
                                                    data->enclosure, dialog, *data);
            // ShowEnclosure reads the record's flag, so the flag must be set first. The popup then
            // shows the enclosure held in the data.
            SetFlag(TextRepeatDef::kEnclosed, on);
            ShowEnclosure(dialog);
            return 1;
        }
        if (id == kFontButton) {
            // The font dialog edits a copy, and the record takes the three parts over only when it
            // reports true.
            MENSORFONT font{data->record.font, data->record.size, static_cast<uint16_t>(data->record.efx)};
            if (RunFontDialog(dialog, font, ScvUString(RepeatItemText(dialog, kText).c_str()), true, true)) {
                data->record.font = font.font;
                data->record.size = font.size;
                data->record.efx = static_cast<int16_t>(font.efx);
                ShowFont(dialog);
                SetFocus(GetDlgItem(dialog, IDOK));
            }
            return 1;
        }
        return 0;
    }
};

// --- Text repeat at a measure (265) ---

struct TextRepeatAssignDialog {
    static constexpr int kDefinition = 6, kTargetCombo = 9, kFollows = 10, kTarget = 11, kBackLabel = 12, kNoJump = 15,
                         kIndividual = 16, kAlways = 17, kOnPasses = 18, kWhileBelow = 19, kStop = 20, kPasses = 22,
                         kResetPasses = 24, kActOff = 25, kHorizontal = 29, kVertical = 30, kCount = 31, kStopPass = 32;
    TextRepeatAssignDialogData* data = nullptr;
    DlgPopupControl target;
    // The target entry that the number field is currently written in: 1 a definition number, 2 a
    // measure, 3 measures back, 4 measures forward. It lags behind the popup during a change so
    // that ShownMeasure can still interpret the old number.
    int mode = 2;
    RepeatStaffListControls staff{33, 34, 35, 36, 37};

    // The value shown for a target mode from an absolute measure (mode 1 shows the definition number).
    void ShowTarget(HWND dialog, int newMode, int measure) {
        const int here = data->measure;
        switch (newMode) {
        case 1:
            SetRepeatItemInt(dialog, kTarget, data->record.target());
            break;
        case 2:
            SetRepeatItemInt(dialog, kTarget, measure);
            break;
        case 3:
            // Distances are taken from the measure of the repeat. At measure 20, target 12 shows
            // as 8 for entry 3 and as -8 for entry 4.
            SetRepeatItemInt(dialog, kTarget, here - measure);
            break;
        default:
            SetRepeatItemInt(dialog, kTarget, measure - here);
            break;
        }
        ShowWindow(GetDlgItem(dialog, kBackLabel), newMode >= 3 ? SW_SHOW : SW_HIDE);
    }
    // The inverse of ShowTarget: turns the number in the field into an absolute measure by the old
    // entry. At measure 20, an 8 under entry 3 gives 12 and under entry 4 gives 28. A definition
    // number has no measure and gives 0.
    int ShownMeasure(HWND dialog) const {
        const int value = RepeatItemInt(dialog, kTarget);
        switch (mode) {
        case 2:
            return value;
        case 3:
            return data->measure - value;
        case 4:
            return data->measure + value;
        default:
            return 0;
        }
    }
    void Init(HWND dialog) {
        TextRepeatAssign& r = data->record;
        SetRepeatTitleWithMeasure(dialog, data->measure);
        SetRepeatItemInt(dialog, kDefinition, r.repnum());
        target.Attach(dialog, kTargetCombo, kAssignTargetList);
        const int jump = r.GetJumpMode();
        // The two relative entries share jump mode 2 and are told apart by the sign of the target,
        // with 0 counted as forward. Jump modes 1, 4 and 5 show the plain measure entry.
        mode = jump == 3 ? 1 : jump == 2 ? (r.target() < 0 ? 3 : 4) : 2;
        target.SetSelection(mode);
        if (mode == 1)
            SetRepeatItemInt(dialog, kTarget, r.target());
        else if (mode == 2)
            SetRepeatItemInt(dialog, kTarget, r.target());
        else
            SetRepeatItemInt(dialog, kTarget, mode == 3 ? -r.target() : r.target());
        ShowWindow(GetDlgItem(dialog, kBackLabel), mode >= 3 ? SW_SHOW : SW_HIDE);
        SetRepeatItemInt(dialog, kStopPass, 2);
        SetRepeatItemInt(dialog, kCount, 2);
        SetRepeatItemInt(dialog, kPasses, 1);
        const int condition = (r.Flags() & kPassConditionMask) >> kPassConditionShift;
        int radio = kAlways;
        // The jump mode is examined before the pass condition because Read stores a stop with
        // condition 1 as well; tested the other way round, a stop would appear as an ordinary jump
        // on given passes.
        if (jump == 4) {
            radio = kStop;
            SetRepeatItemInt(dialog, kStopPass, r.actuate());
        } else if (jump == 5) {
            radio = kNoJump;
        } else if (condition == 1) {
            radio = kOnPasses;
            // A list of several passes is kept in data->passes and marked by the flag; a single
            // pass is in the record's actuate field. An empty list falls back to that field.
            if ((r.Flags() & TextRepeatAssign::kUsesDefinitionPasses) && !data->passes.empty())
                SetDlgItemTextA(dialog, kPasses, FormatShortList(data->passes).c_str());
            else
                SetRepeatItemInt(dialog, kPasses, r.actuate());
        } else if (condition == 2) {
            radio = kWhileBelow;
            SetRepeatItemInt(dialog, kCount, r.actuate());
        }
        // The id range 15 to 20 also takes in 16, the individual-positioning box. That box is
        // therefore set after this call, and the order should be kept.
        CheckRadioButton(dialog, kNoJump, kStop, radio);
        RepeatCheck(dialog, kActOff, r.Flags() & kActOffRepeats);
        RepeatCheck(dialog, kFollows, r.Flags() & kFollowsMeasures);
        RepeatCheck(dialog, kResetPasses, r.Flags() & kResetPasses);
        RepeatCheck(dialog, kIndividual, r.IsIndividuallyPositioned());
        SetRepeatItemInt(dialog, kHorizontal, r.horzPos());
        SetRepeatItemInt(dialog, kVertical, r.vertPos());
        staff.Init(dialog, r.IsTopStaffOnly(), r.GetStaffList());
        Enable(dialog);
    }
    void Enable(HWND dialog) {
        const bool stop = RepeatChecked(dialog, kStop), none = RepeatChecked(dialog, kNoJump);
        SetDlgItemEnabled(dialog, kPasses, RepeatChecked(dialog, kOnPasses));
        SetDlgItemEnabled(dialog, kCount, RepeatChecked(dialog, kWhileBelow));
        SetDlgItemEnabled(dialog, kStopPass, stop);
        SetDlgItemEnabled(dialog, kResetPasses, RepeatChecked(dialog, kWhileBelow));
        // A stop or a repeat without a jump goes nowhere, so the target controls are disabled
        // together.
        for (int id : {kTargetCombo, kTarget, kBackLabel, kFollows})
            SetDlgItemEnabled(dialog, id, !stop && !none);
        staff.Enable(dialog);
    }
    bool Read(HWND dialog) {
        TextRepeatAssign& r = data->record;
        const int value = RepeatItemInt(dialog, kTarget);
        // Mode, condition and the pass-list mark are cleared and built again from the controls in
        // a local copy; SetFlags stores the result near the end.
        uint16_t flags = r.Flags() & static_cast<uint16_t>(~(TextRepeatAssign::kModeMask | kPassConditionMask |
                                                             TextRepeatAssign::kUsesDefinitionPasses));
        int jump = 1, condition = 0;
        switch (target.GetSelection()) {
        // Entries 3 and 4 both give jump mode 2, with the direction in the sign. A plain measure
        // is raised to at least 0. The target is stored even if a radio below replaces the jump
        // mode with 4 or 5.
        case 1:
            r.target() = static_cast<int16_t>(value), jump = 3;
            break;
        case 3:
            r.target() = static_cast<int16_t>(-value), jump = 2;
            break;
        case 4:
            r.target() = static_cast<int16_t>(value), jump = 2;
            break;
        default:
            r.target() = static_cast<int16_t>(std::max(value, 0)), jump = 1;
            break;
        }
        if (RepeatChecked(dialog, kNoJump)) {
            jump = 5;
        } else if (RepeatChecked(dialog, kOnPasses)) {
            condition = 1;
            data->passes = ParseShortList(RepeatItemText8(dialog, kPasses), kMostRepeatPasses);
            // More than one pass needs the list, so the flag is set and the actuate field holds
            // the first one. "1, 3-5" gives passes 1, 3, 4, 5 with actuate 1; "2" alone gives
            // actuate 2 without the flag; an empty list counts as pass 1.
            if (data->passes.size() > 1)
                flags |= TextRepeatAssign::kUsesDefinitionPasses;
            r.actuate() = data->passes.empty() ? int16_t{1} : data->passes.front();
        } else if (RepeatChecked(dialog, kWhileBelow)) {
            condition = 2;
            r.actuate() = static_cast<int16_t>(std::max(RepeatItemInt(dialog, kCount), 1));
        } else if (RepeatChecked(dialog, kStop)) {
            // A stop is jump mode 4 under condition 1, replacing the mode taken from the target
            // popup; Init relies on this pairing.
            condition = 1, jump = 4;
            r.actuate() = static_cast<int16_t>(RepeatItemInt(dialog, kStopPass));
        }
        flags =
            static_cast<uint16_t>(flags | (jump << TextRepeatAssign::kModeShift) | (condition << kPassConditionShift));
        flags = RepeatWithBit(flags, kResetPasses, RepeatChecked(dialog, kResetPasses));
        flags = RepeatWithBit(flags, kActOffRepeats, RepeatChecked(dialog, kActOff));
        flags = RepeatWithBit(flags, SEPARATE_USER::kIndividualPositioning, RepeatChecked(dialog, kIndividual));
        flags = RepeatWithBit(flags, kFollowsMeasures, RepeatChecked(dialog, kFollows));
        // The staff choice goes into the local flags as well, so that SetFlags stores it with the
        // rest. With none of the three radios checked, the record keeps its flag and its list.
        if (RepeatChecked(dialog, staff.every) || RepeatChecked(dialog, staff.top) ||
            RepeatChecked(dialog, staff.list)) {
            flags = RepeatWithBit(flags, SEPARATE_USER::kTopStaffOnly, RepeatChecked(dialog, staff.top));
            r.words[6] = RepeatChecked(dialog, staff.list) ? static_cast<int16_t>(staff.lists.GetSelectedValue()) : 0;
        }
        r.SetFlags(flags);
        r.horzPos() = static_cast<int16_t>(RepeatItemInt(dialog, kHorizontal));
        r.vertPos() = static_cast<int16_t>(RepeatItemInt(dialog, kVertical));
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (staff.EditLists(dialog, id))
            return 1;
        if (id == kTargetCombo && code == CBN_SELCHANGE) {
            // The field must be read before mode changes, since the old entry decides what the
            // number means. The measure is then written out again for the new entry, so the target
            // stays the same when switching between the measure entries.
            const int measure = ShownMeasure(dialog);
            mode = target.GetSelection();
            ShowTarget(dialog, mode, measure);
            return 1;
        }
        Enable(dialog);
        return 0;
    }
};

} // namespace

// Writes ascending runs of three or more as a range and shorter ones singly: 1, 2, 5, 6, 7 becomes
// "1, 2, 5-7". The list ends at the first 0 or at kMostRepeatPasses values, whichever comes first,
// and an empty list gives an empty string.
std::string FormatShortList(const std::vector<int16_t>& values) {
    std::string out;
    size_t i = 0;
    const size_t n = std::min(values.size(), kMostRepeatPasses);
    while (i < n && values[i] != 0) {
        size_t j = i;
        // Extends j to the last value that follows on by exactly 1; a 0 or a repeated value ends
        // the run.
        while (j + 1 < n && values[j + 1] != 0 && values[j + 1] == values[j] + 1)
            ++j;
        if (!out.empty())
            out += ", ";
        if (j - i >= 2) {
            out += std::to_string(values[i]) + "-" + std::to_string(values[j]);
            i = j + 1;
        } else {
            out += std::to_string(values[i]);
            ++i;
        }
    }
    return out;
}

// Accepts what FormatShortList writes and looser input: any character that does not start a number
// acts as a separator. Order and duplicates are kept, zeros are dropped, and at most the given
// count of values is returned.
std::vector<int16_t> ParseShortList(const std::string& text, size_t most) {
    std::vector<int16_t> out;
    size_t i = 0;
    auto number = [&](long& value) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Capping at every digit keeps the sum small and the result within int16_t, however
            // many digits are typed.
            value = std::min(value * 10 + (text[i] - '0'), 32767L);
            ++i;
        }
        return true;
    };
    while (i < text.size() && out.size() < most) {
        long first = 0, last = 0;
        if (!number(first)) {
            // Skipping one character on failure guarantees progress, so unreadable text cannot
            // hold the loop in place.
            ++i;
            continue;
        }
        last = first;
        while (i < text.size() && text[i] == ' ')
            ++i;
        // A hyphen after a number opens a range; without a second number it is ignored, so "3-"
        // gives 3.
        if (i < text.size() && text[i] == '-') {
            ++i;
            if (!number(last))
                last = first;
        }
        // The limit is tested inside the range as well, so "1-30000" stops at the permitted count.
        // A descending range such as "5-3" adds nothing.
        for (long v = first; v <= last && out.size() < most; ++v)
            if (v > 0)
                out.push_back(static_cast<int16_t>(v));
    }
    return out;
}

bool RunBackRepeatDialog(RepeatBack& record, int16_t measure, bool bracketControls) {
    BackRepeatDialogState dialog;
    // The dialog edits its own copy of the record, so Cancel leaves the caller's untouched.
    dialog.record = record;
    dialog.measure = measure;
    dialog.bracketControls = bracketControls;
    if (RunModalDialog(kBackRepeatTemplate, RecordDialogCallback<BackRepeatDialogState>, nullptr, &dialog,
                       ResourceLibraryHandle) != IDOK)
        return false;
    record = dialog.record;
    return true;
}

bool RunEndingDialog(EndingDialogData& data, HWND parent) {
    // Init already alters the record (it clears nextEnd for some modes), so the dialog must work
    // on a copy for Cancel to have no effect.
    EndingDialogData working = data;
    RepeatEndingDialog dialog;
    dialog.data = &working;
    if (RunModalDialog(kEndingTemplate, RecordDialogCallback<RepeatEndingDialog>, parent, &dialog,
                       ResourceLibraryHandle) != IDOK)
        return false;
    data = working;
    return true;
}

// Returns 0 on Cancel, which no element uses: definitions are positive and the special ones run
// from -2 to -5. Any other starting value, such as 0 or -1, opens on the forward repeat.
// Definitions edited, moved or deleted meanwhile stay so even after Cancel, since they were saved
// in their own edits.
int16_t ChooseRepeatElement(int16_t current) {
    RepeatSelectDialog dialog;
    dialog.element = current > 0 || (current <= kForwardRepeat && current >= kEndingElement) ? current : kForwardRepeat;
    if (RunModalDialog(kSelectTemplate, RecordDialogCallback<RepeatSelectDialog>, nullptr, &dialog,
                       ResourceLibraryHandle) != IDOK)
        return 0;
    return dialog.element;
}

bool RunTextRepeatAssignDialog(TextRepeatAssignDialogData& data) {
    // Passes and target are changed by Read in this copy and reach the caller together, after OK.
    TextRepeatAssignDialogData working = data;
    TextRepeatAssignDialog dialog;
    dialog.data = &working;
    if (RunModalDialog(kAssignTemplate, RecordDialogCallback<TextRepeatAssignDialog>, nullptr, &dialog,
                       ResourceLibraryHandle) != IDOK)
        return false;
    data = working;
    return true;
}

TextRepeatDefDialogData LoadTextRepeatDefinition(int16_t number) {
    TextRepeatDefDialogData data;
    // A number of 0 or one that cannot be loaded falls through to a new definition, so the result
    // always describes something that can be edited. Its number may then differ from the one asked
    // for.
    if (number > 0 && data.record.Load(number)) {
        data.number = number;
        TextRepeatDef::LoadText(number, data.text);
        // A definition without a stored enclosure gets a default-constructed one, whatever a
        // failed load may have left behind.
        if (!data.enclosure.LoadForTextRepeat(number))
            data.enclosure = EnclosureSpec{};
        return data;
    }
    // A new definition: the first free number, in the default text font, left-justified, showing pass numbers.
    data.number = FreeTextRepeatDefinition();
    const MENSORFONT font = DefaultFontOfKind(kTextRepeatFontKind);
    data.record.font = font.font;
    data.record.size = font.size;
    data.record.efx = static_cast<int16_t>(font.efx);
    return data;
}

// Does not open a transaction; the caller provides it and passes the result to its end. Numbers
// outside 1 to 32766 are refused, among them the 32767 that FreeTextRepeatDefinition returns when
// none is free.
bool SaveTextRepeatDefinition(const TextRepeatDefDialogData& data) {
    if (data.number <= 0 || data.number >= kMostDefinitions || !data.record.Save(data.number) ||
        !TextRepeatDef::SaveText(data.number, data.text))
        return false;
    // Keeps flag and enclosure record in agreement: an enclosed definition stores its enclosure,
    // and one without has any earlier record deleted.
    if (data.record.IsEnclosed())
        return data.enclosure.SaveForTextRepeat(data.number);
    DeleteOtherInci(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(data.number), 0);
    return true;
}

bool RunTextRepeatDefDialog(TextRepeatDefDialogData& data, HWND parent) {
    TextRepeatDefDialogData working = data;
    TextRepeatDefinitionDialog dialog;
    dialog.data = &working;
    if (RunModalDialog(kDefinitionTemplate, RecordDialogCallback<TextRepeatDefinitionDialog>, parent, &dialog,
                       ResourceLibraryHandle) != IDOK)
        return false;
    // Hands the edited copy back without saving it to the document; that is left to
    // SaveTextRepeatDefinition.
    data = working;
    return true;
}

bool EditTextRepeatEnclosure(const ScvUString& text, int& shape, EnclosureSpec& enclosure, HWND dialog,
                             TextRepeatDefDialogData& data) {
    // The answer for the cases where nothing was designed: no free number, a cancelled dialog or a
    // failed load leave the enclosure on or off as it was.
    const bool wasOn = data.record.IsEnclosed() && enclosure.GetShape() != EnclosureSpec::kNone;
    // The enclosure dialog works on a record of the document: a scratch definition under a free number, which
    // goes again with the edit around it, so that nothing of it stays in the document or its undo steps.
    const int16_t scratch = FreeTextRepeatDefinition();
    if (scratch >= kMostDefinitions)
        return wasOn;
    StartEditTransaction(LibraryString::EditEnclosureCaption);
    data.record.Save(scratch);
    TextRepeatDef::SaveText(scratch, text);
    // Works on a copy, so the caller's enclosure changes only at the very end. The defaults go in
    // before the shape, so that a shape chosen in the popup replaces the default one.
    EnclosureSpec working = enclosure;
    if (working.GetShape() == EnclosureSpec::kNone)
        working.SetDefaults();
    if (shape > EnclosureSpec::kNone && shape <= EnclosureSpec::kMostCorners)
        working.flag = static_cast<uint16_t>((working.flag & ~EnclosureSpec::kShapeMask) | shape);
    working.SaveForTextRepeat(scratch);
    ReptEnclUpdate sample(scratch);
    const bool ok =
        RunEnclosureDialog(dialog, OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(scratch), &sample, nullptr);
    EnclosureSpec designed;
    // The design must be read back before the transaction is cancelled, since cancelling removes
    // the scratch records it is stored in.
    const bool read = ok && designed.LoadForTextRepeat(scratch);
    CancelEditTransaction();
    if (!read)
        return wasOn;
    shape = designed.GetShape();
    // Removing the enclosure in the dialog returns false and sets shape to none, but leaves the
    // caller's enclosure design as it was; the caller clears the definition's flag from the
    // result.
    if (shape == EnclosureSpec::kNone)
        return false;
    enclosure = designed;
    return true;
}
