package com.velmora.scorvotools;

// The converter's Note record: the fields the natives copy.
public class Note {
    public int exnote;
    public short tcd, alteration, noteID;
    public int flag;
}
