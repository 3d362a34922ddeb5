#pragma once
// What the expression tool does to selected expressions besides moving them: deleting them with their staff groups,
// giving them another definition, hiding and showing them, making their places part-specific, fixing a rehearsal mark's
// value. Each is one undo step.

#include <cstdint>

struct SELECTIONS;

// The measure and staff group a deletion touched.
struct ExprDeletePair {
    int16_t measure = 0;
    int16_t staffGroup = 0;
};

// The selected expressions (with every member of their staff groups) deleted.
void DeleteSelectedExpressions();
// Another definition for the handle's expression, chosen in the selection dialog, or, with the editor allowed, its
// text expression's definition edited in the expression designer; true when something changed.
bool EditExpression(const SELECTIONS& handle, bool editorAllowed);
// The definition edited in the expression designer, as one undo step; a change of kind moves every assignment to
// the new definition (isText then tells the new kind). True after OK.
bool EditExpressionDefinition(int16_t definition, bool& isText, int32_t playbackValue);
// The handle alone selected and edited; the view drawn again when something changed.
bool EditExpressionAndRefresh(const SELECTIONS& handle, bool editorAllowed);
// Every selected assignment takes the definition; true when one changed.
bool ReplaceSelectedExpressions(int16_t definition, bool isText);
// Hidden or shown: the opposite of the handle's expression's state, for every selected expression.
bool ToggleSelectedExpressionsFlag(const SELECTIONS& handle);
// Whether the handle's expression is a rehearsal mark whose value can be fixed (its style given when asked).
bool CanSetRehearsalMarkOffset(const SELECTIONS& handle, int16_t* style = nullptr);
// The rehearsal-mark dialog on the handle's mark: on OK every assignment of its measure takes the value chosen (0:
// automatic); one undo step. True after OK.
bool SetRehearsalMarkOffset(const SELECTIONS& handle);
// The selected expressions' positions, offsets and hidden state become the current part's own.
void ApplyPartMasksToSelection();
