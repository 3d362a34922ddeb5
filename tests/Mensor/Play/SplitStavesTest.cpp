// Dividing performed notes between two staves: at a key, by channel and by the two-hand model.
#include "Mensor/Play/SplitStaves.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The expected staves are compared by notation keys alone. The source list keeps the upper or kept
// notes, the target receives the others.
class SplitStavesTest : public CleanStateTest {
protected:
    // Tuples are {attack, release, key, channel}. The 32 slots hold at most 31 notes, as an attack
    // of kNoTime must follow the last one.
    static ScrbList Make(const std::vector<std::tuple<int32_t, int32_t, int16_t, uint8_t>>& notes) {
        ScrbList list;
        list.SetSize(32);
        for (int i = 0; i < 32; ++i)
            list[i].Clear();
        int i = 0;
        for (auto [attack, release, key, channel] : notes) {
            list[i].attack = attack;
            list[i].release = release;
            list[i].notationKey = key;
            list[i].key = static_cast<uint8_t>(key);
            list[i].channel = channel;
            ++i;
        }
        list[i].attack = list[i].release = kNoTime;
        return list;
    }
    static std::vector<int> Keys(ScrbList& list) {
        std::vector<int> out;
        for (int i = 0; i < list.EndIndex(); ++i)
            out.push_back(int(list[i].notationKey));
        return out;
    }
};

// The first entry has key 0 and no length, a marker and not a note, and it must turn up on both
// staves. Of the notes, 48 lies below the split key 60 and moves.
TEST_F(SplitStavesTest, AtTheSplitKeyWithMarkersOnBothStaves) {
    ScrbList source = Make({{0, 0, 0, 0}, {0, EIGHTH, 48, 0}, {0, EIGHTH, 64, 0}, {0, EIGHTH, 67, 0}});
    ScrbList target;
    SplitScrbList(SplitMethod::kAtKey, 60, source, target, 0, false);
    EXPECT_EQ(Keys(source), (std::vector<int>{0, 64, 67}));
    EXPECT_EQ(Keys(target), (std::vector<int>{0, 48}));
}

// Channel 1 stays in the source. With the last argument true its notes are copied to the target
// too, so 60 is on both staves.
TEST_F(SplitStavesTest, ByChannelCopyingTheKeptChannel) {
    ScrbList source = Make({{0, EIGHTH, 60, 1}, {0, EIGHTH, 40, 2}});
    ScrbList target;
    SplitScrbList(SplitMethod::kByChannel, 1, source, target, 0, true);
    EXPECT_EQ(Keys(source), (std::vector<int>{60}));
    EXPECT_EQ(Keys(target), (std::vector<int>{60, 40}));
}

TEST_F(SplitStavesTest, TheHandModelFromRest) {
    struct Case {
        const char* name;
        std::vector<int16_t> chord;
        std::vector<int> upper;
        std::vector<int> lower;
    };
    // The eight-note cluster is shared out, the top five keys above and the other three below. In
    // the wide chord the lower hand reaches from 36 to 48, twelve semitones, and leaves 55,
    // nineteen away, to the upper.
    const Case cases[] = {
        {"single low note", {50}, {}, {50}},
        {"single high note", {62}, {62}, {}},
        {"eight notes near the upper hand", {64, 65, 66, 67, 68, 69, 70, 71}, {67, 68, 69, 70, 71}, {64, 65, 66}},
        // Near the lower hand and wider than a span: the lower hand keeps what it reaches from the bottom.
        {"wide chord near the lower hand", {36, 40, 43, 48, 55}, {55}, {36, 40, 43, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting moves the stored hand positions, which are global, so each case has to start
        // again from rest.
        ResetAllGlobals();
        std::vector<std::tuple<int32_t, int32_t, int16_t, uint8_t>> notes;
        for (int16_t key : c.chord)
            notes.emplace_back(0, QUARTER, key, 0);
        ScrbList source = Make(notes);
        ScrbList target;
        SplitScrbList(SplitMethod::kByHands, 0, source, target, 0, false);
        EXPECT_EQ(Keys(source), c.upper);
        EXPECT_EQ(Keys(target), c.lower);
    }
}

TEST_F(SplitStavesTest, HeldKeysFollowTheHandsAndMoveTheirPositions) {
    // At tick 1200 all three notes sound, since 45 lasts from 1024 to 1500. The lower hand then
    // holds 40 and 45 and the upper only 72, which makes 72 both its average and its new position.
    ScrbList source = Make({{0, HALF, 40, 0}, {0, HALF, 72, 0}, {QUARTER, 1500, 45, 0}});
    ScrbList target;
    SplitScrbList(SplitMethod::kByHands, 0, source, target, 0, false);
    EXPECT_EQ(Keys(source), (std::vector<int>{72}));
    EXPECT_EQ(Keys(target), (std::vector<int>{40, 45}));
    int32_t held[kHandSlots];
    EXPECT_EQ(GetHeldKeys(1200, held, Hand::Lower), 2);
    EXPECT_EQ(held[0], 40);
    EXPECT_EQ(AverageHeldKey(Hand::Upper, 1200), 72);
    EXPECT_EQ(GetSplitOptions().upperHandPosition, 72);
}

} // namespace
