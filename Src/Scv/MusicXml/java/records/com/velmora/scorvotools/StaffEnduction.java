package com.velmora.scorvotools;

// The converter's staff percent of a system.
public class StaffEnduction extends Detail {
    public short staffPercent;
}
