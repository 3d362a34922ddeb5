package com.velmora.scorvotools;

// The converter's lyric baseline: an offset and the lyric it belongs to.
public class LyricBaseline extends Baseline {
    public short lyricNumber;
}
