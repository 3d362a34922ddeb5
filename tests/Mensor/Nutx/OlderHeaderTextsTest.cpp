// The title, composer, copyright and description that the headers of files before 2009 held become the document's
// file-information texts, converted from 8-bit text as the file's other texts are.

#include "Mensor/Nutx/FileInfoTexts.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class OlderHeaderTextsTest : public OlderFilesFixture::OlderFilesTest {
protected:
    // An older file of the version whose header holds the texts (offsets of the header's fields).
    static OlderFiles::Bytes FileWithHeaderTexts(uint32_t version, const char* title, const char* composer,
                                                 const char* description) {
        OlderFiles::Bytes file =
            OlderFiles::OlderScoreFile({version, version, version}, OlderFiles::Container::Zlib, "", "");
        file.replace(216, std::strlen(title), title);
        file.replace(280, std::strlen(composer), composer);
        file.replace(376, std::strlen(description), description);
        return file;
    }
    static std::u16string InfoText(CaretToken token) {
        ScvUString text;
        GetFileInfoStringU(text, token);
        return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
    }
};

TEST_F(OlderHeaderTextsTest, HeaderTextsBecomeFileInformationTexts) {
    // A caret stays a caret; 0xE9 is the system code page's e acute.
    ASSERT_EQ(Open(FileWithHeaderTexts(0x0D000002, "Sonata ^1", "Anon", "Notes \xE9t\xE9")), 0);
    EXPECT_EQ(InfoText(tti_title), u"Sonata ^1");
    EXPECT_EQ(InfoText(tti_composer), u"Anon");
    EXPECT_EQ(InfoText(tti_description), u"Notes \u00E9t\u00E9");
    // An empty copyright field stores nothing.
    EXPECT_FALSE(TextExists(TextTag::FileInfo, static_cast<uint16_t>(CopyrightTextID)));
}

TEST_F(OlderHeaderTextsTest, FilesOf2009OnKeepTheirOwnTexts) {
    ASSERT_EQ(Open(FileWithHeaderTexts(0x0D000003, "Sonata", "Anon", "")), 0);
    EXPECT_FALSE(TextExists(TextTag::FileInfo, static_cast<uint16_t>(TitleTextID)));
}

} // namespace
