package com.velmora.scorvotools;

// The converter's entry detail: a lyric syllable assigned to an entry, with the syllable a load brings.
public class Lyric extends EntryDetail {
    public short rawTextNum, syll, horzOff, vertOff, wext, floatingHorzOff, lyrFlags;
    public String syllStr;
    public short syllLen, font, size, efx;
    public int red, green, blue, tracking, baselineShift, superscript;
    public boolean hyphen;
    public int width;
    public String encoding;
}
