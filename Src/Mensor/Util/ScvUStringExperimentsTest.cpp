// Self-check of the UTF-16 string: search, case mapping, trims, padding, comparison and editing.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/ScvUString.h"

// clang-format off: the checked expressions are the failure messages.
SCV_TEST(ScvUStringExperiments, Scorvo) {
    {
        // The search is case-sensitive and gives the index of the first matching unit: "lo wo"
        // begins at unit 3 of "hello world", while the capital W matches nowhere and gives -1.
        ScvUString text(u"hello world");
        int pos = text.Find(u"lo wo");
        CHECK(pos == 3);
        pos = text.Find(u"lo Wo");
        CHECK(pos == -1);
    }
    // Each of these is one unit whose full upper-case mapping has two: U+00DF becomes "SS", U+0149
    // becomes U+02BC and N. A mapping done unit by unit would leave the length at 1.
    for (const WCHAR* single : {u"\u00DF", u"\u0149"}) {
        ScvUString text(single);
        int length = text.GetStrLength();
        CHECK(length == 1);
        text.ToUpper();
        length = text.GetStrLength();
        CHECK(length == 2);
    }
    {
        // Every edit works on its own copy, so one result cannot hide an error in another. Only
        // StripWhitespace also removes the space between the words.
        const ScvUString spaced(u"   hello world   ");
        ScvUString left(spaced), right(spaced), both(spaced), stripped(spaced);
        left.TrimLeft();
        CHECK(left == ScvUString(u"hello world   "));
        right.TrimRight();
        CHECK(right == ScvUString(u"   hello world"));
        both.Trim();
        CHECK(both == ScvUString(u"hello world"));
        stripped.StripWhitespace();
        CHECK(stripped == ScvUString(u"helloworld"));

        const ScvUString tabbed(u"\t \thello world\t \t");
        ScvUString tabbedBoth(tabbed), tabbedStripped(tabbed);
        tabbedBoth.TrimLeft();
        tabbedBoth.TrimRight();
        CHECK(tabbedBoth == ScvUString(u"hello world"));
        tabbedStripped.StripWhitespace();
        CHECK(tabbedStripped == ScvUString(u"helloworld"));
    }
    {
        // The steps build on each other, so their order matters. Pad adds 3 units whatever the
        // length (10 to 13), PadTo adds the 2 missing up to 15, and SetWidth cuts as well, to 12
        // and then into the digits at 8.
        ScvUString digits(u"1234567890");
        digits.Pad(3, 'C', -1);
        CHECK(digits == ScvUString(u"1234567890CCC"));
        digits.PadTo(15, 'C', -1);
        CHECK(digits == ScvUString(u"1234567890CCCCC"));
        digits.SetWidth(12, 'C', -1);
        CHECK(digits == ScvUString(u"1234567890CC"));
        digits.SetWidth(8, 'C', -1);
        CHECK(digits == ScvUString(u"12345678"));
        digits.Truncate(5);
        CHECK(digits == ScvUString(u"12345"));
    }
    {
        // test3 and test2 first differ at unit 4, where A (0x41) sorts before E (0x45).
        ScvUString test1(u"abcdefg");
        ScvUString test2(u"ABCDEFG");
        ScvUString test3(u"ABCDAFG");
        ScvUString test4(test1);
        CHECK(compare(test1, test2) != 0);
        CHECK(icompare(test1, test2) == 0);
        CHECK(test1 == test4);
        CHECK(test1 <= test4);
        CHECK(test1 >= test4);
        CHECK(test1 != test2);
        CHECK(test3 < test2);
    }
    {
        // Unit 2 lies between "he" and "ld", so the insertion must move the tail "ld" behind the
        // new text.
        ScvUString text(u"held");
        text.Insert(u"llo wor", 2);
        CHECK(text == ScvUString(u"hello world"));
        CHECK(text.Mid(6, 5) == ScvUString(u"world"));
    }
}
// clang-format on
