package com.velmora.scorvotools;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

// The converter's MusicXML reader on its corpus and on inputs changed from it (bytes flipped, cut, repeated, the
// words of the format put in, the whole packed as a compressed file): every input gives a model within the
// program's bounds or a refusal with its message, never another failure. The changes follow a fixed seed, so a
// run repeats; the corpus keeps every input that once broke the reader.
public final class MusicXmlFuzz {
    private static final String[] WORDS = {"<note>", "</note>", "<chord/>", "<backup><duration>", "<duration>",
                                           "</duration>", "<divisions>0</divisions>", "<voice>", "<staff>9</staff>",
                                           "<alter>-99</alter>", "<octave>", "&amp;", "<!DOCTYPE x [<!ENTITY e 'e'>]>",
                                           "<time-modification><actual-notes>64</actual-notes>", "<grace/>",
                                           "<measure number=\"\">", "<part id=\"P1\">", "99999999999", "-1", "\u0000",
                                           "<direction><direction-type>", "<offset>-99999</offset>",
                                           "<wedge type=\"stop\" number=\"99\"/>", "<per-minute>", "<sound tempo=\"",
                                           "<articulations>", "<other-dynamics>", "<chromatic>99</chromatic>",
                                           "<diatonic>-14</diatonic>", "<root-step>",
                                           "<ending number=\"1-999\" type=\"start\"/>", "<repeat times=\"",
                                           "<sound dynamics=\"", "<attributes><clef number=\"4\"><sign>F</sign>",
                                           "<part-group type=\"start\" number=\"", "<part-group type=\"stop\"/>",
                                           "<degree-value>", "<multiple-rest>", "<key number=\"", "<figure-number>",
                                           "<senza-misura/>", "<beats>3+", "<beat-type>", "<tremolo type=\"start\">",
                                           "<lyric number=\"", "<elision/>", "<octave-change>", "<octave-shift size=\""};
    private static final int CHANGES_PER_INPUT = 200;

    private MusicXmlFuzz() {
    }

    public static void main(String[] arguments) throws IOException {
        List<Path> corpus = new ArrayList<>();
        try (Stream<Path> listing = Files.list(Paths.get(arguments[0]))) {
            listing.sorted().forEach(corpus::add);
        }
        Random random = new Random(20121220L);
        int runs = 0;
        for (Path file : corpus) {
            byte[] seed = Files.readAllBytes(file);
            run(seed, file.toString());
            run(pack(seed), file + " packed");
            for (int i = 0; i < CHANGES_PER_INPUT; ++i) {
                byte[] changed = change(seed, random);
                run(changed, file + " change " + i);
                if (i % 20 == 0)
                    run(pack(changed), file + " packed change " + i);
                ++runs;
            }
        }
        System.out.println(corpus.size() + " inputs and " + runs + " changes of them read");
    }

    private static void run(byte[] input, String name) {
        try {
            ScoreModel score = MusicXmlReader.read(MusicXmlSource.fromBytes(input));
            check(score, name);
        } catch (ConversionException e) {
            if (e.getMessage() == null || e.getMessage().isEmpty())
                fail(name, "a refusal without a message");
        } catch (RuntimeException | StackOverflowError e) {
            fail(name, e.toString());
        }
    }

    private static void check(ScoreModel score, String name) {
        if (score.measureCount() < 1 || score.measureCount() > MusicXmlReader.MOST_MEASURES)
            fail(name, "a score of " + score.measureCount() + " measures");
        if (score.parts.size() > MusicXmlReader.MOST_PARTS)
            fail(name, "a score of " + score.parts.size() + " parts");
        for (ScoreModel.Part part : score.parts) {
            if (part.staves < 1 || part.staves > MusicXmlReader.MOST_STAVES_IN_PART)
                fail(name, "a part of " + part.staves + " staves");
            for (ScoreModel.Bar bar : part.bars) {
                if (bar.directions.size() > MusicXmlReader.MOST_DIRECTIONS)
                    fail(name, "a measure of " + bar.directions.size() + " directions");
                if (bar.clefChanges.size() > MusicXmlReader.MOST_CLEF_CHANGES)
                    fail(name, "a measure of " + bar.clefChanges.size() + " clef changes");
                for (ScoreModel.ClefChange change : bar.clefChanges)
                    if (change.start <= 0 || change.start > MusicXmlReader.MOST_MEASURE_LENGTH || change.staff < 1 ||
                        change.staff > part.staves)
                        fail(name, "a clef change at " + change.start + " on staff " + change.staff);
                if (bar.repeatTimes < 0 || bar.repeatTimes > MusicXmlReader.MOST_PASSES ||
                    bar.endingPasses.size() > MusicXmlReader.MOST_PASSES)
                    fail(name, "a repeat of " + bar.repeatTimes + " times or " + bar.endingPasses.size() + " passes");
                for (Integer pass : bar.endingPasses)
                    if (pass < 1 || pass > MusicXmlReader.MOST_PASSES)
                        fail(name, "an ending of pass " + pass);
                for (ScoreModel.Direction direction : bar.directions)
                    if (direction.start < 0 || direction.start > MusicXmlReader.MOST_MEASURE_LENGTH ||
                        direction.text.length() > MusicXmlReader.MOST_TEXT ||
                        direction.perMinute > MusicXmlReader.MOST_PER_MINUTE ||
                        direction.soundTempo > MusicXmlReader.MOST_PER_MINUTE || direction.number < 1 ||
                        direction.number > MusicXmlReader.MOST_WEDGES || direction.velocity < 0 ||
                        direction.velocity > 127)
                        fail(name, "a direction at " + direction.start + " of \"" + direction.text + "\"");
                for (ScoreModel.Event event : bar.events) {
                    if (event.articulations.size() > Articulations.MOST_ON_NOTE)
                        fail(name, "a note of " + event.articulations.size() + " marks");
                    if (event.pitches.size() > MusicXmlReader.MOST_NOTES_IN_CHORD)
                        fail(name, "a chord of " + event.pitches.size() + " notes");
                    if (event.start < 0 || event.actual < 0 || event.start > MusicXmlReader.MOST_MEASURE_LENGTH)
                        fail(name, "a note at " + event.start + " lasting " + event.actual);
                    if (event.notated < 0 || event.notated > MusicXmlReader.MOST_NOTATED)
                        fail(name, "a note written " + event.notated + " long");
                    if (event.staff < 1 || event.staff > part.staves)
                        fail(name, "a note on staff " + event.staff + " of " + part.staves);
                    for (ScoreModel.Pitch pitch : event.pitches)
                        if (pitch.step < 0 || pitch.step > 6 || Math.abs(pitch.alter) > 3)
                            fail(name, "a pitch of step " + pitch.step + " altered " + pitch.alter);
                }
            }
        }
    }

    private static void fail(String name, String what) {
        System.out.println("FAILED on " + name + ": " + what);
        System.exit(1);
    }

    private static byte[] change(byte[] seed, Random random) {
        byte[] bytes = seed.clone();
        switch (random.nextInt(4)) {
        case 0:
            for (int n = 1 + random.nextInt(8); n > 0 && bytes.length > 0; --n)
                bytes[random.nextInt(bytes.length)] = (byte) random.nextInt(256);
            return bytes;
        case 1:
            return java.util.Arrays.copyOf(bytes, random.nextInt(bytes.length + 1));
        case 2: {
            int from = random.nextInt(bytes.length + 1), to = from + random.nextInt(bytes.length - from + 1);
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            out.write(bytes, 0, to);
            for (int n = random.nextInt(4); n >= 0; --n)
                out.write(bytes, from, to - from);
            out.write(bytes, to, bytes.length - to);
            return out.toByteArray();
        }
        default: {
            int at = random.nextInt(bytes.length + 1);
            byte[] word = WORDS[random.nextInt(WORDS.length)].getBytes(StandardCharsets.UTF_8);
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            out.write(bytes, 0, at);
            out.write(word, 0, word.length);
            out.write(bytes, at, bytes.length - at);
            return out.toByteArray();
        }
        }
    }

    private static byte[] pack(byte[] score) {
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
                zip.putNextEntry(new ZipEntry("score.xml"));
                zip.write(score);
                zip.closeEntry();
            }
            return bytes.toByteArray();
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }
}
