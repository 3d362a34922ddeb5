// Text expressions of the layouts before 2004 opened with the text engine: their texts gain the font commands of
// their definition's font, the hidden runs their effects commands, and each a text block of the expression tag.

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

namespace {

// The fixture's names are qualified: the files of this program are compiled together.
class OlderExpressionTextsTest : public OlderFilesFixture::OlderFilesTest {};

TEST_F(OlderExpressionTextsTest, OlderTextExpressionsGetTheirFontAndABlock) {
    using OlderFiles::OtherRecord;
    // Font 0 at 12 points, bold; the text "Lento # = 60" and a second one "<pizz.>" with hidden runs.
    const OlderFiles::Bytes others =
        OtherRecord(OtherTag::TextExprDef, 1, {0x0C00, 1, 5, 6, 7, 0}) +
        OtherRecord(OtherTag::TextExprDef, 1,
                    {'L' | 'e' << 8, 'n' | 't' << 8, 'o' | ' ' << 8, '#' | ' ' << 8, '=' | ' ' << 8, '6' | '0' << 8},
                    false, 1) +
        OtherRecord(OtherTag::TextExprDef, 1, {0, 0, 0, 0, 0, 0}, false, 2) +
        OtherRecord(OtherTag::TextExprDef, 2, {0x0C00, 1, 0, 0, 0, 0x0200}) +
        OtherRecord(OtherTag::TextExprDef, 2, {'<' | 'p' << 8, 'i' | 'z' << 8, 'z' | '.' << 8, '>', 0, 0}, false, 1);
    ASSERT_EQ(
        Open(OlderFiles::OlderScoreFile({0x09000009, 0x09000009, 0x09000009}, OlderFiles::Container::Zlib, others, "")),
        0);
    MENSORFONT font;
    font.font = 0;
    font.size = 12;
    font.efx = 1;
    const std::string commands = FontCaretCommands(font);
    ASSERT_FALSE(commands.empty());
    const struct {
        uint16_t definition;
        std::string text;
    } cases[] = {
        {1, commands + "Lento ^value() = 60"},
        // The styled form of the 2006 layouts then keeps the effects in force at the first character and drops the
        // command after the last one.
        {2, FontCaretCommands(MENSORFONT{0, 12, 0x81}) + "pizz."},
    };
    for (const auto& c : cases) {
        int16_t w[kExprDefWords];
        ASSERT_EQ(LoadOtherWords(OtherTag::TextExprDef, c.definition, w, kExprDefWords), kExprDefWords);
        const TextBlockDef block(static_cast<uint16_t>(w[0]));
        EXPECT_EQ(block.GetTextTag(), TextTag::Expression) << c.definition;
        ScvString text;
        ASSERT_TRUE(LoadText(TextTag::Expression, static_cast<uint16_t>(block.GetTextNumber()), text));
        EXPECT_EQ(std::string(text.GetText()), c.text) << c.definition;
    }
}

} // namespace
