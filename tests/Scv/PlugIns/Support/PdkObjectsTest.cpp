// The support library's record objects outside a host: the caret-command functions of a text object, and a staff's
// name placeholder when its record gives no name.

#include "Scv/PlugIns/Support/PdkObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Plain(const std::string& text) {
    pdk::CTextObject object;
    object.SetText(text);
    return object.GetPlainText();
}

TEST(PdkTextObject, PlainTextLosesEveryWholeCommand) {
    EXPECT_EQ(Plain("^font(Times)^size(12)Hello"), "Hello");
    EXPECT_EQ(Plain("a^b"), "a^b") << "a caret without an opening parenthesis stays";
    EXPECT_EQ(Plain("x^ital(1"), "x^ital(1") << "no closing character: the command stays";
    EXPECT_EQ(Plain("^^font(A)B"), "B") << "from the caret through the closing character, whatever lies between";
    EXPECT_EQ(Plain("^a(1)^b(2)c"), "c") << "the search goes on at the place of the removed command";
    EXPECT_EQ(Plain(std::string(300, 'a')).size(), 255u) << "the work area holds 255 bytes";
}

TEST(PdkTextObject, FontCommandsGoAndOthersStay) {
    pdk::CTextObject text;
    text.SetText("^font(Times)^size(12)^ital(1)Hi");
    EXPECT_EQ(text.GetTextWithoutFontCommands(), "^ital(1)Hi");
    text.SetText("^efx(3)^nfx(1)^fontx");
    EXPECT_EQ(text.GetTextWithoutFontCommands(), "^fontx") << "a font command without its parentheses stays";

    text.SetText("^size(9)Text");
    EXPECT_EQ(text.SetFontCommands({3, 14, 0x0101}, 0, "Courier"), 1);
    EXPECT_EQ(text.CopyText(), "^font(Courier)^size(14)^nfx(1)Text");
    EXPECT_EQ(text.SetFontCommands({3, 20, 0}, 1, "Times"), 0) << "kept";
    EXPECT_EQ(text.CopyText(), "^font(Courier)^size(14)^nfx(1)Text");

    const char* source = "^font(A)^size(12)x";
    const char* value = pdk::CTextObject::FindCommandValue("size", source);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "12)x");
    EXPECT_EQ(pdk::CTextObject::FindCommandValue("ital", source), nullptr);
}

TEST(PdkStaffSpec, APlaceholderNamesAStaffWithoutAName) {
    pdk::CStaffSpec spec;
    EXPECT_EQ(spec.Create(), 0);
    EXPECT_EQ(spec.Size(), 102);
    EXPECT_EQ(spec.LoadRecord(5), 0) << "no host answers";
    pdk::CTextObject text;
    EXPECT_EQ(spec.GetFullName(text), 1);
    EXPECT_EQ(text.CopyText(), "[Staff 5]");
    EXPECT_EQ(spec.GetAbbrevName(text), 1);
    EXPECT_EQ(spec.SaveFullNameText(text), 0) << "the staff has no full-name text to save";
    pdk::CStaffSpec2003 older;
    older.LoadRecord(7);
    EXPECT_EQ(older.GetFullName(text), 1);
    EXPECT_EQ(text.CopyText(), "[Staff 7]");
}

} // namespace
