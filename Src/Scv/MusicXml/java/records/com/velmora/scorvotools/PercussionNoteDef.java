package com.velmora.scorvotools;

// The converter's percussion note definition.
public class PercussionNoteDef extends Detail {
    public short midiNote, staffPos, closedNotehead, openNotehead;
}
