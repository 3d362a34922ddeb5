/*
 * Checks the texts that describe a score, such as title and composer, from the text store to the
 * header of a saved file. Each token maps to a fixed number under one text tag, and the setters
 * and getters go through that number. Reading can strip, cut or replace an empty text by a
 * default, while filling a header cuts to the field sizes and takes no defaults. Saving a score
 * puts the same texts into the file's header and into the one the document keeps.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/TextEngineRegistration.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class FileInfoTextsTest : public DatabaseTest {};

// The seven texts use the numbers 1 to 7, each once, and other tests here read the store by those
// numbers directly. A token that is no file-information text gives -1 for its number and 0 for its
// default.
TEST_F(FileInfoTextsTest, TokensNameTheirTextNumbersAndDefaults) {
    const struct {
        CaretToken token;
        int16_t number;
        uint16_t defaultText;
    } cases[] = {{tti_title, 1, LibraryString::STR_DEFTITLE},
                 {tti_subTitle, 7, LibraryString::STR_DEFSUBTITLE},
                 {tti_composer, 2, LibraryString::STR_DEFCOMPOSER},
                 {tti_description, 4, LibraryString::STR_DEFDESCRIPTION},
                 {tti_copyright, 3, LibraryString::STR_DEFCOPYRIGHT},
                 {tti_lyricist, 5, LibraryString::STR_DEFLYRICIST},
                 {tti_arranger, 6, LibraryString::STR_DEFARRANGER},
                 {tti_page, -1, 0},
                 {tti_partname, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileInfoTextID(c.token), c.number) << c.token;
        EXPECT_EQ(GetDefaultFileInfoTextID(c.token), c.defaultText) << c.token;
    }
}

TEST_F(FileInfoTextsTest, TextsAreCutToTheirLimits) {
    RAW_TEXT_STREAM empty;
    EXPECT_EQ(empty.LoadText(TextTag::FileInfo, GetFileInfoTextID(tti_composer)), 0);
    ASSERT_TRUE(SetFileInfoString(ScvUString(u"Short Composer"), tti_composer, true));
    EXPECT_EQ(std::u16string(GetFileInfoStringStrippedW(tti_composer, 32).GetText()), u"Short Composer");
    // The first 32 characters end exactly with "than", so the limit counts characters and takes
    // none off for a terminator. The limit of 5 below works the same way and gives "Let's".
    ASSERT_TRUE(SetFileInfoString(ScvUString(u"Let's try a composer longer than 32 characters."), tti_composer, true));
    EXPECT_EQ(std::u16string(GetFileInfoStringStrippedW(tti_composer, 32).GetText()),
              u"Let's try a composer longer than");
    ScvString cut;
    EXPECT_STREQ(GetFileInfoStringCut(cut, tti_composer, 5).GetText(), "Let's");
}

TEST_F(FileInfoTextsTest, CaretsComeBackAsManyAsWereStored) {
    // Odd and even runs and a caret at the very end are the cases where doubling on the way in and
    // halving on the way out could lose or add one.
    for (const char16_t* text : {u"a^b", u"a^^b", u"^^^", u"x^"}) {
        ASSERT_TRUE(SetFileInfoString(ScvUString(text), tti_title, false));
        ScvUString back;
        EXPECT_EQ(std::u16string(GetFileInfoStringU(back, tti_title).GetText()), text);
    }
    // The loop's last text, "x^", is the one left under the title's number, and the store holds
    // its caret doubled.
    EXPECT_STREQ(GetTextBytes(TextTag::FileInfo, 1), "x^^");
}

TEST_F(FileInfoTextsTest, EmptyTextsShowTheirDefaultsButTheCopyright) {
    char buffer[32];
    int length = 0;
    EXPECT_EQ(GetFileInfoText(length, tti_title, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "Title");
    EXPECT_EQ(GetFileInfoText(length, tti_copyright, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    FileInfoDefaultCopyrightMode() = true;
    GetFileInfoText(length, tti_copyright, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Copyright");
    ASSERT_TRUE(SetFileInfoString(ScvString("A much longer title than the buffer"), tti_title, true));
    // Only 8 bytes are offered for a title of 35, so the whole text comes back in memory that the
    // result owns, and length gives its full size.
    auto whole = GetFileInfoText(length, tti_title, buffer, 8);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole.get(), "A much longer title than the buffer");
    EXPECT_EQ(length, 35);
}

TEST_F(FileInfoTextsTest, AnUnchangedTextWritesNothingAndTheDefaultCopyrightIsSkipped) {
    ASSERT_TRUE(SetFileInfoString(ScvUString(u"Op. 9"), tti_subTitle, true));
    // Clears the changed mark left by the first store, so the same text stored again would show up
    // if it were written.
    SetDocumentDirty(kDocumentUnchanged);
    ASSERT_TRUE(SetFileInfoString(ScvUString(u"Op. 9"), tti_subTitle, true));
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    SetFileInfoTexts(ScvUString(u"T"), ScvUString(u"C"), ScvUString(u"Copyright"), ScvUString(u""), ScvUString(u"L"),
                     ScvUString(u"A"), ScvUString(u"D"));
    EXPECT_FALSE(TextExists(TextTag::FileInfo, 3));
    EXPECT_TRUE(TextExists(TextTag::FileInfo, 7)); // the empty subtitle left the stored one alone
    EXPECT_STREQ(GetTextBytes(TextTag::FileInfo, 6), "A");
}

} // namespace

namespace {

// The header of a saved file carries the file-information texts, each cut to its field.
TEST_F(FileInfoTextsTest, AHeaderTakesTheFileInformationCutToItsFields) {
    RegisterTextEngineServices();
    const std::string title(70, 't'), composer = "Composer of a length past thirty-one", copyright = "(c) 2026";
    const std::string description(5000, 'd');
    SetFileInfoTexts(ScvUString(title.c_str()), ScvUString(composer.c_str()), ScvUString(copyright.c_str()),
                     ScvUString(u"Sub"), ScvUString(u"Lyricist"), ScvUString(u"Arranger"),
                     ScvUString(description.c_str()));
    SCOREFILEHEADER header;
    // Filling must replace an earlier description, not keep it or add to it.
    header.description = "stale";
    header.FillFromFileInfo();
    EXPECT_EQ(std::string(header.fields.title), title.substr(0, 63));
    EXPECT_EQ(std::string(header.fields.composer), composer.substr(0, 31));
    EXPECT_EQ(std::string(header.fields.copyright), copyright);
    EXPECT_EQ(header.description, description.substr(0, 4095));

    // Empty texts leave the fields empty: the defaults shown for an empty title are not file information.
    for (int16_t number = 1; number <= 7; ++number)
        DeleteText(TextTag::FileInfo, static_cast<uint16_t>(number));
    // The same header is filled again, so the values of the first fill must be cleared and not
    // just left in place.
    header.FillFromFileInfo();
    EXPECT_STREQ(header.fields.title, "");
    EXPECT_STREQ(header.fields.composer, "");
    EXPECT_TRUE(header.description.empty());
}

// A saved file's header, and the header the document keeps, carry the file information as it was at the save.
TEST_F(FileInfoTextsTest, ASavedFileHeaderCarriesTheFileInformation) {
    RegisterTextEngineServices();
    ScratchFolder folder;
    const std::string path = folder.File("info.scv");
    const struct {
        const char *title, *composer, *copyright, *description;
    } saves[] = {{"Night Song", "A. Composer", "(c) 2026 A. Composer", "Two verses and a coda"},
                 {"Second Title", "", "", ""}};
    for (const auto& c : saves) {
        SetFileInfoString(ScvString(c.title), tti_title, false);
        SetFileInfoString(ScvString(c.composer), tti_composer, false);
        SetFileInfoString(ScvString(c.copyright), tti_copyright, false);
        SetFileInfoString(ScvString(c.description), tti_description, false);
        MENSORFILE out(path.c_str());
        ASSERT_EQ(out.Open(1), 0);
        ASSERT_EQ(SaveScoreFile(out, nullptr), 0);
        // The file is closed before it is opened again for reading, so the header is read from the
        // finished file.
        out.Close();

        // One header comes from the document after the save and the other from the file, and both
        // must agree with the texts set above.
        SCOREFILEHEADER kept, read;
        kept.LoadFromDocument();
        MENSORFILE in(path.c_str());
        ASSERT_EQ(in.Open(0), 0);
        ASSERT_EQ(read.Read(in), 0);
        in.Close();
        for (const SCOREFILEHEADER* header : {&kept, &read}) {
            EXPECT_STREQ(header->fields.title, c.title);
            EXPECT_STREQ(header->fields.composer, c.composer);
            EXPECT_STREQ(header->fields.copyright, c.copyright);
            EXPECT_EQ(header->description, c.description);
        }
    }
}

} // namespace
