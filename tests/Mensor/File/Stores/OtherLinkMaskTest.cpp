/*
 * Checks the masks that decide, bit by bit, whether a part shows its own copy of a record or the
 * score's values. A test writes a record in the score, changes a part's mask through the manager,
 * then reads the record under several current parts to see which words follow the score.
 */
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {
// The tag must belong to a manager of the type cast to in Mgr(); for another type the cast gives
// null, which is then dereferenced.
constexpr int16_t kMaskedTag = OtherTag::StaffAbbrvNamePos;
} // namespace

class OtherLinkMaskTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The parts must be defined because a change made for part 0 reaches every part.
        for (uint16_t p = 1; p <= 3; ++p)
            PutOther(OtherTag::PartDefinition, p, 0, {1});
    }
    static OtherCmperMapPartialSharedMgr& Mgr() {
        return *dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kMaskedTag));
    }
    static Inci12 Mask(int16_t part, int16_t inci) {
        Inci12 m{};
        Mgr().LoadOtherInciMask(5, part, inci, m.data(), nullptr);
        return m;
    }
};

// Unlinking keeps what the part shows; relinking lets the score show through again.
TEST_F(OtherLinkMaskTest, UnlinkAndRelinkKeepWhatThePartShows) {
    PutOther(kMaskedTag, 5, 0, {1, 2, 3, 4, 5, 6});
    SetCurrentPart(1, false);
    Inci12 before = Other(kMaskedTag, 5, 0);
    // A mask word of -1 unlinks and 0 links. The second array selects: 0 takes the mask's bits and
    // -1 keeps the old ones, so words 0 and 1 change here.
    ASSERT_TRUE(Mgr().SetOtherLinkMask(eOtherKey(kMaskedTag, 5, 1, 0), Inci12{-1, -1}.data(),
                                       Inci12{0, 0, -1, -1, -1, -1}.data(), nullptr));
    EXPECT_EQ(Mask(1, 0), (Inci12{-1, -1}));
    EXPECT_EQ(Other(kMaskedTag, 5, 0), before);
    SetCurrentPart(0, false);
    PutOther(kMaskedTag, 5, 0, {10, 20, 30, 40, 50, 60});
    SetCurrentPart(1, false);
    EXPECT_EQ(Other(kMaskedTag, 5, 0), (Inci12{1, 2, 30, 40, 50, 60}));
    SetCurrentPart(2, false);
    EXPECT_EQ(Other(kMaskedTag, 5, 0), (Inci12{10, 20, 30, 40, 50, 60}));

    // Part 0 relinks word 0 in every part: part 1 keeps its word 1 only.
    SetCurrentPart(0, false);
    // Word 1 of part 1 stays -1 because its selector is -1.
    ASSERT_TRUE(Mgr().SetOtherLinkMask(eOtherKey(kMaskedTag, 5, 0, 0), Inci12{0}.data(),
                                       Inci12{0, -1, -1, -1, -1, -1}.data(), nullptr));
    EXPECT_EQ(Mask(1, 0), (Inci12{0, -1}));
    EXPECT_EQ(Mask(3, 0), (Inci12{}));
    PutOther(kMaskedTag, 5, 0, {11, 21, 31, 41, 51, 61});
    SetCurrentPart(1, false);
    EXPECT_EQ(Other(kMaskedTag, 5, 0), (Inci12{11, 2, 31, 41, 51, 61}));
}

TEST_F(OtherLinkMaskTest, SeveralIncidentsAndRefusals) {
    PutOther(kMaskedTag, 5, 0, {1, 1, 1, 1, 1, 1});
    PutOther(kMaskedTag, 5, 1, {2, 2, 2, 2, 2, 2});
    Inci12 masks[2] = {{0, 0, -1}, {0, 0, 0, -1}};
    Inci12 selectors[2] = {{}, {}};
    // Selectors of zero replace both masks completely.
    ASSERT_TRUE(Mgr().SetOtherLinkMasks(eOtherKey(kMaskedTag, 5, 2, 0), 2, masks, selectors, nullptr));
    EXPECT_EQ(Mask(2, 0), masks[0]);
    EXPECT_EQ(Mask(2, 1), masks[1]);
    // Incident 7 and record 9 do not exist, so there is nothing to unlink.
    EXPECT_FALSE(Mgr().SetOtherLinkMask(eOtherKey(kMaskedTag, 5, 2, 7), masks[0].data(), selectors[0].data(), nullptr));
    EXPECT_FALSE(Mgr().SetOtherLinkMask(eOtherKey(kMaskedTag, 9, 2, 0), masks[0].data(), selectors[0].data(), nullptr));
}
