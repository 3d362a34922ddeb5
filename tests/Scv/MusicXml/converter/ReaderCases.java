package com.velmora.scorvotools;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

// The converter's MusicXML reader on the tests' own scores, one feature each: each score's model (or the message
// that refuses it) as text, against expected/NAME.txt beside the scores (SCV_UPDATE_EXPECTED=1 writes them). The
// compressed cases are archives the test packs from the plain scores.
public final class ReaderCases {
    private ReaderCases() {
    }

    public static void main(String[] arguments) throws IOException {
        Path scores = Paths.get(arguments[0]);
        Path expected = scores.resolve("expected");
        boolean update = "1".equals(System.getenv("SCV_UPDATE_EXPECTED"));
        List<String> failures = new ArrayList<>();
        List<Path> files = new ArrayList<>();
        try (Stream<Path> listing = Files.list(scores)) {
            listing.filter(p -> p.toString().endsWith(".musicxml")).sorted().forEach(files::add);
        }
        for (Path file : files) {
            String name = file.getFileName().toString().replace(".musicxml", "");
            check(name, dump(Files.readAllBytes(file)), expected, update, failures);
        }
        // Compressed: the container names the score; without a container the first score counts; a container
        // that names no file present, and an archive that unpacks past the bound, are refused.
        byte[] plain = Files.readAllBytes(scores.resolve("notes.musicxml"));
        String container = "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"music/a.xml\"/>" +
                           "</rootfiles></container>";
        check("archive-container", dump(zip("META-INF/container.xml", container.getBytes(StandardCharsets.UTF_8),
                                           "music/a.xml", plain)),
              expected, update, failures);
        check("archive-plain", dump(zip("readme.txt", new byte[] {1, 2}, "song.xml", plain)), expected, update,
              failures);
        check("archive-missing", dump(zip("META-INF/container.xml", container.getBytes(StandardCharsets.UTF_8))),
              expected, update, failures);
        check("archive-damaged", dump(new byte[] {'P', 'K', 3, 4, 9, 9, 9}), expected, update, failures);
        check("archive-too-large",
              dump(zip("score.xml", new byte[MusicXmlSource.MOST_BYTES + 1])), expected, update, failures);
        // Each score, written by the converter's writer and read again, gives its model again;
        // the written files go to the folder of the second argument, for the document type's check.
        Path written = Paths.get(arguments[1]);
        Files.createDirectories(written);
        for (Path file : files) {
            String name = file.getFileName().toString();
            try {
                ScoreModel score = MusicXmlReader.read(MusicXmlSource.fromBytes(Files.readAllBytes(file)));
                byte[] text = MusicXmlWriter.text(score, 30);
                Files.write(written.resolve(name), text);
                // Every part names its instrument.
                String xml = new String(text, StandardCharsets.UTF_8);
                java.util.regex.Matcher scorePart =
                    java.util.regex.Pattern.compile("(?s)<score-part .*?</score-part>").matcher(xml);
                while (scorePart.find())
                    if (!scorePart.group().contains("<score-instrument "))
                        failures.add(name + " written with a part that names no instrument");
                // A grace note is no cue note in the version written (3.0), only cue-sized.
                for (ScoreModel.Part part : score.parts)
                    for (ScoreModel.Bar bar : part.bars)
                        for (ScoreModel.Event event : bar.events)
                            event.cue &= !event.grace;
                // The tuplets' notes last exactly their share in the written divisions (a quarter in 1024 x 15
                // parts, the common multiple of the triplet and the quintuplet), where the program's units round.
                if (name.equals("tuplets-ties.musicxml") &&
                    !durations(text).equals("15360: 5120 5120 5120 3072 3072 3072 3072 3072 30720 30720 61440 61440"))
                    failures.add(name + " written with the durations " + durations(text));
                // The writer marks every tuplet's first and last note, where the file may have marked none.
                String again = dump(text).replaceAll(" start| stop", "");
                String read = dump(score).replaceAll(" start| stop", "").replaceAll("(?m)^warning: .*\n", "");
                if (!again.equals(read)) {
                    failures.add(name + " written and read again");
                    System.out.println("--- " + name + " read again:\n" + again);
                }
            } catch (ConversionException e) {
                // A refused score has nothing to write.
            }
        }
        checkWrittenFileModes(scores.resolve("notes.musicxml"), written, failures);
        checkOctaveLines(scores.resolve("octave-lines.musicxml"), failures);
        checkPercussionTable(failures);
        checkVolumes(failures);
        checkXmlReader(failures);
        checkCaretTexts(failures);
        checkChordSuffixKinds(failures);
        checkFoldedDegrees(failures);
        checkAccidentalColumns(failures);
        checkFrozenSystems(failures);
        checkMeasureNumbering(failures);
        checkTempoText(scores.resolve("directions.musicxml"), failures);
        checkWordLines(failures);
        checkWrittenValues(written, failures);
        checkWrittenNotations(written, failures);
        for (String failure : failures)
            System.out.println("FAILED " + failure);
        System.out.println(files.size() + 6 - failures.size() + " of " + (files.size() + 6) + " scores read as expected");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    // A tempo mark's words stand in the file's font, its metronome mark beside them in plain text.
    private static void checkTempoText(Path file, List<String> failures) throws IOException {
        try {
            ScoreModel score = MusicXmlReader.read(MusicXmlSource.fromBytes(Files.readAllBytes(file)));
            String text = MarkingBuilder.expressionText(score.parts.get(0).bars.get(0).directions.get(0));
            String expected = "^size(14)^nfx(1)Andante" + MarkingBuilder.TEXT_FONT + "^nfx(0) (" +
                              MarkingBuilder.MUSIC_FONT + "qk" + MarkingBuilder.TEXT_FONT + " = 72)";
            if (!text.equals(expected))
                failures.add("tempo text \"" + text + "\"");
        } catch (ConversionException e) {
            failures.add("directions refused: " + e.getMessage());
        }
    }

    // The line breaks of a direction's words break the marking's lines: inside one words element, and after one that
    // ends in a break; words elements without a break between them join with a space.
    private static void checkWordLines(List<String> failures) {
        String[][] cases = {
            {"<words>Solo over form\n</words><words>After solos\n</words>", "Solo over form\rAfter solos"},
            {"<words>poco\n  a poco</words>", "poco\ra poco"},
            {"<words>molto</words><words>legato</words>", "molto legato"},
        };
        for (String[] test : cases) {
            String xml = "<score-partwise version=\"3.0\"><part-list><score-part id=\"P1\"><part-name>A</part-name>" +
                         "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1" +
                         "</divisions></attributes><direction placement=\"below\"><direction-type>" + test[0] +
                         "</direction-type></direction><note><pitch><step>C</step><octave>4</octave></pitch>" +
                         "<duration>4</duration><type>whole</type></note></measure></part></score-partwise>";
            try {
                ScoreModel score = MusicXmlReader.read(MusicXmlSource.fromBytes(xml.getBytes(StandardCharsets.UTF_8)));
                String text = score.parts.get(0).bars.get(0).directions.get(0).text;
                if (!text.equals(test[1]))
                    failures.add("words " + test[0].replace("\n", "\\n") + " read as \"" +
                                 text.replace("\r", "\\r") + "\"");
            } catch (ConversionException e) {
                failures.add("words refused: " + e.getMessage());
            }
        }
    }

    // The file's systems that keep their measures: those of more than one measure whose widths fit the page as the
    // file has it, also when the file fills them to its margins (the page and staff sizes come in rounded).
    // A region block's numbering as the file's word, and the word back into the block: the other bits of the block
    // (here the first measure left unnumbered) stay.
    private static void checkMeasureNumbering(List<String> failures) {
        final short system = MeasureNumbering.AT_SYSTEM_START, every = MeasureNumbering.EVERY_N, notFirst = 0x0100;
        Object[][] read = {
            {(short) 0, (short) 0, "none"},          {(short) (system | notFirst), (short) 0, "system"},
            {every, (short) 1, "measure"},          {(short) (system | every), (short) 1, "measure"},
            {(short) (system | every), (short) 5, "system"}, {every, (short) 5, null},
        };
        for (Object[] test : read) {
            String word = MeasureNumbering.wordOf((Short) test[0], (Short) test[1]);
            if (!java.util.Objects.equals(word, test[2]))
                failures.add("the numbering of flags " + test[0] + " every " + test[1] + " read as " + word);
        }
        Object[][] written = {
            {"none", (short) (system | notFirst), notFirst},
            {"system", (short) (every | notFirst), (short) (system | notFirst)},
            {"measure", notFirst, (short) (system | every | notFirst)},
            {"every-fifth", (short) (every | notFirst), (short) (every | notFirst)},
        };
        for (Object[] test : written) {
            short flags = MeasureNumbering.flagsOf((String) test[0], (Short) test[1]);
            if (flags != (Short) test[2])
                failures.add("the numbering \"" + test[0] + "\" written as flags " + flags);
        }
    }

    private static void checkFrozenSystems(List<String> failures) {
        String[][] cases = {
            // millimetres of 40 tenths, page width, each margin, the measures' widths ('/' starts a system)
            {"7.4 1167.03 54.0541 223.09 229.32 179.41 199.86 227.24 / 349 281.68 176.63 251.6 / 522.4", "1-5 6-9"},
            {"7.0556 1224 60 250 250 250 250 / 250 250 250 250", "1-4 5-8"},
            {"7.0556 1224 60 300 300 300 220 / 250 250 250 250.1 / 1104 / 552 552", "5-8 10-11"},
        };
        for (String[] test : cases) {
            String[] words = test[0].split(" ");
            StringBuilder xml = new StringBuilder(
                "<score-partwise version=\"3.0\"><defaults><scaling><millimeters>" + words[0] +
                "</millimeters><tenths>40</tenths></scaling><page-layout><page-height>1584</page-height><page-width>" +
                words[1] + "</page-width><page-margins type=\"both\"><left-margin>" + words[2] +
                "</left-margin><right-margin>" + words[2] + "</right-margin><top-margin>60</top-margin>" +
                "<bottom-margin>60</bottom-margin></page-margins></page-layout></defaults><part-list>" +
                "<score-part id=\"P1\"><part-name>One</part-name></score-part></part-list><part id=\"P1\">");
            boolean newSystem = false;
            for (int w = 3, number = 1; w < words.length; ++w) {
                if (words[w].equals("/")) {
                    newSystem = true;
                    continue;
                }
                xml.append("<measure number=\"").append(number++).append("\" width=\"").append(words[w]).append("\">")
                    .append(newSystem ? "<print new-system=\"yes\"/>" : "")
                    .append(number == 2 ? "<attributes><divisions>1</divisions><time><beats>1</beats>" +
                                              "<beat-type>4</beat-type></time></attributes>"
                                        : "")
                    .append("<note><rest/><duration>1</duration><type>quarter</type></note></measure>");
                newSystem = false;
            }
            xml.append("</part></score-partwise>");
            try {
                ScoreModel score = MusicXmlReader.read(
                    MusicXmlSource.fromBytes(xml.toString().getBytes(StandardCharsets.UTF_8)));
                StringBuilder frozen = new StringBuilder();
                for (int[] system : ScoreBuilder.frozenSystems(score, score.parts.get(0).bars))
                    frozen.append(frozen.length() > 0 ? " " : "").append(system[0]).append('-').append(system[1]);
                if (!frozen.toString().equals(test[1]))
                    failures.add("systems kept of \"" + test[0] + "\": \"" + frozen + "\"");
            } catch (ConversionException e) {
                failures.add("systems of \"" + test[0] + "\" refused: " + e.getMessage());
            }
        }
    }

    // An exported file has the permissions of a new file of the user, and a file written over keeps its own; no
    // part file is left beside it.
    private static void checkWrittenFileModes(Path file, Path folder, List<String> failures) throws IOException {
        try {
            ScoreModel score = MusicXmlReader.read(MusicXmlSource.fromBytes(Files.readAllBytes(file)));
            Path reference = folder.resolve("mode-reference");
            Path target = folder.resolve("mode-check.musicxml");
            Files.deleteIfExists(reference);
            Files.deleteIfExists(target);
            Files.createFile(reference);
            MusicXmlWriter.write(score, target.toString(), 30, false, null);
            if (!Files.getPosixFilePermissions(target).equals(Files.getPosixFilePermissions(reference)))
                failures.add("a new export's permissions " + Files.getPosixFilePermissions(target));
            Set<PosixFilePermission> own = PosixFilePermissions.fromString("rw-r-----");
            Files.setPosixFilePermissions(target, own);
            MusicXmlWriter.write(score, target.toString(), 30, false, null);
            if (!Files.getPosixFilePermissions(target).equals(own))
                failures.add("an export written over has the permissions " + Files.getPosixFilePermissions(target));
            try (Stream<Path> listing = Files.list(folder)) {
                if (listing.anyMatch(p -> p.getFileName().toString().endsWith(".part")))
                    failures.add("a part file left beside the export");
            }
        } catch (ConversionException e) {
            failures.add("the export of " + file.getFileName() + ": " + e.getMessage());
        }
    }

    // Names of the file and the program's texts: the accidentals are the program's commands, a caret is doubled; read
    // back, the written and the binary commands give the signs, every other command goes.
    private static void checkCaretTexts(List<String> failures) {
        String[][] cases = {
            {"Clarinet in B\u266D", "Clarinet in B^flat()", "Clarinet in B\u266D"},
            {"F\u266F \u266E \uD834\uDD2B \uD834\uDD2A", "F^sharp() ^natural() ^dbflat() ^dbsharp()",
             "F\u266F \u266E \uD834\uDD2B \uD834\uDD2A"},
            {"A ^ caret", "A ^^ caret", "A ^ caret"},
            {"", "^fontTxt(Times New Roman,0)Horn in E^flat()", "Horn in E\u266D"},
            {"", "B^\u0092 ^\u0085" + "0012Tpt.", "B\u266D Tpt."},
            {"", "^^flat()", "^flat()"},
        };
        for (String[] test : cases) {
            if (!test[0].isEmpty() && !CaretTexts.fromPlain(test[0]).equals(test[1]))
                failures.add("caret text of \"" + test[0] + "\" is \"" + CaretTexts.fromPlain(test[0]) + "\"");
            if (!CaretTexts.toPlain(test[1]).equals(test[2]))
                failures.add("plain text of \"" + test[1] + "\" is \"" + CaretTexts.toPlain(test[1]) + "\"");
        }
    }

    // The kind and degrees the export gives a chord suffix by the notes it plays: the simplest spelling, which plays
    // those notes again.
    private static void checkChordSuffixKinds(List<String> failures) {
        String[][] cases = {
            {"4 7", "major"}, {"3 7 10 14", "minor-ninth"}, {"4 7 11 18", "major-seventh add 11+1"},
            {"4 7 10 13", "dominant-flat-ninth"}, {"4 7 14", "added-ninth"}, {"4 10", "dominant subtract 5"},
            {"3 6 10", "half-diminished"}, {"4 7 10 14 18", "dominant-ninth add 11+1"},
            {"4 8 10 15", "augmented-seventh add 9+1"}, {"3 7 11", "major-minor"}, {"7", "power"},
            {"4 6 10", "dominant alter 5-1"}, {"2 5 7", "suspended-fourth add 2"},
        };
        for (String[] test : cases) {
            int[] notes = java.util.Arrays.stream(test[0].split(" ")).mapToInt(Integer::parseInt).toArray();
            ScoreModel.Harmony chord = Harmonies.fromNotes(notes);
            StringBuilder found = new StringBuilder(chord == null ? "none" : chord.kind);
            for (int[] degree : chord == null ? List.<int[]>of() : chord.degrees)
                found.append(' ').append(new String[] {"add", "alter", "subtract"}[degree[2]]).append(' ')
                    .append(degree[0]).append(degree[1] > 0 ? "+" + degree[1] : degree[1] < 0 ? "" + degree[1] : "");
            if (!found.toString().equals(test[1]))
                failures.add("chord suffix of notes " + test[0] + ": \"" + test[1] + "\" expected, found \"" + found + "\"");
            else if (!java.util.Arrays.equals(Harmonies.notes(chord), notes))
                failures.add("chord suffix of notes " + test[0] + " plays " + java.util.Arrays.toString(Harmonies.notes(chord)));
        }
    }

    // Added sevenths and ninths that name a chord become its kind; the other degrees stay, shown after it, and natural
    // ninths to thirteenths name a seventh chord by the highest of them.
    private static void checkFoldedDegrees(List<String> failures) {
        Object[][] cases = {
            {"suspended-fourth", new int[][] {{7, 0}, {9, -1}}, "dominant-suspended-fourth", "7sus4b9"},
            {"major", new int[][] {{7, 1}, {9, 0}}, "major-ninth", "maj9"},
            {"minor", new int[][] {{7, 0}, {11, 0}}, "minor-seventh", "m7add11"},
            {"dominant", new int[][] {{13, 0}}, "dominant", "13"},
            {"suspended-fourth", new int[][] {{7, 0}, {9, 0}}, "dominant-suspended-fourth", "9sus4"},
            {"augmented-seventh", new int[][] {{9, 0}, {13, 0}}, "augmented-seventh", "13#5"},
            {"diminished", new int[][] {{7, -1}}, "diminished-seventh", "dim7"},
        };
        for (Object[] test : cases) {
            ScoreModel.Harmony chord = new ScoreModel.Harmony();
            chord.kind = (String) test[0];
            for (int[] degree : (int[][]) test[1])
                chord.degrees.add(new int[] {degree[0], degree[1], ScoreModel.Harmony.ADD});
            Harmonies.foldDegrees(chord);
            String shown = Harmonies.suffixText(chord);
            if (!chord.kind.equals(test[2]) || !shown.equals(test[3]))
                failures.add("degrees folded into " + test[0] + ": " + test[2] + " \"" + test[3] + "\" expected, found "
                             + chord.kind + " \"" + shown + "\"");
        }
    }

    // A key as the dump shows it: its fifths and mode, or the steps a key of its own alters ("own Bb Eb F#").
    private static String keyText(int fifths, int mode) {
        if (!Keys.isOwn(mode))
            return fifths + (mode == 1 ? " minor" : " major");
        StringBuilder text = new StringBuilder("own");
        for (int[] altered : Keys.ownSteps(mode))
            text.append(' ').append("CDEFGAB".charAt(altered[0]))
                .append(altered[1] > 0 ? "#".repeat(altered[1]) : "b".repeat(-altered[1]));
        return text.toString();
    }

    // The accidental columns an arpeggio stands left of: none in the key, one for a lone sharp or two a seventh
    // apart, two for sharps a fifth apart (side by side), the file's written accidental counted too.
    private static void checkAccidentalColumns(List<String> failures) {
        // {fifths, then per note: step from C, alteration, written accidental (1) or not (0)}, columns
        int[][][] cases = {
            {{0, 0, 0, 0, 2, 0, 0, 4, 0, 0}, {0}},
            {{0, 0, 1, 0, 2, 0, 0}, {1}},
            {{0, 0, 1, 0, 4, 1, 0}, {2}},
            {{0, 0, 1, 0, 7, 1, 0}, {1}},
            {{2, 3, 1, 0, 0, 1, 0}, {0}},
            {{2, 3, 1, 1, 5, 0, 0}, {1}},
        };
        for (int[][] test : cases) {
            ScoreModel.Event event = new ScoreModel.Event();
            for (int i = 1; i + 2 < test[0].length; i += 3) {
                ScoreModel.Pitch pitch = new ScoreModel.Pitch();
                pitch.octave = 4 + test[0][i] / 7;
                pitch.step = test[0][i] % 7;
                pitch.alter = test[0][i + 1];
                pitch.accidentalWritten = test[0][i + 2] == 1;
                event.pitches.add(pitch);
            }
            int found = ScoreBuilder.accidentalColumns(event, test[0][0], 0);
            if (found != test[1][0])
                failures.add("accidental columns of " + java.util.Arrays.toString(test[0]) + ": " + test[1][0] +
                             " expected, found " + found);
        }
    }

    // The converter's XML reader on small texts: each gives the root's text content and attribute a, or the
    // refusal's words.
    private static void checkXmlReader(List<String> failures) {
        String deep = "<a>".repeat(XmlReader.MOST_DEPTH + 1) + "</a>".repeat(XmlReader.MOST_DEPTH + 1);
        Object[][] cases = {
            {"<r a='1 &amp; 2'>x<![CDATA[<y>]]>&#65;&#x42;&lt;<!-- c --><b>z</b></r>".getBytes(StandardCharsets.UTF_8),
             "x<y>AB<z|1 & 2"},
            {"<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e \"]>\">]><r a=\"&e;\">&e;t</r>".getBytes(StandardCharsets.UTF_8),
             "t|"},
            {"\uFEFF<r a='\u00e9'>\u266f</r>".getBytes(StandardCharsets.UTF_16LE), "\u266f|\u00e9"},
            {"<?xml version='1.0' encoding='ISO-8859-1'?><r>\u00e9</r>".getBytes(StandardCharsets.ISO_8859_1),
             "\u00e9|"},
            {"<r>\u00e9</r>".getBytes(StandardCharsets.ISO_8859_1), "not well-formed"},
            {"<?xml version='1.0' encoding='no-such-set'?><r/>".getBytes(StandardCharsets.UTF_8), "is unknown"},
            {"<r><b></r>".getBytes(StandardCharsets.UTF_8), "line 1: The element type \"b\" must be terminated"},
            {"<r a='1' a='2'/>".getBytes(StandardCharsets.UTF_8), "already specified"},
            {"<r>&#0;</r>".getBytes(StandardCharsets.UTF_8), "names no character"},
            {"<r/><s/>".getBytes(StandardCharsets.UTF_8), "trailing section"},
            {"text<r/>".getBytes(StandardCharsets.UTF_8), "prolog"},
            {"<r>\n\n<b a=1/></r>".getBytes(StandardCharsets.UTF_8), "line 3: Open quote"},
            {deep.getBytes(StandardCharsets.UTF_8), "nest deeper"},
        };
        for (Object[] test : cases) {
            String found;
            try {
                XmlElement root = XmlReader.parse((byte[]) test[0]);
                found = root.getTextContent() + "|" + root.getAttribute("a");
            } catch (ConversionException e) {
                found = e.getMessage();
            }
            if (!found.contains((String) test[1]))
                failures.add("XML reader: \"" + test[1] + "\" expected, found \"" + found + "\"");
        }
        // Characters XML does not allow, as a file from another program may hold them, are left out and named once.
        try {
            XmlElement root = XmlReader.parse("<r a='x\u0001'>\na\u0000b\uFFFF</r>".getBytes(StandardCharsets.UTF_8));
            String found = root.getTextContent() + "|" + root.getAttribute("a") + "|" + root.readNotes();
            String wanted = "\nab|x|[3 characters that XML does not allow (the first U+0001 in line 1) left out.]";
            if (!found.equals(wanted))
                failures.add("XML reader: \"" + wanted + "\" expected, found \"" + found + "\"");
        } catch (ConversionException e) {
            failures.add("XML reader: forbidden characters refused: " + e.getMessage());
        }
    }

    // The notes under the file's octave lines stand where the lines show them, and sound where the file has them:
    // the 8va's to its stop before the last note, the 15mb's to the end of its measure. Without the file's heights
    // the lines stand clear of the written notes: the 8va two spaces over its A5, the 15mb under its C4.
    private static void checkOctaveLines(Path file, List<String> failures) throws IOException {
        try {
            ScoreModel.Part part = MusicXmlReader.read(MusicXmlSource.fromBytes(Files.readAllBytes(file))).parts.get(0);
            List<OctaveLines.Span> spans = OctaveLines.spans(part);
            StringBuilder found = new StringBuilder();
            for (int sign : new int[] {-1, 1}) {
                OctaveLines.move(part, spans, sign);
                for (ScoreModel.Bar bar : part.bars)
                    for (ScoreModel.Event event : bar.events)
                        for (ScoreModel.Pitch pitch : event.pitches)
                            found.append("CDEFGAB".charAt(pitch.step)).append(pitch.octave).append(' ');
                found.append('|');
                for (OctaveLines.Span span : spans)
                    found.append(sign < 0 ? OctaveLines.clearHeight(part, span) + "|" : "");
            }
            if (!found.toString().equals("C5 D5 E5 F5 G5 A5 B5 C4 D4 |72|-168|C6 D6 E6 F6 G6 A6 B5 C2 D2 |"))
                failures.add("octave lines: " + found);
        } catch (ConversionException e) {
            failures.add("octave lines: " + e.getMessage());
        }
    }

    // The program's note-type table: its first type of a key plays it; lines out of range, not numbered or cut
    // short are passed over; a missing table gives no types.
    private static void checkPercussionTable(List<String> failures) {
        Percussion table = new Percussion();
        table.read("2345272431\n// comment\nGroup:1,0,Drums\n1,2,Acoustic Bass Drum,0,35,1\n9,2,Again,0,35\n" +
                   "8,8,Closed Hi-Hat%g,0,42,2\n5000,1,Too High,0,40\n3,1,Past The Keys,0,128\n4,1,Short\n" +
                   "x,1,Not Numbered,0,44\n6,4,Electric Snare,0,forty\n");
        String found = table.typeOfKey(35) + " " + table.typeOfKey(42) + " " + table.keyOfType(8) + " " +
                       table.keyOfType(9) + " " + table.nameOfType(8) + "|" + table.typeOfKey(40) + " " +
                       table.typeOfKey(128) + " " + table.keyOfType(4) + " " + table.typeOfKey(44) + " " +
                       table.keyOfType(6) + " " + Percussion.load("/nonexistent/PercNoteTypes.txt").typeOfKey(35);
        if (!found.equals("1 8 42 35 Closed Hi-Hat|0 0 -1 0 -1 0"))
            failures.add("percussion table: " + found);
    }

    // Every channel volume comes back from the percent written for it, a whole percent where one does; the
    // noteheads' characters name their heads.
    private static void checkVolumes(List<String> failures) {
        for (int volume = 0; volume <= Channels.MOST_VALUE; ++volume)
            if (Channels.levelOf(Channels.percentOf(volume)) != volume)
                failures.add("volume " + volume + " written as " + Channels.percentOf(volume));
        String found = MusicXmlWriter.decimalText(Channels.percentOf(81)) + " " +
                       MusicXmlWriter.decimalText(Channels.percentOf(50)) + " " +
                       MusicXmlWriter.decimalText(Channels.percentOf(101)) + " " + Percussion.headName(202) + " " +
                       Percussion.headChar("cross", ScoreModel.QUARTER) + " " + Percussion.headName(207);
        if (!found.equals("80 49.505 100 diamond 192 "))
            failures.add("volumes and heads: " + found);
    }

    private static void check(String name, String text, Path expected, boolean update, List<String> failures)
        throws IOException {
        Path file = expected.resolve(name + ".txt");
        if (update) {
            Files.createDirectories(expected);
            Files.write(file, text.getBytes(StandardCharsets.UTF_8));
            return;
        }
        String want = Files.exists(file) ? new String(Files.readAllBytes(file), StandardCharsets.UTF_8) : "";
        if (!want.equals(text)) {
            failures.add(name);
            System.out.println("--- " + name + " expected:\n" + want + "--- found:\n" + text);
        }
    }

    // The divisions and the notes' durations of a written score, in their order.
    // A value no note shows alone is written as the values that show it, a note's pieces tied: five sixteenths as
    // a quarter and a sixteenth; seven sixteenths and a dotted quarter as themselves. The accidentals the score
    // shows, a multimeasure rest and the naturals of a key change go out too (the file beside the others, for the
    // document types' check).
    private static void checkWrittenValues(Path written, List<String> failures) throws IOException {
        ScoreModel score = new ScoreModel();
        ScoreModel.Part part = new ScoreModel.Part();
        part.id = "P1";
        score.parts.add(part);
        ScoreModel.Bar bar = new ScoreModel.Bar();
        bar.number = "1";
        bar.beats = 6;
        bar.beatType = 4;
        bar.fifths = 0;
        part.bars.add(bar);
        int[][] values = {{1280, 1}, {1280, 0}, {1792, 1}, {1536, 0}};
        int at = 0;
        for (int[] value : values) {
            ScoreModel.Event event = new ScoreModel.Event();
            event.start = at;
            event.actual = event.notated = value[0];
            event.rest = value[1] == 1;
            if (!event.rest)
                event.pitches.add(new ScoreModel.Pitch());
            bar.events.add(event);
            at += value[0];
        }
        bar.fifths = 3;
        bar.events.get(1).pitches.get(0).accidentalShown = true;
        ScoreModel.Pitch flat = new ScoreModel.Pitch();
        flat.alter = -1;
        flat.accidentalShown = flat.accidentalParenthesized = true;
        bar.events.get(3).pitches.add(flat);
        ScoreModel.Bar rest = new ScoreModel.Bar();
        rest.number = "2";
        rest.fifths = 0;
        rest.beats = 6;
        rest.beatType = 4;
        rest.multipleRest = 4;
        part.bars.add(rest);
        try {
            byte[] text = MusicXmlWriter.text(score, 30);
            Files.write(written.resolve("written-values.musicxml"), text);
            String xml = new String(text, StandardCharsets.UTF_8);
            for (String line : new String[] {"<accidental cautionary=\"yes\">natural</accidental>",
                                             "<accidental cautionary=\"yes\" parentheses=\"yes\">flat</accidental>",
                                             "<cancel>3</cancel>", "<multiple-rest>4</multiple-rest>"})
                if (!xml.contains(line))
                    failures.add("the values' score written without " + line);
            StringBuilder shown = new StringBuilder();
            java.util.regex.Matcher note = java.util.regex.Pattern.compile("(?s)<note>(.*?)</note>").matcher(xml);
            while (note.find()) {
                String body = note.group(1);
                java.util.regex.Matcher type = java.util.regex.Pattern.compile("<type>([a-z0-9]+)<").matcher(body);
                shown.append(body.contains("<rest") ? " rest " : " C ").append(type.find() ? type.group(1) : "?");
                shown.append(".".repeat(body.split("<dot/>", -1).length - 1));
                if (body.contains("<tie type=\"stop\""))
                    shown.append(" <");
                if (body.contains("<tie type=\"start\""))
                    shown.append(" >");
            }
            String expected = " rest quarter rest 16th C quarter > C 16th < rest quarter.. C quarter. C quarter.";
            if (!shown.toString().equals(expected))
                failures.add("values written as" + shown);
        } catch (ConversionException e) {
            failures.add("the values' score: " + e.getMessage());
        }
    }

    // What the writer wrote of the scores of one notation each: the lines another editor reads them by.
    private static void checkWrittenNotations(Path written, List<String> failures) throws IOException {
        String[][] cases = {
            // Every accidental the page shows, none on a note tied over: in the notes' order, "-" for none.
            {"carried-accidentals", "accidentals natural - sharp natural flat natural - flat sharp"},
            // An editorial accidental in brackets stays editorial; a courtesy one is cautionary.
            {"accidentals", "<accidental bracket=\"yes\" editorial=\"yes\">sharp</accidental>",
             "<accidental cautionary=\"yes\">natural</accidental>", "<accidental>sharp</accidental>"},
            {"measure-rests", "<rest measure=\"yes\"/>", "no measure rest of a written value"},
            {"pedal-lines", "<pedal line=\"yes\" sign=\"no\" type=\"start\"/>",
             "<pedal line=\"yes\" sign=\"no\" type=\"change\"/>", "<pedal line=\"yes\" sign=\"no\" type=\"stop\"/>",
             "<pedal line=\"no\" sign=\"yes\" type=\"start\"/>", "<pedal line=\"no\" sign=\"yes\" type=\"stop\"/>",
             "<dashes number=\"1\" type=\"start\"/>", "<dashes number=\"1\" type=\"stop\"/>",
             "<bracket line-end=\"down\" line-type=\"solid\" number=\"2\" type=\"start\"/>"},
            {"word-fonts", "<words font-style=\"italic\" font-weight=\"normal\">dolce</words>",
             "<words font-style=\"normal\" font-weight=\"bold\">Solo</words>",
             "<words font-size=\"14\" font-style=\"italic\" font-weight=\"bold\">con fuoco</words>",
             "<words font-family=\"Arial\" font-style=\"italic\" font-weight=\"normal\">sotto voce</words>",
             "<words>pizz.</words>"},
            {"figured-bass", "<prefix>flat</prefix>", "<figure-number>7</figure-number>", "<suffix>slash</suffix>",
             "<prefix>sharp</prefix>", "no lyric"},
            {"credits", "<credit-type>title</credit-type>", "<credit-type>subtitle</credit-type>",
             "<credit-type>composer</credit-type>", "<credit-type>lyricist</credit-type>",
             "<credit-type>arranger</credit-type>", "<credit-type>rights</credit-type>"},
            {"lyric-texts", "<text>o mi</text>", "<text>well-a</text>", "<text>-</text>", "<text/>"},
            // The signs carried as words go out as their signs again.
            {"sign-words", "<pedal-step>C</pedal-step>", "<pedal-alter>1</pedal-alter>", "<damp/>", "<damp-all/>",
             "<eyeglasses/>", "<accordion-middle>2</accordion-middle>", "<accordion-low/>", "no words"},
            // A tempo mark's words, then its metronome mark, and the tempo it plays.
            {"directions", "<words font-size=\"14\" font-style=\"normal\" font-weight=\"bold\">Andante</words>",
             "<beat-unit>quarter</beat-unit>", "<beat-unit-dot/>", "<sound tempo=\"108\"/>"},
        };
        for (String[] test : cases) {
            String xml = Files.readString(written.resolve(test[0] + ".musicxml"));
            for (int k = 1; k < test.length; ++k) {
                String line = test[k];
                boolean holds;
                if (line.startsWith("accidentals ")) {
                    StringBuilder shown = new StringBuilder("accidentals");
                    java.util.regex.Matcher note =
                        java.util.regex.Pattern.compile("(?s)<note>(.*?)</note>").matcher(xml);
                    while (note.find()) {
                        java.util.regex.Matcher sign =
                            java.util.regex.Pattern.compile("<accidental>([a-z-]+)<").matcher(note.group(1));
                        shown.append(' ').append(sign.find() ? sign.group(1) : "-");
                    }
                    holds = shown.toString().equals(line);
                    line += " (written " + shown + ")";
                } else if (line.equals("no measure rest of a written value")) {
                    holds = !java.util.regex.Pattern.compile("(?s)<rest measure=\"yes\"/>(?:(?!</note>).)*<type>")
                                 .matcher(xml).find();
                } else if (line.equals("no words")) {
                    holds = !xml.contains("<words");
                } else if (line.equals("no lyric")) {
                    holds = !xml.contains("<lyric");
                } else {
                    holds = xml.contains(line);
                }
                if (!holds)
                    failures.add(test[0] + " written without " + line);
            }
        }
    }

    private static String durations(byte[] text) {
        String xml = new String(text, StandardCharsets.UTF_8);
        StringBuilder found = new StringBuilder();
        java.util.regex.Matcher divisions = java.util.regex.Pattern.compile("<divisions>([0-9]+)<").matcher(xml);
        found.append(divisions.find() ? divisions.group(1) : "none").append(':');
        java.util.regex.Matcher each = java.util.regex.Pattern.compile("<duration>([0-9]+)<").matcher(xml);
        while (each.find())
            found.append(' ').append(each.group(1));
        return found.toString();
    }

    private static byte[] zip(Object... entries) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            for (int i = 0; i + 1 < entries.length; i += 2) {
                zip.putNextEntry(new ZipEntry((String) entries[i]));
                zip.write((byte[]) entries[i + 1]);
                zip.closeEntry();
            }
        }
        return bytes.toByteArray();
    }

    static String dump(byte[] bytes) {
        try {
            return dump(MusicXmlReader.read(MusicXmlSource.fromBytes(bytes)));
        } catch (ConversionException e) {
            return "refused: " + e.getMessage() + "\n";
        }
    }

    // A volume or pan as written, "-" when not given.
    private static String level(double value) {
        return Double.isNaN(value) ? "-" : MusicXmlWriter.decimalText(value);
    }

    static String dump(ScoreModel score) {
        StringBuilder out = new StringBuilder();
        out.append("title \"").append(score.title).append("\" composer \"").append(score.composer).append("\"\n");
        if (!(score.subtitle + score.lyricist + score.arranger + score.rights).isEmpty())
            out.append("subtitle \"").append(score.subtitle).append("\" lyricist \"").append(score.lyricist)
                .append("\" arranger \"").append(score.arranger).append("\" rights \"").append(score.rights)
                .append("\"\n");
        if (score.staffHeight != 0)
            out.append("staff height ").append(score.staffHeight).append('\n');
        if (score.page != null)
            out.append("page ").append(score.page.width).append(" x ").append(score.page.height).append(" margins ")
                .append(score.page.top).append(' ').append(score.page.left).append(' ').append(score.page.bottom)
                .append(' ').append(score.page.right)
                .append(score.page.facing ? " odd pages " + score.page.oddTop + " " + score.page.oddLeft + " " +
                                                score.page.oddBottom + " " + score.page.oddRight
                                          : "")
                .append('\n');
        if (!score.staffDistances.isEmpty())
            out.append("staff distances ").append(score.staffDistances).append('\n');
        if (!Double.isNaN(score.systemDistance) || !Double.isNaN(score.topSystemDistance))
            out.append("system distance ").append(score.systemDistance).append(" top ")
                .append(score.topSystemDistance).append('\n');
        if (!Double.isNaN(score.firstSystemDistance))
            out.append("first system ").append(score.firstSystemDistance).append('\n');
        if (score.measureNumbering != null)
            out.append("measure numbering ").append(score.measureNumbering).append('\n');
        for (String warning : score.warnings)
            out.append("warning: ").append(warning).append('\n');
        for (ScoreModel.Group group : score.groups) {
            out.append("group ").append(group.first).append('-').append(group.last).append(' ').append(group.symbol);
            if (!group.name.isEmpty())
                out.append(" \"").append(group.name).append('"');
            if (!group.abbreviation.isEmpty())
                out.append(" abbreviated \"").append(group.abbreviation).append('"');
            if (group.barline)
                out.append(" barline");
            out.append(" (bracket ").append(ScoreBuilder.bracketOf(group.symbol)).append(")\n");
        }
        for (ScoreModel.Part part : score.parts) {
            out.append("part ").append(part.id).append(" \"").append(part.name).append("\" staves ")
                .append(part.staves);
            if (!part.staffDistances.isEmpty())
                out.append(" staff distances ").append(part.staffDistances);
            if (part.staves > 1 || !part.partSymbol.equals(ScoreModel.Group.BRACE))
                out.append(" joined by ").append(part.partSymbol).append(" (bracket ")
                    .append(ScoreBuilder.bracketOf(part.partSymbol)).append(')');
            if (!part.abbreviation.isEmpty())
                out.append(" abbreviated \"").append(part.abbreviation).append('"');
            if (part.transposeSteps != 0 || part.transposeSemitones != 0)
                out.append(" written ").append(part.transposeSteps).append(" steps ").append(part.transposeSemitones)
                    .append(" semitones from sounding");
            if (part.percussion)
                out.append(" percussion");
            if (!part.staffLines.isEmpty())
                out.append(" staff lines ").append(part.staffLines);
            if (part.tuning != null)
                out.append(" tuning ").append(java.util.Arrays.toString(part.tuning));
            for (Map.Entry<String, Integer> key : part.unpitchedKeys.entrySet())
                out.append(" instrument ").append(key.getKey()).append('=').append(key.getValue()).append(" \"")
                    .append(part.instrumentNames.getOrDefault(key.getKey(), "")).append('"');
            if (part.midi.given())
                out.append(" midi channel ").append(part.midi.channel).append(" program ").append(part.midi.program)
                    .append(" bank ").append(part.midi.bank).append(" volume ").append(level(part.midi.volume))
                    .append(" pan ").append(level(part.midi.pan));
            out.append('\n');
            for (ScoreModel.Bar bar : part.bars) {
                out.append("  measure ").append(bar.number);
                if (!Double.isNaN(bar.width))
                    out.append(" width ").append(bar.width);
                if (bar.fifths != null)
                    out.append(" key ").append(keyText(bar.fifths, bar.mode));
                for (Map.Entry<Integer, int[]> key : bar.staffKeys.entrySet())
                    out.append(" staff ").append(key.getKey()).append(" key ")
                        .append(keyText(key.getValue()[0], key.getValue()[1]));
                if (bar.beats != null)
                    out.append(" time ").append(bar.beats).append('/').append(bar.beatType);
                for (int[] group : bar.timeGroups)
                    out.append(" group ").append(java.util.Arrays.toString(group));
                if (!bar.timeSymbol.isEmpty())
                    out.append(" symbol ").append(bar.timeSymbol);
                if (bar.senzaMisura)
                    out.append(" senza-misura");
                if (bar.keyHidden)
                    out.append(" key-hidden");
                if (bar.timeHidden)
                    out.append(" time-hidden");
                for (Map.Entry<Integer, ScoreModel.Clef> clef : bar.clefs.entrySet())
                    out.append(" clef ").append(clef.getKey()).append('=').append(clef.getValue().sign)
                        .append(clef.getValue().line).append(clef.getValue().octaveChange != 0
                                                             ? "^" + clef.getValue().octaveChange : "")
                        .append(" (").append(Clefs.index(clef.getValue())).append(')');
                if (bar.transposition != null)
                    out.append(" written ").append(bar.transposition[0]).append(" steps ")
                        .append(bar.transposition[1]).append(" semitones from sounding");
                if (bar.multipleRest > 0)
                    out.append(" multiple-rest ").append(bar.multipleRest);
                if (bar.repeatForward)
                    out.append(" repeat-forward");
                if (bar.repeatBackward)
                    out.append(" repeat-backward");
                if (bar.repeatTimes > 0)
                    out.append(" times ").append(bar.repeatTimes);
                if (!bar.ending.isEmpty())
                    out.append(" ending ").append(bar.ending).append(" passes ").append(bar.endingPasses);
                if (!bar.endingClose.isEmpty())
                    out.append(" ending-").append(bar.endingClose);
                if (!bar.barStyle.isEmpty())
                    out.append(" bar ").append(bar.barStyle);
                if (bar.newSystem)
                    out.append(" new-system");
                if (bar.newPage)
                    out.append(" new-page");
                for (ScoreModel.ClefChange change : bar.clefChanges)
                    out.append(" clef ").append(change.staff).append('=').append(change.clef.sign)
                        .append(change.clef.line).append(" at ").append(change.start).append(" (")
                        .append(Clefs.index(change.clef)).append(')');
                out.append('\n');
                for (ScoreModel.Direction direction : bar.directions) {
                    out.append("    ").append(direction.kind).append(" staff ").append(direction.staff).append(" at ")
                        .append(direction.start).append(direction.below ? " below" : " above");
                    if (!direction.text.isEmpty())
                        out.append(" \"").append(direction.text).append('"');
                    if (!direction.font.isEmpty())
                        out.append(" font ").append(direction.font);
                    if (!direction.enclosure.equals(ScoreModel.Direction.NO_ENCLOSURE))
                        out.append(" enclosed ").append(direction.enclosure);
                    if (direction.perMinute > 0)
                        out.append(" beat ").append(direction.beat).append(" = ").append(direction.perMinute)
                            .append(direction.parentheses ? " in parentheses" : "");
                    if (direction.soundTempo > 0)
                        out.append(" plays ").append(direction.soundTempo);
                    if (direction.velocity > 0)
                        out.append(" velocity ").append(direction.velocity);
                    if (!direction.wedge.isEmpty())
                        out.append(' ').append(direction.wedge).append(' ').append(direction.number);
                    if (direction.kind.equals(ScoreModel.Direction.LINE))
                        out.append(direction.stops ? " stop" : " start").append(direction.dashed ? " dashed" : "")
                            .append(" hook ").append(direction.hook).append(' ').append(direction.number);
                    if (direction.kind.equals(ScoreModel.Direction.OCTAVE))
                        out.append(direction.stops ? " stop" : " octaves " + direction.octaves).append(' ')
                            .append(direction.number);
                    if (direction.y != ScoreModel.NO_PLACE)
                        out.append(" height ").append(direction.y);
                    if (direction.xOffset != 0)
                        out.append(" moved ").append(direction.xOffset);
                    out.append('\n');
                }
                for (ScoreModel.Jump jump : bar.jumps) {
                    out.append("    ").append(jump.kind);
                    if (!jump.name.isEmpty())
                        out.append(" name ").append(jump.name);
                    if (!jump.text.isEmpty())
                        out.append(" \"").append(jump.text).append('"');
                    out.append('\n');
                }
                for (ScoreModel.Harmony chord : bar.harmonies) {
                    out.append("    chord staff ").append(chord.staff).append(" at ").append(chord.start).append(' ');
                    if (!chord.kind.equals(Harmonies.NONE))
                        out.append("CDEFGAB".charAt(chord.rootStep)).append(chord.rootAlter).append(' ');
                    out.append(chord.kind);
                    for (int[] degree : chord.degrees)
                        out.append(new String[] {" add ", " alter ", " subtract "}[degree[2]]).append(degree[0])
                            .append(degree[1] > 0 ? "+" + degree[1] : degree[1] < 0 ? "" + degree[1] : "");
                    if (!chord.degrees.isEmpty() || Harmonies.librarySuffix(chord) < 0)
                        out.append(" shown \"").append(Harmonies.suffixText(chord)).append("\" plays ")
                            .append(java.util.Arrays.toString(Harmonies.notes(chord)));
                    if (chord.bassStep >= 0)
                        out.append(" bass ").append("CDEFGAB".charAt(chord.bassStep)).append(chord.bassAlter);
                    if (chord.frame != null) {
                        out.append(" frame ").append(chord.frame.strings).append(" strings ")
                            .append(chord.frame.frets).append(" frets from ").append(chord.frame.firstFret);
                        for (int[] note : chord.frame.notes)
                            out.append(' ').append(note[0]).append('/').append(note[1])
                                .append(note[2] != 0 ? "f" + note[2] : "");
                        for (int[] barre : chord.frame.barres)
                            out.append(" barre ").append(barre[0]).append('-').append(barre[1]).append('/')
                                .append(barre[2]);
                    }
                    out.append('\n');
                }
                for (ScoreModel.Event event : bar.events) {
                    out.append("    staff ").append(event.staff).append(" voice ").append(event.voice).append(" at ")
                        .append(event.start).append(" lasts ").append(event.actual).append(" written ")
                        .append(event.notated);
                    if (event.grace)
                        out.append(" grace");
                    if (!event.stem.isEmpty())
                        out.append(" stem ").append(event.stem);
                    if (event.hidden)
                        out.append(" hidden");
                    if (event.cue)
                        out.append(" cue");
                    if (event.cueSized)
                        out.append(" cue-sized");
                    if (event.tupletActual != event.tupletNormal)
                        out.append(" tuplet ").append(event.tupletActual).append(':').append(event.tupletNormal)
                            .append(event.tupletStart ? " start" : "").append(event.tupletStop ? " stop" : "");
                    if (!event.tupletBracket.isEmpty())
                        out.append(" bracket ").append(event.tupletBracket);
                    if (event.restPlace != null)
                        out.append(" on ").append("CDEFGAB".charAt(event.restPlace.step)).append(event.restPlace.octave);
                    if (event.rest)
                        out.append(event.measureRest ? " measure-rest" : " rest");
                    else if (event.notated < ScoreModel.QUARTER && event.beamStart)
                        out.append(" beam");
                    if (event.beamBreaks != 0)
                        out.append(" breaks ").append(Integer.toBinaryString(event.beamBreaks));
                    for (ScoreModel.Pitch pitch : event.pitches) {
                        out.append(' ').append("CDEFGAB".charAt(pitch.step));
                        for (int a = 0; a < Math.abs(pitch.alter); ++a)
                            out.append(pitch.alter > 0 ? '#' : 'b');
                        out.append(pitch.octave);
                        if (pitch.accidentalShown)
                            out.append(pitch.accidentalBracketed       ? "[!]"
                                       : pitch.accidentalParenthesized ? "(!)"
                                                                       : "!")
                                .append(pitch.accidentalEditorial ? "ed" : "");
                        if (pitch.tieStop)
                            out.append("<");
                        if (pitch.tieStart)
                            out.append(">");
                        if (pitch.percussionKey >= 0)
                            out.append("/key").append(pitch.percussionKey);
                        if (pitch.head != 0)
                            out.append("/head").append(pitch.head);
                        if (pitch.string != 0)
                            out.append("/string").append(pitch.string).append("fret").append(pitch.fret);
                    }
                    for (String line : event.lineStarts) {
                        out.append(" line-start ").append(line);
                        ScoreModel.LineLook look = event.lineLooks.get(line);
                        if (look != null)
                            out.append(' ').append(look.type()).append(look.text().isEmpty() ? "" : " \"" + look.text() + "\"");
                    }
                    for (String line : event.lineStops)
                        out.append(" line-stop ").append(line);
                    if (event.tremoloBetween)
                        out.append(" tremolo-between");
                    if (event.crossStaves != 0)
                        out.append(" across ").append(event.crossStaves);
                    for (Integer slur : event.slurStops)
                        out.append(" slur-stop ").append(slur);
                    for (Integer slur : event.slurStarts) {
                        out.append(" slur-start ").append(slur);
                        Integer side = event.slurSides.get(slur);
                        if (side != null)
                            out.append(side == ScoreModel.ABOVE ? " above" : " below");
                    }
                    for (String mark : event.articulations)
                        out.append(' ').append(mark);
                    for (Map.Entry<Integer, ScoreModel.Syllable> lyric : event.lyrics.entrySet())
                        out.append(" verse ").append(lyric.getKey()).append(" \"").append(lyric.getValue().text)
                            .append("\" ").append(lyric.getValue().syllabic)
                            .append(lyric.getValue().extend ? " extended" : "")
                            .append(lyric.getValue().y != ScoreModel.NO_PLACE ? " at " + lyric.getValue().y : "");
                    out.append('\n');
                }
            }
        }
        return out.toString();
    }
}
