#include "Mensor/Util/BitVector.h"

#include "support/CleanState.h"

#include <string>

namespace {

struct Bits : BitVector {
    Bits(int n, bool value) : BitVector(n, value) {}
    Bits(const BitVector& v) : BitVector(v) {}
    int Count() const { return bitCount; }
    int WordCount() const { return wordCount; }
    bool HasWords() const { return words != nullptr; }
    // "1" for each set bit, "0" for each clear one, bit 0 first.
    std::string Text() const {
        std::string s;
        for (int i = 0; i < bitCount; ++i)
            s += GetBit(i) ? '1' : '0';
        return s;
    }
};

using BitVectorTest = CleanStateTest;

} // namespace

TEST_F(BitVectorTest, AnEmptyVectorHasNoWordsAndReadsAsClear) {
    Bits v(0, true);
    EXPECT_FALSE(v.HasWords());
    EXPECT_EQ(v.WordCount(), 0);
    EXPECT_FALSE(v.GetBit(0));
    EXPECT_TRUE(v.AnyIs(0, 5, 0));
    EXPECT_FALSE(v.AnyIs(0, 5, 1));
    EXPECT_TRUE(v.AreAll(0, 5, 0));
    EXPECT_FALSE(v.AreAll(0, 5, 1));
    v.SetBit(3, false, false);
    EXPECT_EQ(v.Count(), 0);
}

TEST_F(BitVectorTest, ResizeFillsOnlyTheNewBits) {
    Bits grown(10, false);
    grown.Resize(40, true);
    EXPECT_EQ(grown.Text(), std::string(10, '0') + std::string(30, '1'));
    EXPECT_EQ(grown.WordCount(), 3);

    // Shrinking inside the same word keeps the bits; growing again overwrites them with the fill.
    Bits within(20, true);
    within.Resize(18, false);
    within.Resize(20, false);
    EXPECT_EQ(within.Text(), std::string(18, '1') + "00");

    Bits across(40, true);
    across.Resize(5, false);
    EXPECT_EQ(across.WordCount(), 1);
    across.Resize(20, false);
    EXPECT_EQ(across.Text(), std::string(5, '1') + std::string(15, '0'));
    across.Resize(0, true);
    EXPECT_FALSE(across.HasWords());

    Bits appended(15, false);
    appended.AppendBit(true);
    appended.AppendBit(true);
    EXPECT_EQ(appended.Text(), std::string(15, '0') + "11");
}

TEST_F(BitVectorTest, SetBitGrowsOnlyWhenAskedAndIgnoresOtherIndices) {
    Bits v(10, false);
    v.SetBit(25, true, false);
    EXPECT_EQ(v.Count(), 26);
    EXPECT_EQ(v.Text(), std::string(25, '0') + "1");
    v.SetBit(40, false, true);
    v.SetBit(-1, true, true);
    v.ClearBit(26);
    v.ClearBit(-3);
    EXPECT_EQ(v.Count(), 26);
    EXPECT_EQ(v.Text(), std::string(25, '0') + "1");
    EXPECT_FALSE(v.GetBit(26));
    EXPECT_FALSE(v.GetBit(-1));
}

TEST_F(BitVectorTest, RangesAreSwappedAndClampedToTheVector) {
    struct Case {
        int from, to, value;
        std::string expected;
    };
    const Case cases[] = {
        {7, 3, 1, "0001111100"},  {0, 3, 2, "0000111111"},   {-5, 2, 1, "1110000000"},
        {8, 99, 1, "0000000011"}, {50, 60, 1, "0000000000"},
    };
    for (const Case& c : cases) {
        Bits v(10, c.value != 1);
        v.SetRange(c.from, c.to, c.value);
        EXPECT_EQ(v.Text(), c.expected) << c.from << ".." << c.to << " = " << c.value;
    }

    Bits v(16, false);
    v.SetAll(true);
    EXPECT_TRUE(v.AreAll(0, 15, 1));
    v.ClearBit(4);
    EXPECT_FALSE(v.AreAll(0, 15, 1));
    EXPECT_TRUE(v.AreAll(5, 15, 1));
    EXPECT_TRUE(v.AreAll(15, 5, 1));
    EXPECT_TRUE(v.AreAll(4, 4, 0));
    EXPECT_TRUE(v.AreAll(0, 15, 7));
    EXPECT_TRUE(v.AnyIs(0, 15, 0));
    EXPECT_FALSE(v.AnyIs(5, 99, 0));
    EXPECT_FALSE(v.AnyIs(0, 15, 7));
    // A range wholly beyond the vector visits one index there, which reads as clear.
    EXPECT_TRUE(v.AnyIs(20, 30, 0));
    EXPECT_FALSE(v.AreAll(20, 30, 1));
}

TEST_F(BitVectorTest, WordsCopyInAndOutBoundedByTheWordCount) {
    Bits v(20, false);
    const uint16_t in[] = {0x8001, 0x000F, 0xFFFF};
    EXPECT_EQ(v.SetWords(in, 3), 2);
    EXPECT_TRUE(v.GetBit(0));
    EXPECT_TRUE(v.GetBit(15));
    EXPECT_TRUE(v.GetBit(19));
    uint16_t out[4] = {1, 1, 1, 1};
    EXPECT_EQ(v.GetWords(out, 4), 4);
    EXPECT_EQ(out[0], 0x8001);
    EXPECT_EQ(out[1], 0x000F);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

TEST_F(BitVectorTest, AndAndOrWorkWordByWordOverTheLongerLength) {
    Bits shortOne(10, true);
    Bits longOne(40, true);
    Bits both = shortOne & longOne;
    EXPECT_EQ(both.Count(), 40);
    EXPECT_EQ(both.Text().substr(0, 10), std::string(10, '1'));
    EXPECT_EQ(both.Text().substr(16), std::string(24, '0'));

    Bits sparse(10, false);
    sparse.SetBit(2, false, false);
    Bits either = sparse | longOne;
    EXPECT_EQ(either.Count(), 40);
    EXPECT_EQ(either.Text(), std::string(40, '1'));
    Bits low(40, false);
    low.SetBit(33, false, false);
    either = low | sparse;
    EXPECT_EQ(either.Text(), "0010000000" + std::string(23, '0') + "1" + std::string(6, '0'));

    EXPECT_EQ(Bits(sparse & sparse).Text(), sparse.Text());
    EXPECT_EQ(Bits(sparse | sparse).Text(), sparse.Text());
}

TEST_F(BitVectorTest, CopiesOwnTheirWords) {
    Bits v(20, false);
    v.SetBit(17, false, false);
    Bits copy(v);
    copy.ClearBit(17);
    EXPECT_TRUE(v.GetBit(17));
    Bits assigned(3, true);
    assigned = v;
    EXPECT_EQ(assigned.Text(), v.Text());
    assigned = assigned;
    EXPECT_EQ(assigned.Count(), 20);
    assigned = Bits(0, false);
    EXPECT_FALSE(assigned.HasWords());
    EXPECT_EQ(assigned.Count(), 0);
}
