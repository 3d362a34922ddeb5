package com.velmora.scorvotools;

// The probe's entry detail: a percussion note's type.
public class PercNoteCode extends EntryDetail {
    public short noteID, noteType;
}
