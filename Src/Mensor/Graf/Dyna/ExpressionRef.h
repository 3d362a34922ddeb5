#pragma once
// A holder through which code handles a text or a shape expression definition alike: it owns at most one of them.

#include "Mensor/Graf/Dyna/TextExprDef.h"

#include <cstdint>
#include <memory>

class TextExpression;
class ShapeExpression;

class ExpressionRef {
public:
    ExpressionRef();
    ExpressionRef(int16_t id, bool isText, int loadFlags);
    ExpressionRef(const ExpressionRef&) = delete;
    ExpressionRef& operator=(const ExpressionRef&) = delete;
    virtual ~ExpressionRef();

    // Drops what is held, then loads definition id of the asked kind (text: with loadFlags).
    bool Load(int16_t id, bool isText, int loadFlags);
    void Clear();
    bool IsText() const { return text != nullptr; }
    bool IsShape() const { return text == nullptr; }
    bool IsEmpty() const { return text == nullptr && shape == nullptr; }

    // These need a held definition.
    int16_t GetID() const;
    int16_t GetCategory() const;
    void SetCategory(int16_t number);
    void SetUsesCategoryFonts(bool on);
    bool GetUsesCategoryPositioning() const;
    void SetUsesCategoryPositioning(bool on);
    bool GetBreakMultimeasureRest() const;
    void SetBreakMultimeasureRest(bool on);
    ExprPositioning GetPositioning() const;
    void SetPositioning(const ExprPositioning& set);
    void ApplyCategoryFonts();
    void SetTextCategoryFonts(int16_t category);
    void Save(int16_t id);
    void SaveSelf();

    TextExpression* GetTextExpression() const { return text.get(); }
    ShapeExpression* GetShapeExpression() const { return shape.get(); }

private:
    uint16_t& CategoryWord() const;

    std::unique_ptr<TextExpression> text;
    std::unique_ptr<ShapeExpression> shape;
};
