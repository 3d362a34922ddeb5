package com.velmora.scorvotools;

// The converter's entry detail: a note's dots.
public class DotMods extends EntryDetail {
    public short noteID, horizPos, vertPos, interspacing;
}
