package com.velmora.scorvotools;

// The converter's sample-player slot.
public class VespoSlot {
    public int bank, slotIndex;
    public int versionValue = 0x11000000;
    public int result, inputMidiChannel, outputAudioBus, bankID, productID;
    public String categoryName, productName, vendorName, programName;
}
