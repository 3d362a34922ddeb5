package com.velmora.scorvotools;

// The probe's clef octave table.
public class ClefOctave extends Detail {
    public short[] ocadds = new short[6];
}
