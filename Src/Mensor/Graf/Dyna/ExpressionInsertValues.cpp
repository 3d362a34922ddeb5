// The values a text expression's inserts show on the page, handed to the expression drawing of the staff systems.
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

bool LoadDrawnExpressionInserts(int16_t id, int16_t measure, TextBlockSettings& settings) {
    TextExpression expression;
    if (!expression.LoadForDrawing(id, measure))
        return false;
    const TextBlockSettings& loaded = expression.textBlock.blockSettings;
    settings.value = loaded.value;
    settings.controller = loaded.controller;
    settings.pass = loaded.pass;
    settings.rehearsalFirst = loaded.rehearsalFirst;
    settings.rehearsalSecond = loaded.rehearsalSecond;
    return true;
}

const GlobalReset insertValuesRegistered([] { SetExpressionInsertValues(LoadDrawnExpressionInserts); },
                                         ResetRound::StartUp);

} // namespace
