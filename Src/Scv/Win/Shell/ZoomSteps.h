#pragma once
// The zoom ladder that zoom in and zoom out step along, the dialog in which a zoom percentage is typed, and the
// check an editing command runs before it works on the score: the active window updates its view when its view
// mode does not match what the command asks for.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Views/ScoreViews.h"

#include <array>
#include <cstdint>

inline constexpr std::array<int16_t, 16> kZoomLadder{10,  25,  50,  75,  100, 125, 150, 200,
                                                     300, 400, 500, 600, 700, 800, 900, 1000};

// The first step above the percentage (the percentage itself when none is), and the last step below it.
int16_t NextZoomStep(int16_t percent);
int16_t PreviousZoomStep(int16_t percent);

// Dialog 5029: the dialog's result in the high half, the percentage (5-1000; unchanged on Cancel) in the low 16 bits.
int32_t AskZoomPercentage(HWND owner, int16_t percent);

// When the request and the active window's view mode call for it, the window updates its view and its answer is
// returned; otherwise the view mode, unchanged.
int SwitchViewIfNeeded(uint16_t request);
