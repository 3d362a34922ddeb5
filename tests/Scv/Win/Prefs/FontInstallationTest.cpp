// The font installation test and the engine's questions answered by the settings.

#include "PrefsTest.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Scv/Win/Prefs/FontInstallation.h"

#include <gtest/gtest.h>

namespace {

// Asks whether fonts are installed in three ways: by face and encoding, by a document's font
// number, and through the services that the engine uses. The last test also reads settings through
// those services. The answers come from the fonts of the running system, so the tests need the
// Liberation faces and Cadenzo to be available there.
class FontInstallationTest : public PrefsTest {};

constexpr uint16_t Encoding(int charset) {
    // The character set sits in the low byte: 204 gives 0x20CC and 128 gives 0x2080.
    return static_cast<uint16_t>(0x2000 | charset);
}

TEST_F(FontInstallationTest, AFaceIsInstalledWithTheCharacterSetsItRealises) {
    struct Case {
        const char16_t* face;
        uint16_t encoding;
        bool installed;
    } cases[] = {
        {u"Liberation Sans", Encoding(0), true},
        {u"Liberation Sans", Encoding(2), true}, // ANSI found: answers for symbol
        {u"Cadenzo", Encoding(2), true},
        {u"Cadenzo", Encoding(0), true}, // symbol found: answers for ANSI
        {u"Cadenzo", Encoding(204), false},
        {u"Liberation Sans", Encoding(204), true},  // it has Cyrillic
        {u"Liberation Sans", Encoding(128), false}, // but no Japanese
        {u"Liberation Sans", 0x2001, true},         // any character set
        {u"Times New Roman", Encoding(0), true},    // through its stand-in
        {u"No Such Face 7Q", Encoding(0), false},
        {u"", Encoding(0), false},
    };
    // ANSI and symbol answer for each other in both directions, but other sets have to be there:
    // Cadenzo fails for 204 while Liberation Sans has it. An unknown or empty face is never
    // replaced by a similar one.
    for (const Case& c : cases)
        EXPECT_EQ(IsFontInstalled(c.face, c.encoding), c.installed)
            << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) << " " << std::hex
            << c.encoding;
    // The cast selects the narrow-string overload, where a null face counts as not installed.
    EXPECT_FALSE(IsFontInstalled(static_cast<const char*>(nullptr), 0x2000));
}

// A document font is available when its own face exists with its own character set.
TEST_F(FontInstallationTest, ADocumentFontIsAvailableWhenItsFaceHasItsCharacterSet) {
    // The font records below belong to a document, so a slot has to exist before they are saved.
    ASSERT_GT(CreateDocumentSlot(), 0);
    const struct {
        int16_t number;
        uint16_t encoding;
        const char* face;
        bool available;
    } cases[] = {
        {1, Encoding(0), "Liberation Sans", true},
        {2, Encoding(204), "Liberation Sans", true},  // Cyrillic
        {3, Encoding(128), "Liberation Sans", false}, // no Japanese
        {4, Encoding(0), "No Such Face 7Q", false},
    };
    for (const auto& c : cases) {
        // The first of the six words holds the encoding and the rest stay zero. The record goes in
        // at inci 0 and the face name follows from inci 1, both under the font's number.
        const int16_t record[6] = {static_cast<int16_t>(c.encoding)};
        ASSERT_TRUE(SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(c.number), 0, record));
        ASSERT_GE(SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(c.number), 1, c.face), 0);
    }
    // Asked only after all four fonts are stored, so each number has to lead to its own record and
    // not to the one saved last.
    for (const auto& c : cases)
        EXPECT_EQ(IsDocumentFontAvailable(c.number), c.available) << c.number;
    EXPECT_FALSE(IsDocumentFontAvailable(9)) << "a number without a font record";
}

// The engine asks through its services: the settings file and the installed fonts answer.
TEST_F(FontInstallationTest, TheEngineReadsSettingsAndFontsThroughTheApplication) {
    ApplicationServices& app = Subsystem<ApplicationServices>();
    EXPECT_FALSE(app.IsFontInstalled("No Such Face 7Q", 0x2000));
    EXPECT_TRUE(app.IsFontInstalled("Liberation Serif", 0x2000));
    WriteSettings("[Settings]\nMusicFontSize=28\nSerifFont=Caf\xC3\xA9 Serif\n");
    // The stored 28 wins over the default 24, while FretboardSize is missing from the file and
    // yields the 36 passed in.
    EXPECT_EQ(app.ReadSettingInt("Settings", "MusicFontSize", 24), 28);
    EXPECT_EQ(app.ReadSettingInt("Settings", "FretboardSize", 36), 36);
    // Eight bytes hold seven characters and the null. The two UTF-8 bytes of the accented letter
    // become the single byte E9, so "Caf\xE9 Se" is exactly seven.
    char text[8];
    app.ReadSettingString("Settings", "SerifFont", "Times", text, sizeof text);
    EXPECT_STREQ(text, "Caf\xE9 Se") << "in the ANSI code page, cut to the buffer";
    app.ReadSettingString("Settings", "SansSerifFont", "Arial", text, sizeof text);
    EXPECT_STREQ(text, "Arial");
}

} // namespace
