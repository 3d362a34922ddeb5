#pragma once
// The lyric settings of the program: whether deleting or inserting syllables in a lyric text shifts the
// assignments of the score. Read from and written to the settings file at each use.

bool GetShiftLyricsOnDelete();
void SetShiftLyricsOnDelete(bool on);
bool GetShiftLyricsOnInsert();
void SetShiftLyricsOnInsert(bool on);
// Whether the registered self-checks are running.
bool LyricUnitTestsRunning();
