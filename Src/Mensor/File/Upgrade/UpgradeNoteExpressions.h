#pragma once
// Upgrades of the note expressions (Details NoteExpression): their definitions separated where flagged and
// unflagged ones shared one (2004).

// Note expressions flagged to keep a definition of their own get one where unflagged ones share theirs: the copy
// and the original differ in the note group's alignment (4 for the flagged, 3 for the others).
void SeparateSharedExpressionDefs();
