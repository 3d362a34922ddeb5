package com.velmora.scorvotools;

// The converter's entry detail: a tuplet that starts at an entry.
public class Tuplet extends EntryDetail {
    public short tupNum, tupSymDur, refNum, refDur, endEnt, tuplFlag, tupOffX, tupOffY, brackOffX, brackOffY, flag, leftHookLen, leftHookExt, rightHookLen, rightHookExt, slope;
}
