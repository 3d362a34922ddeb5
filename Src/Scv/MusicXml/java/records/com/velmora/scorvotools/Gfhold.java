package com.velmora.scorvotools;

// The converter's frame holder of a staff measure.
public class Gfhold extends Detail {
    public short clef, flag, clefPercent;
    public short[] frames = new short[4];
    public int framePtr;
}
