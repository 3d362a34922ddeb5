// The upgrade step that moves each text-repeat definition's default position into the assignments that use it:
// the assignments take both offsets and the definition keeps neither, so that nothing counts twice.

#include "Mensor/File/Upgrade/UpgradeRepeats.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace OlderFilesFixture;

class UpgradeTextRepeatDefinitionsTest : public OlderFilesTest {};

TEST_F(UpgradeTextRepeatDefinitionsTest, TheDefinitionsPositionMovesIntoItsAssignmentsAlone) {
    ScoreRecords r;
    // Definition 3 at (40, -24); its assignment in measure 2, one of definition 4 in measure 5.
    ASSERT_TRUE(r.Other(OtherTag::TextRepeatDef, 3, 0, {40, -24, 1, 12, 0, 0x0021})
                    .Other(OtherTag::TextRepeatDef, 4, 0, {7, 9, 1, 12, 0, 0x0021})
                    .Other(OtherTag::TextRepeatAssign, 2, 0, {0, 0, 1, 3, 0, 0})
                    .Other(OtherTag::TextRepeatAssign, 5, 0, {0, 0, 1, 4, 0, 0})
                    .ok);
    UpgradeTextRepeatDefinitions();
    EXPECT_EQ(Incidents(OtherTag::TextRepeatDef, 3).at(0), (Words12{0, 0, 1, 12, 0, 0x0021}));
    EXPECT_EQ(Incidents(OtherTag::TextRepeatAssign, 2).at(0), (Words12{40, 0, 1, 3, -24, 0}));
    EXPECT_EQ(Incidents(OtherTag::TextRepeatAssign, 5).at(0), (Words12{7, 0, 1, 4, 9, 0}));
}

} // namespace
