package com.velmora.scorvotools;

// The converter's preference record: a layer's settings.
public class LayerPrefs extends Prefs {
    public short restOffset, flag;
}
