// Transposing a note by a chromatic interval in a key, and the semitones of diatonic steps.

#include "Mensor/Graf/Drvr/Layout/Pitch/NotePitchSteps.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class NotePitchStepsTest : public ScoreTest {};

constexpr uint16_t kCMajor = 0x0000;
// The low byte holds the count as a signed value: -3 & 0xFF is 0xFD, and the high byte stays 0 as
// in C major.
constexpr uint16_t kEFlatMajor = 0x00FD; // three flats

TEST_F(NotePitchStepsTest, StepsCountTheSemitonesOfMajorAndPerfectIntervals) {
    struct Case {
        // Steps past the octave wrap: 9 is an octave and a major third, 12 + 4 = 16 semitones.
        int steps, semitones;
    } cases[] = {{0, 0}, {1, 2}, {3, 5}, {6, 11}, {7, 12}, {9, 16}, {14, 24}};
    for (const Case& c : cases)
        EXPECT_EQ(StepsToSemitones(c.steps), c.semitones) << c.steps;
}

// Displacements count from the key's tonic, alterations from the key's own step.
TEST_F(NotePitchStepsTest, ANoteMovesByTheStepsAndTheSemitonesOfTheInterval) {
    struct Case {
        const char* what;
        uint16_t key;
        // `chromatic` widens or narrows the major or perfect interval of `steps`. E up one step
        // lands on F, one semitone away, so the two semitones of a major second need alteration 1.
        // Going down, chromatic 1 makes the move smaller: C reaches B instead of B flat.
        int displacement, alteration, steps, chromatic;
        int movedDisplacement, movedAlteration;
    } cases[] = {
        {"C up a major second: D", kCMajor, 0, 0, 1, 0, 1, 0},
        {"C up a minor second: D flat", kCMajor, 0, 0, 1, -1, 1, -1},
        {"C down a major second: B flat", kCMajor, 0, 0, -1, 0, -1, -1},
        {"C down a minor second: B", kCMajor, 0, 0, -1, 1, -1, 0},
        {"E up a major second: F sharp", kCMajor, 2, 0, 1, 0, 3, 1},
        {"D in E flat up a major second: E natural", kEFlatMajor, -1, 0, 1, 0, 0, 1},
        {"A flat in E flat up a major second: B flat", kEFlatMajor, 3, 0, 1, 0, 4, 0},
        {"nothing", kCMajor, 2, 1, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        KeySigInfo key(c.key);
        NotePitchContext context(&key, true, 0);
        NoteRec note;
        note.SetToneCode(c.displacement, c.alteration, false, nullptr);
        TransposeNote(note, c.steps, c.chromatic, key, context);
        // 9 matches no expected alteration, so a decode that left the variable unwritten would
        // fail the check.
        int alteration = 9;
        EXPECT_EQ(note.DecodeToneCode(0, &alteration), c.movedDisplacement) << c.what;
        EXPECT_EQ(alteration, c.movedAlteration) << c.what;
    }
}

} // namespace
