/*
 * Checks how a string id turns into text. Ids below 4000 come from a program table that the
 * fixture installs before each of its tests, the others from the resource library. The same ids
 * are loaded into wide and narrow buffers and into string objects, and the marker, size and macro
 * rules are set against plain module loads, which don't apply the marker and size rules. Some
 * tests free the library or swap the table midway, so the order of steps inside them matters. The
 * last test covers ReplaceAll alone and needs no fixture.
 */
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/TextMacros.h"
#include "Platform/Win32/Modules.h"
#include "support/CleanState.h"

#include <cstring>
#include <string>

namespace {

// A program table of our own, so that both sides of the id rule hold texts for the same ids.
constexpr ScvStringResource S(uint32_t id, const char16_t* text) {
    // The stored length leaves out the terminating zero.
    return {id, static_cast<uint32_t>(std::char_traits<char16_t>::length(text)), text};
}

// The LibraryName entry is there to be passed over: a load that looked for a library id in the
// program table would return "program text 4000" and give itself away.
const ScvStringResource kProgramTable[] = {
    S(ProgramString::ProgramName, u"Scorvo"),
    S(3001, u"<0>"),
    S(3002, u"<0>abc"),
    S(3003, u"abcdefghijklmnopqrstuvwxyz0123"),
    S(3010, u"$$APP$ rocks"),
    S(3011, u"$plain"),
    S(3012, u"no $APP$ here"),
    S(3013, u"x$VERSION$"),
    S(3014, u"$$SHORTNAME$ $VERSION$ $APP$"),
    S(3999, u"program text 3999"),
    S(LibraryString::LibraryName, u"program text 4000"),
};

class StringResourcesTest : public CleanStateTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the table installed after it is the one in force
        // when the test body starts.
        CleanStateTest::SetUp();
        SetProgramResourceTables(kProgramTable, sizeof kProgramTable / sizeof kProgramTable[0], nullptr, 0);
    }
    // Reads the library directly, past the id rule, so expected values need not repeat the
    // library's texts.
    static std::u16string Library(UINT id) {
        WCHAR text[350];
        return LoadStringFromModuleW(ResourceLibraryHandle, id, text, 350);
    }
    // size is what the load is told, while the array stays at 350 units, so a caller must not pass
    // more than that.
    static std::u16string Load(UINT id, int size = 350) {
        WCHAR text[350];
        return LoadStringResource(id, text, size);
    }
};

TEST_F(StringResourcesTest, IdsBelow4000ComeFromTheProgramAndTheRestFromTheLibrary) {
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    EXPECT_EQ(Load(3999), u"program text 3999");
    std::u16string fromLibrary = Library(LibraryString::LibraryName);
    // Without this check two empty results would compare equal and the test would prove nothing.
    ASSERT_FALSE(fromLibrary.empty());
    EXPECT_EQ(Load(LibraryString::LibraryName), fromLibrary);

    char narrow[350];
    EXPECT_STREQ(LoadStringResourceA(3999, narrow, 350), "program text 3999");
    EXPECT_NE(std::string(LoadStringResourceA(LibraryString::LibraryName, narrow, 350)), "program text 4000");
}

TEST_F(StringResourcesTest, TheMarkerTextLoadsAsEmpty) {
    EXPECT_EQ(Load(3001), u"");
    // The marker counts only when it is the whole text.
    EXPECT_EQ(Load(3002), u"<0>abc");
    char narrow[32];
    EXPECT_STREQ(LoadStringResourceA(3001, narrow, 32), "");
    EXPECT_STREQ(LoadStringResourceA(3002, narrow, 32), "<0>abc");
    // Starting from "old" shows that the load clears the target rather than leaving it untouched.
    icu::UnicodeString text(u"old");
    EXPECT_EQ(LoadStringResourceLength(3001, text), 0);
    EXPECT_TRUE(text.isEmpty());
    // Loaded as it is from a module: no marker rule there.
    WCHAR raw[8];
    EXPECT_EQ(std::u16string(LoadStringFromModuleW(GetModuleHandleW(nullptr), 3001, raw, 8)), u"<0>");
}

TEST_F(StringResourcesTest, LoadsKeepAtMostSizeMinusTwoCharacters) {
    // Size 10 keeps 8 letters, one fewer than the terminating zero alone would require.
    EXPECT_EQ(Load(3003, 10), u"abcdefgh");
    char narrow[32];
    EXPECT_STREQ(LoadStringResourceA(3003, narrow, 10), "abcdefgh");
    icu::UnicodeString text;
    EXPECT_EQ(LoadStringResourceToUnicodeString(3003, text, 10), icu::UnicodeString(u"abcdefgh"));
    // From a module without the rule: size - 1.
    WCHAR raw[10];
    EXPECT_EQ(std::u16string(LoadStringFromModuleW(GetModuleHandleW(nullptr), 3003, raw, 10)), u"abcdefghi");
    // Buffers too small for any character stay empty and in bounds.
    WCHAR one[1] = {u'#'};
    // Size minus two is negative here, yet the zero must still be written: the # has to go, and
    // reading an unterminated buffer would run past its end.
    EXPECT_EQ(std::u16string(LoadStringResource(3003, one, 1)), u"");
    char two[2] = {'#', '#'};
    EXPECT_STREQ(LoadStringResourceA(3003, two, 2), "");
}

TEST_F(StringResourcesTest, TheByteStringLoadsThroughA350ByteBuffer) {
    ScvString text("old");
    // The result is the length in characters, 17 for "program text 3999".
    EXPECT_EQ(LoadStringResourceToScvString(3999, text), 17);
    EXPECT_STREQ(text.GetText(), "program text 3999");
    EXPECT_STREQ(ScvString::FromStringId(3001).GetText(), "");
    EXPECT_STREQ(ScvString::FromStringId(3002).GetText(), "<0>abc");
}

TEST_F(StringResourcesTest, TheWideStringLoadsThroughA350UnitBuffer) {
    ScvUString text(u"old");
    EXPECT_EQ(LoadStringResourceToScvUString(3999, text), 17);
    EXPECT_EQ(std::u16string(text.GetText()), u"program text 3999");
    EXPECT_EQ(std::u16string(ScvUString::FromStringId(3001).GetText()), u"");
    EXPECT_EQ(std::u16string(ScvUString::FromStringId(LibraryString::LibraryName).GetText()),
              Library(LibraryString::LibraryName));
}

TEST_F(StringResourcesTest, MissingTextsLoadAsEmpty) {
    // 3500 is missing from the program table, while 65000 is looked up on the library side.
    EXPECT_EQ(Load(3500), u"");
    EXPECT_EQ(Load(65000), u"");
    // The filler makes a load that writes nothing visible.
    char narrow[8] = "xxxxxxx";
    EXPECT_STREQ(LoadStringResourceA(3500, narrow, 8), "");
}

TEST_F(StringResourcesTest, WithoutTheLibraryIdsFrom4000AreEmpty) {
    FreeResourceLibrary();
    EXPECT_EQ(Load(LibraryString::LibraryName), u"");
    char narrow[32] = "xxxx";
    EXPECT_STREQ(LoadStringResourceA(LibraryString::LibraryName, narrow, 32), "");
    EXPECT_EQ(Load(3999), u"program text 3999");
    // Resource data comes from the library as well, so it is gone too, while program texts still
    // load.
    EXPECT_EQ(LoadResourceData(1000), nullptr);
}

// A kept text is what a load gives, and follows the program's tables and the library as they change.
TEST_F(StringResourcesTest, KeptTextsFollowTheTablesAndTheLibrary) {
    // The ids cover the marker, a plain text, a macro text, a library text and a missing one.
    for (UINT id : {3001u, 3003u, 3010u, 3999u, 4000u, 3500u})
        EXPECT_EQ(CachedStringResource(id), Load(id)) << id;
    const ScvStringResource other[] = {S(3999, u"another text 3999")};
    SetProgramResourceTables(other, 1, nullptr, 0);
    // 3999 was already kept from the old table in the loop above, so a stale copy would show here.
    EXPECT_EQ(CachedStringResource(3999), u"another text 3999");
    const std::u16string fromLibrary = Library(LibraryString::LibraryName);
    ASSERT_FALSE(fromLibrary.empty());
    EXPECT_EQ(CachedStringResource(LibraryString::LibraryName), fromLibrary);
    FreeResourceLibrary();
    // The library text was kept just before the library was freed; the empty result must in turn
    // give way once the library is loaded again.
    EXPECT_EQ(CachedStringResource(LibraryString::LibraryName), u"");
    ASSERT_EQ(LoadResourceLibrary(), 0);
    EXPECT_EQ(CachedStringResource(LibraryString::LibraryName), fromLibrary);
}

TEST_F(StringResourcesTest, TheEngineErrorTableLoadsAsData) {
    EXPECT_NE(LoadResourceData(1000), nullptr);
    EXPECT_EQ(LoadResourceData(1001), nullptr);
}

TEST_F(StringResourcesTest, MarkedTextsGetTheProgramNameMacros) {
    // The expected names are read from the library, so the test holds whatever the names are.
    const std::u16string app = Library(LibraryString::AppName), version = Library(LibraryString::AppVersion),
                         shortName = Library(LibraryString::AppShortName);
    ASSERT_FALSE(app.empty());
    // A $ as first or second character marks a text for expansion, and the first character is then
    // dropped: $plain becomes plain, and x$VERSION$ loses its x. In 3012 the $ comes later, so its
    // $APP$ stays as written.
    EXPECT_EQ(Load(3010), app + u" rocks");
    EXPECT_EQ(Load(3011), u"plain");
    EXPECT_EQ(Load(3012), u"no $APP$ here");
    EXPECT_EQ(Load(3013), version);
    EXPECT_EQ(Load(3014), shortName + u" " + version + u" " + app);

    char narrow[350];
    // Narrowing unit by unit is right only while the name is ASCII.
    std::string app8(app.begin(), app.end());
    EXPECT_EQ(std::string(LoadStringResourceA(3010, narrow, 350)), app8 + " rocks");
    EXPECT_STREQ(LoadStringResourceA(3012, narrow, 350), "no $APP$ here");
}

TEST_F(StringResourcesTest, TheNarrowExpansionLeavesHighFirstBytesAndRefusesWhatDoesNotFit) {
    char high[32] = "\xE9$APP$";
    ExpandTextMacros(high, 32);
    // The second byte is a $, but a first byte above 0x7F keeps the narrow version from treating
    // the text as marked.
    EXPECT_STREQ(high, "\xE9$APP$");

    std::u16string app = Library(LibraryString::AppName);
    // The text has 11 characters, so the size passed is 12. Two names of at least 6 need 12
    // characters plus the zero, 13 in all, which is one too many.
    ASSERT_GE(app.size(), 6u) << "two expansions must outgrow the text";
    // The array is larger than the size passed on, so the limit under test is the argument, not
    // the real storage.
    char small[32] = "$$APP$$APP$";
    int size = static_cast<int>(std::strlen(small)) + 1;
    ExpandTextMacros(small, size);
    EXPECT_STREQ(small, "$$APP$$APP$") << "the text stays as it was";
    EXPECT_EQ(ui->messages.size(), 1u) << "the overrun is reported";
}

TEST_F(StringResourcesTest, TheWideExpansionMarksBySecondUnitToo) {
    icu::UnicodeString text(u"\u00e9$APP$");
    ExpandTextMacrosW(text);
    std::u16string app = Library(LibraryString::AppName);
    // Unlike the narrow version, the wide one accepts a high first unit and drops it.
    EXPECT_EQ(text, icu::UnicodeString(app.data(), static_cast<int32_t>(app.size())));
    icu::UnicodeString empty;
    // An empty text has no first or second unit to look at and must come back empty.
    ExpandTextMacrosW(empty);
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace

namespace {

// A replacement that holds its own pattern is not searched again: the text always ends.
TEST(TextMacros, ReplaceAllGoesOnAfterEachReplacement) {
    // The search resumes behind the inserted text, so aaa with a replaced by aa ends at six
    // letters. An empty pattern changes nothing here, whereas ScvUString::ReplaceAll inserts
    // before each unit. A null replacement deletes the matches.
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } cases[] = {{"$APP$ and $APP$", "$APP$", "[$APP$]", "[$APP$] and [$APP$]"},
                 {"aaa", "a", "aa", "aaaaaa"},
                 {"abcabc", "bc", "", "aa"},
                 {"abc", "", "x", "abc"},
                 {"abc", "abcd", "x", "abc"},
                 {"xyx", "x", nullptr, "y"}};
    for (const Case& c : cases) {
        ScvString text(c.text);
        ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_STREQ(text.GetText(), c.expected) << c.text << " / " << c.pattern;
    }
}

} // namespace
