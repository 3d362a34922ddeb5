/*
 * Holds the staff systems of the score in memory, gathers their width and percentage figures, and
 * locks, counts or splits them. Load must come first, since the other methods work on the loaded
 * records, and systems are numbered from 1. A system's mend is the measure after its last one, so
 * measure loops stop before it. SplitSystem draws the pieces together: it takes its cuts from
 * CutMeasures, locks the new measure groups, saves the renumbered systems and then moves their
 * staff and group lists.
 */
#include "Scv/PlugIns/Support/PdkSystemList.h"

#include "Scv/PlugIns/Support/PdkStaffLists.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Win32/GlobalMemory.h"

namespace pdk {
namespace {
constexpr uint32_t kFreezeMeasuresTag = 0x6F74464D;
constexpr int32_t kLastSystem = 99999;
// A host that leaves systems without measures after a layout update is not asked again and again.
constexpr int kMostPasses = 3;
constexpr uint32_t kNoteEntry = 0x40000000;

void Alert(const char* text) {
    SX_AlertMessage(nullptr, 0, 0, text, kLibraryVersion);
}

bool MeasureExists(int16_t measure) {
    // Newer hosts are asked for a 26-byte record and older ones for 24 bytes; only the success of
    // the load matters.
    uint8_t record[26] = {};
    if (HostVersion() >= 0x0A000000)
        return LoadOthers(kMeasureSpecTag, measure, 0, record, 26, 0x0A000000);
    return LoadOthers(kMeasureSpecTag, measure, 0, record, 24, 0x05000000);
}
} // namespace

void CSystemList::Load(const CPageList* pages) {
    for (int pass = 0; pass < kMostPasses; ++pass) {
        // Each pass starts afresh, so figures from an abandoned pass do not mix into the next.
        minHorzPercent = 100000;
        maxHorzPercent = 0;
        systems_.clear();
        int64_t widthSum = 0, risingSum = 0;
        int32_t widthCount = 0, risingCount = 0, previous = 0, pending = 0;
        bool again = false;
        for (int32_t i = 1; i <= kLastSystem; ++i) {
            MDTStaffSystemSpec2001 system{};
            if (!LoadStaffSystemSpec(static_cast<int16_t>(i), &system))
                break;
            // A system without measures calls for a layout update and a new pass, but after the
            // first system only if the measure that should begin it exists. The last pass takes
            // the records as they are.
            if ((system.mestart == 0 || system.mend == 0) && pass + 1 < kMostPasses &&
                (i == 1 || MeasureExists(systems_.back().mend))) {
                SX_UpdateLayout(1, 0, kLibraryVersion);
                again = true;
                break;
            }
            if (system.horzPercent < minHorzPercent)
                minHorzPercent = system.horzPercent;
            // A system's percentage and width are counted when the next one is read, so the last
            // system enters only the minimum. Percentages 80, 100, 60 give minimum 60, maximum 100
            // and a mean of the rising maxima of (80 + 100) / 2 = 90.
            if (previous > maxHorzPercent) {
                maxHorzPercent = previous;
                risingSum += previous;
                ++risingCount;
            }
            previous = system.horzPercent;
            if (pending > 0) {
                widthSum += pending;
                ++widthCount;
            }
            systems_.push_back(system);
            // SystemWidth looks the system up in the list, so it must be added first.
            if (pages)
                pending = SystemWidth(i, *pages);
        }
        meanWidth = widthCount ? static_cast<int32_t>(widthSum / widthCount) : 0;
        meanRisingMax = risingCount ? static_cast<int32_t>(risingSum / risingCount) : 0;
        if (!again)
            return;
    }
}

int32_t CSystemList::SystemWidth(int32_t s, const CPageList& pages) const {
    const int32_t p = pages.PageOfSystem(s);
    if (p <= 0 || p > pages.Count() || s < 1 || s > Count())
        return 0;
    const MDTPageSpec& page = pages.Page(p);
    // Right margins are added, so negative ones narrow the system: 2400 - 100 - 100 - 0 - 50 gives
    // 2150.
    return page.width - page.margLeft + page.margRight - System(s).left + System(s).right;
}

bool CSystemList::SaveSystem(int32_t s) const {
    return s >= 1 && s <= Count() && SaveStaffSystemSpec(static_cast<int16_t>(s), &System(s));
}

bool CSystemList::LockMeasureGroup(int32_t s, bool lock) const {
    if (s < 1 || s > Count())
        return false;
    const MDTStaffSystemSpec2001& system = System(s);
    // Locks that begin inside the group are removed, so that none splits the group that starts at
    // its first measure.
    for (int32_t m = system.mestart + 1; m < system.mend; ++m)
        DeleteOthers(kFreezeMeasuresTag, static_cast<int16_t>(m), 0);
    if (!lock)
        return true;
    if (system.mend < system.mestart) {
        Alert("Internal error: trying to lock invalid measure group.");
        return false;
    }
    int16_t record[6] = {system.mend, 0, 0, 0, 0, 0};
    return SaveOthers(kFreezeMeasuresTag, system.mestart, 0, record, sizeof record);
}

int32_t CSystemList::SystemOfMeasure(int32_t m) const {
    for (int32_t i = 1; i <= Count(); ++i)
        if (m >= System(i).mestart && (i == Count() || m < System(i).mend))
            return i;
    return 0;
}

int32_t CSystemList::CountNoteEntries(int16_t list, int16_t slot, int32_t s) const {
    if (s < 1 || s > Count())
        return 0;
    // The same version goes to the layer count, the load and the release of a frame.
    const uint32_t version = HostVersion() >= 0x0A010000 ? kLibraryVersion : 0x0A000000;
    const int32_t layers = SX_GetMaxLayers(version);
    int32_t count = 0;
    for (int32_t m = System(s).mestart; m < System(s).mend; ++m)
        for (int32_t layer = 0; layer < layers; ++layer) {
            EXTGF2005a* frame =
                SX_LoadTGF(list, slot, static_cast<int16_t>(m), static_cast<int16_t>(layer), 1, version);
            if (!frame)
                continue;
            auto block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
            if (auto* bytes = frame->entries ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr) {
                // The entries follow a 32-bit value at the start of the block.
                const auto* entries = reinterpret_cast<const EXENTRY*>(bytes + sizeof(int32_t));
                for (int e = 0; e < frame->entryCount; ++e)
                    count += (entries[e].flags & kNoteEntry) ? 1 : 0;
                GlobalUnlock(block);
            }
            // The frame is released even when its entries could not be locked.
            SX_FreeTGF(frame, version);
        }
    return count;
}

std::vector<int32_t> CSystemList::CutMeasures(int32_t n, int32_t k, int32_t given) const {
    std::vector<int32_t> cuts;
    const int32_t start = System(n).mestart, end = System(n).mend, count = end - start;
    for (int32_t j = 1; j < k; ++j) {
        if (given)
            cuts.push_back(given);
        else if (k == 2)
            cuts.push_back(n < Count() ? (start + System(n + 1).mestart) / 2 : (start + end) / 2);
        else
            cuts.push_back(start + (k - j) * count / k);
    }
    return cuts;
}

bool CSystemList::SplitSystem(int32_t n, int32_t k, bool keepLists, int32_t given, bool copyMargins) {
    if (n < 1 || n > Count() || k < 1)
        return false;
    const int32_t start = System(n).mestart, end = System(n).mend, count = end - start;
    if (end < start + 2) {
        Alert("Cannot split this system");
        return false;
    }
    // Every piece needs at least one measure.
    if (k > count) {
        Alert("Number of systems specified is too high");
        return false;
    }
    for (int32_t m : CutMeasures(n, k, given)) {
        // The copy goes in front, so n becomes the front piece and n + 1 the rest, with every
        // other setting shared.
        systems_.insert(systems_.begin() + (n - 1), System(n));
        System(n).mend = static_cast<int16_t>(m);
        // After the insertion the system that followed the split one is n + 2; without one the
        // margins stay as copied.
        if (copyMargins && n + 2 <= Count()) {
            const MDTStaffSystemSpec2001 below = System(n + 2);
            MDTStaffSystemSpec2001& next = System(n + 1);
            next.top = below.top;
            next.left = below.left;
            next.right = below.right;
            next.bottom = below.bottom;
            next.betweenSystems = below.betweenSystems;
        }
        System(n + 1).mestart = static_cast<int16_t>(m);
        LockMeasureGroup(n, true);
        LockMeasureGroup(n + 1, true);
        // Every system from here on has a new number, so all of them are written again.
        for (int32_t s = n; s <= Count(); ++s)
            SaveSystem(s);
    }
    if (!keepLists) {
        const auto moveLists = [](int32_t from, int32_t to) {
            CGroupList groups(from, false, false, false);
            // Freshly loaded groups count as unchanged, and Save would write nothing without this
            // mark.
            groups.SetDirty();
            groups.Save(to, nullptr, true);
            CInstrList staves(from);
            staves.Save(to);
        };
        // Later systems take their lists along, before the new pieces overwrite the sources.
        // Splitting system 2 of 4 into three moves list 4 to 6 and 3 to 5, and then copies list 2
        // to 3 and 4.
        for (int32_t s = Count(); s >= n + k; --s)
            moveLists(s - k + 1, s);
        for (int32_t s = n + 1; s <= n + k - 1; ++s)
            moveLists(n, s);
    }
    return true;
}

} // namespace pdk
