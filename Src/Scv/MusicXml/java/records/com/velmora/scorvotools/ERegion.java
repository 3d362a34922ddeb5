package com.velmora.scorvotools;

// The converter's ERegion record: the fields the natives copy.
public class ERegion {
    public EMusicPoint start = new EMusicPoint(), end = new EMusicPoint();
}
