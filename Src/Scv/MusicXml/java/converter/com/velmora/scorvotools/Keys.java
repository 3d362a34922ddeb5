package com.velmora.scorvotools;

// Keys as the program's measures hold them: the key word (the mode in the high byte, the signed count of sharps in
// the low byte), the tonic a note's displacement counts from, and the alteration the key gives each step.
final class Keys {
    private static final int[] SHARP_ORDER = {3, 0, 4, 1, 5, 2, 6};
    private static final int[] FLAT_ORDER = {6, 2, 5, 1, 4, 0, 3};
    // A minor key's tonic stands five steps above its relative major's.
    private static final int MINOR_TONIC_STEPS = 5;

    private Keys() {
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
