/*
 * Exercises a styled text stream: text units, runs that each start at a position and carry a style
 * id, and a list of style elements those ids point into. The usual path is to build a stream piece
 * by piece, call one operation on a half-open range of positions, and read the result back from
 * the runs, the style list or the text. Several runs may share one element, so changing a range
 * must not leak into runs outside it, and elements that lose their last run leave the list. Style
 * ids count from 1, while styles[i] indexes from 0.
 */
#include "DatabaseFixture.h"

#include "Mensor/Nutx/TextStreams.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Sets only the font triple; every other style field and the kind keep what the element's
// constructor gives them. A negative size is accepted too, and serves as a relative step where
// sizes are added.
TEXTSTYLE_LISTELEM StyleOfSize(int16_t size, int16_t font = 1, uint16_t efx = 0) {
    TEXTSTYLE_LISTELEM element;
    element.style.font.font = font;
    element.style.font.size = size;
    element.style.font.efx = efx;
    return element;
}

// Starts from the plain size 12, font 1 style, so an insert differs from the plain pieces around
// it only by its kind, token and offset, which is enough to give it an element of its own.
TEXTSTYLE_LISTELEM InsertOf(CaretToken token, int32_t kind = StyleKindInsert, int16_t pageOffset = 0) {
    TEXTSTYLE_LISTELEM element = StyleOfSize(12);
    element.kind = kind;
    element.insert.token = static_cast<int16_t>(token);
    element.insert.pageOffset = pageOffset;
    return element;
}

struct StyledPiece {
    std::u16string text;
    TEXTSTYLE_LISTELEM element;
};

// A stream of the pieces, one run each (a kind-2 run ends with its piece).
void BuildStream(STYLED_TEXT_STREAM& stream, const std::vector<StyledPiece>& pieces) {
    for (const StyledPiece& piece : pieces) {
        // Taken before the text goes in, so it is both the insert position at the end of the
        // stream and the start of the piece's run.
        const int start = stream.GetSize();
        stream.InsertAt(start, static_cast<int>(piece.text.size()),
                        reinterpret_cast<const uint16_t*>(piece.text.data()));
        // Equal elements get the same id, so two pieces of one style share a list entry; tests
        // that count the elements or index them by piece rely on this.
        const int16_t id = stream.styles.FindOrAdd(piece.element);
        // The size is read after the insertion and is therefore the end of this piece. With -1 a
        // run has no end of its own and reaches to the next run or the end of the text.
        const int32_t end = piece.element.kind == StyleKindInsertRange ? stream.GetSize() : -1;
        stream.runs.AddRun(start, 0, id, piece.element.kind, false, end);
    }
}

// "start:size" per run.
std::string RunSizes(const STYLED_TEXT_STREAM& stream) {
    std::string out;
    for (int i = 0; i < stream.runs.GetSize(); ++i) {
        // An id without an element prints as "?", so a run left pointing at a dropped element
        // fails the comparison instead of dereferencing null. Each run adds a trailing blank,
        // which the expected strings carry as well.
        const TEXTSTYLE_LISTELEM* element = stream.styles.GetElement(stream.runs[i].styleId);
        out += std::to_string(stream.runs[i].start) + ":" + (element ? std::to_string(element->style.font.size) : "?");
        out += " ";
    }
    return out;
}

class StyledTextOperationsTest : public DatabaseTest {};

TEST_F(StyledTextOperationsTest, ApplyingAStyleSplitsRestylesAndMergesRunsBack) {
    STYLED_TEXT_STREAM stream;
    BuildStream(stream, {{u"abcdef", StyleOfSize(12)}});
    TEXT_STYLE_MASK size;
    size.SetBit(TextStyleBit::Size, false, false);
    TextStyle big = StyleOfSize(20).style;
    big.font.font = 9; // not masked: stays
    // The range is half-open: units 2 and 3 change. The run at 0 is split at 2, and a further run
    // at 4 takes up the old style again, which makes three runs.
    stream.ApplyStyleToRange(2, 4, big, size, CopyMaskedAttributes);
    EXPECT_EQ(RunSizes(stream), "0:12 2:20 4:12 ");
    // Three runs but two elements: the runs at 0 and 4 share the size 12 one.
    EXPECT_EQ(stream.styles.GetSize(), 2);
    TextStyle at;
    ASSERT_TRUE(stream.GetStyleAt(3, &at));
    EXPECT_EQ(int(at.font.font), 1);

    TEXT_STYLE_MASK common;
    TextStyle first;
    // The style returned is that of the first run, and the mask tells which attributes hold over
    // the whole range. Sizes 12 and 20 differ, so the size bit is clear, while font 1 is shared by
    // all three runs.
    ASSERT_TRUE(stream.GetCommonStyle(0, STYLED_TEXT_STREAM::kWholeText, &first, common));
    EXPECT_EQ(int(first.font.size), 12);
    EXPECT_FALSE(common.GetBit(TextStyleBit::Size));
    EXPECT_TRUE(common.GetBit(TextStyleBit::Font));
    // The result is the position of the first run whose masked attributes differ from those at the
    // range's start, here the size 20 run at 2. A result of 0 means no change was found.
    EXPECT_EQ(stream.FindStyleChange(0, 6, size, &first), 2);
    TEXT_STYLE_MASK font;
    font.SetBit(TextStyleBit::Font, false, false);
    EXPECT_EQ(stream.FindStyleChange(0, 6, font, &first), 0);
    EXPECT_EQ(stream.FindStyleChange(2, 4, size, &first), 0); // one run only

    TEXT_STYLE_MASK relative = size;
    // Here the size is a step, not a value: 20 - 8 = 12, so the range ends up with the same style
    // as the text around it and can share its element.
    TextStyle minus = StyleOfSize(-8).style;
    stream.ApplyStyleToRange(2, 4, minus, relative, AddRelativeSize);
    // Only the changed runs are merged: the one before the range stays apart.
    EXPECT_EQ(RunSizes(stream), "0:12 2:12 ");
    // The size 20 element has no run left and is gone from the list.
    EXPECT_EQ(stream.styles.GetSize(), 1);
    // An empty range must neither split a run nor add an element, although the style passed in
    // differs from the one at 4.
    stream.ApplyStyleToRange(4, 4, big, size, CopyMaskedAttributes);
    EXPECT_EQ(RunSizes(stream), "0:12 2:12 ");
}

TEST_F(StyledTextOperationsTest, FontsAreReplacedAndScaledWhereTheyMatch) {
    struct Case {
        const char* name;
        TEXTSTYLE_LISTELEM element;
        // The match triple says which fields of find are compared: nonzero font or size switches
        // that field on, and efx is a mask of effect bits. With match {0, 0, 0x01} and find effect
        // 0, an element with effect 0x01 is refused.
        MENSORFONT find, match;
        int numerator, denominator; // 0, 0: replace instead
        // The flags triple selects in the same way what is taken from the replacement. Effects
        // 0x02 under flag bits 0x03 with replacement 0x01 become 0x01: one bit is cleared and the
        // other set, while a size whose flag is 0 stays at 10.
        MENSORFONT replacement, flags;
        // With -1 the category does not restrict the replacement; with 2 the element is left alone
        // even though its font matches.
        int category;
        MENSORFONT expected;
        bool changed;
    };
    // As a match triple, all zeros compare nothing, so any element qualifies.
    const MENSORFONT any{0, 0, 0};
    const MENSORFONT none{0, 0, 0};
    // Scaling by -1, -1 only fills in a missing size: 24 for font 0, 12 for font 3, and a size
    // already there stays. By 3/2, size 9 gives 13.5 and becomes 14. A zero denominator keeps the
    // size but still reports a change.
    const Case cases[] = {
        {"fill music size", StyleOfSize(0, 0), any, any, -1, -1, none, none, 0, {0, 24, 0}, true},
        {"fill text size", StyleOfSize(0, 3), any, any, -1, -1, none, none, 0, {3, 12, 0}, true},
        {"fill keeps a size", StyleOfSize(10, 3), any, any, -1, -1, none, none, 0, {3, 10, 0}, false},
        {"scale rounds away from zero", StyleOfSize(9), any, any, 3, 2, none, none, 0, {1, 14, 0}, true},
        {"scale by zero keeps", StyleOfSize(9), any, any, 3, 0, none, none, 0, {1, 9, 0}, true},
        {"scale other font", StyleOfSize(9, 2), {1, 0, 0}, {1, 0, 0}, 3, 2, none, none, 0, {2, 9, 0}, false},
        {"scale effect mismatch",
         StyleOfSize(9, 1, 0x01),
         {1, 0, 0},
         {0, 0, 0x01},
         2,
         1,
         none,
         none,
         0,
         {1, 9, 1},
         false},
        {"replace font and bold",
         StyleOfSize(10, 4, 0x02),
         {4, 0, 0},
         {1, 0, 0},
         0,
         0,
         {7, 0, 0x01},
         {1, 0, 0x03},
         -1,
         {7, 10, 0x01},
         true},
        {"replace size only",
         StyleOfSize(10, 4, 0x02),
         {4, 10, 0},
         {1, 1, 0},
         0,
         0,
         {7, 14, 0},
         {0, 1, 0},
         -1,
         {4, 14, 0x02},
         true},
        {"replace other size",
         StyleOfSize(10, 4),
         {4, 11, 0},
         {1, 1, 0},
         0,
         0,
         {7, 14, 0},
         {1, 1, 0},
         -1,
         {4, 10, 0},
         false},
        {"replace other category",
         StyleOfSize(10, 4),
         {4, 0, 0},
         {1, 0, 0},
         0,
         0,
         {7, 0, 0},
         {1, 0, 0},
         2,
         {4, 10, 0},
         false},
        {"replace with same",
         StyleOfSize(10, 4),
         {4, 0, 0},
         {1, 0, 0},
         0,
         0,
         {4, 0, 0},
         {1, 0, 0},
         0,
         {4, 10, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STYLED_TEXT_STREAM stream;
        TEXTSTYLE_LISTELEM element = c.element;
        // A marker value that shows later whether the operation reset the cache.
        element.style.encodingCache = 5;
        BuildStream(stream, {{u"ab", element}});
        // Both numbers must be 0 to choose replacement; the pair 3, 0 still goes to scaling and
        // tests the zero denominator.
        const bool changed = c.numerator == 0 && c.denominator == 0
                                 ? stream.ReplaceFont(c.find, c.match, c.replacement, c.flags, c.category)
                                 : stream.ScaleFontSize(c.find, c.match, c.numerator, c.denominator);
        EXPECT_EQ(changed, c.changed);
        const TextStyle& style = stream.styles[0].style;
        EXPECT_EQ(int(style.font.font), c.expected.font);
        EXPECT_EQ(int(style.font.size), c.expected.size);
        EXPECT_EQ(int(style.font.efx), c.expected.efx);
        // The cached encoding belongs to a font number, so a new font resets it to -1, while a
        // change of size or effects alone must keep the 5.
        EXPECT_EQ(int(style.encodingCache), c.expected.font == c.element.style.font.font ? 5 : -1);
    }
}

TEST_F(StyledTextOperationsTest, InsertsAreClassifiedByTokenInEitherForm) {
    struct Case {
        int32_t kind;
        CaretToken token;
        InsertClass expected;
    };
    // The kind decides first: a sharp token on a plain element is still text. Close neighbours
    // such as 0x88 and 0x89, or 0xA6, 0xA7 and 0xA8, fall into different classes, so a range check
    // that is off by one shows up here.
    const Case cases[] = {
        {StyleKindPlain, tti_sharp, InsertClassText},
        {StyleKindInsert, tti_sharp, InsertClassAccidental},
        {StyleKindInsertRange, 0x8E, InsertClassAccidental},
        {StyleKindInsert, 0x96, InsertClassAccidental},
        {StyleKindInsert, tti_dbflat, InsertClassAccidental},
        {StyleKindInsert, tti_title, InsertClassText},
        {StyleKindInsert, tti_page, InsertClassText},
        {StyleKindInsert, ttr_gp, InsertClassText},
        {StyleKindInsert, 0x89, InsertClassText},
        {StyleKindInsert, 0xA7, InsertClassText},
        {StyleKindInsert, 0xA4, InsertClassInvisible},
        {StyleKindInsert, 0xA6, InsertClassInvisible},
        {StyleKindInsert, 0x88, InsertClassInvisible},
        {StyleKindInsert, 0xA8, InsertClassInvisible},
        {StyleKindInsert, tts_font, InsertClassInvisible},
        {StyleKindInsert, ttr_sp, InsertClassInvisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " token " << c.token);
        EXPECT_EQ(ClassifyInsert(InsertOf(c.token, c.kind)), c.expected);
    }
}

TEST_F(StyledTextOperationsTest, ParentStyleScalesSizesAndKeepsAccidentalFonts) {
    STYLED_TEXT_STREAM stream;
    TEXTSTYLE_LISTELEM sharp = InsertOf(tti_sharp);
    sharp.style.font = MENSORFONT{0, 18, 0};
    sharp.style.color = TextColor{1, 2, 3, 0};
    sharp.style.fontCategory = FontCategoryMusic;
    sharp.style.urlId = 4;
    // The three elements all differ, so each piece has its own list entry and styles[i] belongs to
    // piece i in the checks below.
    BuildStream(stream, {{u"a", StyleOfSize(0, 2)}, {u"b", StyleOfSize(12, 2)}, {u"#", sharp}});
    TextStyle parent = StyleOfSize(24, 6, FontEffect::Italic).style;
    parent.tracking = 188;
    parent.baselineShiftMVPU = 8;
    parent.superscript = 3;
    parent.color = TextColor{9, 9, 9, 0};
    stream.ApplyParentStyle(parent);
    const int16_t fonts[] = {6, 6, 0};
    // Sizes scale by the parent's size over 12: 12 * 24 / 12 = 24 and 18 * 24 / 12 = 36, and a
    // size of 0 stays 0. The sharp is an accidental and keeps font 0, where the other two take
    // font 6.
    const int16_t sizes[] = {0, 24, 36};
    for (int i = 0; i < 3; ++i) {
        const TextStyle& style = stream.styles[i].style;
        EXPECT_EQ(int(style.font.font), fonts[i]) << i;
        EXPECT_EQ(int(style.font.size), sizes[i]) << i;
        EXPECT_EQ(int(style.font.efx), FontEffect::Italic) << i;
        EXPECT_EQ(int(style.tracking), 188) << i;
        EXPECT_EQ(int(style.baselineShiftMVPU), 8) << i;
        EXPECT_EQ(int(style.superscript), 3) << i;
    }
    // The accidental also keeps its own colour, font category and URL id, though effects,
    // tracking, baseline shift and superscript come from the parent.
    EXPECT_EQ(stream.styles[2].style.color, (TextColor{1, 2, 3, 0}));
    EXPECT_EQ(int(stream.styles[2].style.fontCategory), FontCategoryMusic);
    EXPECT_EQ(int(stream.styles[2].style.urlId), 4);
    EXPECT_EQ(stream.GetUrlId(), 4);
    EXPECT_TRUE(stream.HasInsertStyles());

    STYLED_TEXT_STREAM fresh;
    EXPECT_FALSE(fresh.HasInsertStyles());
    EXPECT_EQ(fresh.GetUrlId(), 0);
    TEXTSTYLE_LISTELEM out;
    // A stream without any styles must serve as well; the out element then takes its values from
    // the parent.
    fresh.ModifyTextStyleForInsert(out, parent);
    EXPECT_EQ(int(out.style.tracking), 188);
    EXPECT_EQ(int(out.style.baselineShiftMVPU), 8);
    EXPECT_EQ(int(out.style.superscript), 3);
    EXPECT_EQ(int(out.style.font.font), 6);
    // The added element keeps the list ordered: the stream's own ids are still found.
    stream.ModifyTextStyleForInsert(out, parent);
    // GetElement takes the ids handed out when elements are added, which start at 1, and gives
    // null for an id it cannot find.
    for (int16_t id = 1; id <= 3; ++id)
        EXPECT_NE(stream.styles.GetElement(id), nullptr) << id;
}

TEST_F(StyledTextOperationsTest, CategoryFontsFollowEachStylesFontCategory) {
    MarkingCategoryFonts category;
    // The three fonts differ in number and in size, and none is number 3, the font each element
    // starts with, so the result shows which one was applied.
    category.textFont = MENSORFONT{5, 10, FontEffect::Bold};
    category.musicFont = MENSORFONT{0, 24, 0};
    category.numberFont = MENSORFONT{8, 14, 0};
    struct Case {
        int32_t fontCategory;
        bool hasMusic, hasNumber;
        int32_t kind;
        int16_t font, size;
        int32_t resultCategory;
    };
    // A music or number style whose category font is absent falls back to the text font and
    // becomes a text style. Named styles keep their font, and the kind kKindKeepsFonts leaves even
    // a text style at font 3, size 9.
    const Case cases[] = {
        {FontCategoryNamed, true, true, 0, 3, 9, FontCategoryNamed},
        {FontCategoryText, true, true, 0, 5, 10, FontCategoryText},
        {FontCategoryMusic, true, true, 0, 0, 24, FontCategoryMusic},
        {FontCategoryMusic, false, true, 0, 5, 10, FontCategoryText},
        {FontCategoryNumber, true, true, 0, 8, 14, FontCategoryNumber},
        {FontCategoryNumber, true, false, 0, 5, 10, FontCategoryText},
        {FontCategoryText, true, true, MarkingCategoryFonts::kKindKeepsFonts, 3, 9, FontCategoryText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.fontCategory << " kind " << c.kind);
        STYLED_TEXT_STREAM stream;
        TEXTSTYLE_LISTELEM element = StyleOfSize(9, 3);
        element.style.fontCategory = c.fontCategory;
        element.style.encodingCache = 2;
        BuildStream(stream, {{u"x", element}});
        category.kind = c.kind;
        category.hasMusicFont = c.hasMusic;
        category.hasNumberFont = c.hasNumber;
        stream.ApplyCategoryFonts(category);
        const TextStyle& style = stream.styles[0].style;
        EXPECT_EQ(int(style.font.font), c.font);
        EXPECT_EQ(int(style.font.size), c.size);
        EXPECT_EQ(int(style.fontCategory), c.resultCategory);
        // Font 3 marks the rows where nothing was applied, so their cached encoding stays 2; any
        // other font must have reset it.
        EXPECT_EQ(int(style.encodingCache), c.font == 3 ? 2 : -1);
    }
}

TEST_F(StyledTextOperationsTest, PageInsertValuesAreCommonOrZero) {
    struct Case {
        const char* name;
        std::vector<int16_t> offsets; // -1: a title insert
        int expected;
    };
    // The result is -1 without a page insert, the offset when all page inserts agree, and 0 when
    // they differ. Title inserts do not count, so 3, title, 3 still gives 3.
    const Case cases[] = {
        {"no page insert", {-1}, -1},
        {"same offsets", {3, -1, 3}, 3},
        {"different offsets", {3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STYLED_TEXT_STREAM stream;
        std::vector<StyledPiece> pieces{{u"ab", StyleOfSize(12)}};
        for (int16_t offset : c.offsets) {
            pieces.push_back({u"7", offset < 0 ? InsertOf(tti_title) : InsertOf(tti_page, StyleKindInsert, offset)});
            // Plain text between the inserts puts other runs into the queried range, and these
            // must not affect the value.
            pieces.push_back({u" ", StyleOfSize(12)});
        }
        BuildStream(stream, pieces);
        EXPECT_EQ(stream.GetPageInsertValue(0, stream.GetSize()), c.expected);
    }
}

TEST_F(StyledTextOperationsTest, InsertValuesChangeOnlyInsertsOfTheirTokenInTheRange) {
    STYLED_TEXT_STREAM stream;
    // The pieces lie at a 0-1, page 1-2, b 2-3, page 3-4, title 4-5. Both page inserts have offset
    // 1 and so share one element.
    BuildStream(stream, {{u"a", StyleOfSize(12)},
                         {u"1", InsertOf(tti_page, StyleKindInsert, 1)},
                         {u"b", StyleOfSize(12)},
                         {u"1", InsertOf(tti_page, StyleKindInsert, 1)},
                         {u"T", InsertOf(tti_title)}});
    CaretInsert values;
    values.token = static_cast<int16_t>(tti_page);
    values.pageOffset = 5;
    // The range holds just the title insert, whose token differs, so nothing changes and the
    // result is false.
    EXPECT_FALSE(stream.SetInsertValues(4, 5, values));
    EXPECT_TRUE(stream.SetInsertValues(0, 2, values));
    EXPECT_EQ(stream.GetPageInsertValue(0, 2), 5);
    // The second page insert still reads 1: the first run was given another element, and the
    // shared one was not edited in place.
    EXPECT_EQ(stream.GetPageInsertValue(3, 4), 1);
    EXPECT_EQ(stream.GetPageInsertValue(0, 5), 0);
    EXPECT_TRUE(stream.SetInsertValues(3, 4, values));
    EXPECT_EQ(stream.GetPageInsertValue(0, 5), 5);
    EXPECT_EQ(stream.styles.GetSize(), 3); // the offset-1 element left with its last run

    STYLERUN found;
    // Searching from 2 passes over the page insert at 1. The run found was stored without an end,
    // so the reported 4 comes from the start of the run after it.
    ASSERT_TRUE(stream.FindInsertRun(tti_page, 2, 5, &found));
    EXPECT_EQ(int(found.start), 3);
    EXPECT_EQ(int(found.end), 4);
    ASSERT_TRUE(stream.FindInsertRun(tti_title, 0, 5, &found));
    EXPECT_EQ(int(found.end), 5); // the last run ends with the text
    EXPECT_FALSE(stream.FindInsertRun(tti_title, 0, 3, &found));
    EXPECT_FALSE(stream.FindInsertRun(tti_composer, 0, 5, &found));
}

TEST_F(StyledTextOperationsTest, PositionsSnapOutOfInsertsAndSurrogatePairs) {
    STYLED_TEXT_STREAM stream;
    BuildStream(stream, {{u"ab", StyleOfSize(12)},
                         {u"123", InsertOf(tti_page)},
                         {u"cd", StyleOfSize(12)},
                         {u"xy", InsertOf(tti_title, StyleKindInsertRange)},
                         {u"e\U0001D11Ef", StyleOfSize(12)}});
    // "ab" 0-2, page 2-5, "cd" 5-7, title 7-9, "e" 9, pair 10-11, "f" 12; 13 units.
    struct Case {
        // Direction 1 goes to the end of an insert, -1 to its start and 0 to the nearer edge: 3
        // lies closer to 2, 4 closer to 5, and 8, midway in 7-9, goes to the end.
        int position, direction, expected;
        // Set only for a move to the end of an insert; going from 11 to 12 past a surrogate pair
        // leaves it false.
        bool movedToEnd;
    };
    // Positions already on an edge stay. Inside the surrogate pair, direction 0 leaves 11 where it
    // is, and positions outside the text are clamped to 0 and 13.
    const Case cases[] = {
        {3, 1, 5, true},    {4, 1, 5, true},    {3, -1, 2, false},   {4, -1, 2, false},
        {3, 0, 2, false},   {4, 0, 5, true},    {2, 1, 2, false},    {5, -1, 5, false},
        {8, 0, 9, true},    {8, -1, 7, false},  {11, -1, 10, false}, {11, 1, 12, false},
        {11, 0, 11, false}, {10, 1, 10, false}, {-4, 1, 0, false},   {99, -1, 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.direction);
        bool moved = false;
        EXPECT_EQ(stream.SnapPosition(c.position, c.direction, &moved), c.expected);
        EXPECT_EQ(moved, c.movedToEnd);
    }
    // In 8-bit mode units are not paired as surrogates, so 11 now stays where direction -1 gave 10
    // before. The flag pointer may be null.
    stream.SetTextMode(TextMode8Bit);
    EXPECT_EQ(stream.SnapPosition(11, -1, nullptr), 11);
}

TEST_F(StyledTextOperationsTest, AppendedTextTakesTheLastStyleAndKeepsCarets) {
    STYLED_TEXT_STREAM stream;
    BuildStream(stream, {{u"ab", StyleOfSize(12)}, {u"c", StyleOfSize(18)}});
    // All 9 units go in as they are, the command included, so the size becomes 3 + 9 = 12. No run
    // is added: the last one, of size 18, simply reaches further.
    EXPECT_EQ(stream.AppendText(u"^size(9)d", 1), 9);
    EXPECT_EQ(RunSizes(stream), "0:12 2:18 ");
    EXPECT_EQ(stream.GetSize(), 12);
    EXPECT_EQ(stream[3], u'^');
    const char bytes[] = "z";
    // The second argument tells the width of the text: 1 for 16-bit units, 0 for bytes passed
    // through the same pointer type.
    EXPECT_EQ(stream.AppendText(reinterpret_cast<const WCHAR*>(bytes), 0), 1);
    EXPECT_EQ(stream[12], u'z');
    EXPECT_EQ(RunSizes(stream), "0:12 2:18 ");
}

} // namespace

namespace {

TEST_F(StyledTextOperationsTest, PageInsertsAreSetAndTheTextEvaluatedAgain) {
    STYLED_TEXT_STREAM stream;
    stream.blockSettings.page = 4;
    stream.SetTextW(u"p^page(0) of ^page(1)");
    const int before = stream.GetSize();
    // Offsets 0 and 1 differ, hence 0; the 2 read back below then shows that both inserts were
    // set.
    EXPECT_EQ(stream.GetPageInsertValue(0, before), 0);
    EXPECT_TRUE(stream.SetPageInserts(0, before, 2));
    // The size is asked for again because evaluating the text anew may change its length.
    EXPECT_EQ(stream.GetPageInsertValue(0, stream.GetSize()), 2);
    ScvUString text;
    stream.GetRangeU(0, stream.GetSize(), text, true);
    const std::u16string written(text.GetText());
    const std::u16string inserts = u"p^page(2) of ^page(2)";
    // Guards the unsigned subtraction below, which would wrap around if the written text were
    // shorter.
    ASSERT_GE(written.size(), inserts.size());
    EXPECT_EQ(written.substr(written.size() - inserts.size()), inserts) << "after the opening font";
    EXPECT_FALSE(stream.SetPageInserts(0, 1, 3));
}

} // namespace
