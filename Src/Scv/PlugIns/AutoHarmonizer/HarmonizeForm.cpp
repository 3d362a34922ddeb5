// The harmonizer dialog: the number of voices, the presets of that number and where the new voices go, remembered
// with the dialog's position in five registry values. OK opens the undoable edit and runs the harmonizing; OK and
// Cancel both save the settings.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/Support/PdkApi.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/WinMessages.h"

#include <array>
#include <string>
#include <vector>

namespace autoharm {
namespace {

using harm::HarmPresetArray;
using harm::UserPrefs;

// OK and Cancel carry the standard Windows ids 1 and 2; the others must match the controls of the
// dialog template.
enum FormItem : int32_t {
    kOk = 1,
    kCancel = 2,
    kPresetList = 1102,
    kNumVoices = 1103,
    kSelectedStaffRadio = 1105,
    kStavesAddedRadio = 1106,
    kExistingStavesRadio = 1107,
    kStaffNameCombo = 1108,
    kMoreInfo = 1109,
};

constexpr char16_t kPrefsKey[] = u"Software\\TTBAutoHarmonizerPrefs";
// The order must match the fields in PrefField, since LoadPrefs and SavePrefs pair name and field
// by index.
constexpr const char16_t* kPrefNames[] = {u"WindTop", u"WindLeft", u"SelectedPreset", u"StartStaffNum",
                                          u"PlaceVoicesMode"};
constexpr const char* kVoiceCounts[] = {"Two Part", "Three Part", "Four Part", "Five Part", "Six Part"};
constexpr size_t kLongestStaffName = 256;
// Voices are counted without the melody: "Two Part" is row 0 and means 1 added voice, "Six Part"
// is row 4 and means 5.
constexpr int kMaxVoices = 5;

// What one showing of the dialog needs. PresetRowMap turns a row of the preset list into a preset
// index, as the list shows only part of the presets; changingVoices guards the voice combo's
// handler against re-entry.
struct FormState {
    std::vector<std::string> StaffNameList;
    std::array<int32_t, harm::kPresets> PresetRowMap{};
    bool changingVoices = false;
};

int32_t* PrefField(int index) {
    harm::UserPrefsType& p = UserPrefs();
    int32_t* fields[] = {&p.WindTop, &p.WindLeft, &p.SelectedPreset, &p.StartStaffNum, &p.PlaceVoicesMode};
    return fields[index];
}

HWND Control(HWND dialog, int32_t item) {
    return GetDlgItem(dialog, item);
}

LRESULT Send(HWND dialog, int32_t item, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendMessageW(Control(dialog, item), message, w, l);
}

// The wide copy need only live through the call, because SendMessageW returns after the control
// has handled the text.
void AddText(HWND dialog, int32_t item, UINT message, const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    Send(dialog, item, message, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void SetText(HWND dialog, int32_t item, const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    SetWindowTextW(Control(dialog, item), wide.c_str());
}

bool Checked(HWND dialog, int32_t item) {
    return Send(dialog, item, BM_GETCHECK) == BST_CHECKED;
}

void Check(HWND dialog, int32_t item, bool on) {
    Send(dialog, item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
}

harm::HarmPresets& Presets() {
    return *HarmPresetArray();
}

int SelectedPreset() {
    return harm::SelectedPresetIndex(Presets());
}

// The choice is held twice, in the first preset's selection and in the preferences, and the run
// reads the latter. Changing it here keeps the two alike.
void SelectPreset(int index) {
    Presets()[0].selection = index;
    UserPrefs().SelectedPreset = index;
}

// Reads the stored values over those held in UserPrefs, then places the window. The presets must
// already exist, because the selection is written into the first of them at the end. A missing key
// leaves the held values in use.
void LoadPrefs(HWND dialog) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPrefsKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // A value missing or of another kind keeps the value held so far.
        for (int i = 0; i < 5; ++i) {
            DWORD type = 0, value = 0, size = sizeof value;
            if (RegQueryValueExW(key, kPrefNames[i], nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof value)
                *PrefField(i) = static_cast<int32_t>(value);
        }
        RegCloseKey(key);
    }
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    harm::UserPrefsType& p = UserPrefs();
    // A negative coordinate means no stored place and centres the window. One that would run off
    // the right or bottom edge is pulled back: with a screen 1920 wide and a window 400 wide, a
    // left of 1700 reaches 2100 and becomes 1518.
    if (p.WindLeft < 0)
        p.WindLeft = (screenWidth - width) / 2;
    if (p.WindLeft + width > screenWidth)
        p.WindLeft = screenWidth - width - 2;
    if (p.WindTop < 0)
        p.WindTop = (screenHeight - height) / 2;
    if (p.WindTop + height > screenHeight)
        p.WindTop = screenHeight - height - 2;
    MoveWindow(dialog, p.WindLeft, p.WindTop, width, height, TRUE);
    Presets()[0].selection = p.SelectedPreset;
}

// Gathers the settings from the window and its controls, so it must run while the dialog still
// exists. If the registry key cannot be opened, the values still stay in UserPrefs for the next
// showing.
void SavePrefs(HWND dialog) {
    RECT frame{};
    GetWindowRect(dialog, &frame);
    harm::UserPrefsType& p = UserPrefs();
    p.WindLeft = frame.left;
    p.WindTop = frame.top;
    if (HarmPresetArray())
        p.SelectedPreset = SelectedPreset();
    const LRESULT row = Send(dialog, kStaffNameCombo, CB_GETCURSEL);
    // Staves are numbered from 1 and 0 means none chosen: row 2 is stored as 3, and the negative
    // result of an empty choice as 0.
    p.StartStaffNum = row >= 0 ? static_cast<int32_t>(row) + 1 : 0;
    p.PlaceVoicesMode = Checked(dialog, kSelectedStaffRadio) ? harm::kSelectedStaff
                        : Checked(dialog, kStavesAddedRadio) ? harm::kStavesAdded
                                                             : harm::kExistingStaves;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPrefsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < 5; ++i) {
        const DWORD value = static_cast<DWORD>(*PrefField(i));
        RegSetValueExW(key, kPrefNames[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
}

// Lists the presets that have as many voices as the selected one, so the selection must be set
// before the call. The radio captions and the radio buttons are brought into line as well.
void FillPresetList(HWND dialog, FormState& form) {
    const int v = harm::PresetVoices(Presets(), SelectedPreset());
    if (v >= 1 && v <= kMaxVoices) {
        // The captions lie in the string table in pairs, one pair for each number of voices: 3
        // voices take the first id plus 4 for added staves and plus 5 for existing ones.
        SetText(dialog, kStavesAddedRadio, LoadPluginString(kFirstDestinationCaption + 2 * (v - 1)));
        SetText(dialog, kExistingStavesRadio, LoadPluginString(kFirstDestinationCaption + 2 * (v - 1) + 1));
    }
    Send(dialog, kPresetList, LB_RESETCONTENT);
    int row = 0;
    for (int i = 0; i < harm::kPresets; ++i) {
        if (harm::PresetVoices(Presets(), i) != v)
            continue;
        AddText(dialog, kPresetList, LB_ADDSTRING, Presets()[static_cast<size_t>(i)].Name());
        // Rows are filled without gaps while i skips presets of other sizes: if only presets 4 and
        // 9 match, row 0 maps to 4 and row 1 to 9.
        form.PresetRowMap[static_cast<size_t>(row)] = i;
        if (i == SelectedPreset())
            Send(dialog, kPresetList, LB_SETCURSEL, static_cast<WPARAM>(row));
        ++row;
    }
    const int32_t mode = UserPrefs().PlaceVoicesMode;
    Check(dialog, kSelectedStaffRadio, mode == harm::kSelectedStaff);
    Check(dialog, kStavesAddedRadio, mode == harm::kStavesAdded);
    // A stored mode that is none of the known ones shows as existing staves, the same fallback
    // that SavePrefs and DoItNow use.
    Check(dialog, kExistingStavesRadio, mode != harm::kSelectedStaff && mode != harm::kStavesAdded);
}

// The order matters: the presets are made before LoadPrefs writes a selection into them, the voice
// counts are added before one is selected, and the radio buttons are set before the staff combo's
// state is read from them.
void FormShow(HWND dialog, FormState& form) {
    HarmPresetArray() = std::make_unique<harm::HarmPresets>();
    harm::InitAllThePresets(Presets(), [](unsigned id) { return LoadPluginString(id); });
    for (const char* count : kVoiceCounts)
        AddText(dialog, kNumVoices, CB_ADDSTRING, count);
    LoadPrefs(dialog);
    harm::UserPrefsType& p = UserPrefs();
    // The stored index comes from the registry and may lie outside the table, so it is checked
    // before it is used to look up a preset.
    if (p.SelectedPreset < 0 || p.SelectedPreset >= harm::kPresets) {
        SelectPreset(0);
    } else {
        const int v = harm::PresetVoices(Presets(), p.SelectedPreset);
        if (v - 1 >= 0 && v - 1 < kMaxVoices) {
            Send(dialog, kNumVoices, CB_SETCURSEL, static_cast<WPARAM>(v - 1));
        } else {
            Send(dialog, kNumVoices, CB_SETCURSEL, 0);
            SelectPreset(0);
        }
    }
    FillPresetList(dialog, form);
    form.StaffNameList.clear();
    const PlugInRegion& score = Globals().score;
    // A score region whose first slot is 0 lists no staves, since the loop runs only from slot 1
    // up.
    for (int16_t slot = score.start.iuSlot; slot >= 1 && slot <= score.end.iuSlot; ++slot) {
        const int16_t staff = pdk::SX_SlotToInst(slot, score.start.iuList, kVersion);
        std::string name = staff ? GetStaffName(staff) : "";
        if (name.size() > kLongestStaffName)
            name.resize(kLongestStaffName);
        // A staff without a name is listed as the prefix and its number, so that each slot still
        // has a row and row plus 1 stays the staff's place in the score.
        if (name.empty())
            name = LoadPluginString(kStaffPrefix) + std::to_string(staff);
        form.StaffNameList.push_back(name);
        AddText(dialog, kStaffNameCombo, CB_ADDSTRING, name);
    }
    const int rows = static_cast<int>(form.StaffNameList.size());
    // The stored staff may come from a longer score: 8 in a score of 5 staves becomes 5. A value
    // of 0 leaves the combo without a choice.
    if (rows < p.StartStaffNum)
        p.StartStaffNum = rows;
    if (p.StartStaffNum >= 1 && p.StartStaffNum <= rows)
        Send(dialog, kStaffNameCombo, CB_SETCURSEL, static_cast<WPARAM>(p.StartStaffNum - 1));
    EnableWindow(Control(dialog, kStaffNameCombo), Checked(dialog, kExistingStavesRadio));
}

// Moves the selection to the first preset with the chosen number of voices and lists its
// companions. Preset 0 is selected beforehand, so it remains the choice when no preset has that
// number.
void NumVoicesComboChange(HWND dialog, FormState& form) {
    if (form.changingVoices)
        return;
    form.changingVoices = true;
    SelectPreset(0);
    const int v = static_cast<int>(Send(dialog, kNumVoices, CB_GETCURSEL)) + 1;
    for (int i = 0; i < harm::kPresets; ++i)
        if (harm::PresetVoices(Presets(), i) == v) {
            SelectPreset(i);
            break;
        }
    FillPresetList(dialog, form);
    form.changingVoices = false;
}

void HarmonyPresetListboxClick(HWND dialog, FormState& form) {
    const LRESULT row = Send(dialog, kPresetList, LB_GETCURSEL);
    // With no row selected the list box answers with a negative number, which must not index the
    // map.
    if (row >= 0 && row < harm::kPresets)
        SelectPreset(form.PresetRowMap[static_cast<size_t>(row)]);
}

// The buttons are set from the mode here rather than left to the dialog, so exactly one is on for
// a known mode. The staff combo is enabled only for existing staves, where a starting staff has a
// meaning.
void ChooseDestination(HWND dialog, int32_t mode) {
    UserPrefs().PlaceVoicesMode = mode;
    Check(dialog, kSelectedStaffRadio, mode == harm::kSelectedStaff);
    Check(dialog, kStavesAddedRadio, mode == harm::kStavesAdded);
    Check(dialog, kExistingStavesRadio, mode == harm::kExistingStaves);
    EnableWindow(Control(dialog, kStaffNameCombo), mode == harm::kExistingStaves);
}

// Saving comes first, because it reads the controls and the selected preset; after that the
// presets can go and the dialog can end.
void FormClose(HWND dialog) {
    SavePrefs(dialog);
    HarmPresetArray().reset();
    pdk::SX_EndDialog(dialog, kVersion);
}

// The run takes place while the dialog and the presets still exist, as DoItNow asks the presets
// for the number of voices. FormClose follows whether or not the run wrote anything.
void OKButtonClick(HWND dialog) {
    pdk::SX_StartScorvoEdit(kEditCaption, kVersion);
    Globals().editOpen = true;
    DoItNow();
    // The flag is asked again because code called by the run can close the edit and clear it; the
    // edit is then not ended twice.
    if (Globals().editOpen)
        pdk::SX_EndScorvoEdit(kVersion);
    Globals().editOpen = false;
    FormClose(dialog);
}

// Returns true for each item the dialog knows, even when the notification needs no action. The
// combos and the list act only on a change of selection, the buttons on any code.
bool Command(HWND dialog, int32_t item, WORD code, FormState& form) {
    switch (item) {
    case kNumVoices:
        if (code == CBN_SELCHANGE)
            NumVoicesComboChange(dialog, form);
        return true;
    case kPresetList:
        if (code == LBN_SELCHANGE)
            HarmonyPresetListboxClick(dialog, form);
        return true;
    case kStaffNameCombo:
        // Stored as row plus 1, the same numbering that SavePrefs and FormShow use.
        if (code == CBN_SELCHANGE)
            UserPrefs().StartStaffNum = static_cast<int32_t>(Send(dialog, kStaffNameCombo, CB_GETCURSEL)) + 1;
        return true;
    case kSelectedStaffRadio:
        ChooseDestination(dialog, harm::kSelectedStaff);
        return true;
    case kStavesAddedRadio:
        ChooseDestination(dialog, harm::kStavesAdded);
        return true;
    case kExistingStavesRadio:
        ChooseDestination(dialog, harm::kExistingStaves);
        return true;
    case kOk:
        OKButtonClick(dialog);
        return true;
    case kCancel:
        FormClose(dialog);
        return true;
    case kMoreInfo:
        ShowMoreInfoForm(dialog);
        return true;
    default:
        return false;
    }
}

// The state arrives through the user pointer given to SX_Dialog; messages that come without it are
// left unhandled.
intptr_t HarmonizeFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* user) {
    auto* form = static_cast<FormState*>(user);
    if (!form)
        return 0;
    if (message == WM_INITDIALOG) {
        ApplyFormScaling(dialog);
        FormShow(dialog, *form);
        return 1;
    }
    if (message == WM_COMMAND)
        return Command(dialog, static_cast<int32_t>(LOWORD(wParam)), HIWORD(wParam), *form) ? 1 : 0;
    return 0;
}

} // namespace

// The form lives on this stack frame and is lent to the dialog. The presets are reset once more
// for a dialog that ended without FormClose; after FormClose the second reset does nothing.
void ShowHarmonizeForm() {
    FormState form;
    pdk::SX_Dialog(kDialogId, HarmonizeFormProc, Globals().hostWindow, 1, &form, 0, kVersion);
    HarmPresetArray().reset();
}

} // namespace autoharm
