package com.velmora.scorvotools;

// The converter's text-bearing Others record.
public class OtherString extends Other {
    public String text = "";
    public String encoding = "";
}
