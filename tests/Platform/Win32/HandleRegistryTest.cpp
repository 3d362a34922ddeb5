#include "Platform/Win32/HandleRegistry.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(HandleRegistryTest, AFreedHandleIsRefusedAfterItsSlotIsReused) {
    HandleRegistry<std::string> registry;
    const auto first = registry.Register("first");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(registry.Find(first), "first");
    EXPECT_EQ(registry.Free(first), "first");
    const auto second = registry.Register("second"); // the same slot, its next generation
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(second & (HandleRegistry<std::string>::kMaxSlots - 1),
              first & (HandleRegistry<std::string>::kMaxSlots - 1));
    EXPECT_EQ(registry.Find(first), std::nullopt);
    EXPECT_FALSE(registry.Use(first, [](std::string& s) { s = "changed"; }));
    EXPECT_EQ(registry.Free(first), std::nullopt);
    EXPECT_EQ(registry.Find(second), "second");
    EXPECT_EQ(registry.Count(), 1u);
}

TEST(HandleRegistryTest, ZeroAndMadeUpValuesAreNoHandles) {
    HandleRegistry<int> registry;
    EXPECT_EQ(registry.Find(0), std::nullopt);
    const auto live = registry.Register(7);
    for (uint32_t value : {0u, live + 1, live ^ 0x80000000u, live & (HandleRegistry<int>::kMaxSlots - 1), ~0u})
        EXPECT_EQ(registry.Find(value), std::nullopt) << value;
    EXPECT_EQ(HandleRegistry<int>::FromPointer(reinterpret_cast<void*>(uintptr_t{0x100000000} | live)), 0u);
    EXPECT_EQ(HandleRegistry<int>::FromPointer(HandleRegistry<int>::AsPointer(live)), live);
}

TEST(HandleRegistryTest, CapacityAndSpentGenerationsAreKept) {
    HandleRegistry<int> full(2);
    EXPECT_NE(full.Register(1), 0u);
    const auto second = full.Register(2);
    EXPECT_EQ(full.Register(3), 0u); // every slot taken
    full.Free(second);
    EXPECT_NE(full.Register(3), 0u);

    // Handles below 4 << kIndexBits: a slot serves three generations and is then never reused.
    HandleRegistry<int> few(1, 4);
    for (int generation = 1; generation <= 3; ++generation) {
        const auto handle = few.Register(generation);
        ASSERT_EQ(handle >> HandleRegistry<int>::kIndexBits, static_cast<uint32_t>(generation));
        few.Free(handle);
    }
    EXPECT_EQ(few.Register(4), 0u);
}

TEST(HandleRegistryTest, ClearingFreesEveryHandleAndKeepsThemRefused) {
    HandleRegistry<int> registry;
    const auto a = registry.Register(1), b = registry.Register(2);
    EXPECT_EQ(registry.FindHandle([](int v) { return v == 2; }), b);
    EXPECT_EQ(registry.Clear(), (std::vector<int>{1, 2}));
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Find(a), std::nullopt);
    const auto c = registry.Register(3);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

} // namespace
