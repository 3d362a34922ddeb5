package com.velmora.scorvotools;

// The converter's ossia assignment of a staff measure.
public class MeasOssiaAssign extends Detail {
    public short arbnum, topadd, leftadd, flags;
}
