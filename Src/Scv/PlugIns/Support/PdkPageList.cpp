/*
 * Keeps the document's page records in memory, numbered from 1 without gaps, and works out the
 * systems of a page from the first system of each. Loading stops at the first page that does not
 * load. Changes reach the document only through Save.
 */
#include "Scv/PlugIns/Support/PdkPageList.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

namespace pdk {
namespace {
constexpr uint32_t kPageSpecTag = FourCC('S', 'O', 'P', 'S');
constexpr int32_t kLastPage = 9999;
} // namespace

void CPageList::Load() {
    pages_.clear();
    for (int32_t p = 1; p <= kLastPage; ++p) {
        MDTPageSpec page{};
        if (!LoadOthers(kPageSpecTag, static_cast<int16_t>(p), 0, &page, sizeof page))
            break;
        pages_.push_back(page);
    }
}

void CPageList::Save() const {
    for (int32_t p = 1; p <= Count(); ++p)
        SaveOthers(kPageSpecTag, static_cast<int16_t>(p), 0, &Page(p), sizeof(MDTPageSpec));
}

int32_t CPageList::PageOfSystem(int32_t s) const {
    for (int32_t i = 1; i <= Count(); ++i) {
        const int32_t first = First(i);
        // With first systems 1, 4 and 8, system 5 is on page 2, since 4 <= 5 < 8; the last page
        // takes every later system.
        if (first >= 1 && s >= first && (s == first || i == Count() || s < First(i + 1)))
            return i;
    }
    return 0;
}

int32_t CPageList::SystemsOnPage(int32_t p) const {
    int32_t r = 0;
    if (p == Count() && p > 1) {
        // The last page has no next page to count up to, so the previous page's count stands in:
        // first systems 1, 5, 9 give 4.
        r = First(p) - First(p - 1);
    } else if (p >= 1 && p < Count()) {
        if (First(p) < 0)
            return 0;
        r = First(p + 1) - First(p);
    } else {
        r = Count() >= 2 ? First(2) - First(1) : 0;
    }
    if (r > 0)
        return r;
    SX_AlertMessage(nullptr, 0, 0, "Error determining the systems on page", kLibraryVersion);
    return 0;
}

int32_t CPageList::LastSystemOfPage(int32_t p) const {
    if (p <= 0 || p >= Count() || First(p) < 1)
        return 0;
    // Pages without a system are passed over: first systems 1, -1, 6 give 5 for page 1.
    for (int32_t q = p + 1; q <= Count(); ++q)
        if (First(q) > 0)
            return First(q) - 1;
    return 0;
}

void CPageList::InsertPageAfter(int32_t p) {
    if (p < 1 || p > Count())
        return;
    MDTPageSpec copy = Page(p);
    copy.stavestr = -1;
    // Page p is at index p - 1, so the copy becomes page p + 1.
    pages_.insert(pages_.begin() + p, copy);
}

} // namespace pdk
