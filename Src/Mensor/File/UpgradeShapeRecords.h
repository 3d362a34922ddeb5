#pragma once
// Upgrade of the shapes, articulation definitions, text definitions and measure expressions of the layouts
// before 3.3.

#include <cstdint>

void MoveOldShapeLists();
// A shape without lists and with a bounding box gets the lists of a plain rectangle over the box, in place.
void AddDefaultShapeLists(int16_t* shape);
void UpgradeArticDefsOld();
void UpgradeArticDefFlags(int16_t* definition);
void UpgradeArticDefs33();
void UpgradeArticDef33(uint16_t articulation);
void UpgradeTextDefSizePercent();
void UpgradeMeasureExpressionFlags();
void DeleteExpressionsFlag8000();
// 2012: each shape header names lists of its own: a list that is missing is no longer named, and a list that an
// earlier header names already is copied for this one (saving either shape would delete the other's lists).
void CheckShapeIds();
