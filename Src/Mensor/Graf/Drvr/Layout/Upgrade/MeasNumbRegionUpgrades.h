#pragma once
// Upgrade steps of the measure numbering: the regions of the layouts before 3.6 merged where they overlap and the
// older per-measure number positions and enclosures (Others OldMeasNumbPosition, MeasureNumberEnclosure) made
// individual positions of the regions; the regions of the oldest layout rewritten in the 2010 layout with the
// offsets of their positions rescaled; and the display bits of the early 2010 regions repaired.

// The region list of the layouts before 3.0 (one incident a region under cmper 0, in two records) as regions of the
// oldest stored layout; the per-measure enclosures of their measures converted, or removed for regions without one.
void ConvertMeasureNumberRecords();
// The regions of the oldest layout: each later region that overlaps an earlier one is cut, split or removed; each
// region is numbered by its list position and its numbering settled.
void MergeOverlappingMeasNumbRegions();
// The older positions and enclosures of measure numbers become individual positions of the regions covering their
// measures; the older records and measure flags go.
void ConvertMeasureNumberingToRegions();
// Every region of the oldest layout stored in the 2010 layout; positions of regions shown at system starts are
// rescaled by the horizontal stretch of their systems (first measures of systems aside).
void ConvertMeasNumbRegionsToScv2010b23();
// The three alignment fields of each block's second flag word take those of its first.
void FixMeasNumbRegionBitsScv2010b23();
