package com.velmora.scorvotools;

// The converter's text block of a staff measure.
public class MeasureText extends Detail {
    public short block, xdisp, ydisp, flag;
}
