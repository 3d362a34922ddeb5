package com.velmora.scorvotools;

// The converter's settings incident.
public class Settings {
    public int tagValue;
    public short[] values = new short[6];
}
