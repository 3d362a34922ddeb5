package com.velmora.scorvotools;

// The converter's MIDI expression.
public class MidiExpression extends Detail {
    public int eldur;
    public short status, data1, data2;
}
