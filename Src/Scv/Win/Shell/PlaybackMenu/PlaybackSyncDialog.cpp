/*
 * Edits the sync mode, the tap source, the frame rate, the time-code start and the movie offsets
 * as one PlaybackSyncChoice. CurrentPlaybackSyncChoice gathers it from the stored record and the
 * options, the dialog procedure shows and reads it, and ApplyPlaybackSyncChoice stores it. The
 * procedure overwrites the choice only on OK, so Cancel leaves everything as it was. The start is
 * held in milliseconds and shown as time code, so its text depends on the frame rate chosen with
 * it.
 */
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSyncDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/TimeCode.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Movie/MovieSync.h"
#include "Scv/ScoreDialogs/Staves/StaffCombo.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr uint16_t kStaffList = 65400;
constexpr int32_t kOrdinaryStaves = 0;

// Walks the slots from 1 until the staff turns up. The list ends at the first slot without a
// positive staff number, which is also what stops the loop; a staff not in the list gives 0.
int16_t SlotOfStaff(int16_t staff) {
    for (int16_t slot = 1;; ++slot) {
        const int16_t at = SlotToInst(kStaffList, slot, -1);
        if (at <= 0)
            return 0;
        if (at == staff)
            return slot;
    }
}

// The frame-rate type of each popup item, from item 1.
constexpr int16_t kItemRateTypes[] = {0, 1, 2, 4, 3};

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return reinterpret_cast<const char16_t*>(text);
}

// A number text, else the value it replaces.
int32_t ItemNumber(HWND dialog, int id, int32_t kept) {
    // GetDlgItemInt returns 0 both for a typed 0 and for text it cannot read. The flag tells them
    // apart, so an empty or overflowing field keeps the old value and a real 0 is accepted.
    BOOL translated = FALSE;
    const auto value = static_cast<int32_t>(GetDlgItemInt(dialog, id, &translated, TRUE));
    return translated ? value : kept;
}

// The radio of each sync mode, from mode 1.
constexpr int kModeRadios[] = {PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeTwo, PlaybackSyncItem::kModeThree,
                               PlaybackSyncItem::kModeFour};

// A stored mode outside 1 to 4 shows as mode 1, so the table is never indexed out of bounds.
int RadioOfMode(int16_t mode) {
    return mode >= 1 && mode <= static_cast<int16_t>(std::size(kModeRadios)) ? kModeRadios[mode - 1]
                                                                             : PlaybackSyncItem::kModeOne;
}

// The place in the table gives the mode, so its order must stay that of the modes. With no radio
// checked the mode is 1.
int16_t CheckedMode(HWND dialog) {
    for (size_t i = 0; i < std::size(kModeRadios); ++i)
        if (IsDlgButtonChecked(dialog, kModeRadios[i]) == BST_CHECKED)
            return static_cast<int16_t>(i + 1);
    return 1;
}

// The mode-2 options are open only while mode 2 is chosen.
void EnableModeOptions(HWND dialog) {
    const bool modeTwo = IsDlgButtonChecked(dialog, PlaybackSyncItem::kModeTwo) == BST_CHECKED;
    SetDlgItemEnabled(dialog, PlaybackSyncItem::kOptionHigh, modeTwo);
    SetDlgItemEnabled(dialog, PlaybackSyncItem::kOptionLow, modeTwo);
}

void InitPlaybackSyncDialog(HWND dialog, const PlaybackSyncChoice& choice) {
    CheckRadioButton(dialog, PlaybackSyncItem::kModeOne, PlaybackSyncItem::kModeThree, RadioOfMode(choice.syncMode));
    CheckDlgButton(dialog, PlaybackSyncItem::kOptionHigh, choice.optionHigh ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PlaybackSyncItem::kOptionLow, choice.optionLow ? BST_CHECKED : BST_UNCHECKED);
    FillStaffCombo(dialog, PlaybackSyncItem::kTapStaffPopup, kStaffList, kOrdinaryStaves,
                   SlotOfStaff(choice.tapSource));
    // The absence of a tap staff is not stored separately: the special source value alone selects
    // the keys radio.
    CheckRadioButton(dialog, PlaybackSyncItem::kTapStaff, PlaybackSyncItem::kTapKeysRadio,
                     choice.tapSource == kNoTapSource ? PlaybackSyncItem::kTapKeysRadio : PlaybackSyncItem::kTapStaff);
    CheckRadioButton(dialog, PlaybackSyncItem::kSpaceTaps, PlaybackSyncItem::kNoSpaceTaps,
                     choice.spaceTaps ? PlaybackSyncItem::kSpaceTaps : PlaybackSyncItem::kNoSpaceTaps);
    // The list must be filled before an item can be selected in it.
    FillComboFromResource(dialog, PlaybackSyncItem::kFrameRate, PlaybackSyncItem::kFrameRateList);
    SetDlgComboSelection(dialog, PlaybackSyncItem::kFrameRate, ItemOfRateType(choice.rateType));
    const std::u16string start = TimeCodeStartText(choice.timeCodeStart, choice.rateType);
    SetDlgItemTextW(dialog, PlaybackSyncItem::kTimeCodeStart, reinterpret_cast<const WCHAR*>(start.c_str()));
    SetDlgItemLong(dialog, PlaybackSyncItem::kMovieScoreTime, choice.movieScoreTime);
    SetDlgItemLong(dialog, PlaybackSyncItem::kMovieStart, choice.movieStart);
    // Comes after the radios are set, because it reads the mode from them and not from the choice.
    EnableModeOptions(dialog);
}

PlaybackSyncChoice ReadPlaybackSyncDialog(HWND dialog, const PlaybackSyncChoice& shown) {
    // Begins as a copy of what was shown, so a field that cannot be read keeps its earlier value.
    PlaybackSyncChoice choice = shown;
    choice.syncMode = CheckedMode(dialog);
    choice.optionHigh = IsDlgButtonChecked(dialog, PlaybackSyncItem::kOptionHigh) == BST_CHECKED;
    choice.optionLow = IsDlgButtonChecked(dialog, PlaybackSyncItem::kOptionLow) == BST_CHECKED;
    const int16_t staff = GetComboStaff(dialog, PlaybackSyncItem::kTapStaffPopup, kStaffList);
    // A staff counts only when its radio is checked and the popup yields a real one; otherwise the
    // source falls back to none, even if the popup still shows a staff.
    choice.tapSource =
        IsDlgButtonChecked(dialog, PlaybackSyncItem::kTapStaff) == BST_CHECKED && staff > 0 ? staff : kNoTapSource;
    choice.spaceTaps = IsDlgButtonChecked(dialog, PlaybackSyncItem::kSpaceTaps) == BST_CHECKED;
    // Read before the start, because the rate decides how many frames a second may hold when the
    // text is parsed.
    choice.rateType = RateTypeOfItem(GetDlgComboSelection(dialog, PlaybackSyncItem::kFrameRate));
    // A start that is not four numbers keeps the one the dialog showed.
    ParseTimeCodeStart(ItemText(dialog, PlaybackSyncItem::kTimeCodeStart), choice.rateType, choice.timeCodeStart);
    choice.movieScoreTime = ItemNumber(dialog, PlaybackSyncItem::kMovieScoreTime, shown.movieScoreTime);
    choice.movieStart = ItemNumber(dialog, PlaybackSyncItem::kMovieStart, shown.movieStart);
    return choice;
}

// Returns 1 for what it has handled and 0 to leave the message to the default handling. Without a
// choice to work on it handles nothing.
int PlaybackSyncDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* choice = static_cast<PlaybackSyncChoice*>(userData);
    if (!choice)
        return 0;
    if (message == WM_INITDIALOG) {
        InitPlaybackSyncDialog(dialog, *choice);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // Any command from the mode and option controls refreshes the enabled state. The test relies
    // on their ids lying together between these two.
    if (id >= PlaybackSyncItem::kModeOne && id <= PlaybackSyncItem::kOptionLow) {
        EnableModeOptions(dialog);
        return 0;
    }
    if (id == IDOK) {
        *choice = ReadPlaybackSyncDialog(dialog, *choice);
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return 0;
}

} // namespace

// The popup order is not the type order: item 4 is type 4 and item 5 is type 3. An item out of
// range, such as no selection, gives type 0.
int16_t RateTypeOfItem(int item) {
    return item >= 1 && item <= static_cast<int>(std::size(kItemRateTypes)) ? kItemRateTypes[item - 1] : int16_t{0};
}

// Searches the same table, so the two conversions stay inverse if it changes. An unknown type
// shows as item 1.
int ItemOfRateType(int16_t type) {
    for (size_t i = 0; i < std::size(kItemRateTypes); ++i)
        if (kItemRateTypes[i] == type)
            return static_cast<int>(i) + 1;
    return 1;
}

std::u16string TimeCodeStartText(int32_t ms, int16_t rateType) {
    // Hours, minutes and seconds of the clock, as the text is read back; the frames of the rest.
    constexpr int32_t kDay = 86400000;
    // The remainder of a negative number is negative in C++, so a day is added before the second
    // remainder. A start of -1000 becomes 86399000, shown as 23:59:59.
    ms = ((ms % kDay) + kDay) % kDay;
    TimeCode code;
    code.rateType = rateType;
    code.hours = static_cast<uint8_t>(ms / 3600000);
    code.minutes = static_cast<uint8_t>(ms / 60000 % 60);
    code.seconds = static_cast<uint8_t>(ms / 1000 % 60);
    // 3723500 ms gives 1 hour, 2 minutes and 3 seconds with 500 ms left; at 25 frames a second
    // that is 12.5 frames, rounded to 13.
    const auto frames = static_cast<int32_t>(std::lround(ms % 1000 * TimeCode::FramesPerSecond(rateType) / 1000.0));
    // Rounding can reach a full second: 999 ms at 25 frames gives 25. The cap holds it at 24,
    // since ParseTimeCodeStart would refuse 25 when the text is read back.
    code.frames = static_cast<uint8_t>(std::min(frames, TimeCode::WholeFrames(rateType) - 1));
    char text[32] = {};
    code.Text(text, sizeof text, true);
    return Utf8ToUtf16(text);
}

// Leaves ms untouched on failure, which lets the caller pass in the value to keep. All four
// numbers are needed, and the frame must be below the whole frames of the rate: 0 to 24 at 25.
bool ParseTimeCodeStart(const std::u16string& text, int16_t rateType, int32_t& ms) {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;
    if (std::sscanf(Utf16ToUtf8(text).c_str(), "%d:%d:%d:%d", &hours, &minutes, &seconds, &frames) != 4 || hours < 0 ||
        hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || frames < 0 ||
        frames >= TimeCode::WholeFrames(rateType))
        return false;
    TimeCode code;
    // The range checks above make these narrowing casts exact.
    code.hours = static_cast<uint8_t>(hours);
    code.minutes = static_cast<uint8_t>(minutes);
    code.seconds = static_cast<uint8_t>(seconds);
    code.frames = static_cast<uint8_t>(frames);
    code.rateType = rateType;
    ms = code.ToMilliseconds();
    return true;
}

PlaybackSyncChoice CurrentPlaybackSyncChoice() {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    PlaybackSyncChoice choice;
    choice.syncMode = settings.GetSyncMode();
    choice.optionHigh = settings.Has(PlaybackSettingFlag::kSyncOptionHigh);
    choice.optionLow = settings.Has(PlaybackSettingFlag::kSyncOptionLow);
    // The two tap settings come from their own options, not from the playback record, and are
    // stored apart from it again on OK.
    choice.tapSource = GetTapSourceOption();
    choice.spaceTaps = GetSpaceBarTapOption();
    choice.rateType = static_cast<int16_t>(settings.RateType());
    choice.timeCodeStart = settings.timeCodeStart;
    choice.movieStart = settings.movieStart;
    choice.movieScoreTime = settings.movieScoreTime;
    return choice;
}

void ApplyPlaybackSyncChoice(const PlaybackSyncChoice& choice) {
    SaveDocumentOptions();
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    PlaybackSettings changed = settings;
    changed.SetSyncMode(choice.syncMode);
    constexpr uint16_t options = PlaybackSettingFlag::kSyncOptionHigh | PlaybackSettingFlag::kSyncOptionLow;
    // Clears both option bits before setting the chosen ones, so an option switched off does not
    // linger; the other flags are kept.
    changed.flags = static_cast<uint16_t>((changed.flags & ~options) |
                                          (choice.optionHigh ? PlaybackSettingFlag::kSyncOptionHigh : 0) |
                                          (choice.optionLow ? PlaybackSettingFlag::kSyncOptionLow : 0));
    // The rate type fills only part of this field. The mask keeps the remaining bits and stops the
    // type from spilling into them.
    changed.frameRate = static_cast<int16_t>((changed.frameRate & ~PlaybackFrameField::kRateTypeMask) |
                                             (choice.rateType & PlaybackFrameField::kRateTypeMask));
    changed.timeCodeStart = choice.timeCodeStart;
    changed.movieStart = choice.movieStart;
    changed.movieScoreTime = choice.movieScoreTime;
    // An unchanged record leaves no undo step.
    if (changed.flags != settings.flags || changed.frameRate != settings.frameRate ||
        changed.timeCodeStart != settings.timeCodeStart || changed.movieStart != settings.movieStart ||
        changed.movieScoreTime != settings.movieScoreTime) {
        // The edit lasts for this block only and covers just the saved record.
        KeptEdit edit(LibraryString::PlaybackSettingsCaption);
        SavePlaybackSettings(changed);
    }
    // The running program takes the rate, the start and the movie's offsets: the document options that the
    // player and the movie window read, written back below.
    PlaybackSettingValues& values = GetDocOptions().playbackSettings;
    values.playbackMode = choice.rateType;
    values.playbackValue = choice.timeCodeStart;
    values.movieWindow[0] = choice.movieStart;
    values.movieWindow[1] = choice.movieScoreTime;
    SetMovieSyncMovieTime(choice.movieStart);
    SetMovieSyncScoreTime(choice.movieScoreTime);
    // The tap settings take no part in the comparison above, so changing them alone makes no undo
    // step. They must be set before the options are written back.
    SetTapSourceOption(choice.tapSource);
    SetSpaceBarTapOption(choice.spaceTaps);
    SaveDocumentOptions();
}

bool OpenPlaybackSettingsDialog(HWND parent) {
    PlaybackSyncChoice choice = CurrentPlaybackSyncChoice();
    // A false result returns before anything is stored.
    if (!RunModalDialogBool(PlaybackSyncItem::kTemplate, PlaybackSyncDialogProc, parent, &choice,
                            ResourceLibraryHandle))
        return false;
    ApplyPlaybackSyncChoice(choice);
    // Follows the apply step, so that the movie is placed with the new offsets; without a movie
    // window there is nothing to move.
    if (GetMovieWindowHandle())
        SyncMovieToCursor();
    return true;
}
