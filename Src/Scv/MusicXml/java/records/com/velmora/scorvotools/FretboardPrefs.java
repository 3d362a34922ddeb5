package com.velmora.scorvotools;

// The converter's preference record: whether chords show their fretboards, and the document's default fretboard
// style and instrument.
public class FretboardPrefs extends Prefs {
    public boolean showFretboards;
    public short defFretStyle, defFretInst;
}
