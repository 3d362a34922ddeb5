// Ties: direction, contour, staff-line clearance, gaps and end points from entry reports made here; then ties of
// small scores drawn by the page driver, compared as display-list dumps.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieShape.h"
#include "Mensor/Util/Rounding.h"

#include <string>
#include <utility>

namespace {

constexpr int32_t kStaffTop = 1000;

struct NoteAt {
    int32_t y;
    uint32_t flags = 0;
    uint8_t tieFlags = 0;
};

// An entry drawn at x with notes at the given heights (MVPU above the top line's reference).
ENTREPORT Report(int32_t entry, int32_t x, std::initializer_list<NoteAt> notes, bool stemUp,
                 int32_t duration = QUARTER) {
    ENTREPORT r;
    r.entryNumber = entry;
    r.notatedDuration = duration;
    r.entryFlags = EntryFlag::Valid | EntryFlag::Note | (stemUp ? EntryFlag::StemUp : 0);
    r.noteBaseY = kStaffTop;
    int32_t high = notes.size() ? INT32_MIN : 0, low = notes.size() ? INT32_MAX : 0;
    for (const NoteAt& n : notes) {
        NOTEREPORT& note = r.notes[r.noteCount++];
        note.y = n.y;
        note.noteFlags = NoteFlag::Present | n.flags;
        note.tieFlags = n.tieFlags;
        note.noteId = r.noteCount;
        note.rect = {x * 64, (kStaffTop + n.y + 12) * 64, (x + 28) * 64, (kStaffTop + n.y - 12) * 64};
        high = std::max(high, n.y), low = std::min(low, n.y);
    }
    r.entryRect = {x * 64, (kStaffTop + high + 12) * 64, (x + 28) * 64, (kStaffTop + low - 12) * 64};
    r.afterDotsX = (x + 40) * 64;
    r.stemSideX = x * 64;
    return r;
}

TIEINFO Item(int32_t kind, uint32_t entry, int32_t partner, int32_t y, uint16_t measure = 1, int16_t noteIndex = 0) {
    TIEINFO t;
    t.kind = kind;
    t.entry = entry;
    t.partner = partner;
    t.noteY = y;
    t.staff = 1;
    t.measure = measure;
    t.reportStaff = 1;
    t.noteIndex = noteIndex;
    t.noteFlags = static_cast<uint16_t>(noteIndex + 1);
    t.noteheadWidth = 28;
    t.staffReference = kStaffTop;
    return t;
}

// A tied note at the end of measure 1 followed by a rest at the start of measure 2.
void FillTieIntoARest(TieList& list) {
    TieStaffMeasure m;
    m.reportStaff = m.staff = 1;
    m.measure = 1, m.left = 80, m.right = 300;
    list.RecordStaffMeasure(m);
    m.measure = 2, m.left = 310, m.right = 520;
    list.RecordStaffMeasure(m);
    list.RecordEntryReport(1, 1, 1, Report(1, 250, {{-24, NoteFlag::TiedNext}}, false));
    ENTREPORT rest = Report(2, 330, {}, false);
    rest.entryFlags &= ~EntryFlag::Note;
    list.RecordEntryReport(1, 1, 2, rest);
    list.Append(Item(TieKind::NextMeasure, 1, 0, -24));
}

class TieDrawTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        TieOptions::SetDefaults(TieOptions::kAllSections);
        ScoreBuilder().Measures(3).Staff(1);
    }
};

TEST_F(TieDrawTest, ALoneTieGoesAgainstTheStemAndAnAlterationDecides) {
    const TieAlter none;
    TieAlter under;
    under.SetDirection(-1);
    const ENTREPORT up = Report(1, 100, {{-36, NoteFlag::TiedNext}}, true);
    const ENTREPORT down = Report(2, 100, {{-36, NoteFlag::TiedNext}}, false);
    const TieChordRule rule = TieChordRuleFromOptions();
    EXPECT_EQ(GetTieDirection(up, none, 0, false, nullptr, rule), -1);
    EXPECT_EQ(GetTieDirection(down, none, 0, false, nullptr, rule), 1);
    EXPECT_EQ(GetTieDirection(down, under, 0, false, nullptr, rule), -1);
    // Joining an up stem to a down stem: the option chooses.
    struct Case {
        int16_t option;
        int expected;
    } mixed[] = {{0, 1}, {1, -1}, {2, -1}, {7, 1}};
    for (const Case& c : mixed) {
        TieOptions::SetWord(TieOpt::MixedStems, c.option);
        EXPECT_EQ(GetTieDirection(up, none, 0, false, &down, rule), c.expected) << c.option;
    }
}

TEST_F(TieDrawTest, ChordTiesTurnOutwardAndTheMiddleFollowsItsFlipBit) {
    const TieAlter none;
    const uint32_t tied = NoteFlag::TiedNext;
    for (bool flip : {false, true}) {
        const ENTREPORT chord = Report(
            1, 100, {{-48, tied}, {-24, tied, static_cast<uint8_t>(flip ? NoteTieFlag::Flip : 0)}, {0, tied}}, true);
        EXPECT_EQ(GetTieDirection(chord, none, 0, false, nullptr, {1, 0}), -1);
        EXPECT_EQ(GetTieDirection(chord, none, 1, false, nullptr, {1, 0}), flip ? -1 : 1);
        EXPECT_EQ(GetTieDirection(chord, none, 2, false, nullptr, {1, 0}), 1);
    }
    // By note index, and by halves with the middle tie of an odd count by its flip bit.
    const ENTREPORT four = Report(1, 100, {{-48, tied}, {-36, tied}, {-24, tied}, {0, tied}}, false);
    int byIndex[4], byHalves[4];
    for (int i = 0; i < 4; ++i) {
        byIndex[i] = GetTieDirection(four, none, i, false, nullptr, {0, 0});
        byHalves[i] = GetTieDirection(four, none, i, false, nullptr, {2, 0});
    }
    EXPECT_EQ(std::vector<int>(byIndex, byIndex + 4), (std::vector<int>{-1, -1, 1, 1}));
    EXPECT_EQ(std::vector<int>(byHalves, byHalves + 4), (std::vector<int>{-1, -1, 1, 1}));
    // Inner ties of a second apart flip away from their tied neighbour.
    const ENTREPORT seconds = Report(
        1, 100, {{-48, tied, NoteTieFlag::TiedOut}, {-36, tied, NoteTieFlag::TiedOut}, {-12, tied}, {0, tied}}, false);
    EXPECT_EQ(GetTieDirection(seconds, none, 1, false, nullptr, {1, 1}), 1);
    EXPECT_EQ(GetTieDirection(seconds, none, 1, false, nullptr, {1, 0}), 1);
    EXPECT_EQ(GetTieDirection(seconds, none, 2, false, nullptr, {1, 1}), 1);
}

TEST_F(TieDrawTest, ContoursComeFromTheSpanClassesOrTheirInterpolation) {
    struct Case {
        int32_t span;
        bool interpolate, over;
        int32_t height;
    } cases[] = {{500, false, true, 18}, {500, true, true, 22},  {174, true, true, 12},   {100, false, true, 12},
                 {576, true, true, 24},  {900, false, true, 24}, {500, true, false, -22}, {288, true, true, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        TieOptions::SetWord(TieOpt::Interpolate, c.interpolate);
        TieGeometry g;
        TieContour contour;
        BuildTieGeometry(0, c.span, g, contour, 0, 0, c.over, nullptr, false);
        EXPECT_EQ(g.c1y, c.height);
        EXPECT_EQ(g.c2y, c.height);
        EXPECT_EQ(contour.firstHeight, std::abs(c.height));
        // Fraction insets: 409/2048 of the span.
        EXPECT_EQ(g.c1x, MulDivRound(c.span, 409, 2048));
    }
}

TEST_F(TieDrawTest, OnlyAContinuationUsesTheSystemBreakContourAndOnlyWhenAsked) {
    TieOptions::SetContour(kTieContourSystemBreak, {0, 409, 77, 8, 409, 77, 8});
    TieGeometry g;
    TieContour contour;
    BuildTieGeometry(0, 100, g, contour, 0, 0, true, nullptr, true);
    EXPECT_EQ(g.c1y, 12);
    TieOptions::SetWord(TieOpt::SystemBreakContour, 1);
    BuildTieGeometry(0, 100, g, contour, 0, 0, true, nullptr, true);
    EXPECT_EQ(g.c1y, 77);
    BuildTieGeometry(0, 100, g, contour, 0, 0, true, nullptr, false);
    EXPECT_EQ(g.c1y, 12);
    // An active alteration contour wins, its insets as fixed distances.
    TieAlter a;
    a.w[TieAlter::FirstInset] = 30;
    a.w[TieAlter::FirstHeight] = 40;
    a.w[TieAlter::SecondInset] = 20;
    a.w[TieAlter::SecondHeight] = 10;
    a.w[TieAlter::ContourFlags] = static_cast<int16_t>(TieAlter::kContourActive | TieAlter::kInsetsAreDistances);
    BuildTieGeometry(5, 200, g, contour, 0, 5, false, &a, false);
    EXPECT_EQ(g.c1x, 30);
    EXPECT_EQ(g.c1y, 5 - 40);
    EXPECT_EQ(g.c2x, 180);
    EXPECT_EQ(g.c2y, 5 - 10);
    EXPECT_EQ(contour.firstFraction, MulDivRound(30, 2048, 200));
}

TEST_F(TieDrawTest, TheTiePathIsMeasuredFromTheLineThroughItsEnds) {
    TieGeometry level{10, 0, 10, 20, 10, 20, 10, 0};
    TiePath p = BuildTiePath(level, kTiePathOptions);
    EXPECT_EQ(p.enddx, 1);
    EXPECT_EQ(p.c1dy, 20);
    EXPECT_EQ(p.c2dy, 0);
    EXPECT_EQ(p.firstThickness, 6);
    TieGeometry sloped{0, 0, 25, 40, 75, 40, 100, 20};
    p = BuildTiePath(sloped, kTiePathOptions);
    EXPECT_EQ(p.c1dx, 25);
    EXPECT_EQ(p.c1dy, 35);
    EXPECT_EQ(p.c2dx, 50);
    EXPECT_EQ(p.c2dy, 25 - 35);
    EXPECT_EQ(p.enddx, 25);
    EXPECT_EQ(p.enddy, -25);
    TieOptions::SetWord(TieOpt::FirstThickness, 9);
    EXPECT_EQ(BuildTiePath(sloped, kTiePathOptions).firstThickness, 9);
    EXPECT_EQ(BuildTiePath(sloped, kTiePathFixed).firstThickness, 6);
}

TEST_F(TieDrawTest, ArcsAreKeptOffStaffLines) {
    // A staff space of 24: the reference point sits 3/4 of the way to the control height, less 3/8 of the
    // thickness for an over tie.
    auto arcAt = [](int32_t baseline, int32_t height) {
        TieGeometry g{0, baseline, 40, baseline + height, 160, baseline + height, 200, baseline};
        return g;
    };
    struct Case {
        int16_t mode, clearance;
        int32_t baseline, height, moved;
    } cases[] = {
        // With height 19 and thickness 6 the reference lies 12 above the baseline: 988 is the middle of the top
        // space, 976 the second line, 980 four above it.
        {1, 8, 976, 19, 0},
        {1, 8, 964, 19, 16},
        {2, 8, 976, 19, 0},
        {2, 8, 968, 19, 5},
        {0, 8, 964, 19, 0},
        // Staying in the space of the ends, 6 clear of its lines: an arc of 979 peaking at 985.75 stays; one of
        // height 30 (999.25) comes down to 994; from 990 the space leaves a rise of 4, less than a fifth of a space,
        // and the arc passes the top line with its inner edge 6 clear of it (the reference at 1009.75, 5/8 of the
        // thickness above the edge); under the second line an arc of 949 keeps 934.
        {3, 6, 979, 12, 0},
        {3, 6, 979, 30, -7},
        {3, 6, 990, 12, 17},
        {3, 6, 949, -12, 0},
        {3, 6, 949, -24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseline);
        TieOptions::SetWord(TieOpt::AvoidLines, c.mode);
        TieOptions::SetWord(TieOpt::LineClearance, c.clearance);
        TieGeometry g = arcAt(c.baseline, c.height);
        AvoidStaffLines(g, kStaffTop, nullptr, 1, 1);
        EXPECT_EQ(g.c1y - (c.baseline + c.height), c.moved);
        EXPECT_EQ(g.c1y, g.c2y);
    }
    // A rise the space allows for a short arc reads as a line over a long one: the long arc passes the line.
    TieOptions::SetWord(TieOpt::AvoidLines, TieLineAvoidance::StayInSpace);
    for (auto [span, moved] : {std::pair{200, -9}, std::pair{480, 12}}) {
        SCOPED_TRACE(span);
        TieGeometry g{0, 985, span / 5, 1009, span - span / 5, 1009, span, 985};
        AvoidStaffLines(g, kStaffTop, nullptr, 1, 1);
        EXPECT_EQ(g.c1y - 1009, moved);
    }
    // Above the staff nothing moves while avoidance keeps inside it.
    TieOptions::SetWord(TieOpt::AvoidLines, 1);
    TieGeometry high = arcAt(kStaffTop + 30, 16);
    AvoidStaffLines(high, kStaffTop, nullptr, 1, 1);
    EXPECT_EQ(high.c1y, kStaffTop + 46);
    // An alteration may switch the avoidance off.
    TieAlter off;
    off.w[TieAlter::Flags] = static_cast<int16_t>(TieAlter::kNoLineAvoidance);
    TieGeometry kept = arcAt(kStaffTop - 24 - 12 + 2, 16);
    AvoidStaffLines(kept, kStaffTop, &off, 1, 1);
    EXPECT_EQ(kept.c1y, kStaffTop - 24 - 12 + 2 + 16);
}

TEST_F(TieDrawTest, TiesIntoAMeasureBreakAroundItsStartAreas) {
    TieList list;
    TieStaffMeasure next;
    next.reportStaff = next.staff = 1;
    next.measure = 2;
    next.secondArea = {500, 0, 900, 96};
    list.RecordStaffMeasure(next);
    RECT gap{};
    TIEINFO item = Item(TieKind::NextMeasure, 1, 0, -36);
    EXPECT_FALSE(GetTieBreakGap(nullptr, gap, item, list));
    next.measure = 3;
    next.firstArea = {300, 40, 900, 96};
    next.secondArea = {340, 30, 880, 130};
    list.RecordStaffMeasure(next);
    item.measure = 2;
    ASSERT_TRUE(GetTieBreakGap(nullptr, gap, item, list));
    EXPECT_EQ(gap.left, 300 - 12);
    EXPECT_EQ(gap.right, 370 + 12);
    EXPECT_EQ(gap.top, 1010);
    EXPECT_EQ(gap.bottom, 880);
    TieAlter keep;
    keep.SetBreakFirst(2);
    keep.SetBreakSecond(2);
    EXPECT_FALSE(GetTieBreakGap(&keep, gap, item, list));
}

// Ties drawn from reports made here, each case one display-list dump.
TEST_F(TieDrawTest, CollectedTiesAreDrawnBetweenTheirEnds) {
    BeginBitmap(72);
    struct Case {
        const char* name;
        void (*fill)(TieList& list);
        int drawn;
    } cases[] = {
        {"InFrameChord",
         [](TieList& list) {
             const uint32_t tied = NoteFlag::TiedNext;
             list.RecordEntryReport(1, 1, 1, Report(1, 100, {{-48, tied}, {-36, tied}, {-24, tied}}, true));
             list.RecordEntryReport(1, 1, 1, Report(2, 220, {{-48}, {-36}, {-24}}, true));
             for (int16_t i = 0; i < 3; ++i)
                 list.Append(Item(TieKind::InFrame, 1, 2, -48 + 12 * i, 1, i));
         },
         3},
        {"AcrossTheBarline",
         [](TieList& list) {
             TieStaffMeasure m;
             m.reportStaff = m.staff = 1;
             m.measure = 1, m.left = 80, m.right = 300;
             list.RecordStaffMeasure(m);
             m.measure = 2, m.left = 300, m.right = 520;
             list.RecordStaffMeasure(m);
             list.RecordEntryReport(1, 1, 1, Report(1, 250, {{-60, NoteFlag::TiedNext}}, true));
             list.RecordEntryReport(1, 1, 2, Report(2, 330, {{-60}}, true));
             list.Append(Item(TieKind::NextMeasure, 1, 0, -60));
         },
         1},
        {"IntoARest", FillTieIntoARest, 1},
        {"WithoutAPartnerReport", [](TieList& list) { list.Append(Item(TieKind::InFrame, 5, 6, -24)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TieList list;
        c.fill(list);
        DISPLIST recorded;
        recorded.BeginRecording(100);
        list.DrawAll();
        recorded.EndRecording();
        EXPECT_EQ(list.GetDrawnTies().GetSize(), c.drawn);
        ExpectMatchesFile(recorded.Dump(c.name),
                          std::string("Mensor/Graf/Drvr/Notation/expected/Tie") + c.name + ".txt");
    }
}

// A tie over a barline where the next measure starts with a time signature breaks around it: two whole ties, the
// first ending at the gap's left edge, the second starting at its right edge, each a filled arc with pointed ends
// and none clipped.
TEST_F(TieDrawTest, ATieThatMustBreakIsTwoTiesEachEndingAtTheBreak) {
    BeginBitmap(72);
    TieList list;
    TieStaffMeasure m;
    m.reportStaff = m.staff = 1;
    m.measure = 1, m.left = 80, m.right = 300;
    list.RecordStaffMeasure(m);
    m.measure = 2, m.left = 300, m.right = 620;
    m.secondArea = {310, 40, kStaffTop - 96, 96}; // the time signature
    list.RecordStaffMeasure(m);
    list.RecordEntryReport(1, 1, 1, Report(1, 250, {{-60, NoteFlag::TiedNext}}, true));
    list.RecordEntryReport(1, 1, 2, Report(2, 380, {{-60}}, true));
    list.Append(Item(TieKind::NextMeasure, 1, 0, -60));
    DISPLIST recorded;
    recorded.BeginRecording(100);
    list.DrawAll();
    recorded.EndRecording();
    const std::string dump = recorded.Dump("broken");
    EXPECT_EQ(dump.find("CLIP"), std::string::npos) << dump;

    ASSERT_EQ(list.GetDrawnTies().GetSize(), 1);
    const TieGeometry whole = TieReportCurve(list.GetDrawnTies()[0]);
    const int32_t gapLeft = 310 - TieOptions::Word(TieOpt::GapLeftOfSecond),
                  gapRight = 350 + TieOptions::Word(TieOpt::GapRightOfSecond);
    const RECT gap{gapLeft, kStaffTop, gapRight, kStaffTop - 96};
    ASSERT_TRUE(TieMeetsGap(whole, gap));
    const std::vector<TieGeometry> halves = SplitTieAtGap(whole, gap, true);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].startX, whole.startX);
    EXPECT_EQ(halves[0].endX, gapLeft);
    EXPECT_EQ(halves[1].startX, gapRight);
    EXPECT_EQ(halves[1].endX, whole.endX);
    for (const TieGeometry& half : halves) {
        EXPECT_EQ(half.startY, whole.startY);
        EXPECT_EQ(half.endY, whole.endY);
        EXPECT_GT(half.c1y, half.startY) << "each half arcs over on its own";
        EXPECT_GT(half.c2y, half.endY);
        EXPECT_LT(half.c1x, half.c2x);
    }
    // Drawn: each half one arc, within its side of the gap.
    std::vector<std::pair<double, double>> arcs;
    const std::string item = "DLDATA_POLYCURVE: l = ";
    for (size_t at = dump.find(item); at != std::string::npos; at = dump.find(item, at + 1)) {
        const double left = std::atof(dump.c_str() + at + item.size());
        const double right = std::atof(dump.c_str() + dump.find("r = ", at) + 4);
        arcs.emplace_back(left, right);
    }
    ASSERT_EQ(arcs.size(), 2u) << dump;
    EXPECT_LE(arcs[0].second, gapLeft + 1);
    EXPECT_GE(arcs[1].first, gapRight - 1);
}

TEST_F(TieDrawTest, ATieIntoARestEndsAtTheNextMeasuresFirstPosition) {
    TieList list;
    FillTieIntoARest(list);
    list.DrawAll();
    ASSERT_EQ(list.GetDrawnTies().GetSize(), 1);
    const TieGeometry g = TieReportCurve(list.GetDrawnTies()[0]);
    // A stem-down note ties over from the top of its head (middle plus the placement offset) to where the next
    // measure's music starts.
    EXPECT_EQ(g.startX, 250 + 14 + 8);
    EXPECT_EQ(g.startY, kStaffTop - 24 + 12 + 6);
    EXPECT_EQ(g.endX, 310);
    EXPECT_GT(g.c1y, g.startY) << "a stem-down note ties over";
    EXPECT_EQ(list.GetDrawnTies()[0].endEntry, 0);
}

TEST_F(TieDrawTest, AMeasureDrawnOnItsOwnEndsALeavingTieAtItsRightEdge) {
    TieList list(TieFrame{100, 100, 80, 400});
    list.RecordEntryReport(1, 1, 1, Report(1, 250, {{-36, NoteFlag::TiedNext}}, true));
    list.Append(Item(TieKind::NextMeasure, 1, 0, -36));
    list.DrawAll();
    ASSERT_EQ(list.GetDrawnTies().GetSize(), 1);
    const TieGeometry g = TieReportCurve(list.GetDrawnTies()[0]);
    EXPECT_EQ(g.endX, 480 + TieOptions::Word(TieOpt::SystemEndOffset));
    EXPECT_LT(g.c1y, g.startY) << "a stem-up note ties under";
}

TEST_F(TieDrawTest, AContinuationStartsAtTheSystemStart) {
    TieList list;
    TieStaffMeasure m;
    m.reportStaff = m.staff = 1;
    m.measure = 2, m.left = 150, m.right = 500, m.systemStart = 1;
    list.RecordStaffMeasure(m);
    list.RecordEntryReport(1, 1, 2, Report(7, 180, {{-36, NoteFlag::TiedPrevious}}, false));
    list.Append(Item(TieKind::SystemStart, 7, 0, -36, 2));
    list.DrawAll();
    ASSERT_EQ(list.GetDrawnTies().GetSize(), 1);
    const Tie_Object& tie = list.GetDrawnTies()[0];
    EXPECT_EQ(tie.points[0].x, 150);
    EXPECT_EQ(tie.points[3].x, 180 - 7 - 8);
    EXPECT_EQ(tie.alterationTag, DetailTag::TieAlterEnd);
}

TEST_F(TieDrawTest, TheAlterationsOffsetsReplaceThePlacementOffsets) {
    TieAlter a;
    a.w[TieAlter::StartX] = 5;
    a.w[TieAlter::StartY] = 3;
    a.w[TieAlter::StartConnection] = static_cast<int16_t>(TieConnection::EntryRight | TieAlter::kOffsetsActive);
    a.SetOverride(TieOverride::PlaceByStems, 2);
    ASSERT_TRUE(a.SaveFor(1, 1, kTieAlterStartSelector));
    TieList list;
    list.RecordEntryReport(1, 1, 1, Report(1, 100, {{-36, NoteFlag::TiedNext}}, false));
    list.RecordEntryReport(1, 1, 1, Report(2, 220, {{-36}}, false));
    TIEINFO item = Item(TieKind::InFrame, 1, 2, -36);
    item.hasAlterations = 1;
    list.Append(item);
    item.hasAlterations = 0;
    list.Append(item);
    list.DrawAll();
    ASSERT_EQ(list.GetDrawnTies().GetSize(), 2);
    const Tie_Object& altered = list.GetDrawnTies()[0];
    const Tie_Object& plain = list.GetDrawnTies()[1];
    // The altered tie starts beside the head (its right edge and a quarter head) with its own offset; the plain
    // one, placed by the stems, over the head's top.
    EXPECT_EQ(altered.points[0].x, 128 + 7 + 5);
    EXPECT_EQ(altered.points[0].y, kStaffTop - 36 + 3);
    EXPECT_EQ(plain.points[0].x, 100 + 14 + 8);
    EXPECT_EQ(plain.points[0].y, kStaffTop - 36 + 12 + 6);
    EXPECT_EQ(altered.alterationKey, 0);
    EXPECT_EQ(plain.alterationKey, -1);
}

} // namespace
