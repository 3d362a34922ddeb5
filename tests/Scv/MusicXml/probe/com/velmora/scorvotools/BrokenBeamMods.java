package com.velmora.scorvotools;

// The probe's entry detail: a broken beam's direction.
public class BrokenBeamMods extends EntryDetail {
    public short beamDir;
}
