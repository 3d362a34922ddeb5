// The guitar chord melody's decision whether a melody note starts a new chord, its guitarist style records and its
// tempo scale.

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarMelody.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace harm;

// Exercises the chord decision through the engine's global state, which each test gets fresh: new
// settings, new run variables and a restarted random sequence. The tests build note inputs from
// one accepted pattern, spoil a single property at a time, and ask for the decision repeatedly
// because chance plays a part in it. Counting the chords started then separates notes that can
// start one from notes that are refused on every try.
class GuitarMelody : public ::testing::Test {
protected:
    void SetUp() override {
        Engine().TTWI = std::make_unique<EngineSettings>();
        Engine().NewVar = std::make_unique<TNewVar>();
        ResetRandom();
    }
    void TearDown() override {
        Engine().TTWI.reset();
        Engine().NewVar.reset();
    }
    // A note at `time` that passes the rules of the previous and next notes' distances.
    static GuitarNoteInputs Note(int time, int ticksToNext) {
        GuitarNoteInputs in;
        in.note = 67;
        in.current.time = time;
        in.current.data1 = 67;
        // Seven semitones below the note, so the pair is a leap; the test of a close previous note
        // overrides this with 65, only two semitones away.
        in.previous.data1 = 60;
        in.ticksToNext = ticksToNext;
        in.ticksSincePrevious = 240;
        in.msToNext = in.msSincePrevious = 1000;
        return in;
    }
    static int Chords(const GuitarNoteInputs& in, int tries) {
        int started = 0;
        // A single try could fail by chance, so callers compare the count with zero: an allowed
        // note needs one success in its tries, a refused one must have none.
        for (int i = 0; i < tries; ++i)
            started += StartNewGuitarChord(in) ? 1 : 0;
        return started;
    }
};

TEST_F(GuitarMelody, EveryGuitaristNumberReadsTheOneStyleWithTheDefaultChances) {
    EXPECT_EQ(&GuitaristStyle(0), &GUITARIST[0]);
    EXPECT_EQ(&GuitaristStyle(7), &GUITARIST[0]);
    EXPECT_EQ(&GuitaristStyle(-1), &GUITARIST[0]);
    const GuitaristStyleRecord& g = GUITARIST[0];
    // The order must match the default percentages, since the comparison below goes element by
    // element and needs at least six defaults to read.
    const int chances[] = {g.changeChance, g.beat1Chance,    g.beat2Chance,
                           g.beat3Chance,  g.lastBeatChance, g.offBeatChance};
    EXPECT_TRUE(
        std::equal(std::begin(chances), std::end(chances), std::begin(Default_GuitarHarmonyPercentsForTickChords)));
}

TEST_F(GuitarMelody, HalfTimeHalvesTheTicksOfTheTempoScale) {
    EXPECT_EQ(TempoScale(35), 35);
    Engine().NewVar->halfTime = 1;
    // Integer halving drops the remainder: 35 / 2 gives 17.
    EXPECT_EQ(TempoScale(35), 17);
}

TEST_F(GuitarMelody, WhichNotesStartAChord) {
    const struct {
        const char* what;
        GuitarNoteInputs in;
        bool some;
    } cases[] = {
        {"on beat 1 with a half note to go", Note(0, 240), true},
        {"10 ticks before a beat", Note(110, 240), true},
        {"between beats, the next note a sixteenth away (off-beat chance 0)", Note(60, 30), false},
        {"on beat 1, the next note closer than the beat-1 length", Note(0, 60), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chords(c.in, 40) > 0, c.some) << c.what;
    GuitarNoteInputs bent = Note(0, 240);
    bent.pitchBend = true;
    EXPECT_EQ(Chords(bent, 40), 0) << "a note bent before it ends sounds alone";
    GuitarNoteInputs close = Note(0, 240);
    close.ticksSincePrevious = 20;
    close.previous.data1 = 65;
    EXPECT_EQ(Chords(close, 40), 0) << "a step from a note just before";
    GuitarNoteInputs rushed = Note(0, 240);
    rushed.msToNext = 50;
    EXPECT_EQ(Chords(rushed, 40), 0) << "the next note comes too soon";
}

TEST_F(GuitarMelody, ADecisionPastTheDistanceRulesClearsTheChordTones) {
    Engine().IsChordTone.fill(true);
    GuitarNoteInputs bent = Note(0, 240);
    bent.pitchBend = true;
    StartNewGuitarChord(bent);
    EXPECT_TRUE(Engine().IsChordTone[4]) << "refused before the chord tones are looked at";
    // The bent note has to be tried first. This call empties the flags even though it starts no
    // chord, so in the reverse order the check on the bent note would find them already cleared.
    StartNewGuitarChord(Note(60, 30));
    EXPECT_EQ(std::count(Engine().IsChordTone.begin(), Engine().IsChordTone.end(), true), 0);
}

} // namespace
