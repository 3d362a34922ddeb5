package com.velmora.scorvotools;

// The converter's staff group.
public class GroupSpec extends Detail {
    public short startInst, endInst, fullNameID, fullNameXadj, fullNameYadj, bracID, bracPos, bracTop, bracBot,
        bracFlag, flag, abrvNameID, abrvNameXadj, abrvNameYadj, auxFlag, customBarShape, startMeas, endMeas;
}
