#pragma once
// Fit Music and the measure moves between systems: ranges of measures frozen onto systems over a span of the
// score, or the measures at the edge of the selection moved to the previous or the next system, each one undo step
// followed by a layout update that keeps the frozen systems.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace FitMusicMode {
// A number of measures on each system.
inline constexpr int16_t LockCount = 5;
// The measures of the range on one system.
inline constexpr int16_t OneSystem = 6;
// The frozen systems of the range released.
inline constexpr int16_t Unfreeze = 7;
} // namespace FitMusicMode

// The Fit Music settings, kept between uses for the life of the process.
struct FitMusicSettings {
    int16_t mode = FitMusicMode::LockCount;
    int16_t measuresPerSystem = 4;
    bool wholePiece = true;
    int32_t firstMeasure = 1;
    // 0x7FFF and 0x7FFFFFFF stand for the last measure of the document.
    int32_t lastMeasure = 0x7FFFFFFF;
    // In LockCount: every measure of a multimeasure rest counts, instead of the rest as one.
    bool countEveryMeasure = false;
};
FitMusicSettings& GetFitMusicSettings();

namespace FitMusicDialog {
inline constexpr WORD kTemplate = 208;
inline constexpr int kWholePiece = 10;
inline constexpr int kRange = 11;
inline constexpr int kFirst = 12;
inline constexpr int kLast = 13;
inline constexpr int kCount = 14;
inline constexpr int kCountEveryMeasure = 15;
// The mode radios carry the mode numbers.
inline constexpr int kLockCount = FitMusicMode::LockCount;
inline constexpr int kOneSystem = FitMusicMode::OneSystem;
inline constexpr int kUnfreeze = FitMusicMode::Unfreeze;
} // namespace FitMusicDialog

// The dialog over the settings; false on Cancel.
bool RunFitMusicDialog(HWND parent, FitMusicSettings& settings);
// Freezes the settings' range as its mode says, without the dialog, and reflows the layout; one undo step (5200).
// False when the user stopped it before the end (what was frozen stays).
bool ApplyFitMusic(const FitMusicSettings& settings);
// The Fit Music command: measures first..last preset the range (both 0: the whole piece); false on Cancel.
bool FitMusic(int16_t first, int16_t last, HWND parent);

// The frozen ranges of every system that the region touches removed; false when its measures have no systems even
// after a layout update.
bool UnfreezeRegionSystems(const SCVREGION& region);
bool UnfreezeCurrentRegionSystems();
// The measures up to the end of the selection join the previous system (up), or the measures from its first
// measure start a system of their own with the rest of the next system (down); page view only, false when nothing
// could be moved.
bool MoveMeasuresAcrossSystems(bool up);
// Whether MoveMeasuresAcrossSystems can run now: a selection in the page view.
bool CanMoveMeasuresAcrossSystems();
