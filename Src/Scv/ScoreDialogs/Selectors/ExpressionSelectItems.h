#pragma once
// What the expression select dialog needs of one text or shape expression: its category, flags and name, its
// duplicate, its cell drawing, and its creation or editing through the expression designer.

#include "Mensor/Graf/Dyna/SelectionDialogItem.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class GdiDC;
class ShapeExpression;
class TextExpression;

struct ExpressionSummary {
    int16_t category = 0;
    uint16_t flags = 0;
    // The shape expression's name, or the text expression's text.
    std::u16string name;
    // What a duplicate's copy suffix goes on: the description.
    std::u16string description;
};

// False when the expression does not load.
bool LoadExpressionSummary(const SelectionDialogItem& item, ExpressionSummary& summary);
// The string naming a built-in category (1-7) on the create button; 0 for other ids.
int DefaultCategoryButtonName(int16_t category);
// A copy of the expression under the first free number of its kind; 0 when it failed.
uint16_t DuplicateExpression(const SelectionDialogItem& item);
// Gives the expression a new description.
void RenameExpression(const SelectionDialogItem& item, const std::u16string& description);
// The text scaled down to the cell when wider, else centred; a shape fitted into the cell, or for a marking drawn
// as brackets the figure of its first bracket's kind. False when the expression does not load.
bool DrawExpressionInCell(GdiDC& canvas, const SelectionDialogItem& item, const RECT& cell);
// The preview of a bracket of the kind (1-9): standing in the cell from near its top to near its bottom, shifted
// right from its left edge by the width the kind needs (nothing for another kind).
void DrawElementPreview(GdiDC& canvas, int16_t kind, const RECT& cell);
// The key an expression had before the designer turned it into the other kind (none when it kept its kind).
struct ExpressionEditOutcome {
    SelectionDialogItem replaced;
};
// Creates (isNew) or edits the expression in the designer, in one undo step. On true item names the expression as
// saved; saved runs inside that step once it is stored.
bool EditExpressionInDesigner(HWND owner, SelectionDialogItem& item, bool isNew, int16_t category,
                              int32_t designerArgument, ExpressionEditOutcome& outcome,
                              const std::function<void(const SelectionDialogItem&)>& saved);
// The dialogs of the expressions subsystem that creating and editing and the staff-list menu open, each registered by
// the subsystem at start-up; while one is not registered it ends as cancelled.
using ExpressionDesignerProc = bool (*)(HWND parent, TextExpression& text, ShapeExpression& shape, uint8_t& isText,
                                        int16_t callerValue);
using ExpressionStaffListsProc = bool (*)(HWND parent, int16_t& choice);
void RegisterExpressionDesigner(ExpressionDesignerProc proc);
void RegisterExpressionStaffListsEditor(ExpressionStaffListsProc proc);
// Register where they are defined: `const ExpressionDesignerRegistration designer(&Run...);`.
struct ExpressionDesignerRegistration {
    explicit ExpressionDesignerRegistration(ExpressionDesignerProc proc) { RegisterExpressionDesigner(proc); }
};
struct ExpressionStaffListsRegistration {
    explicit ExpressionStaffListsRegistration(ExpressionStaffListsProc proc) {
        RegisterExpressionStaffListsEditor(proc);
    }
};
// The staff-list menu at the cursor: every staff (-1), this staff (0), a staff list, or the list shown when the
// editing of the lists ends with OK; false when nothing was chosen.
bool RunExpressionStaffListMenu(HWND owner, int16_t& choice);
// A string of the resource library (or the program's below 4000).
std::u16string LoadWideString(int id);
std::u16string ToWide(const class ScvUString& text);
