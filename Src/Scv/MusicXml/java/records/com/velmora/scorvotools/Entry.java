package com.velmora.scorvotools;

// The converter's Entry record: the fields the natives copy.
public class Entry {
    public int exentry;
    public int entnum;
    public short dura, orgposi;
    public int ef;
    public short xef, numNotes;
    public int elldur, actdur;
    public short clef;
}
