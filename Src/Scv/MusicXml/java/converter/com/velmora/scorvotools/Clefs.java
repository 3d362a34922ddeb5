package com.velmora.scorvotools;

// The program's clef table against MusicXML's clef signs, lines and octave changes.
final class Clefs {
    // {sign, line, octave change} of each clef index; the blank clef and the tablature clefs last.
    private static final Object[][] TABLE = {
        {"G", 2, 0}, {"C", 3, 0}, {"C", 4, 0}, {"F", 4, 0}, {"percussion", 2, 0}, {"G", 2, -1}, {"F", 4, -1},
        {"F", 3, 0}, {"G", 1, 0}, {"C", 5, 0}, {"C", 2, 0}, {"C", 1, 0}, {"percussion", 2, 0}, {"G", 2, 1},
        {"F", 4, 1},
        {"none", 2, 0}, {"TAB", 5, 0}, {"TAB", 5, 0},
    };

    private Clefs() {
    }

    static short index(ScoreModel.Clef clef) {
        for (int i = 0; i < TABLE.length; ++i)
            if (TABLE[i][0].equals(clef.sign) && (int) TABLE[i][1] == clef.line &&
                (int) TABLE[i][2] == clef.octaveChange)
                return (short) i;
        // Two octaves up or down: the clef of the sign and line with one octave to that side.
        for (int i = 0; i < TABLE.length; ++i)
            if (TABLE[i][0].equals(clef.sign) && (int) TABLE[i][1] == clef.line && (int) TABLE[i][2] != 0 &&
                Integer.signum((int) TABLE[i][2]) == Integer.signum(clef.octaveChange))
                return (short) i;
        // A clef of the sign on another line: the sign's usual clef.
        for (int i = 0; i < TABLE.length; ++i)
            if (TABLE[i][0].equals(clef.sign))
                return (short) i;
        return 0;
    }

    static ScoreModel.Clef of(int index) {
        Object[] row = TABLE[index >= 0 && index < TABLE.length ? index : 0];
        return new ScoreModel.Clef((String) row[0], (int) row[1], (int) row[2]);
    }
}
