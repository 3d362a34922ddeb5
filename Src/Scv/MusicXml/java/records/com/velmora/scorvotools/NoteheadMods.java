package com.velmora.scorvotools;

// The converter's entry detail: a notehead's size, place and character.
public class NoteheadMods extends EntryDetail {
    public short noteID, resizePercent, vertPos, horizPos;
    public int fontChar;
    public short fontCharNative, fontID, fontSize, efx, flag, axdisp;
}
