package com.velmora.scorvotools;

// The probe's Tuplet record: the fields the natives copy.
public class Tuplet {
    public short tupNum, tupSymDur, refNum, refDur, tuplFlag, tupOffX, tupOffY, brackOffX, brackOffY, flag, leftHookLen, leftHookExt, rightHookLen, rightHookExt, slope, endEnt;
}
