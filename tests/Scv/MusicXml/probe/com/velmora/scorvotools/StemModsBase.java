package com.velmora.scorvotools;

// The probe's entry detail: an entry's stem length adjustments.
public class StemModsBase extends EntryDetail {
    public short topVertAdjust, downVertAdjust, horizAdjust;
}
