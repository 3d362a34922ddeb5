#pragma once
// The harmonizer dialog: the number of voices, the presets of that number and where the new voices go, remembered
// with the dialog's position in five registry values, and its about box with the web page of the accompaniment
// program whose harmony it uses.

#include "Platform/Win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace autoharm {

inline constexpr int kPresetRows = 256;

class THarmonizeForm1 {
public:
    // The form's items, numbered as its template numbers them.
    enum Item : int32_t {
        OKButton = 1,
        CancelButton = 2,
        VoicesLabel = 1101,
        HarmonyPresetListbox = 1102,
        NumVoicesCombo = 1103,
        VoiceDestGroupBox = 1104,
        SelectedStaffRadio = 1105,
        StavesAddedRadio = 1106,
        ExistingStavesRadio = 1107,
        StaffNameCombo = 1108,
        MoreInfoButton = 1109,
        TestOutputListbox = 1110,
    };

    THarmonizeForm1();
    ~THarmonizeForm1();
    // The form's window, once made: the translation's widening and font are applied to it.
    void Attach(HWND form);
    HWND Handle() const { return form_; }

    void FormShow();
    void FormClose();
    void FormDestroy();
    void NumVoicesComboChange();
    void HarmonyPresetListboxClick();
    void StaffNameComboChange();
    void SelectedStaffRadioClick();
    void StavesAddedRadioClick();
    void ExistingStavesRadioClick();
    void OKButtonClick();
    void CancelButtonClick();
    void MoreInfoButtonClick();

    void LoadPrefs();
    void SavePrefs();
    void FillPresetList();
    void DoItNow();

    // The names of every slot of the score region, in slot order; null once the form is destroyed.
    std::unique_ptr<std::vector<std::string>> StaffNameList;
    // Row r of HarmonyPresetListbox shows preset PresetRowMap[r].
    std::array<int32_t, kPresetRows> PresetRowMap{};

private:
    void ChooseDestination(int32_t mode);
    HWND form_ = nullptr;
    bool changingVoices_ = false;
};

class TMoreInfoForm {
public:
    enum Item : int32_t {
        OKButton = 1,
        Image1 = 1201,
        Panel1 = 1202,
        Label1 = 1203,
        Label2 = 1204,
        Label3 = 1205,
        Label4 = 1206,
        WebButton = 1207,
        CheckUpgradesButton = 1208,
    };

    void Attach(HWND box);
    HWND Handle() const { return box_; }
    void FormShow();
    void OKButtonClick();
    void WebButtonClick();
    void CheckUpgradesButtonClick();

private:
    HWND box_ = nullptr;
};

} // namespace autoharm
