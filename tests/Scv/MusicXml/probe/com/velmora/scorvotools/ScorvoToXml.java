package com.velmora.scorvotools;

import java.io.IOException;
import java.io.PrintWriter;

// The probe's exporter: writes what the natives tell of the current document (its measures and staves, and every
// entry and note of layer 1 of each staff) as text.
public class ScorvoToXml {
    public boolean numberingWarned;
    public int saveVersion;
    public boolean saveCompressed;
    public int hwnd;

    public void setHwnd(int window) {
        hwnd = window;
    }

    public boolean write(String path) {
        try (PrintWriter out = new PrintWriter(path, "UTF-8")) {
            short measures = Pdk.countItems((short) 1);
            short staves = Pdk.countInstruments((short) 0);
            out.println("version " + saveVersion + (saveCompressed ? " compressed" : "") + ", platform " +
                        Pdk.scorvoPlatform() + ", measures " + measures + ", staves " + staves);
            for (short slot = 1; slot <= staves; ++slot) {
                for (short measure = 1; measure <= measures; ++measure) {
                    Tgf frame = new Tgf();
                    frame.ptr = Pdk.loadTgf(frame, (short) 0, slot, measure, (short) 0, true);
                    if (frame.ptr == 0)
                        continue;
                    out.println("staff " + frame.inst + " measure " + frame.meas + ": " + frame.numEntries +
                                " entries, duration " + Pdk.getTgfDuration(frame));
                    for (short i = 0; i < frame.numEntries; ++i) {
                        Entry entry = new Entry();
                        if (!Pdk.getEntry(entry, frame, i))
                            continue;
                        StringBuilder line = new StringBuilder("  entry " + entry.dura + " at " + entry.elldur);
                        for (short n = 0; n < entry.numNotes; ++n) {
                            Note note = new Note();
                            if (Pdk.getNote(note, entry.exentry, n))
                                line.append(" note ").append(note.tcd).append('/').append(note.alteration)
                                    .append(" midi ").append(Pdk.noteToMidi(note.exnote, frame.inst));
                        }
                        out.println(line);
                    }
                    Pdk.freeTgf(frame);
                }
            }
        } catch (IOException e) {
            return false;
        }
        return true;
    }
}
