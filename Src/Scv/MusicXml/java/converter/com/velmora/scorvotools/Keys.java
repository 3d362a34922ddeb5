package com.velmora.scorvotools;

// Keys as the program's measures hold them: the key word (the mode in the high byte, the signed count of sharps in
// the low byte), the tonic a note's displacement counts from, and the alteration the key gives each step.
final class Keys {
    private static final int[] SHARP_ORDER = {3, 0, 4, 1, 5, 2, 6};
    private static final int[] FLAT_ORDER = {6, 2, 5, 1, 4, 0, 3};
    // A minor key's tonic stands five steps above its relative major's.
    private static final int MINOR_TONIC_STEPS = 5;

    // A key of its own steps (MusicXML's non-traditional key) stands as a mode from this number on: the steps it
    // alters, in the order it writes them, each {step 0-6 from C, semitones}; its tonic is C.
    static final int OWN_MODES = 16, MOST_OWN_KEYS = 256;
    private static final java.util.List<int[][]> OWN = new java.util.ArrayList<>();

    private Keys() {
    }

    // The mode of a key of its own steps; -1 when too many such keys were met.
    static synchronized int own(int[][] alterations) {
        for (int i = 0; i < OWN.size(); ++i)
            if (java.util.Arrays.deepEquals(OWN.get(i), alterations))
                return OWN_MODES + i;
        if (OWN.size() >= MOST_OWN_KEYS)
            return -1;
        OWN.add(alterations);
        return OWN_MODES + OWN.size() - 1;
    }

    static boolean isOwn(int mode) {
        return mode >= OWN_MODES;
    }

    // The altered steps of a key of its own steps (none for another key).
    static synchronized int[][] ownSteps(int mode) {
        return isOwn(mode) && mode - OWN_MODES < OWN.size() ? OWN.get(mode - OWN_MODES) : new int[0][];
    }

    // The semitones the key moves a step: the signature's for a key of fifths, its own for one of its own steps.
    static int alteration(int step, int fifths, int mode) {
        if (!isOwn(mode))
            return alteration(step, fifths);
        for (int[] altered : ownSteps(mode))
            if (altered[0] == step)
                return altered[1];
        return 0;
    }

    static short word(int fifths, int mode) {
        return (short) ((mode << 8) | (fifths & 0xFF));
    }

    static int fifthsOf(int word) {
        return (byte) (word & 0xFF);
    }

    static int modeOf(int word) {
        return (word >> 8) & 0xFF;
    }

    // The tonic's step above C (0-6).
    static int tonic(int fifths, int mode) {
        if (isOwn(mode))
            return 0;
        int major = Math.floorMod(fifths * 4, 7);
        return mode == ScoreBuilder.MINOR ? (major + MINOR_TONIC_STEPS) % 7 : major;
    }

    // The semitones the key signature moves a step (0-6 from C).
    static int alteration(int step, int fifths) {
        for (int i = 0; i < Math.abs(fifths) && i < 7; ++i)
            if ((fifths > 0 ? SHARP_ORDER[i] : FLAT_ORDER[i]) == step)
                return fifths > 0 ? 1 : -1;
        return 0;
    }
}
