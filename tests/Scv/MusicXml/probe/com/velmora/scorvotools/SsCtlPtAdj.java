package com.velmora.scorvotools;

// The probe's smart-shape control-point adjustment.
public class SsCtlPtAdj {
    public short x1offset, y1offset, x2offset, y2offset, flag;
}
