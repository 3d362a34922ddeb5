package com.velmora.scorvotools;

// The converter's entry detail: a beam's adjusted end points, slope mode and width.
public class BeamMods extends EntryDetail {
    public short startHorizAdjust, startVertAdjust, endHorizAdjust, endVertAdjust, secondaryBeamMdur, mode, beamWidth;
}
