package com.velmora.scorvotools;

// The probe's importer: the file it reads is a probe script (ProbeScript), run through the natives.
public class ScorvoFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    public int hwnd;

    public void setHwnd(int window) {
        hwnd = window;
    }

    public boolean read(String path) {
        return new ProbeScript().run(path);
    }
}
