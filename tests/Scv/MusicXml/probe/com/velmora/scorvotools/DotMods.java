package com.velmora.scorvotools;

// The probe's entry detail: a note's dots.
public class DotMods extends EntryDetail {
    public short noteID, horizPos, vertPos, interspacing;
}
