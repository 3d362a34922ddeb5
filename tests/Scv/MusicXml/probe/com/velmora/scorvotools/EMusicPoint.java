package com.velmora.scorvotools;

// The probe's EMusicPoint record: the fields the natives copy.
public class EMusicPoint {
    public short iuList, iuSlot, meas;
    public int duraPos;
}
