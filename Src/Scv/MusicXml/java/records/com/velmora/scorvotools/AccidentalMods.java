package com.velmora.scorvotools;

// The converter's entry detail: an accidental's size, place and character.
public class AccidentalMods extends EntryDetail {
    public short noteID, resizePercent, vertPos, horizPos;
    public int fontChar;
    public short fontCharNative, fontID, fontSize, efx, flag;
}
