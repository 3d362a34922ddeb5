package com.velmora.scorvotools;

// The converter's item attached to an entry, a note or a measure.
public class Attachment {
    public int tagValue, id, flags, x, y, cpx, cpy;
}
