package com.velmora.scorvotools;

// The exporter the bridge runs: writes the program's current document as MusicXML of the version the export
// dialog chose, plain or compressed.
public class ScorvoToXml {
    public boolean numberingWarned;
    public int saveVersion = 30;
    public boolean saveCompressed;
    public int hwnd;

    public void setHwnd(int window) {
        hwnd = window;
    }

    public boolean write(String path) {
        try {
            ScoreModel score = ScoreReader.read();
            ExportRecords.read(score);
            ExportGroups.read(score);
            MusicXmlWriter.write(score, path, saveVersion, saveCompressed || path.endsWith(".mxl"),
                                 Pdk.getTo10XslPath());
            return true;
        } catch (ConversionException e) {
            Pdk.alertMessage(hwnd, ScorvoFromXml.STOP_STYLE, 0, "The MusicXML file was not written. " + e.getMessage());
        } catch (RuntimeException e) {
            Pdk.alertMessage(hwnd, ScorvoFromXml.STOP_STYLE, 0, "The MusicXML file was not written (" + e + ").");
        }
        return false;
    }
}
