package com.velmora.scorvotools;

// The converter's Detail record: the fields the natives copy.
public class Detail {
    public short cmper1, cmper2, inci;
    public int tagValue;
    public int versionValue = 0x11000000;
}
