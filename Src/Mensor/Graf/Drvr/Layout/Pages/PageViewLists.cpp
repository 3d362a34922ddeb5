/*
 * Keeps two values shared by the views and cleared together by one reset. The page-draw option
 * word is worked out from the current document's view record or set directly, and the page view's
 * list follows from it on request, so a temporary change of the word also changes the list.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

constexpr uint16_t kViewRecordCmper = 0xFFFE;
constexpr int kViewListField = 3;
constexpr int16_t kSecondListMark = -8;

int32_t pageDrawOptions = 0;
uint16_t scrollViewList = 0;

void ResetPageViewLists() {
    pageDrawOptions = 0;
    scrollViewList = 0;
}
const GlobalReset pageViewListsReset(ResetPageViewLists);

} // namespace

int32_t GetPageDrawOptions() {
    return pageDrawOptions;
}

void SetPageDrawOptions(int32_t options) {
    pageDrawOptions = options;
}

void UpdatePageDrawOptions() {
    int16_t words[6] = {};
    // The stored word is signed: -8 has the same bits as 0xFFF8.
    bool second = GetCurrentPartId() == 0 && LoadOtherInci(OtherTag::ViewRecord, kViewRecordCmper, 0, words) &&
                  words[kViewListField] == kSecondListMark;
    pageDrawOptions = second ? 1 : 0;
}

uint16_t GetScrollViewPage() {
    return pageDrawOptions == 1 ? kPageViewSecondList : 0;
}

uint16_t GetPageViewListID() {
    return GetScrollViewPage();
}

uint16_t GetScrollViewListID() {
    return scrollViewList;
}

void SetScrollViewListID(uint16_t list) {
    scrollViewList = list;
}
