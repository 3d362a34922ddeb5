package com.velmora.scorvotools;

import java.util.List;

// Chord symbols: MusicXML's chord kinds and the suffixes of the chord library a new document holds, which are
// numbered from 1 in this order. A major chord has no suffix.
final class Harmonies {
    static final int CHORD = 0x53444368;
    // The root's (and the bass's) word: a degree of the key in bits 0-4, a signed alteration in bits 8-11.
    static final int DEGREE_MASK = 0x001F, ALTERATION_MASK = 0x0F00, ALTERATION_SHIFT = 8;
    // The root is played and shown, the chord played and its suffix shown; the bass played and shown.
    static final int SHOWN_AND_PLAYED = 0x20E0 | 0x0040, BASS_SHOWN_AND_PLAYED = 0x0060;
    static final int NO_CHORD = 0x0100;
    static final short POSITION_ABOVE = 12, LINE_ABOVE = 0, FULL_SIZE = 100;
    // The most chord symbols a measure's staff keeps.
    static final int MOST_IN_MEASURE = 64;

    // {MusicXML kind, the library's suffix}; the suffix's number is its place among the library's.
    private static final List<String[]> KINDS = List.of(
        new String[] {"minor", "m"}, new String[] {"dominant", "7"}, new String[] {"minor-seventh", "m7"},
        new String[] {"major-seventh", "maj7"}, new String[] {"suspended-fourth", "sus4"},
        new String[] {"dominant-suspended-fourth", "7sus4"}, new String[] {"major-sixth", "6"},
        new String[] {"minor-sixth", "m6"}, new String[] {"dominant-ninth", "9"}, new String[] {"added-ninth", "add9"},
        new String[] {"augmented", "aug"}, new String[] {"diminished", "dim"},
        new String[] {"diminished-seventh", "dim7"}, new String[] {"half-diminished", "m7b5"},
        new String[] {"augmented-seventh", "7#5"}, new String[] {"dominant-sharp-ninth", "7#9"},
        new String[] {"dominant-flat-ninth", "7b9"}, new String[] {"major-ninth", "maj9"},
        new String[] {"minor-ninth", "m9"}, new String[] {"suspended-second", "sus2"});
    static final String MAJOR = "major", NONE = "none";
    // The other kinds MusicXML names: the suffix a chord of the kind shows where the library has none.
    private static final java.util.Map<String, String> OTHER_KINDS = java.util.Map.ofEntries(
        java.util.Map.entry("major-minor", "m(maj7)"), java.util.Map.entry("dominant-11th", "11"),
        java.util.Map.entry("major-11th", "maj11"), java.util.Map.entry("minor-11th", "m11"),
        java.util.Map.entry("dominant-13th", "13"), java.util.Map.entry("major-13th", "maj13"),
        java.util.Map.entry("minor-13th", "m13"), java.util.Map.entry("Neapolitan", "N"),
        java.util.Map.entry("Italian", "It+6"), java.util.Map.entry("French", "Fr+6"),
        java.util.Map.entry("German", "Ger+6"), java.util.Map.entry("pedal", "ped"), java.util.Map.entry("power", "5"),
        java.util.Map.entry("Tristan", "Tristan"), java.util.Map.entry("other", ""));
    // The semitones above the root each kind plays.
    private static final java.util.Map<String, int[]> NOTES = java.util.Map.ofEntries(
        java.util.Map.entry(MAJOR, new int[] {4, 7}), java.util.Map.entry("minor", new int[] {3, 7}),
        java.util.Map.entry("augmented", new int[] {4, 8}), java.util.Map.entry("diminished", new int[] {3, 6}),
        java.util.Map.entry("dominant", new int[] {4, 7, 10}), java.util.Map.entry("major-seventh", new int[] {4, 7, 11}),
        java.util.Map.entry("minor-seventh", new int[] {3, 7, 10}),
        java.util.Map.entry("diminished-seventh", new int[] {3, 6, 9}),
        java.util.Map.entry("augmented-seventh", new int[] {4, 8, 10}),
        java.util.Map.entry("half-diminished", new int[] {3, 6, 10}),
        java.util.Map.entry("major-minor", new int[] {3, 7, 11}), java.util.Map.entry("major-sixth", new int[] {4, 7, 9}),
        java.util.Map.entry("minor-sixth", new int[] {3, 7, 9}),
        java.util.Map.entry("dominant-ninth", new int[] {4, 7, 10, 14}),
        java.util.Map.entry("major-ninth", new int[] {4, 7, 11, 14}),
        java.util.Map.entry("minor-ninth", new int[] {3, 7, 10, 14}),
        java.util.Map.entry("dominant-11th", new int[] {4, 7, 10, 14, 17}),
        java.util.Map.entry("major-11th", new int[] {4, 7, 11, 14, 17}),
        java.util.Map.entry("minor-11th", new int[] {3, 7, 10, 14, 17}),
        java.util.Map.entry("dominant-13th", new int[] {4, 7, 10, 14, 21}),
        java.util.Map.entry("major-13th", new int[] {4, 7, 11, 14, 21}),
        java.util.Map.entry("minor-13th", new int[] {3, 7, 10, 14, 21}),
        java.util.Map.entry("suspended-second", new int[] {2, 7}),
        java.util.Map.entry("suspended-fourth", new int[] {5, 7}),
        java.util.Map.entry("dominant-suspended-fourth", new int[] {5, 7, 10}),
        java.util.Map.entry("added-ninth", new int[] {4, 7, 14}),
        java.util.Map.entry("dominant-sharp-ninth", new int[] {4, 7, 10, 15}),
        java.util.Map.entry("dominant-flat-ninth", new int[] {4, 7, 10, 13}),
        java.util.Map.entry("Neapolitan", new int[] {4, 7}), java.util.Map.entry("Italian", new int[] {4, 10}),
        java.util.Map.entry("French", new int[] {4, 6, 10}), java.util.Map.entry("German", new int[] {4, 7, 10}),
        java.util.Map.entry("pedal", new int[] {}), java.util.Map.entry("power", new int[] {7}),
        java.util.Map.entry("Tristan", new int[] {3, 6, 10}), java.util.Map.entry("other", new int[] {4, 7}));
    // A degree's semitones above the root as chord symbols count them (a seventh is the dominant's).
    private static final int[] DEGREE_SEMITONES = {0, 0, 2, 4, 5, 7, 9, 10};
    static final int MOST_DEGREES = 8;

    private Harmonies() {
    }

    // The suffix of a kind: 0 for major and for kinds the library lacks.
    static short suffix(String kind) {
        for (int i = 0; i < KINDS.size(); ++i)
            if (KINDS.get(i)[0].equals(kind))
                return (short) (i + 1);
        return 0;
    }

    static boolean known(String kind) {
        return kind.equals(MAJOR) || kind.equals(NONE) || suffix(kind) != 0 || OTHER_KINDS.containsKey(kind);
    }

    // A chord's own suffix: the library's where it has the kind and no degree changes it (0 for a plain major
    // chord), else -1.
    static int librarySuffix(ScoreModel.Harmony chord) {
        if (!chord.degrees.isEmpty() || OTHER_KINDS.containsKey(chord.kind))
            return -1;
        return suffix(chord.kind);
    }

    // The text of a chord's suffix: its kind's, then each degree added ("add9", "#11"), altered ("#5") or left out
    // ("no5").
    static String suffixText(ScoreModel.Harmony chord) {
        StringBuilder text = new StringBuilder();
        int library = suffix(chord.kind);
        text.append(library > 0 ? KINDS.get(library - 1)[1] : OTHER_KINDS.getOrDefault(chord.kind, ""));
        // A seventh chord with natural ninths, elevenths or thirteenths added is named by the highest of them, which
        // implies those below it ("7sus4" with a ninth is "9sus4").
        int extension = 0;
        if (text.length() > 0 && text.charAt(0) == '7')
            for (int[] degree : chord.degrees)
                if (degree[2] == ScoreModel.Harmony.ADD && degree[1] == 0 && EXTENSIONS.contains(degree[0]))
                    extension = Math.max(extension, degree[0]);
        if (extension > 0)
            text.replace(0, 1, Integer.toString(extension));
        for (int[] degree : chord.degrees) {
            if (extension > 0 && degree[2] == ScoreModel.Harmony.ADD && degree[1] == 0 && EXTENSIONS.contains(degree[0])
                && degree[0] <= extension)
                continue;
            String sign = degree[1] > 0 ? "#".repeat(degree[1]) : "b".repeat(-degree[1]);
            // An added degree shows "add" when it is natural; altered, its sign says it ("7b9", "maj7#11").
            if (degree[2] == ScoreModel.Harmony.ADD && degree[1] == 0)
                text.append("add").append(degree[0]);
            else if (degree[2] == ScoreModel.Harmony.ADD)
                text.append(sign).append(degree[0]);
            else if (degree[2] == ScoreModel.Harmony.ALTER)
                text.append(sign).append(degree[0]);
            else
                text.append("no").append(degree[0]);
        }
        return text.toString();
    }

    // {kind, added degree, its alteration, the kind they make}: a seventh or ninth added to a chord names the chord
    // musicians read ("sus4" with a seventh is "7sus4"), so that its suffix is the library's and not "sus4add7".
    private static final Object[][] FOLDS = {
        {MAJOR, 7, 0, "dominant"}, {MAJOR, 7, 1, "major-seventh"}, {MAJOR, 9, 0, "added-ninth"},
        {"minor", 7, 0, "minor-seventh"}, {"minor", 7, 1, "major-minor"}, {"minor", 6, 0, "minor-sixth"},
        {MAJOR, 6, 0, "major-sixth"}, {"suspended-fourth", 7, 0, "dominant-suspended-fourth"},
        {"diminished", 7, -1, "diminished-seventh"}, {"diminished", 7, 0, "half-diminished"},
        {"augmented", 7, 0, "augmented-seventh"}, {"dominant", 9, 0, "dominant-ninth"},
        {"dominant", 9, -1, "dominant-flat-ninth"}, {"dominant", 9, 1, "dominant-sharp-ninth"},
        {"major-seventh", 9, 0, "major-ninth"}, {"minor-seventh", 9, 0, "minor-ninth"}};

    // Folds the lowest degree into the chord's kind while it is an added one that makes a known kind; the others
    // stay degrees, shown after the kind's suffix in their order ("7#5#9" keeps its fifth before its ninth).
    static void foldDegrees(ScoreModel.Harmony chord) {
        while (!chord.degrees.isEmpty()) {
            int[] lowest = java.util.Collections.min(chord.degrees, java.util.Comparator.comparingInt(d -> d[0]));
            String kind = null;
            if (lowest[2] == ScoreModel.Harmony.ADD)
                for (Object[] fold : FOLDS)
                    if (fold[0].equals(chord.kind) && (int) fold[1] == lowest[0] && (int) fold[2] == lowest[1])
                        kind = (String) fold[3];
            if (kind == null)
                return;
            chord.kind = kind;
            chord.degrees.remove(lowest);
        }
    }

    private static final java.util.Set<Integer> EXTENSIONS = java.util.Set.of(9, 11, 13);

    // The semitones above the root the chord plays, in rising order.
    static int[] notes(ScoreModel.Harmony chord) {
        java.util.TreeSet<Integer> notes = new java.util.TreeSet<>();
        for (int note : NOTES.getOrDefault(chord.kind, new int[] {4, 7}))
            notes.add(note);
        for (int[] degree : chord.degrees) {
            int natural = degreeSemitones(degree[0]);
            // The degree's note as the kind has it: the natural one or a semitone either side.
            if (degree[2] != ScoreModel.Harmony.ADD)
                for (int near = natural - 1; near <= natural + 1; ++near)
                    notes.remove(near);
            if (degree[2] != ScoreModel.Harmony.SUBTRACT && natural + degree[1] > 0)
                notes.add(natural + degree[1]);
        }
        int[] found = new int[notes.size()];
        int i = 0;
        for (int note : notes)
            found[i++] = note;
        return found;
    }

    // The kind and degrees that play these semitones above the root (rising, the root left out) with the fewest
    // degrees, the simpler kind first; null when none does. A note the kind lacks is added as the degree it lies
    // on (a ninth, eleventh or thirteenth above the octave); a note of the kind missing is left out, or altered to
    // a note the kind lacks a semitone from it.
    static ScoreModel.Harmony fromNotes(int[] notes) {
        java.util.TreeSet<Integer> want = new java.util.TreeSet<>();
        for (int note : notes)
            if (note > 0 && note % 12 != 0)
                want.add(note);
        List<String> kinds = new java.util.ArrayList<>();
        kinds.add(MAJOR);
        for (String[] kind : KINDS)
            kinds.add(kind[0]);
        // The augmented sixths, the Neapolitan and the Tristan chord are names of a chord's place in a key, never
        // what its notes alone say.
        for (String kind : new java.util.TreeSet<>(NOTES.keySet()))
            if (!kinds.contains(kind) && !CONTEXT_KINDS.contains(kind))
                kinds.add(kind);
        ScoreModel.Harmony best = null;
        for (String kind : kinds) {
            ScoreModel.Harmony chord = new ScoreModel.Harmony();
            chord.kind = kind;
            java.util.TreeSet<Integer> extra = new java.util.TreeSet<>(want);
            java.util.List<Integer> missing = new java.util.ArrayList<>();
            for (int note : NOTES.get(kind))
                if (!extra.remove(note))
                    missing.add(note);
            for (int note : missing) {
                int degree = degreeOf(note), natural = degreeSemitones(degree);
                Integer altered = null;
                for (int near = natural - 1; near <= natural + 1 && altered == null; ++near)
                    if (near != note && extra.contains(near) && degreeOf(near) == degree)
                        altered = near;
                if (altered != null) {
                    extra.remove(altered);
                    chord.degrees.add(new int[] {degree, altered - natural, ScoreModel.Harmony.ALTER});
                } else {
                    chord.degrees.add(new int[] {degree, 0, ScoreModel.Harmony.SUBTRACT});
                }
            }
            for (int note : extra) {
                int degree = degreeOf(note);
                chord.degrees.add(new int[] {degree, note - degreeSemitones(degree), ScoreModel.Harmony.ADD});
            }
            if (chord.degrees.size() > MOST_DEGREES || !java.util.Arrays.equals(notes(chord), toArray(want)))
                continue;
            if (best == null || chord.degrees.size() < best.degrees.size())
                best = chord;
        }
        return best;
    }

    private static final java.util.Set<String> CONTEXT_KINDS =
        java.util.Set.of("Neapolitan", "Italian", "French", "German", "Tristan", "pedal", "other");

    // The degree a note a number of semitones above the root stands on: seconds to sevenths in the first octave,
    // ninths, elevenths and thirteenths above it.
    private static final int[] DEGREE_OF = {1, 2, 2, 3, 3, 4, 5, 5, 5, 6, 7, 7, 8, 9, 9, 9, 11, 11, 11, 13, 13, 13, 13, 13};

    static int degreeOf(int semitones) {
        return DEGREE_OF[Math.floorMod(semitones, DEGREE_OF.length)];
    }

    private static int[] toArray(java.util.Collection<Integer> values) {
        int[] array = new int[values.size()];
        int i = 0;
        for (int value : values)
            array[i++] = value;
        return array;
    }

    // The suffix text of a library kind; null for another number.
    static String libraryText(int suffix) {
        return suffix >= 1 && suffix <= KINDS.size() ? KINDS.get(suffix - 1)[1] : null;
    }

    // The kind a suffix text names, by the library's texts and those of MusicXML's other kinds; null for none.
    static String kindOfText(String text) {
        for (String[] kind : KINDS)
            if (kind[1].equals(text))
                return kind[0];
        for (java.util.Map.Entry<String, String> kind : OTHER_KINDS.entrySet())
            if (!kind.getValue().isEmpty() && kind.getValue().equals(text))
                return kind.getKey();
        return text.isEmpty() ? MAJOR : null;
    }

    static int degreeSemitones(int degree) {
        int octaves = (degree - 1) / 7, inOctave = (degree - 1) % 7 + 1;
        return 12 * octaves + DEGREE_SEMITONES[inOctave];
    }

    // The kind of a suffix; major for none or one of no kind.
    static String kind(int suffix) {
        return suffix >= 1 && suffix <= KINDS.size() ? KINDS.get(suffix - 1)[0] : MAJOR;
    }

    // A note of the chord (step 0-6 from C, alteration) as the word of the key's degree.
    static int word(int step, int alter, int fifths, int mode) {
        int degree = Math.floorMod(step - Keys.tonic(fifths, mode), 7);
        int alteration = alter - Keys.alteration(step, fifths, mode);
        return degree | ((alteration << ALTERATION_SHIFT) & ALTERATION_MASK);
    }

    // The step (0-6 from C) and alteration of a word in the key.
    static int[] note(int word, int fifths, int mode) {
        int step = Math.floorMod((word & DEGREE_MASK) + Keys.tonic(fifths, mode), 7);
        int alteration = (word & ALTERATION_MASK) >> ALTERATION_SHIFT;
        if (alteration >= 8)
            alteration -= 16;
        return new int[] {step, alteration + Keys.alteration(step, fifths, mode)};
    }
}
