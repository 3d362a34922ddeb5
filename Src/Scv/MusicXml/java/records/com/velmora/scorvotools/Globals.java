package com.velmora.scorvotools;

// The converter's numbered document-wide record.
public class Globals {
    public short globalsNumber;
    public int tagValue;
    public int versionValue = 0x11000000;
}
