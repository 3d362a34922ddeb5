package com.velmora.scorvotools;

// The converter's Other record: the fields the natives copy.
public class Other {
    public short cmper, inci;
    public int tagValue;
    public int versionValue = 0x11000000;
}
