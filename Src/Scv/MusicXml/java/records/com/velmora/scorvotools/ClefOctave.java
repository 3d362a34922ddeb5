package com.velmora.scorvotools;

// The converter's clef octave table.
public class ClefOctave extends Detail {
    public short[] ocadds = new short[6];
}
