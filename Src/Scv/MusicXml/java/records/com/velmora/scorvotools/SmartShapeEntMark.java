package com.velmora.scorvotools;

// The converter's entry detail: a smart shape attached to an entry.
public class SmartShapeEntMark extends EntryDetail {
    public short shapeNum;
}
