/*
 * Checks the growth, sharing and failure rules of LengthPrefixedBuffer with both char and char16_t
 * units. Empty buffers share one text; Resize, or WritableAt beyond it, moves a buffer to private
 * zero-filled storage, and Resize(0) or being moved from returns it to the shared one. Length
 * follows the text up to its first zero unit, whereas the length unit records the size asked for,
 * up to 255.
 */
#include "Tutorio/LengthPrefixedBuffer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

template <class Unit> class LengthPrefixedBufferTest : public testing::Test {};
using Units = testing::Types<char, char16_t>;
TYPED_TEST_SUITE(LengthPrefixedBufferTest, Units);

// Every unit of a private buffer after the text is zero, up to its capacity.
template <class Unit> bool TailIsZero(const LengthPrefixedBuffer<Unit>& b) {
    // Capacity counts the length unit as well, so the last index tested is Capacity() - 2, which
    // is 62 for a capacity of 64.
    for (int32_t i = b.Length(); i < b.Capacity() - 1; ++i)
        if (*b.At(i) != 0)
            return false;
    return true;
}

TYPED_TEST(LengthPrefixedBufferTest, CapacityGrowsInStepsOf64AndTheTextIsCutToTheSize) {
    using Unit = TypeParam;
    const struct {
        int32_t n, capacity, lengthUnit, length;
    } cases[] = {{1, 64, 1, 1}, {62, 64, 62, 5}, {63, 128, 63, 5}, {300, 320, 255, 5}, {3, 64, 3, 3}};
    for (const auto& c : cases) {
        LengthPrefixedBuffer<Unit> b;
        ASSERT_TRUE(b.Resize(8));
        for (int i = 0; i < 5; ++i)
            *b.WritableAt(i) = static_cast<Unit>('a' + i);
        ASSERT_TRUE(b.Resize(c.n));
        EXPECT_EQ(b.Capacity(), c.capacity) << c.n;
        // Without the unsigned cast, a signed char holding 255 would come out as -1. The wider
        // char16_t unit is held to the same limit of 255.
        EXPECT_EQ(static_cast<int32_t>(static_cast<std::make_unsigned_t<Unit>>(b.LengthUnit())), c.lengthUnit) << c.n;
        EXPECT_EQ(b.Length(), c.length) << c.n;
        EXPECT_TRUE(TailIsZero(b)) << c.n;
    }
}

TYPED_TEST(LengthPrefixedBufferTest, EmptyBuffersShareOneAndGrowWhenWritten) {
    using Unit = TypeParam;
    LengthPrefixedBuffer<Unit> a, b;
    EXPECT_TRUE(a.UsesShared());
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.Length(), 0);
    EXPECT_NE(a.At(0), nullptr);
    EXPECT_EQ(a.At(1), nullptr);
    Unit* last = a.WritableAt(70); // grows to hold unit 70 and a terminator
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(a.UsesShared());
    EXPECT_EQ(a.Capacity(), 128);
    EXPECT_TRUE(a.Owns(last));
    EXPECT_FALSE(a.Owns(b.Text()));
    // The private storage changes hands together with its capacity, and the source falls back to
    // the shared buffer.
    b = std::move(a);
    EXPECT_TRUE(a.UsesShared());
    EXPECT_EQ(b.Capacity(), 128);
    EXPECT_TRUE(b.Resize(0));
    EXPECT_TRUE(b.UsesShared());
    EXPECT_EQ(b.Capacity(), 0);
}

TYPED_TEST(LengthPrefixedBufferTest, ASizeThatCannotBeHadKeepsTheBuffer) {
    using Unit = TypeParam;
    LengthPrefixedBuffer<Unit> b;
    ASSERT_TRUE(b.Resize(2));
    *b.WritableAt(0) = 'x';
    EXPECT_FALSE(b.Resize(LengthPrefixedBuffer<Unit>::kMaxLength + 1));
    // Two units were set aside but one was written, so the length is 1: it measures the text, not
    // the size given to Resize.
    EXPECT_EQ(b.Length(), 1);
    EXPECT_EQ(b.Text()[0], static_cast<Unit>('x'));
    EXPECT_EQ(b.Capacity(), 64);
    EXPECT_EQ(b.WritableAt(INT32_MAX), nullptr);
    EXPECT_EQ(b.WritableAt(-1), nullptr);
}

} // namespace
