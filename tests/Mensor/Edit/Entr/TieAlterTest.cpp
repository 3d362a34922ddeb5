// Tie alterations: several notes' records in one entry detail, found by note id; overrides, direction and break
// flags; the stored end offsets matched to the tie's connection; older offsets converted; damaged records.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

// Tie alterations are stored under an entry, one record of three incidents per note, with separate
// lists for the start and end selectors. The tests write records with SaveFor and look them up
// with Find, which returns the first incident of the note's record or -1. The later tests work on
// the words of a TieAlter in memory: bit pairs, connections and conversion.
constexpr int32_t kTiedEntry = 0x00020005;

class TieAlterTest : public ScoreTest {};

TieAlter WithOffsets(int16_t startX) {
    TieAlter a;
    a.w[TieAlter::StartX] = startX;
    return a;
}

TEST_F(TieAlterTest, NotesOfOneEntryKeepTheirOwnRecords) {
    ASSERT_TRUE(WithOffsets(11).SaveFor(kTiedEntry, 3, kTieAlterStartSelector));
    ASSERT_TRUE(WithOffsets(22).SaveFor(kTiedEntry, 7, kTieAlterStartSelector));
    ASSERT_TRUE(WithOffsets(33).SaveFor(kTiedEntry, 7, kTieAlterEndSelector));
    // Two notes at three incidents each make 6, and the record saved under the end selector is not
    // counted here. Note 7's record therefore starts at incident 3.
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::TieAlterStart, kTiedEntry), 6);

    TieAlter found;
    EXPECT_EQ(found.Find(kTiedEntry, 7, kTieAlterStartSelector), 3);
    EXPECT_EQ(found.w[TieAlter::StartX], 22);
    EXPECT_EQ(found.entryNumber, kTiedEntry);
    EXPECT_EQ(found.noteID, 7);
    EXPECT_EQ(found.Find(kTiedEntry, 7, kTieAlterEndSelector), 0);
    EXPECT_EQ(found.w[TieAlter::StartX], 33);
    // A failed Find also clears entryNumber and noteID, so the object no longer points at the
    // record found before.
    EXPECT_EQ(found.Find(kTiedEntry, 9, kTieAlterStartSelector), -1);
    EXPECT_EQ(found.entryNumber, 0);
    EXPECT_EQ(found.noteID, 0);

    // Saving again writes over the note's record.
    found.Find(kTiedEntry, 3, kTieAlterStartSelector);
    found.w[TieAlter::EndY] = -4;
    // Save without arguments relies on the entry and note that the preceding Find left in the
    // object. The count stays at 6 because no record is added.
    ASSERT_TRUE(found.Save());
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::TieAlterStart, kTiedEntry), 6);
    EXPECT_EQ(found.Find(kTiedEntry, 3, kTieAlterStartSelector), 0);
    EXPECT_EQ(found.w[TieAlter::EndY], -4);

    // Delete takes a note id, DeleteAt an incident. Removing note 3 moves note 7's record from
    // incident 3 to 0, so DeleteAt finds nothing at incident 3 afterwards.
    ASSERT_TRUE(TieAlter::Delete(kTiedEntry, 3, kTieAlterStartSelector));
    EXPECT_EQ(found.Find(kTiedEntry, 7, kTieAlterStartSelector), 0);
    EXPECT_FALSE(TieAlter::DeleteAt(kTiedEntry, 3, kTieAlterStartSelector));
    EXPECT_TRUE(TieAlter::AnyExists());
    // DeleteAll covers one selector only, while AnyExists stays true until both lists are empty.
    TieAlter::DeleteAll(kTiedEntry, kTieAlterStartSelector);
    TieAlter::DeleteAll(kTiedEntry, kTieAlterEndSelector);
    EXPECT_FALSE(TieAlter::AnyExists());
}

TEST_F(TieAlterTest, TheWalkVisitsEveryNoteOfEveryEntry) {
    WithOffsets(1).SaveFor(kTiedEntry, 1, kTieAlterStartSelector);
    WithOffsets(2).SaveFor(kTiedEntry, 2, kTieAlterStartSelector);
    WithOffsets(3).SaveFor(kTiedEntry + 1, 1, kTieAlterStartSelector);
    std::vector<std::pair<int32_t, int16_t>> seen;
    // Entry 0 starts the walk. Within an entry it steps by whole records, so the second note
    // appears at incident 3 and not at 1.
    int32_t entry = 0;
    int16_t inci = 0;
    while (TieAlter::Next(entry, inci, kTieAlterStartSelector))
        seen.push_back({entry, inci});
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int16_t>>{{kTiedEntry, 0}, {kTiedEntry, 3}, {kTiedEntry + 1, 0}}));
}

TEST_F(TieAlterTest, ADamagedRecordIsNeverReadPastItsEnd) {
    // One whole note record, then two incidents of a second one.
    WithOffsets(5).SaveFor(kTiedEntry, 4, kTieAlterStartSelector);
    // Ten words fill two incidents of five. The first word is the note id 6 that Find looks for,
    // yet the record is refused because its third incident is absent.
    const int16_t part[10] = {6, 99};
    SaveEntryDetailIncis(DetailTag::TieAlterStart, kTiedEntry, 3, 2, part);
    TieAlter a;
    EXPECT_EQ(a.Find(kTiedEntry, 6, kTieAlterStartSelector), -1);
    EXPECT_FALSE(a.LoadAt(kTiedEntry, 3, kTieAlterStartSelector));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_FALSE(a.LoadAt(kTiedEntry, -3, kTieAlterStartSelector));
    EXPECT_EQ(a.Find(kTiedEntry, 4, kTieAlterStartSelector), 0);
    // A connection type outside the table never matches and gives no offset.
    a.w[TieAlter::StartConnection] = static_cast<int16_t>(200 | TieAlter::kOffsetsActive);
    // The tie's own start connection is 200 as well, so equal numbers alone must not count as a
    // match.
    TieEnds ends{0, 1, 200, 1};
    int dx = 0, dy = 0;
    EXPECT_FALSE(a.ConnectionMatches(1, true, ends, true));
    ends.startConnection = 2;
    EXPECT_FALSE(a.GetEndOffset(true, ends, 1, dx, dy));
}

TEST_F(TieAlterTest, OverridesDirectionAndBreakFlagsUseTheirBitPairs) {
    TieAlter a;
    EXPECT_TRUE(a.IsEmpty());
    // The Unused word does not count as content, so a record with nothing else set is still empty.
    a.w[TieAlter::Unused] = 9;
    EXPECT_TRUE(a.IsEmpty());
    // 0 comes last so that the pair ends clear; the 0x0300 expected below then belongs to
    // StemSideStart alone, whose value 1 sets both of its bits.
    for (int v : {1, 2, 0}) {
        a.SetOverride(TieOverride::SecondAware, v);
        EXPECT_EQ(a.GetOverride(TieOverride::SecondAware), v);
    }
    a.SetOverride(TieOverride::StemSideStart, 1);
    EXPECT_EQ(a.w[TieAlter::Overrides], 0x0300);
    // Indexes outside the overrides are ignored on writing and read as 0, so they cannot spill
    // into neighbouring bits.
    a.SetOverride(5, 1);
    a.SetOverride(-1, 1);
    EXPECT_EQ(a.w[TieAlter::Overrides], 0x0300);
    EXPECT_EQ(a.GetOverride(5), 0);

    TieOptions::SetDefaults(TieOptions::kAllSections);
    TieOptions::SetWord(TieOpt::SecondAware, 1);
    a.SetOverride(TieOverride::AfterDots, 2);
    // Only overrides still at 0 are filled. AfterDots keeps its 2 and StemSideStart its 1, while
    // SecondAware, left at 0 by the loop, takes option word 1 as override value 2.
    a.FillOverridesFromOptions();
    EXPECT_EQ(a.GetOverride(TieOverride::PlaceByStems), 1);
    EXPECT_EQ(a.GetOverride(TieOverride::AfterSingleDot), 1);
    EXPECT_EQ(a.GetOverride(TieOverride::AfterDots), 2);
    EXPECT_EQ(a.GetOverride(TieOverride::SecondAware), 2);
    EXPECT_EQ(a.GetOverride(TieOverride::StemSideStart), 1);

    for (int d : {-1, 1, 0}) {
        a.SetDirection(d);
        EXPECT_EQ(a.GetDirection(), d);
    }
    a.SetDirection(-1);
    // Direction -1 uses two separate bits, 0x0800 and 0x0001. The break settings must leave both
    // alone, as the full comparison below checks.
    EXPECT_EQ(a.w[TieAlter::Flags] & 0x0801, 0x0801);
    a.SetBreakFirst(1);
    a.SetBreakSecond(2);
    EXPECT_EQ(a.GetBreakFirst(), 1);
    EXPECT_EQ(a.GetBreakSecond(), 2);
    EXPECT_EQ(a.w[TieAlter::Flags], 0x0801 | 0x0018 | 0x0002);
    a.SetBreakFirst(0);
    EXPECT_EQ(a.GetBreakFirst(), 0);
}

TEST_F(TieAlterTest, ConnectionsMirrorWhenATieTurns) {
    struct Case {
        int direction, type;
        bool answers;
        int newType, newDirection;
    } cases[] = {{-1, 12, true, 14, 1}, {1, 3, true, 3, -1},   {-1, 5, true, 6, 1},
                 {1, 6, true, 5, -1},   {1, 13, true, 11, -1}, {-1, 16, true, 16, 1},
                 {-1, 6, false, 0, 0},  {1, 17, false, 0, 0},  {0, 3, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int type = 0, direction = 0;
        EXPECT_EQ(MirrorConnection(c.direction, c.type, type, direction), c.answers);
        if (c.answers) {
            EXPECT_EQ(type, c.newType);
            EXPECT_EQ(direction, c.newDirection);
        }
    }
}

TEST_F(TieAlterTest, StoredOffsetsApplyToTheirConnectionOrItsMirror) {
    TieAlter a;
    a.w[TieAlter::StartX] = 10;
    a.w[TieAlter::StartY] = 4;
    // The offset is stored for connection 12 under the notes. A tie with direction -1 and
    // connection 12 takes it as it is; direction 1 with 14, the mirror of 12, takes it with dy
    // turned from 4 to -4. Connection 2 is neither, so it gets nothing.
    a.w[TieAlter::StartConnection] = static_cast<int16_t>(12 | TieAlter::kStoredUnder | TieAlter::kOffsetsActive);
    int dx = 0, dy = 0;
    TieEnds ends{0, 1, 12, 1};
    EXPECT_TRUE(a.GetEndOffset(true, ends, -1, dx, dy));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 4);
    ends.startConnection = 14;
    EXPECT_TRUE(a.GetEndOffset(true, ends, 1, dx, dy));
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -4);
    ends.startConnection = 2;
    EXPECT_FALSE(a.GetEndOffset(true, ends, 1, dx, dy));
    EXPECT_FALSE(a.GetEndOffset(false, ends, 1, dx, dy));
    // Connection and direction match again below, so the missing active flag alone makes the call
    // fail.
    a.w[TieAlter::StartConnection] &= ~TieAlter::kOffsetsActive;
    ends.startConnection = 12;
    EXPECT_FALSE(a.GetEndOffset(true, ends, -1, dx, dy));
}

TEST_F(TieAlterTest, ResettingThePlacementKeepsDirectionAndOverrides) {
    TieAlter a;
    // Word 0 is left out of the fill. Of 0x7FFF, the reset clears the low byte and 0x4000 in the
    // connection word, leaving 0x3F00, and 0x6000 in the contour word, leaving 0x1FFF.
    for (int w = 1; w < kTieAlterWords; ++w)
        a.w[w] = static_cast<int16_t>(0x7FFF);
    a.ResetPlacement();
    EXPECT_EQ(a.w[TieAlter::StartX], 0);
    EXPECT_EQ(a.w[TieAlter::SecondHeight], 0);
    EXPECT_EQ(a.w[TieAlter::Overrides], 0x7FFF);
    EXPECT_EQ(a.w[TieAlter::Flags], 0x7FFF);
    EXPECT_EQ(a.w[TieAlter::StartConnection], 0x3F00);
    EXPECT_EQ(a.w[TieAlter::ContourFlags], 0x1FFF);
}

TEST_F(TieAlterTest, OlderOffsetsBecomeActiveConnectionsWithTheirPlacementAdded) {
    TieOptions::SetDefaults(TieOptions::kAllSections);
    const OldTieSettings old{{10, 3, 5, 7, 2, 4, 6, 8, 20, 9, 1, 11, 13, 12, 0, 30}};
    TieAlter a;
    a.w[TieAlter::StartX] = 5;
    a.w[TieAlter::FirstHeight] = 4;
    // Only the start has an old offset, so EndConnection stays 0. FirstHeight's 4 feeds both new
    // heights: 4 + 10 + 1 = 15 and 4 + 10 + 13 = 27.
    a.ConvertOldOffsets(old, 0, 1, true);
    EXPECT_EQ(a.w[TieAlter::StartX], 5 + 8);
    EXPECT_EQ(a.w[TieAlter::StartY], 6);
    EXPECT_EQ(a.w[TieAlter::StartConnection], TieConnection::AfterDots | 0x4000 | 0x2000);
    EXPECT_EQ(a.w[TieAlter::EndConnection], 0);
    EXPECT_EQ(a.w[TieAlter::FirstHeight], 4 + 10 + 1);
    EXPECT_EQ(a.w[TieAlter::SecondHeight], 4 + 10 + 13);
    EXPECT_EQ(a.w[TieAlter::FirstInset], 18);
    EXPECT_EQ(a.w[TieAlter::SecondInset], -3);
    EXPECT_EQ(a.w[TieAlter::ContourFlags], 0x6000);
    EXPECT_EQ(a.GetOverride(TieOverride::AfterDots), 1);
    EXPECT_EQ(a.GetOverride(TieOverride::PlaceByStems), 2);

    TieAlter plain;
    plain.w[TieAlter::EndY] = 2;
    plain.w[TieAlter::Overrides] = 3;
    // One nonzero coordinate is enough to convert an end: EndX starts at 0 and still becomes -8.
    // The placement is subtracted here, whereas the start above had 8 and 6 added.
    plain.ConvertOldOffsets(old, 1, -1, false);
    EXPECT_EQ(plain.w[TieAlter::EndY], 2 - 6);
    EXPECT_EQ(plain.w[TieAlter::EndX], -8);
    EXPECT_EQ(plain.w[TieAlter::EndConnection], TieConnection::EntryLeft | 0x4000 | 0x1000);
    EXPECT_EQ(plain.w[TieAlter::ContourFlags], 0);

    TieAlter none;
    none.w[TieAlter::Overrides] = 3;
    // With no offsets to convert, the old Overrides word is still cleared from 3 to 0.
    none.ConvertOldOffsets(old, 1, 1, false);
    EXPECT_EQ(none.w[TieAlter::Overrides], 0);
}

} // namespace
