package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.Map;

// Reads the marks of the current document back into a score model: the articulations of each entry by the
// character their definition draws, each measure's expression assignments by their definitions' category and text
// (dynamics, tempo marks with their metronome mark, words), and the hairpins among the shapes.
final class MarkingReader {
    // The part of each staff (one part a staff).
    final Map<Short, ScoreModel.Part> staffParts = new HashMap<>();
    private final Map<Short, ScoreModel.Direction> definitions = new HashMap<>();
    // Each definition's vertical mode and its baseline adjustment.
    private final Map<Short, short[]> heights = new HashMap<>();
    private int hairpins, octaveLines;
    // MusicXML tells overlapping hairpins (and octave lines) apart by numbers 1-6.
    static final int WEDGE_NUMBERS = 6;
    private static final Map<Short, String> ARTICULATION_NAMES = new HashMap<>();

    static void readMarks(ScoreModel.Event event, int entryNumber) {
        for (short inci = 0; inci < Articulations.MOST_ON_NOTE; ++inci) {
            ArticulationDetail mark = new ArticulationDetail();
            mark.tagValue = Articulations.ARTICULATION;
            if (!Pdk.loadEntryDetail(mark, entryNumber, inci, 0))
                break;
            String name = ARTICULATION_NAMES.computeIfAbsent(mark.imrkdef, number -> {
                ArticulationDefinition definition = new ArticulationDefinition();
                definition.tagValue = Articulations.ARTICULATION_DEFINITION;
                if (!Pdk.loadOther(definition, number, (short) 0, 0))
                    return "";
                Articulations.Mark known =
                    Articulations.byCharacter(definition.charMain, Pdk.fontNumToName(definition.fontMain),
                                              definition.flag1);
                return known == null ? "" : known.name;
            });
            if (!name.isEmpty() && !event.articulations.contains(name))
                event.articulations.add(name);
            // An arpeggio through the staves below, and a chord below that rolls with it, are one arpeggio.
            if (name.equals(Articulations.ARPEGGIATE_JOINED) ||
                (name.equals(Articulations.ARPEGGIATE) &&
                 mark.lonoadd < Articulations.RUN_BELOW - Articulations.REACH_OF_STAFF_BELOW))
                event.arpeggioNumber = 1;
        }
    }

    // The chord symbols of a staff measure, in the measure's key.
    static void readHarmonies(ScoreModel.Bar bar, short staff, int m, int fifths, int mode) {
        for (short n = 0; n < Harmonies.MOST_IN_MEASURE; ++n) {
            Chord2010 chord = new Chord2010();
            chord.tagValue = Harmonies.CHORD;
            if (!Pdk.loadDetail(chord, staff, (short) m, n, 0))
                break;
            ScoreModel.Harmony harmony = new ScoreModel.Harmony();
            harmony.start = Math.max(0, chord.horzMdur);
            if ((chord.capoData & Harmonies.NO_CHORD) != 0) {
                harmony.kind = Harmonies.NONE;
            } else {
                int[] root = Harmonies.note(chord.showPlay, fifths, mode);
                harmony.rootStep = root[0];
                harmony.rootAlter = root[1];
                ScoreModel.Harmony suffix = SUFFIX_KINDS.computeIfAbsent(chord.suffix, MarkingReader::suffixKind);
                harmony.kind = suffix.kind;
                harmony.degrees.addAll(suffix.degrees);
                harmony.kindText = suffix.kindText;
                if ((chord.altBass & Harmonies.BASS_SHOWN_AND_PLAYED) != 0) {
                    int[] bass = Harmonies.note(chord.altBass, fifths, mode);
                    harmony.bassStep = bass[0];
                    harmony.bassAlter = bass[1];
                }
                harmony.frame = frameOf(chord, harmony);
            }
            bar.harmonies.add(harmony);
        }
    }

    private static Boolean showsFretboards;

    // The diagram a chord shows where the document shows fretboards: its group's item's diagram for its root
    // (below a capo, the root the capo's fret lowers it to); none for a font fretboard or one not stored.
    private static ScoreModel.Frame frameOf(Chord2010 chord, ScoreModel.Harmony harmony) {
        if (showsFretboards == null) {
            FretboardPrefs look = new FretboardPrefs();
            look.tagValue = Frames.FRETBOARD_PREFS;
            showsFretboards = Pdk.loadPrefs(look, (short) 0) && look.showFretboards;
        }
        if (!showsFretboards || (chord.showPlay & Frames.SHOW_FRETBOARD) == 0 ||
            (chord.fbData & Frames.FONT_FRETBOARD) != 0)
            return null;
        short group = Frames.group(chord.suffix, chord.showPlay);
        int item = chord.fbData & Frames.ITEM_MASK;
        FretGroup stored = Frames.loadItem(group, item);
        int capo = (chord.capoData & Frames.CAPO_ON) != 0 ? chord.capoData & Frames.CAPO_FRET : 0;
        int root = Frames.rootIndex(harmony.rootStep, harmony.rootAlter, capo);
        Fretboard diagram = stored == null ? null : Frames.loadDiagram(group, item, root);
        return diagram == null ? null : Frames.frame(diagram, Frames.strings(stored));
    }

    private static final Map<Short, ScoreModel.Harmony> SUFFIX_KINDS = new HashMap<>();
    static final int MOST_SUFFIX_ELEMENTS = 64, MOST_SUFFIX_NOTE_INCIDENTS = 8;

    // The kind and degrees of a chord suffix: a library suffix by its text, any other by the notes it plays (its
    // text where it plays none); a suffix no kind plays goes out as MusicXML's "other" with its text.
    private static ScoreModel.Harmony suffixKind(short number) {
        ScoreModel.Harmony found = new ScoreModel.Harmony();
        if (number == 0)
            return found;
        StringBuilder text = new StringBuilder();
        for (short inci = 0; inci < MOST_SUFFIX_ELEMENTS * MarkingBuilder.ELEMENT_INCIDENTS;
             inci += MarkingBuilder.ELEMENT_INCIDENTS) {
            ChordSuffix element = new ChordSuffix();
            element.tagValue = MarkingBuilder.CHORD_SUFFIX;
            if (!Pdk.loadOther(element, number, inci, 0))
                break;
            if ((element.flag & MarkingBuilder.NUMBER) != 0) {
                if ((element.flag & MarkingBuilder.FLAT_PREFIX) != 0)
                    text.append('b');
                if ((element.flag & MarkingBuilder.SHARP_PREFIX) != 0)
                    text.append('#');
                text.append(element.symbol);
            } else if (element.symbol > ' ' && element.symbol < 0x10000) {
                text.appendCodePoint(element.symbol);
            }
        }
        String shown = text.toString();
        if (shown.equals(Harmonies.libraryText(number))) {
            found.kind = Harmonies.kind(number);
            return found;
        }
        java.util.List<Integer> notes = new java.util.ArrayList<>();
        for (short inci = 0; inci < MOST_SUFFIX_NOTE_INCIDENTS; ++inci) {
            ChordPlayback played = new ChordPlayback();
            played.tagValue = MarkingBuilder.CHORD_SUFFIX_NOTES;
            if (!Pdk.loadOther(played, number, inci, 0))
                break;
            for (short key : played.keys)
                if (key > 0)
                    notes.add((int) key);
        }
        ScoreModel.Harmony played = notes.isEmpty() ? null
                                                    : Harmonies.fromNotes(notes.stream().mapToInt(Integer::intValue).toArray());
        if (played != null)
            return played;
        String named = Harmonies.kindOfText(shown);
        if (named != null) {
            found.kind = named;
        } else {
            found.kind = "other";
            found.kindText = shown;
        }
        return found;
    }

    // A new export reads the definitions of its own document.
    static void forget() {
        ARTICULATION_NAMES.clear();
        SUFFIX_KINDS.clear();
        showsFretboards = null;
    }

    void readDirections(int measures) {
        for (int m = 1; m <= measures; ++m)
            for (short inci = 0; inci < MusicXmlReader.MOST_DIRECTIONS; ++inci) {
                ScoreExpression assignment = new ScoreExpression();
                assignment.tagValue = MarkingBuilder.EXPRESSION_ASSIGNMENT;
                if (!Pdk.loadOther(assignment, (short) m, inci, 0))
                    break;
                if ((assignment.flag & ScoreBuilder.PLAYBACK_MARKER) != 0)
                    continue;
                ScoreModel.Part part = staffParts.get(assignment.staffAssign);
                ScoreModel.Direction shown = definition(assignment.dynumber);
                if (part == null || shown == null || m > part.bars.size())
                    continue;
                ScoreModel.Direction direction = copy(shown);
                direction.start = Math.max(0, (assignment.horzMdurOffHi << 16) | (assignment.horzMdurOffLo & 0xFFFF));
                // A tempo heading at the measure's start is bold where the file says nothing of its font.
                if (direction.kind.equals(ScoreModel.Direction.TEMPO) && direction.start == 0 &&
                    direction.font.equals(MarkingBuilder.HEADING_WEIGHT))
                    direction.font = "";
                direction.xOffset = assignment.horzMvpuOff;
                direction.yOffset = assignment.vertOff;
                // Words above the staff moved from a definition's own height go out at their height, since words
                // read with only a move stand a space and a half over the staff.
                short[] placed = heights.get(assignment.dynumber);
                if (assignment.vertOff != 0 && placed != null && placed[0] == MarkingBuilder.ABOVE_STAFF &&
                    !direction.below && MarkingBuilder.tempoOrWords(direction) &&
                    !MarkingBuilder.closeAdjust(placed[1])) {
                    direction.y = MarkingBuilder.heightAbove(placed[1], assignment.staffAssign) + assignment.vertOff;
                    direction.yOffset = 0;
                }
                // A dynamic placed by the staff alone goes out at its height, as one read at a height comes in.
                int height = placed == null || !direction.kind.equals(ScoreModel.Direction.DYNAMICS)
                                 ? ScoreModel.NO_PLACE
                                 : MarkingBuilder.staffHeight(placed[0], placed[1], assignment.staffAssign);
                if (height != ScoreModel.NO_PLACE) {
                    direction.y = height + assignment.vertOff;
                    direction.yOffset = 0;
                }
                part.bars.get(m - 1).directions.add(direction);
            }
    }

    private static ScoreModel.Direction copy(ScoreModel.Direction from) {
        ScoreModel.Direction to = new ScoreModel.Direction();
        to.kind = from.kind;
        to.text = from.text;
        to.below = from.below;
        to.beat = from.beat;
        to.perMinute = from.perMinute;
        to.parentheses = from.parentheses;
        to.soundTempo = from.soundTempo;
        to.velocity = from.velocity;
        to.enclosure = from.enclosure;
        to.font = from.font;
        return to;
    }

    // What a text expression shows; null for an expression with nothing to write.
    private ScoreModel.Direction definition(short number) {
        if (definitions.containsKey(number))
            return definitions.get(number);
        TextExpression definition = new TextExpression();
        definition.tagValue = MarkingBuilder.TEXT_EXPRESSION;
        ScoreModel.Direction shown = null;
        if (Pdk.loadOther(definition, number, (short) 0, 0) && definition.descText != null) {
            shown = parse(definition.descText, definition.category & 0x3FFF);
            heights.put(number, new short[] {definition.vertMeasAlign, definition.noteYadjustBaseline});
        }
        // Dynamics stand below the staff unless their definition sets them above it.
        if (shown != null && shown.kind.equals(ScoreModel.Direction.DYNAMICS) &&
            (definition.vertMeasAlign == MarkingBuilder.ABOVE_STAFF ||
             definition.vertMeasAlign == MarkingBuilder.ABOVE_STAFF_OR_NOTES))
            shown.below = false;
        // A rehearsal mark stands for itself; a rehearsal mark or words keep the frame drawn around them.
        if (shown != null && (definition.category & 0x3FFF) == MarkingBuilder.REHEARSAL_MARKS) {
            shown.kind = ScoreModel.Direction.REHEARSAL;
            shown.below = false;
        }
        if (shown != null && (definition.flag & MarkingBuilder.HAS_ENCLOSURE) != 0 &&
            (shown.kind.equals(ScoreModel.Direction.REHEARSAL) || shown.kind.equals(ScoreModel.Direction.WORDS)))
            shown.enclosure = enclosureOf(number);
        // A harp's pedals keep their accidentals.
        if (shown != null && shown.kind.equals(ScoreModel.Direction.WORDS) &&
            SignWords.isHarpPedals(CaretTexts.toPlain(definition.descText)))
            shown.text = CaretTexts.toPlain(definition.descText);
        // Words and tempo marks stand on the side of the staff the definition places them.
        if (shown != null &&
            (shown.kind.equals(ScoreModel.Direction.WORDS) || shown.kind.equals(ScoreModel.Direction.TEMPO)))
            shown.below = definition.vertMeasAlign == MarkingBuilder.BELOW_STAFF;
        // Words keep the font the text gives them (a rehearsal mark's is the program's own).
        if (shown != null && !shown.text.isEmpty() &&
            (shown.kind.equals(ScoreModel.Direction.WORDS) || shown.kind.equals(ScoreModel.Direction.TEMPO)))
            shown.font = leadingFont(definition.descText, expressionFont());
        // What the definition plays last: the pedal's signs take the pedal's font from it.
        if (shown != null)
            Playbacks.read(definition, shown);
        definitions.put(number, shown);
        return shown;
    }

    // The frame of a definition as MusicXML names it (rectangle, square, oval, circle, a polygon by its corners);
    // a rectangle where the definition's enclosure does not load.
    private static String enclosureOf(short definition) {
        TextExpEnclosure record = new TextExpEnclosure();
        record.tagValue = MarkingBuilder.EXPRESSION_ENCLOSURE;
        if (!Pdk.loadOther(record, definition, (short) 0, 0) || record.enclosure == null)
            return "rectangle";
        int flag = record.enclosure.flag;
        int shape = flag & MarkingBuilder.SHAPE_BITS;
        if (shape == MarkingBuilder.RECTANGLE)
            return (flag & (MarkingBuilder.NOT_NARROWER_THAN_TALL | MarkingBuilder.EQUAL_SIDES)) != 0 ? "square"
                                                                                                    : "rectangle";
        if (shape == MarkingBuilder.ELLIPSE)
            return (flag & MarkingBuilder.EQUAL_SIDES) != 0 ? "circle" : "oval";
        return shape >= 3 && shape - 3 < MarkingBuilder.POLYGONS.size() ? MarkingBuilder.POLYGONS.get(shape - 3)
                                                                     : "rectangle";
    }

    // The font a definition's text takes where it gives none of its own (the expressions' default font).
    static final short EXPRESSION_FONT_KIND = 15;
    private DefaultFontPrefs expressionFont;

    private DefaultFontPrefs expressionFont() {
        if (expressionFont == null) {
            expressionFont = new DefaultFontPrefs();
            expressionFont.tagValue = ScoreBuilder.DEFAULT_FONT_PREFS;
            if (!Pdk.loadPrefs(expressionFont, EXPRESSION_FONT_KIND))
                expressionFont.font = expressionFont.size = expressionFont.efx = UNSET;
        }
        return expressionFont;
    }

    // The words' own font: what the font commands the text starts with give other than the font a text of no
    // commands takes (family, size and effects, each where it differs); empty for a text in the music font.
    static String leadingFont(String text, DefaultFontPrefs otherwise) {
        RawText style = new RawText();
        style.tagValue = ScoreBuilder.BLOCK_TEXT;
        style.font = otherwise.font;
        style.size = otherwise.size;
        style.efx = otherwise.efx;
        String rest = text;
        for (int commands = 0; commands < MOST_LEADING_COMMANDS && rest.length() > 1 && rest.charAt(0) == '^' &&
                               rest.charAt(1) != '^';
             ++commands) {
            if (rest.charAt(1) == MUSIC_FONT || rest.startsWith("^fontMus"))
                return "";
            String after = Pdk.parseCaretCommand(style, rest);
            if (after == null || after.length() >= rest.length())
                break;
            rest = after;
        }
        StringBuilder font = new StringBuilder();
        String family = style.font > 0 && style.font != otherwise.font ? Pdk.fontNumToName(style.font) : null;
        if (family != null && !family.isEmpty())
            font.append("^fontTxt(").append(family).append(",0)");
        if (style.size > 0 && style.size != otherwise.size)
            font.append("^size(").append(style.size).append(')');
        int effects = MarkingBuilder.BOLD | MarkingBuilder.ITALIC;
        if ((style.efx & effects) != (otherwise.efx & effects))
            font.append("^nfx(").append(style.efx & effects).append(')');
        return font.toString();
    }

    private static final short UNSET = -1;
    private static final int MOST_LEADING_COMMANDS = 16;

    // A text's runs by font: the program keeps its style commands in their binary form (a caret, the command's
    // code and the digits of its values); the written form ^word(...) is read too. Each run is {music font?, text}.
    static java.util.List<String[]> runs(String text) {
        java.util.List<String[]> found = new java.util.ArrayList<>();
        boolean music = false;
        StringBuilder run = new StringBuilder();
        for (int i = 0; i < text.length();) {
            char c = text.charAt(i);
            if (c != '^' || i + 1 >= text.length()) {
                run.append(c);
                ++i;
                continue;
            }
            char code = text.charAt(i + 1);
            if (code == '^') {
                run.append('^');
                i += 2;
                continue;
            }
            boolean fontChange = false, toMusic = false;
            int next;
            if (Character.isLetter(code)) {
                int open = text.indexOf('(', i), close = text.indexOf(')', i);
                if (open < 0 || close < open) {
                    run.append(c);
                    ++i;
                    continue;
                }
                String word = text.substring(i + 1, open);
                fontChange = word.startsWith("font");
                toMusic = word.equals("fontMus");
                next = close + 1;
            } else {
                fontChange = code == FONT || code == TEXT_FONT || code == MUSIC_FONT || code == NUMBER_FONT;
                toMusic = code == MUSIC_FONT;
                next = Math.min(text.length(), i + 2 + binaryDigits(code));
            }
            if (fontChange && toMusic != music) {
                if (run.length() > 0)
                    found.add(new String[] {music ? "music" : "text", run.toString()});
                run.setLength(0);
                music = toMusic;
            }
            i = next;
        }
        if (run.length() > 0)
            found.add(new String[] {music ? "music" : "text", run.toString()});
        return found;
    }

    // The codes of the binary commands, and the digits of the values that follow each.
    static final char FONT = 0x85, TEXT_FONT = 0xA4, MUSIC_FONT = 0xA5, NUMBER_FONT = 0xA6;
    private static final String FOUR_DIGITS = "\u0084\u0085\u0086\u00A4\u00A5\u00A6\u00A8\u008C\u008D\u009B";
    private static final String EIGHT_DIGITS = "\u0081\u0087\u0088\u0095\u0098";
    private static final char COLOR = 0x82;

    private static int binaryDigits(char code) {
        return code == COLOR ? 12 : FOUR_DIGITS.indexOf(code) >= 0 ? 4 : EIGHT_DIGITS.indexOf(code) >= 0 ? 8 : 0;
    }

    static String plain(String text) {
        StringBuilder out = new StringBuilder();
        for (String[] run : runs(text))
            out.append(run[1]);
        return TextScan.collapseSpace(out.toString()).trim();
    }

    // A tempo mark's words, then its metronome mark in the music font: the note, its dots, " = " and the count.
    static ScoreModel.Direction parse(String text, int category) {
        ScoreModel.Direction direction = new ScoreModel.Direction();
        String words = plain(text);
        if (words.isEmpty())
            return null;
        if (category == MarkingBuilder.DYNAMICS && MusicXmlReader.isDynamic(words)) {
            direction.kind = ScoreModel.Direction.DYNAMICS;
            direction.text = words;
            direction.below = true;
            return direction;
        }
        // The words before the music font, the metronome's note and dots in it, its count after it.
        java.util.List<String[]> runs = runs(text);
        int music = -1;
        for (int r = 0; r < runs.size() && music < 0; ++r)
            if (runs.get(r)[0].equals("music"))
                music = r;
        StringBuilder before = new StringBuilder(), after = new StringBuilder();
        for (int r = 0; r < runs.size(); ++r)
            if (r < music || music < 0)
                before.append(runs.get(r)[1]);
            else if (r > music)
                after.append(runs.get(r)[1]);
        java.util.regex.Matcher note = java.util.regex.Pattern.compile("^\\s*([hqex])(k*)\\s*$")
                                           .matcher(music < 0 ? "" : runs.get(music)[1]);
        java.util.regex.Matcher count =
            java.util.regex.Pattern.compile("^\\s*=\\s*([0-9]{1,3})\\s*\\)?\\s*$").matcher(after);
        boolean metronome = note.matches() && count.matches();
        // A tempo mark whose note the text's font commands draw in the music font by its name (the setup
        // wizard's): the note's letter stands alone before " = " and the count.
        java.util.regex.Matcher named = SPELLED_METRONOME.matcher(words);
        if (!metronome && (category == MarkingBuilder.TEMPO_MARKS || category == MarkingBuilder.TEMPO_ALTERATIONS) &&
            named.matches()) {
            before.setLength(0);
            before.append(named.group(1));
            note = java.util.regex.Pattern.compile("([hqexw])(k*)").matcher(named.group(2));
            count = java.util.regex.Pattern.compile("([0-9]{1,3})").matcher(named.group(3));
            metronome = note.matches() && count.matches();
        }
        if (category == MarkingBuilder.TEMPO_MARKS || category == MarkingBuilder.TEMPO_ALTERATIONS || metronome) {
            direction.kind = ScoreModel.Direction.TEMPO;
            direction.text = words;
            if (metronome) {
                direction.text = before.toString().replaceAll("\\s+", " ").trim().replaceAll("\\s*\\($", "");
                direction.parentheses = words.trim().endsWith(")");
                int beat = note.group(1).charAt(0) == WHOLE_NOTE ? 4 * ScoreModel.QUARTER : ScoreModel.QUARTER;
                for (Map.Entry<Integer, Character> value : MarkingBuilder.METRONOME_NOTES.entrySet())
                    if (value.getValue() == note.group(1).charAt(0))
                        beat = value.getKey();
                direction.beat = beat;
                for (int dot = 1; dot <= note.group(2).length(); ++dot)
                    direction.beat += beat >> dot;
                direction.perMinute = Integer.parseInt(count.group(1));
            }
            return direction;
        }
        direction.kind = ScoreModel.Direction.WORDS;
        direction.text = words;
        return direction;
    }

    // The words, the note with its dots, and the count of a metronome mark in one font run; the whole note's letter.
    private static final java.util.regex.Pattern SPELLED_METRONOME =
        java.util.regex.Pattern.compile("^(|.*?[\\s(])\\(?\\s*([hqexw]k*)\\s*=\\s*([0-9]{1,3})\\s*\\)?$");
    private static final char WHOLE_NOTE = 'w';

    // An octave line of the measures becomes its two edges.
    void readOctaveLine(SmartShape shape) {
        if (OctaveLines.read(shape, shape.startTermSeg == null || shape.startTermSeg.endPt == null
                                        ? null
                                        : staffParts.get(shape.startTermSeg.endPt.inst),
                             octaveLines % WEDGE_NUMBERS + 1))
            ++octaveLines;
    }

    // A level line of the measures becomes its two edges: a dashed line the file's dashes, a solid bracket below the
    // staff (its hooks up) a pedal's line, the other lines brackets with the hooks they show.
    void readLine(SmartShape shape) {
        int type = shape.shapeType;
        ScoreModel.Part part = LINE_TYPES.contains(type) ? levelShapePart(shape) : null;
        if (part == null)
            return;
        SsEndPt start = shape.startTermSeg.endPt, end = shape.endTermSeg.endPt;
        boolean below = type == MarkingBuilder.SOLID_BRACKET_BELOW || type == MarkingBuilder.DASHED_BRACKET_BELOW ||
                        (shape.startTermSeg.endPtAdj != null && shape.startTermSeg.endPtAdj.yoffset < 0);
        boolean dashed = type == MarkingBuilder.DASHED_LINE || type == MarkingBuilder.DASHED_BRACKET_ABOVE ||
                         type == MarkingBuilder.DASHED_BRACKET_BELOW || type == MarkingBuilder.DASHED_START_HOOK_UP ||
                         type == MarkingBuilder.DASHED_START_HOOK_DOWN;
        String kind = type == MarkingBuilder.DASHED_LINE ? "dashes"
                      : type == MarkingBuilder.SOLID_BRACKET_BELOW ? "pedal"
                                                                   : "bracket";
        boolean bothHooks = type == MarkingBuilder.SOLID_BRACKET_ABOVE || type == MarkingBuilder.SOLID_BRACKET_BELOW ||
                            type == MarkingBuilder.DASHED_BRACKET_ABOVE || type == MarkingBuilder.DASHED_BRACKET_BELOW;
        boolean hookUp = type == MarkingBuilder.SOLID_START_HOOK_UP || type == MarkingBuilder.DASHED_START_HOOK_UP;
        boolean startHook = bothHooks || hookUp || type == MarkingBuilder.SOLID_START_HOOK_DOWN ||
                            type == MarkingBuilder.DASHED_START_HOOK_DOWN;
        String hook = bothHooks ? (below ? "up" : "down") : hookUp ? "up" : "down";
        int number = lines++ % WEDGE_NUMBERS + 1;
        ScoreModel.Direction opens = lineEdge(kind, number, Math.max(0, start.mdurOrEntry), below, dashed, false,
                                              startHook ? hook : "none");
        ScoreModel.Direction closes = lineEdge(kind, number, Math.max(0, end.mdurOrEntry), below, dashed, true,
                                               bothHooks ? hook : "none");
        part.bars.get(start.meas - 1).directions.add(opens);
        part.bars.get(end.meas - 1).directions.add(closes);
    }

    private static final java.util.Set<Integer> LINE_TYPES = java.util.Set.of(
        (int) MarkingBuilder.DASHED_BRACKET_BELOW, (int) MarkingBuilder.DASHED_BRACKET_ABOVE,
        (int) MarkingBuilder.DASHED_LINE, (int) MarkingBuilder.SOLID_LINE, (int) MarkingBuilder.SOLID_BRACKET_ABOVE,
        (int) MarkingBuilder.SOLID_BRACKET_BELOW, (int) MarkingBuilder.SOLID_START_HOOK_UP,
        (int) MarkingBuilder.SOLID_START_HOOK_DOWN, (int) MarkingBuilder.DASHED_START_HOOK_UP,
        (int) MarkingBuilder.DASHED_START_HOOK_DOWN);
    private int lines;

    private static ScoreModel.Direction lineEdge(String kind, int number, int start, boolean below, boolean dashed,
                                                 boolean stops, String hook) {
        ScoreModel.Direction edge = new ScoreModel.Direction();
        edge.kind = ScoreModel.Direction.LINE;
        edge.text = kind;
        edge.number = number;
        edge.start = start;
        edge.below = below;
        edge.dashed = dashed;
        edge.stops = stops;
        edge.hook = hook;
        return edge;
    }

    // The part of a shape of the measures whose edges stand in measures of its staff; null for a shape on entries,
    // one without its edges, or one whose measures the part lacks.
    private ScoreModel.Part levelShapePart(SmartShape shape) {
        if ((shape.flag & ScoreBuilder.SHAPE_ON_ENTRIES) == ScoreBuilder.SHAPE_ON_ENTRIES ||
            shape.startTermSeg == null || shape.endTermSeg == null || shape.startTermSeg.endPt == null ||
            shape.endTermSeg.endPt == null)
            return null;
        ScoreModel.Part part = staffParts.get(shape.startTermSeg.endPt.inst);
        SsEndPt start = shape.startTermSeg.endPt, end = shape.endTermSeg.endPt;
        return part == null || start.meas < 1 || end.meas < start.meas || end.meas > part.bars.size() ? null : part;
    }

    // A hairpin of the measures becomes its two edges.
    void readHairpin(SmartShape shape) {
        boolean crescendo = shape.shapeType == MarkingBuilder.CRESCENDO;
        ScoreModel.Part part =
            crescendo || shape.shapeType == MarkingBuilder.DECRESCENDO ? levelShapePart(shape) : null;
        if (part == null)
            return;
        SsEndPt start = shape.startTermSeg.endPt, end = shape.endTermSeg.endPt;
        int number = hairpins++ % WEDGE_NUMBERS + 1;
        boolean below = shape.startTermSeg.endPtAdj == null || shape.startTermSeg.endPtAdj.yoffset < 0;
        part.bars.get(start.meas - 1).directions.add(edge(crescendo ? "crescendo" : "diminuendo", number,
                                                          Math.max(0, start.mdurOrEntry), below));
        part.bars.get(end.meas - 1).directions.add(edge("stop", number, Math.max(0, end.mdurOrEntry), below));
    }

    private static ScoreModel.Direction edge(String kind, int number, int start, boolean below) {
        ScoreModel.Direction edge = new ScoreModel.Direction();
        edge.kind = ScoreModel.Direction.WEDGE;
        edge.wedge = kind;
        edge.number = number;
        edge.start = start;
        edge.below = below;
        return edge;
    }
}
