#include "Platform/Win32/CharCase.h"

#include <gtest/gtest.h>

namespace {

TEST(CharCaseTest, SimpleMappingOfOneUnit) {
    struct Case {
        WCHAR c;
        WCHAR upper;
        WCHAR lower;
    };
    const Case cases[] = {
        {u'a', u'A', u'a'},
        {u'Z', u'Z', u'z'},
        {u'1', u'1', u'1'},
        {u'\u00e9', u'\u00c9', u'\u00e9'},
        {u'\u00ff', u'\u0178', u'\u00ff'},
        {u'\u00df', u'\u00df', u'\u00df'},
        {u'\u03c3', u'\u03a3', u'\u03c3'},
        {u'\u0130', u'\u0130', u'i'},
        {0xD800, 0xD800, 0xD800},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharUpperChar(c.c), c.upper) << static_cast<int>(c.c);
        EXPECT_EQ(CharLowerChar(c.c), c.lower) << static_cast<int>(c.c);
    }
}

} // namespace
