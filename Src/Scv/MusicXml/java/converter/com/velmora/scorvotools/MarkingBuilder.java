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
    static final int DYNAMICS = 1, TEMPO_MARKS = 2, TEMPO_ALTERATIONS = 3, EXPRESSIVE_TEXT = 4;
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
    static final int ITALIC = 2, BOLD = 1;
    // The letters of dynamics the music font draws; the others are set in italics.
    static final String MUSIC_DYNAMIC_LETTERS = "pmfsz";
    // The metronome's notes in the music font, by written value; the augmentation dot.
    static final Map<Integer, Character> METRONOME_NOTES = Map.of(ScoreModel.QUARTER * 2, 'h', ScoreModel.QUARTER, 'q',
                                                                  ScoreModel.QUARTER / 2, 'e', ScoreModel.QUARTER / 4,
                                                                  'x');
    static final char METRONOME_DOT = 'k';
    static final short CRESCENDO = 3, DECRESCENDO = 2;
    // A shape of the measures drawn level (hairpins, octave lines): its type valid, level, after the signatures.
    static final int LEVEL_SHAPE_FLAGS = 0x8600;
    // A hairpin below the staff: its ends this far under the top line.
    static final short HAIRPIN_BELOW = -165;
    static final short HAIRPIN_ABOVE = 30;

    // The definitions made so far: articulations by mark, expressions by category and text.
    private final Map<String, Short> articulations = new HashMap<>();
    private final Map<String, Short> expressions = new HashMap<>();
    private final Map<Integer, MarkingCategory> categories = new HashMap<>();
    // Each expression's vertical mode and its own offset from its baseline.
    private final Map<Short, short[]> placements = new HashMap<>();
    // The music font's number in the document.
    private short musicFont = -1;
    // The hairpins begun and not yet closed, by part and number: {staff, measure, position, type, below}.
    private final Map<String, int[]> openWedges = new HashMap<>();

    // The marks of one stored entry.
    void attachMarks(ScoreModel.Event event, int entryNumber) {
        short inci = 0;
        for (String name : event.articulations) {
            short definition = articulation(name);
            if (definition == 0)
                continue;
            ArticulationDetail mark = new ArticulationDetail();
            mark.tagValue = Articulations.ARTICULATION;
            mark.imrkdef = definition;
            mark.noteadd = Articulations.byName(name).distance;
            if (Pdk.createEntryDetail(mark, entryNumber, inci))
                ++inci;
        }
    }

    private short articulation(String name) {
        Short known = articulations.get(name);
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
            definition.fontMain = definition.fontAlt = musicFont;
            definition.sizeMain = definition.sizeAlt = Articulations.SIZE;
            definition.flag1 = mark.flags;
            definition.flag2 = mark.flags2;
            definition.xOffsetMain = definition.xOffsetAlt = mark.xOffset;
            definition.yOffsetAlt = mark.yOffsetAlternate;
            // The change reaches every note of a chord alike (the top and the bottom note the same); a value that
            // is no percentage adds to the note, so an unchanged one is 0.
            short duration = (mark.flags2 & Articulations.DURATION_PERCENT) != 0 ? mark.durationPercent : 0;
            short velocity = (mark.flags2 & Articulations.VELOCITY_PERCENT) != 0 ? mark.velocityPercent : 0;
            definition.durTopNote = definition.durBotNote = duration;
            definition.ampTopNote = definition.ampBotNote = velocity;
            if (Pdk.createOther(definition, ScoreBuilder.CHOOSE_NUMBER, (short) 0))
                number = definition.cmper;
        }
        articulations.put(name, number);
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
            // Octave lines are the score builder's: they move the notes under them.
            if (direction.kind.equals(ScoreModel.Direction.OCTAVE))
                continue;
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
            // A text expression plays from its place in the measure, as one placed with the expression tool.
            assignment.flag = Playbacks.AT_PLACE;
            Pdk.createOther(assignment, measure, ScoreBuilder.CHOOSE_NUMBER);
        }
    }

    // The chord symbols of one measure of a part, above the staff, in the measure's key.
    static void writeHarmonies(ScoreModel.Part part, int m, short[] staves, int fifths, int mode) {
        short measure = (short) (m + 1);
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
            chord.suffix = Harmonies.suffix(harmony.kind);
            chord.posadd = Harmonies.POSITION_ABOVE;
            chord.lineadd = Harmonies.LINE_ABOVE;
            chord.chPercent = chord.fbPercent = Harmonies.FULL_SIZE;
            chord.horzMdur = harmony.start;
            Pdk.createDetail(chord, staves[Math.min(harmony.staff, staves.length) - 1], measure,
                             ScoreBuilder.CHOOSE_NUMBER);
        }
    }

    // The expression's text with its font commands, and its category.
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
            StringBuilder text = new StringBuilder(direction.text);
            if (direction.perMinute > 0) {
                int plain = Integer.highestOneBit(Math.max(1, direction.beat));
                Character note = METRONOME_NOTES.getOrDefault(plain, 'q');
                text.append(text.length() > 0 ? " (" : "").append(MUSIC_FONT).append(note);
                for (int rest = direction.beat - plain, dot = plain >> 1; rest > 0 && dot > 0; rest -= dot, dot >>= 1)
                    text.append(METRONOME_DOT);
                text.append(TEXT_FONT).append(" = ").append(direction.perMinute);
                if (direction.text.length() > 0)
                    text.append(')');
            }
            return text.toString();
        }
        default:
            return direction.text;
        }
    }

    // Tempo marks stand at the measure's start: a tempo word inside the measure ("rit.", "a tempo") is a tempo
    // alteration, which stands at its beat.
    static int category(ScoreModel.Direction direction) {
        if (direction.kind.equals(ScoreModel.Direction.TEMPO))
            return direction.start > 0 ? TEMPO_ALTERATIONS : TEMPO_MARKS;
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
        String key = category + "/" + definition.flag + "/" + definition.value + "/" + definition.auxdata1 + "/" + text;
        Short known = expressions.get(key);
        if (known != null)
            return known;
        place(definition, category, direction);
        definition.category = (short) (CATEGORY_RULES | category);
        short number = Pdk.createOther(definition, ScoreBuilder.CHOOSE_NUMBER, (short) 0) ? definition.cmper : 0;
        expressions.put(key, number);
        placements.put(number, new short[] {definition.vertMeasAlign, definition.noteYadjustBaseline});
        return number;
    }

    // The height above the staff's top line where the program sets an expression's baseline: the staff's baseline
    // of expressions above or below it and the expression's own offset; NO_PLACE where the notes set it.
    private int programHeight(short definition, short staff) {
        short[] placed = placements.get(definition);
        if (placed == null)
            return ScoreModel.NO_PLACE;
        int tag;
        if (placed[0] == ABOVE_STAFF || placed[0] == ABOVE_STAFF_OR_NOTES)
            tag = BASELINE_ABOVE;
        else if (placed[0] == BELOW_STAFF || placed[0] == BELOW_STAFF_OR_NOTES)
            tag = BASELINE_BELOW;
        else
            return ScoreModel.NO_PLACE;
        return baseline(tag, (short) 0) + baseline(tag, staff) + placed[1];
    }

    private static int baseline(int tag, short staff) {
        Baseline baseline = new Baseline();
        baseline.tagValue = tag;
        return Pdk.loadDetail(baseline, (short) 0, staff, (short) 0, 0) ? baseline.offset : 0;
    }

    // The category's positioning, as the program gives a definition made in it; words and tempo marks stand where
    // the file puts them, above or below the staff.
    private void place(TextExpression definition, int number, ScoreModel.Direction direction) {
        MarkingCategory category = categories.computeIfAbsent(number, n -> {
            MarkingCategory loaded = new MarkingCategory();
            loaded.tagValue = MARKING_CATEGORY;
            return Pdk.loadOther(loaded, (short) (int) n, (short) 0, 0) ? loaded : null;
        });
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
        if (!direction.kind.equals(ScoreModel.Direction.DYNAMICS))
            definition.vertMeasAlign = direction.below ? BELOW_STAFF : ABOVE_STAFF;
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
        short height = start[4] != 0 ? HAIRPIN_BELOW : HAIRPIN_ABOVE;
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
