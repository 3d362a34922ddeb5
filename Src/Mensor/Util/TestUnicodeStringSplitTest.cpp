// Self-check of splitting: the byte-string and the UnicodeString splits cut the same text alike.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/UnicodeConversions.h"

#include <vector>

SCV_TEST(TestUnicodeStringSplit, Scorvo) {
    const char* data = "/Testing/Unicode/String/Split";
    const char* pieces[] = {"", "Testing", "Unicode", "String", "Split"};
    constexpr int kPieces = 5;

    int byteCount = 0;
    {
        ScvString testPart[kPieces];
        for (int i = 0; i < kPieces; ++i)
            testPart[i] = pieces[i];
        std::vector<ScvString> list;
        byteCount = SplitScvString(ScvString(data), "/", list);
        LONGS_EQUAL(kPieces, byteCount);
        for (int i = 0; i < kPieces && i < static_cast<int>(list.size()); ++i)
            CheckCondition(result_, ScvStringsEqual(testPart[i], list[i]), "testPart[i] == list[i]", name, __FILE__,
                           __LINE__);
    }
    int unicodeCount = 0;
    {
        icu::UnicodeString testPart[kPieces];
        for (int i = 0; i < kPieces; ++i)
            testPart[i] = icu::UnicodeString(pieces[i], -1, icu::UnicodeString::kInvariant);
        std::vector<icu::UnicodeString> list;
        unicodeCount = SplitUnicodeString(icu::UnicodeString(data, -1, icu::UnicodeString::kInvariant),
                                          icu::UnicodeString(u"/"), list);
        LONGS_EQUAL(kPieces, unicodeCount);
        for (int i = 0; i < kPieces && i < static_cast<int>(list.size()); ++i)
            CHECK(testPart[i] == list[i]);
    }
    LONGS_EQUAL(byteCount, unicodeCount);
}
