// A tablature staff drawn by the page driver: every note is its fret on its string in the staff's tablature font,
// with no notehead, ledger line or accidental (page-TablatureStaff.png shows the page).
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/TabNoteDraw.h"

#include <string>

namespace {

int16_t Pitch(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

// Two six-string tablature staves play the same measure: the low E, middle C and the E above it struck together
// (open sixth string, first fret of the second, open first), the G below middle C (open third string), an F sharp
// (second fret of the first string, no accidental), a rest. Staff 2 writes its frets as letters on white boxes.
void TablatureScore() {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    for (int16_t staff : {1, 2}) {
        StaffSpec spec(staff);
        spec.flag |= StaffFlag::Tablature;
        spec.SetupTablature(false);
        if (staff == 2)
            spec.moreFlags |= StaffMoreFlag::LetteredFrets | StaffMoreFlag::WhitesOutFrets;
        ASSERT_TRUE(spec.Save(staff));
        b.Layer(staff, 1, 0,
                {Note(QUARTER, {Pitch(-12), Pitch(0), Pitch(2)}), Note(QUARTER, {Pitch(-3)}),
                 Note(QUARTER, {Pitch(3, 1)}), Rest(QUARTER)});
    }
}

class TablatureStaffTest : public PageLayoutTest {};

TEST_F(TablatureStaffTest, ATablatureStaffDrawsEachNoteAsItsFretOnItsString) {
    TablatureScore();
    RespaceDocument();
    BeginBitmap(72);
    ExpectMatchesFile(DrawAndDump(1), "Mensor/Graf/Drvr/Notation/expected/ScoreTablatureStaff.txt");
}

TEST_F(TablatureStaffTest, ATablatureStaffShowsOnScreenAndInThePdf) {
    TablatureScore();
    RespaceDocument();
    ExpectPdfMatchesScreen("page-TablatureStaff", 300);
}

// Frets as letters run from 'a' on the open string and leave out 'j'; negative frets stay numbers.
TEST(FretTextTest, FretsAsNumbersAndAsLetters) {
    struct Case {
        int16_t fret;
        bool letters;
        const char* text;
    } cases[] = {{0, false, "0"}, {12, false, "12"}, {0, true, "a"},  {8, true, "i"},
                 {9, true, "k"},  {10, true, "l"},   {-1, true, "-1"}};
    for (const Case& c : cases)
        EXPECT_STREQ(FretText(c.fret, c.letters).GetText(), c.text) << c.fret << " " << c.letters;
}

} // namespace
