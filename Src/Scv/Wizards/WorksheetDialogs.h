#pragma once
// The worksheet's dialogs: Document Options > Worksheet (the document made a worksheet, its question and answer),
// the multiple-choice lists, the conflicts grading cannot judge, the one-time offer of the Worksheets menu, and
// the Worksheets menu's commands.

#include "Scv/Dialogs/EditableTable.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreDialogs/OptionPropertyPage.h"
#include "Scv/Wizards/WorksheetData.h"
#include "Scv/Wizards/WorksheetGrading.h"
#include "Scv/Wizards/WorksheetsUtils.h"

#include <vector>

namespace WorksheetIds {
inline constexpr UINT kPage = 50268, kMultChoiceTemplate = 50287, kFixConflictsTemplate = 50300,
                      kAvoidConflictsTemplate = 50299, kMenuOfferTemplate = 50266;
// The page's controls.
inline constexpr int kTempo = 50303, kType = 50304, kComment = 50307, kAnswer = 50308, kAnswerLabel = 50309,
                     kWorksheet = 50310, kEditLists = 50311, kPlaybacks = 50312, kQuestion = 50316;
inline constexpr int kFirstControl = 50303, kLastControl = 50316;
inline constexpr UINT kTypeList = 53003, kPlaybackList = 53004;
// The multiple-choice dialog's controls.
inline constexpr int kAnswersTable = 50289, kDeleteAnswer = 50290, kDeleteList = 50291, kAnswerDown = 50292,
                     kAnswerUp = 50293, kLists = 50294, kSaveList = 50295;
// The conflict dialogs' text and options button; the menu offer's box.
inline constexpr int kConflictText = 50301, kConflictOptions = 50302, kDontAskAgain = 50323;
// The question of the text typed in a field: at most this many characters are read.
inline constexpr int kMostFieldText = 512;
} // namespace WorksheetIds

// The playback counts of the playbacks list after its first entry (not set).
inline constexpr int32_t kWorksheetPlaybackCounts[] = {1, 2, 3, 4, 5, 10};
// The entry (1-based) that shows a playback count: the first (not set) for a count the list does not hold.
int WorksheetPlaybackEntry(int32_t count);
int32_t WorksheetPlaybackCount(int entry);

class SVWorksheetsOptionsPage : public SVScvOptionPropertyPage {
public:
    SVWorksheetsOptionsPage();

    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    void OnOK() override;
    bool HandleCommand(int id, int code) override;

    bool worksheet = false;
    WorksheetData data;

private:
    void EnableWorksheetControls(bool on);
    void OnWorksheetFlag();
    void OnTypeChange();
    void FillAnswerCombo(int32_t type);
    void OnAnswerChange();
    void OnEditLists();
    bool filled = false;
    bool listStarted = false;
};

// The answer lists of the answers file, the chosen one's answers edited in a table whose last row adds one.
class MultChoiceDialog : public SVScorvoDialog {
public:
    explicit MultChoiceDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static std::string GetAnswerKey(int n) { return AnswerKeyName(n); }
    bool CanDeleteList() const { return currentList != 0; }

    // The lists shown: the worksheet's own list first, then those of the answers file.
    std::vector<WorksheetAnswerList> lists;
    int currentList = 0;
    int currentAnswer = 0;

    void Refresh();
    void ReadTable();
    void SelectList(int index);
    void MoveAnswer(int by);
    void DeleteAnswer();
    void SaveList();
    void EditAnswer(int row, const std::string& text);

    DECLARE_MESSAGE_MAP()

private:
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndSubEdit(NMHDR* header, LRESULT* result);
    WorksheetAnswerList& Current() { return lists[static_cast<size_t>(currentList)]; }
    SVEditableTable table;
};

class WorksheetsFixConflictsDlg : public SVScorvoDialog {
public:
    WorksheetsFixConflictsDlg(const WorksheetConflicts& conflicts, bool answerKey, bool hideOptions);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The text shown, line by line.
    static std::u16string ConflictText(const WorksheetConflicts& conflicts, bool answerKey);

private:
    WorksheetConflicts conflicts;
    bool answerKey;
    bool hideOptions;
};

class WorksheetsAvoidConflictsDlg : public SVScorvoDialog {
public:
    explicit WorksheetsAvoidConflictsDlg(int kind);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int kind;
};

class ShowWorksheetsMenuDlg : public SVScorvoDialog {
public:
    ShowWorksheetsMenuDlg();
    void OnOK() override;
    void OnCancel() override;
};

// The one-time offer of the Worksheets menu; whether the menu is shown.
bool OfferWorksheetsMenu();
// Whether the user chose to have the Worksheets menu.
bool IsWorksheetsMenuOn();
// After a document opened: a notation worksheet without an answer key, or with what grading cannot judge, says
// so. False when it did.
bool CheckWorksheetOnOpen();
// The Worksheet page in Document Options (done once at start-up).
void RegisterWorksheetsOptionsPage();

// The Worksheets menu's commands on the current document; grading says whether it graded.
void RunWorksheetOptions();
bool RunGradeWorksheet();
void RunRecordGivenNotes();
void RunClearGradingColours();

// The Worksheets menu's switches, each a check item: the answer key (layer 4) or the student's layer (layer 1)
// hidden while the other is edited, as the worksheet keeps them; every staff's rests, or its clefs and
// signatures, hidden; the answers shown over the student's greyed layer. One undoable step each.
enum class WorksheetSwitch { AnswerKey, StudentLayer, Rests, Signatures, Answers };
bool IsWorksheetSwitchOn(WorksheetSwitch which);
void ToggleWorksheetSwitch(WorksheetSwitch which);
