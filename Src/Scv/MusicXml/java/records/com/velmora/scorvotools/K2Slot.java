package com.velmora.scorvotools;

// The converter's K2 bank slot.
public class K2Slot {
    public int bank, slotIndex;
    public int libraryID, midiChannel;
    public String fileName;
    public int versionValue = 0x11000000;
}
