/*
 * Loads, draws, copies, renames and edits single expressions, so that the select dialog can handle
 * text and shape expressions alike as a number and a kind. The kind decides which class does the
 * work, and the number is checked for range before a record is loaded. Editing prepares both a
 * text and a shape, passes them to a registered designer and stores whichever kind comes back,
 * joined into one undo step. The designer and the staff-list editor are reached through two
 * file-wide pointers that must be registered first; until then, asking for them counts as a
 * cancel.
 */
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Null until RegisterExpressionDesigner is called; EditExpressionInDesigner tests it before the
// call.
ExpressionDesignerProc expressionDesigner = nullptr;
ExpressionStaffListsProc expressionStaffListsEditor = nullptr;

constexpr float kExprCellScale = 100;
// A text is drawn inside the cell less a twelfth of its width on each side, its baseline at four fifths down.
constexpr int kExprCellMarginParts = 12, kExprBaselineNumerator = 4, kExprBaselineDenominator = 5;
// The two top bits of a definition's flag word, cleared for a new miscellaneous marking.
constexpr uint16_t kExprTopFlagBits = 0xC000;
// This value goes both ways: it tells the designer which kind to open with and afterwards tells
// which kind to store.
constexpr uint8_t kDesignerIsText = 1, kDesignerIsShape = 0;
// The figures of a marking drawn as a bracket: insets and shifts from the cell's edges in pixels of a cell half an
// inch high at 96 dots an inch, scaled with the cell; the kinds that reach out to the left shift further.
constexpr int kFigureCellHeight = 48, kFigureInset = 12, kFigureShift = 8, kFigureWideShift = 14,
              kFigureWidestShift = 22;

// The range is tested on the unsigned number, before the cast could turn 40000 into -25536. Number
// 0 stands for no expression.
bool LoadSelectableText(uint16_t number, TextExpression& text) {
    return number != 0 && number <= kLastExpressionId && text.Load(static_cast<int16_t>(number));
}

// Shapes are numbered apart from texts, so the same number may name one of each and the caller
// must have checked the kind.
bool LoadSelectableShape(uint16_t number, ShapeExpression& shape) {
    return number != 0 && number <= kLastExpressionId && shape.Load(static_cast<int16_t>(number));
}

// Draws into the cell's canvas at the cells' scale, the drawing state as it was afterwards.
template <class Draw> void DrawAtCellScale(GdiDC& canvas, Draw draw) {
    // When drawing cannot begin, the function leaves without EndDrawing, which is paired with a
    // successful start.
    GState& g = GetGState();
    if (!g.BeginDrawingOn(&canvas, kExprCellScale, OutputType::Screen, 0))
        return;
    {
        // The inner block ends the saver's life before EndDrawing, so the saved state is put back
        // while drawing is still open.
        const GStateSaver saver;
        g.SetUniformScale(kExprCellScale, true, true);
        g.SetFontScale(kExprCellScale, true);
        draw(g);
    }
    g.EndDrawing();
}

// Draws twice: the first call, with false, just measures the width at the normal scale, and the
// last one puts the text in the cell, shrunk if it is too wide and centred if it fits.
void DrawExprTextInCell(GdiDC& canvas, TextExpression& text, const RECT& cell) {
    DrawAtCellScale(canvas, [&](GState& g) {
        const int32_t width = text.DrawText(0, 0, false);
        // A cell 120 pixels wide has margins of 10 and leaves 100 for the text.
        const int cellWidth = cell.right - cell.left, margin = cellWidth / kExprCellMarginParts;
        const int32_t available = g.DeviceToMVPUX(cellWidth - 2 * margin);
        int32_t x = g.DeviceToMVPUX(cell.left + margin);
        // The width test also keeps an empty text away from the division. A text twice as wide as
        // the room gets font scale 50 and starts at the left margin; one of 40 units in a room of
        // 100 is moved right by 50 - 20 = 30.
        if (width > 0 && available < width)
            g.SetFontScale(static_cast<float>(kExprCellScale * available / width), true);
        else
            x += available / 2 - width / 2;
        // Multiplying before dividing keeps the integer result exact enough: a cell 50 pixels high
        // has its baseline 40 below the top, while 4 / 5 worked out first would be 0.
        const int baseline = cell.top + kExprBaselineNumerator * (cell.bottom - cell.top) / kExprBaselineDenominator;
        // The block hangs from its origin: its first baseline goes on the cell's baseline.
        const int32_t firstBaseline = text.textBlock.FirstBaseline() - text.textBlock.originY;
        // The device position is negated because page y runs up while pixels run down.
        text.DrawText(x, g.DeviceToMVPUY(-baseline) - firstBaseline, true);
    });
}

} // namespace

// A negative length is raised to 0, since the cast to size_t would turn it into a huge count.
std::u16string ToWide(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(std::max(text.GetStrLength(), 0)));
}

std::u16string LoadWideString(int id) {
    return ToWide(ScvUString::FromStringId(static_cast<UINT>(id)));
}

// Returns false for an unknown kind, a number out of range or a record that does not load, and
// then leaves the summary as it was. For a text the name is its visible wording and the
// description its library label; for a shape both are the description. The dialog's caption uses
// the name, while the copy suffix is added to the description.
bool LoadExpressionSummary(const SelectionDialogItem& item, ExpressionSummary& summary) {
    if (item.kind == ExprSelect::kTextKind) {
        TextExpression text;
        if (!LoadSelectableText(item.number, text))
            return false;
        summary.category = static_cast<int16_t>(text.GetCategoryId());
        summary.flags = text.flag;
        // The text as the reader sees it, without its font and insert commands.
        STRIPPED_TEXT_STREAM plain;
        plain.SetTextW(text.GetText().GetText());
        ScvUString shown;
        plain.GetTextU(shown);
        summary.name = ToWide(shown);
        summary.description = ToWide(text.description);
        return true;
    }
    if (item.kind == ExprSelect::kShapeKind) {
        ShapeExpression shape;
        if (!LoadSelectableShape(item.number, shape))
            return false;
        summary.category = shape.GetCategory();
        summary.flags = shape.flag;
        summary.name = ToWide(shape.description);
        summary.description = summary.name;
        return true;
    }
    return false;
}

// The category id is compared directly with the type values, so an id outside these seven has no
// fixed name and gives 0, which UpdateButtons reads as nothing to add.
int DefaultCategoryButtonName(int16_t category) {
    switch (category) {
    case CategoryType::Dynamics:
        return LibraryString::CreateDynamicName;
    case CategoryType::TempoMarks:
        return LibraryString::CreateTempoMarkName;
    case CategoryType::TempoAlterations:
        return LibraryString::CreateTempoAlterationName;
    case CategoryType::ExpressiveText:
        return LibraryString::CreateExpressiveTextName;
    case CategoryType::TechniqueText:
        return LibraryString::CreateTechniqueTextName;
    case CategoryType::RehearsalMarks:
        return LibraryString::CreateRehearsalMarkName;
    case CategoryType::Misc:
        return LibraryString::CreateMiscellaneousName;
    default:
        return 0;
    }
}

// Turns every failure into 0: a number out of range, an unknown kind, or a copy that was not made.
// The caller names the copy and enters it in the order list.
uint16_t DuplicateExpression(const SelectionDialogItem& item) {
    if (item.number == 0 || item.number > kLastExpressionId)
        return 0;
    const int16_t number = static_cast<int16_t>(item.number);
    const int16_t copy = item.kind == ExprSelect::kTextKind    ? TextExpression::CreateCopy(number, 0)
                         : item.kind == ExprSelect::kShapeKind ? ShapeExpression::Duplicate(number, 0)
                                                               : int16_t{0};
    return copy > 0 ? static_cast<uint16_t>(copy) : 0;
}

// A text is loaded first and then has its description saved, so one that cannot be loaded is left
// alone; a shape's description is written straight to its number.
void RenameExpression(const SelectionDialogItem& item, const std::u16string& description) {
    const ScvUString text(description.c_str(), static_cast<int>(description.size()));
    const int16_t number = static_cast<int16_t>(item.number);
    if (item.kind == ExprSelect::kTextKind) {
        TextExpression expression;
        if (!LoadSelectableText(item.number, expression))
            return;
        expression.description = text;
        expression.SaveDescription(number);
    } else if (item.kind == ExprSelect::kShapeKind)
        ShapeExprDef::SaveDescription(number, text);
}

void DrawElementPreview(GdiDC& canvas, int16_t kind, const RECT& cell) {
    // A kind outside the drawable range leaves the cell blank.
    if (kind < BracketKind::Plain || kind > BracketKind::DeskMirror)
        return;
    const int height = cell.bottom - cell.top;
    // The figures scale with the cell's height alone: in a cell 96 pixels high the inset of 12
    // becomes 24, and the left shifts of 8, 14 and 22 become 16, 28 and 44.
    auto scaled = [height](int units) { return units * height / kFigureCellHeight; };
    const bool wide = kind == BracketKind::Piano || kind == BracketKind::BeakedMirror ||
                      kind == BracketKind::PianoMirror || kind == BracketKind::DeskMirror;
    const int inset = scaled(kFigureInset);
    const int left = cell.left + scaled(wide                                     ? kFigureWideShift
                                        : kind == BracketKind::CurveChorusMirror ? kFigureWidestShift
                                                                                 : kFigureShift);
    DrawAtCellScale(canvas, [&](GState& g) {
        // Page y runs up: the cell's top is the larger y.
        DrawBracket(kind, g.DeviceToMVPUY(-(cell.top + inset)), g.DeviceToMVPUY(-(cell.bottom - inset)),
                    g.DeviceToMVPUX(left), true);
    });
}

// False means the expression itself could not be loaded. A bracket whose detail record is missing
// still gives true, with nothing drawn, so the dialog goes on to draw the item number.
bool DrawExpressionInCell(GdiDC& canvas, const SelectionDialogItem& item, const RECT& cell) {
    if (item.kind == ExprSelect::kTextKind) {
        TextExpression text;
        if (!LoadSelectableText(item.number, text))
            return false;
        DrawExprTextInCell(canvas, text, cell);
        return true;
    }
    if (item.kind == ExprSelect::kShapeKind) {
        ShapeExpression shape;
        if (!LoadSelectableShape(item.number, shape))
            return false;
        // With this flag set, shapedef is the key of a bracket list and not of a drawn shape. The
        // preview shows the list's first element and takes its kind alone, the first word of the
        // record, not its size or distances.
        if (shape.flag & ShapeExprFlag::DrawnByDetails) {
            int16_t words[kDetailInciWords] = {};
            if (LoadDetailInci(DetailTag::Brackets, static_cast<uint16_t>(shape.shapedef), 0, 0, words))
                DrawElementPreview(canvas, words[0], cell);
            return true;
        }
        constexpr int m = LibrarySelect::kCellMargin;
        DrawShapeInRect(canvas, static_cast<uint16_t>(shape.shapedef),
                        RECT{cell.left + m, cell.top + m, cell.right - m, cell.bottom - m});
        return true;
    }
    return false;
}

// Returns false when the designer is cancelled or no number is free. On success the item holds the
// number and kind really stored, which may differ from those passed in, and outcome.replaced is
// set only when an existing expression changed kind. The callback runs after the records are
// written but before the transaction ends, so whatever it stores joins the same undo step.
bool EditExpressionInDesigner(HWND owner, SelectionDialogItem& item, bool isNew, int16_t category,
                              int32_t designerArgument, ExpressionEditOutcome& outcome,
                              const std::function<void(const SelectionDialogItem&)>& saved) {
    TextExpression text;
    ShapeExpression shape;
    MarkingCategory markings;
    const bool hasCategory = category != 0 && markings.Load(category);
    // Both objects get the category because the user may switch kind in the designer, and the one
    // that was not loaded must have it as well.
    if (category != 0) {
        text.SetCategory(category, false);
        shape.SetCategory(category, false);
    }
    const bool miscellaneous = hasCategory && markings.GetCategoryType() == CategoryType::Misc;
    uint8_t isText = kDesignerIsText;
    bool existing = true;
    // A kind other than shape is treated as text. Whatever fails to load counts as new, even with
    // a number; such an item keeps its number when it is saved below.
    if (item.kind == ExprSelect::kShapeKind && item.number != 0 && LoadSelectableShape(item.number, shape)) {
        isText = kDesignerIsShape;
    } else if (!(item.kind != ExprSelect::kShapeKind && item.number != 0 && LoadSelectableText(item.number, text))) {
        existing = false;
        if (item.kind == ExprSelect::kShapeKind)
            shape.flag = static_cast<uint16_t>(shape.flag | ExprSelect::kListedShapeFlag);
        // Cleared before the category is applied, so that flags the category sets afterwards are
        // not wiped out.
        if (miscellaneous)
            text.flag = static_cast<uint16_t>(text.flag & ~kExprTopFlagBits);
        if (hasCategory) {
            markings.ApplyToTextExpression(text);
            markings.ApplyToShapeExpression(shape);
        }
    }
    // Noted before the designer opens, because steps made while it is open have to be dropped on
    // cancel and joined with the item's own on success.
    const uint32_t before = GetLastUndoStepNumber();
    const bool confirmed =
        expressionDesigner && expressionDesigner(owner, text, shape, isText, static_cast<int16_t>(designerArgument));
    if (!confirmed) {
        DropStepsSince(before);
        return false;
    }
    StartLibraryItemEdit(isNew, LibraryString::SelectExpressionTitle);
    const uint16_t newKind = isText == kDesignerIsText ? ExprSelect::kTextKind : ExprSelect::kShapeKind;
    // A new expression has no old record to replace, so for it a switch of kind just decides where
    // it is saved.
    const bool kindChanged = existing && newKind != item.kind;
    if (kindChanged) {
        // Copied because item is overwritten below, while the caller still needs the old key to
        // find the entry in its lists.
        const SelectionDialogItem old = item;
        const int16_t free =
            newKind == ExprSelect::kTextKind ? TextExprDef::GetFreeId() : ShapeExprDef::GetFreeNumber();
        // Without a free number of the new kind the transaction is closed before anything is
        // reassigned or deleted, so the old expression stays in use.
        if (free <= 0) {
            EndEditTransaction(false, true);
            return false;
        }
        const int16_t oldNumber = static_cast<int16_t>(old.number);
        // The assignments move over before the old record goes, because its deletion closes the
        // gap in the numbers. If 5 were deleted first, the former 6 would become 5 and its
        // assignments would be taken along by mistake.
        if (old.kind == ExprSelect::kTextKind)
            ReassignExpressionDefs(oldNumber, free, static_cast<int16_t>(newKind));
        else
            ChangeShapeExprInAssignments(oldNumber, free, static_cast<int16_t>(newKind));
        if (newKind == ExprSelect::kTextKind)
            text.Save(free);
        else {
            // Without this flag FillItems would leave the shape out of the dialog.
            shape.flag = static_cast<uint16_t>(shape.flag | ExprSelect::kListedShapeFlag);
            shape.Save(free);
        }
        // The closing of the gap affects numbers of the old kind, so the number just used for the
        // new kind stays valid.
        if (old.kind == ExprSelect::kTextKind)
            TextExpression::DeleteAndRenumber(oldNumber);
        else
            ShapeExpression::DeleteAndCloseGap(oldNumber);
        item = SelectionDialogItem{static_cast<uint16_t>(free), newKind};
        outcome.replaced = old;
    } else {
        // A number is fetched only after the designer has confirmed, since the kind to search for
        // is not known earlier.
        if (!existing && item.number == 0) {
            const int16_t free =
                newKind == ExprSelect::kTextKind ? TextExprDef::GetFreeId() : ShapeExprDef::GetFreeNumber();
            if (free <= 0) {
                EndEditTransaction(false, true);
                return false;
            }
            item.number = static_cast<uint16_t>(free);
        }
        item.kind = newKind;
        const int16_t number = static_cast<int16_t>(item.number);
        if (newKind == ExprSelect::kTextKind)
            text.Save(number);
        else {
            ShapeExprDef::DeleteRecord(number);
            shape.flag = static_cast<uint16_t>(shape.flag | ExprSelect::kListedShapeFlag);
            shape.Save(number);
        }
    }
    if (saved)
        saved(item);
    EndEditTransaction(false, true);
    // Steps the designer made (fonts it added) and the item's own become one step, named for the item.
    JoinLibraryItemSteps(before, isNew, LibraryString::SelectExpressionTitle);
    return true;
}

// Returns true when a choice was made and false when the menu was dismissed or the staff-list
// editor did not confirm. Dismissing the menu leaves the choice as it was.
bool RunExpressionStaffListMenu(HWND owner, int16_t& choice) {
    struct NamedList {
        std::u16string name;
        int number = 0;
    };
    std::vector<NamedList> lists;
    // The call moves number on to the next list. The lists must have numbers above 0, as the
    // command for 0 is the entry that opens the editor.
    for (int number = 0; GetNextShowStaffListNumber(SL_TYPE_STAFFLIST, number);) {
        const ShowStaffList list(SL_TYPE_STAFFLIST, number, true);
        // In the loop below "A&B" has its mark at 1 and becomes "A&&B"; the search goes on at 3,
        // past both marks, and so does not find the second one again and run forever.
        std::u16string name = ToWide(ScvUString(list.name));
        // A menu item's "&" marks its key: the list's own are doubled.
        for (size_t at = name.find(u'&'); at != std::u16string::npos; at = name.find(u'&', at + 2))
            name.insert(at, 1, u'&');
        lists.push_back(NamedList{name, number});
    }
    const auto byName = [](const NamedList& a, const NamedList& b) { return CompareNoCase(a.name, b.name) < 0; };
    // Names that differ only in case compare equal and std::sort may exchange them; a list already
    // in order is left exactly as it is.
    if (!std::is_sorted(lists.begin(), lists.end(), byName))
        std::sort(lists.begin(), lists.end(), byName);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, ExprSelect::kAllStavesCommand,
                LoadWideString(LibraryString::ExprAllStavesItem).c_str());
    AppendMenuW(menu, MF_STRING, ExprSelect::kThisStaffCommand,
                LoadWideString(LibraryString::ExprThisStaffItem).c_str());
    AppendMenuW(menu, MF_STRING, ExprSelect::kFirstStaffListCommand,
                LoadWideString(LibraryString::ExprEditStaffListsItem).c_str());
    if (!lists.empty())
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The number travels in the command: staff list 3 gets 50514, and subtracting 50511 below
    // gives 3 again, whatever the sorting did to the positions.
    for (const NamedList& list : lists)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(ExprSelect::kFirstStaffListCommand + list.number),
                    list.name.c_str());
    POINT cursor{};
    GetCursorPos(&cursor);
    // TPM_RETURNCMD makes the call wait and return the chosen command instead of sending it to the
    // owner. Dismissing the menu returns 0, which matches no command and ends in the last branch.
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, 0, owner, nullptr));
    DestroyMenu(menu);
    if (chosen == ExprSelect::kAllStavesCommand)
        choice = ExprSelect::kAllStaves;
    else if (chosen == ExprSelect::kThisStaffCommand)
        choice = ExprSelect::kThisStaffOnly;
    else if (chosen > ExprSelect::kFirstStaffListCommand)
        choice = static_cast<int16_t>(chosen - ExprSelect::kFirstStaffListCommand);
    else if (chosen == ExprSelect::kFirstStaffListCommand)
        return expressionStaffListsEditor && expressionStaffListsEditor(owner, choice);
    else
        return false;
    return true;
}

// A later registration replaces the earlier one, and null makes the designer unavailable again.
void RegisterExpressionDesigner(ExpressionDesignerProc proc) {
    expressionDesigner = proc;
}

void RegisterExpressionStaffListsEditor(ExpressionStaffListsProc proc) {
    expressionStaffListsEditor = proc;
}
