/*
 * Checks name positions at three levels: the bits of the packed flag word, the values taken from
 * the document options, and the stored records with their links between score and parts. The tests
 * fill a NamePos through its setters, save it under a tag and staff number, and read it back into
 * a second object so that nothing left in memory can answer for the store. Document options and
 * the current part are shared state, so a test sets them before the call that depends on them. The
 * last test saves in a part first and only then looks at the score, because that order is what
 * creates the score's default record.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

class NamePosTest : public ScoreTest {};

namespace {

// Answers which bits of a stored position the given part holds for itself. A set bit means the
// part has its own value there. The tag must belong to a store with partial sharing, otherwise the
// mask comes back as constructed.
NamePosData PartMask(int16_t tag, uint16_t cmper, uint16_t part) {
    NamePosData mask;
    // The cast gives null for a manager of another kind, and the check after it keeps the mask
    // from being loaded through it.
    auto* manager = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
    if (manager)
        manager->LoadOtherInciMask(cmper, static_cast<int16_t>(part), 0, &mask, nullptr);
    return mask;
}

} // namespace

// The flag word of a staff name holds justification in bits 0 to 2, the own-position bit 0x0008,
// alignment in bits 4 and 5, and expand in 0x8000. Justification 7, alignment 3 and own position
// give 0x0007 + 0x0030 + 0x0008 = 0x003F. A group name has no own-position bit, so its alignment
// starts at bit 3 and the same values give 0x001F.
TEST_F(NamePosTest, SettersKeepEachFieldToItsBits) {
    struct Case {
        int justification, alignment;
        bool own, expand;
        uint16_t flag;
        uint16_t groupFlag;
    } cases[] = {
        {1, 1, false, true, 0x8011, 0x8009},
        {7, 3, true, false, 0x003F, 0x001F},
        {9, 5, false, false, 0x0011, 0x0009}, // justification 9 keeps 1, alignment 5 keeps 1
        {0, 0, true, true, 0x8008, 0x8000},
    };
    for (const Case& c : cases) {
        NamePos position;
        // A value left in the middle words shows that Set clears them rather than keeping what was
        // there.
        position.reserved[1] = 77;
        position.Set(-10, 20, c.own, c.justification, c.alignment, c.expand);
        EXPECT_EQ(position.flag, c.flag) << c.justification;
        EXPECT_EQ(position.reserved[1], 0);
        EXPECT_EQ(position.horizAdjust, -10);
        EXPECT_EQ(position.vertAdjust, 20);
        EXPECT_EQ(position.UsesOwnPosition(), c.own);
        EXPECT_EQ(position.IsExpanded(), c.expand);
        EXPECT_EQ(position.GetAlignment(), c.alignment & 3);
        EXPECT_EQ(position.GetJustification(), c.justification & 7);

        GroupNameDefault group;
        group.Set(-10, 20, c.justification, c.alignment, c.expand);
        EXPECT_EQ(group.flag, c.groupFlag) << c.justification;
        EXPECT_EQ(group.GetAlignment(), c.alignment & 3);
        EXPECT_EQ(group.GetJustification(), c.justification & 7);
    }
    NamePos position;
    position.SetHidden(true);
    EXPECT_EQ(position.flag, NamePosFlag::Hidden);
    // Alignment 2 is 0x0020. Clearing the hidden bit afterwards must leave exactly that, so
    // neither setter may rewrite the whole word.
    position.SetAlignment(2);
    position.SetHidden(false);
    EXPECT_EQ(position.flag, 0x0020);
}

TEST_F(NamePosTest, PositionsThatDifferOnlyInTheMiddleWordsAreEqual) {
    NamePos a, b;
    a.Set(5, 6, true, 2, 1, false);
    b = a;
    // Neither the reserved words nor the remembered tag and number take part in the comparison, so
    // positions loaded from different records can still be equal.
    b.reserved[0] = 1, b.reserved[2] = -1;
    b.tag = 181, b.cmper = 4;
    EXPECT_TRUE(a == b);
    b.vertAdjust = 7;
    EXPECT_FALSE(a == b);
}

TEST_F(NamePosTest, DefaultsComeFromTheDocumentOptions) {
    // One half of each pair is changed, the horizontal one for full names and the vertical one for
    // abbreviated names. The other halves keep -22 and -72, which shows that the two pairs are
    // read separately.
    GetDocOptions().fullNamePosition[0] = -100;
    GetDocOptions().abbreviatedNamePosition[1] = -30;
    struct Case {
        int16_t tag;
        int16_t h, v;
    } cases[] = {
        {OtherTag::StaffFullNamePos, -100, -22},
        {OtherTag::StyleFullNamePos, -100, -22},
        {OtherTag::StaffAbbrvNamePos, -72, -30},
        {OtherTag::StyleAbbrvNamePos, -72, -30},
    };
    for (const Case& c : cases) {
        NamePos position;
        // A remembered origin must not survive SetDefaults, since the defaults come from no
        // record.
        position.tag = 5, position.cmper = 6;
        position.SetDefaults(c.tag);
        EXPECT_EQ(position.horizAdjust, c.h) << c.tag;
        EXPECT_EQ(position.vertAdjust, c.v) << c.tag;
        EXPECT_EQ(position.flag, 0x8011);
        EXPECT_EQ(position.tag, 0);
        EXPECT_EQ(position.cmper, 0);
    }
    NamePos other;
    other.horizAdjust = 3;
    // A tag that is none of the four name tags leaves the position untouched.
    other.SetDefaults(OtherTag::PageSpec);
    EXPECT_EQ(other.horizAdjust, 3);

    // A new document's group names stand as staff names do, right-aligned and justified, centred on their group.
    for (bool abbreviated : {false, true}) {
        const GroupNameDefault group = GetGroupNameDefault(abbreviated);
        EXPECT_EQ(group.horizAdjust, -72);
        EXPECT_EQ(group.vertAdjust, 0);
        EXPECT_EQ(group.GetJustification(), 1);
        EXPECT_EQ(group.GetAlignment(), 1);
        EXPECT_TRUE(group.IsExpanded());
    }
    // The option is kept as bytes: 0xA0 and 0xFF make 0xFFA0, which is 65440 - 65536 = -96 as a
    // signed word. The abbreviated group name does not read these two bytes and stays at -72.
    GetDocOptions().groupNamePosition[0] = 0xA0; // -96, little-endian
    GetDocOptions().groupNamePosition[1] = 0xFF;
    EXPECT_EQ(GetGroupNameDefault(false).horizAdjust, -96);
    EXPECT_EQ(GetGroupNameDefault(true).horizAdjust, -72);
}

TEST_F(NamePosTest, RecordsRoundTripAndRememberWhereTheyCameFrom) {
    ScoreBuilder().Staff(3);
    NamePos position;
    position.Set(-50, -10, true, 2, 2, false);
    ASSERT_TRUE(position.SaveStaffAbbreviated(3));
    EXPECT_TRUE(NamePos::Exists(OtherTag::StaffAbbrvNamePos, 3));
    EXPECT_FALSE(NamePos::Exists(OtherTag::StaffFullNamePos, 3));

    NamePos loaded;
    ASSERT_TRUE(loaded.LoadStaffAbbreviated(3));
    EXPECT_TRUE(loaded == position);
    EXPECT_EQ(loaded.tag, OtherTag::StaffAbbrvNamePos);
    EXPECT_EQ(loaded.cmper, 3);
    // LoadCleared reports the missing record and also wipes the -50 loaded before, so a caller
    // never goes on with the values of another record.
    EXPECT_FALSE(loaded.LoadCleared(OtherTag::StaffFullNamePos, 3));
    EXPECT_EQ(loaded.horizAdjust, 0);

    // The option records keep their values plainly and are not remembered.
    NamePos option;
    option.Set(1, 2, false, 0, 0, false);
    ASSERT_TRUE(option.Save(OtherTag::OptionBlock04, kOptionBlockCmper, false, 0));
    NamePos read;
    ASSERT_TRUE(read.Load(OtherTag::OptionBlock04, kOptionBlockCmper));
    EXPECT_EQ(read.tag, 0);
    EXPECT_TRUE(read == option);

    EXPECT_TRUE(NamePos::Delete(OtherTag::StaffAbbrvNamePos, 3));
    EXPECT_FALSE(NamePos::Exists(OtherTag::StaffAbbrvNamePos, 3));
    // Without a tag or without a number there is no record to ask about, and the link state is 3
    // in both cases.
    EXPECT_EQ(NamePos::GetLinkState(0, 3), 3);
    EXPECT_EQ(NamePos::GetLinkState(OtherTag::StaffFullNamePos, 0), 3);
}

TEST_F(NamePosTest, APartsFirstPositionGivesTheScoreTheDefaultAndUnlinksWhatDiffers) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(2).Parts(1);
    SetCurrentPart(1, false);
    NamePos moved;
    // Starting from the defaults means that only the two offsets and the own-position bit differ
    // from what the score receives. The score's record gets -72, -22 and no own position.
    moved.SetDefaults(OtherTag::StaffFullNamePos);
    moved.SetPosition(-120, -40);
    moved.SetUsesOwnPosition(true);
    ASSERT_TRUE(moved.SaveStaffFull(2));

    NamePosData mask = PartMask(OtherTag::StaffFullNamePos, 2, 1);
    // An offset is unlinked as a whole word: all 16 bits are set although -72 and -120 differ in
    // only some of them. The flag word is unlinked bit by bit.
    EXPECT_EQ(static_cast<uint16_t>(mask.horizAdjust), 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(mask.vertAdjust), 0xFFFF);
    EXPECT_EQ(mask.flag, NamePosFlag::OwnPosition);
    EXPECT_NE(NamePos::GetLinkState(OtherTag::StaffFullNamePos, 2), 2);

    // Justification, alignment and expand follow the score in a part.
    moved.SetJustification(2);
    moved.SetAlignment(0);
    ASSERT_TRUE(moved.SaveStaffFull(2));
    mask = PartMask(OtherTag::StaffFullNamePos, 2, 1);
    EXPECT_EQ(mask.flag, NamePosFlag::OwnPosition);

    NamePos inPart;
    ASSERT_TRUE(inPart.LoadStaffFull(2));
    EXPECT_EQ(inPart.horizAdjust, -120);

    SetCurrentPart(0, false);
    NamePos inScore;
    ASSERT_TRUE(inScore.LoadStaffFull(2));
    EXPECT_EQ(inScore.horizAdjust, -72);
    EXPECT_EQ(inScore.vertAdjust, -22);
    EXPECT_FALSE(inScore.UsesOwnPosition());
}
