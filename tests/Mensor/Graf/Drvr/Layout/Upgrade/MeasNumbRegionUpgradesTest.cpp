// The upgrade steps of the measure numbering: overlapping regions of the oldest layout merged, the older number
// positions and enclosures made individual positions, the regions rewritten in the 2010 layout with their
// positions rescaled by their systems' stretch, and the alignment bits of the early 2010 regions repaired.

#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionUpgrades.h"

#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using RegionA = MeasNumbRegion_PreScv2010b23;
using RegionB = MeasNumbRegion_Scv2010b23;

constexpr uint16_t kHasIndividualPositions = 0x0400, kOldNumberShown = 0x0800;

template <class Region> void StoreRegion(int index, const Region& region) {
    ASSERT_GT(SaveOtherMultiInci(OtherTag::MeasNumbRegion, static_cast<uint16_t>(index + 1), 0, &region, sizeof region),
              0);
}

RegionA OldestRegion(int16_t start, int16_t end, int16_t first, uint16_t flags = 0x0080) {
    RegionA region;
    region.startMeas = start;
    region.endMeas = end;
    region.offset = first;
    region.base = 10;
    region.startChar = u'0';
    region.flags = flags;
    region.enclosure[5] = 2;
    region.startWith = 9;
    return region;
}

// Start, end, first number and region number of every stored region of the oldest layout.
std::vector<std::array<int16_t, 4>> OldestRegions() {
    std::vector<std::array<int16_t, 4>> out;
    RegionA region;
    for (int index = 0; region.Load(index) && region.startMeas != 0; ++index)
        out.push_back({region.startMeas, region.endMeas, region.offset, region.region});
    return out;
}

// The number-position flags of the measure (the builder's measures have a positioning mode besides).
uint16_t AuxFlags(int measure) {
    int16_t words[kUpgradeMeasureSpecWords] = {};
    LoadMeasureSpecForUpgrade(measure, words);
    return static_cast<uint16_t>(words[4] & (kHasIndividualPositions | kOldNumberShown | 0x0200));
}

void SetAuxFlags(int measure, uint16_t flags) {
    int16_t words[kUpgradeMeasureSpecWords] = {};
    ASSERT_TRUE(LoadMeasureSpecForUpgrade(measure, words));
    words[4] = static_cast<int16_t>(words[4] | flags);
    ASSERT_TRUE(SaveMeasureSpecForUpgrade(measure, words));
}

} // namespace

// Against an earlier region over measures 5 to 19: a later region over 1 to 29 is split around it, one over 7 to 19
// goes, one over 7 to 24 starts after it; numbers follow the list, the numeric style counts from one.
TEST_F(ScoreTest, OverlappingRegionsOfTheOldestLayoutAreMerged) {
    ScoreBuilder().Measures(40);
    RegionA earlier = OldestRegion(5, 20, 1, 0);
    earlier.flags |= 0x0800; // keeps its enclosure
    StoreRegion(0, earlier);
    StoreRegion(1, OldestRegion(1, 30, 1));
    StoreRegion(2, OldestRegion(7, 20, 7));
    StoreRegion(3, OldestRegion(7, 25, 7));
    MergeOverlappingMeasNumbRegions();
    // The two parts after the earlier region overlap in turn: the shorter one goes.
    EXPECT_EQ(OldestRegions(), (std::vector<std::array<int16_t, 4>>{{5, 20, 0, 1}, {1, 5, 1, 2}, {20, 30, 20, 3}}));
    RegionA first, second;
    ASSERT_TRUE(first.Load(0));
    ASSERT_TRUE(second.Load(1));
    EXPECT_EQ(first.flags, 0x0080);
    EXPECT_EQ(first.enclosure[5], 2);
    EXPECT_EQ(first.startWith, 0);
    EXPECT_EQ(second.flags, 0x0080);
    EXPECT_EQ(second.enclosure[5], 0);
}

// Older positions become positions of the region covering their measure, with the measure's older flags; older
// enclosures become enclosures of every staff's position; a measure no region covers loses its positions.
TEST_F(ScoreTest, OlderNumberPositionsAndEnclosuresBecomeIndividualPositions) {
    ScoreBuilder().Measures(4).Staff(1).Staff(2);
    RegionA region = OldestRegion(1, 3, 0);
    region.region = 4;
    StoreRegion(0, region);
    SetAuxFlags(2, kOldNumberShown);
    ASSERT_TRUE(SaveOtherInci(OtherTag::OldMeasNumbPosition, 2, 0, std::array<int16_t, 6>{1, 0, 10, 20, 30, 0}.data()));
    ASSERT_TRUE(SaveOtherInci(OtherTag::OldMeasNumbPosition, 2, 1, std::array<int16_t, 6>{2, 0, 1, 2, 3, 0}.data()));
    ASSERT_TRUE(SaveOtherInci(OtherTag::OldMeasNumbPosition, 4, 0, std::array<int16_t, 6>{1, 0, 5, 5, 5, 0}.data()));
    ASSERT_TRUE(SaveOtherInci(OtherTag::MeasureNumberEnclosure, 1, 0, std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}.data()));
    ConvertMeasureNumberingToRegions();

    MeasNumbIndivPos p;
    ASSERT_TRUE(p.LoadAt(1, 2, 0));
    EXPECT_EQ((std::array<int16_t, 4>{p.region, p.xOffset, p.yOffset, p.secondXOffset}),
              (std::array<int16_t, 4>{4, 10, 20, 30}));
    EXPECT_EQ(p.flags, MeasNumbIndivPos::kShown);
    ASSERT_TRUE(p.LoadAt(2, 2, 0));
    EXPECT_EQ(p.xOffset, 1);
    EXPECT_FALSE(p.LoadAt(1, 4, 0));
    for (int16_t staff : {1, 2}) {
        ASSERT_TRUE(p.LoadAt(staff, 1, 0)) << staff;
        EXPECT_EQ(p.region, 4);
        EXPECT_EQ(p.flags, MeasNumbIndivPos::kOwnEnclosure);
        EXPECT_EQ((std::array<int16_t, 6>{p.enclosure[0], p.enclosure[1], p.enclosure[2], p.enclosure[3],
                                          p.enclosure[4], p.enclosure[5]}),
                  (std::array<int16_t, 6>{1, 2, 3, 4, 5, 6}));
    }
    EXPECT_EQ(AuxFlags(1), kHasIndividualPositions);
    EXPECT_EQ(AuxFlags(2), kHasIndividualPositions);
    EXPECT_EQ(AuxFlags(4), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::OldMeasNumbPosition, 2), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::MeasureNumberEnclosure, 1), 0);
}

// The regions are stored in the 2010 layout; positions of a region shown at system starts are rescaled by their
// system's stretch (80%) from the block's offset, except in the system's first measure.
TEST_F(ScoreTest, OldestRegionsAreStoredIn2010LayoutAndTheirPositionsRescaled) {
    ScoreBuilder().Measures(8).Staff(1);
    RegionA region = OldestRegion(1, 9, 0, 0x0080 | 0x8000);
    region.region = 1;
    region.xdisp = 10;
    StoreRegion(0, region);
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 6;
    system.SetHorzPercent(8000);
    ASSERT_TRUE(system.Save(1));
    MeasNumbIndivPos position;
    position.region = 1;
    position.xOffset = 30;
    position.secondXOffset = 50;
    position.yOffset = 7;
    for (int16_t measure : {1, 3, 7})
        ASSERT_TRUE(position.Append(1, measure));

    ConvertMeasNumbRegionsToScv2010b23();

    RegionB stored;
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.startMeas, 1);
    EXPECT_EQ(stored.endMeas, 9);
    EXPECT_EQ(stored.scoreData.startxdisp, 10);
    auto offsets = [](int16_t measure) {
        MeasNumbIndivPos p;
        p.LoadAt(1, measure, 0);
        return std::array<int16_t, 3>{p.xOffset, p.yOffset, p.secondXOffset};
    };
    EXPECT_EQ(offsets(1), (std::array<int16_t, 3>{30, 7, 50}));
    EXPECT_EQ(offsets(3), (std::array<int16_t, 3>{40, 7, 65}));
    EXPECT_EQ(offsets(7), (std::array<int16_t, 3>{30, 7, 50})); // in no system
}

TEST_F(ScoreTest, AlignmentFieldsOfEarly2010RegionsAreRepaired) {
    ScoreBuilder().Measures(2);
    RegionB region;
    region.startMeas = 1;
    region.endMeas = 3;
    region.scoreData.flags = 0x0040 | 0x0001 | 0x0008 | 0x0020;
    region.scoreData.flags2 = 0x00FD;
    region.partData.flags = 0x0003;
    StoreRegion(0, region);
    FixMeasNumbRegionBitsScv2010b23();
    RegionB stored;
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.scoreData.flags2, 0x01 | 0xA4);
    EXPECT_EQ(stored.partData.flags2, 0x000C);
    EXPECT_EQ(stored.scoreData.flags, 0x0069);
}

// The region list of the layouts before 3.0: each incident pair becomes a region of the oldest stored layout; a
// region with an enclosure shape converts the enclosures of its measures (measured in its font), one without
// loses them.
TEST_F(ScoreTest, TheOldestRegionListBecomesRegions) {
    struct Drawing : DrawingServices {
        bool GetCurrentFont(MENSORFONT& f) override {
            f = font;
            return true;
        }
        void SetCurrentFont(const MENSORFONT& f) override {
            font = f;
            fonts.push_back(f);
        }
        float GetCharWidth(int32_t) override { return 0; }
        MENSORFONT font{1, 10, 0};
        std::vector<MENSORFONT> fonts;
    } drawing;
    DrawingServices* previous = RegisterSubsystem<DrawingServices>(&drawing);
    ScoreBuilder().Measures(10);
    auto put = [](int16_t tag, uint16_t cmper, int16_t inci, std::array<int16_t, 6> words) {
        ASSERT_TRUE(SaveOtherInci(tag, cmper, inci, words.data()));
    };
    put(OtherTag::MeasNumbRegion, 0, 0, {1, 5, 2, u'0', 10, 0x0312});
    put(OtherTag::OldMeasNumbRegionRest, 0, 0, {5, 40, (12 << 8) | 3, 1, 2, 0x4142});
    put(OtherTag::MeasNumbRegion, 0, 1, {5, 9, 0, u'0', 10, 0x0080});
    put(OtherTag::MeasureNumberEnclosure, 2, 0, {1, 2, 3, 2, 1, 50});
    put(OtherTag::MeasureNumberEnclosure, 6, 0, {1, 2, 3, 0, 0, 50});
    put(OtherTag::MeasureNumberEnclosure, 9, 0, {4, 4, 4, 0, 0, 0});

    ConvertMeasureNumberRecords();
    RegisterSubsystem<DrawingServices>(previous);

    RegionA first, second;
    ASSERT_TRUE(first.Load(0));
    ASSERT_TRUE(second.Load(1));
    EXPECT_EQ(
        (std::array<int16_t, 9>{first.font.font, first.font.size, static_cast<int16_t>(first.font.efx), first.startMeas,
                                first.endMeas, first.incidence, first.offset, first.xdisp, first.ydisp}),
        (std::array<int16_t, 9>{3, 12, 2, 1, 5, 2, 1, 5, 40}));
    EXPECT_EQ(std::string(first.prefix), "AB");
    EXPECT_EQ(first.flags, 0x0012 | 0x0800);
    EXPECT_EQ(first.enclosure[5], 0x1000 | 3);
    EXPECT_EQ(second.flags, 0x0080);
    EXPECT_EQ(second.enclosure[5], 0x1000);
    // Width 0, margins 3 on each side at the ratio 2/1: an inset of 6; 50 percent as 128/256.
    std::array<int16_t, 6> e{};
    ASSERT_TRUE(LoadOtherInci(OtherTag::MeasureNumberEnclosure, 2, 0, e.data()));
    EXPECT_EQ(e, (std::array<int16_t, 6>{1, 2, 3, 6, 128, 3}));
    EXPECT_FALSE(OtherInciExists(OtherTag::MeasureNumberEnclosure, 6, 0));
    EXPECT_TRUE(OtherInciExists(OtherTag::MeasureNumberEnclosure, 9, 0)); // no region of the list covers it
    EXPECT_FALSE(drawing.fonts.empty());
    EXPECT_EQ(drawing.fonts.front().font, 3);
    EXPECT_FALSE(OtherInciExists(OtherTag::MeasNumbRegion, 0, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldMeasNumbRegionRest, 0, 0));
}
