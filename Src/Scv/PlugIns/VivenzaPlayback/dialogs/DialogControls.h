#pragma once
// The controls of the plug-in's dialogs (texts in the plug-in's code page): their kinds told from their window classes,
// their values and texts, and the thin helpers the dialogs use on items, lists, sliders and timers.

#include "Platform/Mfc/WinUser.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <cstdint>

namespace vzp {

// The dialogs' sliders run from 0 to this; their value labels are refreshed this often.
inline constexpr int kSliderTop = 100;
inline constexpr uint32_t kLabelPeriodMs = 400;

namespace ControlKindCode {
inline constexpr uint32_t kPush = pdk::FourCC('p', 'u', 's', 'h');
inline constexpr uint32_t kCheckBox = pdk::FourCC('c', 'b', 'o', 'x');
inline constexpr uint32_t kRadio = pdk::FourCC('r', 'd', 'i', 'o');
inline constexpr uint32_t kGroupBox = pdk::FourCC('g', 'r', 'p', 'b');
inline constexpr uint32_t kListBox = pdk::FourCC('l', 'b', 'o', 'x');
inline constexpr uint32_t kPopup = pdk::FourCC('p', 'o', 'p', 'b');
inline constexpr uint32_t kBrowser = pdk::FourCC('d', 'a', 't', 'b');
inline constexpr uint32_t kStaticText = pdk::FourCC('s', 't', 'x', 't');
inline constexpr uint32_t kEditText = pdk::FourCC('e', 't', 'x', 't');
inline constexpr uint32_t kTabs = pdk::FourCC('t', 'a', 'b', 's');
inline constexpr uint32_t kSlider = pdk::FourCC('s', 'l', 'd', 'r');
inline constexpr uint32_t kToolbar = pdk::FourCC('t', 'b', 'a', 'r');
inline constexpr uint32_t kHeader = pdk::FourCC('h', 'e', 'a', 'd');
} // namespace ControlKindCode

// The kind of a control window by its class name and button style; 0 for an unknown class.
uint32_t ControlKind(HWND control);
// A button's kind by its style's low four bits.
uint32_t ButtonKindOfStyle(uint32_t style);
// Edits: the number the text holds; check boxes and radios: the check state; lists: the chosen row + 1 (0: none);
// sliders: the position; any other kind 0.
double GetControlValue(HWND control);
// The reverse, the value truncated; false (nothing changed) for a kind without a value.
bool SetControlValue(HWND control, float value);
DynString ControlText(HWND control);
void SetControlText(HWND control, const DynString& text);

// Items of a dialog by id; nothing happens for an id without a window.
bool ItemChecked(HWND dialog, int32_t id);
// Changes the enabled state only when it differs; `show` with `on` shows the item as well.
void EnableItem(int32_t id, bool on, HWND dialog, bool show = false);
void ShowItem(int32_t id, HWND dialog, bool on, bool enableToo);
// Moves the slider and answers true, unless the position lies above its maximum or is where it stands already.
bool SetSliderPosition(HWND slider, int position);
int SliderPosition(HWND slider);
void SetSliderRange(HWND slider, int low, int high);
// Items 1 to the count of the plug-in's '|'-separated string table put into the list; the count.
int FillListBox(int32_t id, unsigned table, HWND dialog);
int FillComboBox(int32_t id, unsigned table, HWND dialog);
void AddListBoxItem(HWND list, const DynString& text);
void AddComboBoxItem(HWND list, const DynString& text);
void SelectListBoxItem(HWND list, int index);
int ListBoxSelection(HWND list);
// Stops the slot's timer when it runs and starts a periodic one; true when it started.
bool StartTimer(uint32_t& slot, TIMERPROC callback, uint32_t period, HWND window);
void StopTimer(uint32_t& slot, HWND window);

} // namespace vzp
