// Distances in the user's measurement units: the self-check cases and the rules that follow from them.

#include "Scv/Dialogs/MeasurementUnits.h"

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestResult.h"
#include "Mensor/Util/ScvString.h"

#include "DialogTestSupport.h"

#include <climits>
#include <cstring>

using MeasurementUnitsTest = DialogFrameworkTest;

// Runs the self-check cases, which belong to another test framework, from within this one: it
// finds each by name in that framework's registry and requires a run without failures.
TEST_F(MeasurementUnitsTest, TheSelfCheckCasesAreRegisteredAndPass) {
    for (const char* caseName : {"TestMvpuDoubleToUserUnitStringTest", "TestUserUnitStringToMvpuDoubleTest"}) {
        ::Test* found = nullptr;
        // The registry is a linked list; the walk ends at the first match or at its end, where
        // found is still null.
        for (::Test* test = GetTestRegistry().head; test && !found; test = test->GetNext())
            if (std::strcmp(test->GetName().GetText(), caseName) == 0)
                found = test;
        ASSERT_NE(found, nullptr) << caseName;
        TestResult result{kvLib::CharString()};
        found->Run(result);
        EXPECT_EQ(result.GetFailureCount(), 0) << caseName;
    }
}

TEST_F(MeasurementUnitsTest, PicasSignsAndTheFirstLetterDecide) {
    struct Case {
        const char* text;
        int unit;
        double mvpu;
    };
    // An inch is 288 units, a pica 48 and a point 4, so "6p3" is 6 * 48 + 3 * 4 = 300 whatever
    // unit is passed. A minus before the picas covers both parts: "-1p6" is -(48 + 24) = -72. In
    // "2.54 cm 5 i" the first letter decides, so the rest is ignored. A text without a number
    // gives 0.
    const Case cases[] = {
        {"6p3", 1, 300}, {"6p3", 3, 300},         {"-1p6", 0, -72}, {"0p-6", 0, -24}, {"6", 5, 288},
        {"-6", 5, -288}, {"2.54 cm 5 i", 1, 288}, {"1p", 0, 48},    {"", 2, 0},       {"abc", 2, 0},
        {"3", 7, 108},   {"1", 0, 288},           {"0.5", 6, 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(UserUnitStringToMvpuDouble(ScvString(c.text), c.unit), c.mvpu) << c.text;
    // Halves go upwards here, so 2.5 becomes 3 but -2.5 becomes -2. The high-resolution conversion
    // below, 64 steps to a unit, treats both signs alike.
    EXPECT_EQ(UserUnitStringToMvpu(ScvString("2.5"), 1), 3) << "rounded half up";
    EXPECT_EQ(UserUnitStringToMvpu(ScvString("-2.5"), 1), -2);
    EXPECT_EQ(MvpuToHiRes(-2.5), -160);
    EXPECT_EQ(MvpuToHiRes(1.0 / 128), 1) << "half away from zero";
    EXPECT_EQ(MvpuToHiRes(-1.0 / 128), -1);
}

TEST_F(MeasurementUnitsTest, DistanceFieldsClampWhatTheyRead) {
    struct Case {
        const char* text;
        int32_t units;
        int16_t units16;
        int32_t hiRes;
        int16_t hiRes16;
    };
    // 33554431 * 64 = 2147483584 is the largest multiple of 64 that fits 32 bits, so larger
    // entries stop there and not at INT_MAX. Each 16-bit form is limited to its own range, and 1.5
    // rounds to 2 units but is exactly 96 steps.
    const Case cases[] = {
        {"40000", 40000, 32767, 2560000, 32767},
        {"33554431", 33554431, 32767, 2147483584, 32767},
        {"-33554433", -33554433, -32768, INT_MIN, -32768},
        {"1.5", 2, 2, 96, 96},
        {"99999999999", INT_MAX, 32767, 2147483584, 32767},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, kEdit, c.text);
        EXPECT_EQ(GetDlgItemUnits(dialog, kEdit, MeasurementUnit::Mvpu), c.units) << c.text;
        EXPECT_EQ(GetDlgItemUnits16(dialog, kEdit, MeasurementUnit::Mvpu), c.units16) << c.text;
        EXPECT_EQ(GetDlgItemHiResUnits(dialog, kEdit, MeasurementUnit::Mvpu), c.hiRes) << c.text;
        EXPECT_EQ(GetDlgItemHiResUnits16(dialog, kEdit, MeasurementUnit::Mvpu), c.hiRes16) << c.text;
    }
    // The way back divides by 64: 96 steps are written as "1.5".
    SetDlgItemHiResUnits(dialog, kEdit, 96, MeasurementUnit::Mvpu);
    char text[32];
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "1.5");
    SetDlgItemUnits(dialog, kEdit, 288, MeasurementUnit::Current);
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "1") << "the current unit is inches at start";
}

TEST_F(MeasurementUnitsTest, TheLocaleDecimalSeparatorIsWrittenAndRead) {
    SetLocaleDecimalSeparator(',');
    ScvString text;
    MvpuDoubleToUserUnitString(MeasurementUnit::Centimetres, text, 288, 5, false);
    // 288 units are one inch, or 2.54 cm. Reading needs the same comma, and the "cm" in the text
    // overrides the unit passed in.
    EXPECT_STREQ(text.GetText(), "2,54");
    EXPECT_DOUBLE_EQ(UserUnitStringToMvpuDouble(ScvString("2,54 cm"), MeasurementUnit::Mvpu), 288);
}
