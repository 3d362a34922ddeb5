#pragma once
// The preferences dialog: the preference sets kept in "VZP.dat" managed (chosen, named, duplicated, reset to the
// defaults, deleted, locked, attached to the active score) and the current set's settings edited on its pages.
// The list is written only by "Save and Close"; "Cancel" reads the file again.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vzp {

namespace PrefItem {
inline constexpr int16_t kDialog = 109;
inline constexpr int16_t kPageFrameDialog = 125;
inline constexpr int16_t kFirstPageDialog = 126;
inline constexpr int32_t kPageList = 1141;
inline constexpr int32_t kSetList = 1302, kName = 1304, kAttach = 1305, kDocumentName = 1306;
inline constexpr int32_t kDuplicate = 1307, kDefault = 1308, kDelete = 1309, kLocked = 1310, kImport = 1311;
inline constexpr int32_t kAllowAdjustments = 1119, kNeverShowMessages = 1121;
inline constexpr int32_t kAbout = 1110, kHelp = 1109;
inline constexpr int16_t kAboutDialog = 103;
} // namespace PrefItem

// How a page control's value stands for its field.
enum class PageRule : uint8_t {
    kChoice,         // the list's position, from 1
    kChoiceFromZero, // the position - 1
    kSlider,         // 0-100
    kOption,         // a bit of the playback options
    kBaseValue,      // the nearest whole number, 0-127
    kAnticipation,   // the nearest whole number of milliseconds, 0-750
    kSpeed,          // notes a second x 100, made positive, 400-3000
    kFermata,        // seconds x 100, made positive, at most 1000
};

// The stored value of what the control shows, and what the control shows for a stored value.
int32_t StoredPageValue(PageRule rule, double shown);
double ShownPageValue(PageRule rule, int32_t stored);

// The pages' controls read into the block and filled from it, through a control's value by id.
void ReadPageControls(const std::function<double(int32_t)>& valueOf, PreferenceBlock& block);
void FillPageControls(const PreferenceBlock& block, const std::function<void(int32_t, double)>& setValue);

// Runs the dialog over the owner (nothing when it is open already).
void OpenPreferencesDialog(HWND owner);
// The about box, over the owner (nothing when it is open).
void OpenAboutBox(HWND owner);

} // namespace vzp
