// The built-in self-check of the music clipboard on the test document: a measure copied into the private clip and
// pasted at a point of another measure makes the destination the whole measure the clip now fills.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Clipboard/MusicClipboard.h"

namespace {

SCVREGION MeasureRegion(int16_t measure, int32_t from, int32_t to) {
    SCVREGION region{};
    region.start = {static_cast<int16_t>(kScoreIUList), 1, measure, from};
    region.end = {static_cast<int16_t>(kScoreIUList), 1, measure, to};
    return region;
}

} // namespace

SCV_TEST(RecalcDestRegionForPaste, Scorvo) {
    if (MSPEC::CountMeasures() < 2)
        AddMeasures(1, false, 0);
    CHECK(MSPEC::CountMeasures() >= 2);
    CopySelectionToClip(MeasureRegion(1, 0, kEndOfMeasure), false, 0, kDragClipSlot);
    SCVREGION destination = MeasureRegion(2, 0, 0);
    PasteFromClipSlot(destination, true, false, 0, kDragClipSlot);
    LONGS_EQUAL(2, destination.start.meas);
    LONGS_EQUAL(0, destination.start.duraPos);
    LONGS_EQUAL(2, destination.end.meas);
    LONGS_EQUAL(1, destination.start.iuSlot);
    LONGS_EQUAL(1, destination.end.iuSlot);
}
