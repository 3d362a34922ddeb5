// Storing the document's default fonts: lyrics typed in the old lyric fonts take the new ones (other texts and
// other fonts stay), a new size of the chord-symbol font scales the chord suffixes with it, a new fretboard font
// reaches the built-in fretboards, and nothing changed stores nothing.

#include "Scv/ScoreDialogs/DocumentFontsDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DefaultFretboards.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DefaultFonts.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test puts texts, suffixes or fretboards into the document, fills a FontOptionsBlock from
// the current settings, edits that block, stores it and reads the affected records back.
// FromGlobals has to follow the test's own StoreDefaultFont calls, or the block would bring the
// earlier fonts back in. The fonts in force before the store decide the outcome: lyrics are
// matched against them and suffix sizes are scaled from them. The second argument of
// StoreDocumentFonts is true for an edited block and false for an untouched one.
constexpr int16_t kAlpha = 3, kBeta = 4, kGamma = 5;
// These numbers serve both as the kind given to StoreDefaultFont and as the index into the block's
// fonts.
constexpr int kVerseKind = 9, kChorusKind = 10, kSectionKind = 11, kChordSymbolKind = 14;

class DocumentFontsStoreTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
        ASSERT_TRUE(CreateFontName(kAlpha, "Alpha"));
        ASSERT_TRUE(CreateFontName(kBeta, "Beta"));
        ASSERT_TRUE(CreateFontName(kGamma, "Gamma"));
        // All three lyric kinds start from the same font, so one constant makes an old-font lyric
        // under either lyric tag used here.
        for (int kind : {kVerseKind, kChorusKind, kSectionKind})
            ASSERT_TRUE(StoreDefaultFont(kind, kLyrics));
    }
    // The font commands stand in front of the words, so the style at position 0, which FontOf
    // reads, is this font.
    void Lyric(int16_t tag, uint16_t number, const MENSORFONT& font, const char* words) {
        builder.Text(tag, number, (FontCaretCommands(font) + words).c_str());
    }
    static MENSORFONT FontOf(int16_t tag, uint16_t number) {
        STYLED_TEXT_STREAM text;
        TextStyle style;
        // The text must be loaded before its style is asked for. A missing text or style gives
        // font -1, which equals none of the fonts used here.
        if (text.LoadText(tag, static_cast<int16_t>(number)) <= 0 || !text.GetStyleAt(0, &style))
            return MENSORFONT{-1, -1, 0};
        return style.font;
    }
    // Makes a suffix of a single element and returns its number, or 0 when the element could not
    // be stored.
    static int16_t SuffixElement(int16_t size) {
        const int16_t suffix = NewSuffixID();
        ChordSuffix e;
        e.charLow = '7';
        e.font = kAlpha;
        e.size = size;
        return AppendSuffixElement(e, suffix) >= 0 ? suffix : int16_t{0};
    }
    static int16_t SuffixSize(int16_t suffix) {
        ChordSuffix e;
        // -1 marks a missing element, since 0 is a valid size meaning that the element has none.
        return LoadSuffixElement(e, suffix, 0) ? e.size : int16_t{-1};
    }
    static constexpr MENSORFONT kLyrics{kAlpha, 12, 0};
    ScoreBuilder builder;
};

TEST_F(DocumentFontsStoreTest, LyricsInTheOldLyricFontTakeTheNewOne) {
    Lyric(TextTag::Verse, 1, kLyrics, "Hap-py day");
    Lyric(TextTag::Chorus, 1, kLyrics, "La la");
    // The size is that of the lyric font and only the face differs, which is enough to keep the
    // text out of the change.
    Lyric(TextTag::Verse, 2, {kGamma, 12, 0}, "Own font");
    Lyric(TextTag::Block, 1, kLyrics, "Not a lyric");
    FontOptionsBlock edited;
    edited.FromGlobals();
    constexpr MENSORFONT kNew{kBeta, 14, 0};
    for (int kind : {kVerseKind, kChorusKind, kSectionKind})
        edited.fonts[kind] = kNew;
    EXPECT_TRUE(StoreDocumentFonts(edited, true));
    EXPECT_EQ(FontOf(TextTag::Verse, 1), kNew);
    EXPECT_EQ(FontOf(TextTag::Chorus, 1), kNew);
    EXPECT_EQ(FontOf(TextTag::Verse, 2).font, kGamma) << "a lyric in a font of its own keeps it";
    EXPECT_EQ(FontOf(TextTag::Block, 1), kLyrics) << "only lyrics follow the lyric font";
    // The default itself has changed too, not only the texts written in it.
    EXPECT_EQ(MENSORFONT::OfKind(kVerseKind), kNew);
}

TEST_F(DocumentFontsStoreTest, ANewChordSymbolSizeScalesTheSuffixesWithIt) {
    ASSERT_TRUE(StoreDefaultFont(kChordSymbolKind, {kAlpha, 10, 0}));
    // The size goes from 10 to 15, a factor of 1.5: 20 becomes 30, 7 becomes 10.5 and then 11, and
    // 0 stays 0.
    const int16_t twenty = SuffixElement(20), odd = SuffixElement(7), sizeless = SuffixElement(0);
    ASSERT_GT(twenty, 0);
    FontOptionsBlock edited;
    edited.FromGlobals();
    edited.fonts[kChordSymbolKind].size = 15;
    EXPECT_TRUE(StoreDocumentFonts(edited, true));
    EXPECT_EQ(SuffixSize(twenty), 30);
    EXPECT_EQ(SuffixSize(odd), 11) << "10.5 rounded half up";
    EXPECT_EQ(SuffixSize(sizeless), 0) << "an element without a size keeps none";

    // Another face of the same size leaves the sizes alone.
    edited.FromGlobals();
    // The size stays 15, so the factor is 1; scaling again from the first size of 10 would turn 30
    // into 45.
    edited.fonts[kChordSymbolKind].font = kGamma;
    EXPECT_TRUE(StoreDocumentFonts(edited, true));
    EXPECT_EQ(SuffixSize(twenty), 30);
}

TEST_F(DocumentFontsStoreTest, ANewFretboardFontReachesTheBuiltInFretboards) {
    ASSERT_TRUE(StoreDefaultFont(FontKind::Fretboard, {kAlpha, 24, 0}));
    // The fretboards are made before Beta 30 is set anywhere, so finding it in one of them shows
    // that the store put it there.
    CreateDefaultFretboards();
    FontOptionsBlock edited;
    edited.FromGlobals();
    edited.fonts[FontKind::Fretboard] = MENSORFONT{kBeta, 30, 0};
    EXPECT_TRUE(StoreDocumentFonts(edited, true));
    // A fretboard's words: character, 0, font, size.
    int16_t words[kOtherInciWords] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::Fretboard, 21, 0, words));
    EXPECT_EQ(words[2], kBeta);
    EXPECT_EQ(words[3], 30);
}

TEST_F(DocumentFontsStoreTest, NothingChangedStoresNothing) {
    Lyric(TextTag::Verse, 1, kLyrics, "Hap-py day");
    const int16_t suffix = SuffixElement(20);
    FontOptionsBlock same;
    same.FromGlobals();
    // The false return says that nothing was stored; the text and the suffix are read back to
    // confirm it.
    EXPECT_FALSE(StoreDocumentFonts(same, false));
    EXPECT_EQ(FontOf(TextTag::Verse, 1), kLyrics);
    EXPECT_EQ(SuffixSize(suffix), 20);
}

} // namespace
