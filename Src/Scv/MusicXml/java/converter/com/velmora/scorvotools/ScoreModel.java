package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

// A score between the MusicXML text and the program's records. Times are in the program's duration units (a
// quarter note is 1024), measured from the start of the measure.
final class ScoreModel {
    static final int QUARTER = 1024;

    String title = "";
    String composer = "";
    final List<Part> parts = new ArrayList<>();

    int measureCount() {
        int most = 0;
        for (Part part : parts)
            most = Math.max(most, part.bars.size());
        return most;
    }

    int staffCount() {
        int count = 0;
        for (Part part : parts)
            count += part.staves;
        return count;
    }

    static final class Part {
        String id = "";
        String name = "";
        int staves = 1;
        final List<Bar> bars = new ArrayList<>();
    }

    static final class Bar {
        String number = "";
        // A change that starts here; null where the bar goes on with what stood before.
        Integer fifths;
        int mode;
        Integer beats, beatType;
        // The clefs that start the bar, by staff of the part (1 up).
        final TreeMap<Integer, Clef> clefs = new TreeMap<>();
        final List<Event> events = new ArrayList<>();
        boolean repeatForward, repeatBackward;
        String ending = "";
    }

    static final class Clef {
        String sign = "G";
        int line = 2;
        int octaveChange;

        Clef() {
        }

        Clef(String sign, int line, int octaveChange) {
            this.sign = sign;
            this.line = line;
            this.octaveChange = octaveChange;
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof Clef))
                return false;
            Clef clef = (Clef) other;
            return sign.equals(clef.sign) && line == clef.line && octaveChange == clef.octaveChange;
        }

        @Override
        public int hashCode() {
            return sign.hashCode() * 31 + line * 7 + octaveChange;
        }
    }

    // A note, chord or rest of one voice.
    static final class Event {
        int staff = 1;
        String voice = "1";
        int start;
        int actual;
        int notated;
        boolean rest, grace, hidden;
        // The tuplet the event belongs to: its notes against the normal notes (1 against 1: none), and whether
        // the file marks a tuplet starting or stopping here.
        int tupletActual = 1, tupletNormal = 1;
        boolean tupletStart, tupletStop;
        final List<Pitch> pitches = new ArrayList<>();
        // Syllables by verse number.
        final TreeMap<Integer, Syllable> lyrics = new TreeMap<>();
        // The numbers of the slurs that start and that stop here.
        final List<Integer> slurStarts = new ArrayList<>();
        final List<Integer> slurStops = new ArrayList<>();
    }

    // A pitch: step 0-6 from C, the octave (4 holds middle C) and the alteration in semitones.
    static final class Pitch {
        int step;
        int octave = 4;
        int alter;
        boolean tieStart, tieStop;

        // Diatonic steps from middle C.
        int fromMiddleC() {
            return (octave - 4) * 7 + step;
        }
    }

    static final class Syllable {
        String text = "";
        // single, begin, middle or end.
        String syllabic = "single";
    }
}
