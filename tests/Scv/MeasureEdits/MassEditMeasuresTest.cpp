// Mass edits of measure contents: attributes copied by choice, repeats and tempo changes cleared, the staves' own keys
// and times copied, measure-attached items copied between staves and cleared over positions, contents moved.
#include "Scv/MeasureEdits/MassEditMeasures.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Any string id names the step.
constexpr int32_t kEditCaption = 4100;

TimeSig Meter(int16_t beats, int16_t beatDuration) {
    TimeSig ts;
    ts.Set(beats, beatDuration, false, false);
    return ts;
}

// Builds the destination of a copy or move of staves: a slot in the score's staff list and a
// measure, at position 0. The values go through unchecked, so a test can ask for slot 0 or a
// negative measure on purpose.
SCVMUSICPOINT Point(int16_t slot, int16_t measure) {
    return {kScoreIUList, slot, measure, 0};
}

// Appends one incident whose first word is word0 and whose remaining words are zero, so a test can
// recognise the record by that word alone. The ASSERT needs a void function, and when it fails it
// leaves this helper but not the test that called it.
void AddOther(int16_t tag, int16_t measure, int16_t word0) {
    int16_t words[kOtherInciWords] = {word0};
    ASSERT_GE(AppendOtherInci(tag, static_cast<uint16_t>(measure), words), 0);
}

// A measure text at the position (MDUR) on the staff.
void AddText(int16_t staff, int16_t measure, int16_t block, int16_t position) {
    MeasTextAssignRecord text;
    text.block = block;
    text.position = position;
    // Only the detail record is written here. The HasTexts bit of the measure is left alone, so a
    // test that relies on it sets it in the MSPEC itself.
    ASSERT_GE(AppendDetailInci(DetailTag::MeasureTextAssign, staff, measure, &text), 0);
}

// Lists the blocks in incident order, so comparing with a vector checks number, order and content
// together. EXPECT is used because gtest's ASSERT cannot stand in a function that returns a value.
std::vector<int16_t> TextBlocks(int16_t staff, int16_t measure) {
    std::vector<int16_t> blocks;
    for (int i = 0; i < CountDetailIncis(DetailTag::MeasureTextAssign, staff, measure); ++i) {
        MeasTextAssignRecord text;
        EXPECT_TRUE(LoadDetailInci(DetailTag::MeasureTextAssign, staff, measure, static_cast<int16_t>(i), &text));
        blocks.push_back(text.block);
    }
    return blocks;
}

// The measure-level records of the measure, one line per tag with its incidents' first words.
std::string MeasureRecords(int16_t measure) {
    // The result is compared as one string, so an attribute that changes unasked shows up as well
    // as one that fails to change. Lines follow the order of the tag list and not the tag numbers,
    // which is why 243 comes before 221 in the expected text.
    std::ostringstream out;
    for (int16_t tag :
         {OtherTag::RepeatBack, OtherTag::RepeatEndingStart, OtherTag::RepeatEndingText, OtherTag::RepeatEndingPasses,
          OtherTag::TextRepeatAssign, OtherTag::TempoChange, OtherTag::SplitPoints, OtherTag::SeparatesRepeatBack}) {
        const int n = CountOtherIncis(tag, static_cast<uint16_t>(measure));
        // A tag without incidents gives no line at all, so a missing line in an expected text
        // asserts that the record is absent.
        if (n == 0)
            continue;
        out << tag << ":";
        for (int i = 0; i < n; ++i) {
            int16_t words[kOtherInciWords] = {};
            LoadOtherInci(tag, static_cast<uint16_t>(measure), static_cast<int16_t>(i), words);
            out << " " << words[0];
        }
        out << "\n";
    }
    const MSPEC spec(measure);
    // The three flag words are printed in hex and everything else in decimal. Without std::dec
    // after newflag the extra space would come out in hex too, as c,18 and not 12,24. The beat is
    // shown as its duration, so three half notes read 3/2048.
    out << "width " << spec.measpace << " key " << spec.key << " time " << spec.beats << "/" << spec.divBeat << std::hex
        << " aux " << spec.auxflag << " me " << spec.meflag << " new " << spec.newflag << std::dec << " extra "
        << spec.frontSpaceExtra << "," << spec.backSpaceExtra << " chart " << CountBeatChartIncidents(measure) << "\n";
    return out.str();
}

class MassEditMeasuresTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The whole note on staff 1 of measure 1 is the only music in the score. The other
        // measures start without entries or items, so what a test finds there later was put there
        // by the test or by the edit under test.
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Layer(1, 1, 0, {Note(WHOLE)});
    }

    // Measure 1 with a repeat, an ending, a text repeat, a tempo change, split points, a beat chart and its
    // attributes changed.
    void DecorateMeasure1() {
        MSPEC spec(1);
        // Differs from the 600 that the other measures keep, so a copied width can be told from
        // one left alone.
        spec.measpace = 900;
        spec.key = 2;
        spec.SetTimeSig(Meter(3, HALF));
        spec.SetBackwardRepeat(true);
        // The positioning mode is a field of several bits, so it is emptied before 2 is put in.
        // The other additions to the flag words are plain ORs and keep the bits already set.
        spec.auxflag =
            static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | 2 | MeasureAuxFlag::Splittable);
        spec.meflag |= MeasureFlag::NewSystem;
        spec.newflag |= MeasureNewFlag::NewPage;
        spec.frontSpaceExtra = 12;
        spec.backSpaceExtra = 24;
        ASSERT_TRUE(spec.Save());
        // A different first word per record, 7 to 11 and then 512, shows in the dump which record
        // arrived where.
        AddOther(OtherTag::RepeatBack, 1, 7);
        AddOther(OtherTag::RepeatEndingStart, 1, 8);
        AddOther(OtherTag::RepeatEndingText, 1, 9);
        AddOther(OtherTag::TextRepeatAssign, 1, 10);
        AddOther(OtherTag::TempoChange, 1, 11);
        AddOther(OtherTag::SplitPoints, 1, 512);
        // Uses the same width and time signature as the saved MSPEC, so the chart fits the measure
        // it belongs to.
        BuildBeatChartFromTimeSig(1, 900, spec.GetTimeSig());
    }
};

// An option is a pair of item and choice, and kMassEditOptionEnd closes the list. For attributes
// the choice decides whether the value is copied, but the beat chart follows from the item merely
// being in the list, even with choice 0.
TEST_F(MassEditMeasuresTest, AttributesAreCopiedByChoiceAndTheBeatChartWheneverItsItemIsListed) {
    DecorateMeasure1();
    // The expected text below takes its chart count from measure 1. With no chart there, 0 would
    // equal 0 and the copy of the chart would go untested.
    ASSERT_GT(CountBeatChartIncidents(1), 0);
    const MassEditOption list[] = {{MeasureAttribute::Key, 1},        {MeasureAttribute::Time, 1},
                                   {MeasureAttribute::Width, 0},      {MeasureAttribute::Positioning, 0},
                                   {MeasureAttribute::Repeats, 1},    {MeasureAttribute::Tempo, 0},
                                   {MeasureAttribute::Splitting, 1},  {MeasureAttribute::NewPage, 1},
                                   {MeasureAttribute::ExtraSpace, 1}, {kMassEditOptionEnd, 0}};
    // The region names staves 1 to 2 and measure 1 from position 0 to its end, and the point makes
    // measure 3 the target.
    CopyMeasureAttributes(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), Point(1, 3), list);
    // Key, time, repeats, split points, new page and extra space came over; the width, the positioning mode, the
    // tempo change and the new-system bit did not; the chart came with its item not chosen.
    EXPECT_EQ(MeasureRecords(3), "203: 7\n204: 8\n205: 9\n243: 10\n221: 512\n"
                                 "width 600 key 2 time 3/2048 aux 8104 me 14 new 8f0 extra 12,24 chart " +
                                     std::to_string(CountBeatChartIncidents(1)) + "\n");
    // The source stays as it was.
    EXPECT_EQ(CountOtherIncis(OtherTag::TempoChange, 1), 1);
    EXPECT_EQ(MSPEC(1).measpace, 900);
}

// When clearing, the item's presence in the list is enough: Repeats stands here with choice 0 and
// its records still go.
TEST_F(MassEditMeasuresTest, ClearingTheRepeatItemLeavesNoRepeatAndNoEndingAndClearingRecordsKeepsTheTempoUnlessAsked) {
    DecorateMeasure1();
    const MassEditOption repeats[] = {{MeasureAttribute::Repeats, 0}, {kMassEditOptionEnd, 0}};
    ClearMeasureAttributes(repeats, 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::RepeatBack, 1), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::RepeatEndingStart, 1), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::TextRepeatAssign, 1), 0);
    // The backward repeat is kept as a bit in both flag words, and both must be off once its
    // records are gone.
    EXPECT_EQ(MSPEC(1).meflag & MeasureFlag::BackwardRepeat, 0);
    EXPECT_EQ(MSPEC(1).auxflag & MeasureAuxFlag::BackwardRepeat, 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::TempoChange, 1), 1);

    // The last argument decides whether the tempo change goes too. Split points and beat chart are
    // removed either way, while width, key, time signature and extra space stay, as the expected
    // line shows.
    ClearMeasureRecords(1, false, false);
    EXPECT_EQ(MeasureRecords(1), "240: 11\nwidth 900 key 2 time 3/2048 aux 4 me 8010 new 8f0 extra 12,24 chart 0\n");
    ClearMeasureRecords(1, false, true);
    EXPECT_EQ(CountOtherIncis(OtherTag::TempoChange, 1), 0);
}

TEST_F(MassEditMeasuresTest, AStaffsOwnTimeAndKeyAreCopiedOnlyWhenItUsesThemAndTheItemIsChosen) {
    // Only staff 1 is told to use its own time and key. Both staves get the same FLOATS record in
    // measure 1, so the flags in the staff spec are what makes the difference in the first copy.
    StaffSpec staff(1);
    staff.instflag |= IndependentFlag::Time | IndependentFlag::Key;
    ASSERT_TRUE(staff.Save(1));
    FLOATS own;
    own.SetTimeSig(Meter(5, EIGHTH));
    own.key = 3;
    own.flag = FloatsFlag::OwnTime | FloatsFlag::OwnKey;
    ASSERT_TRUE(own.Save(1, 1));
    ASSERT_TRUE(own.Save(2, 1));

    const MassEditOption timeOnly[] = {
        {MeasureAttribute::Time, 1}, {MeasureAttribute::Key, 0}, {kMassEditOptionEnd, 0}};
    CopyIndependentKeyTime(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), Point(1, 2), timeOnly);
    FLOATS copied;
    ASSERT_TRUE(copied.Load(1, 2));
    EXPECT_EQ(copied.GetTimeSig(), Meter(5, EIGHTH));
    // The source key is 3. A 0 here shows that the item with choice 0 was left out although the
    // record was created for the time signature.
    EXPECT_EQ(copied.key, 0);
    // Staff 2's record does not use its own time signature.
    EXPECT_FALSE(FLOATS::Exists(2, 2));
    // Within the measure, from staff 1 to staff 2: the time alone again.
    staff.Save(2);
    // Staff 2 now has staff 1's spec and so uses its own time and key. Its record in measure 1 is
    // replaced by one with key -2 and no time of its own, to show that the copy merges into an
    // existing record: 5/8 comes in and -2 stays.
    FLOATS other;
    other.key = -2;
    other.flag = FloatsFlag::OwnKey;
    ASSERT_TRUE(other.Save(2, 1));
    CopyIndependentKeyTime(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), Point(2, 1), timeOnly);
    ASSERT_TRUE(other.Load(2, 1));
    EXPECT_EQ(other.GetTimeSig(), Meter(5, EIGHTH));
    EXPECT_EQ(other.key, -2);

    // These two work on whole measures and take no options: the records of both staves are copied
    // from measure 1 to measure 4, which had none, and then removed again.
    CopyMeasureFloats(1, 4);
    EXPECT_TRUE(FLOATS::Exists(1, 4));
    EXPECT_TRUE(FLOATS::Exists(2, 4));
    DeleteMeasureFloats(4);
    EXPECT_FALSE(FLOATS::Exists(1, 4));
    EXPECT_FALSE(FLOATS::Exists(2, 4));
}

TEST_F(MassEditMeasuresTest, ItemsAreCopiedBetweenCorrespondingStavesWithTheirPresenceBits) {
    AddText(1, 1, 5, 0);
    // Lies on staff 2, outside the copied region, so block 6 must not turn up in measure 3.
    AddText(2, 1, 6, QUARTER);
    MSPEC spec(1);
    spec.meflag |= MeasureFlag::HasTexts;
    ASSERT_TRUE(spec.Save());
    // Already at the destination. The result {5} and not {99, 5} shows that a copy replaces the
    // items of its kind on the target staff.
    AddText(2, 3, 99, 0);

    const MassEditOption texts[] = {{MeasureItem::Texts, 0}, {kMassEditOptionEnd, 0}};
    // Staff 1 of measure 1 goes to staff 2 of measure 3.
    CopyMeasureItems(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), Point(2, 3), {texts, false});
    EXPECT_EQ(TextBlocks(2, 3), std::vector<int16_t>{5});
    EXPECT_TRUE(TextBlocks(1, 3).empty());
    // The test never set this bit on measure 3, so it can only have come with the copy.
    EXPECT_TRUE(MSPEC(3).meflag & MeasureFlag::HasTexts);
}

TEST_F(MassEditMeasuresTest, ClearingItemsOverPartOfAMeasureKeepsThoseOutsideAndOverTheWholeMeasureDeletesAll) {
    // Blocks 1 to 4 sit at 0, 1024, 2048 and 3072, one on each quarter.
    for (int16_t block = 1; block <= 4; ++block)
        AddText(1, 2, block, static_cast<int16_t>((block - 1) * QUARTER));
    MSPEC spec(2);
    spec.meflag |= MeasureFlag::HasTexts;
    ASSERT_TRUE(spec.Save());
    const MassEditOption texts[] = {{MeasureItem::Texts, 0}, {kMassEditOptionEnd, 0}};

    // Both ends of the range belong to it: from 1024 to 2048 it takes block 2 at its start and
    // block 3 at its end. Blocks 1 and 4 remain, so the measure must keep its bit.
    ClearMeasureItems(ScoreRegion(1, 2, QUARTER, 1, 2, HALF), {texts, false});
    EXPECT_EQ(TextBlocks(1, 2), (std::vector<int16_t>{1, 4}));
    EXPECT_TRUE(MSPEC(2).meflag & MeasureFlag::HasTexts);

    ClearMeasureItems(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure), {texts, false});
    EXPECT_TRUE(TextBlocks(1, 2).empty());
    EXPECT_FALSE(MSPEC(2).meflag & MeasureFlag::HasTexts);
}

TEST_F(MassEditMeasuresTest, TheSmartShapeBitIsClearedOnlyWhenTheLastMarkOfTheMeasureIsGone) {
    // Makes a shape within measure 2 on the given staff, together with the mark that ties it to
    // the measure. The shape is saved before the next call asks for a free id, so the two shapes
    // get ids of their own.
    auto shape = [](int16_t staff) {
        SmartShape s;
        s.flags = SmartShapeFlag::TypeValid;
        s.startTerm.staff = s.endTerm.staff = staff;
        s.startTerm.measure = s.endTerm.measure = 2;
        s.endTerm.entryOrPos = QUARTER;
        const int16_t id = SmartShape::GetFreeId();
        EXPECT_TRUE(s.Save(id));
        SmartShapeMeasMark mark;
        mark.shapeId = id;
        EXPECT_TRUE(AppendMeasMark(mark, 2));
    };
    shape(1);
    shape(2);
    MSPEC spec(2);
    // One bit serves the whole measure whatever the staff. Clearing staff 1 must therefore look at
    // the marks still left: staff 2's mark holds the bit until the second call.
    spec.auxflag |= MeasureAuxFlag::SmartShapes;
    ASSERT_TRUE(spec.Save());
    const MassEditOption shapes[] = {{MeasureItem::SmartShapes, 0}, {kMassEditOptionEnd, 0}};

    ClearMeasureItems(ScoreRegion(1, 2, 0, 1, 2, kEndOfMeasure), {shapes, false});
    EXPECT_EQ(CountMeasMarks(2), 1);
    EXPECT_TRUE(MSPEC(2).auxflag & MeasureAuxFlag::SmartShapes);
    ClearMeasureItems(ScoreRegion(2, 2, 0, 2, 2, kEndOfMeasure), {shapes, false});
    EXPECT_EQ(CountMeasMarks(2), 0);
    EXPECT_FALSE(MSPEC(2).auxflag & MeasureAuxFlag::SmartShapes);
}

TEST_F(MassEditMeasuresTest, ContentsMoveToAnotherMeasureAndMovingOntoItselfChangesNothing) {
    AddText(1, 1, 5, 0);
    const std::string before = ScoreBuilder::Dump();
    // The same measure as source and target, and then a source of 0, which is no measure. A move
    // that emptied its target before noticing either would lose the music here.
    MoveMeasureContents(1, 1);
    MoveMeasureContents(0, 1);
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    MoveMeasureContents(1, 4);
    EXPECT_TRUE(TextBlocks(1, 1).empty());
    EXPECT_EQ(TextBlocks(1, 4), std::vector<int16_t>{5});
    // The frame holder went with the music.
    EXPECT_FALSE(DetailInciExists(DetailTag::FrameHolder, 1, 1, 0));
    // The single entry is the whole note that the fixture put into measure 1.
    EXPECT_EQ(LoadedLayer(1, 4, 0).GetEntryCount(), 1);
}

TEST_F(MassEditMeasuresTest, RegionsAndPointsOutsideTheScoreAndCopiesOntoThemselvesChangeNothing) {
    DecorateMeasure1();
    AddText(1, 1, 5, 0);
    const std::string before = ScoreBuilder::Dump();
    // One list holds attribute and item codes together and is handed to the copy and clear
    // functions alike.
    const MassEditOption all[] = {
        {MeasureAttribute::Key, 1}, {MeasureAttribute::Repeats, 1}, {MeasureItem::Texts, 1}, {kMassEditOptionEnd, 0}};
    struct Case {
        SCVREGION source;
        SCVMUSICPOINT destination;
    };
    const Case cases[] = {
        {ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), Point(1, 4)},  // runs past the last measure
        {ScoreRegion(1, 0, 0, 2, 1, kEndOfMeasure), Point(1, 2)},  // no first measure
        {ScoreRegion(1, 3, 0, 2, 9, kEndOfMeasure), Point(1, 1)},  // source past the last measure
        {ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), Point(0, 2)},  // no destination slot
        {ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), Point(1, -3)}, // negative measure
        {ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), Point(1, 1)},  // onto itself
    };
    for (const Case& c : cases) {
        CopyMeasureAttributes(c.source, c.destination, all);
        CopyMeasureItems(c.source, c.destination, {all, true});
        // Clearing a valid source would rightly change the score. Cases with a real start measure
        // therefore clear measure 5, beyond the four that exist, and only the case starting at
        // measure 0 passes its own region.
        ClearMeasureItems(c.source.start.meas > 0 ? ScoreRegion(1, 5, 0, 2, 5, kEndOfMeasure) : c.source, {all, true});
    }
    MoveMeasureContents(1, -1);
    // Compared once after all the cases, so a change made by any of them is caught here, though
    // the message does not tell which one made it.
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(MassEditMeasuresTest, AMassEditOfMeasuresIsOneUndoStep) {
    DecorateMeasure1();
    AddText(1, 1, 5, 0);
    AddText(2, 2, 6, QUARTER);
    // Taken after the setup and before the transaction opens, so it is the state that undoing the
    // single step has to bring back.
    const std::string before = ScoreBuilder::Dump();
    const MassEditOption attributes[] = {{MeasureAttribute::Time, 1},    {MeasureAttribute::Positioning, 1},
                                         {MeasureAttribute::Repeats, 1}, {MeasureAttribute::Tempo, 1},
                                         {MeasureAttribute::Width, 1},   {kMassEditOptionEnd, 0}};
    const MassEditOption items[] = {{MeasureItem::Texts, 1}, {kMassEditOptionEnd, 0}};
    ASSERT_NE(StartEditTransaction(kEditCaption), 0u);
    // Source measures 1 to 2 go to 2 to 3 and overlap in measure 2, so a measure is written that
    // is also read. Undo must restore it although several calls touch it in one step.
    CopyMeasureAttributes(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), Point(1, 2), attributes);
    CopyMeasureItems(ScoreRegion(1, 1, 0, 2, 2, kEndOfMeasure), Point(1, 2), {items, false});
    ClearMeasureAttributes(attributes, 1);
    MoveMeasureContents(4, 1);
    ASSERT_TRUE(EndEditTransaction(true, true));
    const std::string after = ScoreBuilder::Dump();
    // Without a visible change, the undo and redo check would pass for edits that did nothing.
    ASSERT_NE(after, before);

    ExpectUndoneToStartAndRedone(before, after);
}

TEST_F(MassEditMeasuresTest, CopyingAllRecordsOfAMeasureGivesItsRecordsToAnother) {
    DecorateMeasure1();
    CopyMeasureRecords(1, 2);
    // Compares the printed form of measure 2 with a stored text, so a deliberate change to the
    // format of MeasureRecords needs that file updated as well.
    ExpectMatchesFile(MeasureRecords(2), "Scv/expected/MeasureRecordsCopied.txt");
}

} // namespace
