// The document-wide font passes: the replacement visits every kind that stores fonts, in its order and each one
// even after another changed something, and so does the scaled replacement, whose ratio leaves the key formats'
// sizes alone; the stem-connection table is replaced and marked by its own passes.
#include "Mensor/File/Fonts/FontMaintenance.h"

#include "DatabaseFixture.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/SymbolOptionTables.h"

#include <string>
#include <vector>

namespace {

// One list shared by the walks of every kind. It must be emptied before each pass, because the
// tests compare the whole list with the expected order.
std::vector<int16_t>& KindVisits() {
    static std::vector<int16_t> visits;
    return visits;
}

// One font per kind, walked by the kind's own walk, which notes its visit.
template <int16_t Tag> struct OneFontKind {
    // Each tag gets its own instance of the template and so its own font. The font is static and
    // outlives a test, which is why SetUp registers every kind again.
    static inline MENSORFONT font{};
    static bool Walk(const FontVisit& visit, bool) {
        KindVisits().push_back(Tag);
        bool changed = false;
        // The visitor's result and its changed flag are separate answers; the walk reports a
        // change only when both are true.
        const bool counted = visit(font, changed);
        return counted && changed;
    }
};

class FontMaintenanceTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        KindVisits().clear();
        // The shapes are registered first but expected last in a pass, so the order checked below
        // cannot come from the order of registration. They are also the only kind with font 3.
        Register<OtherTag::Shape>({3, 12, 0});
        Register<OtherTag::StaffStyle>({4, 12, 0});
        Register<OtherTag::ArticDef>({4, 12, 0});
        Register<OtherTag::KeySigAttrib>({4, 12, 0});
    }
    template <int16_t Tag> static void Register(MENSORFONT font) {
        OneFontKind<Tag>::font = font;
        ASSERT_TRUE(RegisterFontWalk(Tag, &OneFontKind<Tag>::Walk));
    }
    static bool Replace(int16_t from, int16_t to) {
        // A 1 in a field selects it. Here only the font number is compared and replaced, so sizes
        // and effects stay as they are.
        const MENSORFONT fontOnly{1, 0, 0};
        return ReplaceFontInRecords(MENSORFONT{from, 0, 0}, MENSORFONT{to, 0, 0}, fontOnly, fontOnly);
    }
};

TEST_F(FontMaintenanceTest, EveryKindIsVisitedInOrderAndTheLastKindsChangeCounts) {
    // A change found only in the last kind must still reach the return value, after three kinds
    // that reported none.
    EXPECT_TRUE(Replace(3, 7)) << "only the shapes, visited last, hold font 3";
    EXPECT_EQ(OneFontKind<OtherTag::Shape>::font.font, 7);
    const std::vector<int16_t> order{OtherTag::ArticDef, OtherTag::KeySigAttrib, OtherTag::StaffStyle, OtherTag::Shape};
    EXPECT_EQ(KindVisits(), order);

    KindVisits().clear();
    // The first kind visited changes at once, yet the other kinds must still be visited and
    // changed.
    EXPECT_TRUE(Replace(4, 8));
    EXPECT_EQ(KindVisits(), order) << "a change does not end the pass";
    EXPECT_EQ(OneFontKind<OtherTag::ArticDef>::font.font, 8);
    EXPECT_EQ(OneFontKind<OtherTag::KeySigAttrib>::font.font, 8);
    EXPECT_EQ(OneFontKind<OtherTag::StaffStyle>::font.font, 8);
    EXPECT_EQ(OneFontKind<OtherTag::Shape>::font.font, 7);

    EXPECT_FALSE(Replace(5, 9)) << "no kind holds font 5";
}

TEST_F(FontMaintenanceTest, TheScaledReplacementScalesEveryKindButTheKeyFormats) {
    const MENSORFONT fontOnly{1, 0, 0}, sizeOnly{0, 1, 0}, four{4, 0, 0};
    // Each row gives a ratio, the sizes before, and the sizes expected after. 12 times 150/100
    // gives 18 and 12 times 1/2 gives 6. The style starts without a size, so scaling leaves it at
    // 0, while the pair -1/-1 fills it with 12. A zero denominator leaves the sizes unchanged. The
    // key formats keep their size in every row.
    const struct {
        int num, den;
        int16_t articBefore, keyBefore;
        int16_t artic, style, key;
    } cases[] = {
        {150, 100, 12, 12, 18, 0, 12},
        {1, 2, 12, 12, 6, 0, 12},
        {-1, -1, 0, 0, 12, 12, 0}, // a missing size is filled, but not the key formats', which store none
        {150, 0, 12, 12, 12, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        Register<OtherTag::ArticDef>({4, c.articBefore, 0});
        Register<OtherTag::StaffStyle>({4, 0, 0});
        Register<OtherTag::KeySigAttrib>({4, c.keyBefore, 0});
        // The shape has font 3, which does not match the searched font 4.
        Register<OtherTag::Shape>({3, 12, 0});
        KindVisits().clear();
        // The denominator comes before the numerator in this call, while ScaleFontsInRecords below
        // takes the numerator first. Swapping them would turn 12 into 8 instead of 18 for the
        // first row.
        ReplaceFontInRecordsRange(c.den, c.num, four, four, fontOnly, sizeOnly);
        EXPECT_EQ(OneFontKind<OtherTag::ArticDef>::font.size, c.artic);
        EXPECT_EQ(OneFontKind<OtherTag::StaffStyle>::font.size, c.style);
        EXPECT_EQ(OneFontKind<OtherTag::KeySigAttrib>::font.size, c.key);
        EXPECT_EQ(OneFontKind<OtherTag::Shape>::font.size, 12) << "another face keeps its size";
        // The key formats keep their size but are visited all the same.
        EXPECT_EQ(KindVisits(), (std::vector<int16_t>{OtherTag::ArticDef, OtherTag::KeySigAttrib, OtherTag::StaffStyle,
                                                      OtherTag::Shape}));
    }
    Register<OtherTag::ArticDef>({4, 12, 0});
    EXPECT_TRUE(ScaleFontsInRecords(four, four, fontOnly, sizeOnly, 150, 100));
    EXPECT_EQ(OneFontKind<OtherTag::ArticDef>::font.size, 18) << "the scaling pass is the same replacement";
}

class StemConnectionFontTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        FillTable();
    }
    // Clears the whole table before filling the first four entries, because each replacement below
    // may change any entry and the cases must start alike.
    static void FillTable() {
        for (int i = 0; i < kStemConnectEntries; ++i)
            ASSERT_TRUE(StemConnectList::SetItem(i, StemConnection{}));
        const int16_t fonts[] = {3, 5, 3, 0};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(StemConnectList::SetItem(i, StemConnection{fonts[i], 0xE0A4 + i, {1, 2, 3, 4}}));
    }
    // Reads five entries, one more than FillTable fills, so the last value shows what happened to
    // an empty entry.
    static std::vector<int16_t> FirstFonts() {
        std::vector<int16_t> fonts;
        StemConnection entry;
        for (int i = 0; i < 5; ++i) {
            StemConnectList::GetItem(i, entry);
            fonts.push_back(entry.font);
        }
        return fonts;
    }
};

TEST_F(StemConnectionFontTest, TheFilterAndTheFlagDecideWhichEntriesTakeTheFont) {
    const MENSORFONT filter{3, 0, 0}, anyFont{0, 0, 0};
    const bool off = false, on = true;
    // Filter font 3 matches entries 0 and 2. A null flag works like a true one, and a false flag
    // stops the replacement. A filter font of 0 matches every entry, as does a null filter,
    // including the entries whose font is 0.
    const struct {
        const MENSORFONT* filter;
        const bool* flag;
        std::vector<int16_t> fonts;
    } cases[] = {
        {&filter, nullptr, {9, 5, 9, 0, 0}},  {&filter, &on, {9, 5, 9, 0, 0}},     {&filter, &off, {3, 5, 3, 0, 0}},
        {&anyFont, nullptr, {9, 9, 9, 9, 9}}, {nullptr, nullptr, {9, 9, 9, 9, 9}},
    };
    int n = 0;
    for (const auto& c : cases) {
        FillTable();
        // The 3 passed here does not limit the change by itself: with a null filter, entries
        // holding 5 and 0 become 9 too.
        ReplaceStemConnectionFont(c.filter, c.flag, 3, 9);
        EXPECT_EQ(FirstFonts(), c.fonts) << "case " << n++;
    }
    // This reads the result of the loop's last case, the one with a null filter, at the far end of
    // the table.
    StemConnection last;
    ASSERT_TRUE(StemConnectList::GetItem(kStemConnectEntries - 1, last));
    EXPECT_EQ(last.font, 9) << "all 128 entries";
}

TEST_F(StemConnectionFontTest, MarkingSetsTheBitOfEveryEntrysFont) {
    // The vector starts with no bits, so marking has to enlarge it to reach font 5. Font 4 is in
    // no entry and stays clear.
    BitVector used(0, false);
    MarkStemConnectionFonts(used);
    EXPECT_TRUE(used.GetBit(0));
    EXPECT_TRUE(used.GetBit(3));
    EXPECT_TRUE(used.GetBit(5));
    EXPECT_FALSE(used.GetBit(4));
}

} // namespace
