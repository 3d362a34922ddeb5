// Walking a graph by voice 2 and by position groups, and the layout mode over a range.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/TGraf.h"

#include <gtest/gtest.h>

namespace {

class FrameRangesTest : public ScoreTest {};

TEST_F(FrameRangesTest, TheNextVoice2EntryIsFoundWhileEntriesAreValid) {
    TGRAF graph = MakeGraph({Note(HALF, {0}, EntryFlag::Voice2Launch), Note(QUARTER, {1}, EntryFlag::Voice2),
                             Note(QUARTER, {2}, EntryFlag::Voice2), Note(HALF, {3}), Note(HALF, {4}),
                             Note(QUARTER, {5}, EntryFlag::Voice2)});
    const int count = graph.GetEntryCount();
    const TENTRY* entries = graph.GetEntry(0);
    const struct {
        int from;
        int16_t next;
    } cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 5}, {5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(NextVoice2Entry(c.from, count, entries), c.next) << c.from;
    // An invalid entry ends the walk.
    graph.GetEntry(4)->ef &= ~EntryFlag::Valid;
    EXPECT_EQ(NextVoice2Entry(2, count, entries), -1);
    EXPECT_EQ(NextVoice2Entry(0, 0, entries), -1);
}

TEST_F(FrameRangesTest, GroupIndexesCountEntriesOfOnePositionAndKind) {
    // Three grace notes and the main note at 0, a voice-2 entry there too, then a note at a quarter.
    TGRAF graph = MakeGraph({Note(EIGHTH, {0}, EntryFlag::Grace), Note(EIGHTH, {1}, EntryFlag::Grace),
                             Note(EIGHTH, {2}, EntryFlag::Grace), Note(QUARTER, {3}, EntryFlag::Voice2Launch),
                             Note(QUARTER, {4}, EntryFlag::Voice2), Note(QUARTER, {5})});
    const int expected[] = {0, 1, 2, 0, 0, 0};
    GroupIndexTracker tracker;
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        EXPECT_EQ(tracker.Next(*graph.GetEntry(i)), expected[i]) << i;
    // What the tracker counts is what the lookup by group index finds.
    EXPECT_EQ(graph.FindEntryByGroupIndex(0, false, true, 2), graph.GetEntry(2));
}

TEST_F(FrameRangesTest, TheLayoutModeIsSetOverTheRangeOnly) {
    TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    graph.SetLayoutModeInRange(4, QUARTER, 2 * QUARTER);
    const int32_t modes[] = {0, 4, 4, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(graph.GetEntry(i)->layout.mode, modes[i]) << i;
    graph.SetLayoutModeInRange(5, 0, WHOLE);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(graph.GetEntry(i)->layout.mode, 5) << i;
}

} // namespace
