// Files of the layouts of 2000 to 2002 opened: the marker record's flags and the staves' repeat-dot bit, the older
// chord records, the staff groups, the default clef metatools and the slur option, each up to the version that
// wrote the newer form, and kept as they are from it on.

#include "Mensor/File/Upgrade/UpgradeSteps2000.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeSteps2000Test : public OlderFilesTest {
protected:
    int OpenVersion(uint32_t version, const Bytes& others, const Bytes& details) {
        return Open(OlderScoreFile({version, version, version}, Container::Zlib, others, details));
    }
};

std::vector<Words10> DetailIncidents(int16_t tag, uint16_t c1, uint16_t c2) {
    std::vector<Words10> out;
    for (int16_t i = 0; i < CountDetailIncis(tag, c1, c2); ++i) {
        Words10 w{};
        LoadDetailInci(tag, c1, c2, i, w.data());
        out.push_back(w);
    }
    return out;
}

// 2000b7: the marker record goes and its flags (without 0x3000) reach option record 15, whose word 1 the 2000b5
// step of 2001 then makes 1 when bit 7 is set; every staff's lower repeat-dot bit becomes its upper one's, and the
// staff record keeps its three incidents.
TEST_F(UpgradeSteps2000Test, MarkerFlagsMoveToTheOptionsAndStavesGetTheirLowerDotBit) {
    const struct {
        uint32_t version;
        int16_t markerFlags;
        int16_t optionWord1;
        uint16_t staff1Flags, staff2Flags;
    } rows[] = {
        {0x05000006, static_cast<int16_t>(0x3080), 1, 0x8040, 0x0001},
        {0x05000006, 0x3000, 0, 0x8040, 0x0001},
        // From 2000b7 on the marker stays and the staves keep their bits.
        {0x05000007, static_cast<int16_t>(0x3080), 0, 0x0040, 0x8001},
    };
    for (const auto& row : rows) {
        Bytes others = OtherRecord(OtherTag::TagCS, 1, {0, 0, 0, 0, 0, row.markerFlags});
        for (int16_t i = 0; i < 3; ++i) {
            others +=
                OtherRecord(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, i == 0 ? int16_t{0x0040} : int16_t{0}}, false, i);
            others +=
                OtherRecord(OtherTag::StaffSpec, 2, {0, 0, 0, 0, 0, i == 0 ? int16_t(0x8001) : int16_t{0}}, false, i);
        }
        ASSERT_EQ(OpenVersion(row.version, others, ""), 0) << std::hex << row.version;
        EXPECT_EQ(OtherInciExists(OtherTag::TagCS, 1, 0), row.version >= 0x05000007) << std::hex << row.version;
        IncidentWords options;
        LoadOptionRecord(OptionRecord(15), options);
        EXPECT_EQ(options.w[1], row.optionWord1) << std::hex << row.version << " " << row.markerFlags;
        for (const auto& [staff, flags] : {std::pair{1, row.staff1Flags}, std::pair{2, row.staff2Flags}}) {
            const std::vector<Words12> spec = Incidents(OtherTag::StaffSpec, static_cast<uint16_t>(staff));
            ASSERT_EQ(spec.size(), 3u) << staff;
            EXPECT_EQ(static_cast<uint16_t>(spec[0][5]) & 0x8041, flags) << std::hex << row.version << " " << staff;
        }
    }
}

// 2000b12: each older chord (one incident) is appended to the entry's chords (two incidents) under its key, the
// fields it lacked 0; the older chord records go.
TEST_F(UpgradeSteps2000Test, OlderChordsBecomeChordsOfTheirEntries) {
    const Bytes details = DetailRecord(DetailTag::EntryChord, 0, 5, {1, 2, 3, 4, 5}, false, 0) +
                          DetailRecord(DetailTag::EntryChord, 0, 5, {6, 7, 8, 9, 10}, false, 1) +
                          DetailRecord(DetailTag::OldChord, 0, 5, {0x20E0, 0x0020, 11, 12, 13}, false, 0) +
                          DetailRecord(DetailTag::OldChord, 0, 5, {0x2001, 0, 14, 15, 16}, false, 1) +
                          DetailRecord(DetailTag::OldChord, 1, 2, {0x2002, 0, 17, 18, 19});
    ASSERT_EQ(OpenVersion(0x0500000B, "", details), 0);
    EXPECT_FALSE(DetailInciExists(DetailTag::OldChord, 0, 5, 0));
    EXPECT_FALSE(DetailInciExists(DetailTag::OldChord, 1, 2, 0));
    EXPECT_EQ(DetailIncidents(DetailTag::EntryChord, 0, 5),
              (std::vector<Words10>{
                  {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {0x20E0, 0x0020, 11, 12, 13}, {}, {0x2001, 0, 14, 15, 16}, {}}));
    EXPECT_EQ(DetailIncidents(DetailTag::EntryChord, 1, 2), (std::vector<Words10>{{0x2002, 0, 17, 18, 19}, {}}));

    ASSERT_EQ(OpenVersion(0x0500000C, "", DetailRecord(DetailTag::OldChord, 1, 2, {0x2002, 0, 17, 18, 19})), 0);
    EXPECT_EQ(DetailIncidents(DetailTag::OldChord, 1, 2), (std::vector<Words10>{{0x2002, 0, 17, 18, 19}}));
    EXPECT_EQ(CountDetailIncis(DetailTag::EntryChord, 1, 2), 0);
}

// 2000b260: a staff group of 40 bytes is saved as a group is, its last 32-bit word 0; a shorter record stays.
TEST_F(UpgradeSteps2000Test, FullStaffGroupsAreSavedAgainWithTheirLastWordCleared) {
    const Words10 tail = {0, 0, 1, 0x7FFF, 0x1234};
    const Words10 last = {0, 0, 0, 0x5678, 0x1234};
    for (const uint32_t version : {0x05000103u, 0x05000104u}) {
        Bytes details;
        for (int16_t i = 0; i < 3; ++i) {
            details += DetailRecord(DetailTag::StaffGroup, 0, 1, {static_cast<int16_t>(i + 1), 3, 0, 0, 0}, false, i);
            details += DetailRecord(DetailTag::StaffGroup, 0, 2, {static_cast<int16_t>(i + 1), 3, 0, 0, 0}, false, i);
        }
        details += DetailRecord(DetailTag::StaffGroup, 0, 1, tail, false, 3);
        details += DetailRecord(DetailTag::StaffGroup, 1, 4, last, false, 0);
        ASSERT_EQ(OpenVersion(version, "", details), 0);
        const bool resaved = version < 0x05000104;
        const std::vector<Words10> full = DetailIncidents(DetailTag::StaffGroup, 0, 1);
        ASSERT_EQ(full.size(), 4u);
        EXPECT_EQ(full[3], (resaved ? Words10{0, 0, 1, 0, 0} : tail)) << std::hex << version;
        EXPECT_EQ(full[0], (Words10{1, 3, 0, 0, 0}));
        EXPECT_EQ(DetailIncidents(DetailTag::StaffGroup, 0, 2).size(), 3u);
        EXPECT_EQ(DetailIncidents(DetailTag::StaffGroup, 1, 4), std::vector<Words10>{last});
    }
}

// 2001b8: the keys 1 to 9 recall clefs 0 to 8 and the keys A to G clefs 9 to 15.
TEST_F(UpgradeSteps2000Test, TheDefaultClefMetatoolsAreWritten) {
    ASSERT_EQ(OpenVersion(0x06000007, "", ""), 0);
    const char keys[] = "123456789ABCDEFG";
    for (int clef = 0; clef < 16; ++clef)
        EXPECT_EQ(Incidents(OtherTag::MetaClef, static_cast<uint16_t>(keys[clef])),
                  (std::vector<Words12>{Words12{static_cast<int16_t>(clef)}}))
            << keys[clef];
    EXPECT_EQ(CountOtherIncis(OtherTag::MetaClef, 'H'), 0);

    ASSERT_EQ(OpenVersion(0x06000008, "", ""), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::MetaClef, '1'), 0);
}

// 2002b3: the slur option is off when an entry holds a typed slur, on otherwise; an option record that is missing
// is not made.
TEST_F(UpgradeSteps2000Test, TheSlurOptionFollowsTheSlursOfEntries) {
    // The option records as the file holds them, the option set the other way.
    auto optionRecords = [](int16_t option) {
        const int16_t options = static_cast<int16_t>(kOptions), v = option ? 0 : 1;
        return OtherRecord(OptionRecord(65), options, {1, 2, 3, 4, 5, v}) +
               OtherRecord(OptionRecord(67), options, {1, 2, 3, v, 5, 6});
    };
    // A shape record's first incident: the type, then the flags low half first.
    auto shape = [](int16_t id, int16_t type, int16_t flags) {
        return OtherRecord(OtherTag::SmartShape, id, {type, flags, 0, 1, 2, 0});
    };
    const struct {
        const char* what;
        Bytes shapes;
        int16_t option;
    } rows[] = {
        {"an up slur", shape(3, 1, int16_t(0x8000)), 0},
        {"a dashed automatic slur", shape(3, 16, int16_t(0x8200)), 0},
        {"a hairpin", shape(3, 2, int16_t(0x8000)), 1},
        {"an untyped slur", shape(3, 0, 0), 1},
        {"a slur that no entry names", shape(4, 0, int16_t(0x8000)), 1},
    };
    const Bytes marks = DetailRecord(DetailTag::SmartShapeEntryMark, 0, 7, {3});
    for (const auto& row : rows) {
        ASSERT_EQ(OpenVersion(0x07000202, optionRecords(row.option) + row.shapes, marks), 0) << row.what;
        IncidentWords o65, o67;
        ASSERT_TRUE(LoadOptionRecord(OptionRecord(65), o65));
        ASSERT_TRUE(LoadOptionRecord(OptionRecord(67), o67));
        EXPECT_EQ(o65.w[5], row.option) << row.what;
        EXPECT_EQ(o67.w[3], row.option) << row.what;
    }
    // From 2002b3 on the option stays as the file has it.
    ASSERT_EQ(OpenVersion(0x07000203, optionRecords(1) + shape(3, 2, int16_t(0x8000)), marks), 0);
    IncidentWords o65, o67;
    LoadOptionRecord(OptionRecord(65), o65);
    LoadOptionRecord(OptionRecord(67), o67);
    EXPECT_EQ(o65.w[5], 0);
    EXPECT_EQ(o67.w[3], 0);
}

TEST_F(UpgradeSteps2000Test, TheSlurOptionMakesNoOptionRecord) {
    SetSmartShapeOption();
    EXPECT_FALSE(OptionRecordExists(OptionRecord(65)));
    EXPECT_FALSE(OptionRecordExists(OptionRecord(67)));
}

} // namespace
