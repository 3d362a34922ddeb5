package com.velmora.scorvotools;

// Keys of their own steps (MusicXML's non-traditional keys) as the program's key records: a key format without an
// accidental count (numbered from 0x4000), whose step map moves each altered step by its semitones, whose
// accidentals are the altered steps in the file's order, each drawn on every clef where the usual signature of its
// sign draws that step.
final class OwnKeys {
    static final int KEY_FORMAT = 0x6F744B46, KEY_MAP = 0x6F744B4D, KEY_ATTRIBUTES = 0x6F744B41;
    static final int ACCIDENTAL_AMOUNTS = 0x6F744170, ACCIDENTAL_ORDER = 0x6F744F70, CLEF_OCTAVES = 0x64744370;
    static final int FIRST_FORMAT = 0x4000, LAST_FORMAT = 0x7FFF, MOST_TRIED = 256;
    static final int DIVISIONS = 12, STEPS = 7, CLEF_TYPES = 18;
    static final int WORDS_PER_MAP_INCIDENT = 3, WORDS_PER_INCIDENT = 6, OCTAVES_PER_INCIDENT = 5;
    // Step-map words: a division holding a step (in the low bits), one whose step lies an octave up or down, one
    // a raised or lowered step left.
    static final int HOLDS_STEP = 0x80000000, OCTAVE_UP = 0x40000000, OCTAVE_DOWN = 0x20000000;
    static final int LEFT_BY_RAISED = 0x04000000, LEFT_BY_LOWERED = 0x08000000;
    static final int MIDDLE_C_KEY = 60, PER_CLEF_OCTAVES = 0x0001;
    private static final int[] C_MAJOR_DIVISIONS = {0, 2, 4, 5, 7, 9, 11};
    private static final int[] SHARP_ORDER = {3, 0, 4, 1, 5, 2, 6}, FLAT_ORDER = {6, 2, 5, 1, 4, 0, 3};
    // The octave of each accidental of the usual signatures (in their order) on each clef type.
    private static final int[][] SHARP_OCTAVES = new int[CLEF_TYPES][], FLAT_OCTAVES = new int[CLEF_TYPES][];
    static {
        int[][][] rows = {
            {{0, 4, 8, 12, 15, 16, 17}, {1, 1, 1, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1, 0}},
            {{1, 5, 14}, {0, 0, 0, 0, -1, 0, -1}, {-1, 0, -1, 0, -1, 0, -1}},
            {{2}, {-1, 0, -1, 0, -1, 0, -1}, {-1, 0, -1, 0, -1, 0, -1}},
            {{3}, {-1, -1, -1, -1, -2, -1, -2}, {-2, -1, -2, -1, -2, -1, -2}},
            {{6}, {-2, -2, -2, -2, -3, -2, -3}, {-3, -2, -3, -2, -3, -2, -3}},
            {{7, 9}, {-1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1}},
            {{10, 11}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
            {{13}, {2, 2, 2, 2, 1, 2, 1}, {1, 2, 1, 2, 1, 2, 1}},
        };
        for (int[][] row : rows)
            for (int clef : row[0]) {
                SHARP_OCTAVES[clef] = row[1];
                FLAT_OCTAVES[clef] = row[2];
            }
    }

    private OwnKeys() {
    }

    // The key word of a new key format for the altered steps ({step, semitones} in order); 0 (C major) when it
    // cannot be made.
    static short make(int[][] altered) {
        int id = 0;
        for (int tried = 0; tried < MOST_TRIED && FIRST_FORMAT + tried <= LAST_FORMAT; ++tried) {
            KeyFormat probe = new KeyFormat();
            probe.tagValue = KEY_FORMAT;
            if (!Pdk.loadOther(probe, (short) (FIRST_FORMAT + tried), (short) 0, 0)) {
                id = FIRST_FORMAT + tried;
                break;
            }
        }
        if (id == 0 || altered.length == 0 || altered.length > STEPS)
            return 0;
        short format = (short) id;
        KeyFormat sizes = new KeyFormat();
        sizes.tagValue = KEY_FORMAT;
        sizes.semiTones = DIVISIONS;
        sizes.scaleTones = STEPS;
        if (!Pdk.createOther(sizes, format, (short) 0))
            return 0;
        int[] map = stepMap(altered);
        for (int inci = 0; inci * WORDS_PER_MAP_INCIDENT < DIVISIONS; ++inci) {
            KeyMap words = new KeyMap();
            words.tagValue = KEY_MAP;
            words.keych = java.util.Arrays.copyOfRange(map, inci * WORDS_PER_MAP_INCIDENT,
                                                       (inci + 1) * WORDS_PER_MAP_INCIDENT);
            Pdk.createOther(words, format, (short) inci);
        }
        for (int inci = 0; inci * WORDS_PER_INCIDENT < altered.length; ++inci) {
            AcciOrder order = new AcciOrder();
            order.tagValue = ACCIDENTAL_ORDER;
            order.acci = new short[WORDS_PER_INCIDENT];
            AcciAmount amounts = new AcciAmount();
            amounts.tagValue = ACCIDENTAL_AMOUNTS;
            amounts.amount = new short[WORDS_PER_INCIDENT];
            for (int i = 0; i < WORDS_PER_INCIDENT && inci * WORDS_PER_INCIDENT + i < altered.length; ++i) {
                order.acci[i] = (short) altered[inci * WORDS_PER_INCIDENT + i][0];
                amounts.amount[i] = (short) altered[inci * WORDS_PER_INCIDENT + i][1];
            }
            Pdk.createOther(order, format, (short) inci);
            Pdk.createOther(amounts, format, (short) inci);
        }
        KeySigAttrib attributes = new KeySigAttrib();
        attributes.tagValue = KEY_ATTRIBUTES;
        attributes.middleCKey = MIDDLE_C_KEY;
        attributes.aGoToKey = 1;
        attributes.flags = PER_CLEF_OCTAVES;
        Pdk.createOther(attributes, format, (short) 0);
        for (int clef = 0; clef < CLEF_TYPES; ++clef)
            for (int inci = 0; inci * OCTAVES_PER_INCIDENT < altered.length; ++inci) {
                ClefOctave octaves = new ClefOctave();
                octaves.tagValue = CLEF_OCTAVES;
                for (int i = 0; i < OCTAVES_PER_INCIDENT && inci * OCTAVES_PER_INCIDENT + i < altered.length; ++i)
                    octaves.ocadds[i] = (short) octave(clef, altered[inci * OCTAVES_PER_INCIDENT + i]);
                Pdk.createDetail(octaves, format, (short) clef, (short) inci);
            }
        return format;
    }

    // The octave an altered step is drawn in on a clef type: where the usual signature of its sign draws it.
    static int octave(int clef, int[] altered) {
        int[] order = altered[1] > 0 ? SHARP_ORDER : FLAT_ORDER;
        int[] octaves = altered[1] > 0 ? SHARP_OCTAVES[clef] : FLAT_OCTAVES[clef];
        for (int i = 0; i < order.length; ++i)
            if (order[i] == altered[0])
                return octaves[i];
        return 0;
    }

    // The step map of C major with each altered step moved by its semitones (a step moved below C or above B lies
    // an octave down or up), the division it left marked by the way it went.
    static int[] stepMap(int[][] altered) {
        int[] work = new int[DIVISIONS], map = new int[DIVISIONS];
        for (int step = 0; step < STEPS; ++step)
            work[C_MAJOR_DIVISIONS[step]] = HOLDS_STEP | step;
        for (int[] moved : altered) {
            int from = C_MAJOR_DIVISIONS[moved[0]];
            work[from] = 0;
            int to = from + moved[1], wrap = 0;
            if (to < 0) {
                to += DIVISIONS;
                wrap = OCTAVE_DOWN;
            } else if (to >= DIVISIONS) {
                to -= DIVISIONS;
                wrap = OCTAVE_UP;
            }
            map[to] = HOLDS_STEP | moved[0] | wrap;
            if ((map[from] & HOLDS_STEP) == 0)
                map[from] = moved[1] >= 0 ? LEFT_BY_RAISED : LEFT_BY_LOWERED;
        }
        for (int i = 0; i < DIVISIONS; ++i)
            if ((work[i] & HOLDS_STEP) != 0 && (map[i] & HOLDS_STEP) == 0)
                map[i] = work[i];
        return map;
    }

    // The altered steps of a key format without a count ({step, semitones} in the signature's order); none for
    // another key word.
    static int[][] read(int keyWord) {
        if ((keyWord & 0xFFFF) < FIRST_FORMAT)
            return new int[0][];
        java.util.List<int[]> altered = new java.util.ArrayList<>();
        for (short inci = 0; altered.size() < STEPS; ++inci) {
            AcciOrder order = new AcciOrder();
            order.tagValue = ACCIDENTAL_ORDER;
            AcciAmount amounts = new AcciAmount();
            amounts.tagValue = ACCIDENTAL_AMOUNTS;
            if (!Pdk.loadOther(order, (short) keyWord, inci, 0) || !Pdk.loadOther(amounts, (short) keyWord, inci, 0))
                break;
            boolean ended = false;
            for (int i = 0; i < WORDS_PER_INCIDENT && altered.size() < STEPS; ++i) {
                if (i >= amounts.amount.length || i >= order.acci.length || amounts.amount[i] == 0) {
                    ended = true;
                    break;
                }
                altered.add(new int[] {Math.floorMod(order.acci[i], STEPS), amounts.amount[i]});
            }
            if (ended)
                break;
        }
        return altered.toArray(new int[0][]);
    }
}
