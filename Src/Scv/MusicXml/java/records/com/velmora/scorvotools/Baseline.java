package com.velmora.scorvotools;

// The converter's baseline: one offset.
public class Baseline extends Detail {
    public int offset;
}
