#pragma once
// What the bars of a document window share: the focus and idle text of the main window, the current tool's
// view-scrolled message, the redraw after a bar moved the view, and the measures the view shows.

#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/AfxControls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace BarSupport {

// Redraw hints of the bars: a new page (drawn at once) and a scroll that draws the view again or replays it.
inline constexpr uint32_t kPageHint = 0x1008;
inline constexpr uint32_t kScrolledHint = 0x08;
inline constexpr uint32_t kReplayScrolledHint = 0x0A;

// A bottom bar's scroll bar reaches from where it stands to this far left of the bar's right edge.
void StretchScrollBar(const CControlBar& bar, const CScrollBar& scroll);

void FocusMainWindow();
void RestoreIdleText();
void TellToolViewScrolled(int how);
// The bar's document window takes the bars' positions into its view, whose windows are redrawn with the hint.
void ShowMoved(CControlBar& bar, uint32_t hint);
// After a bar's scroll bar moved the view: the ranges follow, the tool hears of it, the idle text returns and the
// view is replayed at its new place.
void FinishScroll(CControlBar& bar);
// The first and the last measure the last drawing of the view reported (0 when it reported none).
void GetShownMeasureSpan(int16_t& first, int16_t& last);
// A screenful of measures: the last reported measure less the first, at least 1; 1 without reports.
int16_t MeasuresOnScreen();
// A distance in device units of the current zoom as the status bar shows it: in the current measurement unit
// with five decimals.
std::u16string DeviceDistanceText(int32_t device);
// Runs the step at once and again while the key stays down (VK_LBUTTON, VK_SPACE): after each of the first waits,
// then after every later wait (milliseconds); window messages go on meanwhile.
void RepeatWhileHeld(int key, const std::vector<DWORD>& firstWaits, DWORD laterWait, const std::function<void()>& step);
// Whether a command is the click of one of count items from first.
bool IsClickOf(WPARAM wParam, int first, int count);

} // namespace BarSupport
