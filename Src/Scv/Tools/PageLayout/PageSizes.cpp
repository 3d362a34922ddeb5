/*
 * Offers the fixed paper sizes in a combo box and translates between an entry's index and a size,
 * with the index just past the table standing for any other size.
 */
#include "Scv/Tools/PageLayout/PageSizes.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Scv/Printing/PrintDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr double kMvpuPerPoint = 4;
constexpr int kEntries = static_cast<int>(std::size(kPaperSizes));

} // namespace

void FillPageSizeCombo(HWND dialog, int id) {
    for (const PaperSize& paper : kPaperSizes)
        AddComboEntry(dialog, id, paper.name);
    WCHAR other[128] = {};
    LoadStringResource(LibraryString::OtherPageSizeEntry, other, 128);
    AddComboEntry(dialog, id, other);
}

bool GetPageSizeEntry(int index, int32_t& height, int32_t& width) {
    if (index < 0 || index >= kEntries)
        return false;
    // Points become MVPU by a factor of 4: a width of 612 points gives 2448.
    height = RoundHalfAway(kPaperSizes[index].height * kMvpuPerPoint);
    width = RoundHalfAway(kPaperSizes[index].width * kMvpuPerPoint);
    return true;
}

int MatchingPageSizeEntry(int32_t height, int32_t width) {
    const int32_t smaller = std::min(height, width), larger = std::max(height, width);
    // The second pass starts only when no entry matched the first way round. Since the dimensions
    // are sorted beforehand, a landscape page finds the same entry as its portrait form; the match
    // must be exact.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kEntries; ++i) {
            int32_t h = 0, w = 0;
            GetPageSizeEntry(i, h, w);
            if ((pass == 0 && w == smaller && h == larger) || (pass == 1 && h == smaller && w == larger))
                return i;
        }
    return kEntries;
}
