/*
 * Changes the pickup of measure 1 and brings that measure's frames into line with it, and converts
 * between note durations and radio button ids. SetPickupValue stores first, then refits, then
 * respaces: the refit works from the stored value, and the spacing needs the refitted frames. The
 * button group touches no document and works from the ids given to Init.
 */
#include "Scv/Pickup.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/SpacingDriver.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int16_t kPickupMeasure = 1;
constexpr int16_t kKeepTies = 3;
constexpr int kBeatStaffMode = 1;
// Nearest-match order: dotted values at even indexes, plain at odd ones.
constexpr int32_t kNearestTable[] = {3072, 2048, 1536, 1024, 768, 512, 384, 256, 192, 128};

// Drops a start incident that begins the frame's record: the later incidents move down.
void DropStartIncident(int16_t frame) {
    // Only the first incident is examined; a start incident further down the record stays.
    FRAMEREC first;
    if (first.Load(frame, 0) && first.IsStart())
        DeleteOtherInci(OtherTag::Frame, static_cast<uint16_t>(frame), 0);
}

} // namespace

void RefitPickupFrames(bool noPickup) {
    uint16_t saved = GetCurrentPartId();
    // Frames are read and saved with part 0 current; the caller's part is put back after the loop.
    SetCurrentPart(0, false);
    IULIST staves(kFirstSpecialIUList);
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot) {
        if (staves[slot].IsSpecialStaff() || staves[slot].inst == kPlaceholderStaff)
            continue;
        int16_t staff = staves[slot].inst;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            GFHOLD holder;
            if (!holder.Load(staff, kPickupMeasure) || holder.IsMirror())
                continue;
            if (noPickup) {
                DropStartIncident(holder.GetFrame(layer));
                continue;
            }
            TGRAF graph;
            // Nothing is edited between loading and saving: the save itself fits the entries to
            // the stored pickup. A layer that loads no entries is not saved.
            if (graph.LoadFrame(staff, kPickupMeasure, layer, false, nullptr, false, false, nullptr) != 0)
                graph.SaveFrame(staff, kPickupMeasure, layer, nullptr, kKeepTies, true, false, kBeatStaffMode);
        }
    }
    SetCurrentPart(saved, false);
}

void SetPickupValue(int32_t value) {
    int16_t old = GetPickupValueRaw();
    SetPickupValueRaw(value);
    // Read back because the setter may have changed the value: -1 is stored as 0 and so counts as
    // no pickup.
    int16_t stored = GetPickupValueRaw();
    RefitPickupFrames(stored == 0);
    // The refit has run even for an unchanged value; only the respacing is saved here.
    if (stored == old)
        return;
    SpaceMeasuresInAllParts(kPickupMeasure, kPickupMeasure, 0);
}

void DurationButtonGroup::Init(int32_t b, int fp, int lp, int fd, int ld, bool n) {
    base = b, firstPlain = fp, lastPlain = lp, firstDotted = fd, lastDotted = ld, nearest = n;
}

// With base 2048, plain buttons from 5 and dotted ones from 13, id 7 gives 2048 >> 2 = 512 and id
// 15 gives 512 + 256 = 768. An id outside both ranges gives 0.
int32_t DurationButtonGroup::DurationOfButton(int id) const {
    if (id >= firstPlain && id <= lastPlain)
        return base >> (id - firstPlain);
    if (id >= firstDotted && id <= lastDotted) {
        int32_t plain = base >> (id - firstDotted);
        return plain + plain / 2;
    }
    return 0;
}

int DurationButtonGroup::ButtonForDuration(int32_t duration) const {
    if (duration == 0)
        return 0;
    if (nearest) {
        int best = 0;
        int32_t bestDistance = -1;
        // The table is fixed and does not follow base, so this mode suits a base of 2048 with five
        // buttons in each row. On a tie the plain value wins: 2560 lies 512 from both 3072 and
        // 2048 and selects 2048.
        for (int k = 0; k < static_cast<int>(std::size(kNearestTable)); ++k) {
            int32_t distance = std::abs(kNearestTable[k] - duration);
            bool plain = k % 2 == 1;
            if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && plain)) {
                best = k;
                bestDistance = distance;
            }
        }
        return best % 2 == 1 ? firstPlain + best / 2 : firstDotted + best / 2;
    }
    int32_t value = base;
    // Exact matches only: 768 passes 2048 and 1024, stops at 512 and equals 512 + 256, so it gives
    // the third dotted button. 700 also stops at 512 but matches neither value and gives 0.
    for (int id = firstPlain; id <= lastPlain; ++id, value /= 2) {
        if (duration < value)
            continue;
        if (duration == value)
            return id;
        if (duration == value + value / 2)
            return firstDotted + (id - firstPlain);
        return 0;
    }
    return 0;
}

SCV_TEST(ScorvoGetSetPickupValue, Scorvo) {
    const int16_t saved = GetPickupValueRaw();
    for (auto [value, stored] : {std::pair<int32_t, int16_t>{0, 0}, {2048, 2048}, {-1, 0}}) {
        SetPickupValue(value);
        CHECK(GetPickupValueRaw() == stored);
    }
    // The test works on the current document, so the old pickup goes back through the same setter,
    // which also refits the measure.
    SetPickupValue(saved);
}
