package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

// A score between the MusicXML text and the program's records. Times are in the program's duration units (a
// quarter note is 1024), measured from the start of the measure.
final class ScoreModel {
    static final int QUARTER = 1024;
    // The secondary beams a note's breaks name (sixteenths to the shortest).
    static final int BEAM_LEVELS = 9, ALL_BEAM_BREAKS = (1 << BEAM_LEVELS) - 1;
    // The side a mark is asked to stand on.
    static final int ABOVE = 1, BELOW = -1;

    String title = "";
    String composer = "";
    // The other texts of the file information.
    String subtitle = "", lyricist = "", arranger = "", rights = "";
    final List<Part> parts = new ArrayList<>();
    // The groups of parts the part list brackets, outermost first.
    final List<Group> groups = new ArrayList<>();
    // What the reader changed or left out of the file, each naming its part, measure and element.
    static final int MOST_WARNINGS = 64;
    final List<String> warnings = new ArrayList<>();
    // Page units (288 an inch) to a millimetre; a staff's height in tenths of the file's scaling; the program's own
    // staff height.
    static final double PAGE_UNITS_PER_MM = 288 / 25.4;
    static final int STAFF_TENTHS = 40, DEFAULT_STAFF_HEIGHT = 96;
    // The page and the staff height (page units) of the file's defaults; null, or a staff height of 0, when the
    // file gives none that the program can use.
    Page page;
    int staffHeight;
    // Tenths between one staff's bottom line and the next one's top line, by staff number in a part (EVERY_STAFF
    // for all), as the file's defaults give them.
    static final int EVERY_STAFF = 0;
    final java.util.Map<Integer, Double> staffDistances = new TreeMap<>();
    // Tenths from one system's last staff's bottom line to the next one's top line, and from the top margin to the
    // top line of a page's first system (the first page's excepted); NaN when the file gives none.
    double systemDistance = Double.NaN, topSystemDistance = Double.NaN;
    // The first page's first system's own distance below the top margin (tenths), kept for a file with no heading.
    double firstSystemDistance = Double.NaN;
    // Where the measure numbers show: "none", "system" or "measure"; null when the file does not say.
    String measureNumbering;

    // The distance above a part's staff: the part's own for the staff, else for all its staves, else the defaults';
    // NaN when the file gives none.
    double distanceAbove(Part part, int staff) {
        for (java.util.Map<Integer, Double> distances : List.of(part.staffDistances, staffDistances))
            for (int number : new int[] {staff, EVERY_STAFF})
                if (distances.containsKey(number))
                    return distances.get(number);
        return Double.NaN;
    }

    // A page in the program's page units (288 an inch); the margins as distances from the edges.
    static final class Page {
        // The margins of every page, or of the even pages when the pages face each other.
        int height, width, top, left, bottom, right;
        // The odd pages' margins (the first page is one): those of every page unless the pages face each other.
        int oddTop, oddLeft, oddBottom, oddRight;
        boolean facing;

        void oddAsEven() {
            oddTop = top;
            oddLeft = left;
            oddBottom = bottom;
            oddRight = right;
            facing = false;
        }
    }

    // Parts joined under a sign at the left of the systems (MusicXML's group symbol: bracket, brace, line, square
    // or none), with its name and whether the bar lines run through the group.
    static final class Group {
        static final String BRACKET = "bracket", BRACE = "brace", LINE = "line", SQUARE = "square", NONE = "none";

        String symbol = NONE;
        String name = "", abbreviation = "";
        boolean barline;
        // The ids of its first and last part.
        String first = "", last = "";
    }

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
        // The name of the staves on the systems after the first.
        String abbreviation = "";
        int staves = 1;
        // The sign that joins the part's staves (a group symbol) and the bar lines' running through them.
        String partSymbol = Group.BRACE;
        boolean partBarline = true;
        // A transposing instrument's written notes stand this far from the sounding ones (the model holds the
        // sounding pitches and keys): diatonic steps and semitones, the octave included; 0 and 0 for none.
        int transposeSteps, transposeSemitones;
        // The MIDI key (0-127) of each unpitched instrument by its id, from the part's MIDI instruments.
        final java.util.Map<String, Integer> unpitchedKeys = new java.util.LinkedHashMap<>();
        // The part is written on a percussion staff; an export names each instrument by the program's note type.
        boolean percussion;
        // A tablature part's open strings as MIDI keys, the lowest first as the file's staff tuning counts them;
        // null for a part of another staff.
        int[] tuning;
        final java.util.Map<String, String> instrumentNames = new java.util.LinkedHashMap<>();
        final Midi midi = new Midi();
        final List<Bar> bars = new ArrayList<>();
        // The part's own distances above its staves, as the score's.
        final java.util.Map<Integer, Double> staffDistances = new TreeMap<>();
        // The staves of other than five lines: their line counts by staff of the part (1 up).
        final java.util.Map<Integer, Integer> staffLines = new TreeMap<>();

        // The fifths the written key adds to the sounding one.
        int transposeFifths() {
            return 7 * transposeSemitones - 12 * transposeSteps;
        }

        // The written notes' distance from the sounding ones in measure m (0 up), {steps, semitones}: the last
        // change at or before it, else the part's own.
        int[] transpositionAt(int m) {
            for (int i = Math.min(m, bars.size() - 1); i >= 1; --i)
                if (bars.get(i).transposition != null)
                    return bars.get(i).transposition;
            return new int[] {transposeSteps, transposeSemitones};
        }
    }

    // How a part plays: its MIDI channel (1-16), program (1-128) and bank (1 up), each 0 when not given; its volume
    // (a percent of the loudest) and pan (degrees, -90 the left, 90 the right), NaN when not given.
    static final class Midi {
        static final int CHANNELS = 16, PROGRAMS = 128, BANKS = 16384;
        static final double FULL_VOLUME = 100, BEHIND = 180;
        int channel, program, bank;
        double volume = Double.NaN, pan = Double.NaN;

        boolean given() {
            return channel != 0 || program != 0 || bank != 0 || !Double.isNaN(volume) || !Double.isNaN(pan);
        }
    }

    // A key of fifths moved by fifths, its enharmonic twin where it passes seven.
    static int movedKey(int fifths, int by) {
        int moved = fifths + by;
        return moved > 7 ? moved - 12 : moved < -7 ? moved + 12 : moved;
    }

    private static final int[] NATURALS = {0, 2, 4, 5, 7, 9, 11};

    // The semitones of a natural note the steps above middle C.
    static int naturalSemitones(int steps) {
        return 12 * Math.floorDiv(steps, 7) + NATURALS[Math.floorMod(steps, 7)];
    }

    // A pitch moved by steps and semitones.
    static void movePitch(Pitch pitch, int steps, int semitones) {
        int from = pitch.fromMiddleC();
        int semitone = naturalSemitones(from) + pitch.alter + semitones;
        int to = from + steps;
        pitch.step = Math.floorMod(to, 7);
        pitch.octave = 4 + Math.floorDiv(to, 7);
        pitch.alter = semitone - naturalSemitones(to);
    }

    static final class Bar {
        String number = "";
        // A change that starts here; null where the bar goes on with what stood before.
        Integer fifths;
        int mode;
        // The keys the file gives single staves here (by staff of the part, 1 up: {fifths, mode}); a staff of none
        // keeps the one it had, which the measure's key replaces.
        final TreeMap<Integer, int[]> staffKeys = new TreeMap<>();
        // The measure's key is every staff's.
        boolean keyOfAll;
        // The key and the meter the measure sets are not drawn in it (the file's print-object="no").
        boolean keyHidden, timeHidden;
        Integer beats, beatType;
        // A meter of several groups or added beats: each group's beats and its beat type last (empty for a plain
        // meter, whose beats and beat type above are the whole measure's); its symbol (common or cut, else empty);
        // a measure of no meter, which shows none and is as long as its notes.
        final List<int[]> timeGroups = new ArrayList<>();
        String timeSymbol = "";
        boolean senzaMisura;
        // The clefs that start the bar, by staff of the part (1 up), and those that change inside it in time order.
        final TreeMap<Integer, Clef> clefs = new TreeMap<>();
        final List<ClefChange> clefChanges = new ArrayList<>();
        // The part's written notes stand this far from the sounding ones from here on, {steps, semitones}; null
        // where the bar goes on with the transposition before it.
        int[] transposition;
        final List<Event> events = new ArrayList<>();
        boolean repeatForward, repeatBackward;
        // The measures from here that one multimeasure rest stands for (0: none starts here).
        int multipleRest;
        // How often a backward repeat plays its section (0: not given, twice).
        int repeatTimes;
        // An ending that starts here: its number as the file writes it and the passes it names.
        String ending = "";
        final List<Integer> endingPasses = new ArrayList<>();
        // An ending closes with this measure: "stop" (with a hook down) or "discontinue"; empty for none.
        String endingClose = "";
        // The measure starts a new system, or a new page, as the file's print says.
        boolean newSystem, newPage;
        // The measure's width in the file's layout (tenths); NaN when the file gives none.
        double width = Double.NaN;
        // The style of the bar line that closes the measure as MusicXML names it (light-light, light-heavy, dashed
        // ...); empty for the plain one.
        String barStyle = "";
        // Dynamics, words, tempo marks and hairpins, in the order of the file.
        final List<Direction> directions = new ArrayList<>();
        final List<Harmony> harmonies = new ArrayList<>();
        // The segno and coda signs of the measure and the jumps played at its end, in the order of the file.
        final List<Jump> jumps = new ArrayList<>();
    }

    // A sign a jump goes to, or a jump: D.C. and D.S. on the first arrival, To Coda on the second, Fine ending the
    // piece on the second. The signs and the jumps to them pair by name ("segno", "coda" ...).
    static final class Jump {
        static final String SEGNO = "segno", CODA = "coda", DA_CAPO = "dacapo", DAL_SEGNO = "dalsegno",
                            FINE = "fine", TO_CODA = "tocoda";

        String kind = DA_CAPO;
        // The words shown; a sign shows its own symbol.
        String text = "";
        String name = "";

        boolean isSign() {
            return kind.equals(SEGNO) || kind.equals(CODA);
        }

        // The kind of sign the jump goes to (a sign: its own).
        String signKind() {
            return kind.equals(DAL_SEGNO) ? SEGNO : kind.equals(TO_CODA) ? CODA : kind;
        }
    }

    // A chord symbol: its root and bass (step 0-6 from C and alteration; a bass step of -1 for none) and MusicXML's
    // kind of chord (major, minor, dominant ...; none for the no-chord symbol).
    static final class Harmony {
        int staff = 1;
        int start;
        int rootStep, rootAlter;
        int bassStep = -1, bassAlter;
        String kind = "major";
        // The degrees the file adds, alters or leaves out: {degree, alteration in semitones, ADD, ALTER or
        // SUBTRACT}.
        static final int ADD = 0, ALTER = 1, SUBTRACT = 2;
        final List<int[]> degrees = new ArrayList<>();
        // The suffix as the score shows it, for a kind MusicXML has no name for (null: the kind's own).
        String kindText;
        // The fretboard diagram shown with the chord; null for none.
        Frame frame;
    }

    // A chord's fretboard diagram as MusicXML's frame holds it: its strings (1 the highest) and fret spaces, the
    // fret of its first space, and its notes {string, fret (0 open), finger (0 none, 5 thumb)}; a string without a
    // note is not played. Barres {lower string number, higher string number, fret}.
    static final class Frame {
        int strings = 6, frets = 4, firstFret = 1;
        final List<int[]> notes = new ArrayList<>();
        final List<int[]> barres = new ArrayList<>();
    }

    // A marking of a staff at a place in the measure.
    static final class Direction {
        static final String DYNAMICS = "dynamics", WORDS = "words", TEMPO = "tempo", WEDGE = "wedge",
                            OCTAVE = "octave-shift", REHEARSAL = "rehearsal", LINE = "line";
        // A line's edge (dashes, a bracket or a pedal line, its kind the text): dashed, and the hook at the edge as
        // MusicXML's line-end names it (up, down, both, arrow, none).
        boolean dashed;
        String hook = "none";
        static final String NO_ENCLOSURE = "none";
        // Words' and a rehearsal mark's own font as text commands (empty: the category's), and the frame drawn
        // around them as MusicXML names its shapes (rectangle, circle, triangle ...).
        String font = "";
        String enclosure = NO_ENCLOSURE;

        String kind = WORDS;
        int staff = 1;
        int start;
        boolean below;
        // The dynamics mark (p, mf, sfz ...) or the words; a tempo mark's words before its metronome mark.
        String text = "";
        // A tempo mark's beat as a written value and its beats a minute (0: none given).
        int beat = QUARTER;
        int perMinute;
        // The metronome mark stands in parentheses.
        boolean parentheses;
        // The tempo the file plays from here, in quarters a minute (0: none given).
        int soundTempo;
        // The key velocity a dynamics mark plays (0: none given).
        int velocity;
        // A hairpin's edge: crescendo, diminuendo or stop, and the number that pairs the edges (a hairpin's or an
        // octave line's).
        String wedge = "";
        int number = 1;
        // An octave line's edge: the octaves its notes sound above their written place (below: negative), and
        // whether the line stops here.
        int octaves;
        boolean stops;
        // A marking's or an octave line's height above the staff's top line as the file places it (program units,
        // y up); NO_PLACE: not given.
        int y = NO_PLACE;
        // Moved sideways and up from its place, in the program's units; an import reads only the sideways move (a
        // file's upward move is from its own place, not the program's) and the height.
        int xOffset, yOffset;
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

    // An order by a whole number each item gives: a plain class rather than a lambda, so that a conversion links no
    // method handles.
    abstract static class IntOrder<T> implements java.util.Comparator<T> {
        abstract int key(T item);

        @Override
        public final int compare(T a, T b) {
            return Integer.compare(key(a), key(b));
        }
    }

    // A clef that takes over inside a measure: its staff of the part and its place.
    static final class ClefChange {
        int staff = 1;
        int start;
        Clef clef = new Clef();
    }

    // A note, chord or rest of one voice.
    // A line from note to note: its line type (solid, dashed, dotted, wavy) and the text along it ("gliss.").
    record LineLook(String type, String text) {
        static final String SOLID = "solid", DASHED = "dashed", DOTTED = "dotted", WAVY = "wavy";
        static final java.util.List<String> TYPES = java.util.List.of(SOLID, DASHED, DOTTED, WAVY);

        // What a line of the kind looks like where the file says nothing: a glissando wavy, a slide solid.
        static LineLook usual(String kind) {
            return new LineLook(kind.startsWith("glissando") ? WAVY : SOLID, "");
        }
    }

    static final class Event {
        // The columns of accidentals left of the entry's note heads, as the converter reckons them (where an arpeggio
        // stands).
        int accidentalColumns;
        // The number of the arpeggio the file draws through this chord (0: none given), and how far below its own
        // bottom note the chord's arpeggio runs (page units) to reach the chords of the staves below it.
        int arpeggioNumber;
        int arpeggioReach;
        int staff = 1;
        String voice = "1";
        int start;
        int actual;
        int notated;
        boolean rest, grace, hidden;
        // A rest the file places on the staff: the note whose place it takes (as the notes, sounding); null where
        // the program places it.
        Pitch restPlace;
        // A rest of the whole measure as the file marks it (or one of no written value).
        boolean measureRest;
        // The note is written shorter than it lasts (longer than the program holds): a hidden rest holds the rest.
        boolean shortened;
        // A grace note's stem stands up unless the file turns it down; a slashed one is drawn with its slash.
        boolean graceStemDown, graceSlash;
        // The stem the file turns up or down ("up", "down") or leaves out ("none"); empty where the program chooses.
        String stem = "";
        // A cue note plays no sound; a cue-sized entry is drawn at the program's cue size.
        boolean cue, cueSized;
        // The tuplet the event belongs to: its notes against the normal notes (1 against 1: none), and whether
        // the file marks a tuplet starting or stopping here.
        int tupletActual = 1, tupletNormal = 1;
        boolean tupletStart, tupletStop;
        // The bracket of the tuplet starting here: "yes" always, "no" never, empty where beamed notes show none.
        String tupletBracket = "";
        // The note is one of two a tremolo alternates between: its tuplet is not shown.
        boolean tremoloBetween;
        // The notes stand this many staves of the part below (negative: above) the event's staff, where a beam across
        // the staves takes them; 0 on its own staff.
        int crossStaves;
        final List<Pitch> pitches = new ArrayList<>();
        // Syllables by verse number.
        final TreeMap<Integer, Syllable> lyrics = new TreeMap<>();
        // The numbers of the slurs that start and that stop here.
        final List<Integer> slurStarts = new ArrayList<>();
        final List<Integer> slurStops = new ArrayList<>();
        // The side a starting slur is asked for by its number: ABOVE or BELOW (the program chooses without one).
        final java.util.Map<Integer, Integer> slurSides = new java.util.HashMap<>();
        // Lines from note to note that start and stop here (glissando, slide, wavy-line), as "kind/number".
        final List<String> lineStarts = new ArrayList<>();
        final List<String> lineStops = new ArrayList<>();
        // How a glissando or slide that starts here is drawn, by its "kind/number".
        final java.util.Map<String, LineLook> lineLooks = new java.util.HashMap<>();
        // The marks on the notes by their MusicXML names (staccato, accent, fermata ...).
        final List<String> articulations = new ArrayList<>();
        // A beam of short notes starts here (the file's beams, else the beats of the meter).
        boolean beamStart;
        // The secondary beams that break before this note inside its beam: bit 0 the sixteenths' beam, bit 1 the
        // thirty-seconds' and so on.
        int beamBreaks;
    }

    // A pitch: step 0-6 from C, the octave (4 holds middle C) and the alteration in semitones.
    static final class Pitch {
        int step;
        int octave = 4;
        int alter;
        boolean tieStart, tieStop;
        // The file shows the note's accidental (also where the key or the measure would not), and in parentheses.
        boolean accidentalShown, accidentalParenthesized;
        // The file writes an accidental on the note; the shown one is an editor's; it is drawn in square brackets.
        boolean accidentalWritten, accidentalEditorial, accidentalBracketed;
        // An unpitched note's MIDI key (-1: none given) and its notehead in the music font (0: the usual one).
        int percussionKey = -1;
        int head;
        // A note of a tablature staff: its string (1 the highest; 0 none given) and fret.
        int string, fret;

        // Diatonic steps from middle C.
        int fromMiddleC() {
            return (octave - 4) * 7 + step;
        }
    }

    static final class Syllable {
        String text = "";
        // single, begin, middle or end.
        String syllabic = "single";
        // A word extension line runs from the syllable over the notes that follow.
        boolean extend;
        // The syllable is a figure of a figured bass, which stands as a verse of its own below the staff.
        boolean figure;
        // Its baseline below the staff's top line as the file places it (program units, y up); NO_PLACE: not given.
        int y = NO_PLACE;
    }

    static final int NO_PLACE = Integer.MIN_VALUE;
    // The baseline of words set above the staff that the file does not place: a staff space and a half over the top
    // line (program units, y up).
    static final int LYRIC_ABOVE = 36;
    // The verses of a figured bass's figures (after the verses of words), the top figure's baseline below the staff's
    // top line and the step to the next one (program units, y up).
    static final int FIGURE_VERSE = 13, FIGURE_TOP = -150, FIGURE_STEP = -42;
}
