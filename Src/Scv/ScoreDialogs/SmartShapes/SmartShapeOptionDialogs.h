#pragma once
// The option dialogs beside the smart-shape options: the slur options (dialog 294) and the guitar-bend options
// (dialog 57332), and the item routines they and the line-style editor share.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"

#include <array>
#include <cstdint>

// The text of a smart-shape text record as one plain line: no caret commands, line breaks as spaces; empty when
// the record cannot be loaded.
void ShowTextBlockInItem(HWND dialog, int item, int16_t textId);

// 1, 2 and 3 stay, every other value becomes 0.
int32_t MapChoice123(int32_t value);
int16_t MapChoice123(int16_t value);
// The choice (1-4) of a symbol character, 0 for any other: "*", "-", "0", "3" (A) and "7", "8", "9", ":" (B).
int MapSymbolCharA(uint32_t character);
int MapSymbolCharB(uint32_t character);

// The line kind's fields of the line-style editor: 1 dashed (width, dash, gap), 2 characters (character, its
// chooser, baseline, font), anything else solid (the width alone).
void EnableItemsForMode(HWND dialog, int mode);
// The slur options' avoidance fields follow enabled, the accidental clearance second, the staff-line clearance
// enabled and third together.
void EnableOptionItems(HWND dialog, bool enabled, bool second, bool third);

// Two choices of a record of six words: the first's kind in word 0 and its value from word 2, the second's kind in
// word 1 and its value from word 4. Kinds 1 and 2 carry an int16 value, kind 3 a 32-bit 1/64-MVPU distance shown in
// the unit; kind 0 none. The radios are firstRadio + kind, the value items one per kind from 1.
void ShowChoicePair(HWND dialog, const int16_t* record, bool second, int firstRadio, const int (&valueItems)[3],
                    int unit);
void ReadChoicePair(HWND dialog, int16_t* record, bool second, int firstRadio, const int (&valueItems)[3], int unit);

namespace SlurOptions {
inline constexpr unsigned kTemplate = 294;
inline constexpr int kAvoidAccidentals = 44, kAvoidCollisions = 5, kAvoidStaffLines = 13;
inline constexpr int kObstacleClearance = 12, kLiftPercent = 7, kControlLiftLimit = 26, kSymmetry = 9;
inline constexpr int kBreakLeft = 28, kBreakRight = 30, kBreakClearance = 32;
inline constexpr int kAccidentalClearance = 45, kTipWidth = 43, kMaxAngle = 22, kEndLiftLimit = 24;
inline constexpr int kStaffLineClearance = 15;
inline constexpr int kRaiseControlsFirst = 17, kRaiseEndsFirst = 18, kLiftRelative = 20, kLiftFixed = 21;
} // namespace SlurOptions

// The slur options as dialog 294 edits them (the document's own units).
struct SlurOptionValues {
    bool avoidAccidentals = false, avoidCollisions = false, avoidStaffLines = false;
    bool raiseControlsFirst = false, liftRelative = false;
    int16_t obstacleClearance = 0, liftPercent = 0, symmetry = 0, maxAngle = 0;
    int32_t controlLiftLimit = 0, endLiftLimit = 0;
    int16_t breakLeft = 0, breakRight = 0, breakClearance = 0, accidentalClearance = 0, staffLineClearance = 0;
    double tipWidth = 0;

    void FromOptions();
    void ToOptions() const;
    bool operator==(const SlurOptionValues&) const = default;
};
// The dialog on the values; whether it was confirmed.
bool RunSlurOptionsDialog(HWND parent, SlurOptionValues& values, int unit);

namespace BendOptions {
inline constexpr unsigned kTemplate = 57332;
inline constexpr int kShowText = 57166, kFullStepText = 57173;
inline constexpr int kFullStepFontButton = 57170, kFullStepFont = 57171;
inline constexpr int kNumberFontButton = 57175, kNumberFont = 57176;
inline constexpr int kFractionFontButton = 57168, kFractionFont = 57169;
} // namespace BendOptions

// The bend amount written at the end of a bend curve: whether it is, a whole step as its word, and the three fonts.
struct BendOptionValues {
    bool showText = false, fullStepText = false;
    std::array<MENSORFONT, 3> fonts{}; // full step, whole numbers, fractions

    void FromOptions();
    void ToOptions() const;
    bool operator==(const BendOptionValues&) const = default;
};
bool RunBendOptionsDialog(HWND parent, BendOptionValues& values);
