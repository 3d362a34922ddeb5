#pragma once
// The plug-in's question window (dialog 112): one of its three questions with Yes and No, and the switch that
// silences the plug-in's messages.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace vzp {

// Which question the window asks: the first set bit of these.
namespace QuestionFlag {
inline constexpr uint32_t kSharedChannel = 0x1;
inline constexpr uint32_t kNothingSelected = 0x2;
inline constexpr uint32_t kSetToNone = 0x8;
} // namespace QuestionFlag

inline constexpr int kAnswerYes = 1;
inline constexpr int kAnswerNo = 7;

// Runs the window over `owner`: kAnswerYes or kAnswerNo, negated when the user ticked "Don't show ... messages".
int AskQuestion(HWND owner, uint32_t flags);

} // namespace vzp
