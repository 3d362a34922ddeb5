/*
 * Makes the accompaniment wizard's decisions: which pages follow for a file type, whether the
 * checked parts can be assessed, and which staves the accompaniment table offers and stores. Slots
 * are read from the current part, so the right part must be current before the table is filled or
 * committed. The table's rows hold the state and the list control is written from them, with a
 * flag raised meanwhile. Filling builds the rows from groups and single staves, toggling changes
 * their checks, and committing turns checked rows back into staff numbers.
 */
#include "Scv/Wizards/AccompanimentWizard.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Edits/PracticeFileSettings.h"
#include "Scv/Edits/PracticeParts.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint16_t kPartList = 0;
constexpr int kAnySlotKind = -1;
constexpr int kAccompCentred = 2, kAccompLeftAligned = 0;
constexpr int kAccompCheckWidth = 20, kAccompNameWidth = 88;

bool Contains(const SCVLIST<short>& list, int16_t staff) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == staff)
            return true;
    return false;
}

// The plain staves of the slots first..last of list 0.
std::vector<int16_t> PlainStaves(int first, int last) {
    std::vector<int16_t> staves;
    // A range that starts at 0 gives no staves, because the loop needs a positive slot.
    for (int slot = first; slot > 0 && slot <= last; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(kPartList, slot, kAnySlotKind, &entry);
        if (staff != 0 && !entry.IsSpecialStaff())
            staves.push_back(staff);
    }
    return staves;
}

} // namespace

TKPWizardEligibility ComputeTKPWizardEligibility() {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    TKPWizardEligibility eligibility;
    const bool fewParts = CountParts() <= 1;
    eligibility.singleSoloScore = IsEligiblePracticePart(true) && fewParts;
    eligibility.singleStaffScore = IsEligiblePracticePart(false) && fewParts;
    SetCurrentPart(entered, false);
    return eligibility;
}

std::vector<TKPWizardPage> TKPWizardPageSequence(int fileType, const TKPWizardEligibility& eligibility) {
    using P = TKPWizardPage;
    switch (fileType) {
    case TKPFileType::kAssessment:
        // A score that is itself the solo has no parts to choose between, so Solo replaces Parts
        // and the Accomp page drops out.
        if (eligibility.singleSoloScore)
            return {P::Solo, P::FileInfo};
        return {P::Parts, P::Accomp, P::FileInfo};
    case TKPFileType::kIntelligentAccompaniment:
        // The narrower test applies here: a lone keyboard grand staff is a single solo but not a
        // single staff, so it still gets the Accomp page.
        if (eligibility.singleStaffScore)
            return {P::Solo, P::FileInfo};
        return {P::Solo, P::Accomp, P::FileInfo};
    default:
        return {P::Accomp, P::FileInfo};
    }
}

int TakeAssessmentParts(TKPFileSettings& settings, const std::function<std::u16string(int16_t)>& instrumentName) {
    int count = 0;
    int16_t lastPart = 0, lastInstrument = PracticeInstrument::kNone;
    bool anyWithout = false;
    // The walk starts from the score's id, and GetNextPartID moves the variable on to the next
    // linked part.
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        SVPartDefinition definition;
        if (!definition.LoadPartDefinition(static_cast<uint16_t>(part)) ||
            !(definition.record.flags & PartFlag::Assess))
            continue;
        ++count;
        lastPart = static_cast<int16_t>(part);
        lastInstrument = definition.record.practiceInstrument;
        anyWithout = anyWithout || lastInstrument == PracticeInstrument::kNone;
    }
    if (count == 0)
        return TKPWizardMessage::kNoPart;
    // This check concerns a lone part only. A lone part with kNone passes it and is caught by the
    // next one, which gives the message about a missing instrument.
    if (count == 1 && (lastInstrument == 0 || lastInstrument == PracticeInstrument::kNotAssessable))
        return TKPWizardMessage::kInstrumentNotAssessable;
    if (anyWithout)
        return TKPWizardMessage::kPartWithoutInstrument;
    // Loading waits until the checks have passed, so a refused page leaves the stored settings as
    // they were. Loading before changing keeps the fields that other pages own.
    settings.Load();
    settings.header.isAssessmentFile = 1;
    if (count == 1) {
        settings.header.multipleParts = 0;
        settings.header.soloPartId = lastPart;
        settings.header.soloInstrumentId = lastInstrument;
        if (instrumentName) {
            // The solo name is the instrument's name, a colon and its id: id 12 named Flute gives
            // "Flute:12". The digits are plain ASCII, so they can be widened one by one.
            const std::string id = std::to_string(lastInstrument);
            settings.soloName =
                ScvUString((instrumentName(lastInstrument) + u":" + std::u16string(id.begin(), id.end())).c_str());
        }
    } else {
        settings.header.multipleParts = 1;
    }
    settings.Save();
    return TKPWizardMessage::kNone;
}

void TKPAccompTable::Fill(const TKPFileSettings& settings, const SCVLIST<short>& soloStaves) {
    rows.clear();
    rows.push_back({0, ScvUString::FromStringId(LibraryString::AllPartsRow), false});
    std::vector<int16_t> covered;
    std::vector<int16_t> firstStaffOfRow;
    for (int16_t group = 0; GetNextGroupId(group, kPartList);) {
        GroupSpec spec;
        if (!spec.Load(group, kPartList))
            continue;
        int first = 0, last = 0;
        spec.GetSlots(kPartList, first, last);
        const std::vector<int16_t> staves = PlainStaves(first, last);
        // One solo staff or one staff with its own name rules out the whole group. Its remaining
        // plain staves then get rows of their own in the slot loop below.
        const bool usable = !staves.empty() && std::none_of(staves.begin(), staves.end(), [&](int16_t s) {
            return Contains(soloStaves, s) || GetSingleStaffName(s) != 0;
        });
        if (!usable)
            continue;
        // The sign tells the two kinds of row apart: group 3 is stored as -3, staff 3 as 3.
        rows.push_back({static_cast<int16_t>(-group), ScvUString(spec.GetNameText(true).c_str()), false});
        firstStaffOfRow.push_back(staves.front());
        covered.insert(covered.end(), staves.begin(), staves.end());
    }
    // The slots are walked from 1 until one holds no staff, which ends the list.
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(kPartList, slot, kAnySlotKind, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff() || Contains(soloStaves, staff) ||
            std::find(covered.begin(), covered.end(), staff) != covered.end())
            continue;
        rows.push_back({staff, ScvUString(GetStaffNameText(staff, false).c_str()), false});
        firstStaffOfRow.push_back(staff);
    }
    // The "all" row has no entry in firstStaffOfRow, hence i - 1: row 1 reads entry 0. A group row
    // is checked on the strength of its first staff alone.
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i].checked = settings.staves.GetSize() == 0 || Contains(settings.staves, firstStaffOfRow[i - 1]);
    UpdateMasterCheck();
    ShowRows();
}

void TKPAccompTable::GetInitialSize(int16_t& rowCount, int16_t& columns) {
    rowCount = 0;
    columns = 2;
}

bool TKPAccompTable::SetupColumns() {
    SetColumn(0, u" ", kAccompCentred, kAccompCheckWidth);
    SetColumn(1, u" ", kAccompLeftAligned, kAccompNameWidth);
    SetCheckBoxes();
    return true;
}

void TKPAccompTable::ShowRows() {
    // The rows can be filled without a control; they are then kept in memory only.
    if (!m_hWnd)
        return;
    showing_ = true;
    DeleteAllRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto row = static_cast<int16_t>(i);
        InsertRowText(DlgTableCell{row, 0}, ScvUString(u" "));
        SetCellText(DlgTableCell{row, 1}, rows[i].name);
    }
    // ShowChecks raises and lowers the flag itself, so it is called after this stretch has ended.
    showing_ = false;
    ShowChecks();
}

void TKPAccompTable::ShowChecks() {
    if (!m_hWnd)
        return;
    showing_ = true;
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < RowCount(); ++i)
        SetRowChecked(DlgTableCell{static_cast<int16_t>(i), 0}, rows[i].checked);
    showing_ = false;
}

void TKPAccompTable::ToggleCheck(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    rows[static_cast<size_t>(row)].checked = !rows[static_cast<size_t>(row)].checked;
    // The clicked row was flipped just above, so copying row 0's check gives the others its new
    // state.
    if (row == 0)
        for (Row& r : rows)
            r.checked = rows[0].checked;
    else
        UpdateMasterCheck();
    ShowChecks();
}

void TKPAccompTable::UpdateMasterCheck() {
    // The size test matters when the "all" row stands alone: all_of over no rows is true and would
    // check it.
    if (!rows.empty())
        rows[0].checked =
            rows.size() > 1 && std::all_of(rows.begin() + 1, rows.end(), [](const Row& r) { return r.checked; });
}

void TKPAccompTable::Commit(TKPFileSettings& settings) const {
    settings.staves.SetSize(0);
    for (size_t i = 1; i < rows.size(); ++i) {
        if (!rows[i].checked)
            continue;
        // A positive item is a staff and goes in directly. A negative one is a group, loaded again
        // by its number so that its present slots are stored; a group that no longer loads is
        // passed over.
        if (rows[i].item > 0) {
            settings.staves.Append(rows[i].item);
            continue;
        }
        GroupSpec spec;
        if (!spec.Load(static_cast<int16_t>(-rows[i].item), kPartList))
            continue;
        int first = 0, last = 0;
        spec.GetSlots(kPartList, first, last);
        for (int16_t staff : PlainStaves(first, last))
            settings.staves.Append(staff);
    }
    // The header's count has to match the list, so it is taken after the last append.
    settings.header.staffCount = static_cast<int16_t>(settings.staves.GetSize());
    settings.Save();
}
