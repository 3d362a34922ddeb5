// The paper sizes of the page size dialogs ("pagesizes.txt"): every paper read gives a page the page records can
// hold, in either orientation, and the entry that matches its size has its two dimensions and is found no later than
// the paper itself, unless the paper is listed lying down and an upright one of its size comes after it.

#include "FuzzSupport.h"

#include "Scv/Dialogs/PageSizes.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kLargestDistance = 32767;

bool Holdable(int32_t distance) {
    return std::abs(distance) <= kLargestDistance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvLib::kvINIFile file(MemoryFileOf(data, size, "pagesizes.txt"));
    PageSizeList list;
    list.Read(file);
    for (int n = 1; n <= list.Count(); ++n)
        for (bool landscape : {false, true}) {
            PageSizeEntry entry;
            FUZZ_CHECK(list.GetPageSize(n, landscape, entry));
            FUZZ_CHECK(entry.width > 0 && entry.height > 0 && Holdable(entry.width) && Holdable(entry.height));
            FUZZ_CHECK(Holdable(entry.top) && Holdable(entry.bottom) && Holdable(entry.left) && Holdable(entry.right) &&
                       Holdable(entry.singleStaffLeft));
            // The first paper of the two dimensions standing upright is the match, else the first lying down: a
            // paper listed lying down may be matched by an upright one listed after it.
            const int match = list.MatchingEntry(entry.height, entry.width);
            PageSizeEntry matched;
            FUZZ_CHECK(list.GetPageSize(match + 1, false, matched));
            FUZZ_CHECK(std::min(matched.width, matched.height) == std::min(entry.width, entry.height) &&
                       std::max(matched.width, matched.height) == std::max(entry.width, entry.height));
            PageSizeEntry listed;
            list.GetPageSize(n, false, listed);
            FUZZ_CHECK(match <= n - 1 || (listed.width > listed.height && matched.width <= matched.height));
        }
    PageSizeEntry beyond;
    FUZZ_CHECK(!list.GetPageSize(list.Count() + 1, false, beyond) && !list.GetPageSize(0, false, beyond));
    return 0;
}
