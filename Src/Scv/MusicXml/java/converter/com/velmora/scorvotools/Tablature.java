package com.velmora.scorvotools;

// Tablature staves: the fretted instrument a staff plays (strings counted from the highest, as the program and
// MusicXML's string numbers count them; MusicXML's staff tuning counts its lines from the lowest) and the frets of
// its notes.
final class Tablature {
    static final int MOST_STRINGS = 24, MOST_FRETS = 63;
    // The frets an imported instrument has.
    static final short IMPORTED_FRETS = 24;
    // The program's own instrument where a staff names none: six strings, string 1 first.
    static final int[] DEFAULT_TUNING = {64, 59, 55, 50, 45, 40};
    // The fretted instrument's tags by its strings: up to 6, 12, 18 and 24 (one incident holds six strings).
    static final int[] FRET_INSTRUMENT_TAGS = {0x4F066649, 0x4F076649, 0x4F086649, 0x4F096649};
    static final int STRINGS_AN_INCIDENT = 6;
    // The longest name the instrument record holds.
    static final int MOST_NAME_BYTES = 47;
    static final int TABLATURE_MODS = 0x6564474E;
    static final String CLEF = "TAB";

    private Tablature() {
    }

    static int tagOf(int strings) {
        int index = Math.max(0, Math.min(FRET_INSTRUMENT_TAGS.length - 1, (strings - 1) / STRINGS_AN_INCIDENT));
        return FRET_INSTRUMENT_TAGS[index];
    }

    // The MIDI key of a pitch (middle C is 60).
    static int keyOf(ScoreModel.Pitch pitch) {
        return 60 + ScoreModel.naturalSemitones(pitch.fromMiddleC()) + pitch.alter;
    }

    // The pitch of a MIDI key, spelled with sharps.
    static ScoreModel.Pitch pitchOf(int key) {
        final int[] steps = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
        ScoreModel.Pitch pitch = new ScoreModel.Pitch();
        int octave = Math.floorDiv(key, 12) - 1, semitone = Math.floorMod(key, 12);
        pitch.step = steps[semitone];
        pitch.octave = octave;
        pitch.alter = semitone - ScoreModel.naturalSemitones(pitch.step);
        return pitch;
    }

    // The instrument of the part's tuning (MusicXML's lines, the lowest first) as the program stores it.
    static FretInstrument instrumentOf(ScoreModel.Part part) {
        FretInstrument instrument = new FretInstrument();
        int strings = part.tuning.length;
        instrument.noOfStrings = (short) strings;
        instrument.noOfFrets = IMPORTED_FRETS;
        instrument.tagValue = tagOf(strings);
        String name = part.name;
        while (name.getBytes().length > MOST_NAME_BYTES)
            name = name.substring(0, name.length() - 1);
        instrument.name = name;
        instrument.stringTuning = new short[MOST_STRINGS];
        for (int string = 1; string <= strings; ++string)
            instrument.stringTuning[string - 1] = (short) part.tuning[strings - string];
        return instrument;
    }

    // The open keys (string 1 first) of a stored instrument; the program's own where it has none.
    static int[] openKeys(short id) {
        for (int tag : FRET_INSTRUMENT_TAGS) {
            FretInstrument instrument = new FretInstrument();
            instrument.tagValue = tag;
            if (id <= 0 || !Pdk.loadOther(instrument, id, (short) 0, 0) || instrument.stringTuning == null)
                continue;
            int strings = instrument.noOfStrings;
            if (strings < 1 || strings > MOST_STRINGS || tagOf(strings) != tag)
                continue;
            int[] keys = new int[strings];
            for (int s = 0; s < strings; ++s)
                keys[s] = instrument.stringTuning[s];
            return keys;
        }
        return DEFAULT_TUNING.clone();
    }
}
