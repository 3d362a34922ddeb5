package com.velmora.scorvotools;

import java.util.List;

// The marks on notes the converter exchanges: each by its MusicXML name, with the music font's character that
// draws it and where it stands (beside the note head, above or below the entry). The document gets one
// articulation definition for each mark it uses.
final class Articulations {
    static final int ARTICULATION_DEFINITION = 0x4F044958;
    static final int ARTICULATION = 0x6564494D;
    // Placement words of the definition's flags: beside the note head, or above or below the entry and outside the
    // staff.
    static final short NOTE_SIDE = 0x0008, ABOVE = 0x000A | 0x1000, BELOW = 0x000B | 0x1000;
    static final short ALTERNATE_BELOW = 0x4000;
    static final short SNAP_TO_SPACE = 0x0001;
    // A column of the symbol from the top note of the entry down to its bottom note, left of the note heads.
    static final short VERTICAL_RUN = 0x0040;
    // The column's place in page units: left of the entry, from above its top note to below its bottom note.
    static final short RUN_LEFT = -20, RUN_ABOVE = -12, RUN_BELOW = -25;
    // A column of accidentals before the note heads moves the run this much further left.
    static final short ACCIDENTAL_COLUMN = 30;
    // A rolled chord's top note sounds this many ticks after the beat, the notes below it a share of that as they
    // come up from the bottom one.
    static final short ROLL_TICKS = 192;
    // The playback bits of the second flag word: the velocity change is a percentage, the duration change is one,
    // and the definition changes playback at all.
    static final short VELOCITY_PERCENT = 0x0008, DURATION_PERCENT = 0x0020, CHANGES_PLAYBACK = 0x0040;
    // The unchanged value of a percentage.
    static final short WHOLE = 100;
    static final String MUSIC_FONT_NAME = "Cadenzo";
    static final short SIZE = 24;
    // A note keeps at most this many marks.
    static final int MOST_ON_NOTE = 8;

    // Fingerings are figures over the note in a serif text face; a string's number (a technical string without a
    // fret, off a tablature staff) is its figure in a sans-serif face, so that the two stay apart.
    static final String FINGERING = "fingering", STRING = "string";
    static final String FINGERING_FONT = "Times New Roman", STRING_FONT = "Arial";
    static final int FINGERING_SIZE = 10, MOST_FINGER = 5, MOST_STRING = 6;

    static final class Mark {
        final String name;
        final int character;
        final short flags, flags2, xOffset, yOffsetAlternate;
        // How far the symbol is raised over its place (page units), and its size in points.
        short raise = 0, size = SIZE;
        // The alternate symbol's own horizontal offset (a mark on a stem down stands left of the head).
        short xOffsetAlternate;
        // The text font a mark of figures or letters is drawn in; null for the music font.
        String font;
        // How far from the note (or the entry's edge) the mark stands.
        final short distance;
        // How the mark plays: its notes' length and key velocity in percent of the written ones.
        final short durationPercent, velocityPercent;

        Mark(String name, int character, int flags, int flags2, int xOffset, int yOffsetAlternate, int distance) {
            this(name, character, flags, flags2, xOffset, yOffsetAlternate, distance, WHOLE, WHOLE);
        }

        Mark(String name, int character, int flags, int flags2, int xOffset, int yOffsetAlternate, int distance,
             int durationPercent, int velocityPercent) {
            this.name = name;
            this.character = character;
            this.flags = (short) flags;
            this.xOffset = (short) xOffset;
            this.xOffsetAlternate = (short) xOffset;
            this.yOffsetAlternate = (short) yOffsetAlternate;
            this.distance = (short) distance;
            this.durationPercent = (short) durationPercent;
            this.velocityPercent = (short) velocityPercent;
            int playback = 0;
            if (durationPercent != WHOLE)
                playback |= CHANGES_PLAYBACK | DURATION_PERCENT;
            if (velocityPercent != WHOLE)
                playback |= CHANGES_PLAYBACK | VELOCITY_PERCENT;
            this.flags2 = (short) (flags2 | playback);
        }

        // The same mark raised and drawn at another size.
        Mark raisedAndSized(int raise, int size) {
            this.raise = (short) raise;
            this.size = (short) size;
            return this;
        }

        // The same mark drawn in a text font at its size in points.
        Mark inTextFont(String name, int points) {
            this.font = name;
            this.size = (short) points;
            return this;
        }

        boolean changesPlayback() {
            return (flags2 & CHANGES_PLAYBACK) != 0;
        }
    }

    // A staccato sounds half its length, a staccatissimo a quarter and a spiccato two fifths, an accent a quarter
    // louder, a strong accent a third louder and a little detached, a fermata's notes twice their length; a breath
    // mark leaves a gap of a quarter of its note before the next one, a caesura one of half.
    static final List<Mark> MARKS = List.of(new Mark("staccato", '.', NOTE_SIDE, SNAP_TO_SPACE, 9, 0, 14, 50, WHOLE),
                                            new Mark("accent", '>', NOTE_SIDE | ALTERNATE_BELOW, 0, -2, -12, 18,
                                                     WHOLE, 125),
                                            new Mark("tenuto", '-', NOTE_SIDE, 0, -2, 0, 14),
                                            new Mark("strong-accent", '^', ABOVE, 0, -4, 0, 16, 75, 135),
                                            new Mark("fermata", 'U', ABOVE, 0, -14, 0, 12, 200, WHOLE),
                                            new Mark("fermata-inverted", 'u', BELOW, 0, -14, 0, 12, 200, WHOLE),
                                            new Mark("trill-mark", 217, ABOVE, 0, -8, 0, 16),
                                            new Mark("mordent", 'M', ABOVE, 0, -8, 0, 16),
                                            new Mark("turn", 'T', ABOVE, 0, -10, 0, 16),
                                            new Mark("staccatissimo", '\'', NOTE_SIDE, SNAP_TO_SPACE, -4, 0, 14, 25, WHOLE),
                                            new Mark("spiccato", '*', NOTE_SIDE, SNAP_TO_SPACE, -4, 0, 14, 40, WHOLE),
                                            new Mark("stress", '/', NOTE_SIDE, 0, -6, 0, 14),
                                            new Mark("breath-mark", ',', ABOVE, 0, 30, 0, 8, 75, WHOLE),
                                            new Mark("caesura", '"', ABOVE, 0, 36, 0, 4, 50, WHOLE),
                                            new Mark("doit", 'D', 0, 0, 30, 0, 0),
                                            new Mark("falloff", 'E', 0, 0, 30, 0, 0),
                                            new Mark("plop", 'F', 0, 0, -40, 0, 0),
                                            new Mark("scoop", 'G', 0, 0, -40, 0, 0),
                                            new Mark("inverted-turn", '@', ABOVE, 0, -10, 0, 16),
                                            new Mark("delayed-turn", 'T', ABOVE, 0, 24, 0, 16),
                                            new Mark("delayed-inverted-turn", '@', ABOVE, 0, 24, 0, 16),
                                            new Mark("inverted-mordent", 'H', ABOVE, 0, -8, 0, 16),
                                            new Mark("shake", 'L', ABOVE, 0, -10, 0, 16),
                                            tremoloMark("tremolo", '<'), tremoloMark("tremolo-2", ';'),
                                            tremoloMark("tremolo-1", ':'),
                                            // Small accidentals over a trill sign (or another ornament),
                                            // which expressive playback reads as the trill's upper note.
                                            accidentalMark("sharp", 35), accidentalMark("flat", 98),
                                            accidentalMark("natural", 110), accidentalMark("double-sharp", 220),
                                            accidentalMark("flat-flat", 186),
                                            // The bowings and a string player's signs, over the note.
                                            new Mark("up-bow", 73, ABOVE, 0, -6, 0, 12),
                                            new Mark("down-bow", 179, ABOVE, 0, -8, 0, 12),
                                            new Mark("harmonic", 111, ABOVE, 0, -5, 0, 12),
                                            new Mark("thumb-position", 161, ABOVE, 0, -6, 0, 12),
                                            new Mark("stopped", 177, ABOVE, 0, -6, 0, 12),
                                            new Mark("open-string", 'o', ABOVE, 0, -3, 0, 12)
                                                .inTextFont(FINGERING_FONT, FINGERING_SIZE),
                                            fingering(0, ABOVE), fingering(1, ABOVE), fingering(2, ABOVE),
                                            fingering(3, ABOVE), fingering(4, ABOVE), fingering(5, ABOVE),
                                            fingering(0, BELOW), fingering(1, BELOW), fingering(2, BELOW),
                                            fingering(3, BELOW), fingering(4, BELOW), fingering(5, BELOW),
                                            stringNumber(1), stringNumber(2), stringNumber(3), stringNumber(4),
                                            stringNumber(5), stringNumber(6),
                                            new Mark("arpeggiate", 130, VERTICAL_RUN, 0, 0, 0, RUN_ABOVE),
                                            new Mark("non-arpeggiate", 131, VERTICAL_RUN, 0, 4, 0, RUN_ABOVE),
                                            new Mark(Articulations.ARPEGGIATE_JOINED, ' ', 0, 0, 0, 0, 0));

    // The strokes of a tremolo stand on the stem, on the stem up right of the note head and on the stem down left of
    // it, this far in from the stem's end.
    static final short STEM_SIDE = 0x0009;
    static final short TREMOLO_STEM_UP_X = 27, TREMOLO_STEM_DOWN_X = 1, TREMOLO_INTO_STEM = -42;

    private static Mark tremoloMark(String name, int character) {
        Mark mark = new Mark(name, character, STEM_SIDE | ALTERNATE_BELOW, 0, TREMOLO_STEM_UP_X, 0, TREMOLO_INTO_STEM);
        mark.xOffsetAlternate = TREMOLO_STEM_DOWN_X;
        return mark;
    }


    // A fingering below the notes (a lower voice's, or where the file places it) is named so.
    static final String BELOW_NOTES = "-below";

    private static Mark fingering(int finger, short side) {
        return new Mark(FINGERING + "-" + finger + (side == BELOW ? BELOW_NOTES : ""), '0' + finger, side, 0, -3, 0,
                        side == BELOW ? 22 : 12)
            .inTextFont(FINGERING_FONT, FINGERING_SIZE);
    }

    private static Mark stringNumber(int string) {
        return new Mark(STRING + "-" + string, '0' + string, ABOVE, 0, -3, 0, 12).inTextFont(STRING_FONT,
                                                                                            FINGERING_SIZE);
    }

    // The figure of a fingering's or string number's name (FINGERING or STRING); -1 for another mark.
    static int figureOf(String name, String kind) {
        String plain = name.endsWith(BELOW_NOTES) ? name.substring(0, name.length() - BELOW_NOTES.length()) : name;
        if (!plain.startsWith(kind + "-") || plain.length() != kind.length() + 2)
            return -1;
        return plain.charAt(plain.length() - 1) - '0';
    }

    // The marks MusicXML counts among the technical ones.
    static final String TECHNICAL = "technical";
    private static final java.util.Set<String> TECHNICAL_NAMES =
        java.util.Set.of("up-bow", "down-bow", "harmonic", "thumb-position", "stopped", "open-string");

    // An accidental mark's name is its MusicXML element followed by its value.
    static final String ACCIDENTAL_MARK = "accidental-mark";
    static final short ACCIDENTAL_MARK_SIZE = 14;
    // Over the trill sign (a staff space and a half high) with a little room, the accidental's lower half below its
    // baseline included; centred over the sign.
    static final short ACCIDENTAL_MARK_RAISE = 66, ACCIDENTAL_MARK_X = 6;

    private static Mark accidentalMark(String value, int character) {
        return new Mark(ACCIDENTAL_MARK + "-" + value, character, ABOVE, 0, ACCIDENTAL_MARK_X, ACCIDENTAL_MARK_RAISE,
                        16)
            .raisedAndSized(ACCIDENTAL_MARK_RAISE, ACCIDENTAL_MARK_SIZE);
    }

    // The value of an accidental mark's name; null for another mark.
    static String accidentalMarkValue(String name) {
        return name.startsWith(ACCIDENTAL_MARK + "-") ? name.substring(ACCIDENTAL_MARK.length() + 1) : null;
    }

    // Where each mark stands in MusicXML's notations (the arpeggio signs stand in the notations themselves).
    static final String ARTICULATIONS = "articulations", ORNAMENTS = "ornaments", FERMATA = "fermata",
                        NOTATIONS = "notations";
    static final String ARPEGGIATE = "arpeggiate", NON_ARPEGGIATE = "non-arpeggiate";
    // A chord that the arpeggio of a staff above runs through: it rolls with that arpeggio and draws nothing of its
    // own (a blank of the music font).
    static final String ARPEGGIATE_JOINED = "arpeggiate-joined";
    // An arpeggio that runs further below its chord than a staff's height reaches the staff below.
    static final int REACH_OF_STAFF_BELOW = ScoreModel.DEFAULT_STAFF_HEIGHT;

    private Articulations() {
    }

    static Mark byName(String name) {
        for (Mark mark : MARKS)
            if (mark.name.equals(name))
                return mark;
        return null;
    }

    // The mark a definition draws: by its character and the text font it names (null: the music font's), the
    // fermata's side by its placement.
    static Mark byCharacter(int character, String font) {
        return byCharacter(character, font, -1);
    }

    // The same, a mark of the placement flags given first (-1: any).
    static Mark byCharacter(int character, String font, int flags) {
        boolean music = font == null || !font.equals(FINGERING_FONT) && !font.equals(STRING_FONT);
        int code = music && character >= SYMBOL_PAGE && character < SYMBOL_PAGE + 0x100 ? character - SYMBOL_PAGE
                                                                                          : character;
        Mark found = null;
        for (Mark mark : MARKS) {
            if (mark.character != code || !(music ? mark.font == null : font.equals(mark.font)))
                continue;
            boolean placed = (mark.flags & PLACEMENT) == (flags & PLACEMENT);
            if (found == null || placed && (found.flags & PLACEMENT) != (flags & PLACEMENT))
                found = mark;
        }
        return found;
    }

    // The flag bits that place a mark.
    static final int PLACEMENT = 0x000F;

    // The music font's 8-bit codes stand at this page of its symbol map, where the definitions name them.
    static final int SYMBOL_PAGE = 0xF000;

    static int codePoint(Mark mark) {
        return mark.font != null ? mark.character : SYMBOL_PAGE + mark.character;
    }

    // The marks MusicXML counts among the ornaments.
    private static final java.util.Set<String> ORNAMENT_NAMES =
        java.util.Set.of("trill-mark", "mordent", "turn", "inverted-turn", "delayed-turn", "delayed-inverted-turn",
                         "inverted-mordent", "shake", "tremolo", "tremolo-2", "tremolo-1");
    static String group(String name) {
        if (accidentalMarkValue(name) != null)
            return ORNAMENTS;
        if (name.equals(ARPEGGIATE) || name.equals(NON_ARPEGGIATE) || name.equals(ARPEGGIATE_JOINED))
            return NOTATIONS;
        if (TECHNICAL_NAMES.contains(name) || figureOf(name, FINGERING) >= 0 || figureOf(name, STRING) >= 0)
            return TECHNICAL;
        return name.startsWith(FERMATA) ? FERMATA : ORNAMENT_NAMES.contains(name) ? ORNAMENTS : ARTICULATIONS;
    }

    // The single-note tremolos by their strokes on the stem: the font draws one, two or three.
    static final String TREMOLO = "tremolo";
    static final int MOST_TREMOLO_STROKES = 3;

    static String tremolo(int strokes) {
        return strokes >= MOST_TREMOLO_STROKES ? TREMOLO : TREMOLO + "-" + Math.max(1, strokes);
    }

    // The strokes of a tremolo mark's name; 0 for another mark.
    static int tremoloStrokes(String name) {
        if (name.equals(TREMOLO))
            return MOST_TREMOLO_STROKES;
        return name.startsWith(TREMOLO + "-") ? name.charAt(name.length() - 1) - '0' : 0;
    }

    static boolean isRun(Mark mark) {
        return (mark.flags & VERTICAL_RUN) != 0;
    }
}
