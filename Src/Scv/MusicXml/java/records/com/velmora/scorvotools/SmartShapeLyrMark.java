package com.velmora.scorvotools;

// The converter's entry detail: a smart shape attached to an entry's lyric.
public class SmartShapeLyrMark extends EntryDetail {
    public short shapeNum;
}
