/*
 * Passes each operation on to the one definition held, text or shape, so that callers can treat
 * both alike. Load creates the object and reads it, the accessors pick the kind by which pointer
 * is set, and Save or SaveSelf writes the definition. With neither pointer set the accessors would
 * go through a null pointer, so a Load must come first.
 */
#include "Mensor/Graf/Dyna/ExpressionRef.h"

#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

ExpressionRef::ExpressionRef() = default;

ExpressionRef::ExpressionRef(int16_t id, bool isText, int loadFlags) {
    Load(id, isText, loadFlags);
}

// Defined here, where both expression types are complete: the header only declares them, and
// unique_ptr needs the full type to delete.
ExpressionRef::~ExpressionRef() = default;

bool ExpressionRef::Load(int16_t id, bool isText, int /*loadFlags*/) {
    // Without this a shape loaded after a text would leave both pointers set, and the accessors
    // would still choose the text.
    Clear();
    if (isText) {
        text = std::make_unique<TextExpression>();
        // A failed load still leaves the new object held, so IsEmpty is false then; only the
        // result tells of the failure.
        return text->Load(id);
    }
    shape = std::make_unique<ShapeExpression>();
    return shape->Load(id);
}

void ExpressionRef::Clear() {
    text.reset();
    shape.reset();
}

// Writable although the method is const, since a const unique_ptr does not make its object const.
uint16_t& ExpressionRef::CategoryWord() const {
    return text ? text->category : shape->category;
}

int16_t ExpressionRef::GetID() const {
    return text ? text->ownId : shape->number;
}

int16_t ExpressionRef::GetCategory() const {
    return text ? static_cast<int16_t>(text->GetCategoryId()) : shape->GetCategory();
}

void ExpressionRef::SetCategory(int16_t number) {
    if (text)
        text->SetCategory(number, false);
    else
        shape->SetCategory(number, false);
}

void ExpressionRef::SetUsesCategoryFonts(bool on) {
    uint16_t& word = CategoryWord();
    word = static_cast<uint16_t>(on ? (word | ExprCategoryWord::UsesFonts) : (word & ~ExprCategoryWord::UsesFonts));
}

bool ExpressionRef::GetUsesCategoryPositioning() const {
    return (CategoryWord() & ExprCategoryWord::UsesPositioning) != 0;
}

void ExpressionRef::SetUsesCategoryPositioning(bool on) {
    uint16_t& word = CategoryWord();
    word = static_cast<uint16_t>(on ? (word | ExprCategoryWord::UsesPositioning)
                                    : (word & ~ExprCategoryWord::UsesPositioning));
}

bool ExpressionRef::GetBreakMultimeasureRest() const {
    return text ? text->BreaksMultimeasureRest() : shape->GetBreakMultimeasureRest();
}

void ExpressionRef::SetBreakMultimeasureRest(bool on) {
    if (shape) {
        shape->SetBreakMultimeasureRest(on);
        return;
    }
    text->flag = static_cast<uint16_t>(on ? (text->flag | TextExprFlag::BreaksMultimeasureRest)
                                          : (text->flag & ~TextExprFlag::BreaksMultimeasureRest));
}

ExprPositioning ExpressionRef::GetPositioning() const {
    return text ? text->GetMeasPositioning() : shape->GetPositioning();
}

void ExpressionRef::SetPositioning(const ExprPositioning& set) {
    if (text)
        text->SetMeasPositioning(set);
    else
        shape->SetPositioning(set);
}

// Acts only once the category word has the UsesFonts bit, so SetUsesCategoryFonts(true) has to
// come before it; a shape or an empty holder is left alone.
void ExpressionRef::ApplyCategoryFonts() {
    if (text && (text->category & ExprCategoryWord::UsesFonts) != 0)
        text->UseCategoryFonts();
}

void ExpressionRef::SetTextCategoryFonts(int16_t category) {
    if (text)
        text->BindCategoryFonts(category);
}

void ExpressionRef::Save(int16_t id) {
    if (text)
        text->Save(id);
    else
        shape->Save(id);
}

void ExpressionRef::SaveSelf() {
    Save(GetID());
}
