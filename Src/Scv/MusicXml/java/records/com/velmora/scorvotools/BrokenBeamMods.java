package com.velmora.scorvotools;

// The converter's entry detail: a broken beam's direction.
public class BrokenBeamMods extends EntryDetail {
    public short beamDir;
}
