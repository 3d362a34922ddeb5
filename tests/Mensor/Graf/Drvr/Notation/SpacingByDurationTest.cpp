// Spacing by duration, as a new score spaces: a measure takes the room its durations give it and at least what its
// drawn notes need, so that a denser measure is wider and the system holds fewer of them; the figures of the pages
// (systems, measures per system, how much of the page they fill) follow.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/FrozenSystems.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"

#include <string>
#include <vector>

namespace {

// The spacing of a new score: measures down to five staff spaces, a quarter space between dense entries.
void NewScoreSpacing() {
    MusicSpacingOptions& o = GetMusicSpacingOptions();
    o.minimumWidth = 120;
    o.minimumDistance = 6;
}

// A run of notes on the staff's lines and spaces, beamed in fours.
std::vector<EntrySpec> NoteRun(int count, int16_t dura) {
    std::vector<EntrySpec> entries;
    for (int i = 0; i < count; ++i) {
        EntrySpec e = Note(dura, {static_cast<int16_t>(64 + 16 * (i % 5))});
        if (i % 4 == 0)
            e.flags |= EntryDrawBits::BeamStart;
        entries.push_back(e);
    }
    return entries;
}

std::vector<EntrySpec> Then(std::vector<EntrySpec> a, const std::vector<EntrySpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Per page: the measures of each system ("1-4 5-8"), and the part of the page's height its systems fill (percent).
std::string PageFigures() {
    std::string figures;
    const int pages = PageSpec::CountPages();
    for (int16_t p = 1; p <= pages; ++p) {
        const PageSpec page(p), next(static_cast<int16_t>(p + 1));
        const int16_t last = p < pages ? static_cast<int16_t>(next.stavestr - 1) : static_cast<int16_t>(0x7FFF);
        figures += "page " + std::to_string(p) + ":";
        for (int16_t s = page.stavestr; s <= last; ++s) {
            StaffSystemSpec system;
            if (!system.Load(s) || system.mestart <= 0)
                break;
            figures += " " + std::to_string(system.mestart) + "-" + std::to_string(system.mend - 1);
        }
        const int32_t used = -page.GetTotalSystemHeight(p < pages ? &next : nullptr, p < pages, true);
        figures += " fill " + std::to_string(used * 100 / page.GetLayoutSpace()) + "%\n";
    }
    return figures;
}

} // namespace

class SpacingByDurationTest : public PageLayoutTest {};

TEST_F(SpacingByDurationTest, ADenserMeasureIsWiderAndItsNotesKeepApart) {
    NewScoreSpacing();
    ScoreBuilder b;
    b.Measures(6, 3).Staff(1);
    const std::vector<std::vector<EntrySpec>> measures = {
        {Note(HALF + QUARTER, {64})}, Then({Note(QUARTER, {64})}, NoteRun(4, EIGHTH)),    NoteRun(12, SIXTEENTH),
        NoteRun(24, THIRTYSECOND),    Then({Note(HALF, {64})}, NoteRun(8, THIRTYSECOND)), {Rest(WHOLE)},
    };
    for (size_t m = 0; m < measures.size(); ++m)
        b.Layer(1, static_cast<int16_t>(m + 1), 0, measures[m]);
    RespaceDocument();
    auto width = [](int m) { return MSPEC(static_cast<int16_t>(m)).measpace; };
    EXPECT_LT(width(1), width(2)) << "a dotted half takes less room than a quarter and four eighths";
    EXPECT_LT(width(2), width(3));
    EXPECT_LT(width(3), width(4)) << "twenty-four 32nds need more room than twelve 16ths";
    EXPECT_GT(width(5), width(2)) << "a half and eight 32nds need room for the 32nds";
    EXPECT_LT(width(6), width(2));
    // Every note of a dense run keeps a notehead and the distance clear of the next one.
    const int32_t head = 28, apart = head + 6;
    for (int m : {3, 4})
        EXPECT_GE(width(m), static_cast<int32_t>(measures[static_cast<size_t>(m - 1)].size()) * apart) << m;
}

TEST_F(SpacingByDurationTest, SystemsHoldWhatTheirMeasuresNeed) {
    NewScoreSpacing();
    ScoreBuilder b;
    constexpr int16_t kMeasures = 24;
    b.Measures(kMeasures).Staff(1).Staff(2);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        // Eight measures of quarters, eight of eighths, eight of sixteenths.
        const int16_t value = m <= 8 ? QUARTER : m <= 16 ? EIGHTH : SIXTEENTH;
        b.Layer(1, m, 0, NoteRun(WHOLE / value, value));
        b.Layer(2, m, 0, {Note(WHOLE, {-64})});
    }
    RespaceDocument();
    ReflowLayout();
    ExpectMatchesFile(PageFigures(), "Mensor/Graf/Drvr/Notation/expected/SpacingFigures.txt");
}

// A system kept together (as a file's systems are when it is read) that could hold its dense measures only narrower
// than their notes need lets them go, and the kept systems after it with them: the layout fits it to its width, and
// it takes fewer measures.
TEST_F(SpacingByDurationTest, ASystemThatWouldCrushItsMeasuresTakesFewer) {
    NewScoreSpacing();
    ScoreBuilder b;
    constexpr int16_t kMeasures = 6, kLater = 2;
    b.Measures(kMeasures + kLater).Staff(1);
    for (int16_t m = 1; m <= kMeasures + kLater; ++m)
        b.Layer(1, m, 0, NoteRun(32, THIRTYSECOND));
    ASSERT_TRUE(SaveFrozenRange(1, kMeasures + 1, kFrozenRangeMode));
    ASSERT_TRUE(SaveFrozenRange(kMeasures + 1, kMeasures + kLater + 1, kFrozenRangeMode));
    RespaceDocument();
    ReflowLayout();
    ASSERT_EQ(StaffSystemSpec(1).mend, kMeasures + 1) << "the kept system holds all six";
    EXPECT_EQ(ReleaseSqueezedFrozenRanges(), 2);
    int16_t after = 0, mode = 0;
    EXPECT_FALSE(LoadFrozenRange(kMeasures + 1, after, mode)) << "the later kept system goes too";
    ReflowLayout();
    const int16_t fits = StaffSystemSpec(1).mend;
    EXPECT_LT(fits, kMeasures + 1);
    EXPECT_EQ(ReleaseSqueezedFrozenRanges(), 0) << "no system is kept that crushes its measures";
    // Measures that keep their widths stay together.
    ASSERT_TRUE(SaveFrozenRange(1, fits, kFrozenRangeMode));
    ReflowLayout();
    ASSERT_EQ(StaffSystemSpec(1).mend, fits);
    EXPECT_EQ(ReleaseSqueezedFrozenRanges(), 0);
}
