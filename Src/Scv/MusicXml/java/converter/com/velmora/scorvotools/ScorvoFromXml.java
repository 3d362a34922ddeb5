package com.velmora.scorvotools;

// The importer the bridge runs: reads a MusicXML file (plain or compressed) and writes it into the program's
// current document. A file it cannot read gives the user its reason; the document then stays as it was.
public class ScorvoFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    public int hwnd;

    static final short STOP_STYLE = 0x10;

    public void setHwnd(int window) {
        hwnd = window;
    }

    public boolean read(String path) {
        ScoreModel score;
        try {
            score = MusicXmlReader.read(MusicXmlSource.open(path));
            new ScoreBuilder(score).build();
            return true;
        } catch (ConversionException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported. " + e.getMessage());
        } catch (RuntimeException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported: it is damaged (" + e + ").");
        }
        return false;
    }
}
