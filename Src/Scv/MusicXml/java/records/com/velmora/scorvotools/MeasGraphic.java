package com.velmora.scorvotools;

// The converter's placed graphic of a staff measure and its picture file.
public class MeasGraphic extends Detail {
    public short tgraphicVersion, left, bottom, width, height, fDescID, angle, displayFlags, alignFlags, start, end,
        savedRecord, origWidth, origHeight, rightPgAlignFlags, rightPgLeft, rightPgBottom, graphicCmper;
    public String filePath;
    public short fileType;
}
