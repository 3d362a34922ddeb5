#pragma once
// The page view's state that other code reads before the page view is built: the page-draw option word and the
// instrument-use lists the views show.

#include <cstdint>

constexpr uint16_t kPageViewSecondList = 0xFFF8;

// 1 when the score is current and the document's view record asks for the second page-view list; 0 otherwise.
int32_t GetPageDrawOptions();
// Drawing passes that must not use the second list switch the word off for their duration.
void SetPageDrawOptions(int32_t options);
// Reads the word from the current document's view record.
void UpdatePageDrawOptions();
// The pseudo page that stands for the score outside page view: 0xFFF8 when the page-draw option word is 1, else 0.
uint16_t GetScrollViewPage();
// The list regions and new staff systems use in page view (the list of that pseudo page).
uint16_t GetPageViewListID();
// The list the scroll views of the current window show.
uint16_t GetScrollViewListID();
void SetScrollViewListID(uint16_t list);
