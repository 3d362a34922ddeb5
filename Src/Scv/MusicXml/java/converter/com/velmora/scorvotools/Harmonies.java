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
        return kind.equals(MAJOR) || kind.equals(NONE) || suffix(kind) != 0;
    }

    // The kind of a suffix; major for none or one of no kind.
    static String kind(int suffix) {
        return suffix >= 1 && suffix <= KINDS.size() ? KINDS.get(suffix - 1)[0] : MAJOR;
    }

    // A note of the chord (step 0-6 from C, alteration) as the word of the key's degree.
    static int word(int step, int alter, int fifths, int mode) {
        int degree = Math.floorMod(step - Keys.tonic(fifths, mode), 7);
        int alteration = alter - Keys.alteration(step, fifths);
        return degree | ((alteration << ALTERATION_SHIFT) & ALTERATION_MASK);
    }

    // The step (0-6 from C) and alteration of a word in the key.
    static int[] note(int word, int fifths, int mode) {
        int step = Math.floorMod((word & DEGREE_MASK) + Keys.tonic(fifths, mode), 7);
        int alteration = (word & ALTERATION_MASK) >> ALTERATION_SHIFT;
        if (alteration >= 8)
            alteration -= 16;
        return new int[] {step, alteration + Keys.alteration(step, fifths)};
    }
}
