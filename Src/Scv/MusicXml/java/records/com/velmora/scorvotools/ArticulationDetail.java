package com.velmora.scorvotools;

// The converter's entry detail: an articulation assigned to an entry.
public class ArticulationDetail extends EntryDetail {
    public short imrkdef, posadd, posadder, noteadd, lonoadd;
}
