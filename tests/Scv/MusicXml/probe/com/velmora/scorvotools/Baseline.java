package com.velmora.scorvotools;

// The probe's baseline: one offset.
public class Baseline extends Detail {
    public int offset;
}
