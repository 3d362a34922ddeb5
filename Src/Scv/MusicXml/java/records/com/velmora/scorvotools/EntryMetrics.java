package com.velmora.scorvotools;

// The converter's metrics of one laid-out entry.
public class EntryMetrics {
    public static class ERect {
        public int top, left, right, bottom;
    }

    public static class NoteMetrics {
        public int hval, noteStart;
        public short noteWidth, noteID;
        public Attachment[] attach = new Attachment[0];
        public int attachCount;
    }

    public short layer;
    public int mdur;
    public short symDur, numNotes;
    public int entryFlags;
    public ERect headRect = new ERect(), stemRect = new ERect();
    public short secondsDivider;
    public int lastDot, firstAcci;
    public NoteMetrics[] noteReports = new NoteMetrics[12];
    public Attachment[] attach = new Attachment[0];
    public int attachCount;
    public int versionValue = 0x11000000;

    public EntryMetrics() {
        for (int i = 0; i < noteReports.length; ++i)
            noteReports[i] = new NoteMetrics();
    }
}
