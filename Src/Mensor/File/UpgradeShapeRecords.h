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
