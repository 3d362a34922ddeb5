// A marking category carried into the text and shape expression definitions that follow it.
#include "Mensor/Graf/Dyna/ExpressionRef.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

namespace {

// The category's positioning and break rule replace those of a definition that follows its positioning.
template <typename Definition>
void ApplyCategoryPositioning(const MarkingCategory& category, Definition& definition, ExprPositioning& set) {
    if ((definition.category & ExprCategoryWord::UsesPositioning) == 0)
        return;
    set.horizontalMode = category.GetHorzAlign();
    set.justification = category.GetJustification();
    set.xOffset = category.GetHorzOffset();
    set.verticalMode = category.GetVertAlign();
    set.baselineYOffset = category.GetVertOffsetBaseline();
    set.entryYOffset = category.GetVertOffsetEntry();
}

bool CategoryBreaksRests(const MarkingCategory& category) {
    return category.GetOverridesBreak() && category.GetBreakMultimeasureRest();
}

} // namespace

void MarkingCategory::ApplyToTextExpression(TextExpression& expression) const {
    if (record.categoryType == CategoryType::Misc)
        return;
    if ((expression.category & ExprCategoryWord::UsesFonts) != 0)
        expression.UseCategoryFonts();
    ExprPositioning set = expression.GetMeasPositioning();
    ApplyCategoryPositioning(*this, expression, set);
    if ((expression.category & ExprCategoryWord::UsesPositioning) != 0) {
        const bool breaks = CategoryBreaksRests(*this);
        expression.flag = static_cast<uint16_t>(breaks ? (expression.flag | TextExprFlag::BreaksMultimeasureRest)
                                                       : (expression.flag & ~TextExprFlag::BreaksMultimeasureRest));
    }
    expression.SetMeasPositioning(set);
}

void MarkingCategory::ApplyToShapeExpression(ShapeExpression& expression) const {
    ExprPositioning set = expression.GetPositioning();
    ApplyCategoryPositioning(*this, expression, set);
    if ((expression.category & ExprCategoryWord::UsesPositioning) != 0)
        expression.SetBreakMultimeasureRest(CategoryBreaksRests(*this));
    expression.SetPositioning(set);
}

void MarkingCategory::OverrideExpression(ExpressionRef& ref) const {
    if (TextExpression* text = ref.GetTextExpression())
        ApplyToTextExpression(*text);
    else if (ShapeExpression* shape = ref.GetShapeExpression(); shape && record.categoryType != CategoryType::Misc)
        ApplyToShapeExpression(*shape);
}

void MarkingCategory::ResetAllMarkings() const {
    if (number <= 0)
        return;
    for (int16_t id = 0; TextExprDef::GetNextId(id);) {
        ExpressionRef ref(id, true, 0);
        if (ref.GetCategory() != number)
            continue;
        OverrideExpression(ref);
        ref.Save(id);
    }
    for (int16_t id = 0; ShapeExprDef::GetNextId(id);) {
        ExpressionRef ref(id, false, 0);
        if (ref.GetCategory() != number)
            continue;
        OverrideExpression(ref);
        ref.Save(id);
    }
}
