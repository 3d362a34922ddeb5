// The ordered key map of the record stores: the first key without a unit, found a leaf mask at a time, is the one
// a step-by-step search from the same key finds.
#include "Mensor/File/Stores/CmperMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The first key from k on without a unit, looking at one key after another; false past the last key.
template <typename Map> bool FirstAbsentByKey(const Map& map, uint64_t k, uint64_t last, uint32_t& out) {
    for (; k <= last; ++k)
        if (!map.Find(static_cast<uint32_t>(k))) {
            out = static_cast<uint32_t>(k);
            return true;
        }
    return false;
}

struct KeyRun {
    uint32_t from;
    uint32_t count;
};

struct AbsentCase {
    const char* name;
    std::vector<KeyRun> runs;
    std::vector<uint32_t> erased;
    std::vector<uint32_t> asked;
};

template <int Bits> void ExpectSameAsKeyByKey(const AbsentCase& c, uint64_t last) {
    SCOPED_TRACE(c.name);
    CmperMap<int, Bits> map;
    for (const KeyRun& run : c.runs)
        for (uint64_t k = run.from; k < uint64_t(run.from) + run.count; ++k)
            ASSERT_NE(map.FindOrCreate(static_cast<uint32_t>(k)), nullptr);
    for (uint32_t k : c.erased)
        map.Erase(k);
    for (uint32_t k : c.asked) {
        uint32_t expected = 0, found = 0;
        bool any = FirstAbsentByKey(map, k, last, expected);
        EXPECT_EQ(map.FirstAbsent(k, found), any) << k;
        if (any) {
            EXPECT_EQ(found, expected) << k;
        }
    }
}

// Runs that end inside a leaf (64 keys), fill leaves whole, leave whole leaves and inner nodes out, and reach the
// last key.
const AbsentCase kShortKeyCases[] = {
    {"empty", {}, {}, {0, 1, 63, 64, 0xFFFF}},
    {"one run from 1", {{1, 200}}, {}, {0, 1, 2, 63, 64, 199, 200, 201, 202}},
    {"a key taken out", {{1, 200}}, {70, 128}, {1, 69, 70, 71, 127, 128, 129}},
    {"whole leaves", {{0, 64 * 5}}, {}, {0, 63, 64, 65, 64 * 5 - 1, 64 * 5}},
    {"a missing leaf between", {{0, 64}, {128, 64}}, {}, {0, 60, 64, 100, 127, 128, 191, 192}},
    {"a missing inner node between", {{0, 4096}, {8192, 10}}, {}, {0, 4095, 4096, 5000, 8191, 8192, 8202}},
    {"full inner nodes with a key taken out", {{0, 8192}}, {4100}, {0, 4095, 4096, 4100, 4101, 8191, 8192}},
    {"up to the last key", {{0xFF00, 0x100}}, {}, {0xFEFF, 0xFF00, 0xFF80, 0xFFFF}},
    {"up to the last key but one taken out", {{0xF000, 0x1000}}, {0xFFFE}, {0xF000, 0xFFFD, 0xFFFE, 0xFFFF}},
};

const AbsentCase kLongKeyCases[] = {
    {"a run across leaves", {{1, 1000}}, {500}, {1, 499, 500, 501, 1000, 1001}},
    {"far apart", {{0x10000, 70}, {0x7FFFFFC0, 64}}, {}, {0x10000, 0x10040, 0x10046, 0x7FFFFFC0, 0x7FFFFFFF}},
    {"up to the last key", {{0xFFFFFF00, 0x100}}, {}, {0xFFFFFEFF, 0xFFFFFF00, 0xFFFFFFFF}},
};

TEST(CmperMapTest, TheFirstAbsentKeyIsTheOneAStepByStepSearchFinds) {
    for (const AbsentCase& c : kShortKeyCases)
        ExpectSameAsKeyByKey<16>(c, 0xFFFF);
    for (const AbsentCase& c : kLongKeyCases)
        ExpectSameAsKeyByKey<32>(c, 0xFFFFFFFF);
}

TEST(CmperMapTest, AStretchFilledAgainAfterAKeyWentIsPassedAgain) {
    CmperMap<int, 16> map;
    for (uint32_t k = 0; k < 8192; ++k)
        ASSERT_NE(map.FindOrCreate(k), nullptr);
    uint32_t found = 0;
    ASSERT_TRUE(map.FirstAbsent(0, found));
    EXPECT_EQ(found, 8192u);
    map.Erase(70);
    ASSERT_TRUE(map.FirstAbsent(0, found));
    EXPECT_EQ(found, 70u);
    ASSERT_NE(map.FindOrCreate(70), nullptr);
    ASSERT_TRUE(map.FirstAbsent(0, found));
    EXPECT_EQ(found, 8192u);
    CmperMap<int, 16> copy = map;
    ASSERT_TRUE(copy.FirstAbsent(1, found));
    EXPECT_EQ(found, 8192u);
}

} // namespace
