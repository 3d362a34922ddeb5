package com.velmora.scorvotools;

// The converter's entry detail: one note's tie shape.
public class TieMods extends EntryDetail {
    public short noteID, xstart, xend, placementOpts, flag, ystart, yend, startPtAdj, endPtAdj, insetRatio1, height1, insetRatio2, height2, cpFlag;
}
