package com.velmora.scorvotools;

// The probe's entry detail: a smart shape attached to an entry.
public class SmartShapeEntMark extends EntryDetail {
    public short shapeNum;
}
