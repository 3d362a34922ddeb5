package com.velmora.scorvotools;

// The converter's TupletInfo record: the fields the natives copy.
public class TupletInfo {
    public short stoff, enoff, logInci;
    public int tupPeriod;
    public Tuplet tpDef = new Tuplet();
}
