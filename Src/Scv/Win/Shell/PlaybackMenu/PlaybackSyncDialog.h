#pragma once
// The playback settings dialog of the MIDI menu (template 50199): how the program synchronises with other MIDI
// equipment (the sync mode and its two options), which staff taps the tempo and whether the Space bar taps, the
// time code's frame rate and the score's start in it, and where the movie starts. It edits the document's playback
// settings record and the program's tap options.

#include "Mensor/Play/PlaybackSettings.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

namespace PlaybackSyncItem {
inline constexpr WORD kTemplate = 50199;
// The sync-mode radios: mode 1, 2, 4 and 3 (in id order).
inline constexpr int kModeOne = 3, kModeTwo = 4, kModeFour = 5, kModeThree = 6;
// The options of mode 2: flag bits 13 and 12.
inline constexpr int kOptionHigh = 7, kOptionLow = 8;
inline constexpr int kTapStaff = 9, kTapKeysRadio = 10, kTapStaffPopup = 12;
inline constexpr int kSpaceTaps = 14, kNoSpaceTaps = 15;
inline constexpr int kFrameRate = 22, kTimeCodeStart = 25, kMovieScoreTime = 28, kMovieStart = 31;
inline constexpr UINT kFrameRateList = 54015;
} // namespace PlaybackSyncItem

// What the dialog shows and sets.
struct PlaybackSyncChoice {
    int16_t syncMode = 1;
    bool optionHigh = false;
    bool optionLow = false;
    int16_t tapSource = kNoTapSource;
    bool spaceTaps = false;
    int16_t rateType = 0;
    int32_t timeCodeStart = 0;
    int32_t movieStart = 0;
    int32_t movieScoreTime = 0;
};
// The frame-rate type of an item of the frame-rate popup (from 1), and the item of a type.
int16_t RateTypeOfItem(int item);
int ItemOfRateType(int16_t type);
// The time code text of a start (hours:minutes:seconds:frames in the rate), and the start a text gives; false when
// the text is not four numbers.
std::u16string TimeCodeStartText(int32_t ms, int16_t rateType);
bool ParseTimeCodeStart(const std::u16string& text, int16_t rateType, int32_t& ms);

// The current document's record and the program's options as the dialog shows them.
PlaybackSyncChoice CurrentPlaybackSyncChoice();
// Stores a choice: the record as one undoable edit (only what changed), the tap options into the program.
void ApplyPlaybackSyncChoice(const PlaybackSyncChoice& choice);
// Runs the dialog over the parent; on OK applies the choice and returns true.
bool OpenPlaybackSettingsDialog(HWND parent);
