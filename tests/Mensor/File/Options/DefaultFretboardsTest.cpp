// The built-in fretboards: made once with their lookup lists, afterwards only following the fretboard font.
#include "Mensor/File/Options/DefaultFretboards.h"

#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/DefaultFonts.h"

namespace {

constexpr uint16_t kRootCSharp = kChordLookupFirstRoot + 1;

class DefaultFretboardsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ASSERT_TRUE(SetDefaultFont(FontKind::Fretboard, 7, 36, 2));
    }
    static int CountFretboards() {
        int n = 0;
        for (uint16_t cmper = 1; cmper <= 200; ++cmper)
            n += OtherInciExists(OtherTag::Fretboard, cmper, 0) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(DefaultFretboardsTest, AFreshDocumentGetsEveryFretboardAndLookupList) {
    CreateDefaultFretboards();
    EXPECT_EQ(CountFretboards(), kDefaultFretboardRoots * kFretboardsPerRoot);
    for (int root = 0; root < kDefaultFretboardRoots; ++root)
        EXPECT_EQ(CountDetailIncis(DetailTag::ChordLookup, static_cast<uint16_t>(kChordLookupFirstRoot + root), 0),
                  kFretboardsPerRoot);
    // C sharp major seventh: fretboard 21, its notes folded into one octave, character 62.
    EXPECT_EQ(Other(OtherTag::Fretboard, 21, 0), (Inci12{62, 0, 7, 36, 2, 0}));
    EXPECT_EQ(Detail(DetailTag::ChordLookup, kRootCSharp, 0, 4), (Inci10{21, 60 | 61 << 8, 65 | 68 << 8, 0, 0}));
    // B seventh with sharp ninth and flat fifth: five notes, the last fretboard.
    EXPECT_EQ(Detail(DetailTag::ChordLookup, kChordLookupFirstRoot + 11, 0, 15),
              (Inci10{192, 62 | 63 << 8, 65 | 69 << 8, 71, 0}));
    EXPECT_EQ(Other(OtherTag::Fretboard, 192, 0)[0], 157);
}

TEST_F(DefaultFretboardsTest, MadeBeforeTheFretboardsOnlyFollowTheFont) {
    CreateDefaultFretboards();
    // The user took fretboard 5 away, changed fretboard 6's character and effects, and left C sharp's list short.
    ASSERT_TRUE(DeleteOtherInci(OtherTag::Fretboard, 5, 0));
    PutOther(OtherTag::Fretboard, 6, 0, {200, 0, 7, 36, 1, 0});
    ASSERT_TRUE(DeleteDetailInci(DetailTag::ChordLookup, kRootCSharp, 0, 15));
    ASSERT_TRUE(SetDefaultFont(FontKind::Fretboard, 9, 24, 4));
    CreateDefaultFretboards();
    EXPECT_FALSE(OtherInciExists(OtherTag::Fretboard, 5, 0));
    EXPECT_EQ(Other(OtherTag::Fretboard, 6, 0), (Inci12{200, 0, 9, 24, 1, 0}));
    EXPECT_EQ(Other(OtherTag::Fretboard, 177, 0), (Inci12{98, 0, 9, 24, 2, 0}));
    EXPECT_EQ(CountDetailIncis(DetailTag::ChordLookup, kRootCSharp, 0), kFretboardsPerRoot - 1);
    EXPECT_EQ(CountFretboards(), kDefaultFretboardRoots * kFretboardsPerRoot - 1);
}

TEST_F(DefaultFretboardsTest, AnExistingLookupListIsNeverExtended) {
    PutDetail(DetailTag::ChordLookup, kChordLookupFirstRoot, 0, 0, {1, 60 | 64 << 8, 67, 0, 0});
    CreateDefaultFretboards();
    EXPECT_EQ(CountDetailIncis(DetailTag::ChordLookup, kChordLookupFirstRoot, 0), 1);
    EXPECT_TRUE(OtherInciExists(OtherTag::Fretboard, 1, 0));
}

// A new fretboard font on the font options page: the built-in fretboards in the old font take the new one; one the
// user set in a font of its own keeps it, and one the user took away stays away.
TEST_F(DefaultFretboardsTest, ANewFretboardFontReachesTheFretboardsInTheOldOne) {
    CreateDefaultFretboards();
    ASSERT_TRUE(DeleteOtherInci(OtherTag::Fretboard, 5, 0));
    PutOther(OtherTag::Fretboard, 6, 0, {200, 0, 3, 20, 1, 0});
    MENSORFONT previous = MENSORFONT::OfKind(FontKind::Fretboard);
    ASSERT_TRUE(SetDefaultFont(FontKind::Fretboard, 9, 24, 4));
    ApplyDefaultFontToBuiltinRecords(previous);
    EXPECT_EQ(Other(OtherTag::Fretboard, 21, 0), (Inci12{62, 0, 9, 24, 2, 0}));
    EXPECT_EQ(Other(OtherTag::Fretboard, 6, 0), (Inci12{200, 0, 3, 20, 1, 0}));
    EXPECT_FALSE(OtherInciExists(OtherTag::Fretboard, 5, 0));
    EXPECT_EQ(CountFretboards(), kDefaultFretboardRoots * kFretboardsPerRoot - 1);
}
