#pragma once
// The records of a new, empty document (not made from a template): one staff, one measure, one staff system on
// one page, the baselines, the default multimeasure-rest shape, layer attributes, clef metatools, the tablature
// clefs' shapes and the score's part definition, written in an order where later steps read what earlier ones
// wrote.

// Fills the current document's fresh record stores; the document is left clean.
void InitNewDocumentRecords();
// The default multimeasure-rest options copied into the document's options with a shape of their own: a bar
// with a short stroke at each end.
void CreateDefaultRestShape();
// The score-wide chord baseline (144 above the staff) and expression baselines (144 above, 144 below).
void SetDefaultChordBaseline();
void SetDefaultExpressionBaselines();
