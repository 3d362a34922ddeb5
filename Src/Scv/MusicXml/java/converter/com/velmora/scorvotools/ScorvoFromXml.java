package com.velmora.scorvotools;

// The importer the bridge runs: reads a MusicXML file (plain or compressed) and writes it into the program's
// current document. A file it cannot read gives the user its reason; the document then stays as it was.
public class ScorvoFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    public int hwnd;

    static final short STOP_STYLE = 0x10, NOTE_STYLE = 0x40;
    // The warnings one message lists.
    static final int MOST_LISTED = 12;

    public void setHwnd(int window) {
        hwnd = window;
    }

    // What the import changed or left out, one line each; past the first ones a count.
    static String warningText(java.util.List<String> warnings) {
        StringBuilder text = new StringBuilder("The MusicXML file was imported with these changes:");
        for (int i = 0; i < warnings.size() && i < MOST_LISTED; ++i)
            text.append("\n").append(warnings.get(i));
        if (warnings.size() > MOST_LISTED)
            text.append("\n... and ").append(warnings.size() - MOST_LISTED).append(" more.");
        return text.toString();
    }

    public boolean read(String path) {
        ScoreModel score;
        try {
            score = MusicXmlReader.read(MusicXmlSource.open(path));
            new ScoreBuilder(score).build();
            if (!score.warnings.isEmpty())
                Pdk.alertMessage(hwnd, NOTE_STYLE, 0, warningText(score.warnings));
            return true;
        } catch (ConversionException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported. " + e.getMessage());
        } catch (RuntimeException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported: it is damaged (" + e + ").");
        }
        return false;
    }
}
