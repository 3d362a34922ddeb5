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
        return writeRecords(path + ".records.probe");
    }

    // The kinds of Others records the export carries (kinds a new document holds none of), with their tags.
    private static final Object[][] RECORD_KINDS = {
        {"Tempo", 0x6F744143}, {"Bookmark", 0x4F06424B}, {"KeyFormat", 0x6F744B46}, {"BackwardRepeat", 0x4F024252},
        {"EndingRepeat", 0x534F4553}, {"ArticulationDefinition", 0x4F044958},
    };
    // A walk of one kind stops here whatever the host answers.
    private static final int MOST_RECORDS = 10000;

    // Every record of those kinds, cmper by cmper and incident by incident, as a script of the probe that makes
    // them again: importing it into a new document gives the same records.
    private boolean writeRecords(String path) {
        try (PrintWriter out = new PrintWriter(path, "UTF-8")) {
            out.println("# The Others records of the exported document.");
            int count = 0;
            for (Object[] kind : RECORD_KINDS) {
                Class<?> type = Class.forName("com.velmora.scorvotools." + kind[0]);
                Other walker = (Other) type.getDeclaredConstructor().newInstance();
                walker.tagValue = (Integer) kind[1];
                boolean found = Pdk.loadOther(walker, (short) 0, (short) 0, 0) ||
                                Pdk.loadOther(walker, (short) 0, (short) 0, 1);
                for (int walked = 0; found && walked < MOST_RECORDS; ++walked) {
                    short at = walker.cmper;
                    for (short inci = 0; inci < MOST_RECORDS; ++inci) {
                        Other record = (Other) type.getDeclaredConstructor().newInstance();
                        record.tagValue = walker.tagValue;
                        if (!Pdk.loadOther(record, at, inci, 0))
                            break;
                        ProbeScript.writeCreate(out, "r" + count++, record);
                    }
                    found = Pdk.loadOther(walker, at, (short) 0, 1) && walker.cmper > at;
                }
            }
        } catch (Exception e) {
            return false;
        }
        return true;
    }
}
