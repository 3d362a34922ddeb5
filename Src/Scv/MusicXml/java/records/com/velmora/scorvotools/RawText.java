package com.velmora.scorvotools;

// The converter's raw text record with the style state the caret parser carries.
public class RawText {
    public short rawTextNumber;
    public int tagValue;
    public int versionValue = 0x11000000;
    public String text = "";
    public String encoding = "";
    public short font, size, efx;
    public int red, green, blue;
    public int tracking, baselineShift, superscript;
    public boolean singleCaret;
}
