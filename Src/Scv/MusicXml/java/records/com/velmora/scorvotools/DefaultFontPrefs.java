package com.velmora.scorvotools;

// The converter's preference record: a default font.
public class DefaultFontPrefs extends Prefs {
    public short font, size, efx;
}
