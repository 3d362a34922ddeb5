#pragma once
// Upgrades of records kept per measure or per entry: multimeasure rests, tuplet definitions, the playback settings
// record and the measure-number regions.

void ResaveMultimeasureRests();
void UpgradeTuplets2005();
void ResetRecord190Word2();
void UnhideMeasNumbRegions();
