package com.velmora.scorvotools;

// The converter's preference record: the default tuplet.
public class TupletPrefs extends Prefs {
    public short tupNum, tupSymDur, refNum, refDur, tuplFlag, endEnt, tupOffX, tupOffY, brackOffX, brackOffY, flag,
        leftHookLen, leftHookExt, rightHookLen, rightHookExt, slope;
}
