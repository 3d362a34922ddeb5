package com.velmora.scorvotools;

// The converter's metrics of one laid-out measure.
public class MeasureMetrics {
    public short ssys, iu, slot;
    public int horzPercent;
    public short meWidth, scaleWidth;
    public int percent, lperc, ssysTop, fipTop, fipBottom, fipTopStaffLine, mePosAdj;
    public short frontRepWidth, backRepWidth, barWidth;
    public int leftEdge;
    public Attachment[] attach = new Attachment[0];
    public int attachCount;
    public int top, left, bottom, right, topStaffLine;
    public int versionValue = 0x11000000;
}
