// Metatools of every kind: stored under their key's number in the current part, each save and delete one undo
// step with its kind's caption, and found again by the item they hold.

#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both helpers read the undo list of the current document, so a test sees the effect of the save
// or delete it has just made.
class MetatoolsTest : public ScoreTest {
protected:
    // The caption of the newest undo step, 0 when there is none.
    static int32_t LastCaption() {
        // The newest step is the last element. The size is checked first because an empty list
        // would otherwise be indexed with -1.
        UndoTransactionList& list = eDocList::GetCurrentDocRec(true)->undoList;
        return list.GetSize() == 0 ? 0 : list.GetPointer(list.GetSize() - 1)->header.type;
    }
    static int StepCount() { return eDocList::GetCurrentDocRec(true)->undoList.GetSize(); }
};

// A kind of one id: how to make one holding an id, read its id, and its tag and captions.
struct IdKind {
    const char* name;
    int16_t tag;
    // Returns the tool through its base type, so one loop can save and load every kind. Passing 0
    // gives an object whose id must then come from Load.
    std::function<std::unique_ptr<METATOOL>(int16_t)> make;
    // Casts down without a check, so it may only be given an object built by make of the same row.
    std::function<int16_t(const METATOOL&)> id;
    std::function<bool(int16_t)> remove;
    // Takes the id, the number to start after and whether to pass over kLastItemMetatool. The
    // result is the number found, or 0 when there is none.
    std::function<int16_t(int16_t, int16_t, bool)> find;
    // A save picks captionNew when the number was empty and captionExisting when it already held a
    // record.
    int32_t captionNew, captionExisting, captionDelete;
};

// Static functions whose signature fits are stored directly. The expression kind needs a lambda
// because its Find also takes the kind of expression, which the table fixes to kTextExpression.
std::vector<IdKind> IdKinds() {
    return {
        {"articulation", OtherTag::MetaArtic, [](int16_t v) { return std::make_unique<METAARTIC>(v); },
         [](const METATOOL& m) { return static_cast<const METAARTIC&>(m).articulation; }, METAARTIC::Delete,
         METAARTIC::Find, LibraryString::DefineArticulationMetatoolCaption,
         LibraryString::ChangeArticulationMetatoolCaption, LibraryString::DeleteArticulationMetatoolCaption},
        {"clef", OtherTag::MetaClef, [](int16_t v) { return std::make_unique<METACLEF>(v); },
         [](const METATOOL& m) { return static_cast<const METACLEF&>(m).clef; }, METACLEF::Delete, METACLEF::Find,
         LibraryString::DefineClefMetatoolCaption, LibraryString::ChangeClefMetatoolCaption,
         LibraryString::DeleteClefMetatoolCaption},
        {"expression", OtherTag::MetaDynam,
         [](int16_t v) { return std::make_unique<METADYNAM>(v, METADYNAM::kTextExpression); },
         [](const METATOOL& m) { return static_cast<const METADYNAM&>(m).expression; }, METADYNAM::Delete,
         [](int16_t v, int16_t start, bool skip) {
             return METADYNAM::Find(v, METADYNAM::kTextExpression, start, skip);
         },
         LibraryString::DefineExpressionMetatoolCaption, LibraryString::ChangeExpressionMetatoolCaption,
         LibraryString::DeleteExpressionMetatoolCaption},
        {"repeat", OtherTag::MetaRepeat, [](int16_t v) { return std::make_unique<METAREPEAT>(v); },
         [](const METATOOL& m) { return static_cast<const METAREPEAT&>(m).element; }, METAREPEAT::Delete,
         METAREPEAT::Find, LibraryString::DefineMetatoolCaption, LibraryString::ChangeMetatoolCaption,
         LibraryString::DeleteMetatoolCaption},
        {"staff style", OtherTag::TagAmps, [](int16_t v) { return std::make_unique<METASTAFFSTYLE>(v); },
         [](const METATOOL& m) { return static_cast<const METASTAFFSTYLE&>(m).style; }, METASTAFFSTYLE::Delete,
         METASTAFFSTYLE::Find, LibraryString::DefineStaffStyleMetatoolCaption,
         LibraryString::ChangeStaffStyleMetatoolCaption, LibraryString::DeleteStaffStyleMetatoolCaption},
    };
}

// Every kind uses the same number 'K' in one document. They don't collide because each kind has
// its own tag.
TEST_F(MetatoolsTest, EachKindIsSavedLoadedAndDeletedUnderItsNumberAsOneStepWithItsCaption) {
    ScoreBuilder().Measures(1);
    for (const IdKind& kind : IdKinds()) {
        SCOPED_TRACE(kind.name);
        // Taken afresh for each kind, as the steps of the earlier kinds are still in the list.
        const int before = StepCount();
        ASSERT_TRUE(kind.make(7)->Save('K'));
        EXPECT_EQ(StepCount(), before + 1);
        EXPECT_EQ(LastCaption(), kind.captionNew);
        // Room for one whole incident of six words. Reading it raw shows that the id is the first
        // word of incident 0, without relying on the tool's own Load.
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherInci(kind.tag, 'K', 0, words));
        EXPECT_EQ(words[0], 7);

        // Saving over an occupied number replaces the id and counts as a change, hence the other
        // caption.
        ASSERT_TRUE(kind.make(9)->Save('K'));
        EXPECT_EQ(LastCaption(), kind.captionExisting);
        // Built with id 0, so the 9 checked below can only have come from the stored record.
        std::unique_ptr<METATOOL> loaded = kind.make(0);
        ASSERT_TRUE(loaded->Load('K'));
        EXPECT_EQ(kind.id(*loaded), 9);
        EXPECT_FALSE(kind.make(0)->Load('L'));

        // The first delete empties the number. A second one finds nothing there and reports false.
        ASSERT_TRUE(kind.remove('K'));
        EXPECT_EQ(LastCaption(), kind.captionDelete);
        EXPECT_FALSE(kind.make(0)->Load('K'));
        EXPECT_FALSE(kind.remove('K'));
    }
}

TEST_F(MetatoolsTest, FindWalksTheNumbersInOrderAndCanPassOverTheLastUsedOne) {
    ScoreBuilder().Measures(1);
    for (const IdKind& kind : IdKinds()) {
        SCOPED_TRACE(kind.name);
        // Id 5 goes under three numbers and id 6 under 'A', which lies between '3' and 'B'. A
        // search for 5 must therefore step over a number that is in use but holds another id.
        for (int16_t n : {int16_t{'3'}, int16_t{'B'}, kLastItemMetatool})
            ASSERT_TRUE(kind.make(5)->Save(n));
        ASSERT_TRUE(kind.make(6)->Save('A'));
        struct Case {
            int16_t start;
            bool skip;
            int16_t expected;
        };
        // The start number is itself excluded: from '3' the search gives 'B', not '3'. From 'B'
        // the only match left is kLastItemMetatool, 189, so the answer is 0 with skip set and 189
        // without it. Starting from 189 leaves nothing.
        for (const Case& c : {Case{0, true, '3'}, Case{'3', true, 'B'}, Case{'B', true, 0}, Case{'B', false, 189},
                              Case{189, false, 0}}) {
            EXPECT_EQ(kind.find(5, c.start, c.skip), c.expected) << c.start << " " << c.skip;
        }
        EXPECT_EQ(kind.find(6, 0, true), 'A');
        EXPECT_EQ(kind.find(8, 0, false), 0);
    }
}

TEST_F(MetatoolsTest, AnExpressionMetatoolMatchesItsKindAndStepsThroughItsNumbers) {
    ScoreBuilder().Measures(1);
    // The same id 4 is stored for both kinds of expression, so a Find that compared ids alone
    // would return '1' for either kind.
    ASSERT_TRUE(METADYNAM(4, METADYNAM::kShapeExpression).Save('1'));
    ASSERT_TRUE(METADYNAM(4, METADYNAM::kTextExpression).Save('2'));
    EXPECT_EQ(METADYNAM::Find(4, METADYNAM::kTextExpression, 0, true), '2');
    EXPECT_EQ(METADYNAM::Find(4, METADYNAM::kShapeExpression, 0, true), '1');
    // NextNumber moves n to the next used number, starting from 0. At the end it returns false and
    // sets n back to 0, so a loop must test the result and not n.
    int16_t n = 0;
    ASSERT_TRUE(METADYNAM::NextNumber(n));
    EXPECT_EQ(n, '1');
    ASSERT_TRUE(METADYNAM::NextNumber(n));
    EXPECT_EQ(n, '2');
    EXPECT_FALSE(METADYNAM::NextNumber(n));
    EXPECT_EQ(n, 0);
}

TEST_F(MetatoolsTest, AnEmptyKeySignatureNumberLoadsTheDefaults) {
    ScoreBuilder().Measures(1);
    // All four fields start away from their defaults, so the checks show that a failed Load
    // overwrites them and doesn't leave old values behind. Note that simplify defaults to 1, not
    // 0.
    METAKEYSIG meta(0x0103);
    meta.option = 3;
    meta.transposeLater = 1;
    meta.simplify = 0;
    EXPECT_FALSE(meta.Load('Q'));
    EXPECT_EQ(meta.key, 0);
    EXPECT_EQ(meta.option, 0);
    EXPECT_EQ(meta.transposeLater, 0);
    EXPECT_EQ(meta.simplify, 1);

    METAKEYSIG stored(0x0002);
    stored.option = 2;
    ASSERT_TRUE(stored.Save('Q'));
    // The two searches differ only in the third argument, so a matching key and option alone don't
    // make a match.
    EXPECT_EQ(METAKEYSIG::Find(0x0002, 2, false, true, 0), 'Q');
    EXPECT_EQ(METAKEYSIG::Find(0x0002, 2, true, true, 0), 0);
    ASSERT_TRUE(meta.Load('Q'));
    EXPECT_EQ(meta.key, 2);
    EXPECT_EQ(meta.option, 2);
}

TEST_F(MetatoolsTest, ATupletMetatoolTakesThreeIncidentsAndAShortOneIsAbsent) {
    ScoreBuilder().Measures(1);
    TupletDef def;
    def.tupNum = 5;
    def.refNum = 4;
    ASSERT_TRUE(METATUPLET(def).Save('T'));
    // The definition is spread over incidents 0 to 2, and all three are needed to load it.
    EXPECT_EQ(CountOtherIncis(OtherTag::MetaTuplet, 'T'), 3);
    METATUPLET loaded;
    ASSERT_TRUE(loaded.Load('T'));
    EXPECT_TRUE(TupletDef::IsEqual(loaded.tuplet, def));
    EXPECT_EQ(METATUPLET::Find(def, 0), 'T');
    TupletDef other = def;
    // One differing field is enough to make two definitions unequal, and Find uses the whole
    // definition in the same way.
    other.slope = 1;
    EXPECT_FALSE(TupletDef::IsEqual(other, def));
    EXPECT_EQ(METATUPLET::Find(other, 0), 0);

    // Removing the last incident leaves two of three. Load and Find then treat the number as empty
    // and don't return a partly filled tuplet.
    ASSERT_TRUE(DeleteOtherInci(OtherTag::MetaTuplet, 'T', 2));
    EXPECT_FALSE(METATUPLET().Load('T'));
    EXPECT_EQ(METATUPLET::Find(def, 0), 0);
}

TEST_F(MetatoolsTest, AChordMetatoolKeepsTwentyFourBytesAndFollowsSuffixesAndFretboards) {
    ScoreBuilder().Measures(1);
    ChordAssign chord;
    chord.suffix = 3;
    // The low part holds the fretboard number, here 2. The top bit is separate and must survive a
    // renumbering: 0x8002 becomes 0x8007 below.
    chord.fbData = 0x8002;
    // Set away from 100 so that the value after loading shows it was not taken from the record.
    chord.chPercent = 50;
    ASSERT_TRUE(METACHORD(chord).Save('C'));
    EXPECT_EQ(CountOtherIncis(OtherTag::MetaChord, 'C'), 2);
    METACHORD loaded;
    ASSERT_TRUE(loaded.Load('C'));
    EXPECT_EQ(loaded.chord.suffix, 3);
    EXPECT_EQ(loaded.chord.chPercent, 100) << "the size percentages are not stored";

    METACHORD::SwapSuffix(3, 4);
    ASSERT_TRUE(loaded.Load('C'));
    EXPECT_EQ(loaded.chord.suffix, 4);
    // The first argument is the suffix the fretboard belongs to. It is 4 here because SwapSuffix
    // has just moved the chord from 3 to 4.
    METACHORD::SwapFretboard(4, 2, 7);
    ASSERT_TRUE(loaded.Load('C'));
    EXPECT_EQ(loaded.chord.fbData, 0x8007);
    EXPECT_EQ(METACHORD::Find(loaded.chord, 0), 'C');
    // Fretboard 2 is no longer used by the chord after the swap to 7, so this call leaves the
    // record alone. The next one, with 7, deletes it.
    METACHORD::DeleteForFretboard(4, 2);
    EXPECT_TRUE(loaded.Load('C'));
    METACHORD::DeleteForFretboard(4, 7);
    EXPECT_FALSE(loaded.Load('C'));
}

TEST_F(MetatoolsTest, TimeSignatureMetatoolsResetWhenEmptyAndMatchBothHalves) {
    ScoreBuilder().Measures(1);
    METATIMESIG meta;
    // Changed from the default 4 so that the failed Load can be seen to reset it.
    meta.time.beats = 3;
    EXPECT_FALSE(meta.Load('7'));
    EXPECT_EQ(meta.time.beats, 4);
    EXPECT_EQ(meta.display.beatDuration, 1024);
    meta.time.beats = 3;
    ASSERT_TRUE(meta.Save('7'));
    EXPECT_EQ(LastCaption(), LibraryString::DefineTimeSigMetatoolCaption);
    EXPECT_EQ(METATIMESIG::Find(meta.time, meta.display, 0), '7');
    // Here the display signature of 4 beats is passed as the real one too. The display half
    // matches, but the stored time has 3 beats, so there is no match.
    EXPECT_EQ(METATIMESIG::Find(meta.display, meta.display, 0), 0);
    ASSERT_TRUE(METATIMESIG::Delete('7'));
    EXPECT_FALSE(METATIMESIG().Load('7'));
}

TEST_F(MetatoolsTest, SmartShapeMetatoolsMapTypesToToolsAndAreNeverWritten) {
    ScoreBuilder().Measures(1);
    // Types 1 to 19 each survive the trip to a tool ID and back. Type 20 is past the range and
    // gives 0, as does a tool ID that stands for no type.
    for (int16_t type = 1; type <= 19; ++type)
        EXPECT_EQ(ToolIDToSmartShapeType(SmartShapeTypeToToolID(type)), type);
    EXPECT_EQ(SmartShapeTypeToToolID(1), 33212);
    EXPECT_EQ(SmartShapeTypeToToolID(15), 33206);
    EXPECT_EQ(SmartShapeTypeToToolID(20), 0);
    EXPECT_EQ(ToolIDToSmartShapeType(33011), 0);

    METASHAPE shape;
    shape.type = 15;
    EXPECT_FALSE(shape.Save('S'));
    EXPECT_FALSE(OtherInciExists(OtherTag::TagAmph, 'S', 0));
    // Save refuses this kind, so the records are planted directly. The first word is the type and
    // the second the line style: type 15 under 'S' and type 1 under 'U', both with style 6.
    ScoreRecords().Other(OtherTag::TagAmph, 'S', 0, {15, 6, 0, 0, 0, 0}).Other(OtherTag::TagAmph, 'U', 0, {1, 6});
    // Tool 33206 is type 15, for which the style must agree: 6 finds 'S' and 5 finds nothing. Tool
    // 33212 is type 1, and its record is found with 5 although it holds 6.
    EXPECT_EQ(METASHAPE::Find(33206, 6, 0), 'S');
    EXPECT_EQ(METASHAPE::Find(33206, 5, 0), 0) << "a line tool's metatool keeps its line style";
    EXPECT_EQ(METASHAPE::Find(33212, 5, 0), 'U');
}

} // namespace
