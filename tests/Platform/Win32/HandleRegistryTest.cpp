/*
 * Checks how registries hand out 32-bit handles for stored values and refuse those that are stale,
 * invented or another registry's. A handle holds a slot number in its low bits and a generation
 * above them, so a slot used again gives a different value. The tests take handles through
 * Register, Find, Use, Free and Clear, and across registries that draw on the same slots.
 */
#include "Platform/Win32/HandleRegistry.h"

#include <gtest/gtest.h>
#include <set>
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
    // The mask keeps the slot bits. Equal slots in unequal handles mean that only the generation
    // differs.
    EXPECT_EQ(second & (HandleRegistry<std::string>::kMaxSlots - 1),
              first & (HandleRegistry<std::string>::kMaxSlots - 1));
    EXPECT_EQ(registry.Find(first), std::nullopt);
    // Use must not run the callback for a stale handle; if it reached the reused slot, the later
    // Find would return "changed".
    EXPECT_FALSE(registry.Use(first, [](std::string& s) { s = "changed"; }));
    EXPECT_EQ(registry.Free(first), std::nullopt);
    EXPECT_EQ(registry.Find(second), "second");
    EXPECT_EQ(registry.Count(), 1u);
}

TEST(HandleRegistryTest, ZeroAndMadeUpValuesAreNoHandles) {
    HandleRegistry<int> registry;
    EXPECT_EQ(registry.Find(0), std::nullopt);
    const auto live = registry.Register(7);
    // Apart from 0, these are the next value up, the live handle with its top bit flipped, its
    // bare slot with generation 0, and all bits set.
    for (uint32_t value : {0u, live + 1, live ^ 0x80000000u, live & (HandleRegistry<int>::kMaxSlots - 1), ~0u})
        EXPECT_EQ(registry.Find(value), std::nullopt) << value;
    // Bit 32 is set above a live handle. Cutting the pointer to 32 bits would make it pass as that
    // handle, so it must give 0.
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

    // A slot freed at once is taken again by the next handle, through all its generations, and then never again.
    constexpr uint32_t kSlotBits = HandleSpace::kMaxSlots - 1;
    HandleRegistry<int> churn;
    const auto first = churn.Register(0);
    const uint32_t slot = first & kSlotBits;
    // Clear ends the first generation, so the loop starts one above it.
    churn.Clear();
    for (uint32_t generation = (first >> HandleSpace::kIndexBits) + 1; generation <= HandleSpace::kMaxGeneration;
         ++generation) {
        const auto handle = churn.Register(1);
        // The shift binds tighter than the bitwise or, so this is the generation moved above the
        // index bits, joined with the slot.
        ASSERT_EQ(handle, generation << HandleSpace::kIndexBits | slot);
        churn.Free(handle);
    }
    // Another use of the spent slot would have to repeat an old value, so a different slot is
    // taken.
    const auto after = churn.Register(2);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after & kSlotBits, slot) << "a spent slot taken again";
}

TEST(HandleRegistryTest, ARegistryThatGoesGivesItsHandlesBack) {
    constexpr uint32_t kSlotBits = HandleSpace::kMaxSlots - 1;
    uint32_t gone = 0;
    {
        HandleRegistry<std::string> shortLived;
        gone = shortLived.Register("gone");
        ASSERT_NE(gone, 0u);
    }
    HandleRegistry<std::string> next;
    const auto taken = next.Register("next");
    EXPECT_EQ(taken & kSlotBits, gone & kSlotBits) << "the slot given back is taken first";
    EXPECT_NE(taken, gone);
}

// Registries of different kinds share one space of values: no two live handles are equal, and each registry
// refuses the other's handles, live or freed.
TEST(HandleRegistryTest, EachKindRefusesTheHandlesOfAnother) {
    HandleRegistry<int> numbers;
    HandleRegistry<std::string> names;
    std::set<uint32_t> live;
    for (int i = 0; i < 50; ++i) {
        const auto number = numbers.Register(i), name = names.Register(std::to_string(i));
        // Freed names stay in the set, so a value handed out twice fails here even if its first
        // holder is gone.
        ASSERT_TRUE(live.insert(number).second && live.insert(name).second);
        EXPECT_EQ(numbers.Find(name), std::nullopt);
        EXPECT_EQ(names.Find(number), std::nullopt);
        EXPECT_EQ(names.Get(number), nullptr);
        EXPECT_FALSE(numbers.Use(name, [](int&) {}));
        if (i % 2)
            names.Free(name); // freed slots are taken by the other kind next
    }
    for (uint32_t handle : numbers.Handles())
        EXPECT_EQ(names.Free(handle), std::nullopt);
    // Odd rounds freed their name, 25 of 50, and the refused frees above must not have changed
    // either count.
    EXPECT_EQ(numbers.Count(), 50u);
    EXPECT_EQ(names.Count(), 25u);
}

TEST(HandleRegistryTest, ClearingFreesEveryHandleAndKeepsThemRefused) {
    HandleRegistry<int> registry;
    const auto a = registry.Register(1), b = registry.Register(2);
    EXPECT_EQ(registry.FindHandle([](int v) { return v == 2; }), b);
    EXPECT_EQ(registry.Clear(), (std::vector<int>{1, 2}));
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Find(a), std::nullopt);
    const auto c = registry.Register(3);
    // The new handle may take the slot of a or b, but then with a later generation.
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

} // namespace
