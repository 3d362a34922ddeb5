// Smart line styles: the record, the numbered-definition maintenance with the references smart shapes hold in the
// score and in linked parts, the defaults of a document and the older 68-byte layout.

#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Options/SmartLineCharOption.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Transport/EDataBuffer.h"
#include "Mensor/Util/BitVector.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

constexpr int16_t kShapeTag = OtherTag::SmartShape;
// The line-style number sits in word 4 of incident 6, both counted from 0. PutSmartShape,
// OverrideInPart1 and StyleOf must agree on this place.
constexpr int16_t kStyleInci = 6;
constexpr int kStyleWord = 4;

class SmartLineStyleTest : public DatabaseTest {
protected:
    // The base fixture comes first because the part definitions are written into its document.
    // Part 1 is later given numbers of its own, while part 2 keeps showing the score's.
    void SetUp() override {
        DatabaseTest::SetUp();
        for (uint16_t p = 1; p <= 2; ++p)
            PutOther(OtherTag::PartDefinition, p, 0, {1});
    }
    // A smart shape of eight incidents whose line-style number is style.
    static void PutSmartShape(uint16_t shape, int16_t style) {
        // Every incident starts with the shape number and its own index, so no two are alike and a
        // mixed-up incident would show in a dump.
        for (int16_t i = 0; i < 8; ++i) {
            Inci12 words{static_cast<int16_t>(shape), i};
            if (i == kStyleInci)
                words[kStyleWord] = style;
            PutOther(kShapeTag, shape, i, words);
        }
    }
    // Part 1 shows a line-style number of its own for the shape.
    static void OverrideInPart1(uint16_t shape, int16_t style) {
        auto& mgr = *dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kShapeTag));
        // The mask has its bits set in word 4 alone and keep has them in the other five words, so
        // together they cover the incident once. Just the line-style number is unlinked from the
        // score.
        Inci12 mask{}, keep{-1, -1, -1, -1, 0, -1};
        mask[kStyleWord] = -1;
        // The part has to be current before the incident is read and written back, or the new
        // number would go into the score.
        SetCurrentPart(1, false);
        ASSERT_TRUE(
            mgr.SetOtherLinkMask(eOtherKey(kShapeTag, shape, 1, kStyleInci), mask.data(), keep.data(), nullptr));
        // The incident is read as a whole and one word of it changed, so the words still linked
        // are written back with the values they had.
        Inci12 words = Other(kShapeTag, shape, kStyleInci);
        words[kStyleWord] = style;
        PutOther(kShapeTag, shape, kStyleInci, words);
        // Back to the score, since the calls that follow in the tests expect it to be current.
        SetCurrentPart(0, false);
    }
    static int16_t StyleOf(uint16_t shape, uint16_t part) {
        SetCurrentPart(part, false);
        int16_t style = Other(kShapeTag, shape, kStyleInci)[kStyleWord];
        SetCurrentPart(0, false);
        return style;
    }
    // Style n: a solid line of width 10 n with a left-start text "style n".
    static void PutStyle(uint16_t n) {
        // The width and the text both mark the style: after a move, a width of 30 or the text
        // "style 3" tells that a record began as style 3, whatever its number is now.
        SmartLineStyle style;
        style.SetSolid(static_cast<int16_t>(10 * n));
        std::string text = "style " + std::to_string(n);
        style.SetTextID(0, static_cast<int16_t>(AddText(text.c_str(), TextTag::SmartShape)));
        ASSERT_EQ(SaveLineStyle(style, n), 6);
    }
    // A text that does not exist gives an empty string, which the tests use to see that it was
    // deleted.
    static std::string TextOf(int16_t id) {
        ScvString text;
        return LoadText(TextTag::SmartShape, static_cast<uint16_t>(id), text) ? std::string(text.GetText()) : "";
    }
};

TEST_F(SmartLineStyleTest, TheRecordKeepsEachLineTypeInItsUnion) {
    SmartLineStyle fresh;
    EXPECT_EQ(fresh.lineType, kLineSolid);
    EXPECT_EQ(fresh.GetWidth(), 118);

    SmartLineStyle style;
    // The character needs more than 16 bits and the shift is negative, so losing the high half of
    // either would show.
    style.SetCharLine({0x1D10F, MENSORFONT{3, 24, 2}, -88});
    style.SetTextID(3, 7);
    style.SetTextID(9, 5); // any other element means the first
    style.SetTextPosition(2, {-12, 34});
    style.SetEndPoint(true, kLineEndShape, 17);
    style.SetEndPoint(false, kLineEndArrowhead, 4);
    ASSERT_EQ(SaveLineStyle(style, 3), 6);
    EXPECT_EQ(CountOtherIncis(OtherTag::SmartLineStyle, 3), 6);

    SmartLineStyle read(3);
    EXPECT_TRUE(LineStylesEqual(read, style));
    LineStyleCharLine line = read.GetCharLine();
    EXPECT_EQ(line.lineChar, 0x1D10Fu);
    EXPECT_EQ(line.font.font, 3);
    EXPECT_EQ(line.font.size, 24);
    EXPECT_EQ(line.font.efx, 2);
    EXPECT_EQ(line.baselineShiftEms, -88);
    EXPECT_EQ(read.GetTextID(3), 7);
    EXPECT_EQ(read.GetTextID(0), 5);
    EXPECT_EQ(read.GetTextPosition(2).horizontal, -12);
    EXPECT_EQ(read.GetTextPosition(2).vertical, 34);
    EXPECT_EQ(read.GetEndShape(true), 17u);
    // An end holds either a shape or an arrowhead. Asking for the kind it does not hold gives 0,
    // not the number 17 of the shape.
    EXPECT_EQ(read.GetArrowhead(true), 0u);
    EXPECT_EQ(read.GetArrowhead(false), 4u);

    // The line types share the words of info: a character line keeps its font size in info[3],
    // while a dashed line uses info[0] to info[2]. The setter has to clear what it does not use,
    // or stale words would make equal styles compare unequal.
    read.SetDashed({10, 20, 30});
    EXPECT_EQ(read.GetDashed().dashOff, 30);
    EXPECT_EQ(read.info[3], 0); // the font of the character line is gone
    // info[1] held the dash length 20 until now.
    read.SetSolid(50);
    EXPECT_EQ(read.info[1], 0);
    // A failed load resets the record to a fresh one with width 118; the 50 just set does not
    // survive.
    EXPECT_FALSE(LoadLineStyle(read, 4));
    EXPECT_EQ(read.GetWidth(), 118);
    EXPECT_FALSE(LineStyleExists(4));
}

// Deleting style 2 of 1-4 clears the references to it, moves 3 and 4 down and their references with them, in
// the score and in a linked part that shows numbers of its own; one undo restores everything.
TEST_F(SmartLineStyleTest, DeleteAndCloseGapKeepsEveryReferenceOnItsStyle) {
    for (uint16_t n = 1; n <= 4; ++n)
        PutStyle(n);
    // Read before the deletion, since afterwards number 2 belongs to the former style 3 and its
    // text.
    int16_t deletedText = SmartLineStyle(2).GetTextID(0);
    // Shape 5 names style 0, which is none, and has to stay 0 through the renumbering.
    const std::map<uint16_t, int16_t> shapes = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}};
    for (auto [shape, style] : shapes)
        PutSmartShape(shape, style);
    OverrideInPart1(1, 4); // part 1 draws shape 1 with style 4
    OverrideInPart1(4, 2); // and shape 4 with the style being deleted
    std::string before = Dump();

    // The transaction gathers the deletion, the moves and the changed references into one undo
    // step; the dump taken before it is what that step has to restore.
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    DeleteLineStyleAndCloseGap(2);
    EndEditTransaction(true, true);

    EXPECT_FALSE(TextExists(TextTag::SmartShape, static_cast<uint16_t>(deletedText)));
    EXPECT_EQ(TextOf(SmartLineStyle(2).GetTextID(0)), "style 3");
    EXPECT_EQ(TextOf(SmartLineStyle(3).GetTextID(0)), "style 4");
    EXPECT_EQ(SmartLineStyle(1).GetWidth(), 10);
    EXPECT_FALSE(LineStyleExists(4));
    struct Expect {
        // In the score, style 2 becomes 0, 3 becomes 2 and 4 becomes 3. Part 1 follows the same
        // rule with its own numbers: its 4 for shape 1 becomes 3 and its 2 for shape 4 becomes 0,
        // although the score shows 1 and 3 there.
        uint16_t shape, part;
        int16_t style;
    } expects[] = {
        {1, 0, 1}, {2, 0, 0}, {3, 0, 2}, {4, 0, 3}, {5, 0, 0}, // the score
        {1, 1, 3}, {2, 1, 0}, {3, 1, 2}, {4, 1, 0},            // part 1, its own numbers for shapes 1 and 4
        {1, 2, 1}, {3, 2, 2}, {4, 2, 3},                       // part 2 shows the score's
    };
    for (const Expect& e : expects)
        EXPECT_EQ(StyleOf(e.shape, e.part), e.style) << "shape " << e.shape << " part " << e.part;

    UndoStep();
    EXPECT_EQ(Dump(), before);
}

TEST_F(SmartLineStyleTest, DeleteAndCloseGapMovesEveryStyleAboveAGap) {
    // Number 3 is free from the start.
    for (uint16_t n : {1, 2, 4})
        PutStyle(n);
    PutSmartShape(1, 4);
    // Styles above the deleted one move down by one place and no further: style 4 becomes 3 rather
    // than filling number 2, so the gap that was there before remains, one number lower.
    DeleteLineStyleAndCloseGap(2);
    EXPECT_EQ(StyleOf(1, 0), 3);
    EXPECT_EQ(SmartLineStyle(3).GetWidth(), 40);
    EXPECT_FALSE(LineStyleExists(4));
}

TEST_F(SmartLineStyleTest, SwapExchangesRecordsAndReferences) {
    PutStyle(2);
    PutStyle(3);
    PutSmartShape(1, 2);
    PutSmartShape(2, 3);
    PutSmartShape(3, 1); // style 1 is free, yet named: swapping through a free number must leave it alone
    SwapLineStyles(2, 3);
    // Records and references change places together, so every shape is still drawn as before:
    // shape 1 named 2 with width 20 and now names 3, which has that width.
    EXPECT_EQ(SmartLineStyle(2).GetWidth(), 30);
    EXPECT_EQ(SmartLineStyle(3).GetWidth(), 20);
    EXPECT_EQ(StyleOf(1, 0), 3);
    EXPECT_EQ(StyleOf(2, 0), 2);
    EXPECT_EQ(StyleOf(3, 0), 1);

    // With 3 missing, 2 moves to 3 with its texts and number 2 becomes empty.
    DeleteOtherRecords(OtherTag::SmartLineStyle, 3);
    // The text number is noted here because the style must carry the same text along, not a copy.
    int16_t text = SmartLineStyle(2).GetTextID(0);
    SwapLineStyles(2, 3);
    EXPECT_FALSE(LineStyleExists(2));
    EXPECT_EQ(SmartLineStyle(3).GetTextID(0), text);
    // A move that emptied number 2 by deleting the style along with its texts would leave style 3
    // naming a text that is gone.
    EXPECT_TRUE(TextExists(TextTag::SmartShape, static_cast<uint16_t>(text)));
}

TEST_F(SmartLineStyleTest, DuplicateCopiesTheTextsAndTheOriginalKeepsItsOwn) {
    for (uint16_t n = 1; n <= 4; ++n)
        PutStyle(n);
    int16_t original = SmartLineStyle(4).GetTextID(0);
    // A target of 0 asks for a free number, here 5 after the four styles in use.
    EXPECT_EQ(DuplicateLineStyle(4, 0), 5);
    int16_t copy = SmartLineStyle(5).GetTextID(0);
    // The copy needs texts of its own, since deleting a style deletes its texts and would
    // otherwise take them from the other style too.
    EXPECT_NE(copy, original);
    EXPECT_EQ(TextOf(copy), "style 4");
    EXPECT_EQ(SmartLineStyle(4).GetTextID(0), original);
    // Style 9 does not exist. The call still answers the target number 7 but creates nothing
    // there, so its answer is no proof that a style was copied.
    EXPECT_EQ(DuplicateLineStyle(9, 7), 7);
    EXPECT_FALSE(LineStyleExists(7));
    // SameContent looks at what the texts say, while LineStylesEqual compares the stored words,
    // including the text numbers. A style and its duplicate are thus the same by the first and
    // different by the second.
    EXPECT_TRUE(SmartLineStyle(4).SameContent(SmartLineStyle(5)));
    SmartLineStyle other(5);
    other.SetTextID(0, static_cast<int16_t>(AddText("other", TextTag::SmartShape)));
    EXPECT_FALSE(SmartLineStyle(4).SameContent(other));
    EXPECT_FALSE(LineStylesEqual(SmartLineStyle(4), SmartLineStyle(5)));
}

TEST_F(SmartLineStyleTest, ShapeReferencesAtTheEndsOfStyles) {
    SmartLineStyle style;
    style.SetEndPoint(true, kLineEndShape, 5);
    style.SetEndPoint(false, kLineEndShape, 3);
    SaveLineStyle(style, 1);
    style.SetEndPoint(true, kLineEndArrowhead, 7); // an arrowhead is no shape
    style.SetEndPoint(false, kLineEndShape, 8);
    SaveLineStyle(style, 2);
    // Shape numbers from 5 up move by 1: 5 becomes 6 and 8 becomes 9, while 3 lies below the
    // start. The arrowhead 7 is above it but stays, being no shape number.
    EXPECT_TRUE(ShiftShapeRefsInLineStyles(5, 1));
    EXPECT_EQ(SmartLineStyle(1).GetEndShape(true), 6u);
    EXPECT_EQ(SmartLineStyle(1).GetEndShape(false), 3u);
    EXPECT_EQ(SmartLineStyle(2).GetArrowhead(true), 7u);
    EXPECT_EQ(SmartLineStyle(2).GetEndShape(false), 9u);
    EXPECT_TRUE(IsShapeUsedByLineStyles(9));
    EXPECT_FALSE(IsShapeUsedByLineStyles(7));
    EXPECT_TRUE(ReplaceShapeRefsInLineStyles(3, 4));
    // The answer tells whether a record changed. Replacing 4 by itself, clearing shape 0 and
    // shifting by 0 change nothing and so give false.
    EXPECT_FALSE(ReplaceShapeRefsInLineStyles(4, 4));
    EXPECT_TRUE(ClearShapeRefsInLineStyles(4));
    EXPECT_EQ(SmartLineStyle(1).GetEndShape(false), 0u);
    EXPECT_FALSE(ClearShapeRefsInLineStyles(0));
    EXPECT_FALSE(ShiftShapeRefsInLineStyles(1, 0));
}

TEST_F(SmartLineStyleTest, DefaultStylesOfANewDocument) {
    CreateDefaultLineStyles(kLineStyle70Version);
    SmartLineStyle charLine(1), solid(2);
    EXPECT_EQ(charLine.lineType, kLineCharacter);
    // The character line is made first and takes number 1, the solid line number 2; the default
    // numbers checked below have to name them in words 1 and 2.
    EXPECT_EQ(charLine.GetCharLine().lineChar, static_cast<uint32_t>('~'));
    EXPECT_EQ(charLine.GetCharLine().baselineShiftEms, -88);
    EXPECT_EQ(charLine.GetCharLine().font.size, MENSORFONT::OfKind(0).size);
    EXPECT_EQ(solid.lineType, kLineSolid);
    EXPECT_EQ(solid.GetWidth(), 224);
    EXPECT_EQ(solid.info[3], 0);
    EXPECT_EQ(GetDefaultLineStyleNumbers().words[1], 1);
    EXPECT_EQ(GetDefaultLineStyleNumbers().words[2], 2);

    // The arrow style takes the next number, 3, and adds itself to the default numbers without
    // disturbing the two styles already there.
    CreateDefaultArrowLineStyle(kLineStyle70Version);
    SmartLineStyle arrow(3);
    EXPECT_EQ(arrow.GetWidth(), 224);
    EXPECT_EQ(arrow.GetArrowhead(false), 1u);
    EXPECT_EQ(GetDefaultLineStyleNumbers().words[3], 3);
    SaveDefaultLineStyleNumbers();
    // Reset between saving and loading, so the 3 checked next can only come from the stored record
    // and not from memory.
    ResetDefaultLineStyleNumbers();
    LoadDefaultLineStyleNumbers();
    EXPECT_EQ(GetDefaultLineStyleNumbers().words[3], 3);

    // A document that has style 1 changes nothing, not even the default numbers.
    ResetDefaultLineStyleNumbers();
    // A different character than before: had style 1 been written again, it would now show '='
    // instead of '~'.
    SmartLineCharOption() = '=';
    CreateDefaultLineStyles(kLineStyle70Version);
    EXPECT_EQ(SmartLineStyle(1).GetCharLine().lineChar, static_cast<uint32_t>('~'));
    EXPECT_EQ(GetDefaultLineStyleNumbers().words[1], 0);
}

TEST_F(SmartLineStyleTest, OlderStylesConvertToTheWideLayout) {
    SmartLineStyle68 dashed;
    dashed.lineType = kLineDashed;
    // In the older layout, one field serves several line types. For a dashed line these three are
    // the width, the dash and the gap; for a character line they are the character, the font and
    // its size.
    dashed.lineTypeInfo = 10;
    dashed.fontIDLength = 20;
    dashed.fontSizeSpace = 30;
    dashed.tail[0] = kLineEndShape; // endPointStyleStart
    dashed.tail[2] = 12;            // its shape
    dashed.tail[7] = 44;            // the left-start text
    SmartLineStyle68 charLine;
    charLine.lineType = kLineCharacter;
    charLine.lineTypeInfo = '~';
    charLine.fontIDLength = 2;
    charLine.fontSizeSpace = 18;
    // The 32-bit shift is split into two words: -88 is 0xFFFFFFA8, giving a high half of 0xFFFF,
    // or -1, and a low half of 0xFFA8, or -88.
    charLine.baselineAdjustHi = -1;
    charLine.baselineAdjustLo = -88;
    // 68 bytes do not fit into five incidents of 12, so the older layout takes six like the wide
    // one.
    ASSERT_EQ(SaveLineStyle68(dashed, 1), 6);
    ASSERT_EQ(SaveLineStyle68(charLine, 2), 6);
    ConvertLineStyles68();
    SmartLineStyle one(1), two(2);
    EXPECT_EQ(one.lineType, kLineDashed);
    EXPECT_EQ(one.GetDashed().width, 10);
    EXPECT_EQ(one.GetDashed().dashOn, 20);
    EXPECT_EQ(one.GetDashed().dashOff, 30);
    EXPECT_EQ(one.GetEndShape(true), 12u);
    EXPECT_EQ(one.GetTextID(0), 44);
    EXPECT_EQ(two.GetCharLine().lineChar, static_cast<uint32_t>('~'));
    EXPECT_EQ(two.GetCharLine().font.font, 2);
    EXPECT_EQ(two.GetCharLine().baselineShiftEms, -88);

    // The older layout is written for documents of the older version.
    DeleteAllOthersOfTag(OtherTag::SmartLineStyle);
    // One below the version is the last value that still selects the older layout.
    CreateDefaultLineStyles(kLineStyle70Version - 1);
    SmartLineStyle68 older;
    ASSERT_TRUE(LoadLineStyle68(older, 1));
    EXPECT_EQ(older.lineTypeInfo, '~');
    EXPECT_EQ(older.baselineAdjustLo, -88);
    EXPECT_EQ(ConvertLineStyle68(older).GetCharLine().baselineShiftEms, -88);
}

TEST_F(SmartLineStyleTest, FontMaintenanceLooksOnlyAtCharacterLines) {
    SmartLineStyle charLine;
    charLine.SetCharLine({'~', MENSORFONT{4, 24, 0}, 0});
    SaveLineStyle(charLine, 1);
    SmartLineStyle dashed;
    dashed.SetDashed({4, 4, 4}); // words that would read as font 4 in a character line
    SaveLineStyle(dashed, 2);
    EXPECT_TRUE(LineStyleUsesFont(4));
    EXPECT_FALSE(LineStyleUsesFont(5));
    // Fonts from 3 up move by 2, so 4 becomes 6. The dashed line's width of 4 must stay, as it is
    // no font number.
    EXPECT_TRUE(ShiftLineStyleFonts(3, 2));
    EXPECT_EQ(SmartLineStyle(1).GetCharLine().font.font, 6);
    EXPECT_EQ(SmartLineStyle(2).GetDashed().width, 4);
    // Renumbering a font to itself changes nothing and is answered with false.
    EXPECT_FALSE(RenumberLineStyleFonts(6, 6));
    EXPECT_TRUE(RenumberLineStyleFonts(6, 7));
    // The vector starts with no bits, so marking font 7 has to make room for it.
    BitVector used(0, false);
    EXPECT_TRUE(MarkLineStyleFonts(used));
    EXPECT_TRUE(used.GetBit(7));
    EXPECT_FALSE(used.GetBit(4));
    // Font 7 stays font 7 and its size is scaled by 3/2: 24 becomes 36. The last font has a
    // nonzero value in its size field alone.
    EXPECT_TRUE(ReplaceLineStyleFontsScaled(MENSORFONT{7, 0, 0}, MENSORFONT{7, 0, 0}, MENSORFONT{7, 0, 0},
                                            MENSORFONT{0, 1, 0}, 3, 2));
    EXPECT_EQ(SmartLineStyle(1).GetCharLine().font.size, 36);
    // Font 0 is what clearing leaves behind, so there is nothing to clear.
    EXPECT_FALSE(ClearLineStyleFont(0));
    EXPECT_TRUE(ClearLineStyleFont(7));
    EXPECT_EQ(SmartLineStyle(1).GetCharLine().font.font, 0);
    EXPECT_EQ(SmartLineStyle(1).GetCharLine().lineChar, static_cast<uint32_t>('~'));
}

TEST_F(SmartLineStyleTest, ByteSwapSwapsEveryWord) {
    SmartLineStyle style;
    // All the bytes that follow the leading 0 differ, so one swapped into the wrong place is
    // noticed. The low half of the character, 0x0203, lies in info[0] and becomes 0x0302; swapping
    // again has to restore the record.
    style.SetCharLine({0x00010203, MENSORFONT{0x0405, 0x0607, 0x0809}, 0x0A0B0C0D});
    SmartLineStyle swapped = style;
    ByteSwapLineStyle(swapped);
    EXPECT_EQ(static_cast<uint16_t>(swapped.info[0]), 0x0302);
    EXPECT_EQ(static_cast<uint16_t>(swapped.info[2]), 0x0504);
    ByteSwapLineStyle(swapped);
    EXPECT_TRUE(LineStylesEqual(swapped, style));
}

} // namespace

namespace {

using LineStyleBuffer = std::array<unsigned char, kLineStyleEDataSize>;
// The two versions lie directly on either side of the change of layout: the first with the wide
// character and the last without it.
constexpr uint32_t kPlugInVersion = 0x11000000;
constexpr uint32_t kOlderPlugInVersion = 0x10FFFFFF;

// The offset counts bytes, not words, and the result is signed, so that a shift of -88 can be
// compared directly.
int16_t Word(const LineStyleBuffer& buffer, size_t offset) {
    return EDataReader(buffer.data(), buffer.size()).Get16(offset);
}

// A style of each line type with every end, text, position and adjustment field set.
SmartLineStyle SampleStyle(int16_t lineType) {
    SmartLineStyle style;
    if (lineType == kLineDashed)
        style.SetDashed({10, 20, 30});
    else if (lineType == kLineCharacter)
        style.SetCharLine({'~', MENSORFONT{3, 24, 2}, -88});
    else
        style.SetSolid(40);
    // One end holds a shape and the other an arrowhead, so that both kinds pass through the
    // buffer.
    style.SetEndPoint(true, kLineEndShape, 17);
    style.SetEndPoint(false, kLineEndArrowhead, 4);
    style.flag = 0x11;
    // Each field gets a value of its own, so swapped or shifted fields are noticed. The text
    // numbers from 50 up name no stored texts; only the numbers travel through the buffer.
    for (int e = 0; e < kLineStyleTexts; ++e) {
        style.SetTextID(e, static_cast<int16_t>(50 + e));
        style.SetTextPosition(e, {-e, 2 * e});
    }
    for (int i = 0; i < 5; ++i)
        style.lineAdjust[i] = static_cast<int16_t>(i + 7);
    return style;
}

} // namespace

TEST_F(SmartLineStyleTest, PlugInBuffersCarryEveryLineTypeInBothLayouts) {
    struct Case {
        int16_t lineType;
        uint32_t version;
        // Offsets of the union's words in the buffer, of the first end style and of the left-start text.
        std::vector<std::pair<size_t, int16_t>> words;
        // The older layout has one word for the character where the newer has two, so everything
        // after the union lies 2 bytes earlier: 14 instead of 16 and 28 instead of 30.
        size_t endStyleOffset, textOffset;
    };
    const Case cases[] = {
        {kLineSolid, kPlugInVersion, {{0, kLineSolid}, {2, 40}, {4, 0}}, 16, 30},
        {kLineDashed, kPlugInVersion, {{0, kLineDashed}, {2, 10}, {4, 20}, {6, 30}}, 16, 30},
        // The 32-bit character at 2, the font at 6-10 and the baseline shift low half first at 12.
        {kLineCharacter, kPlugInVersion, {{2, '~'}, {4, 0}, {6, 3}, {8, 24}, {10, 2}, {12, -88}, {14, -1}}, 16, 30},
        {kLineSolid, kOlderPlugInVersion, {{0, kLineSolid}, {2, 40}}, 14, 28},
        {kLineDashed, kOlderPlugInVersion, {{2, 10}, {4, 20}, {6, 30}}, 14, 28},
        // The 8-bit character at 2, the font at 4-8, the shift's high half at 10 and its low half at 12.
        {kLineCharacter, kOlderPlugInVersion, {{2, '~'}, {4, 3}, {6, 24}, {8, 2}, {10, -1}, {12, -88}}, 14, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line type " << c.lineType << " version " << std::hex << c.version);
        // Without this, styles 3 and 6 of the case before would still be there, and a save that
        // did nothing could pass.
        DeleteAllOthersOfTag(OtherTag::SmartLineStyle);
        const SmartLineStyle style = SampleStyle(c.lineType);
        ASSERT_EQ(SaveLineStyle(style, 3), 6);
        LineStyleBuffer buffer;
        // A word the load fails to write keeps 0xABAB and so differs from the expected value,
        // including the zeros at the end.
        buffer.fill(0xAB);
        ASSERT_TRUE(LoadLineStyleEData(3, buffer.data(), kLineStyleEDataSize, c.version));
        for (auto [offset, value] : c.words)
            EXPECT_EQ(Word(buffer, offset), value) << "offset " << offset;
        EXPECT_EQ(Word(buffer, c.endStyleOffset), kLineEndShape);
        EXPECT_EQ(Word(buffer, c.textOffset), 50);
        // The fields end before the buffer does: its last word must be written as 0, and in the
        // older layout, which is 2 bytes shorter, the word before it as well.
        EXPECT_EQ(Word(buffer, 70), 0);
        if (c.version < kPlugInVersion) {
            EXPECT_EQ(Word(buffer, 68), 0);
        }

        // Saved back under another number, the record is the same.
        ASSERT_TRUE(SaveLineStyleEData(6, buffer.data(), kLineStyleEDataSize, c.version));
        SmartLineStyle back(6);
        EXPECT_TRUE(LineStylesEqual(back, style));
    }
}

TEST_F(SmartLineStyleTest, PlugInBuffersOfAnotherSizeAreRefused) {
    ASSERT_EQ(SaveLineStyle(SampleStyle(kLineDashed), 2), 6);
    // Any size but the exact one is refused, whether one byte too short or one too long.
    for (uint32_t size : {0u, 68u, 70u, 71u, 73u}) {
        SCOPED_TRACE(size);
        LineStyleBuffer buffer;
        buffer.fill(0xAB);
        EXPECT_FALSE(LoadLineStyleEData(2, buffer.data(), size, kPlugInVersion));
        // A refused load may not touch the caller's buffer, not even partly.
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0xAB; }));
        EXPECT_FALSE(SaveLineStyleEData(4, buffer.data(), size, kPlugInVersion));
        uint16_t key = kLineStyleEDataNewKey;
        EXPECT_FALSE(CreateLineStyleEData(key, buffer.data(), size, kPlugInVersion));
        // The key keeps its request for a new number, so the caller can use it again with the
        // right size.
        EXPECT_EQ(key, kLineStyleEDataNewKey);
        // Neither the number given to the save nor 1, the free number a creation would have taken,
        // may have received a record.
        EXPECT_FALSE(LineStyleExists(4));
        EXPECT_FALSE(LineStyleExists(1));
    }
    // A null buffer asks whether the style exists, and saves a fresh record.
    EXPECT_TRUE(LoadLineStyleEData(2, nullptr, 0, kPlugInVersion));
    EXPECT_FALSE(LoadLineStyleEData(4, nullptr, 0, kPlugInVersion));
    LineStyleBuffer buffer{};
    // With a buffer of the right size, a missing style is still a failure and not a fresh record.
    EXPECT_FALSE(LoadLineStyleEData(4, buffer.data(), kLineStyleEDataSize, kPlugInVersion));
    EXPECT_TRUE(SaveLineStyleEData(4, nullptr, 0, kPlugInVersion));
    EXPECT_TRUE(LineStylesEqual(SmartLineStyle(4), SmartLineStyle()));
}

TEST_F(SmartLineStyleTest, PlugInBuffersStepCreateAndDelete) {
    for (uint16_t n : {2, 5, 9})
        PutStyle(n);
    LineStyleBuffer buffer{};
    std::vector<uint16_t> forward, backward;
    // Word 2 of the buffer is a solid line's width, so collecting it instead of the key shows that
    // the step also loads the style it arrives at. Starting from key 0 reaches the first style.
    for (uint16_t key = 0; NextLineStyleEData(key, buffer.data(), kLineStyleEDataSize, kPlugInVersion);)
        forward.push_back(static_cast<uint16_t>(Word(buffer, 2)));
    // The starting key itself is not visited: from 9 the steps give 5 and then 2.
    for (uint16_t key = 9; PreviousLineStyleEData(key, buffer.data(), kLineStyleEDataSize, kPlugInVersion);)
        backward.push_back(key);
    EXPECT_EQ(forward, (std::vector<uint16_t>{20, 50, 90}));
    EXPECT_EQ(backward, (std::vector<uint16_t>{5, 2}));

    // The new key takes the first free number; a given key is used as it stands.
    uint16_t key = kLineStyleEDataNewKey;
    ASSERT_TRUE(CreateLineStyleEData(key, nullptr, 0, kPlugInVersion));
    // Numbers 2, 5 and 9 are taken, so 1 is free, and the call puts it into the caller's key.
    EXPECT_EQ(key, 1);
    key = 7;
    ASSERT_TRUE(CreateLineStyleEData(key, nullptr, 0, kPlugInVersion));
    EXPECT_EQ(key, 7);
    EXPECT_TRUE(LineStyleExists(7));

    // Deleting takes the style's texts with it and answers whether it existed.
    const int16_t text = SmartLineStyle(5).GetTextID(0);
    EXPECT_TRUE(DeleteLineStyleEData(5));
    EXPECT_FALSE(LineStyleExists(5));
    // The text number was read before the deletion, since afterwards no record names it.
    EXPECT_EQ(TextOf(text), "");
    EXPECT_FALSE(DeleteLineStyleEData(5));
}
