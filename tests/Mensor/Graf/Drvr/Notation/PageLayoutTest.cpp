/*
 * Builds small scores in memory, lays them out with the page driver and checks what comes out:
 * display-list dumps, report tables and the page and system records that layout saves. Most tests
 * take the same path: a builder function enters measures and notes, records such as clefs, groups
 * or breaks are saved on top, the document is respaced, a bitmap is opened and the page is drawn.
 * The document, the drawing state and the current report table are shared, so each step sees what
 * earlier ones left. Cases that need an empty document therefore run TearDown and SetUp between
 * rounds, and switches turned on for a test are turned off at its end.
 */
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <vector>

namespace {

// Steps above middle C as tone codes.
int16_t Step(int step) {
    // Neighbouring steps lie 16 codes apart: Step(4) is 64 and Step(-7), an octave below middle C,
    // is -112. Multiplying keeps the sign for steps below middle C.
    return static_cast<int16_t>(step * 16);
}

// Makes one single-note quarter per step, so the length of the list decides how much of a measure
// is filled: four steps fill a measure of four beats, three steps a 3/4 measure. Fewer leave the
// measure short.
std::vector<EntrySpec> Quarters(std::initializer_list<int> steps) {
    std::vector<EntrySpec> entries;
    for (int s : steps)
        entries.push_back(Note(QUARTER, {Step(s)}));
    return entries;
}

// Loads the measure's record first and saves it whole, so its other settings survive. The
// signature is written both as the real one and as the displayed one, to keep the two the same. It
// applies to this one measure only: callers repeat it for every later measure, or the next measure
// would change back. A failed save ends only this helper, not the calling test.
void SetKeyAndTime(int16_t measure, int16_t key, int16_t beats) {
    MSPEC spec(measure);
    spec.key = key;
    TimeSig ts;
    ts.beats = beats;
    spec.SetTimeSig(ts);
    spec.SetDisplayTimeSig(ts);
    ASSERT_TRUE(spec.Save());
}

// Four equal measures in the default key and time. Tests rely on the count: the system made from
// them covers measures 1 to 4 and its end mark is 5.
void OneStaff(ScoreBuilder& b) {
    b.Measures(4).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
}

// Enters music only. The bass clef of staff 2 and the group that joins the staves come from
// whoever calls it, since both are records saved after the measures exist.
void GrandStaff(ScoreBuilder& b) {
    b.Measures(3).Staff(1).Staff(2);
    for (int16_t m = 1; m <= 3; ++m) {
        b.Layer(1, m, 0, {Note(HALF, {Step(4), Step(7)}), Note(HALF, {Step(9)})});
        b.Layer(2, m, 0, {Note(WHOLE, {Step(-7)})});
    }
}

// Enters four staves without clefs, names or a group. The table of scores adds the alto and bass
// clefs and the names afterwards; tests that look only at layout or at the group leave the clefs
// out.
void Quartet(ScoreBuilder& b) {
    b.Measures(2).Staff(1).Staff(2).Staff(3).Staff(4);
    for (int16_t m = 1; m <= 2; ++m) {
        b.Layer(1, m, 0, Quarters({9, 11, 12, 14}));
        b.Layer(2, m, 0, {Note(HALF, {Step(4)}), Rest(HALF)});
        b.Layer(3, m, 0, {Note(HALF, {Step(0)}), Note(HALF, {Step(2)})});
        b.Layer(4, m, 0, {Note(WHOLE, {Step(-7)})});
    }
}

// The pickup makes measure 1 a single quarter long, which is why it gets one note while measure 2
// gets four.
void PickupScore(ScoreBuilder& b) {
    b.Measures(3).Staff(1).Pickup(QUARTER);
    b.Layer(1, 1, 0, Quarters({4}));
    b.Layer(1, 2, 0, Quarters({7, 4, 2, 0}));
    b.Layer(1, 3, 0, {Note(WHOLE, {Step(0)})});
}

// Both measures 3 and 4 receive key 2 and three beats, so the change shows at measure 3 alone. The
// notes follow the new length: three quarters in measure 3, and HALF + QUARTER, a dotted half, in
// measure 4.
void KeyAndTimeChange(ScoreBuilder& b) {
    b.Measures(4).Staff(1);
    b.Layer(1, 1, 0, Quarters({0, 1, 2, 3}));
    b.Layer(1, 2, 0, Quarters({4, 5, 6, 7}));
    SetKeyAndTime(3, 2, 3);
    SetKeyAndTime(4, 2, 3);
    b.Layer(1, 3, 0, Quarters({7, 6, 5}));
    b.Layer(1, 4, 0, {Note(HALF + QUARTER, {Step(4)})});
    // One layer more on the last measure.
    b.Layer(1, 4, 1, Quarters({0, 1, 2}));
}

// Measure 4 starts the second system in D major and 3/4: the first system ends with its courtesy signatures.
void CourtesyAtSystemEnd(ScoreBuilder& b) {
    b.Measures(6).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
    for (int16_t m = 4; m <= 6; ++m) {
        SetKeyAndTime(m, 2, 3);
        b.Layer(1, m, 0, Quarters({1, 3, 5}));
    }
    // Loaded only after the loop has saved measure 4's key and time, so that saving it again with
    // the break keeps them. A record loaded before the loop would still hold the old signature.
    MSPEC start(4);
    start.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(start.Save());
}

// A rest of 7 measures drawn as rest symbols, one of 12 drawn as the bar with its count, and an empty measure.
void MultimeasureRests(ScoreBuilder& b) {
    b.Measures(22).Staff(1);
    b.Layer(1, 1, 0, Quarters({0, 2, 4, 7}));
    b.Layer(1, 9, 0, Quarters({7, 4, 2, 0}));
    // The rest is saved under its first measure and ends before stopBefore: from 2 up to 9 it
    // covers measures 2 to 8, seven in all.
    MultimeasureRest symbols;
    symbols.stopBefore = 9;
    symbols.flag = MultimeasureRestFlag::RestSymbols;
    symbols.spaceBetween = 0;
    ASSERT_TRUE(symbols.Save(2));
    // Covers measures 10 to 21, twelve in all. It carries the same RestSymbols flag as the first
    // rest yet is drawn as the bar, so the flag alone does not decide: the length counts too.
    MultimeasureRest bar;
    bar.stopBefore = 22;
    bar.flag = MultimeasureRestFlag::RestSymbols;
    ASSERT_TRUE(bar.Save(10));
}

// Bass clef from measure 3 and treble again from measure 5, which starts the second system: both changes show as
// clefs at the end of the measure before.
void ClefChanges(ScoreBuilder& b) {
    // Enters notes and the system break only; the clefs themselves are set by this score's
    // finishing step in the table of scores, because SetClef runs up to the last measure and needs
    // the measures to exist.
    b.Measures(6).Staff(1);
    for (int16_t m = 1; m <= 6; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
    MSPEC start(5);
    start.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(start.Save());
}

// Measure 1 in full, a one-bar repeat over measures 2 and 3, a two-bar repeat over measures 4 to 7 (with music
// entered, and empty).
void MeasureRepeats(ScoreBuilder& b) {
    // Music goes into measures 1 to 5 and none into 6 and 7. The two-bar repeat thus covers one
    // pair with notes beneath it (4 and 5) and one empty pair (6 and 7), and neither may show
    // notes or rests.
    b.Measures(7).Staff(1);
    for (int16_t m = 1; m <= 5; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
    NotationStyle(1, AltNotationKind::OneBarRepeat, 2, 3, b);
    NotationStyle(2, AltNotationKind::TwoBarRepeat, 4, 7, b);
}

// Measure 1 in full, slash notation over measures 2 and 6, rhythmic notation over measure 3 and a blank staff
// over measures 4 and 5; measures 1 to 4 hold the same quarters, 5 and 6 nothing (no rest under a blank staff).
void AltNotations(ScoreBuilder& b) {
    b.Measures(6).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
    // Each range has a style number of its own, since a style is saved under its number and then
    // laid over one range. Slash appears twice to cover both situations: measure 2 holds quarters,
    // measure 6 is empty.
    NotationStyle(1, AltNotationKind::Slash, 2, 2, b);
    NotationStyle(2, AltNotationKind::Rhythmic, 3, 3, b);
    NotationStyle(3, AltNotationKind::Blank, 4, 5, b);
    NotationStyle(4, AltNotationKind::Slash, 6, 6, b);
}

// Verse 1 under the quarters of measures 1 and 2, the second syllable moved right, the line lowered by the staff's
// baseline record; in measure 2 the third quarter hidden on its own; measure 3 in eighths under a blank staff
// with rests (a rest on each beat).
void LyricsAndHiddenEntries(ScoreBuilder& b) {
    b.Measures(3).Staff(1);
    // The Lyrics flag marks the entries that get a syllable. There are five, four here and the
    // first note of measure 2, matching the five syllables of the verse text below.
    b.Layer(1, 1, 0,
            {Note(QUARTER, {Step(0)}, EntryFlag::Lyrics), Note(QUARTER, {Step(2)}, EntryFlag::Lyrics),
             Note(QUARTER, {Step(4)}, EntryFlag::Lyrics), Note(QUARTER, {Step(7)}, EntryFlag::Lyrics)});
    b.Layer(1, 2, 0,
            {Note(QUARTER, {Step(7)}, EntryFlag::Lyrics), Note(QUARTER, {Step(4)}),
             Note(QUARTER, {Step(2)}, EntryFlag::Hidden), Note(QUARTER, {Step(0)})});
    std::vector<EntrySpec> eighths(8, Note(EIGHTH, {Step(4)}));
    b.Layer(1, 3, 0, eighths);
    b.Text(TextTag::Verse, 1, "Hap-py birth-day song");
    // Runs on across both measures, because the syllables are numbered through the whole verse:
    // measure 1 uses 1 to 4 and measure 2 starts with 5.
    int16_t syllable = 1;
    for (int16_t m = 1; m <= 2; ++m) {
        TGRAF frame;
        ASSERT_NE(frame.LoadFrame(1, m, 0, false, nullptr, false, false, nullptr), 0);
        // The entries are walked in frame order until the first one that is not valid. Entries
        // without the Lyrics flag are passed over before the counter moves, so syllable numbers
        // stay in step with the flagged notes.
        for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
            if (!(frame.GetEntry(i)->ef & EntryFlag::Lyrics))
                continue;
            // Verse number, syllable number and horizontal offset; the remaining words stay zero.
            // Only syllable 2 is shifted, by 24, so that the expected dump shows a moved syllable
            // beside unmoved ones.
            int16_t words[10] = {1, syllable, static_cast<int16_t>(syllable == 2 ? 24 : 0)};
            ASSERT_TRUE(SaveEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(i)->entnum, 0, 2, words));
            ++syllable;
        }
    }
    b.Detail(DetailTag::VerseBaseline, 0, 1, 0, {-24, -1, 1, 0, 0}); // a 32-bit offset of -24
    NotationStyle(1, AltNotationKind::BlankWithRests, 3, 3, b);
}

// Measure 1 of staff 1 with an ossia above it at 75 percent that shows measure 2 of the same staff, its header
// (clef, one sharp, 2/2) before the measure.
void MeasureOssia(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, Quarters({0, 2, 4, 7}));
    b.Layer(1, 2, 0, {Note(HALF, {Step(7)}), Note(HALF, {Step(9)})});
    // The ossia consists of three records. The music and the header are both saved under number 1,
    // and the assignment attached to the measure points to them through arbnum = 1. Changing one
    // number without the others would break the link.
    OssiaMusic music;
    music.qinst = 1, music.qmeasure = 2;
    music.percent = 75;
    ASSERT_TRUE(music.Save(1, 0));
    OssiaHeader header;
    header.key = 1;
    header.beats = 2;
    header.divBeat = HALF;
    ASSERT_TRUE(header.Save(1, 0));
    // Saved for staff 1 and measure 1 at index 0; a further ossia on the same measure takes index
    // 1, as one of the tests does. The positive topadd puts it above the staff, a negative one
    // below.
    MeasOssiaAssign assign;
    assign.arbnum = 1;
    assign.topadd = 150;
    ASSERT_TRUE(assign.Save(1, 1, 0));
    MSPEC spec(1);
    spec.meflag |= MeasureFlag::HasOssias;
    ASSERT_TRUE(spec.Save());
}

// The CLEF objects drawn inside the measure's marker of the dump (up to the next measure or system).
int CountMeasureClefs(const std::string& dump, int16_t measure) {
    const std::string marker = "DLDATA_MARKER_MEAS: meas = ";
    // The line break after the number makes the match exact: without it the search for measure 1
    // would also stop at measure 10 or 12.
    size_t from = dump.find(marker + std::to_string(measure) + "\n");
    // A measure that is not in the dump gives -1, not 0, so a test that expects no clefs still
    // fails when the measure was never drawn.
    if (from == std::string::npos)
        return -1;
    // A marker that is not found gives npos, the largest value, so the minimum picks whichever
    // marker does follow. For the last measure of the page both are npos and the count runs to the
    // end of the dump.
    const size_t to = std::min(dump.find(marker, from + 1), dump.find("DLDATA_MARKER_SYSTEM", from));
    int clefs = 0;
    for (size_t at = dump.find("\tCLEF", from); at != std::string::npos && at < to; at = dump.find("\tCLEF", at + 1))
        ++clefs;
    return clefs;
}

// The small scores drawn by the tests below; the first five are also printed. A member of a fixture of its own,
// so that the scores may use the fixture's helpers.
struct SmallScores : PageLayoutTest {
    static const std::vector<NamedScore>& All();
};

const std::vector<NamedScore>& SmallScores::All() {
    // Made once, at the first call, and then shared; the entries hold functions, not documents, so
    // nothing is built yet. StartAfresh runs build, then finish, then the respacing, and the order
    // matters: finish steps such as SetClef work on measures that build has created.
    static const std::vector<NamedScore> scores = {
        {"OneStaff", OneStaff, [] {}},
        {"GrandStaff", GrandStaff,
         [] {
             SetClef(2, 1, kBassClef);
             GroupSpec piano;
             piano.startInst = 1, piano.endInst = 2;
             piano.SetPianoDefaults();
             ASSERT_TRUE(piano.Save(1, kScoreIUList));
         }},
        {"Quartet", Quartet,
         [] {
             SetClef(3, 1, kAltoClef);
             SetClef(4, 1, kBassClef);
             NameQuartet();
         }},
        {"Pickup", PickupScore, [] {}},
        {"KeyAndTimeChange", KeyAndTimeChange, [] {}},
        {"CourtesyAtSystemEnd", CourtesyAtSystemEnd, [] {}},
        {"MultimeasureRests", MultimeasureRests, [] {}},
        {"MeasureRepeats", MeasureRepeats, [] {}},
        {"AltNotations", AltNotations, [] {}},
        {"LyricsAndHiddenEntries", LyricsAndHiddenEntries, [] {}},
        {"MeasureOssia", MeasureOssia, [] {}},
        {"ClefChanges", ClefChanges,
         [] {
             // SetClef writes its clef to every measure from the given one to the last. The bass
             // clef therefore goes to measures 3 to 6 first and the treble clef then takes back 5
             // and 6; in the other order the whole score from measure 3 on would end in bass clef.
             SetClef(1, 3, kBassClef);
             SetClef(1, 5, kTrebleClef);
         }},
    };
    return scores;
}
// Counts entries from the front of the table, so the order there decides which scores are compared
// with the PDF. A score inserted among the first five pushes one out of the comparison.
constexpr size_t kPrintedSmallScores = 5;

} // namespace

// The bitmap stays open at the end of a round; the TearDown inside the next StartAfresh ends that
// drawing before a new bitmap is made. The score's name also names its file of expected output, so
// the two must be renamed together.
TEST_F(PageLayoutTest, SmallScoresDrawTheirFirstPageAsExpected) {
    for (const NamedScore& score : SmallScores::All()) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1), std::string("Mensor/Graf/Drvr/Notation/expected/") + score.name + ".txt");
        // Kept in the test folder to be looked at.
        dc->WritePng(std::string("layout-") + score.name + ".png");
    }
}

// Compares pixels, not dumps: the score is drawn once to a bitmap and once to a PDF that pdftoppm
// turns into a grey image, so that program must be installed. The tolerance grows with the ink on
// the page: of 10000 ink pixels fewer than 50 may lack a counterpart within one pixel.
TEST_F(PageLayoutTest, TheFirstPagesOfTheSmallScoresDrawTheSameToThePdfKitAndToTheScreenContext) {
    for (size_t i = 0; i < kPrintedSmallScores; ++i) {
        const NamedScore& score = SmallScores::All()[i];
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        ExpectPdfMatchesScreen(std::string("small-") + score.name);
    }
}

TEST_F(PageLayoutTest, MeasureOssiasAreReportedAndHiddenOnesShowOnlyOnTheScreen) {
    ScoreBuilder builder;
    MeasureOssia(builder);
    // A second ossia on the same measure, at index 1, that shares music 1 with the visible one.
    // Its offset has the opposite sign, so the reports can be told apart by position as well as by
    // index.
    MeasOssiaAssign hidden;
    hidden.arbnum = 1;
    hidden.topadd = -150;
    hidden.flags = MeasOssiaFlag::Hidden;
    ASSERT_TRUE(hidden.Save(1, 1, 1));
    RespaceDocument();
    struct Case {
        const char* name;
        int16_t output;
        size_t ossias;
    } cases[] = {{"the screen shows the hidden ossia too", OutputType::Screen, 2},
                 {"a printed page leaves it out", OutputType::Printer, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginBitmap(72);
        // Must follow BeginBitmap, which sets the output type to the screen while it opens the
        // drawing. Set earlier, the printer case would be drawn as a screen page and show both
        // ossias.
        GetGState().SetOutputType(c.output);
        IMTReportTable& table = GetCurrentReportTable();
        table.DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        GetGState().EndDrawing();
        // The count proves that the reports belong to the last drawing: the printer case comes
        // second and would find three if the two reports of the screen case were still in the
        // table.
        ASSERT_EQ(table.measureOssias.size(), c.ossias);
        for (const MeasureOssiaReport& r : table.measureOssias) {
            EXPECT_EQ(r.staff, 1);
            EXPECT_EQ(r.measure, 1);
            EXPECT_EQ(r.verticalOffset, r.index == 0 ? 150 : -150);
            EXPECT_LT(r.bounds.left, r.bounds.right) << "its drawing is recorded";
        }
        if (c.ossias == 2) {
            EXPECT_GT(table.measureOssias[0].bounds.top, table.measureOssias[1].bounds.top) << "one above, one below";
        }
    }
}

TEST_F(PageLayoutTest, ARangeDeletesTheMeasureOssiasThatStartInIt) {
    // An ossia goes when its start lies in the range, whatever its extent. The four start left of
    // the measure, at 0, on beat 2 and on beat 4, so the range from QUARTER * 2 to the end removes
    // number 4 only, while 0 to QUARTER - 1 removes 1 and 2.
    struct Case {
        const char* name;
        int32_t first, last;
        std::vector<int16_t> left; // the ossia numbers kept, in order
    } const cases[] = {
        {"the whole measure", 0, kEndOfMeasure, {}},
        {"the second half", QUARTER * 2, kEndOfMeasure, {1, 2, 3}},
        {"the first beat takes the ossia left of the measure too", 0, QUARTER - 1, {3, 4}},
        {"a range that holds no start", QUARTER + QUARTER / 4, QUARTER * 2 - 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder builder;
        MeasureOssia(builder);
        RespaceDocument();
        // Ossias starting left of the measure, at its start, on beat 2 and on beat 4.
        const int32_t starts[] = {-200, 0, MeasureMDURToX(1, 1, QUARTER, 1, 0, 0),
                                  MeasureMDURToX(1, 1, QUARTER * 3, 1, 0, 0)};
        for (int16_t i = 0; i < 4; ++i) {
            // Index 0 overwrites the ossia that the score builder attached, leaving exactly these
            // four on the measure. The arbnum values 1 to 4 serve only to recognise the survivors.
            MeasOssiaAssign assign;
            assign.arbnum = static_cast<int16_t>(i + 1);
            assign.leftadd = static_cast<int16_t>(starts[i]);
            ASSERT_TRUE(assign.Save(1, 1, i));
        }
        DeleteMeasOssiasInRange(1, 1, c.first, c.last);
        std::vector<int16_t> left;
        MeasOssiaAssign kept;
        // Reading stops at the first index that does not load, so the expected lists also require
        // the survivors to be closed up from index 0. After the first-beat case, ossias 3 and 4
        // must be found at 0 and 1; a gap would end the list early.
        for (int16_t i = 0; LoadMeasOssiaAssign(kept, 1, 1, i); ++i)
            left.push_back(kept.arbnum);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(PageLayoutTest, TheMeasureHookSeesEveryMeasureAndTheProgressEveryBarline) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    RespaceDocument();
    // Static because the two callbacks capture nothing and can reach only variables of static
    // duration. Such variables keep their values between runs, so the counters are set to zero by
    // hand.
    static int measures, barlines, otherStages;
    static int32_t lastRequest;
    measures = barlines = otherStages = 0;
    SetTranscriptionMeasureHook([](const MeasureDrawOptions& options) {
        ++measures;
        lastRequest = options.request[1];
        EXPECT_EQ(options.mode, MeasureDrawMode::Normal);
    });
    SetPageProgressCallback([](int32_t stage, int32_t system, int32_t, int32_t) {
        (stage == kPageProgressBarline && system == 1 ? barlines : otherStages)++;
    });
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    // Both callbacks are global and would otherwise go on being called by the drawings of later
    // tests.
    SetTranscriptionMeasureHook(nullptr);
    SetPageProgressCallback(nullptr);
    EXPECT_EQ(measures, 3);
    EXPECT_EQ(lastRequest, PlainMeasureDrawOptions().request[1]);
    EXPECT_EQ(barlines, 3);
    EXPECT_EQ(otherStages, 0);
}

TEST_F(PageLayoutTest, AGroupReportsItsBracketAndItsName) {
    ScoreBuilder builder;
    Quartet(builder);
    NameQuartet();
    RespaceDocument();
    BeginBitmap(96);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    // One bracket and one name are expected for the one group, each with a display-list marker of
    // its own, so that either can be identified separately. Both name group 1 as their owner.
    ASSERT_EQ(table.groupBrackets.size(), 1u);
    ASSERT_EQ(table.groupNames.size(), 1u);
    const GroupBracketReport& bracket = table.groupBrackets.front();
    EXPECT_EQ(bracket.group, 1);
    EXPECT_EQ(bracket.system, 1);
    EXPECT_EQ(bracket.group, table.groupNames.front().group);
    EXPECT_NE(bracket.marker, table.groupNames.front().marker);
    // Left of the staves (bounds in 1/64 MVPU), from above the first staff to below the last.
    const StaffSystemInfo& system = table.systems.front();
    // Report bounds are finer than the system's coordinates, hence the factor 64 on every system
    // value. Slots count from 0 and page y grows upwards: StaffTop(3) less the staff height is the
    // bottom line of the fourth staff, and the bracket has to reach at least that far down.
    EXPECT_LT(bracket.bounds.left, bracket.bounds.right);
    EXPECT_LT(bracket.bounds.left, system.leftX * 64);
    EXPECT_GT(bracket.bounds.top, bracket.bounds.bottom);
    EXPECT_GE(bracket.bounds.top, system.StaffTop(0) * 64);
    EXPECT_LE(bracket.bounds.bottom, (system.StaffTop(3) - kStaffHeight) * 64);
}

// A group's name at the document's default position stands as the staves' names do, right-aligned left of the
// staves (and so of the group's brace), and is centred on the group's staves.
TEST_F(PageLayoutTest, AGroupNameAtTheDefaultPositionStandsLeftOfItsStavesCentredOnThem) {
    ScoreBuilder builder;
    GrandStaff(builder);
    GetDocOptions().pageFormat.Word(23) = 300; // the first system leaves room for the name
    GroupSpec piano;
    piano.startInst = 1, piano.endInst = 2;
    piano.SetPianoDefaults();
    // Set after SetPianoDefaults, so that this bracket position is the one that holds whatever the
    // defaults put there.
    piano.bracket = {BracketKind::Piano, kDefaultBracketPos};
    piano.fullNameID = SaveTextBlockFor(u"Piano");
    ASSERT_TRUE(piano.Save(1, kScoreIUList));
    RespaceDocument();
    BeginBitmap(96);
    DrawAndDump(1);
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.groupNames.size(), 1u);
    ASSERT_EQ(table.groupBrackets.size(), 1u);
    const RECT& name = table.groupNames.front().bounds;
    const StaffSystemInfo& system = table.systems.front();
    // The expected right edge is 72 units left of the staves, converted to 1/64 units. The
    // additional 64 allows one whole unit of rounding.
    EXPECT_LE(name.right, (system.leftX - 72) * 64 + 64) << "right-aligned at the staff names' offset";
    EXPECT_LT(name.right, table.groupBrackets.front().bounds.left);
    // Half the sum of the first staff's top and the second staff's bottom; halving and the
    // conversion to 1/64 units together make the factor 32. With tops at 0 and -300 and a staff
    // height of 96 this gives -396 * 32 = -12672, which is -198 units.
    const int32_t middle = (system.StaffTop(0) + system.StaffTop(1) - kStaffHeight) * 32;
    EXPECT_LT(name.bottom, middle);
    EXPECT_GT(name.top, middle);
    EXPECT_LE(std::abs((name.top + name.bottom) / 2 - middle), kStaffSpace * 64) << "centred on the group";
}

TEST_F(PageLayoutTest, DrawingAPageCreatesItsPageAndSystemRecords) {
    ScoreBuilder builder;
    OneStaff(builder);
    RespaceDocument();
    // Checked before anything is drawn, or finding the records afterwards would not show that the
    // drawing made them.
    ASSERT_FALSE(PageSpec::Exists(1));
    ASSERT_FALSE(StaffSystemSpec::Exists(1));
    BeginBitmap(72);
    uint32_t lastStep = GetLastUndoStepNumber();
    // The return value tells whether music is left for another page. Four short measures fit on
    // page 1, so it is false here; other tests use it to drive their page loops.
    EXPECT_FALSE(GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true)) << "the music ends here";
    EXPECT_EQ(GetLastUndoStepNumber(), lastStep) << "a drawing pass outside an edit step records no undo step";
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
    PageSpec page(1);
    EXPECT_TRUE(PageSpec::Exists(1));
    EXPECT_EQ(page.stavestr, 1);
    StaffSystemSpec system(1);
    ASSERT_TRUE(StaffSystemSpec::Exists(1));
    EXPECT_EQ(system.mestart, 1);
    // The end mark is the measure after the last one: measures 1 to 4 give 5. The next system
    // would start at this number.
    EXPECT_EQ(system.mend, 5);
    // The percentage is kept in hundredths, so 10000 means natural width and anything above it a
    // stretch.
    EXPECT_GT(system.GetHorzPercent(), 10000) << "four short measures are stretched to the width";
    ASSERT_EQ(GetCurrentReportTable().systems.size(), 1u);
    const StaffSystemInfo& info = GetCurrentReportTable().systems[0];
    ASSERT_EQ(info.measures.size(), 4u);
    EXPECT_EQ(info.measures.back().x + info.measures.back().width, info.rightX)
        << "the last measure is stretched; its barline ends at the system's right edge";
    EXPECT_EQ(info.measures.front().flags & MeasureReportFlag::FirstOfSystem, MeasureReportFlag::FirstOfSystem);
    EXPECT_EQ(info.measures.back().flags & MeasureReportFlag::EndsSystem, MeasureReportFlag::EndsSystem);
}

TEST_F(PageLayoutTest, BreaksAndOversizedOrEmptyMeasuresStillGiveFiniteLayouts) {
    struct Case {
        const char* name;
        int16_t width;   // every measure
        int16_t breakAt; // a measure that starts a new system (0: none)
        int16_t pageAt;  // a measure that starts a new page (0: none)
        int16_t systems; // systems laid out over all pages
        int16_t lastMeasureOfFirstSystem;
        int16_t pages;
    } cases[] = {
        {"wider than the system", 4000, 0, 0, 6, 1, 1},
        {"no width", 0, 0, 0, 1, 6, 1},
        {"a forced system break", 300, 3, 0, 2, 2, 1},
        {"a forced page break", 300, 0, 4, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(6).Staff(1);
        for (int16_t m = 1; m <= 6; ++m) {
            MSPEC spec(m);
            // Set by hand and not followed by a respacing, so the layout meets exactly these
            // widths, including zero.
            spec.measpace = c.width;
            if (m == c.breakAt)
                spec.meflag |= MeasureFlag::NewSystem;
            if (m == c.pageAt)
                spec.newflag |= MeasureNewFlag::NewPage;
            ASSERT_TRUE(spec.Save());
        }
        // Each call that reports more music moves on to the next page, and the increment sits
        // inside the assertion. When the loop ends, page is the number of the last page laid out,
        // which is what is compared below. The limit of 20 turns a layout that never ends into a
        // failure.
        int16_t page = 1;
        while (GetCurrentReportTable().DrawPage(page, 0, nullptr, false, 0, nullptr, false))
            ASSERT_LT(++page, 20) << "layout must end";
        int16_t systems = 0;
        // Systems are numbered from 1 in one run through all pages, so the last number that exists
        // is their count.
        for (int16_t n = 1; StaffSystemSpec::Exists(n); ++n)
            systems = n;
        EXPECT_EQ(systems, c.systems);
        EXPECT_EQ(StaffSystemSpec(1).mend - 1, c.lastMeasureOfFirstSystem);
        EXPECT_EQ(page, c.pages);
        EXPECT_EQ(PageSpec::CountPages(), c.pages);
    }
}

TEST_F(PageLayoutTest, ALargeScoreLaysOutIntoPagesThatHoldEveryMeasureOnce) {
    ScoreBuilder builder;
    builder.Measures(40);
    for (int16_t s = 1; s <= 6; ++s)
        builder.Staff(s);
    for (int16_t s = 1; s <= 6; ++s)
        for (int16_t m = 1; m <= 40; ++m)
            builder.Layer(s, m, 0, Quarters({0, 2, 4, 7}));
    RespaceDocument();
    int16_t page = 1;
    int16_t nextMeasure = 1;
    // Each system must start where the one before it ended, also across a page turn. As the end
    // mark is exclusive, a gap or a measure laid out twice shows up at once, and after measure 40
    // the value is 41. These calls pass false for drawing, so no bitmap is opened.
    for (bool more = true; more; ++page) {
        ASSERT_LT(page, 40);
        more = GetCurrentReportTable().DrawPage(page, 0, nullptr, false, 0, nullptr, false);
        for (const StaffSystemInfo& system : GetCurrentReportTable().systems) {
            EXPECT_EQ(system.firstMeasure, nextMeasure);
            EXPECT_GE(system.bottomY, PageSpec(page).margBottom) << "page " << page << " system " << system.system;
            nextMeasure = static_cast<int16_t>(system.spec.mend);
        }
    }
    EXPECT_EQ(nextMeasure, 41);
    EXPECT_GT(PageSpec::CountPages(), 1);
}

// A system of 24 staves at the default staff distance is far taller than a page: on letter and A4 pages each page's
// system is reduced until it fits, and every staff of every page lies between the page's margins.
TEST_F(PageLayoutTest, ASystemTallerThanThePageIsReducedToFitIt) {
    // Page sizes are in units of 1/288 inch: 3168 by 2448 is 11 by 8.5 inches.
    const struct {
        const char* name;
        int32_t height, width;
    } papers[] = {{"letter", 3168, 2448}, {"A4", 3368, 2381}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.name);
        TearDown();
        SetUp();
        // Set after SetUp, which prepares the document's options anew, and before the first
        // layout, which makes its pages from this format.
        GetDocOptions().pageFormat.height = paper.height;
        GetDocOptions().pageFormat.width = paper.width;
        ScoreBuilder builder;
        builder.Measures(24);
        for (int16_t s = 1; s <= 24; ++s) {
            builder.Staff(s);
            for (int16_t m = 1; m <= 24; ++m)
                builder.Layer(s, m, 0, Quarters({0, 2, 4, 7}));
        }
        RespaceDocument();
        int16_t nextMeasure = 1;
        // Driven by the measures reached and not by the return value of DrawPage. A layout that
        // makes no progress is stopped by the page limit.
        for (int16_t page = 1; nextMeasure <= 24; ++page) {
            ASSERT_LT(page, 24);
            GetCurrentReportTable().DrawPage(page, 0, nullptr, false, 0, nullptr, false);
            const PageSpec spec(page);
            // Top and right margins are added to the page's size, so they are stored as negative
            // distances, while left and bottom count from the page's corner. A margTop of -100 on
            // a height of 3168 puts the upper limit at 3068.
            const RECT margins{spec.margLeft, spec.height + spec.margTop, spec.width + spec.margRight, spec.margBottom};
            ASSERT_FALSE(GetCurrentReportTable().systems.empty()) << "page " << page;
            for (const StaffSystemInfo& system : GetCurrentReportTable().systems) {
                SCOPED_TRACE(testing::Message() << "page " << page << " system " << system.system);
                EXPECT_EQ(system.firstMeasure, nextMeasure);
                EXPECT_LT(system.spec.ssysPercent, 50) << "reduced";
                // The system's own units, as drawn at its scale.
                const double scale = system.uniformScale / 100.0;
                for (int slot = 0; slot < system.iuList.GetSize(); ++slot) {
                    const double top = system.StaffTop(slot) * scale, bottom = (system.StaffTop(slot) - 96) * scale;
                    EXPECT_LE(top, margins.top) << "staff " << slot;
                    EXPECT_GE(bottom, margins.bottom) << "staff " << slot;
                }
                nextMeasure = system.spec.mend;
            }
        }
    }
}

// Systems reduced to half their size stand one under the other on the page, each at its reduced height.
TEST_F(PageLayoutTest, ReducedSystemsFollowEachOtherDownThePage) {
    constexpr int kSystemScalingWord = 25;
    // The value is a percentage that applies to every system; the test reads it back below as
    // ssysPercent 50.
    GetDocOptions().pageFormat.Word(kSystemScalingWord) = 50;
    ScoreBuilder builder;
    builder.Measures(40).Staff(1).Staff(2);
    for (int16_t s = 1; s <= 2; ++s)
        for (int16_t m = 1; m <= 40; ++m)
            builder.Layer(s, m, 0, Quarters({0, 2, 4, 7}));
    RespaceDocument();
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, false);
    const auto& systems = GetCurrentReportTable().systems;
    ASSERT_GE(systems.size(), 3u);
    const PageSpec page(1);
    // Holds the lower edge of the system above, starting with the top of the page. Each system has
    // to begin below it, which rules out both overlaps and a wrong order.
    double above = page.height;
    for (const StaffSystemInfo& system : systems) {
        ASSERT_EQ(system.spec.ssysPercent, 50);
        const double scale = system.uniformScale / 100.0;
        EXPECT_LT(system.topY * scale, above) << "system " << system.system;
        EXPECT_GE(system.bottomY * scale, page.margBottom) << "system " << system.system;
        // At full size the system is 520 units high, 320 and 200 together, so at half size 260 are
        // expected, give or take one for rounding.
        EXPECT_NEAR((system.topY - system.bottomY) * scale, (320 + 200) / 2.0, 1) << "half the staves and margin";
        above = system.bottomY * scale;
    }
}

TEST_F(PageLayoutTest, AHiddenStaffIsNeitherDrawnNorCountedInTheSystemHeight) {
    ScoreBuilder builder;
    Quartet(builder);
    RespaceDocument();
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    // Kept as the measure for the second half of the test, because the report table is filled anew
    // by the next drawing.
    int32_t fullHeight = GetCurrentReportTable().systems[0].topY - GetCurrentReportTable().systems[0].bottomY;

    TearDown();
    SetUp();
    ScoreBuilder again;
    Quartet(again);
    StaffSpec cello(4);
    cello.SetHideMode(kHideAlways);
    ASSERT_TRUE(cello.Save(4));
    RespaceDocument();
    BeginBitmap(72);
    DISPLIST list;
    RecordPage(list, 1);
    const StaffSystemInfo& system = GetCurrentReportTable().systems[0];
    // Staff separation counts downwards and is negative, so multiplying by -1 gives the distance
    // to take off. With a full height of 1000 and a separation of -300, 700 is expected.
    EXPECT_EQ(system.topY - system.bottomY, fullHeight - GetDefaultStaffSeparation() * -1)
        << "the system ends below the viola";
    // The lookup gives a negative number when the display list has no such staff and measure. The
    // viola's object is checked too, so that an empty recording cannot pass.
    EXPECT_GE(list.FindStaffMeasureObject(3, 1), 0);
    EXPECT_LT(list.FindStaffMeasureObject(4, 1), 0);
    EXPECT_EQ(system.CountShownStaves(), 3);
}

TEST_F(PageLayoutTest, AKeyOrTimeChangeAtTheNextSystemEndsThisSystemWithCourtesySignatures) {
    struct Case {
        const char* name;
        int16_t key;       // key of measures 3-4
        int16_t beats;     // beats of measures 3-4
        bool noCourtesy;   // the last measure of system 1 keeps no change widths
        bool plain;        // system 1 ends plainly
        bool courtesyKey;  // a courtesy key signature follows its last barline
        bool courtesyTime; // a courtesy time signature follows it
    } cases[] = {
        {"key and time change", 2, 3, false, false, true, true},
        {"key change only", 2, 4, false, false, true, false},
        {"time change only", 0, 3, false, false, false, true},
        {"no change", 0, 4, false, true, false, false},
        {"the last measure refuses courtesy signatures", 2, 3, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m) {
            if (m >= 3)
                SetKeyAndTime(m, c.key, c.beats);
            builder.Layer(1, m, 0, Quarters({0, 2, 4}));
        }
        // Loaded after the loop, so that measure 3's record already contains the new key and time
        // when it is saved again with the break.
        MSPEC last(2), start(3);
        if (c.noCourtesy)
            last.auxflag |= MeasureAuxFlag::KeepNoChangeWidths;
        ASSERT_TRUE(last.Save());
        start.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(start.Save());
        RespaceDocument();
        BeginBitmap(72);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        ASSERT_GE(GetCurrentReportTable().systems.size(), 2u);
        const StaffSystemInfo& first = GetCurrentReportTable().systems[0];
        ASSERT_EQ(first.spec.mend, 3);

        bool key = false, time = false;
        // The result says whether the system ends plainly at this measure; the two flags say which
        // signatures are to be drawn. They are overwritten by every call, so they are checked
        // directly after the call they belong to.
        EXPECT_FALSE(first.CheckSystemEndCourtesy(1, 2, MSPEC(1), 3, 0, key, time)) << "measure 1 ends nothing";
        EXPECT_TRUE(key && time) << "changes inside the system are all drawn";
        EXPECT_EQ(first.CheckSystemEndCourtesy(2, 3, MSPEC(2), 3, 0, key, time), c.plain);
        EXPECT_EQ(key, c.courtesyKey);
        EXPECT_EQ(time, c.courtesyTime);
        EXPECT_FALSE(first.CheckSystemEndCourtesy(2, 3, MSPEC(2), 3, 3, key, time))
            << "a system ending inside a split measure draws the change inside it";

        ASSERT_EQ(first.measures.size(), 2u);
        const MeasureReport& report = first.measures.back();
        const int32_t barline = report.x + report.width;
        // Returns the width that the courtesy signatures take up after the last barline. It is 0
        // when neither is shown, and then the barline itself must stand at the right edge;
        // otherwise the barline is moved in by exactly this width.
        const int32_t courtesy = first.DrawSystemEndChanges(3, 0, false, c.courtesyKey, c.courtesyTime, true);
        EXPECT_EQ(courtesy > 0, c.courtesyKey || c.courtesyTime);
        EXPECT_EQ(barline + courtesy, first.rightX) << "the courtesy signatures end at the system's right edge";
        EXPECT_EQ((report.flags & MeasureReportFlag::EndsSystem) != 0, c.plain);
    }
}

TEST_F(PageLayoutTest, FittingKeepsRoomForCourtesySignaturesUnlessTheLastMeasureRefusesThem) {
    int32_t percent[2] = {};
    for (bool refuse : {false, true}) {
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(4).Staff(1);
        for (int16_t m = 3; m <= 4; ++m)
            SetKeyAndTime(m, 3, 3);
        MSPEC last(2), start(3);
        if (refuse)
            last.auxflag |= MeasureAuxFlag::KeepNoChangeWidths;
        ASSERT_TRUE(last.Save());
        start.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(start.Save());
        GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, false);
        // The flag is the index: 0 is the system with courtesy signatures, 1 the one that refuses
        // them. The measures are the same, so the signatures' room is the only thing that can
        // lower the stretch.
        percent[refuse] = StaffSystemSpec(1).GetHorzPercent();
    }
    EXPECT_LT(percent[0], percent[1]) << "the measures of a system with courtesy signatures stretch less";
}

TEST_F(PageLayoutTest, AMultimeasureRestTakesItsMeasuresIntoOneMeasureOfItsOwnWidth) {
    ScoreBuilder builder;
    MultimeasureRests(builder);
    RespaceDocument();
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    std::vector<int16_t> shown;
    int32_t restWidth = 0;
    for (const StaffSystemInfo& system : GetCurrentReportTable().systems)
        for (const MeasureReport& report : system.measures) {
            shown.push_back(report.measure);
            if (report.measure == 2)
                restWidth = report.width;
        }
    // A rest is reported under its first measure. Measure 2 stands for 2 to 8 and measure 10 for
    // 10 to 21, leaving five reports for 22 measures.
    EXPECT_EQ(shown, (std::vector<int16_t>{1, 2, 9, 10, 22})) << "the measures inside a rest are not drawn apart";
    const StaffSystemInfo& first = GetCurrentReportTable().systems[0];
    // The score leaves measureWidth alone, so a newly made rest supplies the default. It is
    // stretched like any other measure: a width of 360 at 12500 would give 450.
    EXPECT_EQ(restWidth, MulDivRound(MultimeasureRest().measureWidth, first.spec.GetHorzPercent(), 10000));
}

TEST_F(PageLayoutTest, RestsOfEmptyMeasuresAndMultimeasureRests) {
    const MusicCharacters& m = GetMusicCharacters();
    struct GlyphCase {
        int32_t character;
        int32_t duration;
    } glyphs[] = {{m[symWRest], WHOLE},   {m[symDwRest], DWHOLE}, {m[symRestLonga], BREVE},         {m[symHRest], HALF},
                  {m[symQRest], QUARTER}, {m[symERest], EIGHTH},  {m[symOteRest], ONETWENTYEIGHTH}, {'A', WHOLE}};
    // The last character, 'A', is no rest at all and shows the fallback: an unknown character
    // counts as a whole rest.
    for (const GlyphCase& g : glyphs)
        EXPECT_EQ(RestGlyphDuration(g.character), g.duration) << g.character;

    struct Case {
        const char* name;
        int16_t measures; // of the rest
        uint16_t flag;
        int16_t startNumbering;
        int wholeRests, breveRests; // rest symbols drawn
        bool bar;                   // the stretched bar
        bool number;
    } cases[] = {
        {"seven as symbols", 7, MultimeasureRestFlag::RestSymbols, 2, 1, 3, false, true},
        {"four as symbols", 4, MultimeasureRestFlag::RestSymbols, 2, 0, 2, false, true},
        {"twelve as the bar", 12, MultimeasureRestFlag::RestSymbols, 2, 0, 0, true, true},
        {"three without symbols", 3, 0, 2, 0, 0, true, true},
        {"three below the numbering", 3, 0, 4, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(c.measures + 1).Staff(1);
        MultimeasureRest rest;
        rest.stopBefore = static_cast<int16_t>(c.measures + 1);
        rest.flag = c.flag;
        rest.startNumbering = c.startNumbering;
        ASSERT_TRUE(rest.Save(1));
        BeginBitmap(72);
        DISPLIST list;
        list.BeginRecording(100);
        DrawMultimeasureRest(1, 2000, 100, 400, 1000, 24);
        list.EndRecording();
        const std::string dump = list.Dump("rest");
        auto count = [&](int32_t character) {
            // The closing space ends the number, so that character 4 is not found in #42.
            const std::string key = "#" + std::to_string(character) + " ";
            int n = 0;
            for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count(m[symWRest]), c.wholeRests);
        EXPECT_EQ(count(m[symDwRest]), c.breveRests);
        EXPECT_EQ(dump.find("DLDATA_LINE") != std::string::npos, c.bar);
        const std::string digits = std::to_string(c.measures);
        // Looks for the first digit only: '1' stands for the whole number 12.
        EXPECT_EQ(count(digits[0]) > 0, c.number);
    }
}

TEST_F(PageLayoutTest, AClefChangeShowsAtTheEndOfTheMeasureBeforeOrAtItsOwnStart) {
    struct Case {
        const char* name;
        int16_t clef;     // of measures 3-4 (treble before)
        int mode;         // display mode of measure 3's clef
        bool drawnHere;   // measure 3 draws its own change
        bool newSystem;   // measure 3 starts the second system
        bool refuse;      // measure 2 refuses courtesy signs
        int before, here; // clefs drawn in measures 2 and 3
    } cases[] = {
        {"a change", kBassClef, kClefNormal, false, false, false, 1, 0},
        {"a change drawn by its measure", kBassClef, kClefNormal, true, false, false, 0, 1},
        {"a change at a system start", kBassClef, kClefNormal, false, true, false, 1, 0},
        {"refused at the system end", kBassClef, kClefNormal, false, true, true, 0, 0},
        {"a hidden change", kBassClef, kClefHidden, false, false, false, 0, 0},
        {"a forced clef that does not change", kTrebleClef, kClefForced, false, false, false, 1, 0},
        {"no change", kTrebleClef, kClefNormal, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m)
            builder.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
        SetClef(1, 3, c.clef);
        // Loaded after SetClef has written the new clef, so that saving the display mode and the
        // flag keeps it.
        GFHOLD holder;
        holder.Load(1, 3);
        holder.SetClefDisplayMode(c.mode);
        if (c.drawnHere)
            holder.data.flag |= HolderFlag::ClefChange;
        ASSERT_TRUE(holder.Save(1, 3));
        MSPEC before(2), start(3);
        if (c.refuse)
            before.auxflag |= MeasureAuxFlag::KeepNoChangeWidths;
        ASSERT_TRUE(before.Save());
        if (c.newSystem)
            start.meflag |= MeasureFlag::NewSystem;
        ASSERT_TRUE(start.Save());
        RespaceDocument();
        BeginBitmap(72);
        const std::string dump = DrawAndDump(1);
        EXPECT_EQ(CountMeasureClefs(dump, 2), c.before);
        EXPECT_EQ(CountMeasureClefs(dump, 3), c.here);
        // The clef that opens a system is not counted as a change. That is why measure 1 gives 0
        // here, and why measure 3 gives 0 in the cases where it starts the second system.
        EXPECT_EQ(CountMeasureClefs(dump, 1), 0);
    }
}

TEST_F(PageLayoutTest, LayoutAidsShowOnTheScreenWhileTheToolIsActiveOrTheOptionIsOn) {
    ScoreBuilder builder;
    OneStaff(builder);
    RespaceDocument();
    SetShowDefaultStaffNames(false);
    struct Case {
        const char* name;
        bool tool, option;
        int16_t output;
        bool margins, centres, number;
    } cases[] = {
        {"neither", false, false, OutputType::Screen, false, false, false},
        {"the tool", true, false, OutputType::Screen, true, false, true},
        {"the option", false, true, OutputType::Screen, true, true, false},
        {"the tool on a printer", true, false, OutputType::Printer, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPageLayoutToolActive(c.tool);
        SetShowLayoutAids(c.option);
        BeginBitmap(72);
        GetGState().SetOutputType(c.output);
        const std::string dump = DrawAndDump(1);
        PageSpec page(1);
        RECT pageRect{}, margins{};
        page.GetPageRect(pageRect);
        page.GetMarginRect(margins);
        // Rebuilds the text of a line as the dump prints it, so the end points must be given in
        // the order they are drawn. From 0, 100 to 500, 100 it gives "DLDATA_LINE: 0.00, 100.00 to
        // 500.00, 100.00"; the same line drawn backwards would not be found.
        auto line = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            char text[96];
            std::snprintf(text, sizeof text, "DLDATA_LINE: %d.00, %d.00 to %d.00, %d.00", x1, y1, x2, y2);
            return std::string(text);
        };
        const bool marginLine =
            dump.find(line(pageRect.left, margins.top, pageRect.right, margins.top)) != std::string::npos;
        const int32_t midY = (pageRect.top + pageRect.bottom) / 2;
        const bool centreLine = dump.find(line(pageRect.left, midY, pageRect.right, midY)) != std::string::npos;
        const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
        // The outline's bottom edge, drawn from right to left.
        const bool frame =
            dump.find(line(system.rightX, system.bottomY, system.leftX, system.bottomY)) != std::string::npos;
        EXPECT_EQ(marginLine, c.margins) << dump;
        EXPECT_EQ(centreLine, c.centres);
        EXPECT_EQ(frame, c.margins) << "the system's outline comes with the margins";
        EXPECT_EQ(dump.find("'1' at 25.00") != std::string::npos, c.number) << "the system number in the tool";
        // The drawing state points to the bitmap that the next BeginBitmap replaces, so the
        // drawing has to end first.
        GetGState().EndDrawing();
    }
    // Both switches are global and would add their lines to the dumps of later tests.
    SetPageLayoutToolActive(false);
    SetShowLayoutAids(false);
}

TEST_F(PageLayoutTest, AStaffTheSystemLeavesOutShowsAsAMarkerWhileTheStaffToolIsActive) {
    ScoreBuilder builder;
    Quartet(builder);
    RespaceDocument();
    // Laid out once, so that the system has a list of its own; then it leaves out the second violin.
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, false);
    IULIST list(1);
    const int second = list.FindStaff(2, 0); // 1-based
    ASSERT_GT(second, 0);
    // The search counts from 1 and the removal from 0, hence the difference of one: the second
    // violin is found at 2 and removed at 1.
    ASSERT_TRUE(list.RemoveAt(second - 1));
    ASSERT_TRUE(list.Save());
    struct Case {
        const char* name;
        bool tool;
        int16_t output;
        size_t markers;
    } cases[] = {
        {"the staff tool", true, OutputType::Screen, 1},
        {"another tool", false, OutputType::Screen, 0},
        {"the staff tool on a printer", true, OutputType::Printer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStaffToolActive(c.tool);
        // The markers are gathered in a global list, so those of the case before are dropped to
        // make the count that of this drawing alone.
        GetHiddenStaffMarkers().clear();
        BeginBitmap(72);
        GetGState().SetOutputType(c.output);
        const std::string dump = DrawAndDump(1);
        ASSERT_EQ(GetHiddenStaffMarkers().size(), c.markers);
        if (c.markers == 0) {
            GetGState().EndDrawing();
            continue;
        }
        const StaffSystemInfo& system = GetCurrentReportTable().systems.at(0);
        const HiddenStaffMarker& marker = GetHiddenStaffMarkers()[0];
        EXPECT_EQ(marker.system, 1);
        // Two ways of counting meet here. The marker names the staff's place in the score's list,
        // where the second violin is still number 2, counted from 1. The system's own slots have
        // closed up and count from 0, so StaffTop(1) below is already the viola.
        EXPECT_EQ(marker.slots, std::vector<int16_t>{2}) << "the second slot of the score's list";
        // Midway between the first violin and the viola, across the system.
        EXPECT_EQ(marker.y, (system.StaffTop(0) + system.StaffTop(1)) / 2);
        char line[96];
        std::snprintf(line, sizeof line, "DLDATA_LINE: %d.00, %d.00 to %d.00, %d.00", system.leftX, marker.y,
                      system.rightX, marker.y);
        EXPECT_NE(dump.find(line), std::string::npos) << dump;
        GetGState().EndDrawing();
    }
    SetStaffToolActive(false);
    GetHiddenStaffMarkers().clear();
}

TEST_F(PageLayoutTest, TheScrollViewDrawsThePieceAsOneEndlessSystem) {
    ScoreBuilder b;
    b.Measures(12).Staff(1).Staff(2);
    for (int16_t m = 1; m <= 12; ++m)
        b.Layer(1, m, 0, Quarters({0, 2, 4, 7}));
    RespaceDocument();
    BeginBitmap(72);
    IMTReportTable& table = GetCurrentReportTable();
    struct Case {
        int16_t start;
        LONG right; // 0: no visible rectangle
        int16_t first, last;
    } cases[] = {{1, 0, 1, 12}, {5, 0, 5, 12}, {1, 1200, 1, 3}, {12, 0, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.right));
        const RECT visible{0, 0, c.right, -1000};
        ASSERT_TRUE(table.DrawScrollView(c.start, c.right ? &visible : nullptr, true, kScoreIUList, 100));
        ASSERT_EQ(table.systems.size(), 1u);
        const StaffSystemInfo& endless = table.systems.front();
        ASSERT_FALSE(endless.measures.empty());
        EXPECT_EQ(endless.measures.front().measure, c.first);
        EXPECT_EQ(endless.measures.back().measure, c.last);
        for (size_t i = 1; i < endless.measures.size(); ++i)
            EXPECT_GE(endless.measures[i].x, endless.measures[i - 1].x + endless.measures[i - 1].width);
        // Measures keep their own widths: the last is not stretched to any edge.
        EXPECT_EQ(endless.measures.back().width, endless.measures.front().width);
        EXPECT_EQ(GetGState().uniformZoom, 100) << "the scale is restored";
    }
    EXPECT_FALSE(table.DrawScrollView(13, nullptr, true, kScoreIUList, 100)) << "no such measure";

    DISPLIST list;
    list.BeginRecording(100);
    // A narrow rectangle keeps the recorded dump short; changing its width changes the expected
    // file.
    const RECT visible{0, 0, 700, -1000};
    table.DrawScrollView(1, &visible, true, kScoreIUList, 100);
    list.EndRecording();
    ExpectMatchesFile(list.Dump("scroll view"), "Mensor/Graf/Drvr/Notation/expected/ScrollView.txt");
    dc->WritePng("layout-ScrollView.png");
}

TEST_F(PageLayoutTest, SplitPositionsGiveTheLastDistanceThatFits) {
    ScoreBuilder().Measures(3).Staff(1);
    // A record has six places and a zero is an unused one, even in the middle. The two records of
    // measure 2 are read as one list: 120, 300, 480 and 700.
    const int16_t first[6] = {120, 0, 300, 480, 0, 0}, second[6] = {700, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::SplitPoints, 2, 0, first));
    ASSERT_TRUE(SaveOtherInci(OtherTag::SplitPoints, 2, 1, second));
    struct Case {
        int16_t start, measure;
        int32_t space;
        int16_t distance;
    } cases[] = {
        {0, 2, 1000, 700},                    // none exceeds the space: the last
        {0, 2, 400, 300},                     // 480 exceeds it: the one before
        {0, 2, 100, 120},                     // the first exceeds it: that one
        {300, 2, 200, 180},                   // positions at or before the start are passed over
        {300, 2, 100, 180}, {700, 2, 500, 0}, // nothing after the start
        {0, 3, 500, 0},                       // a measure without positions
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSplitPosition(c.start, c.measure, c.space), c.distance)
            << c.start << " " << c.measure << " " << c.space;
}

// The measure-repeat symbols stand for their layer's music: one per measure of a one-bar repeat, one per pair of
// measures of a two-bar repeat with its digit, and no rest in an empty measure under a repeat.
TEST_F(PageLayoutTest, MeasureRepeatSymbolsStandForTheirMeasures) {
    ScoreBuilder builder;
    MeasureRepeats(builder);
    RespaceDocument();
    BeginBitmap(96);
    const std::string dump = DrawAndDump(1);
    const MusicCharacters& m = GetMusicCharacters();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1))
            ++n;
        return n;
    };
    auto drawChar = [](int32_t c) { return "DLDATA_DRAWCHAR: #" + std::to_string(c) + " "; };
    // Measures 2 and 3 have a symbol each, and the pairs 4 with 5 and 6 with 7 one each, so both
    // counts are 2 for different reasons.
    EXPECT_EQ(count(drawChar(m[symOneBarRepeat])), 2);
    EXPECT_EQ(count(drawChar(m[symTwoBarRepeat])), 2);
    EXPECT_EQ(count("\tENTRY"), 4)
        << "measure 1's quarters only: no notes under a repeat, no rest in its empty measures";
    int16_t layer = -1, first = 0;
    // Besides the kind, the call hands back the layer and the measure where the repeat's range
    // begins. For measure 6 that is 4, the start of the whole two-bar range, and not 6, the start
    // of its own pair.
    EXPECT_EQ(GetMeasureRepeatKind(1, 3, &layer, &first), AltNotationKind::OneBarRepeat);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(GetMeasureRepeatKind(1, 6, &layer, &first), AltNotationKind::TwoBarRepeat);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(GetMeasureRepeatKind(1, 1, &layer, &first), AltNotationKind::None);
}

// Every clef, key and time signature drawn on a page leaves a report of where it stands and of its display-list
// object: the courtesy signatures at the first system's end under measure 3, naming measure 4.
TEST_F(PageLayoutTest, SignsLeaveReportsOfWhereTheyWereDrawn) {
    {
        ScoreBuilder b;
        CourtesyAtSystemEnd(b);
    }
    // Puts a change into the middle of measure 2, at HALF, so that a clef inside a measure is
    // reported alongside those that open the systems.
    SetClefChanges(1, 2, {{kTrebleClef, 0}, {kBassClef, HALF}});
    RespaceDocument();
    struct Signature {
        int16_t measure, courtesyMeasure;
        bool operator==(const Signature&) const = default;
    };
    // The document stays the same for both passes. The lists below must come out equal each time,
    // which fails if a drawing adds its reports to those of the one before.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass == 1 ? "drawn once" : "drawn again: the reports are those of the last drawing");
        BeginBitmap(72);
        DrawAndDump(1);
        GetGState().EndDrawing();
        // The signs of every staff-measure report, in table order.
        IMTAttachedReportLists reports;
        for (const IMTREPORT& block : GetCurrentReportTable().reports) {
            const IMTAttachedReportLists& a = block.attached;
            for (const Clef_Object& c : a.clefs) {
                EXPECT_TRUE(c.staff == block.staff && c.measure == block.measure) << "in its own staff-measure";
                reports.clefs.push_back(c);
            }
            reports.keySigs.insert(reports.keySigs.end(), a.keySigs.begin(), a.keySigs.end());
            reports.timeSigs.insert(reports.timeSigs.end(), a.timeSigs.begin(), a.timeSigs.end());
        }
        std::vector<Signature> keys, times;
        for (const Key_Sig_Object& k : reports.keySigs)
            keys.push_back({k.measure, k.courtesyMeasure});
        for (const Time_Sig_Object& t : reports.timeSigs)
            times.push_back({t.measure, t.courtesyMeasure});
        // Each pair is the measure a signature stands in and the measure it announces, 0 when it
        // belongs to its own measure. So {3, 4} is the courtesy signature at the end of the first
        // system and {4, 0} the real one that opens the second.
        EXPECT_EQ(keys, (std::vector<Signature>{{3, 4}, {4, 0}})) << "C major shows no signature";
        EXPECT_EQ(times, (std::vector<Signature>{{1, 0}, {3, 4}, {4, 0}}));
        // Counts matches instead of stopping at the first, so a clef reported twice fails as well
        // as a missing one. The last argument tells a clef within a measure (1) from one at its
        // start (0).
        auto hasClef = [&](int16_t measure, uint8_t mid) {
            return std::count_if(reports.clefs.begin(), reports.clefs.end(), [&](const Clef_Object& c) {
                return c.staff == 1 && c.measure == measure && c.midMeasure == mid;
            });
        };
        EXPECT_EQ(hasClef(1, 0), 1) << "the first system's clef";
        EXPECT_EQ(hasClef(4, 0), 1) << "the second system's clef";
        EXPECT_EQ(hasClef(2, 1), 1) << "the bass clef in the middle of measure 2";
        // Gathers the three kinds through their common base so that they share the checks below.
        // The pointers refer to elements of the lists in reports, which must not grow while they
        // are in use.
        std::vector<const Report_Object*> all;
        for (const auto& r : reports.clefs)
            all.push_back(&r);
        for (const auto& r : reports.keySigs)
            all.push_back(&r);
        for (const auto& r : reports.timeSigs)
            all.push_back(&r);
        for (const Report_Object* r : all) {
            EXPECT_NE(r->reportId, 0) << "the display-list object";
            EXPECT_LT(r->bounds.left, r->bounds.right);
            EXPECT_GT(r->bounds.top, r->bounds.bottom) << "page y grows upwards";
        }
    }
}
