// Pages drawn after region edits, their display lists compared with the expected dumps: a measure with a clef change
// copied onto another staff, a layer moved to the second layer, and a passage rebarred into three-four.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/MeasureEdits/Rebarring.h"

namespace {

// Draws page 1 after each of three region edits and compares its display list with a stored dump.
// The single test walks a table that pairs a name with a score-building function and an edit, and
// all three entries start from the same two-staff score. The name also picks the dump file, so
// renaming an entry means renaming its dump too.
class RegionEditPagesTest : public PageLayoutTest {};

SCVREGION StaffMeasures(int16_t firstSlot, int16_t lastSlot, int16_t first, int16_t last) {
    SCVREGION region{};
    region.start = {kScoreIUList, firstSlot, first, 0};
    region.end = {kScoreIUList, lastSlot, last, kEndOfMeasure};
    return region;
}

void TwoStaves(ScoreBuilder& b) {
    b.Measures(4).Staff(1).Staff(2);
    for (int16_t m = 1; m <= 4; ++m)
        b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})});
    b.Layer(2, 1, 0, {Note(WHOLE, {-32})});
}

TEST_F(RegionEditPagesTest, PagesAfterACopyAMirrorAndARebarMatchTheirDumps) {
    const NamedScore scores[] = {
        {"CopiedMeasureWithClefChange", TwoStaves,
         [] {
             SetClefChanges(1, 2, {{kTrebleClef, 0}, {kBassClef, HALF}});
             ASSERT_TRUE(CopyRegionMusic(StaffMeasures(1, 1, 2, 2), {kScoreIUList, 2, 3, 0}));
         }},
        {"MovedLayer", TwoStaves,
         [] {
             // Layer index 0 goes to index 1; the other indexes map to themselves and are not
             // selected by first. The closing false, true ask for a real move rather than a check
             // or a copy.
             const int16_t toSecond[kLayerCount] = {1, 1, 2, 3};
             const uint8_t first[kLayerCount] = {1, 0, 0, 0};
             MoveCopyLayers(StaffMeasures(1, 1, 2, 3), toSecond, first, false, true);
         }},
        {"RebarredPassage", TwoStaves,
         [] {
             TimeSig ts;
             ts.Set(3, QUARTER, false, false);
             // The new time signature is saved in all the measures before the rebar. Staff 1 holds
             // 16 quarters while four measures of three hold 12, so its music no longer fits the
             // barlines.
             for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
                 MSPEC spec(m);
                 spec.SetTimeSig(ts);
                 ASSERT_TRUE(spec.Save());
             }
             SCVREGION region = StaffMeasures(1, 2, 1, 4);
             RebarSwitches switches;
             switches.regroupNotes = true;
             switches.fillEmptyInRegion = true;
             ASSERT_TRUE(RebarRegion(region, 0, switches));
         }},
    };
    for (const NamedScore& score : scores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1), std::string("Scv/expected/") + score.name + ".txt");
        GetGState().EndDrawing();
    }
}

} // namespace
