package com.velmora.scorvotools;

// The converter's key symbol list: a short string in its charset.
public class KeySymbolList extends Detail {
    public String string, encoding;
}
