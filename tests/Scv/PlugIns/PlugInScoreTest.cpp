// The score services of plug-ins: MIDI key numbers named and read back with the program's octave numbering, and
// measures inserted only for callers new enough to ask.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace
