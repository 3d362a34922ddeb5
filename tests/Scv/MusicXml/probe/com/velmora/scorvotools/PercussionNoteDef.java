package com.velmora.scorvotools;

// The probe's percussion note definition.
public class PercussionNoteDef extends Detail {
    public short midiNote, staffPos, closedNotehead, openNotehead;
}
