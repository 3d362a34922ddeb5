package com.velmora.scorvotools;

// The converter's Prefs record: the fields the natives copy.
public class Prefs {
    public short prefNumber;
    public int tagValue;
    public int versionValue = 0x11000000;
}
