// Self-check cases of the distance formatting and reading rules.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Dialogs/MeasurementUnits.h"

#include <cmath>
#include <cstring>

namespace {

// One formatting case: the arguments passed to the formatter and the exact text expected back.
struct Shown {
    int unit;
    double mvpu;
    int decimals;
    bool withName;
    const char* text;
};

// Units are the numeric MeasurementUnit codes. The 288 rows show one inch in each unit, and the
// pica rows cover points below one and a negative value whose whole part is zero. Expected
// fractions use a point, so the cases need that as the locale separator.
const Shown kShown[] = {
    {1, 0, 5, false, "0"},
    {2, 0, 5, false, "0"},
    {3, 0, 5, false, "0"},
    {4, 0, 5, false, "0"},
    {6, 0, 5, false, "0"},
    {7, 0, 5, false, "0"},
    {5, 0, 5, false, "0p0"},
    {1, 0, 5, true, "0 MVPUs"},
    {2, 0, 5, true, "0\""},
    {3, 0, 5, true, "0 cm"},
    {4, 0, 5, true, "0 Points"},
    {5, 0, 5, true, "0p0"},
    {6, 0, 5, true, "0 Spaces"},
    {7, 0, 5, true, "0"},
    {1, 10.0 / 3, 3, false, "3.333"},
    {1, 10.0 / 3, 4, false, "3.3333"},
    {1, 10.0 / 3, 5, false, "3.33333"},
    {1, 20.0 / 3, 3, false, "6.667"},
    {1, 20.0 / 3, 4, false, "6.6667"},
    {1, 20.0 / 3, 5, false, "6.66667"},
    {1, 288, 5, false, "288"},
    {2, 288, 5, false, "1"},
    {3, 288, 5, false, "2.54"},
    {4, 288, 5, false, "72"},
    {5, 288, 5, false, "6p0"},
    {6, 288, 5, false, "12"},
    {7, 288, 5, false, "8"},
    {1, -1.2, 5, false, "-1.2"},
    {1, 1.2, 5, false, "1.2"},
    {4, 4, 5, false, "1"},
    {4, 1, 5, false, "0.25"},
    {5, 48, 5, false, "1p0"},
    {5, 24, 5, false, "0p6"},
    {5, 1, 5, false, "0p0.25"},
    {5, 4, 5, false, "0p1"},
    {5, -4, 5, false, "-0p1"},
};

// One reading case; unit applies only where the text has no unit letter.
struct Read {
    const char* text;
    int unit;
    float mvpu;
};

// Rows with unit 0 each carry a letter or inch mark, so their results do not depend on the current
// measurement unit.
const Read kRead[] = {
    {"0", 1, 0},           {"0", 2, 0},          {"0", 3, 0},       {"0", 4, 0},        {"0", 5, 0},
    {"0", 6, 0},           {"0", 7, 0},          {"0 e", 0, 0},     {"0 i", 0, 0},      {"0\"", 0, 0},
    {"0 cm", 0, 0},        {"0 c", 0, 0},        {"0 m", 0, 0},     {"0 points", 0, 0}, {"0 pt", 0, 0},
    {"0p0", 0, 0},         {"0 spaces", 0, 0},   {"0 s", 0, 0},     {"1 e", 0, 1},      {"1e", 0, 1},
    {"1 i", 0, 288},       {"1i", 0, 288},       {"1 \"", 0, 288},  {"1\"", 0, 288},    {"2.54 cm", 0, 288},
    {"2.54cm", 0, 288},    {"2.54 c", 0, 288},   {"2.54c", 0, 288}, {"25.4 m", 0, 288}, {"25.4m", 0, 288},
    {"72 points", 0, 288}, {"72points", 0, 288}, {"72 pt", 0, 288}, {"72pt", 0, 288},   {"6p0", 0, 288},
    {"1 spaces", 0, 24},   {"1spaces", 0, 24},   {"1 s", 0, 24},    {"1s", 0, 24},
};

} // namespace

// The comparison is by exact text, so a stray trailing zero or a missing space before a name fails
// the case.
SCV_TEST(TestMvpuDoubleToUserUnitString, Scorvo) {
    for (const Shown& c : kShown) {
        ScvString text;
        MvpuDoubleToUserUnitString(c.unit, text, c.mvpu, c.decimals, c.withName);
        CheckCondition(result_, std::strcmp(text.GetText(), c.text) == 0, c.text, name, __FILE__, __LINE__);
    }
}

// Narrowing to float first absorbs the tiny double error of conversions such as 2.54 *
// 113.38582677165354. The tolerance is smaller than the step between floats near 288, so those
// rows must then match exactly.
SCV_TEST(TestUserUnitStringToMvpuDouble, Scorvo) {
    for (const Read& c : kRead) {
        float got = static_cast<float>(UserUnitStringToMvpuDouble(ScvString(c.text), c.unit));
        CheckCondition(result_, std::fabs(got - c.mvpu) <= 1.1920928955078125e-07, c.text, name, __FILE__, __LINE__);
    }
}
