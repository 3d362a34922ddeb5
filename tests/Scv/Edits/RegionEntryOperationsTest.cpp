// Region operations on entries and the adjustments over them: articulations added, placed, changed and deleted,
// expressions changed, entry-attached smart shapes reset, tablature notes put on strings, notation styles of a
// region, and chord symbols merged with a transposition.
#include "Scv/Edits/RegionEntryOperations.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "ScoreRegion.h"
#include "Scv/EditDialogs/ArticulationChooser.h"
#include "Scv/Edits/RegionAdjustments.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int16_t kPlainPlacement = 1, kCentredPlacement = 2, kOtherPlacement = 3;

void SaveDefinition(int16_t number, uint16_t flags, int16_t yOffset = 0) {
    ArticDef def;
    def.flags = flags;
    def.yOffsetMain = yOffset;
    ASSERT_TRUE(def.Save(number));
}

// Each entry of the layer as its articulation definitions, "-" for none.
std::vector<std::vector<int16_t>> Articulations(int16_t staff, int16_t measure) {
    std::vector<std::vector<int16_t>> out;
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        std::vector<int16_t> defs;
        ArticAssign a;
        for (int n = 0; LoadArticulationAssign(a, graph.entries[i].entnum, n); ++n)
            defs.push_back(a.def);
        out.push_back(defs);
    }
    return out;
}

ChordAssign ZeroChord() {
    ChordAssign chord;
    const uint16_t zeros[ChordAssign::kWords] = {};
    std::memcpy(&chord, zeros, sizeof chord);
    return chord;
}

int32_t EntryNumber(int16_t staff, int16_t measure, int index) {
    return LoadedLayer(staff, measure, 0).entries[index].entnum;
}

class RegionEntryOperationsTest : public ScoreTest {
protected:
    // Two measures of four quarters on staff 1: a note, a rest, a tie continuation, a note.
    void FourEntries() {
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Layer(1, 1, 0,
                   {Note(QUARTER), Rest(QUARTER), WithNoteFlags(Note(QUARTER), NoteFlag::TiedPrevious), Note(QUARTER)})
            .Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        SaveDefinition(kPlainPlacement, 0);
        SaveDefinition(kCentredPlacement, 0x0010 | ArticDef::kRelativeToNotes | 3, 40);
    }
};

// From the second quarter of measure 1 to the first of measure 2: the rest and the tie continuation take nothing;
// one undo step that undo takes back.
TEST_F(RegionEntryOperationsTest, AnArticulationGoesOnTheNotesOfTheRegionWindow) {
    FourEntries();
    SCVREGION region = ScoreRegion(1, 1, QUARTER, 1, 2, QUARTER - 1);
    ArticulationOptions options;
    options.definition = kPlainPlacement;
    options.acceptMixed = 1;
    ApplyArticulationToRegion(options, &region);
    using V = std::vector<std::vector<int16_t>>;
    EXPECT_EQ(Articulations(1, 1), (V{{}, {}, {}, {kPlainPlacement}}));
    EXPECT_EQ(Articulations(1, 2), (V{{kPlainPlacement}, {}, {}, {}}));
    EXPECT_TRUE(LoadedLayer(1, 1, 0).entries[3].ef & EntryFlag::Articulations);
    EXPECT_TRUE(UndoToStep(0));
    EXPECT_EQ(Articulations(1, 1), (V{{}, {}, {}, {}}));
    EXPECT_EQ(Articulations(1, 2), (V{{}, {}, {}, {}}));

    options.definition = 77;
    const uint32_t steps = GetLastUndoStepNumber();
    ApplyArticulationToRegion(options, &region);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "a definition that does not exist adds nothing";
}

// Add Articulation: the select dialog shows the document's definitions, the first one chosen; a key moves the choice
// to the second (and a second key stays there, the last of the two); that one goes on the region's notes.
TEST_F(RegionEntryOperationsTest, TheChosenArticulationGoesOnTheRegion) {
    FourEntries();
    int opened = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != static_cast<int>(SelectItems::kTemplate))
            return;
        ++opened;
        SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SCVREGION region = ScoreRegion(1, 2, 0, 1, 2, QUARTER - 1);
    ApplyArticulationFromDialog(&region);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(opened, 1);
    using V = std::vector<std::vector<int16_t>>;
    EXPECT_EQ(Articulations(1, 2), (V{{kCentredPlacement}, {}, {}, {}}));
}

// A centred definition over an entry without notehead extents sits over 24 MVPU; its vertical mode 3 mirrors the
// definition's offset. A definition without rules keeps the base and adds.
TEST_F(RegionEntryOperationsTest, PlacementCentresAndMirrorsByTheDefinition) {
    FourEntries();
    const TGRAF graph = LoadedLayer(1, 1, 0);
    TENTRY entry = graph.entries[0];
    entry.layout.widthUnit = 0;
    KeySigInfo key;
    ArticAssign a;
    a.def = kCentredPlacement;
    EXPECT_EQ(PlaceArticulation(entry, &a, 100, 100, 2, 5, key), 3);
    EXPECT_EQ(a.xOffset, 2 + 24 / 2);
    EXPECT_EQ(a.yOffset, -(5 + 40));
    a.def = kPlainPlacement;
    EXPECT_EQ(PlaceArticulation(entry, &a, 100, 50, 2, 5, key), 0);
    EXPECT_EQ(a.xOffset, 102);
    EXPECT_EQ(a.yOffset, 55);
}

// Deleting with a filter takes both adjacent matching assignments and leaves the others; the delete flag with a new
// definition changes the definition instead.
TEST_F(RegionEntryOperationsTest, AnArticulationChangeDeletesOrRedefinesOnlyWhatItsFilterNames) {
    FourEntries();
    SaveDefinition(kOtherPlacement, 0);
    const int32_t entry = EntryNumber(1, 2, 0);
    for (int16_t def : {kOtherPlacement, kPlainPlacement, kPlainPlacement, kOtherPlacement}) {
        ArticAssign a;
        a.def = def;
        ASSERT_GE(AppendArticulationAssign(entry, a), 0);
    }
    ENTRYREC record{};
    ASSERT_TRUE(LoadEntry(entry, record));
    record.flags |= EntryFlag::Articulations;
    ASSERT_TRUE(SaveEntry(record));
    SCVREGION region = ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure);
    ArticulationChange change;
    change.definitionFilter = kPlainPlacement;
    change.deleteMatching = 1;
    change.ApplyToRegion(&region);
    using V = std::vector<std::vector<int16_t>>;
    EXPECT_EQ(Articulations(1, 2), (V{{kOtherPlacement, kOtherPlacement}, {}, {}, {}}));

    ArticulationChange redefine;
    redefine.deleteMatching = 1;
    redefine.newDefinition = kPlainPlacement;
    redefine.ApplyToRegion(&region);
    EXPECT_EQ(Articulations(1, 2), (V{{kPlainPlacement, kPlainPlacement}, {}, {}, {}}));

    // Relative with no movement and an unknown definition does nothing; a known one still runs.
    const uint32_t steps = GetLastUndoStepNumber();
    ArticulationChange unknown;
    unknown.newDefinition = 99;
    unknown.ApplyToRegion(&region);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    ArticulationChange known;
    known.newDefinition = kOtherPlacement;
    known.ApplyToRegion(&region);
    EXPECT_EQ(Articulations(1, 2), (V{{kOtherPlacement, kOtherPlacement}, {}, {}, {}}));
    EXPECT_GT(GetLastUndoStepNumber(), steps);
}

// A new definition that is not note-aligned drops the position; a measure without its expression bit is skipped.
TEST_F(RegionEntryOperationsTest, AnExpressionChangeGivesTheNewDefinitionWithinTheRegion) {
    ScoreBuilder().Measures(2).Staff(1);
    for (uint16_t def : {uint16_t{5}, uint16_t{6}})
        ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, def, 0, std::array<int16_t, 6>{}.data()));
    ScoreExpressionRecord e;
    e.dynumber = 5;
    e.staffAssign = 1;
    e.horzMdurOffLo = 512;
    for (int16_t m : {int16_t{1}, int16_t{2}}) {
        ASSERT_GE(AppendMeasureExpression(m, e), 0);
    }
    MSPEC first(1);
    first.meflag |= MeasureFlag::HasExpressions;
    ASSERT_TRUE(first.Save(1));
    MSPEC second(2);
    second.meflag &= static_cast<uint16_t>(~MeasureFlag::HasExpressions);
    ASSERT_TRUE(second.Save(2));
    ExpressionChange change;
    change.newDefinition = 6;
    change.horizontal = 10;
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure);
    change.ApplyToRegion(&region);
    ScoreExpressionRecord after;
    ASSERT_TRUE(LoadMeasureExpression(1, 0, after));
    EXPECT_EQ(after.dynumber, 6);
    EXPECT_EQ(after.horzMvpuOff, 10);
    EXPECT_EQ(after.GetPosition(), IsNoteAlignedExpression(after) ? 512 : 0);
    ASSERT_TRUE(LoadMeasureExpression(2, 0, after));
    EXPECT_EQ(after.dynumber, 5) << "its measure does not say it holds expressions";
}

// Entry-attached slurs lose their manual adjustments; a shape of another kind keeps them.
TEST_F(RegionEntryOperationsTest, ResettingSmartShapesTakesBackTheirAdjustments) {
    FourEntries();
    const int32_t first = EntryNumber(1, 2, 0), last = EntryNumber(1, 2, 3);
    auto make = [&](int16_t kind) {
        SmartShape shape;
        shape.shapeType = kind;
        shape.flags = SmartShapeFlag::TypeValid | SmartShapeFlag::EntryBased;
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = shape.endTerm.measure = 2;
        shape.startTerm.entryOrPos = first;
        shape.endTerm.entryOrPos = last;
        shape.startTerm.yOffset = 30;
        shape.singleCtlAdj.x1 = 7;
        const int16_t id = SmartShape::GetFreeId();
        EXPECT_TRUE(shape.Save(id));
        EXPECT_TRUE(AppendEntryMark(id, first));
        return id;
    };
    const int16_t slur = make(0), hairpin = make(2);
    SCVREGION region = ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure);
    ResetEntrySmartShapes(&region);
    SmartShape s;
    ASSERT_TRUE(s.Load(slur));
    EXPECT_EQ(s.startTerm.yOffset, 0);
    EXPECT_EQ(s.singleCtlAdj.x1, 0);
    ASSERT_TRUE(s.Load(hairpin));
    EXPECT_EQ(s.startTerm.yOffset, 30);
    EXPECT_FALSE(ResetSmartShapesOfEntry(first)) << "nothing left to reset";
}

// Styles of a region: a staff that is both tablature and percussion counts as percussion only.
TEST_F(RegionEntryOperationsTest, NotationStylesOfARegion) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(2));
    spec.flag |= StaffFlag::Tablature | StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(2));
    const SCVREGION region = ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure);
    using namespace RegionStyle;
    uint8_t found = 0;
    ScanRegionNotationStyles(region, Bit(Standard) | Bit(Percussion) | Bit(Tablature) | Bit(Pitched), found);
    EXPECT_EQ(found, Bit(Standard) | Bit(Percussion) | Bit(Pitched));
    EXPECT_FALSE(RegionHasTablatureStaff(region));
    spec.flag &= static_cast<uint16_t>(~StaffFlag::Percussion);
    ASSERT_TRUE(spec.Save(2));
    EXPECT_TRUE(RegionHasTablatureStaff(region));
    EXPECT_TRUE(IsTabStaffAtPoint({kScoreIUList, 2, 1, 0}));
    EXPECT_FALSE(IsTabStaffAtPoint({kScoreIUList, 1, 1, 0}));
}

// A merge takes the masked bits, then moves the steps by the diatonic amount within the key's seven steps.
TEST(ChordMergeTest, StepsMoveWithinTheOctave) {
    const KeySigInfo key;
    struct Case {
        uint16_t root;
        int16_t diatonic;
        uint16_t expected;
    };
    const Case cases[] = {{3, 6, 2}, {0, -1, 6}, {0x0305, 0, 0x0305}, {0x0203, 1, 0x0204}};
    for (const Case c : cases) {
        ChordAssign chord;
        chord.showPlay = c.root;
        const ChordAssign source = ZeroChord(), mask = ZeroChord();
        chord.MergeFrom(source, mask, true, 0, c.diatonic, key);
        EXPECT_EQ(chord.showPlay, c.expected) << c.root << " by " << c.diatonic;
    }
    // Chromatic intervals move root and bass with their alterations: C up a major third is E, up a minor third Eb.
    struct Interval {
        int16_t packed;
        uint16_t expected;
    };
    for (const Interval i : {Interval{2, 0x0002}, Interval{static_cast<int16_t>(2 | (-1 & 0xFF) << 8), 0x0F02}}) {
        ChordAssign chord;
        chord.showPlay = 0x00E0;
        chord.altBass = 0x0004;
        chord.MergeFrom(ZeroChord(), ZeroChord(), true, i.packed, 0, key);
        EXPECT_EQ(chord.showPlay, 0x00E0 | i.expected) << i.packed << ": the flags stay";
        EXPECT_EQ(chord.altBass & 0x001F, 6) << "G moves to B or Bb";
    }
    ChordAssign chord, source, mask = ZeroChord();
    chord.showPlay = 0x0001;
    source.showPlay = 0x00E4;
    source.posadd = 3;
    mask.showPlay = 0x00FF;
    mask.chPercent = 1;
    source.chPercent = 80;
    chord.MergeFrom(source, mask, false, 0, 0, key);
    EXPECT_EQ(chord.showPlay, 0x00E4) << "the masked bits are the source's";
    EXPECT_EQ(chord.posadd, 12 + 3) << "the offsets reset, then the source's added";
    EXPECT_EQ(chord.chPercent, 80);
}

} // namespace
