// The names of parts: their own blocks, names taken from a staff or a group, the default names, the score's name
// and the recognition of part-name texts.
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/MensorFile.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class PartNamesTest : public ScoreTest {
protected:
    // The parts get the ids 1 to 3, and none of them has a name until a test gives it one.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Staff(2).Parts(3);
    }
    // Gives the staff a full name; its block.
    static int16_t NameStaff(int16_t staff, const std::u16string& name) {
        StaffSpec spec(staff);
        spec.fullName = CreateStaffNameBlock(name, false);
        EXPECT_TRUE(spec.Save(staff));
        return spec.fullName;
    }
    // Returns a copy, so changes to its record stay in the test unless SavePartDefinition is
    // called. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    static SVPartDefinition Part(uint16_t id) {
        SVPartDefinition part;
        EXPECT_TRUE(part.LoadPartDefinition(id));
        return part;
    }
};

TEST_F(PartNamesTest, APartIsNamedByItsBlockItsStaffItsGroupOrByDefault) {
    const int16_t flute = NameStaff(1, u"Flute");
    const int16_t strings = CreateStaffNameBlock(u"Strings", false);
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.fullNameID = strings;
    ASSERT_TRUE(group.Save(1, 0));
    const int16_t own = CreateStaffNameBlock(u"Solo ^ Part", false);
    ASSERT_TRUE(SetPartNameID(1, own));

    SVPartDefinition byStaff = Part(2);
    // A positive source is a staff number and a negative one a group number, so 1 means staff 1
    // and -1 means group 1.
    byStaff.record.nameSource = 1;
    SVPartDefinition byGroup = Part(3);
    byGroup.record.nameSource = -1;
    struct Case {
        const char* what;
        SVPartDefinition part;
        int16_t derivedId, nameId;
        std::u16string name, withoutDefault;
    };
    // Neither byStaff nor byGroup is saved. The last row loads part 3 again and finds it without a
    // source, so it has no name block and gets "Part 3", or nothing when the default isn't wanted.
    const Case cases[] = {
        {"its own block", Part(1), 0, own, u"Solo ^ Part", u"Solo ^ Part"},
        {"after staff 1", byStaff, flute, flute, u"Flute", u"Flute"},
        {"after group 1", byGroup, strings, strings, u"Strings", u"Strings"},
        {"no name", Part(3), 0, 0, u"Part 3", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.part.GetDerivedNameID(), c.derivedId);
        EXPECT_EQ(c.part.GetPartNameID(true), c.nameId);
        EXPECT_EQ(c.part.GetPartName(true, false), c.name);
        EXPECT_EQ(c.part.GetPartName(false, false), c.withoutDefault);
    }
    // With its carets, the name keeps its caret text: the literal caret stays doubled.
    EXPECT_NE(Part(1).GetPartName(true, true).find(u"Solo ^^ Part"), std::u16string::npos);
    // A part without a definition is not named.
    EXPECT_FALSE(SetPartNameID(9, own));
}

TEST_F(PartNamesTest, PartNameTextsAreRecognisedByBlockOrByText) {
    const int16_t flute = NameStaff(1, u"Flute");
    SVPartDefinition byStaff = Part(2);
    byStaff.record.nameSource = 1;
    // Needed here because IsPartNameText is given no part: it can only learn from the stored
    // definitions that staff 1's name is also a part's name.
    ASSERT_TRUE(byStaff.SavePartDefinition());
    const TextBlockDef block(static_cast<uint16_t>(flute));
    const int16_t other = CreateStaffNameBlock(u"Oboe", false);
    struct Case {
        int16_t nameId, tag, number;
        bool named;
    };
    // The first row matches by block. In the third the block is another one, but the tag and
    // number are those of the text behind the flute block, which is enough. Moving the number by
    // 100 loses the match.
    const Case cases[] = {{flute, 0, 0, true},
                          {other, 0, 0, false},
                          {other, block.GetTextTag(), block.GetTextNumber(), true},
                          {other, block.GetTextTag(), static_cast<int16_t>(block.GetTextNumber() + 100), false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPartNameText(c.nameId, c.tag, c.number), c.named) << c.nameId << " " << c.number;
}

TEST_F(PartNamesTest, TheScoreDefinitionIsMadeWhenMissingWithTheNameFont) {
    EXPECT_FALSE(SVPartDefinition().CreateScoreDefinition(u"Mine", true)) << "the score has one";
    // The fixture's score already has a definition, and CreateScoreDefinition refuses to make a
    // second, so it is removed first.
    ASSERT_TRUE(DeleteOtherIncis(OtherTag::PartDefinition, SCORE_PART_ID, 0, kInciToEnd));
    SVPartDefinition score;
    // The empty name is replaced by the default "Score", as the stored definition shows.
    ASSERT_TRUE(score.CreateScoreDefinition(u"", true));
    SVPartDefinition stored = Part(SCORE_PART_ID);
    EXPECT_EQ(stored.record.flags, PartFlag::CreatedScore);
    EXPECT_EQ(stored.record.one, 1);
    EXPECT_EQ(stored.record.assessInstrument, 0);
    EXPECT_EQ(stored.GetPartName(false, false), u"Score");
    STYLED_TEXT_STREAM text;
    // There must be text in the block before a style can be read at position 0.
    ASSERT_GT(text.LoadBlockText(static_cast<uint16_t>(stored.record.nameId)), 0);
    TextStyle style;
    ASSERT_TRUE(text.GetStyleAt(0, &style));
    EXPECT_EQ(style.font.font, MENSORFONT::OfKind(8).font);
    EXPECT_EQ(style.font.size, MENSORFONT::OfKind(8).size);

    // Naming the score makes its definition first when it is missing.
    ASSERT_TRUE(DeleteOtherIncis(OtherTag::PartDefinition, SCORE_PART_ID, 0, kInciToEnd));
    const int16_t block = CreateStaffNameBlock(u"Full Score", false);
    ASSERT_TRUE(SetPartNameID(SCORE_PART_ID, block));
    EXPECT_EQ(Part(SCORE_PART_ID).record.nameId, block);
}

// Files before 2007b46 may lack the score's definition: the upgrade makes it with the default name; a later file's
// upgrade leaves it missing.
TEST_F(PartNamesTest, TheUpgradeOf2007MakesTheScoreDefinition) {
    // The two versions lie on either side of the limit: 0x0C00022D is the last one that gets a
    // definition and 0x0C00022E the first that doesn't.
    for (const uint32_t version : {0x0C00022Du, 0x0C00022Eu}) {
        // Repeated in each pass, because the first pass makes a definition that would hide the
        // result of the second.
        ASSERT_TRUE(DeleteOtherIncis(OtherTag::PartDefinition, SCORE_PART_ID, 0, kInciToEnd));
        ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(version), 0);
        const bool made = version < 0x0C00022E;
        ASSERT_EQ(SVPartDefinition::PartExists(SCORE_PART_ID), made) << std::hex << version;
        if (made) {
            EXPECT_EQ(Part(SCORE_PART_ID).GetPartName(false, false), u"Score");
        }
    }
}

TEST_F(PartNamesTest, TheScoresNameIsSetOnceUnlessForced) {
    ASSERT_TRUE(DeleteOtherIncis(OtherTag::PartDefinition, SCORE_PART_ID, 0, kInciToEnd));
    EXPECT_EQ(GetScoreName(), u"");
    // The definition was deleted above, so setting the name also has to create it.
    EXPECT_TRUE(SetScoreName(u"Symphony", false));
    EXPECT_EQ(Part(SCORE_PART_ID).GetPartName(false, false), u"Symphony");
    // Compared by searching, because the stored form may hold more than the plain letters. Passing
    // this form back unforced counts as no change and returns false, while forcing it sets the
    // name again.
    const std::u16string stored = GetScoreName();
    EXPECT_NE(stored.find(u"Symphony"), std::u16string::npos);
    EXPECT_FALSE(SetScoreName(stored, false));
    EXPECT_TRUE(SetScoreName(stored, true));
    EXPECT_TRUE(SetScoreName(u"Overture", false));
    EXPECT_EQ(Part(SCORE_PART_ID).GetPartName(false, false), u"Overture");
    // An empty name for a score without a name block: unless forced it is the name already; forced, the score
    // gets the default name.
    SVPartDefinition score = Part(SCORE_PART_ID);
    // Zero means that the score has no name block. This has to be saved, as SetScoreName works on
    // the stored definition.
    score.record.nameId = 0;
    ASSERT_TRUE(score.SavePartDefinition());
    EXPECT_FALSE(SetScoreName(u"", false));
    EXPECT_TRUE(SetScoreName(u"", true));
    EXPECT_EQ(Part(SCORE_PART_ID).GetPartName(false, false), u"Score");
}

TEST_F(PartNamesTest, AStaffHasASingleNameOnlyWhenItShowsOne) {
    EXPECT_EQ(GetSingleStaffName(1), 0);
    const int16_t flute = NameStaff(1, u"Flute");
    EXPECT_EQ(GetSingleStaffName(1), flute);
    // This staff does get a name block, but one with an empty text, and that counts as having no
    // name.
    NameStaff(2, u"");
    EXPECT_EQ(GetSingleStaffName(2), 0);
}

TEST_F(PartNamesTest, TheEightBitNameComesFromThePartsOwnBlockOnly) {
    // The curly apostrophe is the one character here that doesn't fit in eight bits. With the
    // unicode argument true its low byte is kept, so U+2019 becomes 0x19.
    const int16_t own = CreateStaffNameBlock(u"Oboe d\u2019amore", false);
    ASSERT_TRUE(SetPartNameID(1, own));
    NameStaff(1, u"Flute");
    SVPartDefinition byStaff = Part(2);
    byStaff.record.nameSource = 1;
    struct Case {
        SVPartDefinition part;
        bool useDefault, unicode;
        std::string name;
    };
    // The expected string is split after \x19 because the "a" of "amore" is a hex digit and would
    // be read as part of the escape. In the byStaff rows "Flute" is passed over: a name taken from
    // a staff gives an empty result or the default.
    const Case cases[] = {
        {Part(1), true, true,
         "Oboe d\x19"
         "amore"},
        {byStaff, false, false, ""},
        {byStaff, true, false, "Part 2"},
        {Part(3), true, true, "Part 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.part.GetPartName8(c.useDefault, kCurrentLayoutVersion, c.unicode), c.name);
    // In the system code page the name keeps its letters.
    EXPECT_EQ(Part(1).GetPartName8(false, kCurrentLayoutVersion, false).substr(0, 6), "Oboe d");
}

} // namespace
