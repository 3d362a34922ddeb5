/*
 * Answers false and leaves the arguments untouched, which a caller sees as a sheet left without
 * OK.
 */
#include "Scv/Dynamics/Dialogs/ExpressionDesignerDlg.h"

bool RunExpressionDesigner(HWND parent, TextExpression& text, ShapeExpression& shape, uint8_t& isText,
                           int16_t callerValue) {
    (void)parent, (void)text, (void)shape, (void)isText, (void)callerValue;
    return false;
}
