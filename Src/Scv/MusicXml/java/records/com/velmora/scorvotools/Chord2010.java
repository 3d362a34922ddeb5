package com.velmora.scorvotools;

// The converter's chord symbol of a staff measure.
public class Chord2010 extends Detail {
    public short showPlay, altBass, suffix, posadd, lineadd, fbPosadd, fbLineadd, fbStyleID, fbData, capoData;
    public int horzMdur;
    public short chPercent, fbPercent;
}
