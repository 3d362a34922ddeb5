package com.velmora.scorvotools;

// The converter's learned chord.
public class LearnedChord extends Detail {
    public short reg, altBass, suffix, posadd, lineadd, fbPosadd, fbLineadd, fbStyleID, fbData, capoData;
}
