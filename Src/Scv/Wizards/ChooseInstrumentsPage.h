#pragma once
// The wizard page on which the staves of a new score are put together: instruments of the instrument database's
// families added to the list of the score's staves (several at once), removed, moved up and down, blank staves
// between them, an ensemble of the ensemble file loaded, and a score order that keeps the list sorted. What it
// hands on is the ordered list of instrument ids (a blank staff kBlankStaffId) and the score order.

#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/Wizards/WizardSheet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {
class kvINIFile;
}

namespace ChooseInstruments {
inline constexpr int kFamilies = 5, kInstruments = 6, kAdd = 7, kRemove = 8, kChosen = 9, kUp = 10, kDown = 11,
                     kScoreOrder = 12;
// The most staves a new score is made with.
inline constexpr int kMostStaves = 8;
// The score order's entry of no order: the list keeps the order the user gives it.
inline constexpr int kManualOrder = -1;
} // namespace ChooseInstruments

class WizardChooseInstrumentsPage : public SVWizardPage {
public:
    WizardChooseInstrumentsPage(UINT templateId, kvLib::kvINIFile* ensembles);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Remove with a staff selected, Up and Down when the selection can move.
    virtual void UpdateButtons();

    // The list shown again from the chosen ids, the score orders and the families.
    void Setup();
    // The ensemble's instruments in place of the list; its score order chosen.
    void LoadEnsemble();
    // The instrument placed by the score order's rank (before the first chosen instrument of a higher rank), or at
    // the position (appended when negative) without one; the index it took, -1 when appended.
    int InsertInstrument(int32_t id, int position);
    void InsertEntry(int position, int32_t id);
    // A blank staff before the first selected staff.
    void AddBlankStaff();
    int CountEntries() const;
    int32_t GetEntryId(int index) const;
    // Staves that are instruments.
    int CountInstruments() const;
    // More than the most staves (with the selected instruments of the instrument list when asked): the message
    // and true.
    bool CheckStaffLimit(bool withSelection);
    // The entries sorted by the score order again, each run of blank staves kept before the instrument it stood
    // before.
    void Resort();

    std::vector<int32_t> chosenIds;
    int32_t scoreOrder = 0;
    int ensembleIndex = 0;
    std::string ensembleName;
    bool initialised = false;
    bool loading = true;

    // The score order the last ensemble and choice used, for the rest of the run.
    static int32_t& LastScoreOrder();

protected:
    void FillInstruments();
    void OnAdd();
    void OnRemove();
    void OnMove(bool up);
    void OnScoreOrderChosen();
    std::vector<int> SelectedEntries() const;
    void SelectEntry(int index, bool select);

    kvLib::kvINIFile* ensembles_;
    SVInstrumentPopupBase catalogue_;
};
