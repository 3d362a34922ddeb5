package com.velmora.scorvotools;

// The converter's entry detail: a note's tablature string.
public class TablatureMods extends EntryDetail {
    public short noteID, stringNumber;
}
