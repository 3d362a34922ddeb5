// Alterations drawn from a key's own symbol list in its symbol font, and note accidentals replaced by a note's
// accidental change in a font of its own.
#include "PageLayoutFixture.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Output/FontState.h"

namespace {

constexpr int16_t kSymbolList = 5;
constexpr int16_t kKeyTextFont = 1;

// Draws one key alteration into a display list and reads the list back as text, so a test can
// check which characters were drawn and how far the pen moved.
class KeySymbolsTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        // A drawing context has to be open before widths can be measured, as WidthIn asks the
        // current one.
        BeginBitmap(72);
    }
    // Draws the alteration rightwards from x = 100 into a display list; the x reached and the list's dump.
    std::pair<float, std::string> Draw(int amount, const KeySigInfo& key, const ACCIALTER* change) {
        DISPLIST list;
        list.BeginRecording(100);
        const float x =
            DrawKeyAccidental(amount, 100, 0, 500, 1, false, AccidentalSet::KeySignature, key, change, 1, nullptr);
        // The recording is closed before the list is dumped.
        list.EndRecording();
        return {x, list.Dump("key")};
    }
    float WidthIn(const MENSORFONT& font, int32_t character) {
        // This leaves the font current, so the tests call it after the drawing whose result they
        // check.
        SetCurrentFont(font);
        return GetCharWidth(*CurrentContext(), character, 1);
    }
};

TEST_F(KeySymbolsTest, AKeyWithASymbolListDrawsItsListsCharactersInItsSymbolFont) {
    // Word 2 holds the symbol font and word 4 the number of the symbol list; that number is also
    // the key under which the list is saved below.
    const int16_t attributes[6] = {0, 0, kKeyTextFont, 0, kSymbolList, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, 0, 0, attributes));
    const char symbols[10] = {'a', 'b'};
    // The record is saved for amount 1. The bytes after 'b' are zero, and the two letters are all
    // that is drawn.
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeySymbolList, kSymbolList, 1, 0, symbols));
    const KeySigInfo key(1);
    // Asserted first: if the key did not reach the list, the checks below would test the ordinary
    // accidentals.
    ASSERT_EQ(key.GetAttributes().aSymbolList, kSymbolList);
    const auto [x, dump] = Draw(1, key, nullptr);
    EXPECT_NE(dump.find("#97 ('a')"), std::string::npos) << dump;
    EXPECT_NE(dump.find("#98 ('b')"), std::string::npos);
    // The face comes from the key's attributes, but size and effects come from the document's
    // default key font.
    const MENSORFONT font{kKeyTextFont, DefaultFontOfKind(kKeySigFontKind).size,
                          DefaultFontOfKind(kKeySigFontKind).efx};
    const float gap = GetDocOptions().combinedAccidentalSpacing;
    // The spacing follows each character, the last one included, so two characters add two gaps.
    EXPECT_FLOAT_EQ(x, 100 + WidthIn(font, 'a') + gap + WidthIn(font, 'b') + gap);
    // An amount without a record in the list draws nothing.
    const auto [same, empty] = Draw(-1, key, nullptr);
    EXPECT_FLOAT_EQ(same, 100);
    EXPECT_EQ(empty.find("DLDATA_DRAWCHAR"), std::string::npos);
}

TEST_F(KeySymbolsTest, ANotesAccidentalChangeReplacesTheCharacterAndMayBringItsFont) {
    // This key has no symbol list, so the plain accidental is what the change replaces.
    const KeySigInfo key(0);
    const auto [plainX, plain] = Draw(1, key, nullptr);
    ACCIALTER change(1);
    change.SetFontChar('x');
    // At this point the change carries a character but no font of its own.
    const auto [sameFontX, sameFont] = Draw(1, key, &change);
    EXPECT_NE(sameFont.find("#120 ('x')"), std::string::npos);
    // The flag and the font go together: the flag says that the font stored in the change is to be
    // used.
    change.flag = kAlterOwnFont;
    change.SetFontAtWord5({kKeyTextFont, 20, 0});
    const auto [ownX, own] = Draw(1, key, &change);
    EXPECT_NE(own.find("#120 ('x')"), std::string::npos);
    EXPECT_FLOAT_EQ(ownX, 100 + WidthIn({kKeyTextFont, 20, 0}, 'x') + GetDocOptions().combinedAccidentalSpacing);
    // The same character must give a different advance than before, which shows that the font has
    // changed and not just the character.
    EXPECT_NE(ownX, sameFontX);
    EXPECT_GT(plainX, 100);
}

} // namespace
