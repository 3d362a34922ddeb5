package com.velmora.scorvotools;

// The converter's clef definition.
public class ClefDef extends Globals {
    public short adjust, clefCharNative, clefYdisp, baseAdjust, shapeID, font, size, efx, flag;
    public int clefChar;
}
