package com.velmora.scorvotools;

// The probe's text-bearing detail record.
public class DetailString extends Detail {
    public String text = "";
    public String encoding = "";
}
