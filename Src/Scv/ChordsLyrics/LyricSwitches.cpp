/*
 * Wraps two boolean settings in getter and setter pairs that keep no copy here, with delete
 * falling back to off and insert to on, and forwards the unit-test check.
 */
#include "Scv/ChordsLyrics/LyricSwitches.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Scv/Win/Prefs/Settings.h"

namespace {
constexpr SettingID kShiftLyricsOnDelete =
    MakeSettingID(ProgramString::SectionLyricTool, ProgramString::KeyShiftLyricsOnDelete);
constexpr SettingID kShiftLyricsOnInsert =
    MakeSettingID(ProgramString::SectionLyricTool, ProgramString::KeyShiftLyricsOnInsert);
// Pins both computed ids at compile time, so a changed section or key stops the build instead of
// silently addressing another setting.
static_assert(kShiftLyricsOnDelete == 983343 && kShiftLyricsOnInsert == 983344);
} // namespace

bool GetShiftLyricsOnDelete() {
    return ReadSettingBool(kShiftLyricsOnDelete, 0);
}

void SetShiftLyricsOnDelete(bool on) {
    WriteSettingBool(kShiftLyricsOnDelete, on ? 1 : 0);
}

bool GetShiftLyricsOnInsert() {
    return ReadSettingBool(kShiftLyricsOnInsert, 1);
}

void SetShiftLyricsOnInsert(bool on) {
    WriteSettingBool(kShiftLyricsOnInsert, on ? 1 : 0);
}

bool LyricUnitTestsRunning() {
    return AreUnitTestsRunning();
}
