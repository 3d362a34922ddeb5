package com.velmora.scorvotools;

// The converter's Tgf record: the fields the natives copy.
public class Tgf {
    public short iuList, staffSlot, inst, meas, layer;
    public boolean isMirror;
    public short frame;
    public int pent;
    public short numEntries;
    public int ptp;
    public short numTuplets;
    public int ptr;
    public int versionValue = 0x11000000;
}
