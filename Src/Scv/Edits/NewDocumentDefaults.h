#pragma once
// The records of a new, empty document (not made from a template): one staff, one measure, one staff system on
// one page, the baselines, the default multimeasure-rest shape, layer attributes, clef metatools, the standard
// articulations, the tablature clefs' shapes and the score's part definition, written in an order where later steps
// read what earlier ones wrote.

// Fills the current document's fresh record stores; the document is left clean.
void InitNewDocumentRecords();
// The default multimeasure-rest options copied into the document's options with a shape of their own: a bar
// with a short stroke at each end.
void CreateDefaultRestShape();
// The score-wide chord baseline (144 above the staff) and expression baselines (144 above, 144 below).
void SetDefaultChordBaseline();
void SetDefaultExpressionBaselines();
// The measure numbers of a new score: one region over every measure, numbered at the start of each system but the
// first, on the top staff.
void CreateDefaultMeasureNumberRegion();
// The music spacing of a new score: measures as narrow as their music, down to five staff spaces, with a quarter of
// a space between the entries of a dense run.
void SetNewScoreMusicSpacing();
// The standard articulations (staccato, accent, tenuto, marcato, fermata) in the music font with their playback,
// each on its metatool key (S, A, T, M, F).
void CreateDefaultArticulations();
// The ties of a new score: inside the staff an arc stays in the space of its ends, flatter where it must.
void SetNewScoreTieShapes();
