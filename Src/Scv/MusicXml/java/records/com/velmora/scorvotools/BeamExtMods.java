package com.velmora.scorvotools;

// The converter's entry detail: an extended beam.
public class BeamExtMods extends EntryDetail {
    public short leftAdjust, rightAdjust, beams;
}
