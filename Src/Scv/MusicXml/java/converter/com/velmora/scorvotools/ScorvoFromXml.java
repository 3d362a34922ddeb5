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
    // The heap an import needs for each byte of its file: the file, its elements as a tree and the score built from
    // them (a dense score was measured at 21). The bridge starts the VM with this much for the largest file taken.
    static final long HEAP_PER_INPUT_BYTE = 24;
    private static final long MEGABYTE = 1 << 20;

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
            refuseWhatTheHeapCannotHold(path);
            score = MusicXmlReader.read(MusicXmlSource.open(path));
            new ScoreBuilder(score).build();
            if (!score.warnings.isEmpty())
                Pdk.alertMessage(hwnd, NOTE_STYLE, 0, warningText(score.warnings));
            return true;
        } catch (ConversionException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported. " + e.getMessage());
        } catch (RuntimeException e) {
            Pdk.alertMessage(hwnd, STOP_STYLE, 0, "The MusicXML file was not imported: it is damaged (" + e + ").");
        } catch (OutOfMemoryError e) {
            // What the import held is unreachable once the error is caught: the message has the heap it needs.
            score = null;
            Pdk.alertMessage(hwnd, STOP_STYLE, 0,
                             "The MusicXML file was not imported: it is too large for the memory of the converter.");
        }
        return false;
    }

    // A file whose import would not fit in what the VM may still take is refused before it is read.
    static void refuseWhatTheHeapCannotHold(String path) throws ConversionException {
        long size;
        try {
            size = java.nio.file.Files.size(java.nio.file.Paths.get(path));
        } catch (java.io.IOException | RuntimeException e) {
            return; // the reader says why it cannot read the file
        }
        Runtime runtime = Runtime.getRuntime();
        long room = runtime.maxMemory() - (runtime.totalMemory() - runtime.freeMemory());
        if (size > room / HEAP_PER_INPUT_BYTE)
            throw new ConversionException("The file is too large for the memory of the converter: it holds " +
                                          (size + MEGABYTE - 1) / MEGABYTE + " MB, and files up to " +
                                          room / HEAP_PER_INPUT_BYTE / MEGABYTE + " MB can be imported.");
    }
}
