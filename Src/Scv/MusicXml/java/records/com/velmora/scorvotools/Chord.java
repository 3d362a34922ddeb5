package com.velmora.scorvotools;

// The converter's entry detail: a chord symbol on an entry with its fretboard.
public class Chord extends EntryDetail {
    public short reg, altBass, suffix, posadd, lineadd, fbPosadd, fbLineadd, fbStyleID, fbData, capoData;
}
