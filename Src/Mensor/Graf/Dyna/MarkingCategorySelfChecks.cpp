// The built-in self-checks of marking categories on the test document (the run's edit takes every change back): the
// built-in categories of a document that has none, a category saved and loaded back, and a category carried into
// the text definitions that follow its positioning.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/ExpressionRef.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/CaretProcessor.h"

namespace {

constexpr int16_t kBuiltInCategories = 7;

// A new text definition of the category that follows its positioning, with the break flag given; 0 when none
// can be made.
int16_t FollowingText(int16_t category, bool breaks) {
    const int16_t id = TextExprDef::GetFreeId();
    if (id <= 0)
        return 0;
    TextExpression text;
    text.SetCategory(category, true);
    text.SetTextFromFont(DefaultFontForTextKind(TextTag::Expression), ScvUString(u"rit."));
    text.category |= ExprCategoryWord::UsesPositioning;
    text.flag = static_cast<uint16_t>(breaks ? (text.flag | TextExprFlag::BreaksMultimeasureRest)
                                             : (text.flag & ~TextExprFlag::BreaksMultimeasureRest));
    text.Save(id);
    return id;
}

// A tempo-marks category with a positioning of its own and the break rule given.
MarkingCategory TempoWithBreak(bool breaks) {
    TempoMarksCategory category;
    category.SetNumber(CategoryType::TempoMarks);
    category.SetHorzAlign(1);
    category.SetJustification(2);
    category.SetHorzOffset(-12);
    category.SetVertAlign(0);
    category.SetVertOffsetBaseline(30);
    category.SetVertOffsetEntry(-40);
    category.SetBreakMultimeasureRest(breaks);
    return category;
}

} // namespace

// A document without categories gets the seven built-in ones, each of its own kind.
SCV_TEST(InitMarkingCategories, Scorvo) {
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);)
        MarkingCategory::Delete(n);
    LONGS_EQUAL(0, MarkingCategory::GetCount());
    InitMarkingCategories();
    LONGS_EQUAL(kBuiltInCategories, MarkingCategory::GetCount());
    for (int16_t n = 1; n <= kBuiltInCategories; ++n) {
        const MarkingCategory category(n);
        LONGS_EQUAL(n, category.GetCategoryType());
        CHECK(category.GetName().GetStrLength() > 0);
    }
}

SCV_TEST(OverrideExpression, Scorvo) {
    for (const bool breaks : {false, true}) {
        const int16_t id = FollowingText(CategoryType::TempoMarks, !breaks);
        CHECK(id > 0);
        ExpressionRef ref(id, true, 0);
        TempoWithBreak(breaks).OverrideExpression(ref);
        CHECK(ref.GetBreakMultimeasureRest() == breaks);
        const ExprPositioning set = ref.GetPositioning();
        LONGS_EQUAL(1, set.horizontalMode);
        LONGS_EQUAL(2, set.justification);
        LONGS_EQUAL(-12, set.xOffset);
        LONGS_EQUAL(30, set.baselineYOffset);
        LONGS_EQUAL(-40, set.entryYOffset);
    }
    // The miscellaneous category changes nothing.
    const int16_t id = FollowingText(CategoryType::TempoMarks, true);
    ExpressionRef ref(id, true, 0);
    MiscCategory misc;
    misc.SetHorzOffset(99);
    misc.OverrideExpression(ref);
    CHECK(ref.GetBreakMultimeasureRest());
    LONGS_EQUAL(0, ref.GetPositioning().xOffset);
}

// Every definition of the category takes it and is saved; those of other categories keep theirs; a category of
// number 0 touches none.
SCV_TEST(ResetAllMarkings, Scorvo) {
    const int16_t moved = FollowingText(CategoryType::Dynamics, false);
    const int16_t other = FollowingText(CategoryType::Dynamics, false);
    CHECK(moved > 0 && other > 0);
    {
        ExpressionRef ref(moved, true, 0);
        ref.SetCategory(CategoryType::TempoMarks);
        ref.SaveSelf();
    }
    TempoWithBreak(true).ResetAllMarkings();
    CHECK(TextExpression(moved).BreaksMultimeasureRest());
    LONGS_EQUAL(-12, TextExpression(moved).GetMeasPositioning().xOffset);
    CHECK(!TextExpression(other).BreaksMultimeasureRest());
    LONGS_EQUAL(0, TextExpression(other).GetMeasPositioning().xOffset);
    MarkingCategory unnumbered = TempoWithBreak(false);
    unnumbered.SetNumber(0);
    unnumbered.ResetAllMarkings();
    CHECK(TextExpression(moved).BreaksMultimeasureRest());
}

// A category saved under a new number reads back with its name, kind and positioning.
SCV_TEST(LoadAndSaveMarkings, Scorvo) {
    MarkingCategory saved = TempoWithBreak(true);
    saved.SetName(ScvUString(u"Self-check Marks"));
    const int16_t number = saved.Save(-1);
    CHECK(number > 0);
    MarkingCategory loaded;
    CHECK(loaded.Load(number));
    CHECK(std::u16string(loaded.GetName().GetText()) == u"Self-check Marks");
    LONGS_EQUAL(saved.GetCategoryType(), loaded.GetCategoryType());
    LONGS_EQUAL(-12, loaded.GetHorzOffset());
    LONGS_EQUAL(30, loaded.GetVertOffsetBaseline());
    LONGS_EQUAL(saved.GetFlags(), loaded.GetFlags());
}
