#pragma once
// What the accompaniment-file wizard decides for a document prepared for the practice product, apart from its
// pages' controls: the page sequence for the chosen file type, whether the score is itself a single solo or a
// single staff, the check of the assessment parts, and the rows of the accompaniment table with the staff list they
// store.

#include "Scv/Dialogs/DlgTable.h"

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKPFileSettings;

namespace TKPFileType {
inline constexpr int kAssessment = 0, kIntelligentAccompaniment = 1, kAccompanimentOnly = 2;
} // namespace TKPFileType

// The messages that keep a page.
namespace TKPWizardMessage {
inline constexpr int kNone = 0;
inline constexpr int kInstrumentNotAssessable = 55087;
inline constexpr int kNoAccompanimentStaff = 55088;
inline constexpr int kPartWithoutInstrument = 55089;
inline constexpr int kChooseSoloPartInstrument = 55090;
inline constexpr int kChooseSoloInstrument = 55091;
inline constexpr int kNoPart = 55092;
} // namespace TKPWizardMessage

enum class TKPWizardPage { Type, Parts, Solo, Accomp, FileInfo };

struct TKPWizardEligibility {
    // The score is one staff or a keyboard grand staff, and has at most one linked part.
    bool singleSoloScore = false;
    // The score is exactly one staff, and has at most one linked part.
    bool singleStaffScore = false;
};

// Computed with the score current; the part current before is current again afterwards.
TKPWizardEligibility ComputeTKPWizardEligibility();
// The pages after the type page's Next.
std::vector<TKPWizardPage> TKPWizardPageSequence(int fileType, const TKPWizardEligibility& eligibility);
// The parts page's Next: the checked linked parts (assessment flag) taken into the settings, or the message that
// keeps the page. One part names the solo part and instrument (the solo name from instrumentName, when given);
// several set the multiple-parts flag.
int TakeAssessmentParts(TKPFileSettings& settings,
                        const std::function<std::u16string(int16_t)>& instrumentName = nullptr);

// The accompaniment table's rows: row 0 the "all" row, then a row per staff group of list 0 whose plain staves are
// unnamed and none of them a solo staff (its item the negated group number), then a row per other plain staff
// (its item the staff number), the solo staves left out. Bound to its list control (UDlgTable::Fill), the table
// shows its rows there: a check box and the name.
class TKPAccompTable : public UDlgTable {
public:
    using UDlgTable::Fill;
    void GetInitialSize(int16_t& rows, int16_t& columns) override;
    bool SetupColumns() override;

    struct Row {
        int16_t item = 0;
        ScvUString name;
        bool checked = false;
    };

    // From the current part's staves and the settings' staff list (an empty list checks every row).
    void Fill(const TKPFileSettings& settings, const SCVLIST<short>& soloStaves);
    // A check clicked: the "all" row sets every row; another row renews the "all" row.
    void ToggleCheck(int row);
    // The checked rows' staves, a group's in slot order, become the settings' staff list.
    void Commit(TKPFileSettings& settings) const;
    // The rows into the list control, when bound.
    void ShowRows();
    // While the table writes its control: its change notices are not the user's.
    bool Showing() const { return showing_; }

    std::vector<Row> rows;

private:
    void UpdateMasterCheck();
    void ShowChecks();
    bool showing_ = false;
};
