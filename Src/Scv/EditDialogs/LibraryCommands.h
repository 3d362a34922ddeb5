#pragma once
// The library-file commands: Save Library writes the kinds of definitions the user chooses to a library file,
// Load Library merges a library file into the current document in one undoable step. Failures are reported.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

// The choice of what a library holds: one check box per kind.
namespace LibraryKindsDialog {
inline constexpr int kTemplate = 57341;
inline constexpr int kDocumentOptionsBox = 5;
inline constexpr int kChordSuffixesBox = 6;
inline constexpr int kClefDefinitionsBox = 7;
inline constexpr int kArticulationsBox = 8;
inline constexpr int kTextExpressionsBox = 9;
inline constexpr int kShapeExpressionsBox = 10;
inline constexpr int kFretboardStylesBox = 11;
inline constexpr int kPlaybackChannelsBox = 12;
inline constexpr int kTextRepeatsBox = 13;
inline constexpr int kStaffStylesBox = 14;
inline constexpr int kKeyFormatsBox = 15;
inline constexpr int kPercussionMapsBox = 16;
// The boxes are read in this order of ids, and the sections written in that order.
inline constexpr int kFirstBox = 5;
inline constexpr int kLastBox = 24;
} // namespace LibraryKindsDialog

// The preset of the Document Options sheet: the choice starts with the document options alone.
inline constexpr int kDocumentOptionsLibraryPreset = 9;

// Runs the choice, starting from the kinds chosen last (or the sheet's preset); true with the kinds
// when the user confirmed a choice of at least one.
bool ChooseLibraryKinds(HWND owner, int preset, std::vector<int16_t>& kinds);
void SaveLibraryFile(HWND owner, int preset);
// True when a library was loaded; the status bar says which, or that the choice of a font was cancelled.
bool LoadLibraryCommand(HWND owner);
// Shows a status-bar message of a string id with one text (registered by the main window at start-up).
using LibraryStatusShower = void (*)(unsigned stringId, const WCHAR* text);
void SetLibraryStatusShower(LibraryStatusShower shower);
