/*
 * Keeps the list ids of scroll view and the third view and picks the list that suits the current
 * view mode. The two ids are shared by the whole program and return to their defaults through a
 * registered reset. Setting them doesn't change the current view list, which SetCurrentViewList
 * passes on separately.
 */
#include "Scv/Views/ViewLists.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Views/PageView.h"

namespace {

int16_t scrollViewList = kDefaultScrollViewList;
int16_t thirdViewList = kDefaultThirdViewList;

const GlobalReset viewListsReset([] {
    scrollViewList = kDefaultScrollViewList;
    thirdViewList = kDefaultThirdViewList;
});

} // namespace

void SetCurrentViewList(int16_t id) {
    SetScrollViewListID(static_cast<uint16_t>(id));
}

int16_t GetScrollViewList() {
    return scrollViewList;
}

void SetScrollViewList(int16_t id) {
    scrollViewList = id;
}

int16_t GetThirdViewList() {
    return thirdViewList;
}

void SetThirdViewList(int16_t id) {
    thirdViewList = id;
}

int16_t GetViewModeList() {
    const ScoreView* view = GetCurrentViewState();
    // Without a current view the mode counts as page view.
    switch (view ? view->viewMode : ViewMode::Page) {
    case ViewMode::Page:
        return static_cast<int16_t>(GetPageDrawOptions() == 1 ? kPageViewSecondList : 0);
    case ViewMode::Scroll:
        return scrollViewList;
    case ViewMode::Third:
        return thirdViewList;
    default:
        return 0;
    }
}
