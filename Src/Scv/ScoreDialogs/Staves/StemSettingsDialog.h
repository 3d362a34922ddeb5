#pragma once
// The stem settings of a staff: the stem direction, whether stems show, and three pairs of stem offsets (the
// horizontal ones, the stem starts and the stem ends), each of the last two with its switch. Distances are shown in a
// unit the dialog chooses for itself (the program's own unit to begin with) and kept in 1/64 MVPU.

#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <array>
#include <cstdint>

class StaffSpec;

namespace StemSettings {
inline constexpr UINT kTemplate = 50446;
// The stem direction (modes 1, 2 and 3).
inline constexpr int kDefaultDirection = 57294, kUpDirection = 57296, kDownDirection = 57295;
inline constexpr int kShowStems = 57303;
inline constexpr int kFlatBox = 57306, kRelativeStart = 57292, kAbsoluteStart = 57293;
// The labels of the stem starts: the first two while they are absolute, the others while they are relative.
inline constexpr int kAbsoluteLabelUp = 57302, kAbsoluteLabelDown = 57300, kRelativeLabelUp = 57301,
                     kRelativeLabelDown = 57299;
inline constexpr int kFixedBox = 57305;
inline constexpr int kUnitPopup = 57304;
inline constexpr int kUnitList = 1004;
// The six distance fields in the order of the staff's stem offsets.
inline constexpr std::array<int, 6> kDistanceItems = {57298, 57297, 57312, 57311, 57310, 57309};
// The items the switches offer.
inline constexpr std::array<int, 6> kFlatItems = {57292, 57293, 57312, 57311, 57314, 57313};
inline constexpr std::array<int, 4> kFixedItems = {57310, 57309, 57308, 57307};
} // namespace StemSettings

// A staff's stem settings as the dialog edits them.
struct StemSettingsValues {
    int mode = 1;
    bool showStems = false, flat = false, absoluteStart = false, fixedEnds = false;
    // 1/64 MVPU, in the order of the staff's fields.
    std::array<int32_t, 6> distances{};

    void Load(const StaffSpec& spec);
    void Store(StaffSpec& spec) const;
};

class SVStemSettingsDlg : public SVScorvoDialog {
public:
    SVStemSettingsDlg(const StemSettingsValues& values, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUnitChange();
    void OnFlatBox();
    void OnFixedBox();
    void OnStartKind();
    // A distance field left: read in the chosen unit, kept and shown again.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    StemSettingsValues values;
    int unit = 0;

    DECLARE_MESSAGE_MAP()

private:
    void ShowDistances();
    void EnableSwitchedItems();
    DlgPopupControl units_;
};

// The dialog on the staff's stem settings; on OK they are written back into the staff spec (not saved); whether OK.
bool RunStemSettingsDialog(StaffSpec& spec, CWnd* parent = nullptr);
