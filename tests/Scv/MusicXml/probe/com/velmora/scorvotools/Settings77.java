package com.velmora.scorvotools;

// The probe's parts page set-up.
public class Settings77 extends Settings {
    public int partsPageHeight, partsPageWidth;
    public short partsPageScaling, partsLeftTop;
}
