#pragma once
// The Score Manager window: a modeless, resizable sheet of two pages, File Info (the score's title, composer and
// other texts) and Instruments (the score's instruments with their staves, names, clefs, transpositions and
// sounds, new instruments added from the instrument database).

#include "Platform/Mfc/AfxControls.h"
#include "Scv/Dialogs/PropertySheets.h"
#include "Scv/ScoreManager/ScoreManagerController.h"

#include <memory>
#include <vector>

namespace ScoreManagerIds {
inline constexpr UINT kInstrumentsTemplate = 1863;
inline constexpr UINT kFileInfoTemplate = 1864;
inline constexpr int kTable = 1686, kAddInstrument = 1671, kScoreOrder = 1670, kFullName = 1192,
                     kAbbreviatedName = 1193, kApplyFullName = 1697, kApplyAbbreviatedName = 1699,
                     kTransposition = 1706, kClef = 1708;
inline constexpr int kFileInfoFields[ScoreManagerFileInfoView::kTexts] = {9, 27, 10, 29, 31, 11, 50166};
// The string lists of the transposition and clef choices.
inline constexpr UINT kTranspositionList = 1089, kClefList = 1707;
} // namespace ScoreManagerIds

class SVScoreInstrumentsPage : public SVScvPropertyPage, public ScoreManagerInstrumentsView {
public:
    enum Column : int {
        kInstrumentColumn,
        kNameColumn,
        kClefColumn,
        kTranspositionColumn,
        kSoundColumn,
        kChannelColumn,
        kColumnCount
    };

    SVScoreInstrumentsPage();
    ~SVScoreInstrumentsPage() override;
    BOOL OnInitDialog() override;

    void Rebuild() override;
    std::u16string GetNameText(bool full) override;

    // The node of the selected row; null without one.
    ScoreManagerTreeNode* CurrentNode() const;
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<ScoreManagerTreeNode*>& Rows() const { return rows_; }
    void SelectRow(int row);

    void OnAddInstrument();
    void OnApplyFullName();
    void OnApplyAbbreviatedName();
    void OnTranspositionChanged();
    void OnClefChanged();
    void OnScoreOrderChanged();
    void OnSelectionChanged(NMHDR*, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void ShowSelectionDetails();

    std::unique_ptr<CListCtrl> table_;
    std::unique_ptr<ScoreManagerTreeNode> root_;
    std::vector<ScoreManagerTreeNode*> rows_;
    bool initialised_ = false;
    bool filling_ = false;
};

class SVScoreFileInfoPage : public SVScvPropertyPage, public ScoreManagerFileInfoView {
public:
    SVScoreFileInfoPage();
    BOOL OnInitDialog() override;
    void Display(const std::u16string (&texts)[kTexts]) override;
    void ReadInto(std::u16string (&texts)[kTexts]) override;
    void OnFieldDone();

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

    SVScoreInstrumentsPage& InstrumentsPage() { return instruments_; }

    DECLARE_MESSAGE_MAP()

private:
    SVScoreInstrumentsPage instruments_;
    SVScoreFileInfoPage fileInfo_;
};

// The Score Manager's window, or null before start-up made it.
SVScoreManagerDlg* GetScoreManagerWindow();
