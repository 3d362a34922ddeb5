package com.velmora.scorvotools;

// The converter's entry detail: a percussion note's type.
public class PercNoteCode extends EntryDetail {
    public short noteID, noteType;
}
