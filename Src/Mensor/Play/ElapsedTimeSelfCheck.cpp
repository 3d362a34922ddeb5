// The self-check of the time formats: no time at all reads "  0:00" in minutes and seconds, as 8-bit and as
// UTF-16 text.
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Play/ElapsedTime.h"

#include <cstring>
#include <string>

SCV_TEST(TestFormatTime, Scorvo) {
    char text[kTimeTextSize] = {};
    CHECK(FormatTime(0, text, sizeof text, TimeFormat::kMinutesSeconds));
    CHECK(std::strcmp(text, "  0:00") == 0);
    char16_t wide[kTimeTextSize] = {};
    CHECK(FormatTimeWide(0, wide, kTimeTextSize, TimeFormat::kMinutesSeconds));
    CHECK(std::u16string(wide) == u"  0:00");
}
