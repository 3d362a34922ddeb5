package com.velmora.scorvotools;

// A staff's transposition word in its key-signature form: the written notes' distance from the sounding ones in
// diatonic steps (bits 6-11) and the fifths the written key adds (bits 0-5), both signed; the written key is kept as
// the fifths give it (a file's seven sharps stay seven sharps, not their enharmonic five flats), which a
// transposition by octaves alters not at all. The chromatic form (bit 13) holds the steps in the low byte and their
// alteration in semitones in bits 8-11.
final class Transpositions {
    static final int KEEP_KEY = 0x4000, CHROMATIC = 0x2000;
    static final int FIELD = 0x3F;

    private Transpositions() {
    }

    static short word(int steps, int fifths) {
        if (steps == 0 && fifths == 0)
            return 0;
        return (short) (((steps & FIELD) << 6) | (fifths & FIELD) | KEEP_KEY);
    }

    private static int signed(int word, int shift, int bits) {
        int value = (word >> shift) & ((1 << bits) - 1);
        return value >= (1 << (bits - 1)) ? value - (1 << bits) : value;
    }

    // {steps, semitones} of a word.
    static int[] interval(int word) {
        if ((word & CHROMATIC) != 0) {
            int steps = signed(word, 0, 8);
            return new int[] {steps, ScoreModel.naturalSemitones(steps) + signed(word, 8, 4)};
        }
        int steps = signed(word, 6, 6), fifths = signed(word, 0, 6);
        // fifths = 7 semitones - 12 steps
        int semitones = Math.floorDiv(fifths + 12 * steps, 7);
        return new int[] {steps, semitones};
    }
}
