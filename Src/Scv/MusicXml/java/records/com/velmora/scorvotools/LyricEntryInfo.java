package com.velmora.scorvotools;

// The converter's entry detail: the lyric information of an entry.
public class LyricEntryInfo extends EntryDetail {
    public short flag;
}
