package com.velmora.scorvotools;

// The converter's fretboard: its header and its cells' and barres' pairs.
public class Fretboard extends Detail {
    public short numFrets, fretNum, fretFlags, numFretCells, numFretBarres;
    public short[] cellLocation = new short[0], cellFingItems = new short[0], barreFret = new short[0],
        barreStrings = new short[0];
}
