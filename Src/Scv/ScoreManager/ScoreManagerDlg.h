#pragma once
// The Score Manager window: a modeless, resizable sheet of two pages, File Info (the score's title, composer and
// other texts) and Instruments (the score's instruments with their staves, names, clefs, transpositions and
// sounds, new instruments added from the instrument database).

#include "Platform/Mfc/AfxControls.h"
#include "Scv/Dialogs/PropertySheets.h"
#include "Scv/ScoreDialogs/MenuPopupButton.h"
#include "Scv/ScoreDialogs/Staves/ClefMenu.h"
#include "Scv/ScoreManager/ScoreInstrumentTable.h"
#include "Scv/ScoreManager/ScoreManagerController.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace ScoreManagerIds {
inline constexpr UINT kInstrumentsTemplate = 1863;
inline constexpr UINT kFileInfoTemplate = 1864;
inline constexpr int kTable = 1686, kAddInstrument = 1671, kColumnMenu = 1672, kScoreOrder = 1670,
                     kScoreOrderLabel = 1770, kFullName = 1192, kAbbreviatedName = 1193, kApplyFullName = 1697,
                     kApplyAbbreviatedName = 1699, kFullNameLabel = 1722, kAbbreviatedNameLabel = 1723,
                     kTransposition = 1706, kClef = 1708, kNumbered = 1756, kNumberingStyle = 50193,
                     kNotationKind = 50526, kOwnStaffStyles = 50529;
inline constexpr int kFileInfoFields[ScoreFileInfo::kTexts] = {9, 27, 10, 29, 31, 11, 50166};
inline constexpr int kScoreName = 50171, kCreatedCode = 50165, kCreatedDate = 50164, kCreatedWith = 50163,
                     kSavedCode = 50169, kSavedDate = 50170, kSavedWith = 50168, kCountContents = 50167;
// The string lists of the transposition, numbering and notation choices.
inline constexpr UINT kTranspositionList = 1089, kNumberingList = 53008, kNotationKindList = 1065;
// The context menu of the column choices (sub-menu 83 of the context menus) and its items.
inline constexpr int kColumnMenuIndex = 83;
} // namespace ScoreManagerIds

// The clef chooser of the Instruments page: the popup button over the menu of the clefs' pictures.
class SVClefPopupMenu : public USVMenuPopupMenu {
public:
    SVClefPopupMenu() : USVMenuPopupMenu(0, 0, false) {}
};

class SVScoreInstrumentsPage : public SVScvPropertyPage, public ScoreManagerInstrumentsView {
public:
    SVScoreInstrumentsPage();
    ~SVScoreInstrumentsPage() override;
    BOOL OnInitDialog() override;

    bool Rebuild(int mode, bool keep) override;
    void SelectScoreOrderEntry() override;
    void AddScoreOrderEntry(const std::u16string& text, int value) override;
    void OnColumnModeChanged() override { table_.ApplyModeColumns(true); }
    void OnColumnModeChanged2() override { table_.ApplyModeColumns(true); }
    void SaveColumnSettings() override { table_.SaveColumnSettings(); }
    void SelectInstrument(int staff) override;
    void UpdateEnabling() override;
    std::u16string GetNameText(bool full) override;
    bool CanUpdate() override { return initialised_ && ScoreManagerInstrumentsView::CanUpdate(); }
    void ClearTable() override;
    void FillTable(ScoreManagerTreeNode& root) override { table_.FillFromTree(root); }
    void ShowDeleteColumn(bool show) override { table_.ShowDeleteColumn(show); }
    void ShowSelectionDetails(const InstrumentDetails& details) override;
    void UpdateSelectionControls(bool hasSelection, bool allowOption) override;
    int GetSelectedRow() override { return table_.m_hWnd ? table_.GetCurrentRow() : -1; }
    void SelectRow(int row) override;
    void GetTopRow(int& row) override;
    void EnsureRowVisible(int row) override;
    void RefreshMuteIcons(int slot, int) override { RefreshSlotRows(slot, {SVScoreInstrumentTable::kMuteColumn}); }
    void RefreshSoloIcons(int slot, int) override { RefreshSlotRows(slot, {SVScoreInstrumentTable::kSoloColumn}); }
    void RefreshRecordTargetIcons(int slot, int) override {
        RefreshSlotRows(slot, {SVScoreInstrumentTable::kRecordColumn});
    }
    void RefreshVolumeAndPan(int slot, int) override {
        RefreshSlotRows(slot, {SVScoreInstrumentTable::kVolumeColumn, SVScoreInstrumentTable::kPanColumn});
    }

    SVScoreInstrumentTable& Table() { return table_; }
    // The first row of the node, -1 when it has none.
    int FindRowOfNode(const ScoreManagerTreeNode* node);
    int FindRowOfStaff(int16_t staff);
    // The rows of the staff's instrument: its own, its staves', and theirs below them.
    std::vector<int> CollectRowsOfStaff(int16_t staff);
    // Whether the row is an instrument change that names a staff style.
    bool IsStaffStyleChangeRow(int row);
    // The staff of the nearest row above that starts at measure 1 and is no staff-style change; 0 when none.
    int16_t FindPrecedingInstrumentRow(int row);

    void OnAddInstrument();
    void OnColumnMenu();
    void OnApplyFullName();
    void OnApplyAbbreviatedName();
    void OnFullNameDone();
    void OnAbbreviatedNameDone();
    void OnTranspositionChanged();
    void OnClefClicked() { clefPopup_.OnClicked(); }
    void OnClefChanged();
    void OnNumberedClicked();
    void OnNumberingStyleChanged();
    void OnScoreOrderChanged();
    void OnSelectionChanged(NMHDR*, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    // A playback cell's new value (a pressed switch, a typed number, a chosen device) given to the controller.
    void OnPlaybackCellEdited(int row, int column, ScoreManagerTreeNode& node, const std::u16string& text);
    void OnEndSubEdit(NMHDR* header, LRESULT* result);
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    LRESULT OnDrawItem(WPARAM, LPARAM item);
    LRESULT OnMeasureItem(WPARAM, LPARAM item);
    LRESULT OnMouseMove(WPARAM, LPARAM point);
    LRESULT OnLButtonUp(WPARAM, LPARAM point);

    DECLARE_MESSAGE_MAP()

private:
    // The first staff of the instrument of the selected row (0 for none).
    int16_t SelectedInstrumentStaff();
    void SelectRowOfInstrumentStaff(int16_t staff);
    void RefreshSlotRows(int slot, std::initializer_list<int> columns);
    void EndDrag();

    SVScoreInstrumentTable table_;
    // The clef chooser: a button over the menu of the clefs' pictures, commands 1 to 8 for the clefs 0 to 7.
    SVClefMenu clefMenu_;
    SVClefPopupMenu clefPopup_;
    bool initialised_ = false;
    bool filling_ = false;
    // Dragging rows: the source row, the row marked as the drop target, whether a drag runs and a drop is allowed.
    int dragSource_ = -1;
    int dragTarget_ = -1;
    bool dragging_ = false;
    bool dropAllowed_ = false;
};

class SVScoreFileInfoPage : public SVScvPropertyPage, public ScoreManagerFileInfoView {
public:
    SVScoreFileInfoPage();
    BOOL OnInitDialog() override;
    void Display(const ScoreFileInfo& info) override;
    void ReadInto(ScoreFileInfo& info) override;
    void UpdateEnabling() override;
    void OnFieldDone();
    // Counts what the document holds, in its progress dialog over the page.
    void OnCountContents();

    DECLARE_MESSAGE_MAP()

private:
    bool initialised_ = false;
    bool displaying_ = false;
};

class SVScoreManagerDlg : public SVScvPropertySheet, public ScoreManagerView {
public:
    SVScoreManagerDlg();
    ~SVScoreManagerDlg() override;

    ScoreManagerFileInfoView* GetFileInfoView() override { return &fileInfo_; }
    ScoreManagerInstrumentsView* GetInstrumentsView() override { return &instruments_; }
    bool Create() override;
    void Show(bool show) override;
    bool IsVisible() override;
    void SetActivePage(int index) override;
    int GetActivePage() override;
    void SaveSettings() override;
    virtual void RestoreSettings();
    LRESULT OnClose(WPARAM, LPARAM);
    // Escape closes the window as its close box does, unless the control with the keyboard takes it (a cell's
    // editor).
    void OnEscape();
    BOOL PreTranslateMessage(MSG* msg) override;
    void TakeKeyboard() override;

    SVScoreInstrumentsPage& InstrumentsPage() { return instruments_; }

    DECLARE_MESSAGE_MAP()

private:
    SVScoreInstrumentsPage instruments_;
    SVScoreFileInfoPage fileInfo_;
};

// The Score Manager's window, or null before start-up made it.
SVScoreManagerDlg* GetScoreManagerWindow();
