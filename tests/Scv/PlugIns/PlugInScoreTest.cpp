// The score services of plug-ins: MIDI key numbers named and read back with the program's octave numbering, and
// measures inserted, with the music after them moved along, only for callers new enough to ask; the importer's
// records-only insertion moves nothing.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class PlugInScoreTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1);
    }
    void TearDown() override {
        SetMiddleCOctaveOffset(0);
        ScoreTest::TearDown();
    }
    static std::string NoteName(int32_t key, int16_t nameFlag) {
        char buffer[8] = "x";
        SX_MidiNoteToString(key, buffer, sizeof buffer, nameFlag, kPlugInHostVersion);
        return buffer;
    }
    // The first note's pitch of each measure of staff 1, 0 for a measure without music.
    static std::vector<int16_t> FirstPitches() {
        std::vector<int16_t> pitches;
        for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
            TGRAF frame;
            const bool music = frame.LoadLayer(1, m, 0) && frame.GetEntryCount() > 0 && frame.entries[0].IsNote();
            pitches.push_back(music ? frame.entries[0].notes[0].tcd : int16_t{0});
        }
        return pitches;
    }
    static void FourMeasuresOfMusic() {
        ScoreBuilder b;
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, {Note(WHOLE, {static_cast<int16_t>(10 * m)})});
    }
};

TEST_F(PlugInScoreTest, AKeyIsNamedWithItsOctaveOrWrittenAsItsNumber) {
    EXPECT_EQ(NoteName(61, 1), "C#4");
    EXPECT_EQ(NoteName(60, 1), "C4");
    EXPECT_EQ(NoteName(70, 1), "Bb4");
    EXPECT_EQ(NoteName(11, 1), "B-1");
    EXPECT_EQ(NoteName(61, 0), "61");
    SetMiddleCOctaveOffset(12);
    EXPECT_EQ(NoteName(60, 1), "C5") << "the octave numbering moves the octave";
    char untouched[2] = "x";
    SX_MidiNoteToString(60, untouched, 0, 1, kPlugInHostVersion);
    EXPECT_EQ(std::string(untouched), "x") << "a buffer of no size is not written";
}

TEST_F(PlugInScoreTest, ANoteNameIsReadBackAsItsKey) {
    const struct {
        const char* text;
        int16_t key;
    } cases[] = {{"  Bb3", 58}, {"60", 60}, {"C#4", 61}, {"c4", 60}, {"B-1", 11}, {"H2", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SX_StringToMidiNote(c.text, kPlugInHostVersion), c.key) << '"' << c.text << '"';
    EXPECT_EQ(SX_StringToMidiNote(nullptr, kPlugInHostVersion), 0);
    SetMiddleCOctaveOffset(12);
    EXPECT_EQ(SX_StringToMidiNote("C5", kPlugInHostVersion), 60);
}

TEST_F(PlugInScoreTest, OnlyNewerCallersInsertMeasures) {
    EXPECT_EQ(SX_InsertMeasures(2, 3, 0, 0x0A000000), 0);
    EXPECT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_NE(SX_InsertMeasures(2, 3, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(MSPEC::CountMeasures(), 7);
}

// The music from the position on moves with its measures; the new measures are empty.
TEST_F(PlugInScoreTest, InsertedMeasuresMoveTheMusicAlong) {
    FourMeasuresOfMusic();
    ASSERT_EQ(SX_InsertMeasures(2, 2, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(FirstPitches(), (std::vector<int16_t>{10, 0, 0, 20, 30, 40}));
    ASSERT_EQ(SX_InsertMeasures(0, 1, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 7) << "position 0 appends";
    EXPECT_EQ(SX_InsertMeasures(1, 0, 0, kPlugInHostVersion), 0) << "no measures asked for";
}

// The importer's insertion adds measure records only: the music keeps its measure numbers.
TEST_F(PlugInScoreTest, InsertedMeasureRecordsMoveNothing) {
    FourMeasuresOfMusic();
    EXPECT_EQ(SX_InsertMeasureRecords(0, 2, 0x0A000000), 0);
    ASSERT_EQ(SX_InsertMeasureRecords(0, 2, kPlugInHostVersion), 1);
    EXPECT_EQ(FirstPitches(), (std::vector<int16_t>{10, 20, 30, 40, 0, 0}));
    ASSERT_EQ(SX_InsertMeasureRecords(2, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(FirstPitches(), (std::vector<int16_t>{10, 20, 30, 40, 0, 0, 0})) << "a place inside moves nothing";
    EXPECT_EQ(SX_InsertMeasureRecords(1, 0, kPlugInHostVersion), 0) << "no measures asked for";
}

// The key on a staff follows the measure's key; staff 0 asks the measure itself; a measure past the end has none.
TEST_F(PlugInScoreTest, TheKeySignatureAtAMeasure) {
    MSPEC third;
    ASSERT_TRUE(third.Load(3));
    third.key = 2;
    ASSERT_TRUE(third.Save(3));
    const struct {
        int16_t staff, measure;
        int16_t key;
    } cases[] = {{1, 2, 0}, {1, 3, 2}, {0, 3, 2}, {0, 1, 0}, {1, 9, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        int16_t out = 99;
        EXPECT_EQ(SX_GetKeySig(c.staff, c.measure, 0, &out, kPlugInHostVersion), c.key)
            << "staff " << c.staff << ", measure " << c.measure;
        EXPECT_EQ(out, 0) << "no transposition";
    }
}

// Only the layers 0 to 3 can be shown; with only the current layer shown the others are not.
TEST_F(PlugInScoreTest, WhetherALayerIsShown) {
    SetCurrentLayer(0);
    EXPECT_EQ(SX_GetShowLayer(0, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetShowLayer(3, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetShowLayer(4, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_GetShowLayer(-1, kPlugInHostVersion), 0);
    SetShowCurrentLayerOnly(true);
    EXPECT_EQ(SX_GetShowLayer(0, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetShowLayer(1, kPlugInHostVersion), 0);
    SetShowCurrentLayerOnly(false);
}

} // namespace
