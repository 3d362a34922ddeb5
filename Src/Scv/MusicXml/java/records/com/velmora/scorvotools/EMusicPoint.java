package com.velmora.scorvotools;

// The converter's EMusicPoint record: the fields the natives copy.
public class EMusicPoint {
    public short iuList, iuSlot, meas;
    public int duraPos;
}
