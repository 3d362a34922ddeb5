// The harmonizer dialog: the number of voices, the presets of that number and where the new voices go, remembered
// with the dialog's position in five registry values. OK opens the undoable edit and runs the harmonizing; OK and
// Cancel both save the settings.

#include "Scv/PlugIns/AutoHarmonizer/HarmonizerForm.h"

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

// LoadPrefs and SavePrefs both open this key under HKEY_CURRENT_USER, so changing the path makes
// settings already saved unreachable.
constexpr char16_t kPrefsKey[] = u"Software\\TTBAutoHarmonizerPrefs";
// The order must match the fields in PrefField: name i is read into and written from field i, and
// both loops run over exactly five entries.
constexpr const char16_t* kPrefNames[] = {u"WindTop", u"WindLeft", u"SelectedPreset", u"StartStaffNum",
                                          u"PlaceVoicesMode"};
// Row r stands for r + 1 voices, so "Two Part" in row 0 selects presets with one voice and "Six
// Part" those with five, which is kMaxVoices.
constexpr const char* kVoiceCounts[] = {"Two Part", "Three Part", "Four Part", "Five Part", "Six Part"};
constexpr size_t kLongestStaffName = 256;
constexpr int kMaxVoices = 5;

using F = THarmonizeForm1;
constexpr char kTestOutputText[] = "Test output panel";
// The form closes up to its group box and its preset list, with this margin, leaving the test output out.
constexpr int kFormMargin = 8;

// Returns a pointer into the shared preferences, so a write through it takes effect at once. The
// index is not checked and must be 0 to 4.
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

// SendMessageW returns only after the control has handled the message, so the local wide string
// lives long enough.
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

// Valid only while the preset array exists, from its creation in FormShow to its reset in
// FormClose. Code that may run without it must test HarmPresetArray() first, as SavePrefs does.
harm::HarmPresets& Presets() {
    return *HarmPresetArray();
}

int SelectedPreset() {
    return harm::SelectedPresetIndex(Presets());
}

// The selection is held twice, in the first preset's selection field and in the preferences.
// Change it through here so the two stay equal.
void SelectPreset(int index) {
    Presets()[0].selection = index;
    UserPrefs().SelectedPreset = index;
}

// Client width up to the group box's right edge and height down to the preset list's bottom, with a margin.
void ShrinkToControls(HWND form) {
    RECT group{}, list{}, frame{}, client{};
    GetWindowRect(Control(form, F::VoiceDestGroupBox), &group);
    GetWindowRect(Control(form, F::HarmonyPresetListbox), &list);
    GetWindowRect(form, &frame);
    GetClientRect(form, &client);
    // The corner is measured on the screen but needed in client coordinates. Frame size minus
    // client size then adds the borders: with corner.x 400, a frame 616 wide and a client area 600
    // wide, the new width is 400 + 8 + 16 = 424.
    POINT corner{group.right, list.bottom};
    ScreenToClient(form, &corner);
    const int width = corner.x + kFormMargin + (frame.right - frame.left) - (client.right - client.left);
    const int height = corner.y + kFormMargin + (frame.bottom - frame.top) - (client.bottom - client.top);
    SetWindowPos(form, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// The user pointer is the form object that ShowHarmonizeForm passes in. A result of 1 marks the
// message as handled, 0 leaves it.
intptr_t HarmonizeFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* user) {
    auto* form = static_cast<THarmonizeForm1*>(user);
    if (!form)
        return 0;
    if (message == WM_INITDIALOG) {
        // Attach must come first, because FormShow reaches every control through the stored window
        // handle.
        form->Attach(dialog);
        form->FormShow();
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The high word holds the notification code and the low word the item. Combo and list boxes
    // also notify about focus and the like, so their handlers run only on a selection change.
    const WORD code = HIWORD(wParam);
    switch (static_cast<int32_t>(LOWORD(wParam))) {
    case F::NumVoicesCombo:
        if (code == CBN_SELCHANGE)
            form->NumVoicesComboChange();
        return 1;
    case F::HarmonyPresetListbox:
        if (code == LBN_SELCHANGE)
            form->HarmonyPresetListboxClick();
        return 1;
    case F::StaffNameCombo:
        if (code == CBN_SELCHANGE)
            form->StaffNameComboChange();
        return 1;
    case F::SelectedStaffRadio:
        form->SelectedStaffRadioClick();
        return 1;
    case F::StavesAddedRadio:
        form->StavesAddedRadioClick();
        return 1;
    case F::ExistingStavesRadio:
        form->ExistingStavesRadioClick();
        return 1;
    case F::OKButton:
        form->OKButtonClick();
        return 1;
    case F::CancelButton:
        form->CancelButtonClick();
        return 1;
    case F::MoreInfoButton:
        form->MoreInfoButtonClick();
        return 1;
    default:
        return 0;
    }
}

} // namespace

THarmonizeForm1::THarmonizeForm1() : StaffNameList(std::make_unique<std::vector<std::string>>()) {}

THarmonizeForm1::~THarmonizeForm1() {
    FormDestroy();
}

void THarmonizeForm1::Attach(HWND form) {
    form_ = form;
    // Scaling runs before FormShow measures the controls, so the form is shrunk around their
    // widened positions.
    ApplyFormScaling(form);
}

// Needs the preset array to exist and the form to have its final size, since the position is
// fitted to the screen by that size.
void THarmonizeForm1::LoadPrefs() {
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
    GetWindowRect(form_, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    harm::UserPrefsType& p = UserPrefs();
    // A negative coordinate means centred: a form 500 wide on a screen 1920 wide gets left (1920 -
    // 500) / 2 = 710.
    if (p.WindLeft < 0)
        p.WindLeft = (screenWidth - width) / 2;
    // A form reaching past the right edge is pulled back to 2 pixels inside it: width 500 at left
    // 1600 would end at 2100, so left becomes 1418.
    if (p.WindLeft + width > screenWidth)
        p.WindLeft = screenWidth - width - 2;
    if (p.WindTop < 0)
        p.WindTop = (screenHeight - height) / 2;
    if (p.WindTop + height > screenHeight)
        p.WindTop = screenHeight - height - 2;
    MoveWindow(form_, p.WindLeft, p.WindTop, width, height, TRUE);
    // The stored number is copied unchecked. FormShow tests its range straight afterwards, before
    // the preset list is filled from it.
    Presets()[0].selection = p.SelectedPreset;
}

void THarmonizeForm1::SavePrefs() {
    RECT frame{};
    GetWindowRect(form_, &frame);
    harm::UserPrefsType& p = UserPrefs();
    p.WindLeft = frame.left;
    p.WindTop = frame.top;
    if (HarmPresetArray())
        p.SelectedPreset = SelectedPreset();
    // With no row selected the combo box returns a negative value, stored as 0. Otherwise the
    // staff number is one-based, so row 2 is stored as 3.
    const LRESULT row = Send(form_, StaffNameCombo, CB_GETCURSEL);
    p.StartStaffNum = row >= 0 ? static_cast<int32_t>(row) + 1 : 0;
    p.PlaceVoicesMode = Checked(form_, SelectedStaffRadio) ? harm::kSelectedStaff
                        : Checked(form_, StavesAddedRadio) ? harm::kStavesAdded
                                                           : harm::kExistingStaves;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPrefsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < 5; ++i) {
        // The cast keeps the bit pattern, so a negative value survives the trip through REG_DWORD
        // and back in LoadPrefs.
        const DWORD value = static_cast<DWORD>(*PrefField(i));
        RegSetValueExW(key, kPrefNames[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
}

// The voice count comes from the selected preset, not from the combo box, so callers must select a
// preset before calling this.
void THarmonizeForm1::FillPresetList() {
    const int v = harm::PresetVoices(Presets(), SelectedPreset());
    if (v >= 1 && v <= kMaxVoices) {
        // The captions lie in pairs, one pair per voice count: three voices use offsets 4 and 5
        // from kFirstDestinationCaption.
        SetText(form_, StavesAddedRadio, LoadPluginString(kFirstDestinationCaption + 2 * (v - 1)));
        SetText(form_, ExistingStavesRadio, LoadPluginString(kFirstDestinationCaption + 2 * (v - 1) + 1));
    }
    Send(form_, HarmonyPresetListbox, LB_RESETCONTENT);
    int row = 0;
    // Stopping at kPresetRows keeps the row number inside PresetRowMap.
    for (int i = 0; i < harm::kPresets && row < kPresetRows; ++i) {
        if (harm::PresetVoices(Presets(), i) != v)
            continue;
        AddText(form_, HarmonyPresetListbox, LB_ADDSTRING, Presets()[static_cast<size_t>(i)].Name());
        PresetRowMap[static_cast<size_t>(row)] = i;
        if (i == SelectedPreset())
            Send(form_, HarmonyPresetListbox, LB_SETCURSEL, static_cast<WPARAM>(row));
        ++row;
    }
    const int32_t mode = UserPrefs().PlaceVoicesMode;
    Check(form_, SelectedStaffRadio, mode == harm::kSelectedStaff);
    Check(form_, StavesAddedRadio, mode == harm::kStavesAdded);
    Check(form_, ExistingStavesRadio, mode != harm::kSelectedStaff && mode != harm::kStavesAdded);
}

void THarmonizeForm1::FormShow() {
    // The test output stays hidden and the form closes up to the controls a user sees.
    AddText(form_, TestOutputListbox, LB_ADDSTRING, kTestOutputText);
    ShowWindow(Control(form_, TestOutputListbox), SW_HIDE);
    ShrinkToControls(form_);
    // The array must exist before LoadPrefs, which writes the stored selection into it.
    HarmPresetArray() = std::make_unique<harm::HarmPresets>();
    harm::InitAllThePresets(Presets(), [](unsigned id) { return LoadPluginString(id); });
    for (const char* count : kVoiceCounts)
        AddText(form_, NumVoicesCombo, CB_ADDSTRING, count);
    LoadPrefs();
    harm::UserPrefsType& p = UserPrefs();
    if (p.SelectedPreset < 0 || p.SelectedPreset >= harm::kPresets) {
        SelectPreset(0);
    } else {
        // The combo row is the voice count less one. A preset with a count outside 1 to 5 has no
        // row, so the first row and preset 0 are taken instead.
        const int v = harm::PresetVoices(Presets(), p.SelectedPreset);
        if (v - 1 >= 0 && v - 1 < kMaxVoices) {
            Send(form_, NumVoicesCombo, CB_SETCURSEL, static_cast<WPARAM>(v - 1));
        } else {
            Send(form_, NumVoicesCombo, CB_SETCURSEL, 0);
            SelectPreset(0);
        }
    }
    FillPresetList();
    StaffNameList->clear();
    const PlugInRegion& score = Globals().score;
    // Both ends of the region are included, and a start slot below 1 yields no rows at all.
    for (int16_t slot = score.start.iuSlot; slot >= 1 && slot <= score.end.iuSlot; ++slot) {
        const int16_t staff = pdk::SX_SlotToInst(slot, score.start.iuList, kVersion);
        std::string name = staff ? GetStaffName(staff) : "";
        if (name.size() > kLongestStaffName)
            name.resize(kLongestStaffName);
        // A staff without a name, or a slot that maps to staff 0, is shown as the prefix followed
        // by its number.
        if (name.empty())
            name = LoadPluginString(kStaffPrefix) + std::to_string(staff);
        StaffNameList->push_back(name);
        AddText(form_, StaffNameCombo, CB_ADDSTRING, name);
    }
    const int rows = static_cast<int>(StaffNameList->size());
    // A remembered staff beyond the end falls back to the last one: 7 in a region of 4 becomes 4.
    // At 0 nothing is selected.
    if (rows < p.StartStaffNum)
        p.StartStaffNum = rows;
    if (p.StartStaffNum >= 1 && p.StartStaffNum <= rows)
        Send(form_, StaffNameCombo, CB_SETCURSEL, static_cast<WPARAM>(p.StartStaffNum - 1));
    // Reads the radio button that FillPresetList has set, so it must follow that call.
    EnableWindow(Control(form_, StaffNameCombo), Checked(form_, ExistingStavesRadio));
}

void THarmonizeForm1::NumVoicesComboChange() {
    // The flag makes a nested call return at once while the preset and the list are being changed.
    if (changingVoices_)
        return;
    changingVoices_ = true;
    // Preset 0 stays selected if no preset has the chosen count; otherwise the loop replaces it
    // with the first match.
    SelectPreset(0);
    const int v = static_cast<int>(Send(form_, NumVoicesCombo, CB_GETCURSEL)) + 1;
    for (int i = 0; i < harm::kPresets; ++i)
        if (harm::PresetVoices(Presets(), i) == v) {
            SelectPreset(i);
            break;
        }
    FillPresetList();
    changingVoices_ = false;
}

void THarmonizeForm1::HarmonyPresetListboxClick() {
    const LRESULT row = Send(form_, HarmonyPresetListbox, LB_GETCURSEL);
    // No selection gives a negative row, which leaves the current preset alone.
    if (row >= 0 && row < kPresetRows)
        SelectPreset(PresetRowMap[static_cast<size_t>(row)]);
}

void THarmonizeForm1::StaffNameComboChange() {
    UserPrefs().StartStaffNum = static_cast<int32_t>(Send(form_, StaffNameCombo, CB_GETCURSEL)) + 1;
}

// Stores the mode at once, sets all three buttons so that just one is checked, and enables the
// staff list only for existing staves.
void THarmonizeForm1::ChooseDestination(int32_t mode) {
    UserPrefs().PlaceVoicesMode = mode;
    Check(form_, SelectedStaffRadio, mode == harm::kSelectedStaff);
    Check(form_, StavesAddedRadio, mode == harm::kStavesAdded);
    Check(form_, ExistingStavesRadio, mode == harm::kExistingStaves);
    EnableWindow(Control(form_, StaffNameCombo), mode == harm::kExistingStaves);
}

void THarmonizeForm1::SelectedStaffRadioClick() {
    ChooseDestination(harm::kSelectedStaff);
}

void THarmonizeForm1::StavesAddedRadioClick() {
    ChooseDestination(harm::kStavesAdded);
}

void THarmonizeForm1::ExistingStavesRadioClick() {
    ChooseDestination(harm::kExistingStaves);
}

// The order matters: SavePrefs reads the window and the presets, so it must run before the array
// is freed and the dialog ended.
void THarmonizeForm1::FormClose() {
    SavePrefs();
    HarmPresetArray().reset();
    pdk::SX_EndDialog(form_, kVersion);
}

void THarmonizeForm1::FormDestroy() {
    StaffNameList.reset();
}

void THarmonizeForm1::DoItNow() {
    // The namespace qualifier is needed: a plain DoItNow() here would call this method again
    // without end.
    autoharm::DoItNow();
}

void THarmonizeForm1::OKButtonClick() {
    pdk::SX_StartScorvoEdit(kEditCaption, kVersion);
    Globals().editOpen = true;
    DoItNow();
    // The flag is tested again because the run may have cleared it; the edit is ended here only if
    // it is still marked open.
    if (Globals().editOpen)
        pdk::SX_EndScorvoEdit(kVersion);
    Globals().editOpen = false;
    // The run ends by closing the form, whatever its outcome.
    FormClose();
}

void THarmonizeForm1::CancelButtonClick() {
    FormClose();
}

void THarmonizeForm1::MoreInfoButtonClick() {
    ShowMoreInfoForm(form_);
}

void ShowHarmonizeForm() {
    THarmonizeForm1 form;
    pdk::SX_Dialog(kDialogId, HarmonizeFormProc, Globals().hostWindow, 1, &form, 0, kVersion);
    // Covers a dialog that ended without FormClose; after FormClose the pointer is already empty
    // and this does nothing.
    HarmPresetArray().reset();
}

} // namespace autoharm
