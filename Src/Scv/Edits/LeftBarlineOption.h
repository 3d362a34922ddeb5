#pragma once
// The left-barline option of the document: whether a system's default opening barline follows the barline of the
// measure before it, switched together with the single-staff option; and measure 1's left barline kept in step
// with the number of staves.

// The document command: one undoable edit, then the score views redrawn.
void ToggleLeftBarlineFollowsMeasure();
// Measure 1's left barline for the number of staves, while the option is on: the default style with one staff (no
// opening barline for the piece's start), the plain style with several. Any other style is left alone.
void SyncFirstMeasureBarline();
