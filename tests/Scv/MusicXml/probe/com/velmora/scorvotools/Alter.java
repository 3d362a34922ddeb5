package com.velmora.scorvotools;

// The probe's entry detail: an entry's size percentage.
public class Alter extends EntryDetail {
    public short percent;
}
