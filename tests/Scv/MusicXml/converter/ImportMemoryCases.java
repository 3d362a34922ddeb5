package com.velmora.scorvotools;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

// The import's memory bound, in a VM of a small heap (the test's -Xmx): a file under the input cap that the heap
// cannot hold is refused before it is read, with a message that says so; a dense score the heap holds is read.
public final class ImportMemoryCases {
    private ImportMemoryCases() {
    }

    // A partwise score of one part, measures of sixteen sixteenth notes, of about the given size.
    static byte[] denseScore(int bytes) {
        StringBuilder text = new StringBuilder(bytes + 4096);
        text.append("<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">");
        text.append("<part-name>P</part-name></score-part></part-list><part id=\"P1\">");
        String steps = "CDEFGAB";
        for (int m = 1; text.length() < bytes; ++m) {
            text.append("<measure number=\"").append(m).append("\">");
            if (m == 1)
                text.append("<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type>")
                    .append("</time><clef><sign>G</sign><line>2</line></clef></attributes>");
            for (int n = 0; n < 16; ++n)
                text.append("<note><pitch><step>").append(steps.charAt((m + n) % 7)).append("</step><octave>4")
                    .append("</octave></pitch><duration>1</duration><voice>1</voice><type>16th</type></note>");
            text.append("</measure>");
        }
        return text.append("</part></score-partwise>").toString().getBytes(StandardCharsets.UTF_8);
    }

    public static void main(String[] arguments) throws IOException {
        int failures = 0;
        Runtime runtime = Runtime.getRuntime();
        long holds = runtime.maxMemory() / ScorvoFromXml.HEAP_PER_INPUT_BYTE;
        Path folder = Files.createTempDirectory("import-memory");
        // Under the cap, over what the heap holds: its length alone (a sparse file) is refused.
        Path large = folder.resolve("large.musicxml");
        try (RandomAccessFile file = new RandomAccessFile(large.toFile(), "rw")) {
            file.setLength(Math.min(MusicXmlSource.MOST_BYTES, holds + (4 << 20)));
        }
        try {
            ScorvoFromXml.refuseWhatTheHeapCannotHold(large.toString());
            System.out.println("FAIL a file the heap cannot hold was not refused (" + Files.size(large) + " bytes)");
            ++failures;
        } catch (ConversionException e) {
            if (!e.getMessage().startsWith("The file is too large for the memory of the converter")) {
                System.out.println("FAIL the refusal says: " + e.getMessage());
                ++failures;
            }
        }
        // A dense score of a quarter of what the heap holds passes the check and is read whole.
        Path dense = folder.resolve("dense.musicxml");
        Files.write(dense, denseScore((int) Math.min(holds / 4, 8 << 20)));
        try {
            ScorvoFromXml.refuseWhatTheHeapCannotHold(dense.toString());
            ScoreModel score = MusicXmlReader.read(MusicXmlSource.open(dense.toString()));
            if (score == null) {
                System.out.println("FAIL the dense score gave no model");
                ++failures;
            }
        } catch (ConversionException e) {
            System.out.println("FAIL the dense score was refused: " + e.getMessage());
            ++failures;
        }
        Files.delete(large);
        Files.delete(dense);
        Files.delete(folder);
        if (failures > 0)
            System.exit(1);
        System.out.println("import memory cases passed");
    }
}
