package com.velmora.scorvotools;

// The converter's entry detail: an entry's stem length adjustments.
public class StemModsBase extends EntryDetail {
    public short topVertAdjust, downVertAdjust, horizAdjust;
}
