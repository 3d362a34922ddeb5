#include "Scv/ScoreDialogs/Staves/StemSettingsDialog.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"

#include <algorithm>

namespace {

// The stem direction in the staff's flag bits: mode 2 one bit, mode 3 the other, mode 1 neither.
constexpr uint16_t kStemModeTwo = 0x0040, kStemModeThree = 0x0020;

int32_t StaffSpec::*const kStemDistanceFields[] = {&StaffSpec::horzStemOffUp,      &StaffSpec::horzStemOffDown,
                                                   &StaffSpec::vertStemStartOffUp, &StaffSpec::vertStemStartOffDown,
                                                   &StaffSpec::vertStemEndOffUp,   &StaffSpec::vertStemEndOffDown};

void SetStemFlag(uint16_t& flags, uint16_t bit, bool on) {
    flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

} // namespace

void StemSettingsValues::Load(const StaffSpec& spec) {
    const uint16_t flags = spec.moreFlags;
    mode = (flags & StaffMoreFlag::StemDirectionMask) == kStemModeTwo     ? 2
           : (flags & StaffMoreFlag::StemDirectionMask) == kStemModeThree ? 3
                                                                          : 1;
    showStems = (flags & StaffMoreFlag::ShowsStems) != 0;
    flat = (flags & StaffMoreFlag::BeamsFlat) != 0;
    absoluteStart = (flags & StaffMoreFlag::StemStartsAbsolute) != 0;
    fixedEnds = (flags & StaffMoreFlag::BeamHeightsFixed) != 0;
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = spec.*kStemDistanceFields[i];
}

void StemSettingsValues::Store(StaffSpec& spec) const {
    uint16_t flags = static_cast<uint16_t>(spec.moreFlags & ~StaffMoreFlag::StemDirectionMask);
    flags |= mode == 2 ? kStemModeTwo : mode == 3 ? kStemModeThree : 0;
    SetStemFlag(flags, StaffMoreFlag::ShowsStems, showStems);
    SetStemFlag(flags, StaffMoreFlag::BeamsFlat, flat);
    SetStemFlag(flags, StaffMoreFlag::StemStartsAbsolute, absoluteStart);
    SetStemFlag(flags, StaffMoreFlag::BeamHeightsFixed, fixedEnds);
    spec.moreFlags = flags;
    for (size_t i = 0; i < distances.size(); ++i)
        spec.*kStemDistanceFields[i] = distances[i];
}

BEGIN_MESSAGE_MAP(SVStemSettingsDlg, SVScorvoDialog)
ON_CBN_SELCHANGE(StemSettings::kUnitPopup, &SVStemSettingsDlg::OnUnitChange)
ON_BN_CLICKED(StemSettings::kFlatBox, &SVStemSettingsDlg::OnFlatBox)
ON_BN_CLICKED(StemSettings::kFixedBox, &SVStemSettingsDlg::OnFixedBox)
ON_BN_CLICKED(StemSettings::kRelativeStart, &SVStemSettingsDlg::OnStartKind)
ON_BN_CLICKED(StemSettings::kAbsoluteStart, &SVStemSettingsDlg::OnStartKind)
END_MESSAGE_MAP()

SVStemSettingsDlg::SVStemSettingsDlg(const StemSettingsValues& start, CWnd* parent)
    : SVScorvoDialog(StemSettings::kTemplate, parent, false), values(start), unit(CurrentMeasurementUnit) {}

BOOL SVStemSettingsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    const int direction = values.mode == 2   ? StemSettings::kUpDirection
                          : values.mode == 3 ? StemSettings::kDownDirection
                                             : StemSettings::kDefaultDirection;
    for (int item : {StemSettings::kDefaultDirection, StemSettings::kUpDirection, StemSettings::kDownDirection})
        CheckDlgButton(m_hWnd, item, item == direction ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, StemSettings::kShowStems, values.showStems ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, StemSettings::kFlatBox, values.flat ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, StemSettings::kFixedBox, values.fixedEnds ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, StemSettings::kAbsoluteStart, values.absoluteStart ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, StemSettings::kRelativeStart, values.absoluteStart ? BST_UNCHECKED : BST_CHECKED);
    units_.Attach(m_hWnd, StemSettings::kUnitPopup, StemSettings::kUnitList);
    units_.SetSelection(std::clamp(unit, MeasurementUnit::Mvpu, units_.GetCount()));
    ShowDistances();
    EnableSwitchedItems();
    return TRUE;
}

void SVStemSettingsDlg::ShowDistances() {
    for (size_t i = 0; i < StemSettings::kDistanceItems.size(); ++i)
        SetItemHiResUnits(StemSettings::kDistanceItems[i], values.distances[i], unit);
}

void SVStemSettingsDlg::EnableSwitchedItems() {
    const bool flat = IsItemChecked(StemSettings::kFlatBox), fixed = IsItemChecked(StemSettings::kFixedBox);
    for (int item : StemSettings::kFlatItems)
        EnableItem(item, flat);
    for (int item : StemSettings::kFixedItems)
        EnableItem(item, fixed);
    const bool absolute = IsItemChecked(StemSettings::kAbsoluteStart);
    ShowItem(StemSettings::kAbsoluteLabelUp, absolute);
    ShowItem(StemSettings::kAbsoluteLabelDown, absolute);
    ShowItem(StemSettings::kRelativeLabelUp, !absolute);
    ShowItem(StemSettings::kRelativeLabelDown, !absolute);
}

void SVStemSettingsDlg::OnUnitChange() {
    unit = std::max(units_.GetSelection(), MeasurementUnit::Mvpu);
    ShowDistances();
}

void SVStemSettingsDlg::OnFlatBox() {
    values.flat = IsItemChecked(StemSettings::kFlatBox);
    EnableSwitchedItems();
}

void SVStemSettingsDlg::OnFixedBox() {
    values.fixedEnds = IsItemChecked(StemSettings::kFixedBox);
    EnableSwitchedItems();
}

void SVStemSettingsDlg::OnStartKind() {
    values.absoluteStart = IsItemChecked(StemSettings::kAbsoluteStart);
    EnableSwitchedItems();
}

BOOL SVStemSettingsDlg::OnCmdMsg(UINT id, int code, void* extra) {
    const auto* at =
        std::find(StemSettings::kDistanceItems.begin(), StemSettings::kDistanceItems.end(), static_cast<int>(id));
    if (code == EN_KILLFOCUS && at != StemSettings::kDistanceItems.end()) {
        const auto i = static_cast<size_t>(at - StemSettings::kDistanceItems.begin());
        values.distances[i] = GetItemHiResUnits(StemSettings::kDistanceItems[i], unit);
        SetItemHiResUnits(StemSettings::kDistanceItems[i], values.distances[i], unit);
        return TRUE;
    }
    return SVScorvoDialog::OnCmdMsg(id, code, extra);
}

void SVStemSettingsDlg::OnOK() {
    values.mode = IsItemChecked(StemSettings::kUpDirection) ? 2 : IsItemChecked(StemSettings::kDownDirection) ? 3 : 1;
    values.showStems = IsItemChecked(StemSettings::kShowStems);
    SVScorvoDialog::OnOK();
}

bool RunStemSettingsDialog(StaffSpec& spec, CWnd* parent) {
    StemSettingsValues values;
    values.Load(spec);
    SVStemSettingsDlg dialog(values, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.values.Store(spec);
    return true;
}
