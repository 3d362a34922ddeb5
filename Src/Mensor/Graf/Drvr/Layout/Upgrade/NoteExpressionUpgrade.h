#pragma once
// The note expressions of files before 2009 (Details NoteExpression on entries) become measure assignments
// (Others MeasureExpression) in the score and every linked part; their definitions take the note alignment as
// their measure alignment.

void ConvertNoteExpressions();
