// The converters that the upgrade driver runs for the layouts of 3.0 and before: composite time signatures
// renumbered one copy per user, shape-expression definitions with shapes of their own, old text expression
// definitions and their enclosures, the flags of note expressions, and note details that named their note by its
// tone code.

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeShapeRecords.h"
#include "Mensor/File/Upgrade/UpgradeTimeSigs.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeSteps3_0Test : public OlderFilesTest {
protected:
    using MeasureWords = std::array<int16_t, kUpgradeMeasureSpecWords>;
    static void AddMeasure(const MeasureWords& words) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_GT(GetMeasSpecListMgr()->AppendMeasure(words.data(), false), 0);
    }
    static MeasureWords Measure(int measure) {
        MeasureWords w{};
        EXPECT_TRUE(LoadMeasureSpecForUpgrade(measure, w.data())) << measure;
        return w;
    }
    static Words10 Detail(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci = 0) {
        Words10 w{};
        EXPECT_TRUE(LoadDetailInci(tag, c1, c2, inci, w.data())) << tag;
        return w;
    }
};

// Two measures and a staff's own time signature that share the old composite records get a copy each, numbered
// from 1 in the order they are met; the old numbers are gone.
TEST_F(UpgradeSteps3_0Test, CompositeTimeSignaturesGetACopyForEachUser) {
    AddMeasure({600, 0, 5, 7, 0x0080 | 0x0040, 0});
    AddMeasure({600, 0, 5, 1024, 0x0080, 0});
    AddMeasure({600, 0, 4, 1024, 0, 0});
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::CompositeTimeUpper, 5, 0, {3, 1024, 1, 2, 1024, 0})
                    .Other(OtherTag::CompositeTimeUpper, 5, 1, {2, 512, 0, 0, 0, 0})
                    .Other(OtherTag::CompositeTimeLower, 7, 0, {1024, 1, 512, 0, 0, 0})
                    .Detail(DetailTag::IndependentTimeSig, 1, 3, 0, {0, 4, 7, 0, 0x0400 | 0x0040})
                    .Detail(DetailTag::IndependentTimeSig, 2, 3, 0, {0, 5, 7, 0, 0x0080}) // not the staff's own
                    .ok);
    const std::vector<Words12> upper = Incidents(OtherTag::CompositeTimeUpper, 5);
    const std::vector<Words12> lower = Incidents(OtherTag::CompositeTimeLower, 7);
    RenumberCompositeTimeSigs(0x03000210);
    EXPECT_EQ(Measure(1), (MeasureWords{600, 0, 1, 1, 0x00C0, 0}));
    EXPECT_EQ(Measure(2), (MeasureWords{600, 0, 2, 1024, 0x0080, 0}));
    EXPECT_EQ(Measure(3), (MeasureWords{600, 0, 4, 1024, 0, 0}));
    EXPECT_EQ(Detail(DetailTag::IndependentTimeSig, 1, 3), (Words10{0, 4, 2, 0, 0x0440}));
    EXPECT_EQ(Detail(DetailTag::IndependentTimeSig, 2, 3), (Words10{0, 5, 7, 0, 0x0080}));
    for (uint16_t copy : {1, 2})
        EXPECT_EQ(Incidents(OtherTag::CompositeTimeUpper, copy), upper) << copy;
    for (uint16_t copy : {1, 2})
        EXPECT_EQ(Incidents(OtherTag::CompositeTimeLower, copy), lower) << copy;
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeUpper, 5), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeLower, 7), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::RenumberScratch1, 1), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::RenumberScratch2, 1), 0);
}

// Before 3.0b0 the second flag word kept its display bits in bits 4-7 and one bit at 0x0010; the old flag 0x1000
// of the flag word says that the display bits are not carried over.
TEST_F(UpgradeSteps3_0Test, TheSecondFlagWordOfOldMeasuresIsRebuilt) {
    const struct {
        uint16_t flags, second, flagsAfter, secondAfter;
    } cases[] = {
        {0, 0x0050, 0, 0x6010},      // 0x0010 becomes 0x4000, display 0x40 shows as 0x10
        {0x1000, 0x0050, 0, 0x6000}, // the old flag goes, the display value is not carried
        {0, 0x0000, 0, 0x0010},      {0, 0x00A0, 0, 0x2050},
        {0, 0x6060, 0, 0x2020}, // the old bits 0x2000 and 0x4000 do not stay
    };
    for (const auto& c : cases)
        AddMeasure({600, 0, 4, 1024, static_cast<int16_t>(c.flags), static_cast<int16_t>(c.second)});
    RenumberCompositeTimeSigs(0x03000100);
    int measure = 1;
    for (const auto& c : cases) {
        const MeasureWords w = Measure(measure++);
        EXPECT_EQ(static_cast<uint16_t>(w[4]), c.flagsAfter) << std::hex << c.second;
        EXPECT_EQ(static_cast<uint16_t>(w[5]), c.secondAfter) << std::hex << c.second;
    }
}

// Instructions of a shape list: code, count and revision word, three to an incident.
constexpr int16_t Op(char a, char b) {
    return static_cast<int16_t>((a << 8) | b);
}

// A definition with its data inline gets a new shape whose data they are, drawn with slurs for curves (and so
// filled strokes after them); an outline definition gets the word-outline instruction in front of its shape's
// list; a definition whose shape is missing loses it; one that names a bracket stays.
TEST_F(UpgradeSteps3_0Test, ShapeExpressionDefinitionsGetShapesOfTheirOwn) {
    const Words12 curve = {Op('s', 'o'), 0x020B, Op('c', 'v'), 0x0206, Op('s', 't'), 0x0200};
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::Shape, 1, 0, {3, 0, 100, 0, 0, 200})
                    .Other(OtherTag::ShapeInstructions, 3, 0, curve)
                    .Other(OtherTag::ShapeInstructions, 3, 1, {})
                    .Other(OtherTag::ShapeExprDef, 4, 0, {1, 9, 2, 3, 4, 0x4000})
                    .Other(OtherTag::ShapeExprDef, 4, 1, {0, 10, 0, 20, 0, 30})
                    .Other(OtherTag::ShapeExprDef, 4, 2, {0, 40, 0, 50, 0, 60})
                    .Other(OtherTag::ShapeExprDef, 5, 0, {7, 0, 0, 0, 0, 0})
                    .Other(OtherTag::ShapeExprDef, 6, 0, {1, 5, 0, 0, 0, 0x0200})
                    .Other(OtherTag::ShapeExprDef, 8, 0, {1, 0, 0, 0, 0, static_cast<int16_t>(0x8800)})
                    .ok);
    UpgradeShapeExpressionDefs();
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 4), (std::vector<Words12>{{2, 0, 2, 3, 4, 0x0800}}));
    EXPECT_EQ(Incidents(OtherTag::Shape, 2), (std::vector<Words12>{{1, 1, 100, 0, 0, 200}}));
    EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, 1),
              (std::vector<Words12>{{Op('s', 'o'), 0x020B, Op('s', 'l'), 0x0206, Op('f', 's'), 0x0200}, {}}));
    EXPECT_EQ(Incidents(OtherTag::ShapeData, 1), (std::vector<Words12>{{0, 10, 0, 20, 0, 30}, {0, 40, 0, 50, 0, 60}}));
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 5).at(0), (Words12{0, 0, 0, 0, 0, 0x0800}));
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 6).at(0), (Words12{1, 5, 0, 0, 0, 0x0200}));
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 8).at(0), (Words12{1, 0, 0, 0, 0, 0x0800}));
    // The outline's shape list; the mark that its variants were applied is gone again.
    EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, 3),
              (std::vector<Words12>{{Op('w', 'o'), 0x0200, Op('n', 'u'), 0x0200, Op('n', 'u'), 0x0200}, curve, {}}));
}

// A shape of the older instruction revisions is saved in the current one: a start in front, the line width and the
// dash in their current units. A shape of the current revision stays as it is.
TEST_F(UpgradeSteps3_0Test, ShapesOfOlderRevisionsAreSavedInTheCurrentOne) {
    constexpr int16_t kRevision1 = 0x0100;
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::Shape, 1, 0, {1, 1})
                    .Other(OtherTag::ShapeInstructions, 1, 0,
                           {Op('r', 'm'), kRevision1 | 2, Op('s', 'w'), kRevision1 | 1, Op('s', 'd'), kRevision1 | 2})
                    .Other(OtherTag::ShapeInstructions, 1, 1, {Op('s', 'd'), kRevision1 | 2, 0, 0, 0, 0})
                    .Other(OtherTag::ShapeData, 1, 0, {10, 0, 20, 0, 50, 0})
                    .Other(OtherTag::ShapeData, 1, 1, {1, 0, 100, 0, 0, 0})
                    .Other(OtherTag::ShapeData, 1, 2, {-5, -1, 0, 0, 0, 0})
                    .Other(OtherTag::Shape, 2, 0, {2, 0})
                    .Other(OtherTag::ShapeInstructions, 2, 0, {Op('s', 't'), 0x0200, 0, 0, 0, 0})
                    .ok);
    const std::vector<Words12> current = Incidents(OtherTag::ShapeInstructions, 2);
    ResaveShapes();
    Shape shape;
    ASSERT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.Dump(), "so 0 0 0 0 0 0 1000 1000 0 0 0\nrm 10 20\nlw 128\nsd 18 0\nsd 18 -1\n");
    for (int i = 0; i < shape.GetInstructionCount(); ++i)
        EXPECT_EQ(shape.Instructions()[i].revNum, kShapeRevision) << i;
    EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, 2), current);
}

// The font bytes of an old text expression definition are swapped; its enclosure bits become the shape of its
// enclosure record, whose inset holds the margins scaled by its ratio and whose percent becomes 1/256. A text
// repeat's enclosure likewise; one of a definition that no repeat uses keeps margins of its own.
TEST_F(UpgradeSteps3_0Test, OldEnclosuresTakeTheirShapeFromTheDefinition) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::TextExprDef, 2, 0, {0x0C01, 0, 0, 0, 0, 0x0300})
                    .Other(OtherTag::TextExprEnclosure, 2, 0, {1, 2, 3, 2, 1, 50})
                    .Other(OtherTag::TextExprDef, 3, 0, {0x0C01, 0, 0, 0, 0, 0x0300}) // no enclosure record
                    .Other(OtherTag::TextRepeatDef, 1, 0, {0, 0, 1, 12, 0, 0x0421})
                    .Other(OtherTag::TextRepeatEnclosure, 1, 0, {4, 5, 6, 0, 0, 100})
                    .Other(OtherTag::TextRepeatAssign, 2, 0, {0, 0, 1, 1, 0, 0})
                    .Other(OtherTag::TextRepeatDef, 5, 0, {0, 0, 1, 12, 0, 0x0100})
                    .Other(OtherTag::TextRepeatEnclosure, 5, 0, {4, 5, 6, 0, 0, 100})
                    .ok);
    UpgradeTextExprDefsOld();
    // Without drawing every text is 0 wide: the inset is the two margins of 3, scaled by 2/1, halved.
    EXPECT_EQ(Incidents(OtherTag::TextExprDef, 2).at(0), (Words12{0x010C, 0, 0, 0, 0, 0x0800}));
    EXPECT_EQ(Incidents(OtherTag::TextExprEnclosure, 2).at(0), (Words12{1, 2, 3, 6, 128, 3}));
    EXPECT_EQ(Incidents(OtherTag::TextExprDef, 3).at(0), (Words12{0x010C, 0, 0, 0, 0, 0x0300}));
    RecomputeTextRepeatPositions();
    EXPECT_EQ(Incidents(OtherTag::TextRepeatDef, 1).at(0), (Words12{0, 0, 1, 12, 0, 0x0021}));
    EXPECT_EQ(Incidents(OtherTag::TextRepeatEnclosure, 1).at(0), (Words12{4, 5, 6, 6, 256, 4}));
    EXPECT_EQ(Incidents(OtherTag::TextRepeatEnclosure, 5).at(0), (Words12{0, 0, 18, 18, 256, 0x1001}));
}

// The old flag word of a note expression: three bits kept, and the highest of four placement bits as the placement
// in bits 4-7; the fourth word is not carried over.
TEST_F(UpgradeSteps3_0Test, NoteExpressionFlagsTakeTheirCurrentLayout) {
    const struct {
        uint16_t old, converted;
    } cases[] = {{0x8000, 0x8000}, {0x0900, 0x0900}, {0x0080, 0x0010}, {0x00C0, 0x0010},
                 {0x0040, 0x0020}, {0x0030, 0x00E0}, {0x0010, 0x00F0}, {0x760F, 0x0000}};
    ScoreRecords r;
    int16_t inci = 0;
    for (const auto& c : cases)
        r.Detail(DetailTag::NoteExpression, 0, 1, inci++, {3, 4, 5, 6, static_cast<int16_t>(c.old)});
    ASSERT_TRUE(r.ok);
    ConvertNoteExpressionFlags();
    inci = 0;
    for (const auto& c : cases)
        EXPECT_EQ(Detail(DetailTag::NoteExpression, 0, 1, inci++),
                  (Words10{3, 4, 5, 0, static_cast<int16_t>(c.converted)}))
            << std::hex << c.old;
}

// Note details named their note by its tone code: they name it by its id, the entry's notes getting ids first
// where they have none.
TEST_F(UpgradeSteps3_0Test, NoteDetailsNameTheirNoteByItsId) {
    ENTRYREC entry{};
    entry.number = 1;
    entry.flags = kEntryValidFlag | 0x40000000u;
    entry.count = 3;
    entry.notes[0] = {{0x0010, 0, 0x8000}};
    entry.notes[1] = {{0x0020, 0, 0x8000}};
    entry.notes[2] = {{0x0030, 0, 0x8000 | 2}}; // holds id 2 already
    ScoreRecords r;
    r.ok = SaveEntry(entry);
    r.Detail(DetailTag::TagCN, 0, 1, 0, {0x0020, 7, 7, 7, 7})
        .Detail(DetailTag::TieAlterStart, 0, 1, 0, {0x0010, 8, 8, 8, 8})
        .Detail(DetailTag::TieAlterEnd, 0, 1, 0, {0x0040, 9, 9, 9, 9}); // no such note
    ASSERT_TRUE(r.ok);
    RecomputeNoteDetailNoteIds();
    EXPECT_EQ(Detail(DetailTag::TagCN, 0, 1), (Words10{3, 7, 7, 7, 7}));
    EXPECT_EQ(Detail(DetailTag::TieAlterStart, 0, 1), (Words10{1, 8, 8, 8, 8}));
    EXPECT_EQ(Detail(DetailTag::TieAlterEnd, 0, 1), (Words10{0x0040, 9, 9, 9, 9}));
    ENTRYREC stored{};
    ASSERT_TRUE(LoadEntry(1, stored));
    EXPECT_EQ(stored.notes[0].words[2], 0x8001);
    EXPECT_EQ(stored.notes[1].words[2], 0x8003);
    EXPECT_EQ(stored.notes[2].words[2], 0x8002);
}

// Opened, a file of 2.0 has its enclosures rebuilt and its shape-expression definitions checked; one of 3.0 keeps
// them as they are.
TEST_F(UpgradeSteps3_0Test, OpenedFilesBefore3_0HaveTheirEnclosuresRebuilt) {
    const Bytes others = OtherRecord(OtherTag::TextExprDef, 2, {0x0C01, 0, 0, 0, 0, 0x0300}) +
                         OtherRecord(OtherTag::TextExprEnclosure, 2, {1, 2, 3, 2, 1, 50}) +
                         OtherRecord(OtherTag::TextRepeatDef, 5, {0, 0, 1, 12, 0, 0x0100}) +
                         OtherRecord(OtherTag::TextRepeatEnclosure, 5, {4, 5, 6, 0, 0, 100}) +
                         OtherRecord(OtherTag::ShapeExprDef, 3, {7, 0, 0, 0, 0, 0});
    const struct {
        uint32_t version;
        Words12 expression, repeat;
        int16_t shape;
    } rows[] = {
        {0x02000000, {1, 2, 3, 6, 128, 3}, {0, 0, 18, 18, 256, 0x1001}, 0},
        {0x03000000, {1, 2, 3, 2, 1, 50}, {4, 5, 6, 0, 0, 100}, 7},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0);
        EXPECT_EQ(Incidents(OtherTag::TextExprEnclosure, 2).at(0), row.expression) << std::hex << row.version;
        EXPECT_EQ(Incidents(OtherTag::TextRepeatEnclosure, 5).at(0), row.repeat) << std::hex << row.version;
        EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 3).at(0)[0], row.shape) << std::hex << row.version;
    }
}

// Opened, a block-format file has its tie details name their note by its id, unless its flags keep the tone codes.
TEST_F(UpgradeSteps3_0Test, TheBlockFormatsFlagKeepsTheToneCodesOfNoteDetails) {
    const Bytes entries = OlderEntry({0, 0, 0, 0}, 0, 0, {0, 0, 0}) +
                          OlderEntry({0, 0, 0, 0}, 3, 4,
                                     {static_cast<int32_t>(0xC0000000u), static_cast<int32_t>(0x80000010u),
                                      static_cast<int32_t>(0x80000020u)});
    const Bytes details = DetailRecord(DetailTag::TieAlterStart, 0, 1, {0x0020, 0, 0, 0, 0});
    for (uint8_t flags : {0, 2}) {
        ASSERT_EQ(Open(BlockFile("", details, entries, "", "", flags)), 0) << int{flags};
        EXPECT_EQ(Detail(DetailTag::TieAlterStart, 0, 1)[0], flags == 0 ? 2 : 0x0020) << int{flags};
    }
}

} // namespace
