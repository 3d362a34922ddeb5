// The one-string fretted instrument of a MIDI key: an existing chromatic one tuned to the key is used, else one is
// made, named after the key.
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test stores instruments under free ids, asks FindOrCreateSingleStringInst for a key, and
// judges the answer by the returned id and by the number of stored instruments before and after.
// An unchanged number means that a stored instrument was used, one more that a new one was made.
class SingleStringFretInstTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        SetMiddleCOctaveOffset(0);
    }
    // A failed save is reported but does not stop the test, and the id is returned all the same.
    static int16_t Store(int strings, int key, bool diatonic) {
        FretInst inst;
        inst.SetStringCount(strings);
        inst.SetStringPitch(1, key);
        if (diatonic)
            inst.DiatonicFromText("2,2,1,2,2,2,1");
        const int16_t id = GetFreeFretInstID();
        EXPECT_TRUE(inst.SaveAs(id, false));
        return id;
    }
    static int CountInsts() {
        int n = 0;
        // The call itself moves id on, so the loop has no step of its own.
        for (int16_t id = 0; NextFretInst(id);)
            ++n;
        return n;
    }
};

TEST_F(SingleStringFretInstTest, TheInstrumentTunedToTheKeyIsUsedAndNothingIsMade) {
    Store(6, 64, false);
    // This one and the six-string one before it also have 64 on string 1, so a search by pitch
    // alone could return the wrong id.
    Store(1, 64, true);
    const int16_t single = Store(1, 64, false);
    const int before = CountInsts();
    EXPECT_EQ(FindOrCreateSingleStringInst(64), single);
    EXPECT_EQ(CountInsts(), before);
}

TEST_F(SingleStringFretInstTest, AnotherKeyMakesANamedInstrumentOfTwentyFrets) {
    Store(1, 64, false);
    const int before = CountInsts();
    const int16_t made = FindOrCreateSingleStringInst(61);
    ASSERT_GT(made, 0);
    EXPECT_EQ(CountInsts(), before + 1);
    const FretInst inst(made);
    EXPECT_EQ(inst.GetStringCount(), 1);
    EXPECT_EQ(inst.StringPitch(1), 61);
    EXPECT_EQ(inst.noOfFrets, 20);
    EXPECT_FALSE(inst.IsDiatonic());
    // With the octave offset at 0, key 60 is C4, so 61 is a semitone higher.
    EXPECT_EQ(std::string(inst.GetName()), "C#4");
    EXPECT_EQ(FindOrCreateSingleStringInst(61), made) << "found the second time";
}

} // namespace
