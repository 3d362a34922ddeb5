package com.velmora.scorvotools;

// The converter's entry detail: an entry's custom stem shape.
public class CustomStemMods extends EntryDetail {
    public short shapeID, horizAdjust, vertAdjust;
}
