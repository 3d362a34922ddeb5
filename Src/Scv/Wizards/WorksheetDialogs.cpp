/*
 * Runs the worksheet dialogs and commands on the current document: the option page, the
 * multiple-choice lists, the conflict messages, the offer of the menu, grading and the layer
 * switches. The option page parses the stored text, edits the data in memory and writes the whole
 * text back. The list dialog works on copies and replaces CurrentMultChoice() only when confirmed;
 * the page's next write then takes that list along. Combo entries count from 1 while types and
 * answers count from 0, hence the ones added and subtracted throughout. Grading and clearing the
 * colours change the score inside a KeptEdit scope and redraw the views after it closes.
 */
#include "Scv/Wizards/WorksheetDialogs.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/DocumentOptionsServices.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The multiple-choice type's entry of the type list, and the first entries of the answer and type combos.
constexpr int kMultChoiceEntry = WorksheetData::MultChoice + 1;
// For the playbacks combo this entry stands for a count not set, so the counts of the table begin
// at entry 2.
constexpr int kFirstEntry = 1;

// Reads at most kMostFieldText characters, since the call cuts longer text to the buffer and ends
// it with a null. The result is in the ANSI form in which the worksheet's data holds its texts.
std::string FieldText(HWND window, int id) {
    WCHAR text[WorksheetIds::kMostFieldText + 1] = {};
    GetDlgItemTextW(window, id, text, WorksheetIds::kMostFieldText + 1);
    return WideToAnsi(text);
}

void SetFieldText(HWND window, int id, const std::string& text) {
    SetDlgItemTextW(window, id, AnsiToWide(text).c_str());
}

HWND MainWindow() {
    return AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
}

std::u16string LoadedText(UINT id) {
    return LoadStringResourceText(id);
}

} // namespace

// The count at index 0 of the table is entry 2, the one at index 1 entry 3. A count that is not in
// the table, such as the -1 of a count not set, is shown as entry 1.
int WorksheetPlaybackEntry(int32_t count) {
    const auto* found = std::find(std::begin(kWorksheetPlaybackCounts), std::end(kWorksheetPlaybackCounts), count);
    return found == std::end(kWorksheetPlaybackCounts)
               ? kFirstEntry
               : kFirstEntry + 1 + static_cast<int>(found - std::begin(kWorksheetPlaybackCounts));
}

// The inverse of WorksheetPlaybackEntry: entry 2 gives index 0. Entry 1 gives index -1 and so the
// count -1, as does an entry past the end or no selection.
int32_t WorksheetPlaybackCount(int entry) {
    const int index = entry - kFirstEntry - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kWorksheetPlaybackCounts)))
        return -1;
    return kWorksheetPlaybackCounts[index];
}

// --- the option page -------------------------------------------------------------------------------------------

SVWorksheetsOptionsPage::SVWorksheetsOptionsPage()
    : SVScvOptionPropertyPage(WorksheetIds::kPage, LibraryString::WorksheetPageTitle,
                              LibraryString::WorksheetOptionsCaption) {
    ReadOptions();
}

// Parsing also makes the document's multiple-choice list the current one. Without a worksheet text
// the data goes back to its defaults, but the current list is left alone; OnTypeChange empties it
// when it is first needed.
void SVWorksheetsOptionsPage::ReadOptions() {
    const std::string text = LoadWorksheetText();
    worksheet = !text.empty();
    data = worksheet ? ParseWorksheetXML(text) : WorksheetData{};
}

void SVWorksheetsOptionsPage::ShowOptions() {
    // The page can be shown more than once; the combos are filled only while the type list is
    // still empty, so that entries are not added twice.
    if (GetComboCount(m_hWnd, WorksheetIds::kType) == 0) {
        FillComboFromResource(m_hWnd, WorksheetIds::kType, WorksheetIds::kTypeList);
        FillComboFromResource(m_hWnd, WorksheetIds::kPlaybacks, WorksheetIds::kPlaybackList);
    }
    SetDlgComboSelection(m_hWnd, WorksheetIds::kType, data.type + 1);
    SetDlgComboSelection(m_hWnd, WorksheetIds::kPlaybacks, WorksheetPlaybackEntry(data.numPlaybacks));
    SetItemCheck(WorksheetIds::kWorksheet, worksheet ? BST_CHECKED : BST_UNCHECKED);
    SetFieldText(m_hWnd, WorksheetIds::kQuestion, data.question);
    SetFieldText(m_hWnd, WorksheetIds::kComment, data.comment);
    SetItemCheck(WorksheetIds::kTempo, data.tempo ? BST_CHECKED : BST_UNCHECKED);
    // The order matters: this switches the whole range on or off, and OnTypeChange then narrows it
    // to the controls that suit the type.
    EnableWorksheetControls(worksheet);
    if (worksheet)
        OnTypeChange();
    // Set last, since ReadControls takes nothing from the controls before they have been given the
    // data.
    filled = true;
}

void SVWorksheetsOptionsPage::EnableWorksheetControls(bool on) {
    // The worksheet box itself lies in the range and stays enabled.
    for (int id = WorksheetIds::kFirstControl; id <= WorksheetIds::kLastControl; ++id)
        if (id != WorksheetIds::kWorksheet)
            EnableItem(id, on);
}

// Takes the controls into the data. The true/false answer and the correct choice are missing here
// because OnAnswerChange stores them as soon as they are picked.
void SVWorksheetsOptionsPage::ReadControls() {
    if (!filled)
        return;
    worksheet = IsItemChecked(WorksheetIds::kWorksheet);
    // With the box off the data keeps its former values; WriteOptions looks at the flag and saves
    // an empty text.
    if (!worksheet)
        return;
    data.question = FieldText(m_hWnd, WorksheetIds::kQuestion);
    data.comment = FieldText(m_hWnd, WorksheetIds::kComment);
    // Entries 1 to 3 become types 0 to 2. The clamp turns a selection below 1 into notation, so
    // that the type stays within the enum.
    data.type = std::clamp(GetDlgComboSelection(m_hWnd, WorksheetIds::kType), 1, kMultChoiceEntry) - 1;
    data.numPlaybacks = WorksheetPlaybackCount(GetDlgComboSelection(m_hWnd, WorksheetIds::kPlaybacks));
    data.tempo = IsItemChecked(WorksheetIds::kTempo);
}

void SVWorksheetsOptionsPage::WriteOptions() {
    // A document that stops being a worksheet keeps no question: it saves as a plain score again.
    SaveWorksheetText(worksheet ? MakeWorksheetXML(data) : std::string());
}

// Lets the base finish the page first and then looks for conflicts, which matter only to a
// notation question, as its answer is compared in the layers of the score.
void SVWorksheetsOptionsPage::OnOK() {
    // Copied before the base call, so that the test below uses the state the page had when OK was
    // pressed.
    const bool wrote = changed;
    SVScvOptionPropertyPage::OnOK();
    if (!wrote || !worksheet || data.type != WorksheetData::NotationType)
        return;
    WorksheetConflicts conflicts;
    if (FindWorksheetConflicts(conflicts)) {
        // The first true leaves out the line about a missing answer key; the second hides the
        // options button, which would open this same page again.
        WorksheetsFixConflictsDlg dialog(conflicts, true, true);
        dialog.DoModal();
    }
}

// Returns true for the page's own controls even when the notification is of no interest, and false
// for other ids, which are left to the caller.
bool SVWorksheetsOptionsPage::HandleCommand(int id, int code) {
    switch (id) {
    case WorksheetIds::kWorksheet:
        if (code == BN_CLICKED)
            OnWorksheetFlag();
        return true;
    case WorksheetIds::kType:
        if (code == CBN_SELCHANGE)
            OnTypeChange();
        return true;
    case WorksheetIds::kAnswer:
        if (code == CBN_SELCHANGE)
            OnAnswerChange();
        return true;
    case WorksheetIds::kEditLists:
        if (code == BN_CLICKED)
            OnEditLists();
        return true;
    case WorksheetIds::kTempo:
    case WorksheetIds::kQuestion:
    case WorksheetIds::kComment:
    case WorksheetIds::kPlaybacks:
        if (code == BN_CLICKED || code == EN_CHANGE || code == CBN_SELCHANGE)
            NoteChange();
        return true;
    default:
        return false;
    }
}

// The worksheet member is not changed here: until ReadControls runs it tells what the page last
// read, and OnTypeChange relies on that to know whether the document already had a list.
void SVWorksheetsOptionsPage::OnWorksheetFlag() {
    const bool on = IsItemChecked(WorksheetIds::kWorksheet);
    EnableWorksheetControls(on);
    if (on) {
        OnTypeChange();
        // The offer opens a dialog, so it is made only while the page is live. Its result does not
        // matter here: the worksheet is set up with or without the menu.
        if (live)
            OfferWorksheetsMenu();
    }
    NoteChange();
}

// Brings the answer controls in line with the chosen type, and may open the list dialog through
// FillAnswerCombo. When no list comes of that, the type goes back, so that a live page does not
// stay on multiple choice with an empty list.
void SVWorksheetsOptionsPage::OnTypeChange() {
    const int s = std::clamp(GetDlgComboSelection(m_hWnd, WorksheetIds::kType), 1, kMultChoiceEntry);
    const bool on = IsItemChecked(WorksheetIds::kWorksheet);
    EnableItem(WorksheetIds::kEditLists, on && s == kMultChoiceEntry);
    EnableItem(WorksheetIds::kAnswer, on && s != kFirstEntry);
    EnableItem(WorksheetIds::kAnswerLabel, on && s != kFirstEntry);
    // A document that is no worksheet yet starts from an empty list, once: the list made on this page stays.
    if (s == kMultChoiceEntry && !worksheet && !listStarted) {
        ResetCurrentMultChoice();
        listStarted = true;
    }
    // Kept before the new type is stored, to have something to return to if the list dialog is
    // cancelled.
    const int32_t stored = data.type;
    data.type = s - 1;
    FillAnswerCombo(data.type);
    // Example: from true/false (1) the user picks multiple choice (2) and cancels the empty list.
    // The type returns to 1, the combo to entry 2, and the answers are filled with true and false
    // again. If the former type was multiple choice itself, notation is taken, as returning to it
    // would still leave no answers.
    if (live && data.type == WorksheetData::MultChoice && CurrentMultChoice().answers.empty()) {
        // The lists were not confirmed: the question keeps its former kind.
        data.type = stored == WorksheetData::MultChoice ? WorksheetData::NotationType : stored;
        SetDlgComboSelection(m_hWnd, WorksheetIds::kType, data.type + 1);
        FillAnswerCombo(data.type);
        EnableItem(WorksheetIds::kEditLists, false);
        EnableItem(WorksheetIds::kAnswer, on && data.type != WorksheetData::NotationType);
    }
    NoteChange();
}

// Refills the answer combo for the type and selects the stored answer. Notation has no answers to
// pick, so for it the combo is just left empty.
void SVWorksheetsOptionsPage::FillAnswerCombo(int32_t type) {
    SendDlgItemMessageW(m_hWnd, WorksheetIds::kAnswer, CB_RESETCONTENT, 0, 0);
    if (type == WorksheetData::TrueFalse) {
        AddComboEntry(m_hWnd, WorksheetIds::kAnswer, LoadedText(LibraryString::WorksheetTrueAnswer).c_str());
        AddComboEntry(m_hWnd, WorksheetIds::kAnswer, LoadedText(LibraryString::WorksheetFalseAnswer).c_str());
        SetDlgComboSelection(m_hWnd, WorksheetIds::kAnswer, data.tfAnswer ? 1 : 2);
        return;
    }
    if (type != WorksheetData::MultChoice)
        return;
    // An empty list has nothing to offer, so the user is asked to make one first. If that is
    // cancelled, the list is still empty below, the combo stays empty and OnTypeChange takes the
    // type back.
    if (CurrentMultChoice().answers.empty() && live) {
        MultChoiceDialog dialog(this);
        dialog.DoModal();
    }
    // Fetched after the dialog, which replaces the current list when it is confirmed.
    const WorksheetAnswerList& list = CurrentMultChoice();
    for (const std::string& answer : list.answers)
        AddComboEntry(m_hWnd, WorksheetIds::kAnswer, AnsiToWide(answer).c_str());
    if (!list.answers.empty())
        SetDlgComboSelection(m_hWnd, WorksheetIds::kAnswer, list.FindCurrent() + 1);
}

// Stores the picked answer at once: for multiple choice in the current list, where entry 1 is
// answer 0, and otherwise in tfAnswer, where entry 1 is true and entry 2 false, in the order
// FillAnswerCombo added them.
void SVWorksheetsOptionsPage::OnAnswerChange() {
    const int selection = GetDlgComboSelection(m_hWnd, WorksheetIds::kAnswer);
    if (data.type == WorksheetData::MultChoice)
        CurrentMultChoice().SetCurrentFromIndex(selection - 1);
    else
        data.tfAnswer = selection == 1;
    NoteChange();
}

void SVWorksheetsOptionsPage::OnEditLists() {
    MultChoiceDialog dialog(this);
    // A cancelled dialog has changed only its own copies, so the page needs no update.
    if (dialog.DoModal() != IDOK)
        return;
    NoteChange();
    FillAnswerCombo(WorksheetData::MultChoice);
}

// --- the multiple-choice lists ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(MultChoiceDialog, SVScorvoDialog)
ON_NOTIFY(LVN_BEGINLABELEDITW, WorksheetIds::kAnswersTable, &MultChoiceDialog::OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, WorksheetIds::kAnswersTable, &MultChoiceDialog::OnEndLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, SVSubEdit::kControlId, &MultChoiceDialog::OnEndSubEdit)
END_MESSAGE_MAP()

MultChoiceDialog::MultChoiceDialog(CWnd* parent) : SVScorvoDialog(WorksheetIds::kMultChoiceTemplate, parent, false) {
    // The worksheet's own list comes first; the answers file adds the lists the user saved.
    lists.push_back(CurrentMultChoice());
    // A saved list with the same name as the worksheet's own is left out, so that the worksheet's
    // version is the one shown. An own list without a name keeps none of them out.
    ConfigFile answers(kWorksheetAnswersFileName, kFolderConfigFiles, false);
    if (answers.VerifyConfigFile(false, 0)) {
        kvLib::kvINIFile file(answers.File());
        for (WorksheetAnswerList& list : ReadAllAnswerLists(file))
            if (list.name != lists.front().name || lists.front().name.empty())
                lists.push_back(std::move(list));
    }
    // The dialog opens on the worksheet's own list, with its correct answer as the selected row.
    currentAnswer = lists.front().FindCurrent();
}

BOOL MultChoiceDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    table.Fill(this, m_hWnd, WorksheetIds::kAnswersTable);
    table.SetFullRowSelect();
    table.SetEditableColumn(0);
    Refresh();
    return TRUE;
}

// Rebuilds both the list box and the answers table from lists, currentList and currentAnswer.
// Methods that change these call it afterwards, so the controls hold nothing that the members do
// not, except an edit still open.
void MultChoiceDialog::Refresh() {
    SendDlgItemMessageW(m_hWnd, WorksheetIds::kLists, LB_RESETCONTENT, 0, 0);
    for (const WorksheetAnswerList& list : lists) {
        const std::u16string name =
            list.name.empty() ? LoadedText(LibraryString::WorksheetOwnList) : AnsiToWide(list.name);
        SendDlgItemMessageW(m_hWnd, WorksheetIds::kLists, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // Emptying the box has dropped its selection. Setting it by message sends no LBN_SELCHANGE, so
    // this does not lead back into SelectList.
    SendDlgItemMessageW(m_hWnd, WorksheetIds::kLists, LB_SETCURSEL, static_cast<WPARAM>(currentList), 0);
    table.DeleteAllRows();
    const WorksheetAnswerList& list = Current();
    for (size_t i = 0; i < list.answers.size(); ++i)
        table.SetCell(DlgTableCell{static_cast<int16_t>(i), 0}, ScvString(list.answers[i].c_str()), true, false, 0,
                      false);
    // One row more than there are answers: with three answers, rows 0 to 2 hold them and row 3 is
    // the prompt where a new one is typed. EditAnswer knows that row by its index being equal to
    // the number of answers.
    table.SetCellUnicodeString(
        DlgTableCell{static_cast<int16_t>(list.answers.size()), 0},
        icu::UnicodeString(reinterpret_cast<const UChar*>(LoadedText(LibraryString::NewAnswerRow).c_str())), true,
        false, 0);
    // The clamp covers a selection left beyond the end, for instance after the last answer was
    // deleted.
    if (!list.answers.empty())
        table.SelectRow(std::clamp(currentAnswer, 0, static_cast<int>(list.answers.size()) - 1), false);
    EnableItem(WorksheetIds::kSaveList, true);
    EnableItem(WorksheetIds::kDeleteList, CanDeleteList());
}

// Brings the members up to date with the table; it is called before the actions that depend on the
// selected row. With the prompt row or no row selected, currentAnswer keeps its former value.
void MultChoiceDialog::ReadTable() {
    // Comes first, so that the selection and the number of answers are read after an open edit has
    // ended.
    table.CommitActiveEdit();
    DlgTableCell selected{};
    table.GetSelectedCell(selected);
    const int answers = static_cast<int>(Current().answers.size());
    if (selected.row >= 0 && selected.row < answers)
        currentAnswer = selected.row;
}

void MultChoiceDialog::SelectList(int index) {
    // Must run while currentList still names the old list, since an edit still open belongs to
    // that one. The index test below also turns away the -1 the list box gives without a
    // selection.
    ReadTable();
    if (index < 0 || index >= static_cast<int>(lists.size()) || index == currentList)
        return;
    currentList = index;
    currentAnswer = lists[static_cast<size_t>(index)].FindCurrent();
    Refresh();
}

// Swaps the selected answer with its neighbour and lets the selection follow: by +1 from row 0,
// answers 0 and 1 change places and row 1 is selected. At either end the target falls outside the
// list and nothing changes.
void MultChoiceDialog::MoveAnswer(int by) {
    ReadTable();
    std::vector<std::string>& answers = Current().answers;
    const int to = currentAnswer + by;
    if (currentAnswer < 0 || to < 0 || to >= static_cast<int>(answers.size()))
        return;
    std::swap(answers[static_cast<size_t>(currentAnswer)], answers[static_cast<size_t>(to)]);
    Current().modified = true;
    currentAnswer = to;
    Refresh();
}

void MultChoiceDialog::DeleteAnswer() {
    ReadTable();
    // A negative result, as there may be for an empty list, becomes row 0, so that the index never
    // stays below zero.
    currentAnswer = std::max(Current().RemoveAnswer(currentAnswer), 0);
    Refresh();
}

// Takes an edited text into the current list. Empty text never makes or blanks an answer: on the
// prompt row it is ignored, and on an existing row the old answer stays and Refresh shows it
// again.
void MultChoiceDialog::EditAnswer(int row, const std::string& text) {
    WorksheetAnswerList& list = Current();
    if (row == static_cast<int>(list.answers.size())) {
        if (text.empty())
            return;
        list.answers.push_back(text);
        list.modified = true;
    } else if (!text.empty()) {
        list.SetAnswer(row, text);
    }
    currentAnswer = row;
    Refresh();
}

// Writes the current list to the answers file, apart from the worksheet: the document gets it only
// through OnOK and the option page.
void MultChoiceDialog::SaveList() {
    ReadTable();
    WorksheetAnswerList& list = Current();
    // A list without a name is named by the number of lists in the dialog, so with two lists it
    // becomes "Answers 2". The closing Refresh shows the new name in the list box.
    if (list.name.empty())
        list.name = "Answers " + std::to_string(lists.size());
    ConfigFile answers(kWorksheetAnswersFileName, kFolderConfigFiles, true);
    kvLib::kvINIFile file(answers.File());
    list.WriteAnswers(file, list.answers, std::string());
    Refresh();
}

void MultChoiceDialog::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    *result = TRUE;
    // The TRUE result stops the list view from opening its own label edit; the table's edit is
    // opened below in its place.
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const int row = info->item.iItem;
    const bool newRow = row == static_cast<int>(Current().answers.size());
    // The prompt row starts blank, as its text is an invitation and not an answer to be edited.
    const std::string text = newRow ? std::string() : Current().GetAnswer(row);
    table.BeginEdit(row, 0, ScvString(text.c_str()), true);
}

void MultChoiceDialog::OnEndSubEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    // The notification may carry a null pointer instead of a text, from which a string must not be
    // built.
    const std::u16string text = info->item.pszText ? std::u16string(info->item.pszText) : std::u16string();
    // When EndEdit returns false, the rows are drawn again from the list, so the table shows what
    // is really stored.
    if (!table.EndEdit(info->item.iItem, info->item.iSubItem, ScvString(WideToAnsi(text).c_str()), false))
        Refresh();
}

void MultChoiceDialog::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    // A null text means that the edit was cancelled. The result 0 keeps the list view from taking
    // the label itself; EditAnswer stores it and its Refresh puts it in the row.
    if (info->item.pszText)
        EditAnswer(info->item.iItem, WideToAnsi(info->item.pszText));
}

BOOL MultChoiceDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case WorksheetIds::kLists:
        if (code == LBN_SELCHANGE)
            SelectList(static_cast<int>(SendDlgItemMessageW(m_hWnd, WorksheetIds::kLists, LB_GETCURSEL, 0, 0)));
        return TRUE;
    case WorksheetIds::kDeleteAnswer:
        DeleteAnswer();
        return TRUE;
    case WorksheetIds::kAnswerUp:
        MoveAnswer(-1);
        return TRUE;
    case WorksheetIds::kAnswerDown:
        MoveAnswer(1);
        return TRUE;
    case WorksheetIds::kSaveList:
        SaveList();
        return TRUE;
    case WorksheetIds::kDeleteList:
        return TRUE;
    default:
        return SVScorvoDialog::OnCommand(wParam, lParam);
    }
}

// The list on show when OK is pressed becomes the worksheet's list, whether it was the worksheet's
// own or a saved one, and its selected row becomes the correct answer.
void MultChoiceDialog::OnOK() {
    ReadTable();
    WorksheetAnswerList& list = Current();
    // A choice needs at least two answers; with fewer the dialog stays open after the alert and
    // the current list is untouched.
    if (list.answers.size() < 2) {
        AlertBox(m_hWnd, MB_ICONWARNING, LibraryString::MultChoiceTooFewAlert);
        return;
    }
    list.SetCurrentFromIndex(std::clamp(currentAnswer, 0, static_cast<int>(list.answers.size()) - 1));
    CurrentMultChoice() = list;
    SVScorvoDialog::OnOK();
}

// --- conflicts -------------------------------------------------------------------------------------------------

WorksheetsFixConflictsDlg::WorksheetsFixConflictsDlg(const WorksheetConflicts& found, bool key, bool hide)
    : SVScorvoDialog(WorksheetIds::kFixConflictsTemplate, nullptr, false), conflicts(found), answerKey(key),
      hideOptions(hide) {}

// Puts together the lines of the message: first a missing answer key, then each conflict that is
// set behind the common prefix. With a key and only a second voice in it, the text is a single
// line.
std::u16string WorksheetsFixConflictsDlg::ConflictText(const WorksheetConflicts& conflicts, bool answerKey) {
    std::u16string text;
    if (!answerKey)
        text += LoadedText(LibraryString::WorksheetNoAnswerKey) + u"\n";
    const std::pair<bool, UINT> lines[] = {{conflicts.hiddenStudentEntries, LibraryString::WorksheetHiddenEntries},
                                           {conflicts.secondVoiceInKey, LibraryString::WorksheetSecondVoice},
                                           {conflicts.nonTripletInKey, LibraryString::WorksheetNonTriplets}};
    for (const auto& [on, id] : lines)
        if (on)
            text += LoadedText(LibraryString::WorksheetConflictPrefix) + u" " + LoadedText(id) + u"\n";
    return text;
}

BOOL WorksheetsFixConflictsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetDlgItemTextW(m_hWnd, WorksheetIds::kConflictText, ConflictText(conflicts, answerKey).c_str());
    if (hideOptions)
        ShowItem(WorksheetIds::kConflictOptions, false);
    return TRUE;
}

BOOL WorksheetsFixConflictsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WorksheetIds::kConflictOptions && HIWORD(wParam) == BN_CLICKED) {
        Subsystem<DocumentOptionsServices>().RunSheet(WorksheetIds::kPage);
        // Closes this message once the option sheet returns, since its text describes the state
        // from before the options were opened.
        OnOK();
        return TRUE;
    }
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

WorksheetsAvoidConflictsDlg::WorksheetsAvoidConflictsDlg(int conflictKind)
    : SVScorvoDialog(WorksheetIds::kAvoidConflictsTemplate, nullptr, false), kind(conflictKind) {}

BOOL WorksheetsAvoidConflictsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    const UINT ids[] = {LibraryString::WorksheetHiddenEntries, LibraryString::WorksheetSecondVoice,
                        LibraryString::WorksheetNonTriplets};
    // Kinds 1 to 3 are the entries of ids, so 2 is the second voice. Another kind leaves the
    // template's text as it is, and the test comes before the index is used.
    if (kind < 1 || kind > 3)
        return TRUE;
    // The template's text holds two %s: the conflict, said twice.
    std::u16string format = AnsiToWide(FieldText(m_hWnd, WorksheetIds::kConflictText));
    const std::u16string conflict = LoadedText(ids[kind - 1]);
    // The search goes on behind the inserted text, so a "%s" within the conflict's own words would
    // not be replaced again and the loop always ends.
    for (size_t at = format.find(u"%s"); at != std::u16string::npos; at = format.find(u"%s", at + conflict.size()))
        format.replace(at, 2, conflict);
    SetDlgItemTextW(m_hWnd, WorksheetIds::kConflictText, format.c_str());
    return TRUE;
}

BOOL WorksheetsAvoidConflictsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WorksheetIds::kConflictOptions && HIWORD(wParam) == BN_CLICKED) {
        Subsystem<DocumentOptionsServices>().RunSheet(WorksheetIds::kPage);
        OnOK();
        return TRUE;
    }
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

// --- the Worksheets menu ---------------------------------------------------------------------------------------

ShowWorksheetsMenuDlg::ShowWorksheetsMenuDlg() : SVScorvoDialog(WorksheetIds::kMenuOfferTemplate, nullptr, false) {}

void ShowWorksheetsMenuDlg::OnOK() {
    WriteSettingBool(Setting::AskWorksheetsMenu, IsItemChecked(WorksheetIds::kDontAskAgain) ? 0 : 1);
    SVScorvoDialog::OnOK();
}

// Cancel stores the box as OK does, so a user who declines can also stop the question from coming
// back.
void ShowWorksheetsMenuDlg::OnCancel() {
    WriteSettingBool(Setting::AskWorksheetsMenu, IsItemChecked(WorksheetIds::kDontAskAgain) ? 0 : 1);
    SVScorvoDialog::OnCancel();
}

bool IsWorksheetsMenuOn() {
    return ReadSettingBool(Setting::WorksheetsMenu, 0);
}

// Returns whether the menu is on afterwards. The user is asked only if the menu is off and the
// question has not been switched off.
bool OfferWorksheetsMenu() {
    if (IsWorksheetsMenuOn())
        return true;
    if (!ReadSettingBool(Setting::AskWorksheetsMenu, 1))
        return false;
    ShowWorksheetsMenuDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    WriteSettingBool(Setting::WorksheetsMenu, 1);
    // The setting is already stored at this point, so without a tool host the menu still counts as
    // on; only its insertion is left out.
    if (ToolHost* host = GetToolHost())
        host->InsertToolMenu(static_cast<int32_t>(kCmdWorksheetsMenu));
    return true;
}

// Returns true when there was nothing to report and false after the message was shown. Only
// notation worksheets are looked at. Parsing the text also makes its multiple-choice list the
// current one.
bool CheckWorksheetOnOpen() {
    const std::string text = LoadWorksheetText();
    if (text.empty() || ParseWorksheetXML(text).type != WorksheetData::NotationType)
        return true;
    WorksheetConflicts conflicts;
    const bool any = FindWorksheetConflicts(conflicts);
    const bool key = HasAnswerKeyNotes();
    // A missing answer key is reported even without a conflict, so both must be in order for a
    // silent return.
    if (!any && key)
        return true;
    WorksheetsFixConflictsDlg dialog(conflicts, key, false);
    dialog.DoModal();
    return false;
}

void RegisterWorksheetsOptionsPage() {
    // The page is registered once however often this is called; the factory makes a new page each
    // time, whose constructor reads the document current at that moment.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDocumentOptionPage(
        []() -> std::unique_ptr<SVScvOptionPropertyPage> { return std::make_unique<SVWorksheetsOptionsPage>(); }, 0);
}

void RunWorksheetOptions() {
    // Document numbers count from 1, so a number below that means that no document is open.
    if (GetCurrentDocumentNumber() > 0)
        Subsystem<DocumentOptionsServices>().RunSheet(WorksheetIds::kPage);
}

namespace {

// Shows the alert itself when the answer is no, so callers just return. It parses the stored text
// and thereby replaces the current multiple-choice list.
bool IsNotationWorksheet() {
    const std::string text = LoadWorksheetText();
    if (!text.empty() && ParseWorksheetXML(text).type == WorksheetData::NotationType)
        return true;
    AlertBox(MainWindow(), MB_ICONINFORMATION, LibraryString::WorksheetNotNotationAlert);
    return false;
}

} // namespace

// Returns true only after a grading was done and its result shown. The document is checked first,
// so that without one the command ends silently instead of with the alert of IsNotationWorksheet.
bool RunGradeWorksheet() {
    if (GetCurrentDocumentNumber() < 1 || !IsNotationWorksheet())
        return false;
    // Without notes in the key there is nothing to compare with; the message then holds just the
    // line about the missing key, as the conflicts passed are empty.
    if (!HasAnswerKeyNotes()) {
        WorksheetsFixConflictsDlg dialog(WorksheetConflicts{}, false, false);
        dialog.DoModal();
        return false;
    }
    {
        // The block ends the edit before the views are redrawn and the result is read.
        KeptEdit edit(LibraryString::GradeWorksheetCaption);
        GradeWorksheet(false);
        // The missed notes are coloured in the answer key, which is shown until the colours are cleared.
        SetWorksheetLayerHidden(WorksheetLayer::kKey, false, false);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    const WorksheetGradeRecord record = LoadWorksheetOptions();
    using W = WorksheetGradeRecord;
    AlertBox(MainWindow(), MB_ICONINFORMATION, LibraryString::WorksheetGradeResult, int{record.words[W::kScore]},
             int{record.words[W::kCorrect]}, int{record.words[W::kMissed]}, int{record.words[W::kExtra]});
    return true;
}

// Makes the same call as grading but with true, behind the same checks of document and type, and
// shows no result.
void RunRecordGivenNotes() {
    if (GetCurrentDocumentNumber() < 1 || !IsNotationWorksheet())
        return;
    GradeWorksheet(true);
}

void RunClearGradingColours() {
    if (GetCurrentDocumentNumber() < 1)
        return;
    {
        // Clearing the colours and restoring the layers share one edit scope under one caption.
        KeptEdit edit(LibraryString::ClearGradingColoursCaption);
        ClearWorksheetColours();
        // The layers as the worksheet keeps them: the answer key hidden again.
        LoadLayerFlagsFromWorksheet();
    }
    UpdateScoreViews(ViewUpdateHint::Full);
}

// For the first four switches "on" means hidden, while for the answers it means shown. Rests and
// signatures count as on only when every staff hides them.
bool IsWorksheetSwitchOn(WorksheetSwitch which) {
    if (GetCurrentDocumentNumber() < 1)
        return false;
    switch (which) {
    case WorksheetSwitch::AnswerKey:
        return IsWorksheetLayerHidden(WorksheetLayer::kKey);
    case WorksheetSwitch::StudentLayer:
        return IsWorksheetLayerHidden(WorksheetLayer::kStudent);
    case WorksheetSwitch::Rests:
        return EveryStaffHidesRests();
    case WorksheetSwitch::Signatures:
        return EveryStaffHidesSignatures();
    case WorksheetSwitch::Answers:
        return AreAnswerColoursShown();
    }
    return false;
}

void ToggleWorksheetSwitch(WorksheetSwitch which) {
    if (GetCurrentDocumentNumber() < 1)
        return;
    // The state to be reached, not the present one; the captions and calls below all follow from
    // it.
    const bool on = !IsWorksheetSwitchOn(which);
    switch (which) {
    case WorksheetSwitch::AnswerKey:
    case WorksheetSwitch::StudentLayer: {
        const bool key = which == WorksheetSwitch::AnswerKey;
        KeptEdit edit(key ? (on ? LibraryString::HideAnswerKeyCaption : LibraryString::ShowAnswerKeyCaption)
                          : (on ? LibraryString::HideStudentLayerCaption : LibraryString::ShowStudentLayerCaption));
        SetWorksheetLayerHidden(key ? WorksheetLayer::kKey : WorksheetLayer::kStudent, on, true);
        break;
    }
    case WorksheetSwitch::Rests:
        // The flag has the opposite sense to the switch. If every staff hides its rests, the
        // switch is on, so on becomes false here and the flag is set to true. If only some staves
        // hide them, the switch is off and the first toggle hides them on all.
        SetStaffFlagOnAllStaves(!on);
        break;
    case WorksheetSwitch::Signatures:
        SetStaffFlagTrioOnAllStaves(!on);
        break;
    case WorksheetSwitch::Answers: {
        // The caption names the state being reached, and the change of colours and of layers falls
        // under one edit.
        KeptEdit edit(on ? LibraryString::ShowAnswerColoursCaption : LibraryString::HideAnswerColoursCaption);
        ShowAnswerColours(on);
        // The answers are the answer key, shown over the greyed student's layer; afterwards the worksheet's layers.
        if (on)
            SetWorksheetLayerHidden(WorksheetLayer::kKey, false, false);
        else
            LoadLayerFlagsFromWorksheet();
        break;
    }
    }
    UpdateScoreViews(ViewUpdateHint::Full);
}
