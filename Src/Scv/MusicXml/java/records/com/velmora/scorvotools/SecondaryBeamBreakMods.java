package com.velmora.scorvotools;

// The converter's entry detail: the breaks of an entry's secondary beams.
public class SecondaryBeamBreakMods extends EntryDetail {
    public boolean[] breaks = new boolean[9];
}
