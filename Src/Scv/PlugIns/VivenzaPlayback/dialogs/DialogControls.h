#pragma once
// The controls of the plug-in's dialogs (texts in the plug-in's code page): their kinds told from their window classes,
// their values and texts, and the thin helpers the dialogs use on items, lists, sliders and timers.

#include "Platform/Mfc/WinUser.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"

#include <cstdint>

namespace vzp {

// The dialogs' sliders run from 0 to this; their value labels are refreshed this often.
inline constexpr int kSliderTop = 100;
inline constexpr uint32_t kLabelPeriodMs = 400;

namespace ControlKindCode {
inline constexpr uint32_t push = pdk::FourCC('p', 'u', 's', 'h');
inline constexpr uint32_t cbox = pdk::FourCC('c', 'b', 'o', 'x');
inline constexpr uint32_t rdio = pdk::FourCC('r', 'd', 'i', 'o');
inline constexpr uint32_t grpb = pdk::FourCC('g', 'r', 'p', 'b');
inline constexpr uint32_t lbox = pdk::FourCC('l', 'b', 'o', 'x');
inline constexpr uint32_t popb = pdk::FourCC('p', 'o', 'p', 'b');
inline constexpr uint32_t datb = pdk::FourCC('d', 'a', 't', 'b');
inline constexpr uint32_t stxt = pdk::FourCC('s', 't', 'x', 't');
inline constexpr uint32_t etxt = pdk::FourCC('e', 't', 'x', 't');
inline constexpr uint32_t tabs = pdk::FourCC('t', 'a', 'b', 's');
inline constexpr uint32_t sldr = pdk::FourCC('s', 'l', 'd', 'r');
inline constexpr uint32_t tbar = pdk::FourCC('t', 'b', 'a', 'r');
inline constexpr uint32_t head = pdk::FourCC('h', 'e', 'a', 'd');
// A static icon, and a toolbar's separator, fixed space and flexible space: description tables only.
inline constexpr uint32_t pict = pdk::FourCC('p', 'i', 'c', 't');
inline constexpr uint32_t sepa = pdk::FourCC('s', 'e', 'p', 'a');
inline constexpr uint32_t spce = pdk::FourCC('s', 'p', 'c', 'e');
inline constexpr uint32_t flsp = pdk::FourCC('f', 'l', 's', 'p');
// A text view, a Unicode edit text and a check group box: known to the value operations only.
inline constexpr uint32_t hitx = pdk::FourCC('h', 'i', 't', 'x');
inline constexpr uint32_t eutx = pdk::FourCC('e', 'u', 't', 'x');
inline constexpr uint32_t cgrp = pdk::FourCC('c', 'g', 'r', 'p');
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
// Geometry, titles, focus and enabling of a window, and the same by dialog item (nothing and 0 for an item that
// does not exist).
void WindowBounds(HWND window, RECT& bounds);
void ItemBounds(HWND dialog, int32_t id, RECT& bounds);
int WindowHeight(HWND window);
void ShowWindowIf(HWND window, bool show);
// Moves and sizes (each value cut to 16 bits) keeping the z-order: a position of (0, 0) keeps the position, a size
// of (0, 0) the size.
void PlaceWindow(HWND window, int x, int y, int width, int height);
void PlaceItem(HWND dialog, int32_t id, int x, int y, int width, int height);
// The title, at most 127 characters.
DynString WindowTitle(HWND window);
void SetWindowTitle(HWND window, const DynString& title);
void SetItemTitle(int32_t id, const DynString& title, HWND dialog);
int TitleLength(HWND window);
int TitleLength(HWND dialog, int32_t id);
void SetItemNumber(int32_t id, float value, HWND dialog);
void SetItemText(int32_t id, const DynString& text, HWND dialog);
HWND DialogItem(HWND dialog, int32_t id);
HWND DialogItem(int32_t id, HWND dialog);
int32_t ControlId(HWND window);
void EnableControl(HWND window, bool on);
void FocusWindow(HWND window);
void FocusItem(HWND dialog, int32_t id);
bool HasFocusWindow(HWND window);
// A dialog procedure that answers 0 to everything.
intptr_t SilentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the controls of a dialog template into the window, at their places in the template, with the window's font
// (except the control `ownFontId`); the number copied.
int MergeDialogTemplate(HWND target, int32_t resourceId, HINSTANCE module, int32_t ownFontId);
// Item height 16, then every item removed.
void ResetListBox(HWND list);
void ResetComboBox(int32_t id, HWND dialog);
void SelectItemInListBox(int32_t id, HWND dialog, int index);
// The Shift key is down in the thread's keyboard state.
bool ShiftDown();
// The text cut to fit the width less 20 pixels with "..." after it, then padded with spaces up to the width, as the
// window's device context measures it; the measured width of what stands before the padding.
int FitTextToWidth(DynString& text, int width, HWND window);

// The plug-in's string lists: items separated by "|" ("=" in a Japanese text), numbered from 1, item 0 the whole
// entry. An id of 0 or below names a line list, which the plug-in does not ship: no items.
void StringListItem(DynString& item, int32_t id, int32_t n);
// Item n of an entry's text, and the number of its items (a separator in its first or last byte does not count).
DynString StringListField(DynString entry, int32_t n);
int16_t StringListFieldCount(DynString entry);
int16_t StringListCount(int32_t id);
bool LoadStringList(int32_t id, DynStringArray& list);
// Every item, joined with ':'.
void JoinedStringList(DynString& joined, int32_t id);

// Stops the slot's timer when it runs and starts a periodic one; true when it started.
bool StartTimer(uint32_t& slot, TIMERPROC callback, uint32_t period, HWND window);
void StopTimer(uint32_t& slot, HWND window);

} // namespace vzp
