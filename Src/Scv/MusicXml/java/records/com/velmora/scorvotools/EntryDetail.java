package com.velmora.scorvotools;

// The converter's EntryDetail record: the fields the natives copy.
public class EntryDetail {
    public int entryNumber;
    public short inci;
    public int tagValue;
    public int versionValue = 0x11000000;
}
