#pragma once
// Upgrades of the part settings and the virtual-instrument records of 2009 and 2010: the part settings and
// part definitions take the fields of 2009b11; the preset blobs of the older records become presets of the
// document, and the virtual-instrument block of cmper 0 moves to cmper 100.

void UpdatePartSpecs2009();
void MoveVirtualInstrumentPresets();
