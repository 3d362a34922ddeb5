// A tablature staff drawn by the page driver: every note is its fret on its string in the staff's tablature font,
// with no notehead, ledger line or accidental (page-TablatureStaff.png shows the page).
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/TabNoteDraw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
                {Note(QUARTER, {ToneCodeOf(-12), ToneCodeOf(0), ToneCodeOf(2)}), Note(QUARTER, {ToneCodeOf(-3)}),
                 Note(QUARTER, {ToneCodeOf(3, 1)}), Rest(QUARTER)});
    }
}

class TablatureStaffTest : public PageLayoutTest {};

constexpr int16_t kTablatureClef = 16;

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

// The tablature clef's letters stand one under the other inside the staff, before the first fret.
TEST_F(TablatureStaffTest, TheTablatureClefShowsItsLettersInsideTheStaff) {
    TablatureScore();
    SetClef(1, 1, kTablatureClef);
    // A new document's clef table carries the letters' shape.
    GetDocOptions().clefDefs[kTablatureClef].shapeID = BuildTabClefShape(kTablatureClef);
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    // Staff 1's six lines run from 2561 down to 2381 (36 apart). The letters are drawn under the clef's enlarged
    // zoom, in whose units the dump gives their places.
    constexpr double kTopLine = 2561, kBottomLine = 2381;
    const size_t zoom = dump.find("DLDATA_SCALE_XY: horz = ", dump.find("CLEF"));
    ASSERT_NE(zoom, std::string::npos) << dump;
    const double scale = std::atof(dump.c_str() + zoom + std::strlen("DLDATA_SCALE_XY: horz = ")) / 100;
    std::vector<std::pair<double, double>> letters; // page x, y of T, A and B in that order
    for (const char* letter : {"('T') at ", "('A') at ", "('B') at "}) {
        const size_t at = dump.find(letter);
        ASSERT_NE(at, std::string::npos) << letter << "\n" << dump;
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(dump.c_str() + at + std::strlen(letter), "%lf, %lf", &x, &y), 2);
        letters.emplace_back(x * scale, y * scale);
    }
    EXPECT_LT(letters[0].second, kTopLine);
    EXPECT_GT(letters[0].second, letters[1].second);
    EXPECT_GT(letters[1].second, letters[2].second);
    EXPECT_GE(letters[2].second, kBottomLine);
    EXPECT_NEAR(letters[0].second - letters[1].second, letters[1].second - letters[2].second, 3);
    const size_t fret = dump.find("DLDATA_DRAWSTRING: '0' at ");
    ASSERT_NE(fret, std::string::npos);
    const double fretX = std::atof(dump.c_str() + fret + std::strlen("DLDATA_DRAWSTRING: '0' at "));
    for (const auto& [x, y] : letters)
        EXPECT_LT(x, fretX);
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
