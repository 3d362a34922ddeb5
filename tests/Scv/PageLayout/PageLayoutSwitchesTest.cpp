// The page layout tool's switches in the program options: the two margins windows' visibility and the page format
// redefinition, kept in their slots, the redefinition answered and stored as off while a linked part is current.

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class PageLayoutSwitchesTest : public ScoreTest {
protected:
    static std::array<int32_t, kProgramOptionSlots> Gathered() {
        std::array<int32_t, kProgramOptionSlots> slots{};
        GatherProgramOptions(slots.data());
        return slots;
    }
    ScoreBuilder builder;
};

} // namespace

TEST_F(PageLayoutSwitchesTest, TheSwitchesStartAsTheProgramsFirstRunHasThemAndKeepTheirSlots) {
    EXPECT_EQ(GetSystemMarginsWindowWasShown(), 0);
    EXPECT_EQ(GetPageMarginsWindowWasShown(), 0);
    EXPECT_TRUE(GetPageEditsUpdatePageFormat());
    SetSystemMarginsWindowWasShown(1);
    SetPageEditsUpdatePageFormat(0);
    auto slots = Gathered();
    EXPECT_EQ(slots[OptionSlot::SystemMarginsWindowWasShown], 1);
    EXPECT_EQ(slots[OptionSlot::PageMarginsWindowWasShown], 0);
    EXPECT_EQ(slots[OptionSlot::PageEditsUpdatePageFormat], 0);
    // Loaded: any stored number other than 0 sets a switch.
    slots[OptionSlot::SystemMarginsWindowWasShown] = 0;
    slots[OptionSlot::PageMarginsWindowWasShown] = 7;
    slots[OptionSlot::PageEditsUpdatePageFormat] = 3;
    ApplyProgramOptions(slots.data(), false);
    EXPECT_EQ(GetSystemMarginsWindowWasShown(), 0);
    EXPECT_EQ(GetPageMarginsWindowWasShown(), 1);
    EXPECT_TRUE(GetPageEditsUpdatePageFormat());
}

TEST_F(PageLayoutSwitchesTest, ALinkedPartCurrentAnswersAndStoresTheRedefinitionAsOff) {
    builder.Measures(1).Staff(1).Parts(1);
    SetPageEditsUpdatePageFormat(1);
    SetCurrentPart(1, false);
    EXPECT_FALSE(GetPageEditsUpdatePageFormat());
    EXPECT_EQ(Gathered()[OptionSlot::PageEditsUpdatePageFormat], 0) << "the next start has it off";
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_TRUE(GetPageEditsUpdatePageFormat()) << "the switch itself stayed on";
    EXPECT_EQ(Gathered()[OptionSlot::PageEditsUpdatePageFormat], 1);
}
