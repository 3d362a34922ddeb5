#pragma once
// The articulation definition editor (dialog 108): one definition at a time, stepped through the document's
// definitions with its spin control (each step saves the one left): its main and flipped symbol (a character in a
// font, or a shape), how it is placed and copied, and how it changes playback.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

struct ArticDef;

namespace ArticulationDesignerDialog {
inline constexpr WORD kTemplate = 108, kOffsetsTemplate = 150;
inline constexpr int kNumber = 5, kSpin = 6, kMainSymbol = 7, kMainPreview = 8, kMainShape = 9, kMainChar = 10,
                     kAltSymbol = 11, kAltPreview = 12, kAltShape = 13, kAltChar = 14, kFont = 15, kAboveCombo = 18,
                     kBelowCombo = 20, kCopy = 21, kCopyCombo = 22, kPlaybackKind = 24, kTopValue = 26,
                     kTopPercent = 27, kBottomValue = 29, kBottomPercent = 30, kPercent = 31, kSnap = 33,
                     kOutsideStaff = 34, kTopNote = 35, kCentre = 36, kAutoPosition = 38, kDefaultPosition = 40,
                     kOffsets = 41, kHandedBack = 42, kHidden = 43;
inline constexpr UINT kSideList = 4185, kAutoList = 4179, kCopyList = 4188, kPlaybackList = 4191;
} // namespace ArticulationDesignerDialog

// Runs the editor on the definition (0: a new one under the first free number); true on OK, the number then the
// definition it ended on.
bool RunArticulationDesigner(HWND parent, int16_t& number);

// The four distances of the symbols (dialog 150) in the current measurement unit; true on OK, the values then
// those entered (left alone on Cancel).
bool EditArticDistances(HWND parent, int16_t* const (&distances)[4]);
// The zoom percent at which a symbol preview of that width (MVPU at full size) shows a character of that width:
// full size while it takes at most three quarters of the width, else the size at which it takes three quarters.
int32_t ArticPreviewPercent(int32_t widthMvpu, int32_t charWidth);
// The playback adjustment the designer shows first: 1 none, 2 start, 3 duration, 4 amplitude; the first that is
// not neutral.
int FirstChangedAdjustment(const ArticDef& def);
// Whether all six playback values are neutral (0 without percent flags, or 100 with all three).
bool ArticPlaybackNeutral(const ArticDef& def);
