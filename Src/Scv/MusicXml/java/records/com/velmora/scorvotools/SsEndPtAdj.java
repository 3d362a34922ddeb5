package com.velmora.scorvotools;

// The converter's smart-shape end-point adjustment.
public class SsEndPtAdj {
    public short xoffset, yoffset, flag;
}
