package com.velmora.scorvotools;

// The converter's Others record of raw values.
public class FieldInfo extends Other {
    public short[] values = new short[0];
}
