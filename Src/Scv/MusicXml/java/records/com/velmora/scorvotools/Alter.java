package com.velmora.scorvotools;

// The converter's entry detail: an entry's size percentage.
public class Alter extends EntryDetail {
    public short percent;
}
