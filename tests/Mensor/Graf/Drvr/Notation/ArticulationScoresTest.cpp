// Articulations drawn by the page driver: placement of a definition's symbol by its rules, and small scores whose
// display lists are kept as expected files (page-Articulations.png in the test folder shows the page).
#include "PageLayoutFixture.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Output/DrawColors.h"

#include <cmath>
#include <string>

namespace {

// Music-font characters.
constexpr int32_t kDot = 46, kAccent = 62, kTenuto = 45, kFermata = 85, kFermataBelow = 117, kTrill = 126;

enum : int16_t { kStaccato = 1, kAccentDef, kTenutoDef, kFermataAbove, kFermataFlipped, kTrillRun, kMissing = 40 };

ArticDef Def(int32_t character, uint16_t flags, int16_t xOffset, uint16_t flags2 = 0) {
    ArticDef def;
    def.SetMainChar(character);
    def.flags = flags;
    def.flags2 = flags2;
    def.xOffsetMain = xOffset;
    return def;
}

constexpr uint16_t kNoteSide = ArticDef::kRelativeToNotes | 0, kStemSide = ArticDef::kRelativeToNotes | 1,
                   kAbove = ArticDef::kRelativeToNotes | 2, kBelow = ArticDef::kRelativeToNotes | 3;

void StoreDefinitions() {
    ASSERT_TRUE(Def(kDot, kNoteSide, 9, ArticDef::kSnapToSpace).Save(kStaccato));
    // The accent sits on its baseline: below the notes the alternate (the same character) hangs lower.
    ArticDef accent = Def(kAccent, kNoteSide | ArticDef::kAltBelow, -2);
    accent.SetAltChar(kAccent);
    accent.xOffsetAlt = -2, accent.yOffsetAlt = -12;
    ASSERT_TRUE(accent.Save(kAccentDef));
    ASSERT_TRUE(Def(kTenuto, kStemSide, -2).Save(kTenutoDef));
    ASSERT_TRUE(Def(kFermata, kAbove, -14).Save(kFermataAbove));
    ArticDef flipped = Def(kFermata, kBelow | ArticDef::kAltBelow, -14);
    flipped.SetAltChar(kFermataBelow);
    flipped.xOffsetAlt = -14;
    ASSERT_TRUE(flipped.Save(kFermataFlipped));
    ASSERT_TRUE(Def(kTrill, ArticDef::kHorizontalRun, 0).Save(kTrillRun));
}

ArticAssign Assign(int16_t def, int16_t yOffset, int16_t run = 0) {
    ArticAssign a;
    a.def = def;
    a.yOffset = yOffset;
    a.run = run;
    return a;
}

// Stores the layer with each entry's articulations.
void ArticulatedLayer(int16_t staff, int16_t measure, std::vector<std::pair<EntrySpec, std::vector<ArticAssign>>> e) {
    std::vector<EntrySpec> entries;
    for (auto& [spec, assigns] : e) {
        if (!assigns.empty())
            spec.flags |= EntryFlag::Articulations;
        entries.push_back(spec);
    }
    const std::vector<int32_t> run = StoreEntryRun(entries);
    for (size_t i = 0; i < e.size(); ++i)
        for (const ArticAssign& a : e[i].second)
            ASSERT_GE(AppendArticulationAssign(run[i], a), 0);
    StoreFrame(staff, measure, 0, run);
}

// Stem-up notes low on the staff and stem-down notes high on it, each with articulations on the note side (one
// stacked over a staccato), the stem side, above and below; a rest with a fermata; a trill line drawn as a run.
void ArticulationsScore() {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    StoreDefinitions();
    ArticulatedLayer(1, 1,
                     {{Note(QUARTER, {0}), {Assign(kStaccato, 14)}},
                      {Note(QUARTER, {16}), {Assign(kStaccato, 14), Assign(kAccentDef, 30)}},
                      {Note(QUARTER, {112}), {Assign(kStaccato, 14)}},
                      {Note(QUARTER, {128}), {Assign(kStaccato, 14), Assign(kAccentDef, 30)}}});
    ArticulatedLayer(1, 2,
                     {{Note(QUARTER, {16}), {Assign(kTenutoDef, 8)}},
                      {Note(QUARTER, {112}), {Assign(kTenutoDef, 8)}},
                      {Note(HALF, {32, 64}), {Assign(kFermataAbove, 12), Assign(kFermataFlipped, -12)}}});
    ArticulatedLayer(1, 3,
                     {{Note(HALF, {64}), {Assign(kTrillRun, 72, 120)}}, {Rest(HALF), {Assign(kFermataAbove, 60)}}});
}

class ArticulationTest : public PageLayoutTest {};

TEST_F(ArticulationTest, ArticulationsDrawIntoThePagesDisplayList) {
    ArticulationsScore();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ScoreArticulations.txt");
    // Each assignment is one object: eight on notes, two fermatas on the chord, the run and the rest's fermata.
    EXPECT_EQ(CountOccurrences(dump, "OBJECT:\tARTIC"), 12);
}

TEST_F(ArticulationTest, ArticulationsShowOnScreenAndInThePdf) {
    ArticulationsScore();
    RespaceDocument();
    ExpectPdfMatchesScreen("page-Articulations", 300);
}

TEST_F(ArticulationTest, AnAssignmentWhoseDefinitionDoesNotExistDrawsNothing) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    ArticulatedLayer(1, 1, {{Note(WHOLE, {64}), {Assign(kMissing, 10)}}});
    RespaceDocument();
    BeginBitmap(72);
    EXPECT_EQ(DrawAndDump(1).find("OBJECT:\tARTIC"), std::string::npos);
}

// Placement against a staff whose top line is at 0 and bottom line at -96, line space 24; the entry's body spans
// from its top note at top to its bottom note at bottom (page y up).
struct PlaceCase {
    const char* what;
    uint16_t flags, flags2;
    int16_t yOffset;
    bool stemUp;
    int stemCode;
    int32_t top, bottom;
    int32_t y;
    bool alternate;
};

TEST(ArticulationPlacement, TheSymbolStandsWhereItsDefinitionSays) {
    const ArticulationStaff staff{0, -96, 24};
    const PlaceCase cases[] = {
        {"note side, stem up: below the notes", kNoteSide, 0, 10, true, 0, -60, -84, -94, false},
        {"note side, stem down: above the notes", kNoteSide, 0, 10, false, 0, -12, -36, -2, false},
        {"stem side, stem up: above the body", kStemSide, 0, 10, true, 0, 20, -84, 30, false},
        {"above", kAbove, 0, 6, false, 0, -12, -36, -6, false},
        {"below", kBelow, 0, -6, false, 0, -12, -36, -42, false},
        {"by a fixed stem down", ArticDef::kRelativeToNotes | ArticDef::kByStemDirection, 0, 10, true, 2, 0, -48, -58,
         false},
        {"by an unknown stem code: 0", ArticDef::kRelativeToNotes | ArticDef::kByStemDirection, 0, 10, true, 5, 0, -48,
         0, false},
        {"not relative: the bottom note plus the offset", 0, 0, 7, true, 0, -12, -36, -29, false},
        {"snapped into the space it lies in", kAbove, ArticDef::kSnapToSpace, 0, false, 0, -30, -40, -36, false},
        {"snapped in the top space", kAbove, ArticDef::kSnapToSpace, 0, false, 0, -1, -10, -12, false},
        {"kept out of the staff: above", kAbove | ArticDef::kOutsideStaff, 0, 0, false, 0, -30, -40, 12, false},
        {"kept out of the staff: below", kBelow | ArticDef::kOutsideStaff, 0, 0, false, 0, -20, -60, -108, true},
        {"outside the staff stays", kAbove | ArticDef::kOutsideStaff, 0, 30, false, 0, 0, -20, 30, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ArticDef def;
        def.flags = static_cast<uint16_t>(c.flags | ArticDef::kAltBelow);
        def.flags2 = c.flags2;
        def.yOffsetAlt = 0;
        ArticAssign a;
        a.yOffset = c.yOffset;
        a.xOffset = 5;
        // The body: the notes' extents in 1/64 MVPU.
        const RECT body{0, c.top * 64, 24 * 64, c.bottom * 64};
        const ArticulationPlace p = PlaceArticulation(def, a, 100, c.top, c.bottom, c.stemUp, staff, &body, c.stemCode);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.x, 105);
        EXPECT_EQ(p.alternate, c.y < c.bottom) << "the alternate symbol shows below the reference";
    }
}

TEST(ArticulationPlacement, TheAlternateSymbolTakesItsOwnOffsets) {
    ArticDef def;
    def.flags = kBelow | ArticDef::kAltBelow;
    def.xOffsetMain = 3, def.yOffsetMain = 4, def.xOffsetAlt = -7, def.yOffsetAlt = -9;
    ArticAssign a;
    a.yOffset = -12;
    const RECT body{0, 0, 24 * 64, -24 * 64};
    const ArticulationPlace below = PlaceArticulation(def, a, 0, 0, -24, false, {}, &body, 0);
    EXPECT_TRUE(below.alternate);
    EXPECT_EQ(below.x, -7);
    EXPECT_EQ(below.y, -24 - 12 - 9);
    def.flags = kAbove | ArticDef::kAltBelow;
    a.yOffset = 12;
    const ArticulationPlace above = PlaceArticulation(def, a, 0, 0, -24, false, {}, &body, 0);
    EXPECT_FALSE(above.alternate);
    EXPECT_EQ(above.x, 3);
    EXPECT_EQ(above.y, 12 + 4);
}

TEST(ArticulationPlacement, AVerticalRunAlwaysStepsOn) {
    EXPECT_EQ(VerticalRunStep(100, 100), 24);
    EXPECT_EQ(VerticalRunStep(50, 200), 6);
    EXPECT_EQ(VerticalRunStep(1, 100), 1) << "24 x 1 % rounds to 0: the run would never end";
    EXPECT_EQ(VerticalRunStep(100, 0), 24);
}

} // namespace

namespace {

TEST_F(ArticulationTest, EachDrawnArticulationIsReportedWithItsBoundsAndMarker) {
    ArticulationsScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const std::vector<Articulation_Object>& reports = GetCurrentReportTable().articulations;
    ASSERT_EQ(reports.size(), 12u);
    for (const Articulation_Object& r : reports) {
        EXPECT_EQ(r.staff, 1);
        EXPECT_GT(r.bounds.right, r.bounds.left) << "assignment " << r.index << " of entry " << r.entry;
        EXPECT_NE(r.reportId, 0u);
    }
    // The chord's two fermatas: the second shows its alternate below the notes; the trill is a run.
    const auto find = [&](int16_t def) {
        return std::find_if(reports.begin(), reports.end(), [def](const auto& r) { return r.def == def; });
    };
    ASSERT_NE(find(kFermataFlipped), reports.end());
    EXPECT_TRUE(find(kFermataFlipped)->alternate);
    EXPECT_EQ(find(kFermataFlipped)->index, 1);
    EXPECT_FALSE(find(kFermataAbove)->alternate);
    EXPECT_TRUE(find(kTrillRun)->copyMode);
    // Each entry's report keeps its own articulations, which its queries answer from.
    const auto keptByEntries = [] {
        IMTReportTable& table = GetCurrentReportTable();
        size_t kept = 0;
        for (const Articulation_Object& r : table.articulations) {
            const ENTREPORT* entry = table.FindDrawnEntryReport(r.staff, r.measure, r.entry);
            EXPECT_TRUE(entry && entry->notes.FindAttached(r, entry->noteCount)) << "entry " << r.entry;
        }
        for (const IMTREPORT& block : table.reports)
            for (const ENTREPORT& entry : block.entries)
                kept += entry.notes.articulations.size();
        return kept;
    };
    EXPECT_EQ(keptByEntries(), 12u);
    // Drawn again, the page keeps one report per articulation.
    DrawAndDump(1);
    EXPECT_EQ(GetCurrentReportTable().articulations.size(), 12u);
    EXPECT_EQ(keptByEntries(), 12u);
}

// A reduced system places its articulations by its own notes: each stands within five of its spaces of its entry.
TEST_F(ArticulationTest, ArticulationsOfAReducedSystemStandByTheirNotes) {
    for (int16_t percent : {100, 60}) {
        SCOPED_TRACE(percent);
        TearDown();
        SetUp();
        ArticulationsScore();
        RespaceDocument();
        StaffSystemSpec system(1);
        system.ssysPercent = percent;
        ASSERT_TRUE(system.Save(1));
        BeginBitmap(72);
        DrawAndDump(1);
        const IMTReportTable& table = GetCurrentReportTable();
        ASSERT_EQ(table.articulations.size(), 12u);
        for (const Articulation_Object& r : table.articulations) {
            EFRECT entry{};
            for (const IMTREPORT& frame : table.reports)
                if (const ENTREPORT* e = frame.FindEntry(r.entry))
                    entry = e->GetBounds();
            ASSERT_LT(entry.left, entry.right) << "entry " << r.entry;
            EXPECT_LT(std::abs((r.bounds.top + r.bounds.bottom) - (entry.top + entry.bottom)) / 2,
                      5 * 24 * percent / 100)
                << "assignment " << r.index << " of entry " << r.entry;
        }
    }
}

} // namespace
