#pragma once
// Upgrade of the shapes, articulation definitions, text definitions and measure expressions of the layouts
// before 3.3.

#include <cstdint>

void MoveOldShapeLists();
// A shape without lists and with a bounding box gets the lists of a plain rectangle over the box, in place.
void AddDefaultShapeLists(int16_t* shape);
// The shapes of the old shape-expression definitions: their data values move from the definition into a shape of
// their own, and the drawing variants of the flags become instructions of the shape.
void UpgradeShapeExpressionDefs();
void UpgradeShapeExpressionDef(const int16_t* definition, uint16_t number, bool library);
void UpgradeArticDefsOld();
void UpgradeArticDefFlags(int16_t* definition);
void UpgradeArticDefs33();
void UpgradeArticDef33(uint16_t articulation);
void UpgradeTextDefSizePercent();
// One old text definition's words: its line spacing from the quarters of its flag word, the flag word's new bits.
void UpgradeTextDefSizePercentRecord(int16_t* w);
// The old text expression definitions: font bytes swapped, the enclosure flags moved into the enclosure record.
void UpgradeTextExprDefsOld();
// The enclosure of a text expression (TextExprEnclosure) or text repeat (TextRepeatEnclosure) from its old six
// words, its inset worked out from the width of the text it encloses.
void RebuildEnclosureRecord(int16_t tag, uint16_t number, const int16_t* old);
void RecomputeTextRepeatPositions();
// Every shape loaded, so that shapes of older instruction revisions are saved in the current form.
void ResaveShapes();
void ConvertNoteExpressionFlags();
void UpgradeMeasureExpressionFlags();
void DeleteExpressionsFlag8000();
// 2012: each shape header names lists of its own: a list that is missing is no longer named, and a list that an
// earlier header names already is copied for this one (saving either shape would delete the other's lists).
void CheckShapeIds();
