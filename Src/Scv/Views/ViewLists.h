#pragma once
// The instrument-use lists the views of the active document window show: page view shows list 0 (or the second
// page-view list), scroll view and the third view show lists whose ids the active window keeps and loads here
// while it is active. The list the active window shows is the current view list that layout and regions read.

#include <cstdint>

inline constexpr int16_t kDefaultScrollViewList = 0;
inline constexpr int16_t kDefaultThirdViewList = static_cast<int16_t>(65400);

void SetCurrentViewList(int16_t id);
int16_t GetScrollViewList();
void SetScrollViewList(int16_t id);
int16_t GetThirdViewList();
void SetThirdViewList(int16_t id);
// The list of the current document window's view mode: page view 0xFFF8 when the page-drawing option word is
// exactly 1, else 0; scroll view and third view their lists; any other mode 0.
int16_t GetViewModeList();
