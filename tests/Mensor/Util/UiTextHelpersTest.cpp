// Decimal formatting, packed character codes, sorting when needed and bounded appending.

#include "Mensor/Util/UiTextHelpers.h"

#include "Platform/Win32/UserInterface.h"

#include "support/CleanState.h"

#include <cstdlib>
#include <string>

class UiTextHelpersTest : public CleanStateTest {};

TEST_F(UiTextHelpersTest, FormatFixedDropsTrailingZerosAndTheLastPoint) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Zeros are dropped only behind the point, and the point goes with the last of them. A value
    // that rounds to zero loses its minus sign too: -0.0001 with two decimals is 0.
    const Case cases[] = {{1.5, 2, "1.5"},   {2, 2, "2"},     {0.05, 2, "0.05"}, {-0.25, 2, "-0.25"},
                          {12.345, 0, "12"}, {288, 5, "288"}, {-0.0001, 2, "0"}, {10.0 / 3, 3, "3.333"}};
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(FormatFixed(buffer, sizeof buffer, c.value, c.decimals), c.text) << c.value;
    }
    // Room for three characters and the terminator.
    char small[4];
    FormatFixed(small, sizeof small, 12345.5, 1);
    EXPECT_STREQ(small, "123") << "cut to the buffer";
    EXPECT_EQ(ui->messages.size(), 1u) << "and reported";
}

TEST_F(UiTextHelpersTest, PackCharCodeGivesTheBytesOfAOneOrTwoByteCharacter) {
    unsigned char out[3];
    EXPECT_EQ(PackCharCode(0x41, out), 1);
    EXPECT_EQ(out[0], 0x41);
    // The low byte comes first, so 0x8281 gives 0x81, 0x82 and a closing zero.
    EXPECT_EQ(PackCharCode(static_cast<int16_t>(0x8281), out), 2);
    EXPECT_EQ(out[0], 0x81);
    EXPECT_EQ(out[1], 0x82);
    EXPECT_EQ(out[2], 0);
    // A high byte of 0xFF is ignored, while a zero low byte yields no character at all.
    EXPECT_EQ(PackCharCode(static_cast<int16_t>(0xFF41), out), 1);
    EXPECT_EQ(PackCharCode(0x4100, out), 0);
}

TEST_F(UiTextHelpersTest, SortIfUnsortedSortsOnlyWhatIsOutOfOrder) {
    // Static, so the lambda can count without a capture and still convert to a plain function
    // pointer.
    static int calls = 0;
    auto compare = [](const void* a, const void* b) {
        ++calls;
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    };
    int sorted[] = {1, 2, 3, 4};
    calls = 0;
    EXPECT_FALSE(SortIfUnsorted(sorted, 4, sizeof(int), compare));
    EXPECT_EQ(calls, 3) << "one look at each pair, no sorting";
    int unsorted[] = {3, 1, 2};
    EXPECT_TRUE(SortIfUnsorted(unsorted, 3, sizeof(int), compare));
    EXPECT_EQ(unsorted[0], 1);
    EXPECT_EQ(unsorted[2], 3);
    // A single element has no pair to compare, so it counts as sorted.
    EXPECT_FALSE(SortIfUnsorted(unsorted, 1, sizeof(int), compare));
}

TEST_F(UiTextHelpersTest, SafeWcscatAppendsOnlyWhatFits) {
    WCHAR buffer[8] = u"abc";
    SafeWcscat(buffer, 8, u"def");
    EXPECT_EQ(std::u16string(buffer), u"abcdef");
    // Six units, two more and the terminator make nine, one too many, so nothing is appended.
    SafeWcscat(buffer, 8, u"gh");
    EXPECT_EQ(std::u16string(buffer), u"abcdef") << "unchanged";
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->closeRequests, 0);
    // Cleared so that the count below is of AlertBeep alone.
    ui->beeps.clear();
    AlertBeep();
    ASSERT_EQ(ui->beeps.size(), 1u);
    EXPECT_EQ(ui->beeps[0], MB_ICONEXCLAMATION);
}
