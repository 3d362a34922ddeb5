package com.velmora.scorvotools;

// The converter's entry detail: a note's playback offsets and velocity.
public class PerformanceData extends EntryDetail {
    public short noteID, startAdd, endAdd, keyAdd, velocity;
}
