package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.Map;

// Writes the marks of a score model into the current document: an articulation definition for each kind of mark the
// notes carry and its assignment on each entry; a text expression for each distinct dynamics mark, words and tempo
// mark, in the marking category of its kind, assigned at its place in the measure; and each hairpin as a shape from
// its opening edge to its closing one.
final class MarkingBuilder {
    static final int TEXT_EXPRESSION = 0x534F4454;
    static final int EXPRESSION_ASSIGNMENT = 0x534F4459;
    // The category word: the category's fonts and positioning apply, and its number.
    static final int CATEGORY_RULES = 0xC000;
    static final int DYNAMICS = 1, TEMPO_MARKS = 2, TEMPO_ALTERATIONS = 3, EXPRESSIVE_TEXT = 4, REHEARSAL_MARKS = 6;
    // A definition with an enclosure of its own, and its enclosure record (under the definition's number).
    static final short HAS_ENCLOSURE = 0x0800;
    static final int EXPRESSION_ENCLOSURE = 0x6F744465;
    // The enclosure's shapes, its size bits, its margins (page units) and line width (1/64 of a unit).
    static final short RECTANGLE = 1, ELLIPSE = 2, NOT_NARROWER_THAN_TALL = 0x1000, EQUAL_SIDES = 0x4000;
    static final short ENCLOSURE_MARGIN = 9, POLYGON_MARGIN = 24, ENCLOSURE_LINE = 64 * 2;
    static final int MARKING_CATEGORY = 0x534F4D43;
    // A definition's modes as the program's new definitions have them, and the vertical modes above and below the
    // staff.
    static final short MEASURE_ALIGN = 3, NOTE_ALIGN = 1, VERTICAL_NOTE_ALIGN = 3;
    static final short ABOVE_STAFF = 0, BELOW_STAFF = 1;
    // The vertical modes that stand on the staff's baseline unless the notes reach past it.
    static final short ABOVE_STAFF_OR_NOTES = 8, BELOW_STAFF_OR_NOTES = 9;
    // The baselines of the expressions above and below a staff (the document's, and a staff's move of them).
    static final int BASELINE_ABOVE = 0x64745841, BASELINE_BELOW = 0x64745842;
    static final String MUSIC_FONT = "^fontMus(" + Articulations.MUSIC_FONT_NAME + ",0)^size(24)^nfx(0)";
    static final String TEXT_FONT = "^fontTxt(Times New Roman,0)^size(12)";
    static final String REHEARSAL_FONT = "^fontTxt(Times New Roman,0)^size(14)^nfx(1)";
    static final int ITALIC = 2, BOLD = 1;
    // The letters of dynamics the music font draws; the others are set in italics.
    static final String MUSIC_DYNAMIC_LETTERS = "pmfsz";
    // The metronome's notes in the music font, by written value; the augmentation dot.
    static final Map<Integer, Character> METRONOME_NOTES = Map.of(ScoreModel.QUARTER * 2, 'h', ScoreModel.QUARTER, 'q',
                                                                  ScoreModel.QUARTER / 2, 'e', ScoreModel.QUARTER / 4,
                                                                  'x');
    static final char METRONOME_DOT = 'k';
    static final short CRESCENDO = 3, DECRESCENDO = 2;
    // The program's level lines.
    static final short DASHED_BRACKET_BELOW = 6, DASHED_BRACKET_ABOVE = 7, DASHED_LINE = 10, SOLID_LINE = 11,
                       SOLID_BRACKET_ABOVE = 12, SOLID_BRACKET_BELOW = 13, SOLID_START_HOOK_UP = 30,
                       SOLID_START_HOOK_DOWN = 31, DASHED_START_HOOK_UP = 32, DASHED_START_HOOK_DOWN = 33;
    // A line's height above the top line, or under it below the staff.
    static final short LINE_ABOVE = 48, LINE_BELOW = -180;
    // A shape of the measures drawn level (hairpins, octave lines): its type valid, level, after the signatures.
    static final int LEVEL_SHAPE_FLAGS = 0x8600;
    // A hairpin below the staff: its ends this far under the top line.
    static final short HAIRPIN_BELOW = -165;
    static final short HAIRPIN_ABOVE = 30;
    // A sign's height, which a rehearsal mark over it rises by.
    static final short ABOVE_SIGNS = 84;
    // The baseline of words above the staff that the file does not place: a space and a half over the top line.
    static final short WORDS_ABOVE = 36;
    // The document's chord baseline: two spaces over the top line.
    static final int CHORD_BASELINE = 0x6474434C;
    static final short CHORDS_ABOVE = 48;

    // The definitions made so far: articulations by mark, expressions by category and text.
    private final Map<String, Short> articulations = new HashMap<>();
    private final Map<String, Short> expressions = new HashMap<>();
    private final Map<Integer, MarkingCategory> categories = new HashMap<>();
    // Each expression's vertical mode and its own offset from its baseline.
    private final Map<Short, short[]> placements = new HashMap<>();
    // The directions of the measure being written.
    private java.util.List<ScoreModel.Direction> barDirections = java.util.List.of();
    // The music font's number in the document.
    private short musicFont = -1;
    // The hairpins begun and not yet closed, by part and number: {staff, measure, position, type, below}.
    private final Map<String, int[]> openWedges = new HashMap<>();
    // The lines begun and not yet closed, by part, kind and number: {staff, measure, position, dashed, below, hooked,
    // hook up}.
    private final Map<String, int[]> openLines = new HashMap<>();
    // The suffixes made for chords of the file, by their text and notes.
    private final Map<String, Short> suffixes = new HashMap<>();
    // A chord suffix element and its incidents, its number flag and prefixes, the size of a suffix without the
    // library's, the page units of a point and a letter's advance in its size; the notes a suffix plays.
    static final int CHORD_SUFFIX = 0x534F4956, CHORD_SUFFIX_NOTES = 0x6F74494B;
    static final short ELEMENT_INCIDENTS = 2, NUMBER = 0x0800, FLAT_PREFIX = 0x0080, SHARP_PREFIX = 0x0040;
    static final short SUFFIX_SIZE = 10, MOST_SUFFIXES = 999;
    static final int UNITS_PER_POINT = 4, NOTES_PER_INCIDENT = 6;
    static final double LETTER_ADVANCE = 0.5, ACCIDENTAL_ADVANCE = 0.25;
    // The default font of the prefixes' accidentals, and the gap the drawing leaves after one.
    static final short ACCIDENTAL_FONT_KIND = 5, ACCIDENTAL_SIZE = 24, PREFIX_GAP = 4;

    // The height one mark over an entry takes in a stack of them.
    static final short MARK_STACK = 40;

    // The marks of one stored entry.
    void attachMarks(ScoreModel.Event event, int entryNumber) {
        short inci = 0;
        // A string player's marks over the entry stand one above the other, a fingering's or a string's figure
        // nearest the note.
        int stacked = 0;
        java.util.List<String> names = new java.util.ArrayList<>(event.articulations);
        names.sort(java.util.Comparator.comparing(name -> Articulations.byName(name) == null ||
                                                          Articulations.byName(name).font == null));
        for (String name : names) {
            Articulations.Mark known = Articulations.byName(name);
            boolean stacks = known != null && (known.flags & Articulations.ABOVE) == Articulations.ABOVE &&
                             Articulations.group(name).equals(Articulations.TECHNICAL);
            short definition = articulation(name, stacks ? stacked++ : 0);
            if (definition == 0)
                continue;
            ArticulationDetail mark = new ArticulationDetail();
            mark.tagValue = Articulations.ARTICULATION;
            mark.imrkdef = definition;
            mark.noteadd = known.distance;
            if (Articulations.isRun(known)) {
                mark.posadd = (short) (Articulations.RUN_LEFT - event.accidentalColumns * Articulations.ACCIDENTAL_COLUMN);
                mark.lonoadd = (short) (Articulations.RUN_BELOW - event.arpeggioReach);
            }
            if (Pdk.createEntryDetail(mark, entryNumber, inci))
                ++inci;
        }
    }

    // The definition of a mark, raised by its level in a stack of marks (0 for the lowest): the program keeps the
    // marks over an entry clear of the staff at one height, so each level is a definition of its own.
    private short articulation(String name, int level) {
        Short known = articulations.get(name + "/" + level);
        if (known != null)
            return known;
        Articulations.Mark mark = Articulations.byName(name);
        short number = 0;
        if (mark != null) {
            ArticulationDefinition definition = new ArticulationDefinition();
            definition.tagValue = Articulations.ARTICULATION_DEFINITION;
            definition.charMain = definition.charAlt = Articulations.codePoint(mark);
            if (musicFont < 0)
                musicFont = (short) Math.max(0, Pdk.fontNameToNum(Articulations.MUSIC_FONT_NAME));
            definition.fontMain = definition.fontAlt =
                mark.font == null ? musicFont : (short) Math.max(0, Pdk.fontNameToNum(mark.font));
            definition.sizeMain = definition.sizeAlt = mark.size;
            definition.yOffsetMain = (short) (mark.raise + MARK_STACK * level);
            definition.flag1 = mark.flags;
            definition.flag2 = mark.flags2;
            definition.xOffsetMain = mark.xOffset;
            definition.xOffsetAlt = mark.xOffsetAlternate;
            definition.yOffsetAlt = (short) (mark.yOffsetAlternate + MARK_STACK * level);
            // The change reaches every note of a chord alike (the top and the bottom note the same); a value that
            // is no percentage adds to the note, so an unchanged one is 0.
            short duration = (mark.flags2 & Articulations.DURATION_PERCENT) != 0 ? mark.durationPercent : 0;
            short velocity = (mark.flags2 & Articulations.VELOCITY_PERCENT) != 0 ? mark.velocityPercent : 0;
            definition.durTopNote = definition.durBotNote = duration;
            definition.ampTopNote = definition.ampBotNote = velocity;
            if (name.equals(Articulations.ARPEGGIATE) || name.equals(Articulations.ARPEGGIATE_JOINED)) {
                definition.startTopNote = Articulations.ROLL_TICKS;
                definition.flag2 |= Articulations.CHANGES_PLAYBACK;
            }
            if (Pdk.createOther(definition, ScoreBuilder.CHOOSE_NUMBER, (short) 0))
                number = definition.cmper;
        }
        articulations.put(name + "/" + level, number);
        return number;
    }

    // The directions of one measure of a part; staves gives the staff of each staff number of the part.
    void writeDirections(ScoreModel.Part part, int m, short[] staves) {
        short measure = (short) (m + 1);
        for (ScoreModel.Direction direction : part.bars.get(m).directions) {
            short staff = staves[Math.min(direction.staff, staves.length) - 1];
            if (direction.kind.equals(ScoreModel.Direction.WEDGE)) {
                wedge(part, direction, staff, measure);
                continue;
            }
            if (direction.kind.equals(ScoreModel.Direction.LINE)) {
                line(part, direction, staff, measure);
                continue;
            }
            // Octave lines are the score builder's: they move the notes under them.
            if (direction.kind.equals(ScoreModel.Direction.OCTAVE))
                continue;
            barDirections = part.bars.get(m).directions;
            short definition = expression(direction);
            if (definition == 0)
                continue;
            ScoreExpression assignment = new ScoreExpression();
            assignment.tagValue = EXPRESSION_ASSIGNMENT;
            assignment.dynumber = definition;
            assignment.horzMdurOffLo = (short) (direction.start & 0xFFFF);
            assignment.horzMdurOffHi = (short) (direction.start >>> 16);
            assignment.staffAssign = staff;
            assignment.horzMvpuOff = (short) direction.xOffset;
            int height = programHeight(definition, staff);
            if (direction.y != ScoreModel.NO_PLACE && height != ScoreModel.NO_PLACE)
                assignment.vertOff = (short) (direction.y - height);
            else if (direction.y == ScoreModel.NO_PLACE)
                assignment.vertOff = (short) direction.yOffset;
            // A rehearsal mark the file does not place stands above the measure's segno or coda.
            if (direction.kind.equals(ScoreModel.Direction.REHEARSAL) && direction.y == ScoreModel.NO_PLACE &&
                !direction.below && hasSign(part.bars.get(m)))
                assignment.vertOff += ABOVE_SIGNS;
            // A text expression plays from its place in the measure, as one placed with the expression tool.
            assignment.flag = Playbacks.AT_PLACE;
            Pdk.createOther(assignment, measure, ScoreBuilder.CHOOSE_NUMBER);
        }
    }

    private static boolean inMeasure(ScoreModel.Direction direction) {
        return direction.kind.equals(ScoreModel.Direction.REHEARSAL) && direction.start > 0;
    }

    private static boolean hasSign(ScoreModel.Bar bar) {
        for (ScoreModel.Jump jump : bar.jumps)
            if (jump.isSign())
                return true;
        return false;
    }

    // The chord symbols of one measure of a part, above the staff, in the measure's key.
    void writeHarmonies(ScoreModel.Part part, int m, short[] staves, int fifths, int mode) {
        short measure = (short) (m + 1);
        if (!part.bars.get(m).harmonies.isEmpty())
            lowerChordBaseline();
        for (ScoreModel.Harmony harmony : part.bars.get(m).harmonies) {
            Chord2010 chord = new Chord2010();
            chord.tagValue = Harmonies.CHORD;
            boolean none = harmony.kind.equals(Harmonies.NONE);
            chord.showPlay = (short) (none ? 0
                                           : Harmonies.SHOWN_AND_PLAYED |
                                                 Harmonies.word(harmony.rootStep, harmony.rootAlter, fifths, mode));
            chord.capoData = (short) (none ? Harmonies.NO_CHORD : 0);
            if (harmony.bassStep >= 0 && !none)
                chord.altBass = (short) (Harmonies.BASS_SHOWN_AND_PLAYED |
                                         Harmonies.word(harmony.bassStep, harmony.bassAlter, fifths, mode));
            int library = Harmonies.librarySuffix(harmony);
            chord.suffix = (short) (library >= 0 ? library : suffixOf(harmony));
            chord.posadd = Harmonies.POSITION_ABOVE;
            chord.lineadd = Harmonies.LINE_ABOVE;
            chord.chPercent = chord.fbPercent = Harmonies.FULL_SIZE;
            chord.horzMdur = harmony.start;
            if (harmony.frame != null && !none)
                showFretboard(chord, harmony);
            Pdk.createDetail(chord, staves[Math.min(harmony.staff, staves.length) - 1], measure,
                             ScoreBuilder.CHOOSE_NUMBER);
        }
    }

    private boolean chordBaselineSet;

    // The document's chord symbols stand a little above the staff, where the drawing lifts each clear of the notes
    // under it, rather than half an inch above it, where they would read as the chords of the system over it.
    private void lowerChordBaseline() {
        if (chordBaselineSet)
            return;
        chordBaselineSet = true;
        Baseline baseline = new Baseline();
        baseline.tagValue = CHORD_BASELINE;
        boolean stored = Pdk.loadDetail(baseline, (short) 0, (short) 0, (short) 0, 0);
        baseline.offset = CHORDS_ABOVE;
        if (stored)
            Pdk.saveDetail(baseline);
        else
            Pdk.createDetail(baseline, (short) 0, (short) 0, (short) 0);
    }

    private FretboardPrefs fretLook;

    // The chord shows the file's diagram in the document's default style; the document then shows fretboards.
    private void showFretboard(Chord2010 chord, ScoreModel.Harmony harmony) {
        if (fretLook == null) {
            fretLook = new FretboardPrefs();
            fretLook.tagValue = Frames.FRETBOARD_PREFS;
            if (!Pdk.loadPrefs(fretLook, (short) 0))
                fretLook.versionValue = 0;
        }
        if (fretLook.versionValue == 0)
            return;
        int item = Frames.item(Frames.group(chord.suffix, chord.showPlay),
                               Frames.rootIndex(harmony.rootStep, harmony.rootAlter, 0), harmony.frame,
                               fretLook.defFretInst);
        if (item < 0)
            return;
        chord.showPlay |= Frames.SHOW_FRETBOARD;
        chord.fbData = (short) item;
        chord.fbStyleID = fretLook.defFretStyle;
        if (!fretLook.showFretboards) {
            fretLook.showFretboards = true;
            Pdk.savePrefs(fretLook);
        }
    }

    private int prefixAdvance = -1;

    // How far a number's sharp or flat prefix puts the number on: the accidental in the chord accidentals' font (a
    // quarter of its size wide) and the gap after it.
    private int prefixAdvance() {
        if (prefixAdvance < 0) {
            DefaultFontPrefs font = new DefaultFontPrefs();
            font.tagValue = ScoreBuilder.DEFAULT_FONT_PREFS;
            int size = Pdk.loadPrefs(font, ACCIDENTAL_FONT_KIND) && font.size > 0 ? font.size : ACCIDENTAL_SIZE;
            prefixAdvance = (int) Math.round(size * UNITS_PER_POINT * ACCIDENTAL_ADVANCE) + PREFIX_GAP;
        }
        return prefixAdvance;
    }

    // A suffix of the document for a chord the library has none for, made once for each text: an element for
    // each letter and each number (a flat or sharp before a number its prefix), placed one after the other at the
    // library's font, and the notes it plays. 0 when none can be made.
    private short suffixOf(ScoreModel.Harmony harmony) {
        String text = Harmonies.suffixText(harmony);
        String key = text + "/" + java.util.Arrays.toString(Harmonies.notes(harmony));
        Short known = suffixes.get(key);
        if (known != null)
            return known;
        short number = 0;
        ChordSuffix look = new ChordSuffix();
        look.tagValue = CHORD_SUFFIX;
        boolean hasLook = Pdk.loadOther(look, (short) 1, (short) 0, 0);
        ChordSuffix probe = new ChordSuffix();
        probe.tagValue = CHORD_SUFFIX;
        for (short id = 1; id > 0 && id <= MOST_SUFFIXES; ++id)
            if (!Pdk.loadOther(probe, id, (short) 0, 0)) {
                number = id;
                break;
            }
        if (number != 0 && !text.isEmpty()) {
            int x = 0, prefix = 0;
            short inci = 0;
            for (int i = 0; i < text.length();) {
                char c = text.charAt(i);
                if ((c == 'b' || c == '#') && i + 1 < text.length() && Character.isDigit(text.charAt(i + 1))) {
                    prefix = c == 'b' ? FLAT_PREFIX : SHARP_PREFIX;
                    ++i;
                    continue;
                }
                ChordSuffix element = new ChordSuffix();
                element.tagValue = CHORD_SUFFIX;
                element.font = hasLook ? look.font : 0;
                element.size = hasLook ? look.size : SUFFIX_SIZE;
                element.efx = hasLook ? look.efx : 0;
                element.xdisp = (short) x;
                int letters = 1;
                if (Character.isDigit(c)) {
                    int end = i;
                    while (end < text.length() && end - i < 2 && Character.isDigit(text.charAt(end)))
                        ++end;
                    element.symbol = Integer.parseInt(text.substring(i, end));
                    element.flag = (short) (NUMBER | prefix);
                    letters = end - i;
                    i = end;
                    if (prefix != 0)
                        x += prefixAdvance();
                    prefix = 0;
                } else {
                    element.symbol = c;
                    ++i;
                }
                if (!Pdk.createOther(element, number, inci))
                    break;
                inci += ELEMENT_INCIDENTS;
                x += Math.round(letters * element.size * UNITS_PER_POINT * LETTER_ADVANCE);
            }
        }
        if (number != 0 && text.isEmpty()) {
            // A suffix of no text is a space, which the chord still plays by.
            ChordSuffix element = new ChordSuffix();
            element.tagValue = CHORD_SUFFIX;
            element.symbol = ' ';
            element.size = hasLook ? look.size : SUFFIX_SIZE;
            element.font = hasLook ? look.font : 0;
            Pdk.createOther(element, number, (short) 0);
        }
        int[] notes = Harmonies.notes(harmony);
        for (int at = 0; number != 0 && at < notes.length; at += NOTES_PER_INCIDENT) {
            ChordPlayback played = new ChordPlayback();
            played.tagValue = CHORD_SUFFIX_NOTES;
            played.keys = new short[NOTES_PER_INCIDENT];
            for (int i = 0; i < NOTES_PER_INCIDENT && at + i < notes.length; ++i)
                played.keys[i] = (short) notes[at + i];
            Pdk.createOther(played, number, (short) (at / NOTES_PER_INCIDENT));
        }
        suffixes.put(key, number);
        return number;
    }

    // The expression's text with its font commands, and its category.
    static final String HEADING_WEIGHT = "^nfx(" + BOLD + ")";

    static String expressionText(ScoreModel.Direction direction) {
        switch (direction.kind) {
        case ScoreModel.Direction.DYNAMICS: {
            boolean drawn = true;
            for (char letter : direction.text.toCharArray())
                drawn &= MUSIC_DYNAMIC_LETTERS.indexOf(letter) >= 0;
            return drawn ? MUSIC_FONT + direction.text
                         : TEXT_FONT + "^nfx(" + (ITALIC | BOLD) + ")" + direction.text;
        }
        case ScoreModel.Direction.TEMPO: {
            // The words in the file's font, a heading at the measure's start in bold as far as the file does not say
            // its weight or style; the metronome mark beside them in plain text, in parentheses where the file puts
            // it so.
            String weight = direction.start == 0 && !direction.font.contains("^nfx(") ? HEADING_WEIGHT : "";
            StringBuilder text =
                new StringBuilder(direction.text.isEmpty() ? "" : direction.font + weight + direction.text);
            if (direction.perMinute > 0) {
                int plain = Integer.highestOneBit(Math.max(1, direction.beat));
                Character note = METRONOME_NOTES.getOrDefault(plain, 'q');
                if (!direction.text.isEmpty() && !direction.font.isEmpty())
                    text.append(TEXT_FONT).append("^nfx(0)");
                text.append(direction.text.isEmpty() ? "" : " ").append(direction.parentheses ? "(" : "")
                    .append(MUSIC_FONT).append(note);
                for (int rest = direction.beat - plain, dot = plain >> 1; rest > 0 && dot > 0; rest -= dot, dot >>= 1)
                    text.append(METRONOME_DOT);
                text.append(TEXT_FONT).append(" = ").append(direction.perMinute);
                if (direction.parentheses)
                    text.append(')');
            }
            return text.toString();
        }
        default:
            if (direction.text.isEmpty())
                return "";
            // A rehearsal mark stands in bold letters, as far as the file does not give its font.
            if (direction.kind.equals(ScoreModel.Direction.REHEARSAL))
                return REHEARSAL_FONT + direction.font + direction.text;
            // A harp's pedals show their accidentals in the music font.
            if (SignWords.isHarpPedals(direction.text))
                return direction.font + CaretTexts.fromPlain(direction.text);
            return direction.font + direction.text;
        }
    }

    // Tempo marks stand at the measure's start: a tempo word inside the measure ("rit.", "a tempo") is a tempo
    // alteration, which stands at its beat.
    static int category(ScoreModel.Direction direction) {
        if (direction.kind.equals(ScoreModel.Direction.TEMPO))
            return direction.start > 0 ? TEMPO_ALTERATIONS : TEMPO_MARKS;
        if (direction.kind.equals(ScoreModel.Direction.REHEARSAL))
            return REHEARSAL_MARKS;
        return direction.kind.equals(ScoreModel.Direction.DYNAMICS) ? DYNAMICS : EXPRESSIVE_TEXT;
    }

    private short expression(ScoreModel.Direction direction) {
        String text = expressionText(direction);
        if (text.isEmpty())
            return 0;
        int category = category(direction);
        TextExpression definition = new TextExpression();
        definition.tagValue = TEXT_EXPRESSION;
        definition.descText = text;
        Playbacks.set(definition, direction);
        String key = category + "/" + definition.flag + "/" + definition.value + "/" + definition.auxdata1 + "/" +
                     direction.enclosure + "/" + inMeasure(direction) + "/" + direction.below + "/" +
                     closeAbove(direction) + "/" + placedByFile(direction) + "/" + text;
        Short known = expressions.get(key);
        if (known != null)
            return known;
        place(definition, category, direction);
        definition.category = (short) (CATEGORY_RULES | category);
        boolean enclosed = !direction.enclosure.equals(ScoreModel.Direction.NO_ENCLOSURE);
        if (enclosed)
            definition.flag |= HAS_ENCLOSURE;
        short number = Pdk.createOther(definition, ScoreBuilder.CHOOSE_NUMBER, (short) 0) ? definition.cmper : 0;
        if (number != 0 && enclosed && !enclose(number, direction.enclosure)) {
            definition.flag &= ~HAS_ENCLOSURE;
            Pdk.saveOther(definition);
        }
        expressions.put(key, number);
        placements.put(number, new short[] {definition.vertMeasAlign, definition.noteYadjustBaseline});
        return number;
    }

    // The frame of a definition as MusicXML names it: a rectangle (square: never narrower than tall), an ellipse
    // (circle: round), or the polygon of its corners; other shapes (brackets) as a rectangle. False for none.
    private static boolean enclose(short definition, String shape) {
        short flag;
        switch (shape) {
        case ScoreModel.Direction.NO_ENCLOSURE:
            return false;
        case "square":
            flag = RECTANGLE | NOT_NARROWER_THAN_TALL;
            break;
        case "oval":
            flag = ELLIPSE;
            break;
        case "circle":
            flag = ELLIPSE | EQUAL_SIDES;
            break;
        default:
            int corners = POLYGONS.indexOf(shape);
            flag = (short) (corners >= 0 ? corners + 3 : RECTANGLE);
            break;
        }
        TextExpEnclosure record = new TextExpEnclosure();
        record.tagValue = EXPRESSION_ENCLOSURE;
        record.enclosure = new Enclosure();
        // A polygon inscribed in the text's ellipse needs the wider margin to hold it.
        record.enclosure.xMargin = record.enclosure.yMargin = flag > ELLIPSE ? POLYGON_MARGIN : ENCLOSURE_MARGIN;
        record.enclosure.lineWidth = ENCLOSURE_LINE;
        record.enclosure.flag = flag;
        return Pdk.createOther(record, definition, (short) 0);
    }

    // MusicXML's polygons by their corners from three, and the shape in an enclosure's flag.
    static final java.util.List<String> POLYGONS = java.util.List.of("triangle", "diamond", "pentagon", "hexagon",
                                                                     "heptagon", "octagon");
    static final int SHAPE_BITS = 0x000F;

    // The height above the staff's top line where the program sets an expression's baseline: the staff's baseline
    // of expressions above or below it and the expression's own offset; NO_PLACE where the notes set it.
    private int programHeight(short definition, short staff) {
        short[] placed = placements.get(definition);
        if (placed == null)
            return ScoreModel.NO_PLACE;
        short mode = placed[0] == ABOVE_STAFF_OR_NOTES   ? ABOVE_STAFF
                     : placed[0] == BELOW_STAFF_OR_NOTES ? BELOW_STAFF
                                                         : placed[0];
        return staffHeight(mode, placed[1], staff);
    }

    // A dynamic the file places at a height from the staff stands there, not under or over the notes as well: the
    // drawing still moves it clear of them.
    private static boolean placedByFile(ScoreModel.Direction direction) {
        return direction.kind.equals(ScoreModel.Direction.DYNAMICS) && direction.y != ScoreModel.NO_PLACE;
    }

    // Words, or a tempo word without a metronome mark ("rit.", "più mosso").
    static boolean tempoOrWords(ScoreModel.Direction direction) {
        return direction.kind.equals(ScoreModel.Direction.WORDS) ||
               (direction.kind.equals(ScoreModel.Direction.TEMPO) && direction.perMinute == 0 &&
                !direction.text.isEmpty());
    }

    // Words, a tempo word or a tempo mark above the staff whose height the file does not give, other than a heading
    // (a tempo mark and words on one beat). A move the file gives them stays their offset from there.
    private boolean closeAbove(ScoreModel.Direction direction) {
        boolean tempoMark = direction.kind.equals(ScoreModel.Direction.TEMPO);
        if (!(tempoOrWords(direction) || tempoMark) || direction.below || direction.y != ScoreModel.NO_PLACE)
            return false;
        // A tempo mark and words on one beat are a heading: they stand together at the tempo marks' height.
        String partner = direction.kind.equals(ScoreModel.Direction.WORDS) ? ScoreModel.Direction.TEMPO
                                                                           : ScoreModel.Direction.WORDS;
        for (ScoreModel.Direction other : barDirections)
            if (other != direction && other.kind.equals(partner) && other.start == direction.start &&
                other.staff == direction.staff)
                return false;
        return true;
    }

    // The height over the staff's top line where a definition above the staff with the baseline adjustment puts
    // its words.
    static int heightAbove(short adjust, short staff) {
        return baseline(BASELINE_ABOVE, (short) 0) + baseline(BASELINE_ABOVE, staff) + adjust;
    }

    // The height from the staff's top line where a definition placed by the staff alone (above or below it) puts
    // its words; NO_PLACE for one placed by the notes or the measure.
    static int staffHeight(short mode, short adjust, short staff) {
        if (mode != ABOVE_STAFF && mode != BELOW_STAFF)
            return ScoreModel.NO_PLACE;
        int tag = mode == ABOVE_STAFF ? BASELINE_ABOVE : BASELINE_BELOW;
        return baseline(tag, (short) 0) + baseline(tag, staff) + adjust;
    }

    // Whether a baseline adjustment is the one of words the file did not place (a space and a half over the staff).
    static boolean closeAdjust(short adjust) {
        return adjust == (short) (WORDS_ABOVE - baseline(BASELINE_ABOVE, (short) 0));
    }

    private static int baseline(int tag, short staff) {
        Baseline baseline = new Baseline();
        baseline.tagValue = tag;
        return Pdk.loadDetail(baseline, (short) 0, staff, (short) 0, 0) ? baseline.offset : 0;
    }

    // The category's positioning, as the program gives a definition made in it; words and tempo marks stand where
    // the file puts them, above or below the staff.
    private void place(TextExpression definition, int number, ScoreModel.Direction direction) {
        MarkingCategory category = categories.get(number);
        if (category == null) {
            MarkingCategory loaded = new MarkingCategory();
            loaded.tagValue = MARKING_CATEGORY;
            if (Pdk.loadOther(loaded, (short) number, (short) 0, 0))
                categories.put(number, category = loaded);
        }
        definition.measAlign = MEASURE_ALIGN;
        definition.noteAlign = NOTE_ALIGN;
        definition.vertMeasAlign = direction.below ? BELOW_STAFF : ABOVE_STAFF;
        definition.vertNoteAlign = VERTICAL_NOTE_ALIGN;
        if (category != null) {
            definition.measAlign = category.horzAlign;
            definition.measExprAlign = category.justification;
            definition.measXadjust = category.horzOffset;
            definition.vertMeasAlign = category.vertAlign;
            definition.noteYadjustBaseline = category.vertOffsetBaseline;
            definition.noteYadjustEntry = category.vertOffsetEntry;
        }
        // Dynamics stand where their category places them (under the staff) unless the file places them, or sets
        // them above the staff (a singer's dynamics over the words).
        if (!direction.kind.equals(ScoreModel.Direction.DYNAMICS) || placedByFile(direction) || !direction.below)
            definition.vertMeasAlign = direction.below ? BELOW_STAFF : ABOVE_STAFF;
        // Words the file does not place stand just above the staff, where the drawing moves them clear of the notes;
        // the expressions' baseline above is the tempo marks' height.
        if (closeAbove(direction))
            definition.noteYadjustBaseline = (short) (WORDS_ABOVE - baseline(BASELINE_ABOVE, (short) 0));
        // A rehearsal mark inside the measure stands at its place there, not at the measure's start.
        if (inMeasure(direction)) {
            definition.measAlign = MEASURE_ALIGN;
            definition.measXadjust = 0;
        }
    }

    // Dashes, a bracket or a pedal line opens at its start and closes at the stop of the same kind and number: a
    // level line of the program, dashed or solid, with the hooks its two edges ask for (a bracket's hooks point
    // away from its side of the staff).
    private void line(ScoreModel.Part part, ScoreModel.Direction edge, short staff, short measure) {
        String key = part.id + "/" + edge.text + "/" + edge.number;
        boolean hooked = !edge.hook.equals("none") && !edge.hook.isEmpty();
        if (!edge.stops) {
            openLines.put(key, new int[] {staff, measure, edge.start, edge.dashed ? 1 : 0, edge.below ? 1 : 0,
                                          hooked ? 1 : 0, edge.hook.equals("up") ? 1 : 0,
                                          wordsBefore(part.bars.get(measure - 1), edge)});
            return;
        }
        int[] start = openLines.remove(key);
        if (start == null || (start[1] == measure && start[2] >= edge.start))
            return;
        boolean dashed = start[3] != 0, below = start[4] != 0, startHook = start[5] != 0;
        short type;
        if (startHook && hooked)
            type = dashed ? (below ? DASHED_BRACKET_BELOW : DASHED_BRACKET_ABOVE)
                          : (below ? SOLID_BRACKET_BELOW : SOLID_BRACKET_ABOVE);
        else if (startHook)
            type = start[6] != 0 ? (dashed ? DASHED_START_HOOK_UP : SOLID_START_HOOK_UP)
                                 : (dashed ? DASHED_START_HOOK_DOWN : SOLID_START_HOOK_DOWN);
        else
            type = dashed ? DASHED_LINE : SOLID_LINE;
        SmartShape line = new SmartShape();
        line.tagValue = ScoreBuilder.SMART_SHAPE;
        line.shapeType = type;
        line.flag = LEVEL_SHAPE_FLAGS;
        short height = below ? clearOfVerses((short) start[0], LINE_BELOW) : LINE_ABOVE;
        line.startTermSeg = ScoreBuilder.term(new int[] {start[0], start[1], start[2]});
        line.endTermSeg = ScoreBuilder.term(new int[] {start[0], measure, edge.start});
        line.startTermSeg.endPtAdj.yoffset = height;
        if (start[7] != 0) {
            line.startTermSeg.endPtAdj.xoffset = (short) start[7];
            line.startTermSeg.endPtAdj.flag |= ADJUSTED_END;
        }
        line.endTermSeg.endPtAdj.yoffset = height;
        line.fullCtlPtAdj = new SsCtlPtAdj();
        if (!Pdk.createOther(line, ScoreBuilder.CHOOSE_NUMBER, (short) 0))
            return;
        ScoreBuilder.markMeasures(line.cmper, start[1], measure);
    }

    // A line that goes on from words at its start ("cresc. - - -") starts after them: about half their size a
    // letter, and a gap (page units); 0 without such words.
    static final double LETTER_WIDTH = 0.5;
    // An end's sideways move counts only where its flag says it is adjusted.
    static final short ADJUSTED_END = 0x4000;
    static final int TEXT_POINTS = 12, WORDS_GAP = 12, MOST_WORDS_WIDTH = 2000;

    private static final java.util.regex.Pattern FONT_SIZE = java.util.regex.Pattern.compile("\\^size\\((\\d+)\\)");

    private static int wordsBefore(ScoreModel.Bar bar, ScoreModel.Direction edge) {
        if (!edge.dashed)
            return 0;
        for (ScoreModel.Direction words : bar.directions)
            if (words.kind.equals(ScoreModel.Direction.WORDS) && words.staff == edge.staff &&
                words.start == edge.start && words.below == edge.below && !words.text.isEmpty()) {
                java.util.regex.Matcher size = FONT_SIZE.matcher(words.font);
                int points = size.find() ? Integer.parseInt(size.group(1)) : TEXT_POINTS;
                return (int) Math.min(MOST_WORDS_WIDTH,
                                      Math.round(words.text.length() * points * LETTER_WIDTH * UNITS_PER_POINT) +
                                          WORDS_GAP);
            }
        return 0;
    }

    // The baselines of each staff's words below it (page units under the top line, negative).
    private final Map<Short, java.util.List<Integer>> verseLines = new HashMap<>();

    void underVerse(short staff, int baseline) {
        if (baseline < 0)
            verseLines.computeIfAbsent(staff, s -> new java.util.ArrayList<>()).add(baseline);
    }

    // A line or hairpin below a staff of words that would run through its lowest line of them stands under that
    // line, clear of the words' descenders and of its own height; the words reach this far over their baseline.
    static final int UNDER_VERSES = 66, VERSE_ASCENT = 40;

    private short clearOfVerses(short staff, short height) {
        java.util.List<Integer> lines = verseLines.getOrDefault(staff, java.util.List.of());
        boolean through = false;
        for (int verse : lines)
            through |= height > verse - UNDER_VERSES && height < verse + VERSE_ASCENT;
        if (!through)
            return height;
        return (short) Math.max(Short.MIN_VALUE, java.util.Collections.min(lines) - UNDER_VERSES);
    }

    // A hairpin opens at a crescendo or diminuendo edge and closes at the stop of the same number.
    private void wedge(ScoreModel.Part part, ScoreModel.Direction edge, short staff, short measure) {
        String key = part.id + "/" + edge.number;
        if (!edge.wedge.equals("stop")) {
            openWedges.put(key, new int[] {staff, measure, edge.start,
                                           edge.wedge.equals("crescendo") ? CRESCENDO : DECRESCENDO,
                                           edge.below ? 1 : 0});
            return;
        }
        int[] start = openWedges.remove(key);
        if (start == null || (start[1] == measure && start[2] >= edge.start))
            return;
        SmartShape hairpin = new SmartShape();
        hairpin.tagValue = ScoreBuilder.SMART_SHAPE;
        hairpin.shapeType = (short) start[3];
        hairpin.flag = LEVEL_SHAPE_FLAGS;
        short height = start[4] != 0 ? clearOfVerses((short) start[0], HAIRPIN_BELOW) : HAIRPIN_ABOVE;
        hairpin.startTermSeg = ScoreBuilder.term(new int[] {start[0], start[1], start[2]});
        hairpin.endTermSeg = ScoreBuilder.term(new int[] {start[0], measure, edge.start});
        hairpin.startTermSeg.endPtAdj.yoffset = height;
        hairpin.endTermSeg.endPtAdj.yoffset = height;
        hairpin.fullCtlPtAdj = new SsCtlPtAdj();
        if (!Pdk.createOther(hairpin, ScoreBuilder.CHOOSE_NUMBER, (short) 0))
            return;
        ScoreBuilder.markMeasures(hairpin.cmper, start[1], measure);
    }

}
