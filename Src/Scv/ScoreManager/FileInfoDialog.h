#pragma once
// Document > File Info: the score's six file-information texts, its name and the codes of its file header in a
// dialog of their own. OK stores what changed as one undoable edit, as the Score Manager's File Info page does.

#include "Platform/Win32/WinTypes.h"

namespace FileInfoDialog {
inline constexpr UINT kTemplate = 333;
// The texts in the order title, subtitle, composer, arranger, lyricist, copyright.
inline constexpr int kTextItems[] = {9, 27, 10, 29, 31, 11};
inline constexpr int kScoreName = 25, kCreatedCode = 14, kSavedCode = 15;
inline constexpr int kTextLimit = 4096, kScoreNameLimit = 128, kCodeLength = 3;
} // namespace FileInfoDialog

// True when the dialog ended with OK (whether or not anything changed).
bool RunFileInfoDialog(HWND parent);
