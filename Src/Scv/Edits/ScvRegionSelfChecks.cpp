// The built-in self-check of selection regions on the test document (the run's edit takes the new staves and
// measures back): a region from the first of four new staves to the second is not empty and holds their slots.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Views/ScvRegion.h"

namespace {
constexpr int kAddedStaves = 4;
constexpr int16_t kAddedMeasures = 10;
constexpr int32_t kMeasureEnd = 0x7FFFFFFF;
} // namespace

SCV_TEST(ClearMensorRegion, Scorvo) {
    const int firstSlot = IULIST(kScoreIUList).GetSize() + 1;
    const int16_t first = AddNewStaves(kAddedStaves, 0, GetDefaultStaffSeparation(), 0, kScoreIUList);
    CHECK(first != 0);
    CHECK(AddMeasures(kAddedMeasures, false, 0) != 0);
    const int16_t second = IULIST(kScoreIUList).GetEntry(firstSlot + 1, -1);
    const ScvRegion region(kScoreIUList, first, 1, 0, second, 4, kMeasureEnd);
    CHECK(!region.IsEmpty());
    LONGS_EQUAL(firstSlot, region.GetStartSlot());
    LONGS_EQUAL(firstSlot + 1, region.GetEndSlot());
}
