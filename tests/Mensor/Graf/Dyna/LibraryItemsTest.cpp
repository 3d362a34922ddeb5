// Removing library items that are in use: the answers of the user decide what becomes of the usages, the numbers
// close up after the removal, and duplicates take the first free number.
#include "Mensor/Graf/Dyna/LibraryItems.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/ShapeNumbers.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace library_items_test {

// Drives removal and duplication of library items against four small shapes and a few shape
// definitions, with a scripted object in the place of the user. A typical test builds the document
// in SetUp, sets the scripted answers, calls Remove and reads two things back: the font number in
// a shape, which shows which shape now sits at that number, and the shape number in a definition,
// which shows where a usage points. The removal mode travels by pointer from call to call, so the
// order of the removals within a test matters.
const HiResRect kNoBox;

// Gives a shape that holds just its object start; callers append their drawing instructions and
// then AddEnd before they save it.
Shape Started() {
    Shape s;
    s.AddObjectStart(0, 0, kNoBox.left, kNoBox.top, kNoBox.right, kNoBox.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                     0);
    return s;
}

// A shape of one character; its font number tells the shapes apart after they move.
void SaveShape(uint16_t n, int16_t font) {
    Shape s = Started();
    s.AddFont(font, 12, 0);
    s.AddDrawChar('a');
    s.AddEnd();
    // The tests address shapes by number, so the save has to land on the number asked for. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(s.Save(n), n);
}

// A line drawing shape `arrowhead` at its end.
void SaveArrowLine(uint16_t n, int16_t arrowhead) {
    Shape s = Started();
    const int16_t arrowheads[6] = {0, 2, 0, 0, arrowhead, 0};
    s.AddArrowheads(arrowheads);
    s.AddLine(100, 0);
    s.AddStroke();
    s.AddEnd();
    ASSERT_EQ(s.Save(n), n);
}

// Takes the font from the first Font instruction of the stored shape. The result is -1 both for a
// shape that does not load and for one without such an instruction.
int16_t FontOfShape(uint16_t n) {
    Shape s;
    if (!s.Load(n))
        return -1;
    for (int i = 0; i < s.GetInstructionCount(); ++i)
        if (s.GetInstruction(i)->tag == ShapeOp::Font)
            return static_cast<int16_t>(s.GetOperands(i)[0].l);
    return -1;
}

void NameShapeInDefinition(int16_t definition, int16_t shape) {
    ShapeExpression e;
    e.shapedef = shape;
    // The qualified call picks the Save of the base class, which takes the definition number to
    // store under.
    e.ShapeExprDef::Save(definition);
}

int16_t ShapeOfDefinition(int16_t definition) {
    return ShapeExprDef(definition).shapedef;
}

// The user's answers, in turn; what was asked is counted.
struct ScriptedAnswers : ItemRemovalQuestions {
    std::vector<int> questionAnswers;
    int dialogChoice = ItemInUseChoice::Cancel;
    int16_t dialogReplacement = 0;
    int questions = 0, dialogs = 0, alerts = 0;
    int32_t lastContext = -1;

    // Falls back to Cancel once the list is used up, so an unexpected extra question stops the
    // removal and also shows in the count.
    int AskRemoveUsages(int16_t, int16_t) override {
        const int answer = questions < static_cast<int>(questionAnswers.size()) ? questionAnswers[questions]
                                                                                : RemoveQuestionAnswer::Cancel;
        ++questions;
        return answer;
    }
    int RunItemInUseDialog(int16_t, int32_t context, int16_t& replacement) override {
        ++dialogs;
        lastContext = context;
        // Written whatever the choice is, so the returned choice alone tells whether the
        // replacement counts.
        replacement = dialogReplacement;
        return dialogChoice;
    }
    void SayItemCannotBeRemoved(int16_t, int16_t) override { ++alerts; }
};

// The test framework makes a new fixture for each test, so the answers start out fresh; a test
// that calls SetUp again within its body has to reset them itself.
class LibraryItemsTest : public ScoreTest {
protected:
    // Shapes 1-4 drawn with fonts 11-14; definition 1 names shape 2, definition 2 shape 4.
    void SetUp() override {
        ScoreTest::SetUp();
        for (uint16_t n = 1; n <= 4; ++n)
            SaveShape(n, static_cast<int16_t>(10 + n));
        // Shapes 2 and 4 are now in use while 1 and 3 are free, which gives the tests both kinds
        // to remove.
        NameShapeInDefinition(1, 2);
        NameShapeInDefinition(2, 4);
    }
    // The replacement argument is either the number of a shape that takes over the usages or one
    // of the kAsk constants, which select how the user is asked. An answer kept in mode carries
    // over when the next call gets the same variable.
    bool Remove(int16_t shape, int16_t replacement, int32_t& mode, uint8_t* changed = nullptr) {
        RemoveRequest request{shape, LibraryItemKind::Shapes, &mode, changed, replacement};
        return RemoveLibraryItem(LibraryItemKind::Shapes, request, answers);
    }
    ScriptedAnswers answers;
};

TEST_F(LibraryItemsTest, AnUnusedShapeGoesWithoutAQuestionAndTheLaterShapesMoveDown) {
    int32_t mode = RemoveAnswer::Ask;
    // Starts at 1 so that the 0 expected below can only come from the removal.
    uint8_t changed = 1;
    EXPECT_TRUE(Remove(3, kAskInUseDialog, mode, &changed));
    EXPECT_EQ(answers.dialogs + answers.questions + answers.alerts, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(FontOfShape(3), 14);
    EXPECT_FALSE(Shape::Exists(4));
    EXPECT_EQ(ShapeOfDefinition(1), 2);
    EXPECT_EQ(ShapeOfDefinition(2), 3) << "a usage of a later shape follows it";
}

TEST_F(LibraryItemsTest, TheInUseDialogDecidesWhatBecomesOfTheUsages) {
    struct Case {
        const char* name;
        int choice;
        int16_t chosen;
        bool removed;
        int16_t usageAfter;
        int32_t modeAfter;
    };
    const Case cases[] = {
        {"remove the usages", ItemInUseChoice::RemoveUsages, 0, true, 0, RemoveAnswer::Proceed},
        // Shape 4 takes over and then moves down into the gap.
        {"replace by a later shape", ItemInUseChoice::Replace, 4, true, 3, RemoveAnswer::Proceed},
        {"replace by an earlier shape", ItemInUseChoice::Replace, 1, true, 1, RemoveAnswer::Proceed},
        {"replace by the item itself", ItemInUseChoice::Replace, 2, false, 2, RemoveAnswer::Proceed},
        {"replace by a missing shape", ItemInUseChoice::Replace, 9, false, 2, RemoveAnswer::Proceed},
        {"cancel", ItemInUseChoice::Cancel, 0, false, 2, RemoveAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have removed shape 2, so the shapes and definitions are saved again;
        // the answers are not part of SetUp and are reset separately.
        SetUp();
        answers = ScriptedAnswers{};
        answers.dialogChoice = c.choice;
        answers.dialogReplacement = c.chosen;
        int32_t mode = RemoveAnswer::Ask;
        EXPECT_EQ(Remove(2, kAskInUseDialog, mode), c.removed);
        EXPECT_EQ(answers.dialogs, 1);
        EXPECT_EQ(answers.lastContext, LibraryItemKind::Shapes);
        EXPECT_EQ(ShapeOfDefinition(1), c.usageAfter);
        // Font 13 at number 2 means that the old shape 3 moved down; font 12 means that shape 2 is
        // still in place.
        EXPECT_EQ(FontOfShape(2), c.removed ? 13 : 12);
        // A replacement that is refused still leaves Proceed, because the user did choose; just
        // the cancel row leaves Cancel.
        EXPECT_EQ(mode, c.modeAfter);
    }
}

TEST_F(LibraryItemsTest, OneAnswerOfTheQuestionServesTheRestOfAMultipleRemoval) {
    // With this usage shapes 2, 3 and 4 are all in use, so one answer has to cover three items.
    NameShapeInDefinition(3, 3);
    // No: the item stays and so do the later used items, without another question.
    int32_t mode = RemoveAnswer::Ask;
    answers.questionAnswers = {RemoveQuestionAnswer::No};
    // The numbers run downwards because a removal shifts the shapes above it: taking 2 first would
    // turn 3 into 2. The calls return true although No keeps the shapes, so true does not by
    // itself mean that the shape is gone.
    for (int16_t shape : {4, 3, 2})
        EXPECT_TRUE(Remove(shape, kAskYesNoCancel, mode));
    EXPECT_EQ(answers.questions, 1);
    EXPECT_TRUE(Shape::Exists(4));
    SaveShape(5, 15);
    EXPECT_TRUE(Remove(5, kAskYesNoCancel, mode)) << "an unused shape still goes";
    EXPECT_FALSE(Shape::Exists(5));

    // Yes: every used item goes with its usages.
    SetUp();
    NameShapeInDefinition(3, 3);
    answers = ScriptedAnswers{};
    answers.questionAnswers = {RemoveQuestionAnswer::Yes};
    mode = RemoveAnswer::Ask;
    for (int16_t shape : {4, 3, 2})
        EXPECT_TRUE(Remove(shape, kAskYesNoCancel, mode));
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(FontOfShape(1), 11);
    EXPECT_FALSE(Shape::Exists(2));
    for (int16_t definition : {1, 2, 3})
        EXPECT_EQ(ShapeOfDefinition(definition), 0);

    // Cancel stops this item and every later one.
    SetUp();
    answers = ScriptedAnswers{};
    answers.questionAnswers = {RemoveQuestionAnswer::Cancel};
    mode = RemoveAnswer::Ask;
    EXPECT_FALSE(Remove(4, kAskYesNoCancel, mode));
    // The cancel is remembered in mode, so shape 2 is refused without a second question.
    EXPECT_FALSE(Remove(2, kAskYesNoCancel, mode));
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(FontOfShape(4), 14);
}

TEST_F(LibraryItemsTest, AnArrowheadStaysUnlessAnotherShapeTakesOverItsUsages) {
    // Shape 3 is named by no definition; its one usage is the arrowhead inside shape 5.
    SaveArrowLine(5, 3);
    int32_t mode = RemoveAnswer::Ask;
    // Both ways of asking end in an alert here, and neither the dialog nor the question appears.
    EXPECT_FALSE(Remove(3, kAskInUseDialog, mode));
    EXPECT_FALSE(Remove(3, kAskYesNoCancel, mode));
    EXPECT_EQ(answers.alerts, 2);
    EXPECT_EQ(answers.dialogs + answers.questions, 0);
    EXPECT_EQ(FontOfShape(3), 13);

    // Shape 1 takes over the arrowhead; the line moves down to 4.
    EXPECT_TRUE(Remove(3, 1, mode));
    EXPECT_TRUE(IsShapeUsedAsArrowhead(1));
    EXPECT_FALSE(Shape::Exists(5));
    EXPECT_EQ(FontOfShape(3), 14);
}

TEST_F(LibraryItemsTest, AFretboardGroupOrAMissingItemIsNeverRemoved) {
    int32_t mode = RemoveAnswer::Ask;
    RemoveRequest group{1, 0, &mode};
    EXPECT_FALSE(RemoveLibraryItem(LibraryItemKind::FretGroups, group, answers));
    // Number 7 holds no shape. The refusal is silent: not even the alert is raised.
    EXPECT_FALSE(Remove(7, kAskInUseDialog, mode));
    EXPECT_EQ(answers.dialogs + answers.questions + answers.alerts, 0);
}

TEST_F(LibraryItemsTest, ADuplicateTakesTheFirstFreeNumber) {
    Shape::Delete(3);
    int16_t copy = 0;
    EXPECT_TRUE(DuplicateLibraryItem(LibraryItemKind::Shapes, 4, copy));
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(FontOfShape(3), 14);
    EXPECT_FALSE(DuplicateLibraryItem(LibraryItemKind::Shapes, 9, copy));
    // A failed duplication sets the number to 0 rather than leaving the 3 of the call before.
    EXPECT_EQ(copy, 0);

    const uint16_t style = GetFreeLineStyleNumber();
    SaveLineStyle(SmartLineStyle(), style);
    EXPECT_TRUE(DuplicateLibraryItem(LibraryItemKind::LineStyles, static_cast<int16_t>(style), copy));
    EXPECT_TRUE(LineStyleExists(static_cast<uint16_t>(copy)));
    // The copy must get a number of its own; which one is left open.
    EXPECT_NE(copy, static_cast<int16_t>(style));
}

} // namespace library_items_test
