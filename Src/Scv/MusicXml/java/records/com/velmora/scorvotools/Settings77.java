package com.velmora.scorvotools;

// The converter's parts page set-up.
public class Settings77 extends Settings {
    public int partsPageHeight, partsPageWidth;
    public short partsPageScaling, partsLeftTop;
}
