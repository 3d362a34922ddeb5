package com.velmora.scorvotools;

// The converter's floating key and time signature of a staff measure.
public class MeasureFloat extends Detail {
    public short key, beats, divBeat, flag, dispBeats, dispDivBeat;
}
