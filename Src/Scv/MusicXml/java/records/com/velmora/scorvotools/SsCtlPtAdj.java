package com.velmora.scorvotools;

// The converter's smart-shape control-point adjustment.
public class SsCtlPtAdj {
    public short x1offset, y1offset, x2offset, y2offset, flag;
}
