// The playback notes played on a MIDI keyboard: distances above the root, each once, until the notes struck
// together are over, a controller moves or the list is full.
#include "Mensor/Graf/Drvr/Layout/Chords/SuffixNoteListening.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int16_t kMiddleC = 60;
constexpr int32_t kResolution = 10;

std::vector<int16_t> Collected(const SuffixNoteListening& listening) {
    return {listening.values.begin(), listening.values.begin() + listening.count};
}

TEST(SuffixNoteListeningTest, EachKeyAddsItsDistanceOnceAndTheRootNone) {
    SuffixNoteListening listening;
    listening.Start(kMiddleC);
    for (const int16_t key : {64, 67, 60, 64, 70, 55})
        EXPECT_FALSE(listening.TakeNote(key, 1000));
    EXPECT_EQ(Collected(listening), (std::vector<int16_t>{4, 7, 10, -5}));
}

TEST(SuffixNoteListeningTest, TheNotesStruckTogetherEndAfterTheResolution) {
    SuffixNoteListening listening;
    listening.Start(kMiddleC);
    // Nothing collected: waiting goes on however long it takes.
    EXPECT_FALSE(listening.CheckTime(5000, kResolution));
    listening.TakeNote(64, 6000);
    listening.TakeNote(67, 6004);
    EXPECT_FALSE(listening.CheckTime(6000 + kResolution, kResolution));
    EXPECT_TRUE(listening.CheckTime(6001 + kResolution, kResolution));
    EXPECT_EQ(listening.firstTime, 6000);

    // The root struck again starts the time, though it adds nothing.
    SuffixNoteListening again;
    again.Start(kMiddleC);
    again.TakeNote(kMiddleC, 7000);
    EXPECT_FALSE(again.CheckTime(8000, kResolution)) << "nothing collected yet";
    again.TakeNote(63, 8000);
    EXPECT_TRUE(again.CheckTime(8000, kResolution));
}

TEST(SuffixNoteListeningTest, AFullListOrAControllerEndsIt) {
    SuffixNoteListening full;
    full.Start(0);
    for (int16_t key = 1; key < kSuffixPlaybackCapacity; ++key)
        ASSERT_FALSE(full.TakeNote(key, 0));
    EXPECT_TRUE(full.TakeNote(kSuffixPlaybackCapacity, 0));
    EXPECT_EQ(full.count, kSuffixPlaybackCapacity);
    EXPECT_TRUE(full.TakeNote(kSuffixPlaybackCapacity + 1, 0));
    EXPECT_EQ(full.count, kSuffixPlaybackCapacity);

    SuffixNoteListening moved;
    moved.Start(kMiddleC);
    moved.TakeNote(63, 0);
    moved.TakeEnding();
    EXPECT_TRUE(moved.complete);
    // A new start forgets what the last listening took.
    moved.Start(kMiddleC);
    EXPECT_FALSE(moved.complete);
    EXPECT_EQ(moved.count, 0);
}

} // namespace
