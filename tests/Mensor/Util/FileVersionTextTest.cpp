#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "support/CleanState.h"

#include <string>

namespace {

class FileVersionTextTest : public CleanStateTest {
protected:
    static std::u16string Text(UINT id) {
        WCHAR text[350];
        return LoadStringResource(id, text, 350);
    }
};

struct NameCase {
    uint32_t version;
    int platform, product;
    bool longForm;
    const char16_t* name;
};

TEST_F(FileVersionTextTest, VersionNames) {
    const NameCase cases[] = {
        {0x3804000, 2, 1, false, u"97.v0"},
        {0xE004000, 2, 1, false, u"2009.v0"},
        {0xE004217, 2, 1, false, u"2009.b23"},
        {0x19754013, 2, 1, false, u"25.7.5v19"},
        {0xE004417, 2, 1, false, u"2009"},
        {0xE004417, 2, 1, true, u"2009.r23"},
        {0xC034109, 2, 1, true, u"2007c.a9"},
        {0x07000213, 2, 11, false, u"2003.b19"},
        {0x04000105, 2, 1, false, u"98.a5"},
        {0x11000292, 2, 1, false, u"2012.b146"},
        {0x0E004317, 2, 1, false, u"2009.rc23"},
        // Old versions of platform 1 count every stage above 2 as a release.
        {0x03004305, 1, 1, false, u"3.0"},
        {0x03004305, 1, 1, true, u"3.0.0r5"},
        {0x03004305, 2, 1, false, u"3.0.0rc5"},
        {0x05014109, 2, 6, false, u"5.0a.a9"},
        {0x05004409, 2, 6, false, u"5.0"},
        {0x05004109, 2, 6, false, u"5.00.a9"},
        {0x0E004217, 2, 99, false, u"b23"},
        {0x0D004217, 2, 16, false, u".b23"},
        {0x0E053F01, 2, 1, false, u"2009e.?1"},
    };
    for (const NameCase& c : cases) {
        WCHAR buffer[32];
        ASSERT_NE(FormatVersionText(c.version, buffer, c.platform, c.product, 32, c.longForm), nullptr);
        EXPECT_EQ(std::u16string(buffer), c.name) << std::hex << c.version << " product " << std::dec << c.product;
    }
}

TEST_F(FileVersionTextTest, TheFullEntryShowsTheReleaseStageAndThePlainOneDoesNot) {
    WCHAR full[32] = {}, plain[32] = {};
    ASSERT_NE(FormatVersionNameFull(0xE004417, full, 2, 1, 32), nullptr);
    ASSERT_NE(FormatVersionName(0xE004417, plain, 2, 1, 32), nullptr);
    EXPECT_EQ(std::u16string(full), u"2009.r23");
    EXPECT_EQ(std::u16string(plain), u"2009");
}

TEST_F(FileVersionTextTest, ASmallBufferGetsNoName) {
    WCHAR buffer[32] = u"untouched";
    EXPECT_EQ(FormatVersionText(0x3804000, buffer, 2, 1, 5, false), nullptr);
    EXPECT_EQ(FormatVersionText(0x3804000, buffer, 2, 1, 31, false), nullptr);
}

TEST_F(FileVersionTextTest, AFileShowsProductVersionAndPlatform) {
    MENSORFILE file;
    file.platform = 2;
    file.product = 1;
    file.fileVersion = 0xE004417;
    WCHAR text[257];
    FormatFileVersionText(file, text, 257);
    std::u16string expected = Text(LibraryString::FileVersionFormat);
    for (const std::u16string& part :
         {Text(LibraryString::ProductNameFull), std::u16string(u"2009"), Text(LibraryString::PlatformWindows)})
        expected.replace(expected.find(u"%s"), 2, part);
    EXPECT_EQ(std::u16string(text), expected);
}

TEST_F(FileVersionTextTest, AFileWithoutVersionDetailsIsUnknown) {
    MENSORFILE file;
    WCHAR text[257];
    FormatFileVersionText(file, text, 257);
    EXPECT_EQ(std::u16string(text), Text(LibraryString::UnknownVersionName));
    EXPECT_FALSE(Text(LibraryString::UnknownVersionName).empty());
}

} // namespace
