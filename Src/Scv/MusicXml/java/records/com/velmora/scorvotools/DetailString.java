package com.velmora.scorvotools;

// The converter's text-bearing detail record.
public class DetailString extends Detail {
    public String text = "";
    public String encoding = "";
}
