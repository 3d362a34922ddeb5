// Frame holders, mid-measure clef lists and blocks stored across detail incidents.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"

#include <array>
#include <string>

namespace {

// Saves holders, clef lists and blocks of data, then reads them back through the same classes or
// as raw incidents of five words, ten bytes each. A holder is keyed by staff and measure, and its
// clef field holds either a clef or, with the ClefList flag, the id of a separately stored list.
// Tests that care about layout write or read single incidents directly, which ties them to the
// position of each word. The later tests cover the older layouts and the operations that run over
// many holders: replacing a clef and separating shared lists.
constexpr int16_t kHolder = DetailTag::FrameHolder;
// Blocks and strings are stored under the same tag as holders, so their key pairs stand where a
// holder has its staff and measure.
constexpr int16_t kBlockTag = DetailTag::FrameHolder;

class FrameHolderTest : public ScoreTest {};

// The option is set to 60 after the holder was saved with 0, so the replacement happens on
// loading. Saving what was read then fixes the 60 in the record, where later changes of the option
// no longer reach it.
TEST_F(FrameHolderTest, AStoredZeroPercentReadsAsTheDocumentOption) {
    GFHOLD holder;
    EXPECT_EQ(holder.data.clefPercent, kDefaultClefChangePercent);
    holder.data.clefPercent = 0;
    holder.data.clef = 3;
    holder.SetFrame(2, 9);
    ASSERT_TRUE(holder.Save(4, 7));
    SetClefChangePercent(60);
    GFHOLD read(4, 7);
    EXPECT_EQ(read.data.clefPercent, 60);
    EXPECT_EQ(read.data.clef, 3);
    EXPECT_EQ(read.GetFrame(2), 9);
    EXPECT_EQ(read.CountFrames(), 1);
    // Saved again, the option's value is written rather than 0.
    read.Save(4, 7);
    std::array<int16_t, 5> first{};
    LoadDetailInci(kHolder, 4, 7, 0, first.data());
    EXPECT_EQ(first[2], 60);
}

// A holder needs more than the one incident stored here. The failed load must leave neither the
// clef 5 from the partial record nor the 9 set before, but a cleared holder with the default
// percent.
TEST_F(FrameHolderTest, ATruncatedHolderFailsToLoadAndReadsCleared) {
    std::array<int16_t, 5> first{5, 0, 80, 1, 2};
    ASSERT_TRUE(SaveDetailInci(kHolder, 1, 1, 0, first.data()));
    GFHOLD holder;
    holder.data.clef = 9;
    EXPECT_FALSE(holder.Load(1, 1));
    EXPECT_EQ(holder.data.clef, 0);
    EXPECT_EQ(holder.CountFrames(), 0);
    EXPECT_EQ(holder.data.clefPercent, kDefaultClefChangePercent);
}

TEST_F(FrameHolderTest, SavingAnUnchangedHolderWritesNothing) {
    GFHOLD holder;
    holder.SetFrame(0, 1);
    ASSERT_TRUE(holder.Save(1, 1));
    // Opened after the first save, so that this write is not counted among the step's changes.
    uint32_t step = StartEditTransaction(4100);
    ASSERT_NE(step, 0u);
    // True also when there was nothing to write; the change count shows the difference.
    EXPECT_TRUE(holder.SaveIfChanged(1, 1));
    EXPECT_EQ(CountCurrentStepChanges(), 0);
    holder.SetFrame(1, 2);
    EXPECT_TRUE(holder.SaveIfChanged(1, 1));
    EXPECT_GT(CountCurrentStepChanges(), 0);
    EndEditTransaction(false, true);
    EXPECT_EQ(GFHOLD(1, 1).GetFrame(1), 2);
}

TEST_F(FrameHolderTest, AHolderThatDropsItsClefListDeletesTheStoredList) {
    CLEFLIST list;
    list.Append(CLEFENUM{2, 0, 0, 100, 0, 0});
    list.Append(CLEFENUM{1, EIGHTH, 0, 75, 0, 0});
    int16_t id = GetFreeClefListId();
    ASSERT_EQ(id, 1);
    ASSERT_TRUE(list.Save(id));
    GFHOLD holder;
    holder.data.clef = id;
    holder.data.flag = HolderFlag::ClefList;
    holder.Save(1, 1);
    EXPECT_TRUE(holder.HasClefList());
    CLEFENUM entry;
    // Indexes count from 0: entry 1 is the second and last of the list, and 2 is past its end.
    ASSERT_TRUE(LoadClefListEntry(holder, 1, entry));
    EXPECT_EQ(entry.clefMdur, EIGHTH);
    EXPECT_FALSE(LoadClefListEntry(holder, 2, entry));
    GFHOLD plain = holder;
    plain.data.flag = 0;
    plain.data.clef = 0;
    // The stored holder still names the list while the new one does not, so saving deletes the
    // list too; otherwise it would stay behind with no holder using it.
    EXPECT_TRUE(plain.SaveIfChanged(1, 1));
    EXPECT_FALSE(ClefListExists(id));
    EXPECT_EQ(GFHOLD(1, 1).data.flag, 0);
}

// Each mode is set over a word of all ones, which shows that bits of the other modes are cleared
// and not just added to. Mode 3 is none of the known ones and counts as normal.
TEST_F(FrameHolderTest, DisplayModesOfHoldersAndClefChanges) {
    struct Case {
        int mode;
        uint16_t holderBits;
        uint16_t entryBits;
    } cases[] = {{kClefNormal, 0, 0}, {kClefHidden, 0x0010, 0x0002}, {kClefForced, 0x0020, 0x0008}, {3, 0, 0}};
    for (const Case& c : cases) {
        GFHOLD holder;
        holder.data.flag = 0xFFFF;
        holder.SetClefDisplayMode(c.mode);
        EXPECT_EQ(holder.data.flag & HolderFlag::ClefModeMask, c.holderBits) << c.mode;
        CLEFENUM entry;
        entry.flags = 0xFFFF;
        entry.SetClefDisplayMode(c.mode);
        EXPECT_EQ(entry.flags & (CLEFENUM::kHidden | CLEFENUM::kForced), c.entryBits) << c.mode;
        EXPECT_EQ(holder.GetClefDisplayMode(), c.mode == 3 ? kClefNormal : c.mode);
    }
    GFHOLD both;
    // Hidden and forced at once contradict each other and read as normal.
    both.data.flag = HolderFlag::ClefModeMask;
    EXPECT_TRUE(both.IsClefNormal());
}

// By position the list is clef 1 at 0, forced clef 1 and clef 3 both at EIGHTH, and clef 1 at
// QUARTER. Clef 3 goes because its position is taken by the change appended earlier, and the one
// at QUARTER because clef 1 already applies. The forced change repeats clef 1 too but stays.
TEST_F(FrameHolderTest, SortingAClefListDropsChangesAtTakenPositionsAndRepeatedClefs) {
    CLEFLIST list;
    list.Append(CLEFENUM{1, QUARTER, 0, 0, 0, 0});
    list.Append(CLEFENUM{1, 0, 0, 0, 0, 0});
    list.Append(CLEFENUM{1, EIGHTH, 0, 0, 0, CLEFENUM::kForced});
    list.Append(CLEFENUM{3, EIGHTH, 0, 0, 0, 0});
    EXPECT_TRUE(list.SortAndClean(true));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].clefMdur, 0);
    EXPECT_EQ(list[1].clefMdur, EIGHTH);
    EXPECT_TRUE(list[1].IsClefForced());
    EXPECT_FALSE(list.SortAndClean(true));
}

TEST_F(FrameHolderTest, HoldersAreWalkedInStaffAndMeasureOrder) {
    GFHOLD holder;
    for (auto [staff, measure] : {std::pair{2, 1}, {1, 3}, {1, 1}, {3, 2}})
        holder.Save(static_cast<int16_t>(staff), static_cast<int16_t>(measure));
    std::string order;
    int16_t staff = 0, measure = 0;
    // Starting from 0/0, each call moves both variables to the next holder found. When none is
    // left they stay on the last one, 3/2, from which FindPrevious can go on.
    while (GFHOLD::FindNext(staff, measure))
        order += std::to_string(staff) + "/" + std::to_string(measure) + " ";
    EXPECT_EQ(order, "1/1 1/3 2/1 3/2 ");
    EXPECT_EQ(staff, 3);
    EXPECT_TRUE(GFHOLD::FindPrevious(staff, measure));
    EXPECT_EQ(staff, 2);
    measure = 1;
    EXPECT_TRUE(GFHOLD::FindNextInStaff(1, measure));
    EXPECT_EQ(measure, 3);
    EXPECT_FALSE(GFHOLD::FindNextInStaff(1, measure));
    EXPECT_EQ(measure, 3);
    EXPECT_TRUE(MoveGFHOLD(3, 2, 3, 5));
    EXPECT_FALSE(GFHOLD::Exists(3, 2));
    EXPECT_TRUE(GFHOLD::Exists(3, 5));
    // The holder has already moved away from 3/2, so there is nothing left to move.
    EXPECT_FALSE(MoveGFHOLD(3, 2, 3, 6));
}

TEST_F(FrameHolderTest, OlderHoldersKeepThePercentLastAndConvert) {
    GFHOLD_pre2K4v14 old;
    old.data.clef = 2;
    old.data.clefPercent = 90;
    old.SetFrame(0, 4);
    ASSERT_TRUE(old.Save(1, 1));
    std::array<int16_t, 5> second{};
    LoadDetailInci(kHolder, 1, 1, 1, second.data());
    // Word 1 of incident 1 is word 6 of the record, counted from 0 (5 + 1). The current layout has
    // the percent at word 2 instead, so conversion must move it without disturbing the clef and
    // frames.
    EXPECT_EQ(second[1], 90);
    ConvertGFHOLDLayouts();
    GFHOLD current(1, 1);
    EXPECT_EQ(current.data.clefPercent, 90);
    EXPECT_EQ(current.GetFrame(0), 4);
    EXPECT_EQ(current.data.clef, 2);
}

TEST_F(FrameHolderTest, BlocksSpanIncidentsAndLeaveNoStaleTail) {
    std::string long40(40, 'x');
    SaveDetailData(kBlockTag, 9, 9, 0, long40.data(), 40);
    char bytes[25];
    for (int i = 0; i < 25; ++i)
        bytes[i] = static_cast<char>('a' + i);
    // 25 bytes take three incidents of ten; the fourth, left from the 40 bytes before, must go.
    EXPECT_EQ(SaveDetailData(kBlockTag, 9, 9, 0, bytes, 25), 3);
    EXPECT_EQ(CountDetailIncis(kBlockTag, 9, 9), 3);
    char read[40];
    // Loading returns whole incidents, 30 bytes for the 25 saved, with the last five zero. A
    // caller that needs the exact length has to keep it itself.
    EXPECT_EQ(LoadDetailData(kBlockTag, 9, 9, 0, read, 40), 30);
    EXPECT_EQ(std::string(read, 25), std::string(bytes, 25));
    EXPECT_EQ(std::string(read + 25, 5), std::string(5, '\0'));
    EXPECT_EQ(LoadDetailData(kBlockTag, 9, 8, 0, read, 40), 0);
}

TEST_F(FrameHolderTest, StringsReadBackWhetherTheyFillTheirIncidentsOrSpanPieces) {
    struct Case {
        size_t length;
    } cases[] = {{0}, {20}, {21}, {700}};
    for (const Case& c : cases) {
        std::string text(c.length, 'q');
        for (size_t i = 0; i < c.length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        SaveDetailString(kBlockTag, 5, 1, 0, text.c_str());
        std::string read(800, '\0');
        int32_t n = LoadDetailString(kBlockTag, 5, 1, 0, read.data(), 800);
        EXPECT_EQ(n, static_cast<int32_t>(c.length));
        EXPECT_EQ(read.c_str(), text);
        // Without a buffer the call just reports the length, so a caller can size its buffer
        // first. The terminator is not counted.
        EXPECT_EQ(LoadDetailString(kBlockTag, 5, 1, 0, nullptr, 0), static_cast<int32_t>(c.length));
    }
    ScvUString wide(u"Stimme");
    SaveDetailScvUString(kBlockTag, 6, 1, 1, wide);
    EXPECT_EQ(LoadDetailScvUString(kBlockTag, 6, 1, 1), wide);
    // Six UTF-16 units are 12 bytes and fit in incidents 1 and 2, so a read from 5 starts past the
    // end.
    EXPECT_TRUE(LoadDetailScvUString(kBlockTag, 6, 1, 5).IsEmpty());
}

// 8-bit text as the caller keeps it (UTF-8 here), saved from a start incident: a string that fills its incidents
// exactly, one longer than one 640-byte read, and a shorter one that leaves no tail of the longer one before it.
TEST_F(FrameHolderTest, EightBitStringsReadBackFromTheirStartIncident) {
    // The result of a save is the incident after the last one written: 20 bytes from incident 2
    // end before 4, and 700 bytes before 72. A text that fills its incidents exactly gets no extra
    // one for a terminator, and an empty text writes none, so the start comes back.
    constexpr int16_t kStart = 2;
    struct Case {
        std::string text;
        int nextIncident;
    } cases[] = {
        {std::string(20, 'x'), kStart + 2},
        {std::string(700, 'y'), kStart + 70},
        {"Fl\xC3\xB6te", kStart + 1},
        {"", kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(SaveDetailScvString(kBlockTag, 7, 1, kStart, ScvString(c.text.c_str())), c.nextIncident);
        const ScvString read = LoadDetailScvString(kBlockTag, 7, 1, kStart);
        EXPECT_EQ(std::string(read.GetText()), c.text);
    }
    SaveDetailScvString(kBlockTag, 7, 1, kStart, ScvString("Oboe"));
    // Four bytes fit in incident 2, so incident 3 must be empty even though longer texts were
    // stored there earlier.
    EXPECT_TRUE(LoadDetailScvString(kBlockTag, 7, 1, kStart + 1).IsEmpty()) << "beyond the record";
    EXPECT_TRUE(LoadDetailScvString(kBlockTag, 7, 2, 0).IsEmpty()) << "no record";
}

} // namespace

namespace {

class OldHolderTest : public ScoreTest {};

TEST_F(OldHolderTest, TheOldestLayoutTakesFurtherLayersFromLayerLists) {
    // Word order of this layout: frame of the first layer, clef, a word that is 0 here, id of the
    // layer lists, flags.
    int16_t words[5] = {7, 3, 0, 9, static_cast<int16_t>(GFHOLD_pre98b5::kFurtherLayers | 0x0020 | 0x0001)};
    ASSERT_TRUE(SaveDetailInci(kHolder, 2, 4, 0, words));
    int16_t layer2[5] = {11}, layer4[5] = {13};
    // The second key is the layer counted from 0, so 1 and 3 fill frames[1] and frames[3]; layer 2
    // has no list and its frame stays 0.
    SaveDetailInci(DetailTag::OldLayerList, 9, 1, 0, layer2);
    SaveDetailInci(DetailTag::OldLayerList, 9, 3, 0, layer4);
    GFHOLD_pre98b5 old(2, 4);
    EXPECT_EQ(old.data.frames[0], 7);
    EXPECT_EQ(old.data.frames[1], 11);
    EXPECT_EQ(old.data.frames[2], 0);
    EXPECT_EQ(old.data.frames[3], 13);
    EXPECT_EQ(old.data.clef, 3);
    EXPECT_EQ(old.data.flag, 0x0001);
    // This layout has no percent of its own, so the document option fills it in.
    EXPECT_EQ(old.data.clefPercent, GetClefChangePercent());
    EXPECT_TRUE(old.furtherLayers);
    EXPECT_EQ(old.layerListId, 9);
    ASSERT_TRUE(old.Save(2, 5));
    int16_t saved[5] = {};
    ASSERT_TRUE(LoadDetailInci(kHolder, 2, 5, 0, saved));
    // Of the flag word just kFurtherLayers is written back, and the list id 9 returns to word 3.
    EXPECT_EQ((std::array<int16_t, 5>{saved[0], saved[1], saved[2], saved[3], saved[4]}),
              (std::array<int16_t, 5>{7, 3, 0, 9, static_cast<int16_t>(GFHOLD_pre98b5::kFurtherLayers)}));
    EXPECT_TRUE(old.SaveIfChanged(2, 5));
    EXPECT_FALSE(GFHOLD_pre98b5().Load(3, 3));
}

TEST_F(OldHolderTest, ANewStartingClefReplacesTheOldOneUntilAHolderShowsAnother) {
    ScoreBuilder().Measures(6);
    // Measure 2 gets no holder at all: the replacement has to pass over it without creating one.
    const int16_t clefs[] = {0, 0, 0, 2, 0};
    for (int16_t m = 1; m <= 5; ++m) {
        GFHOLD holder;
        holder.data.clef = clefs[m - 1];
        if (m != 2)
            holder.Save(1, m);
    }
    // Stops at measure 4, after saving measure 3.
    EXPECT_TRUE(ReplaceClefInMeasures(1, 5, 0, 1, 0x7FFF));
    EXPECT_EQ(GFHOLD(1, 1).data.clef, 5);
    EXPECT_FALSE(GFHOLD::Exists(1, 2));
    EXPECT_EQ(GFHOLD(1, 3).data.clef, 5);
    EXPECT_EQ(GFHOLD(1, 4).data.clef, 2);
    EXPECT_EQ(GFHOLD(1, 5).data.clef, 0);
    // Stops at measure 7, which does not exist.
    EXPECT_FALSE(ReplaceClefInMeasures(1, 6, 0, 5, 9));
    EXPECT_EQ(GFHOLD(1, 5).data.clef, 6);
}

TEST_F(OldHolderTest, SharedClefListsAreCopiedForEveryLaterHolder) {
    CLEFLIST list;
    list.Append(CLEFENUM{2, 0, 0, 100, 0, 0});
    list.Append(CLEFENUM{1, EIGHTH, 0, 75, 0, 0});
    ASSERT_TRUE(list.Save(5));
    GFHOLD holder;
    holder.data.clef = 5;
    holder.data.flag = HolderFlag::ClefList;
    for (int16_t staff : {1, 2, 3})
        holder.Save(staff, 1);
    int count = -1;
    // True reports that shared lists remain. With the second argument false nothing is copied,
    // hence the count of 0.
    EXPECT_TRUE(CheckSharedClefLists(false, false, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GFHOLD(2, 1).data.clef, 5);
    // The holder on staff 1 comes first and keeps list 5; those on staves 2 and 3 each get a copy
    // under a new id, which makes two. Afterwards an edit to one list no longer shows on the other
    // staves.
    EXPECT_FALSE(CheckSharedClefLists(false, true, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GFHOLD(1, 1).data.clef, 5);
    int16_t second = GFHOLD(2, 1).data.clef, third = GFHOLD(3, 1).data.clef;
    EXPECT_NE(second, 5);
    EXPECT_NE(third, 5);
    EXPECT_NE(second, third);
    CLEFLIST copy(second);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy[1].clefMdur, EIGHTH);
    EXPECT_FALSE(CheckSharedClefLists(false, true, count));
    EXPECT_EQ(count, 0);
    // Asked first when interactive; the recording service answers with the default button.
    holder.Save(4, 1);
    CheckSharedClefLists(true, false, count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ui->messages.empty());
}

} // namespace
