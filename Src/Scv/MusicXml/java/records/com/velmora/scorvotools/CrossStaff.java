package com.velmora.scorvotools;

// The converter's entry detail: a note crossed to another staff.
public class CrossStaff extends EntryDetail {
    public short noteID, instrument;
}
