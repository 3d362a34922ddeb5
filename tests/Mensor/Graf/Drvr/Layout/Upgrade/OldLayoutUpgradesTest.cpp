// Entries of the 3.x layouts before 3.3 counted notes that were not in use and kept them out of pitch order; staff
// records before 3.5b2 were one incident beside an attribute record. The upgrade counts and orders the notes, and
// makes one staff record of the 36-byte layout of each pair.
#include "Mensor/Graf/Drvr/Layout/Upgrade/OldLayoutUpgrades.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/MensorFile.h"

#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

class OldLayoutUpgradesTest : public ScoreTest {
protected:
    // Runs the upgrade over the document as a file of that layout would.
    static void Upgrade(uint32_t version) { ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(version), 0); }
};

// A note slot: tone code, a mark of its own in the second word, in use or not.
ENTRYNOTE Slot(int16_t tcd, uint16_t mark, bool inUse = true) {
    return {{static_cast<uint16_t>(tcd), mark, static_cast<uint16_t>(inUse ? 0x8000 : 0)}};
}

// Tone codes: the step above bit 4, a flat (bit 3 and size 1) or a sharp (size 1) below.
constexpr int16_t Tone(int step, int alteration = 0) {
    return static_cast<int16_t>((step << 4) | (alteration < 0 ? 0x8 | -alteration : alteration));
}

void StoreEntry(int32_t number, int16_t count, std::initializer_list<ENTRYNOTE> notes) {
    ENTRYREC r{};
    r.number = number;
    r.flags = kEntryValidFlag;
    r.count = count;
    int i = 0;
    for (const ENTRYNOTE& n : notes)
        r.notes[i++] = n;
    ASSERT_TRUE(SaveEntry(r));
}

// The count and the marks of the entry's notes, in their order.
std::vector<int> CountAndMarks(int32_t number) {
    ENTRYREC r{};
    EXPECT_TRUE(LoadEntry(number, r)) << number;
    std::vector<int> out = {r.count};
    for (int i = 0; i < r.count; ++i)
        out.push_back(r.notes[i].words[1]);
    return out;
}

using StaffWords = std::array<int16_t, 18>;

StaffWords StaffRecord(uint16_t staff) {
    StaffWords w{};
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, staff), 3) << staff;
    LoadOtherMultiInci(OtherTag::StaffSpec, staff, 0, w.data(), sizeof w);
    return w;
}

} // namespace

TEST_F(OldLayoutUpgradesTest, NotesInUseAreCountedAndPutInPitchOrder) {
    StoreEntry(1, 3, {Slot(Tone(5), 1), Slot(Tone(2, 1), 2), Slot(Tone(2, -1), 3)});
    StoreEntry(2, 4, {Slot(Tone(3), 1), Slot(Tone(1), 2), Slot(Tone(0), 3, false), Slot(Tone(-2), 4)});
    StoreEntry(3, 2, {Slot(Tone(-1), 1), Slot(Tone(4), 2)});
    FixEntryNoteCounts();
    EXPECT_EQ(CountAndMarks(1), (std::vector<int>{3, 3, 2, 1}));
    EXPECT_EQ(CountAndMarks(2), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(CountAndMarks(3), (std::vector<int>{2, 1, 2}));
}

// The layouts of 3.0 to 3.2 only: the older entries are converted by the steps of their own layout.
TEST_F(OldLayoutUpgradesTest, TheUpgradeFixesTheNotesOf3_0To3_2) {
    for (uint32_t version : {0x03000000u, 0x032FFFFFu, 0x03300000u}) {
        StoreEntry(1, 2, {Slot(Tone(5), 1), Slot(Tone(2), 2)});
        Upgrade(version);
        EXPECT_EQ(CountAndMarks(1), (version < 0x03300000 ? std::vector<int>{2, 2, 1} : std::vector<int>{2, 1, 2}))
            << std::hex << version;
    }
}

TEST_F(OldLayoutUpgradesTest, StaffRecordsTakeTheirAttributeRecords) {
    ScoreRecords r;
    // Staff 1: clefs 2 (low) and 1 (high, chosen by flag 0x8000), three lines; clef 1's offsets add up to 3.
    r.Other(OtherTag::StaffSpec, 1, 0, {0x0102, 0, 0, 0, static_cast<int16_t>(0x9FFF), 0x0123})
        .Other(OtherTag::OldStaffAttributes, 1, 0, {9, 0x0304, 3, 7, 0x0C01, 0x0041})
        .Other(OptionRecord(43), kOptionBlockCmper, 0, {5, -2, 0, 0, 0, 0})
        // Staff 2: no attribute record, clef 0 whose offsets the file lacks.
        .Other(OtherTag::StaffSpec, 2, 0, {0, 0, 0, 0, 0, 0})
        // Staves 3-6: lines -1, -20, 1, and 3 without the lines flag; clef 2's offsets are too large.
        .Other(OtherTag::StaffSpec, 3, 0, {2, 0, 0, 0, 0, 0})
        .Other(OtherTag::OldStaffAttributes, 3, 0, {0, 0, -1, 0, 0, 0x0040})
        .Other(OptionRecord(44), kOptionBlockCmper, 0, {100, 100, 0, 0, 0, 0})
        .Other(OtherTag::StaffSpec, 4, 0, {0, 0, 0, 0, 0, 0})
        .Other(OtherTag::OldStaffAttributes, 4, 0, {0, 0, -20, 0, 0, 0x0040})
        .Other(OtherTag::StaffSpec, 5, 0, {0, 0, 0, 0, 0, 0})
        .Other(OtherTag::OldStaffAttributes, 5, 0, {0, 0, 1, 0, 0, 0x0040})
        .Other(OtherTag::StaffSpec, 6, 0, {0, 0, 0, 0, 0, 0})
        .Other(OtherTag::OldStaffAttributes, 6, 0, {0, 0, 3, 0, 0, 0x0004});
    ASSERT_TRUE(r.ok);
    StaffWords defaults{};
    const StaffSpec spec;
    std::memcpy(defaults.data(), static_cast<const StaffSpecData*>(&spec), sizeof defaults);

    UpgradeStaffSpecsFromIA();

    // The words a record changes from the defaults.
    auto with = [&](std::initializer_list<std::pair<int, int16_t>> changes) {
        StaffWords w = defaults;
        for (const auto& [word, value] : changes)
            w[word] = value;
        return w;
    };
    constexpr auto u = [](int v) { return static_cast<int16_t>(v); };
    EXPECT_EQ(StaffRecord(1), with({{1, 0x0304},
                                    {3, 7},
                                    {4, 0x0C01},
                                    {5, 0x0001},
                                    {6, 0x0102},
                                    {7, 0},
                                    {8, 3},
                                    {10, u(0x8FFF)},
                                    {11, 0x0123},
                                    {12, 0x0303},
                                    {13, 0x0303},
                                    {14, 3}}));
    EXPECT_EQ(StaffRecord(2), with({{6, 0}, {7, 0}, {8, 5}, {12, u(0xFCFC)}, {13, u(0xFCFC)}, {14, -4}}));
    // One custom line: line 11 (10 - d), the offset 24 * |d| - 24; d below -16 counts as -16.
    EXPECT_EQ(StaffRecord(3),
              with({{6, 2}, {7, u(0x0001)}, {8, 1 << 0}, {9, 0}, {12, 0x7F7F}, {13, 0x7F7F}, {14, 127}}));
    EXPECT_EQ(StaffRecord(4),
              with({{6, 0}, {7, 0x0001}, {8, u(1 << 15)}, {9, 360}, {12, u(0xFCFC)}, {13, u(0xFCFC)}, {14, -4}}));
    EXPECT_EQ(StaffRecord(5),
              with({{0, -48}, {6, 0}, {7, 0x0001}, {8, 1 << 2}, {9, 48}, {12, u(0xFCFC)}, {13, u(0xFCFC)}, {14, -4}}));
    EXPECT_EQ(StaffRecord(6), with({{5, 0x0004}, {6, 0}, {7, 0}, {8, 5}, {12, u(0xFCFC)}, {13, u(0xFCFC)}, {14, -4}}));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldStaffAttributes, 1, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldStaffAttributes, 6, 0));
}

// Files from 3.5b2 on keep their attribute records.
TEST_F(OldLayoutUpgradesTest, TheUpgradeTakesTheAttributeRecordsBefore3_5b2) {
    for (uint32_t version : {0x03500201u, 0x03500202u}) {
        ASSERT_TRUE(ScoreRecords()
                        .Other(OtherTag::StaffSpec, 1, 0, {0, 0, 0, 0, 0, 0})
                        .Other(OtherTag::OldStaffAttributes, 1, 0, {0, 0, 3, 0, 0, 0x0040})
                        .ok);
        Upgrade(version);
        EXPECT_EQ(OtherInciExists(OtherTag::OldStaffAttributes, 1, 0), version >= 0x03500202) << std::hex << version;
    }
}
