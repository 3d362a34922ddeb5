package com.velmora.scorvotools;

// The converter's preference record: chord symbol settings.
public class ChordPrefs extends Prefs {
    public short chordStyle;
    public boolean useSimpleChordSpelling;
    public short defChordAlignment, sharpLift, flatLift, naturalLift;
}
