package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// Writes a score model into the program's current document through the natives, in dependency order: staves and
// their first clefs, measures with their keys and meters, verse texts, then each staff measure's layers with their
// entries, notes, ties, tuplets and syllables, and last the clef changes of the frame holders.
final class ScoreBuilder {
    private static final java.util.Comparator<ScoreModel.Event> EVENTS_BY_STAFF =
        new ScoreModel.IntOrder<ScoreModel.Event>() {
            @Override
            int key(ScoreModel.Event item) {
                return item.staff;
            }
        };
    private static final java.util.Comparator<ScoreModel.Event> EVENTS_BY_START =
        new ScoreModel.IntOrder<ScoreModel.Event>() {
            @Override
            int key(ScoreModel.Event item) {
                return item.start;
            }
        };
    private static final java.util.Comparator<ScoreModel.Pitch> PITCHES_UPWARD =
        new ScoreModel.IntOrder<ScoreModel.Pitch>() {
            @Override
            int key(ScoreModel.Pitch item) {
                return item.fromMiddleC();
            }
        };
    static final int MEASURE_SPEC = 0x534F4D53;
    static final int STAFF_SPEC = 0x534F4953;
    static final int FRAME_HOLDER = 0x53444746;
    // A staff group of the score's list: its bracket kinds, the default bracket's place left of the system and the
    // further step of each group that holds another, the bracket shown on a group of one staff, the group's whole
    // range of measures and its bar lines through the group.
    static final int STAFF_GROUP = 0x53444E47;
    static final short BRACKET_NONE = 0, BRACKET_PLAIN = 1, BRACKET_BEAKED = 2, BRACKET_PIANO = 3, BRACKET_DESK = 8;
    static final short BRACKET_POS = -12, NESTED_BRACKET_STEP = -18;
    static final short BRACKET_ON_ONE_STAFF = 0x0001;
    static final short WHOLE_PIECE_END = 0x7FFF;
    static final int BARLINES_THROUGH_GROUP = 0x0400, BARLINE_STYLE_MASK = 0x0C00;
    // Staff groups stand under these numbers of the score's list.
    static final int MOST_GROUP_NUMBERS = 1000;
    static final int VERSE_TEXT = 0x74787665;
    static final int VERSE_SYLLABLE = 0x53647645;
    // A verse's baseline, its first line below the staff's top and the step to the next (page units, y up).
    static final int VERSE_BASELINE = 0x64744276;
    static final int FIRST_VERSE_LINE = -168, VERSE_LINE_STEP = -72;
    // The option record that keeps word extensions to the syllables that end with an underscore, and its word.
    static final int WORD_EXTENSION_OPTIONS = 0x6F743537, EXTENSIONS_ONLY_MARKED_WORD = 1;
    private static final int MOST_BASELINES = 512;
    static final int TUPLET = 0x45035450;
    static final int TUPLET_PREFS = 0x70665450;
    static final short HIDDEN_TUPLET = 0x0020;
    static final int SMART_SHAPE = 0x4F085378;
    static final int SHAPE_MEASURE_MARK = 0x6F744D78;
    static final int SHAPE_ENTRY_MARK = 0x65644578;
    static final short SLUR_AUTO = 15, SLUR_UP = 1, SLUR_DOWN = 0;
    // The shapes of lines from entry to entry.
    static final short GLISSANDO = 25, TAB_SLIDE = 26, TRILL_LINE = 17;
    static final int SHAPE_ON_ENTRIES = 0x40008000;
    static final int BLOCK_TEXT = 0x7478626C;
    static final int FILE_INFO = 0x74786669;
    static final short TITLE = 1, COMPOSER = 2, COPYRIGHT = 3, LYRICIST = 5, ARRANGER = 6, SUBTITLE = 7;
    static final int TEXT_BLOCK = 0x534F5458, DEFAULT_FONT_PREFS = 0x70666466;
    static final int PAGE_SPEC = 0x534F5053, STAFF_SYSTEM = 0x534F5353, INSTRUMENT_USED = 0x534F4975;
    // Measures kept in one system: the record and its mode.
    static final int FROZEN_MEASURES = 0x6F74464D;
    static final short FROZEN_SYSTEM = 1;
    // A tenth of the file at the program's own staff height (a staff is 40 tenths), and a staff's line space.
    static final double UNITS_PER_TENTH = (double) ScoreModel.DEFAULT_STAFF_HEIGHT / ScoreModel.STAFF_TENTHS;
    static final int LINE_SPACE = ScoreModel.DEFAULT_STAFF_HEIGHT / 4;
    // The option records of the page format: page height, page width, the margins of every page (and of the odd
    // pages with facing pages, and the first page's top), the staff height.
    static final int PAGE_HEIGHT = 0x6F743134, PAGE_WIDTH = 0x6F743135, MARGINS = 0x6F743136, ODD_MARGINS = 0x6F743032,
                     STAFF_HEIGHT = 0x6F743933;
    // The option records of the systems' top and bottom margins and of their distance, and their words.
    static final int SYSTEM_MARGINS = 0x6F743137, SYSTEM_DISTANCES = 0x6F743031;
    static final int SYSTEM_TOP_WORD = 0, SYSTEM_BOTTOM_WORD = 3, SYSTEM_DISTANCE_WORD = 4;
    // A new document's system top and bottom margins and distance.
    static final int NEW_SYSTEM_TOP = -80, NEW_SYSTEM_BOTTOM = -200, NEW_SYSTEM_DISTANCE = -80;
    // The staff height's steps to a page unit in the page format and in a staff system's record.
    static final int FORMAT_STAFF_STEPS = 16, SYSTEM_STAFF_STEPS = 64;
    static final short BLOCK_TEXT_KIND = 0x626C;
    static final short CHOOSE_NUMBER = -1;
    // Accidentals of notes this many steps apart and more stand in one column (nearer ones side by side).
    static final int ACCIDENTALS_APART = 6;
    static final int MEASURES = 1;
    static final int SCORE_LIST = 0;

    static final int VALID = 0x80000000;
    static final int NOTE = 0x40000000;
    static final int FLOATING_REST = 0x01000000;
    // The note slot that holds a placed rest's place.
    static final short REST_PLACE_NOTE = 31;
    static final int GRACE = 0x00800000;
    static final int STEM_UP = 0x00000001, STEM_FIXED = 0x00000100, STEM_ALTERATIONS = 0x00000080;
    // The custom stem shapes of an entry, up and down; shape 0 draws no stem.
    static final int UP_STEM_SHAPE = 0x65645355, DOWN_STEM_SHAPE = 0x6564736C;
    static final String STEM_NONE = "none";
    static final short SLASHED_GRACE = 0x0100;
    static final int TUPLET_START = 0x00080000;
    static final int HIDDEN = 0x00008000;
    // Both bits: an entry that expressive playback wrote for a figure it plays (a trill's notes), not the user's.
    static final int PLAYBACK_FIGURE = 0x18000000;
    // An expression assignment that expressive playback placed as a marker of its own (a program change), not the
    // user's.
    static final int PLAYBACK_MARKER = 0x8000;
    static final int BEAM_START = 0x00000800;
    static final int SECONDARY_BREAKS = 0x00000400;
    static final int BEAM_BREAKS = 0x65647342;
    static final int PRESENT = 0x80000000;
    static final int TIED_NEXT = 0x40000000;
    static final int TIED_PREVIOUS = 0x20000000;
    // A note's accidental shown and kept so, and drawn from the accidentals in parentheses.
    static final int ACCIDENTAL_SHOWN = 0x01000000, ACCIDENTAL_FROZEN = 0x00000002, ACCIDENTAL_IN_PARENTHESES = 0x00800000;
    static final int MOST_LAYERS = 4;
    // An entry with notes on another staff, such a note, and the detail that names the staff.
    static final int CROSS_STAFF_ENTRY = 0x00000040, CROSS_STAFF_NOTE = 0x10000000, CROSS_STAFF = 0x65644344;
    // A staff measure's own key: the record, its flag, and the staff's switch that reads it.
    static final int STAFF_MEASURE_KEY = 0x4402464C;
    static final short OWN_KEY = 0x0800, INDEPENDENT_KEY = (short) 0x8000;
    // A measure's meter of composite records (its beats, its beat durations), its shown meter's, the shown meter
    // abbreviated (common and cut time) and shown as given; the records.
    static final short COMPOSITE_BEATS = 0x0080, COMPOSITE_BEAT = 0x0040;
    static final short ABBREVIATED_TIME = 0x0002, SHOWS_DISPLAY_TIME = 0x0004, COMPOSITE_SHOWN_BEATS = 0x0100,
                       COMPOSITE_SHOWN_BEAT = 0x0200;
    // The shown meter's style: its numerator alone, or its numerator over a note of its beat.
    static final short TIME_STYLE = 0x3000, SINGLE_NUMBER_TIME = 0x1000, NOTE_BEAT_TIME = 0x2000;
    static final short SHOWN_TIME_BITS = ABBREVIATED_TIME | COMPOSITE_SHOWN_BEATS | COMPOSITE_SHOWN_BEAT | TIME_STYLE;
    // The meter symbols the program shows: common and cut time, the numerator alone, a note for the beat type and a
    // dotted note for three of them.
    static final java.util.Set<String> TIME_SYMBOLS = java.util.Set.of("common", "cut", "single-number", "note",
                                                                        "dotted-note");
    static final int COMPOSITE_UPPER = 0x6F745455, COMPOSITE_LOWER = 0x6F74544C;
    private final Map<String, short[]> composites = new HashMap<>();
    // The key formats made for the keys of their own steps, by their modes.
    private final Map<Integer, Short> ownKeyWords = new HashMap<>();
    // A multimeasure rest and the look of a new one: its width, its number's rise, its shape, the count it is
    // numbered from, the count up to which rest symbols stand for it and their spacing.
    static final int MULTIMEASURE_REST = 0x4F025849;
    static final short REST_WIDTH = 360, REST_NUMBER_RAISE = -12, REST_SHAPE = 1, REST_NUMBERED_FROM = 2,
                       REST_SYMBOLS_UP_TO = 9, REST_SYMBOL_SPACE = 48;
    static final int FORWARD_REPEAT = 0x0008;
    static final int BACKWARD_REPEAT = 0x0004;
    static final int BACKWARD_REPEAT_AUX = 0x8000;
    // The measure draws no key, no meter (of its own or at a system's start).
    static final int NEVER_TIME = 0x0010, NEVER_KEY = 0x0020;
    // The measure starts a system (its flag word) or a page (its newer flag word).
    static final int NEW_SYSTEM = 0x8000, NEW_PAGE = 0x0800;
    static final int MINOR = 1;
    // A staff of percussion notation (its flag word; the tablature bit cleared with it).
    static final int PERCUSSION_STAFF = 0x2000, TABLATURE_STAFF = 0x0200;
    static final int PERC_NOTE_CODE = 0x65646E43;
    static final int NOTEHEAD_MODS = 0x4502636E;
    // A note's own accidental character, and the music font's accidentals in square brackets by alteration (a
    // double flat first).
    static final int ACCIDENTAL_MODS = 0x45024168;
    static final int[] BRACKETED_ACCIDENTALS = {249, 246, 247, 245, 248};

    static int bracketedAccidental(int alter) {
        return BRACKETED_ACCIDENTALS[Math.max(-2, Math.min(2, alter)) + 2];
    }

    // Whether a note's own accidental character is one in brackets.
    static boolean isBracketedAccidental(int character) {
        for (int bracketed : BRACKETED_ACCIDENTALS)
            if (bracketed == character)
                return true;
        return false;
    }
    static final short FULL_SIZE = 100;
    // The incident that appends an entry detail after the entry's others.
    static final short APPEND_SLOT = (short) 0x8000;
    static final int NOTE_DETAILS = 0x00400000;
    // A cue-sized entry's size record and its size in percent; a note that playback passes over.
    static final int ENTRY_SIZE = 0x65644153;
    static final short CUE_SIZE = 75;
    static final int MUTED_NOTE = 0x00400000;

    private final ScoreModel score;
    // Each part's first staff slot, and the layer of each voice of each part staff.
    private final Map<ScoreModel.Part, Integer> firstSlot = new HashMap<>();
    private final Map<String, Integer> layers = new HashMap<>();
    // Each verse text of a staff: its text number and its syllables in the order they are assigned.
    private final Map<String, Verse> verses = new LinkedHashMap<>();
    private short nextText = 1;
    private TupletPrefs tupletLook;
    // The slurs begun and not yet ended, by part, slur number and voice (staff slot and layer): {staff, measure,
    // entry number, side asked}.
    private final Map<String, int[]> openSlurs = new LinkedHashMap<>();
    // The glissandos, slides and wavy lines begun and not yet ended, by part, kind and number: {staff, measure,
    // entry number}.
    private final Map<String, int[]> openLines = new HashMap<>();
    private final Map<String, ScoreModel.LineLook> openLooks = new HashMap<>();
    private final LineStyles lineStyles = new LineStyles();
    private final MarkingBuilder markings = new MarkingBuilder();
    private final ClefLists clefLists = new ClefLists();
    // The program's percussion note types, read once an import meets an unpitched instrument.
    private Percussion percussion;

    private static final class Verse {
        short number;
        // The staff slot it is sung on and its line there (the file's lyric number).
        int slot, line;
        final StringBuilder text = new StringBuilder();
        short syllables;
        // The lowest baseline the file gives its syllables (ScoreModel.NO_PLACE: none given).
        int y = ScoreModel.NO_PLACE;
    }

    ScoreBuilder(ScoreModel score) {
        this.score = score;
    }

    void build() throws ConversionException {
        if (Pdk.startScorvoEdit("Import MusicXML") == 0)
            throw new ConversionException("The document cannot be changed now.");
        boolean done = false;
        try {
            takeUsualLayout();
            writePageFormat();
            makeStaves();
            nameStaves();
            writeGroups();
            makeMeasures();
            writeTranspositionChanges();
            writeStaffKeys();
            assignLayers();
            makeVerses();
            placeStaves();
            Channels channels = new Channels();
            for (ScoreModel.Part part : score.parts) {
                short[] staves = new short[part.staves];
                for (int staff = 1; staff <= part.staves; ++staff)
                    staves[staff - 1] = slotStaff(firstSlot.get(part) + staff - 1);
                channels.route(part, staves);
                // The program holds the notes under an octave line where the line shows them.
                List<OctaveLines.Span> octaveLines = OctaveLines.spans(part);
                OctaveLines.move(part, octaveLines, -1);
                joinArpeggios(part, staves);
                for (int m = 0; m < part.bars.size(); ++m) {
                    writeBar(part, m);
                    markings.writeDirections(part, m, staves);
                    markings.writeHarmonies(part, m, staves, keyAt(part, m), modeAt(part, m));
                }
                OctaveLines.write(part, octaveLines, staves);
            }
            writeClefChanges();
            MeasureNumbering.write(score);
            writeTitle();
            done = true;
        } finally {
            if (done)
                Pdk.endScorvoEdit();
            else
                Pdk.cancelScorvoEdit();
        }
        Pdk.updateLayout((short) 1, false);
        List<ScoreModel.Bar> lead = leadBars();
        int filePages = 1;
        for (int m = 1; m < lead.size(); ++m)
            filePages += lead.get(m).newPage ? 1 : 0;
        PageBalance.balance(filePages, lead.size());
    }

    // The layout of a file that lays out its systems but gives no page and no staff size: the staff's height (mm),
    // the tenths between staves and between systems.
    static final double USUAL_STAFF_MILLIMETERS = 7, USUAL_STAFF_DISTANCE = 65, USUAL_SYSTEM_DISTANCE = 100;

    // A file that breaks its systems or pages, or gives their distances, but gives no page and no staff size was laid
    // out by an editor at the staff size editors lay out a page they are given no layout for: its breaks hold at a
    // staff of 7 mm, with 6.5 spaces between the staves of a system and 10 between systems where it gives none. A
    // file that lays out nothing is laid out at the program's own size.
    private void takeUsualLayout() {
        if (score.page != null || score.staffHeight > 0)
            return;
        boolean breaks = false, staffDistances = !score.staffDistances.isEmpty();
        for (ScoreModel.Part part : score.parts) {
            staffDistances |= !part.staffDistances.isEmpty();
            for (ScoreModel.Bar bar : part.bars)
                breaks |= bar.newSystem || bar.newPage;
        }
        boolean systemDistances = !Double.isNaN(score.systemDistance) || !Double.isNaN(score.topSystemDistance);
        if (!breaks && !staffDistances && !systemDistances)
            return;
        score.staffHeight = (int) Math.round(USUAL_STAFF_MILLIMETERS * ScoreModel.PAGE_UNITS_PER_MM);
        if (!systemDistances)
            score.systemDistance = USUAL_SYSTEM_DISTANCE;
        if (!staffDistances)
            score.staffDistances.put(ScoreModel.EVERY_STAFF, USUAL_STAFF_DISTANCE);
    }

    // The page and staff size of the file become the score's page format, which the pages and systems the layout
    // makes take; the pages and systems the new document has already take them here.
    private void writePageFormat() {
        ScoreModel.Page page = score.page;
        if (page != null) {
            changeOption(PAGE_HEIGHT, new int[] {0, page.height >> 16, 1, page.height & 0xFFFF});
            changeOption(PAGE_WIDTH, new int[] {2, page.width >> 16, 3, page.width & 0xFFFF});
            // The first set for every page, or the even pages when the pages face each other; the second for the
            // odd pages, with the facing switch and the first page's top.
            changeOption(MARGINS, new int[] {0, -page.top, 1, page.left, 2, page.bottom, 3, -page.right});
            changeOption(ODD_MARGINS, new int[] {0, -page.oddTop, 1, page.oddLeft, 2, page.oddBottom, 3,
                                                 -page.oddRight, 4, page.facing ? 1 : 0, 5, -page.oddTop});
            PageSpec spec = new PageSpec();
            spec.tagValue = PAGE_SPEC;
            for (short number = 1; number > 0 && Pdk.loadOther(spec, number, (short) 0, 0); ++number) {
                boolean odd = page.facing && number % 2 == 1;
                spec.height = page.height;
                spec.width = page.width;
                spec.margTop = (short) -(odd ? page.oddTop : page.top);
                spec.margLeft = (short) (odd ? page.oddLeft : page.left);
                spec.margBottom = (short) (odd ? page.oddBottom : page.bottom);
                spec.margRight = (short) -(odd ? page.oddRight : page.right);
                Pdk.saveOther(spec);
            }
        }
        if (score.staffHeight > 0) {
            changeOption(STAFF_HEIGHT, new int[] {2, score.staffHeight * FORMAT_STAFF_STEPS});
            StaffSystemSpec system = new StaffSystemSpec();
            system.tagValue = STAFF_SYSTEM;
            for (short number = 1; number > 0 && Pdk.loadOther(system, number, (short) 0, 0); ++number) {
                system.staffHeight = (short) (score.staffHeight * SYSTEM_STAFF_STEPS);
                Pdk.saveOther(system);
            }
        }
        writeSystemDistances();
    }

    // The file's distance between systems: a system's top line stands its distance and top margin below the last
    // staff's bottom line of the system before it, which ends there (a page's first system stands as far below the
    // top margin: a bottom margin would keep a system from a page the file fits it on). The top distance stands in
    // for a missing distance. The first page's first system keeps its place under the program's title, or, in a
    // file with no heading, stands the distance its own layout gives below the top margin.
    private void writeSystemDistances() {
        double tenths = Double.isNaN(score.systemDistance) ? score.topSystemDistance : score.systemDistance;
        if (Double.isNaN(tenths))
            return;
        Settings margins = new Settings();
        margins.tagValue = SYSTEM_MARGINS;
        Pdk.loadSettings(margins, (short) 0);
        int unit = score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT;
        int distance = (int) Math.round(tenths * unit / ScoreModel.STAFF_TENTHS);
        int top = Math.max(margins.values[SYSTEM_TOP_WORD], -distance), between = -distance - top;
        int bottom = -ScoreModel.DEFAULT_STAFF_HEIGHT;
        changeOption(SYSTEM_MARGINS, new int[] {SYSTEM_TOP_WORD, top, SYSTEM_BOTTOM_WORD, bottom});
        changeOption(SYSTEM_DISTANCES, new int[] {SYSTEM_DISTANCE_WORD, between});
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = STAFF_SYSTEM;
        for (short number = 1; number > 0 && Pdk.loadOther(system, number, (short) 0, 0); ++number) {
            system.bottom = (short) bottom;
            if (number > 1) {
                system.top = (short) top;
                system.betweenSystems = (short) between;
            } else if (!hasHeading() && !Double.isNaN(score.firstSystemDistance)) {
                system.top = (short) -Math.round(score.firstSystemDistance * unit / ScoreModel.STAFF_TENTHS);
                system.betweenSystems = 0;
            }
            Pdk.saveOther(system);
        }
    }

    // Whether the file gives texts that the first page's heading shows over the music.
    private boolean hasHeading() {
        return !score.title.isEmpty() || !score.subtitle.isEmpty() || !score.composer.isEmpty()
            || !score.lyricist.isEmpty() || !score.arranger.isEmpty();
    }

    // Words of an option record replaced: pairs of word number and value.
    private static void changeOption(int tag, int[] words) {
        Settings option = new Settings();
        option.tagValue = tag;
        Pdk.loadSettings(option, (short) 0);
        for (int i = 0; i + 1 < words.length; i += 2)
            option.values[words[i]] = (short) words[i + 1];
        Pdk.saveSettings(option, (short) 0);
    }

    // The work's title and composer go into the document's file information, where File Info and the page texts'
    // inserts read them, and into its header (a new document has none yet: the header is then made).
    private void writeTitle() {
        if (!score.title.isEmpty() || !score.composer.isEmpty()) {
            Header header = new Header();
            Pdk.loadHeader(header);
            header.title = score.title;
            header.composer = score.composer;
            Pdk.saveHeader(header);
        }
        writeFileInfo(TITLE, score.title);
        writeFileInfo(COMPOSER, score.composer);
        writeFileInfo(SUBTITLE, score.subtitle);
        writeFileInfo(LYRICIST, score.lyricist);
        writeFileInfo(ARRANGER, score.arranger);
        writeFileInfo(COPYRIGHT, score.rights);
    }

    // A text of the file information, made or replaced.
    private static void writeFileInfo(short number, String value) {
        if (value.isEmpty())
            return;
        RawText text = new RawText();
        text.tagValue = FILE_INFO;
        if (Pdk.loadRawText(text, number, 0)) {
            text.text = value;
            Pdk.saveRawText(text);
        } else {
            text.text = value;
            Pdk.createRawText(text, number);
        }
    }

    static String fileInfo(short number) {
        RawText text = new RawText();
        text.tagValue = FILE_INFO;
        return Pdk.loadRawText(text, number, 0) && text.text != null ? MarkingReader.plain(text.text) : "";
    }

    private static short slotStaff(int slot) {
        return Pdk.slotToInst((short) slot, (short) SCORE_LIST);
    }

    private void makeStaves() throws ConversionException {
        int slot = 1;
        for (ScoreModel.Part part : score.parts) {
            firstSlot.put(part, slot);
            slot += part.staves;
        }
        int wanted = score.staffCount();
        int have = Pdk.countInstruments((short) SCORE_LIST);
        StaffSpec model = new StaffSpec();
        model.tagValue = STAFF_SPEC;
        boolean modelLoaded = have > 0 && Pdk.loadOther(model, slotStaff(1), (short) 0, 0);
        for (; have < wanted; ++have) {
            StaffSpec spec = new StaffSpec();
            if (modelLoaded)
                copyStaff(model, spec);
            spec.tagValue = STAFF_SPEC;
            if (!Pdk.createOther(spec, (short) 0, (short) 0))
                throw new ConversionException("The staves of the score could not be made.");
        }
        for (; have > wanted; --have) {
            StaffSpec extra = new StaffSpec();
            extra.tagValue = STAFF_SPEC;
            extra.cmper = slotStaff(have);
            Pdk.deleteOther(extra);
        }
        for (ScoreModel.Part part : score.parts)
            for (int staff = 1; staff <= part.staves; ++staff) {
                ScoreModel.Clef clef = firstClef(part, staff);
                StaffSpec spec = new StaffSpec();
                spec.tagValue = STAFF_SPEC;
                if (Pdk.loadOther(spec, slotStaff(firstSlot.get(part) + staff - 1), (short) 0, 0)) {
                    spec.clefs = (short) ((spec.clefs & 0xFF00) | Clefs.index(clef));
                    if (clef.sign.equals(PERCUSSION_CLEF))
                        spec.flag = (short) ((spec.flag | PERCUSSION_STAFF) & ~TABLATURE_STAFF);
                    // A tablature staff plays the file's tuning (else the program's own instrument); the program
                    // sets the staff up for its instrument.
                    if (clef.sign.equals(Tablature.CLEF)) {
                        FretInstrument instrument = part.tuning != null ? Tablature.instrumentOf(part) : null;
                        if (instrument != null && Pdk.createOther(instrument, CHOOSE_NUMBER, (short) 0))
                            spec.fretInstID = instrument.cmper;
                        spec.flag = (short) ((spec.flag | TABLATURE_STAFF) & ~PERCUSSION_STAFF);
                    }
                    spec.transposition = Transpositions.word(part.transposeSteps, part.transposeFifths());
                    Integer lines = part.staffLines.get(staff);
                    if (lines != null)
                        StaffLines.set(spec, lines);
                    Pdk.saveOther(spec);
                }
            }
    }

    static final int STAFF_STYLE = 0x4F0B5359, STAFF_STYLE_ASSIGN = 0x4F025379;
    static final short HAS_STAFF_STYLES = 0x1000, STYLE_TRANSPOSITION = 0x0100, STYLE_INITIALISED = 0x0001;
    static final int END_OF_MEASURE = 0x7FFFFFFF;
    // The staff styles made so far, by transposition word and the staff's clefs.
    private final Map<String, Short> transpositionStyles = new HashMap<>();

    // The staff styles of the transpositions that change inside parts, once the measures they cover are made.
    private void writeTranspositionChanges() {
        for (ScoreModel.Part part : score.parts)
            for (int staff = 1; staff <= part.staves; ++staff) {
                StaffSpec spec = new StaffSpec();
                spec.tagValue = STAFF_SPEC;
                short number = slotStaff(firstSlot.get(part) + staff - 1);
                if (Pdk.loadOther(spec, number, (short) 0, 0) && transpositionChanges(part, number, spec)) {
                    spec.flag |= HAS_STAFF_STYLES;
                    Pdk.saveOther(spec);
                }
            }
    }

    // A transposition that changes inside the part: a staff style of the new transposition, as a user's change of a
    // staff's transposition in the middle of a score, from the measure of the change to the one before the next
    // (or the last); the part's own transposition again needs none. True when the staff got one.
    private boolean transpositionChanges(ScoreModel.Part part, short staff, StaffSpec spec) {
        short index = 0;
        for (int m = 1; m < part.bars.size(); ++m) {
            int[] transposition = part.bars.get(m).transposition;
            if (transposition == null || (transposition[0] == part.transposeSteps &&
                                          transposition[1] == part.transposeSemitones))
                continue;
            int end = m + 1;
            while (end < part.bars.size() && part.bars.get(end).transposition == null)
                ++end;
            short word =
                Transpositions.word(transposition[0], 7 * transposition[1] - 12 * transposition[0]);
            String key = word + "/" + spec.clefs;
            Short style = transpositionStyles.get(key);
            if (style == null) {
                StaffStyle made = new StaffStyle();
                made.tagValue = STAFF_STYLE;
                made.mask1 = STYLE_TRANSPOSITION;
                made.sfflag = STYLE_INITIALISED;
                made.transposition = word;
                made.clefs = spec.clefs;
                made.styleName = "Transposition " + (transpositionStyles.size() + 1);
                style = Pdk.createOther(made, CHOOSE_NUMBER, (short) 0) ? made.cmper : 0;
                transpositionStyles.put(key, style);
            }
            if (style == 0)
                continue;
            StaffStyleAssign assign = new StaffStyleAssign();
            assign.tagValue = STAFF_STYLE_ASSIGN;
            assign.style = style;
            assign.startMeas = (short) (m + 1);
            assign.startMdur = 0;
            assign.endMeas = (short) end;
            assign.endMdur = END_OF_MEASURE;
            if (Pdk.createOther(assign, staff, index))
                ++index;
        }
        return index > 0;
    }

    // Below a staff's lowest verse the staff under it keeps this much room (page units): as much as two verses'
    // baselines lie apart from the staff under them in a new document.
    static final int ROOM_BELOW_VERSES = 96;

    // The file's distances between staves place them in the score's list and in the list of every staff system the
    // document has (the systems the layout makes later take the score's); a staff the file gives no distance keeps
    // the program's distance from the staff before it. A staff whose verses reach lower than that puts the staves
    // under it down, so that its words stand under it and not on the next staff.
    private void placeStaves() {
        Map<Short, Integer> gaps = new HashMap<>(), heights = new HashMap<>(), lowest = new HashMap<>();
        for (ScoreModel.Part part : score.parts)
            for (int staff = 1; staff <= part.staves; ++staff) {
                short number = slotStaff(firstSlot.get(part) + staff - 1);
                heights.put(number, staffHeight(part));
                double tenths = score.distanceAbove(part, staff);
                if (!Double.isNaN(tenths))
                    gaps.put(number, (int) Math.round(tenths * UNITS_PER_TENTH));
            }
        for (Verse verse : verses.values()) {
            short number = slotStaff(verse.slot);
            int line = verse.y != ScoreModel.NO_PLACE ? verse.y : verseLine(verse.line);
            Integer known = lowest.get(number);
            lowest.put(number, known == null ? line : Math.min(known, line));
        }
        if (gaps.isEmpty() && lowest.isEmpty())
            return;
        InstrumentUsed use = new InstrumentUsed();
        use.tagValue = INSTRUMENT_USED;
        // The lists of the score and the systems, in the order of their numbers (the special lists' are above
        // 32767).
        List<Short> ids = new ArrayList<>();
        for (boolean found = Pdk.loadOther(use, (short) SCORE_LIST, (short) 0, 0); found && use.cmper >= 0;
             found = Pdk.loadOther(use, use.cmper, use.inci, 1)) {
            short last = ids.isEmpty() ? -1 : ids.get(ids.size() - 1);
            if (use.cmper < last)
                break;
            if (use.cmper > last)
                ids.add(use.cmper);
        }
        for (short id : ids) {
            List<InstrumentUsed> list = new ArrayList<>();
            for (short inci = 0; inci >= 0 && Pdk.loadOther(use, id, inci, 0); ++inci)
                list.add(copyOf(use));
            for (int i = 1, oldBefore = list.isEmpty() ? 0 : list.get(0).separ; i < list.size(); ++i) {
                InstrumentUsed before = list.get(i - 1), entry = list.get(i);
                Integer gap = gaps.get(entry.inst), height = heights.get(before.inst);
                int old = entry.separ;
                int separ = gap != null && height != null ? before.separ - height - gap
                                                          : before.separ + (old - oldBefore);
                Integer words = lowest.get(before.inst);
                if (words != null)
                    separ = Math.min(separ, before.separ + words - ROOM_BELOW_VERSES);
                entry.separ = separ;
                oldBefore = old;
                if (entry.separ != old)
                    Pdk.saveOther(entry);
            }
        }
    }

    // An arpeggio the file draws through the chords of several staves of a part (one number at one moment) is one
    // column: the top chord's arpeggio runs down to the bottom note of the lowest chord, and the chords below roll
    // with it, drawing nothing of their own.
    private void joinArpeggios(ScoreModel.Part part, short[] staves) {
        for (int m = 0; m < part.bars.size(); ++m) {
            Map<String, List<ScoreModel.Event>> moments = new LinkedHashMap<>();
            for (ScoreModel.Event event : part.bars.get(m).events)
                if (event.arpeggioNumber > 0 && !event.rest && !event.grace && !event.pitches.isEmpty() &&
                    event.articulations.contains(Articulations.ARPEGGIATE))
                {
                    String moment = event.start + "/" + event.arpeggioNumber;
                    List<ScoreModel.Event> at = moments.get(moment);
                    if (at == null)
                        moments.put(moment, at = new ArrayList<>());
                    at.add(event);
                }
            for (List<ScoreModel.Event> chords : moments.values()) {
                chords.sort(EVENTS_BY_STAFF);
                ScoreModel.Event top = chords.get(0), bottom = chords.get(chords.size() - 1);
                if (top.staff == bottom.staff || bottom.staff > staves.length)
                    continue;
                int below = staffTop(staves[top.staff - 1]) - staffTop(staves[bottom.staff - 1]);
                top.arpeggioReach = Math.max(0, lowestNoteY(top, clefAt(part, top.staff, m)) + below -
                                                    lowestNoteY(bottom, clefAt(part, bottom.staff, m)));
                for (ScoreModel.Event chord : chords)
                    if (chord != top && chord.staff != top.staff)
                        for (int a = 0; a < chord.articulations.size(); ++a)
                            if (chord.articulations.get(a).equals(Articulations.ARPEGGIATE))
                                chord.articulations.set(a, Articulations.ARPEGGIATE_JOINED);
            }
        }
    }

    // The height of a chord's bottom note over its staff's top line, in page units (below it: negative).
    private static int lowestNoteY(ScoreModel.Event event, ScoreModel.Clef clef) {
        int lowest = Integer.MAX_VALUE;
        for (ScoreModel.Pitch pitch : event.pitches)
            lowest = Math.min(lowest, pitch.fromMiddleC());
        // The steps from middle C of the clef's own line (G4, F3, C4), then up to the top line.
        int sign = clef.sign.equals("F") ? -4 : clef.sign.equals("C") ? 0 : 4;
        int topLine = sign + (5 - clef.line) * 2 + 7 * clef.octaveChange;
        return (lowest - topLine) * LINE_SPACE / 2;
    }

    private static ScoreModel.Clef clefAt(ScoreModel.Part part, int staff, int m) {
        for (int b = m; b >= 0; --b) {
            ScoreModel.Clef clef = part.bars.get(b).clefs.get(staff);
            if (clef != null)
                return clef;
        }
        return new ScoreModel.Clef();
    }

    // A staff's top line in the score's list of staves (page units, down from the first staff's).
    private static int staffTop(short staff) {
        InstrumentUsed use = new InstrumentUsed();
        use.tagValue = INSTRUMENT_USED;
        for (short inci = 0; inci >= 0 && Pdk.loadOther(use, (short) SCORE_LIST, inci, 0); ++inci)
            if (use.inst == staff)
                return use.separ;
        return 0;
    }

    // A staff's height at the program's own staff size: a tablature staff has a line a string.
    static int staffHeight(ScoreModel.Part part) {
        int lines = part.tuning != null ? part.tuning.length : 5;
        return (lines - 1) * LINE_SPACE;
    }

    private static InstrumentUsed copyOf(InstrumentUsed use) {
        InstrumentUsed copy = new InstrumentUsed();
        copy.tagValue = INSTRUMENT_USED;
        copy.cmper = use.cmper;
        copy.inci = use.inci;
        copy.inst = use.inst;
        copy.separ = use.separ;
        copy.startMeas = use.startMeas;
        copy.startMdur = use.startMdur;
        copy.endMeas = use.endMeas;
        copy.endMdur = use.endMdur;
        return copy;
    }

    // Each part's name and abbreviation name its first staff: each a text block of its own over a block text.
    private void nameStaves() {
        for (ScoreModel.Part part : score.parts) {
            if (part.name.isEmpty() && part.abbreviation.isEmpty())
                continue;
            StaffSpec spec = new StaffSpec();
            spec.tagValue = STAFF_SPEC;
            if (!Pdk.loadOther(spec, slotStaff(firstSlot.get(part)), (short) 0, 0))
                continue;
            spec.fullName = nameBlock(part.name);
            spec.abbrvName = nameBlock(part.abbreviation);
            Pdk.saveOther(spec);
        }
    }

    // The part list's groups and each part's own staves (a part of more than one staff is a group of its part
    // symbol) become the score's staff groups; the groups the document had go. A group that holds another draws
    // its bracket further left.
    private void writeGroups() {
        GroupSpec old = new GroupSpec();
        old.tagValue = STAFF_GROUP;
        for (short number = 1; number < MOST_GROUP_NUMBERS; ++number)
            while (Pdk.loadDetail(old, (short) SCORE_LIST, number, (short) 0, 0))
                if (!Pdk.deleteDetail(old))
                    break;
        Map<String, ScoreModel.Part> byId = new HashMap<>();
        for (ScoreModel.Part part : score.parts)
            byId.put(part.id, part);
        // {first staff slot, last staff slot} of each group, the part list's first.
        List<int[]> ranges = new ArrayList<>();
        List<GroupSpec> groups = new ArrayList<>();
        for (ScoreModel.Group group : score.groups) {
            ScoreModel.Part first = byId.get(group.first), last = byId.get(group.last);
            if (first == null || last == null)
                continue;
            int top = firstSlot.get(first), bottom = firstSlot.get(last) + last.staves - 1;
            if (bottom < top)
                continue;
            GroupSpec spec = newGroup(top, bottom, group.symbol, group.barline);
            spec.fullNameID = nameBlock(group.name);
            spec.abrvNameID = nameBlock(group.abbreviation);
            ranges.add(new int[] {top, bottom});
            groups.add(spec);
        }
        for (ScoreModel.Part part : score.parts) {
            if (part.staves < 2)
                continue;
            int top = firstSlot.get(part);
            ranges.add(new int[] {top, top + part.staves - 1});
            groups.add(newGroup(top, top + part.staves - 1, part.partSymbol, part.partBarline));
        }
        short number = 0;
        for (int i = 0; i < groups.size(); ++i) {
            int inside = 0;
            for (int j = 0; j < groups.size(); ++j) {
                int[] a = ranges.get(i), b = ranges.get(j);
                boolean holds = a[0] <= b[0] && b[1] <= a[1] && (a[0] != b[0] || a[1] != b[1] || j > i);
                if (j != i && holds && groups.get(j).bracID != BRACKET_NONE)
                    ++inside;
            }
            GroupSpec spec = groups.get(i);
            spec.bracPos = (short) (BRACKET_POS + NESTED_BRACKET_STEP * Math.min(inside, 4));
            Pdk.createDetail(spec, (short) SCORE_LIST, ++number, (short) 0);
        }
    }

    // A group of the staves in the slots, with the bracket of the MusicXML symbol.
    private static GroupSpec newGroup(int top, int bottom, String symbol, boolean barline) {
        GroupSpec spec = new GroupSpec();
        spec.tagValue = STAFF_GROUP;
        spec.startInst = slotStaff(top);
        spec.endInst = slotStaff(bottom);
        spec.bracID = bracketOf(symbol);
        spec.bracFlag = top == bottom && spec.bracID != BRACKET_NONE ? BRACKET_ON_ONE_STAFF : 0;
        spec.flag = (short) (barline ? BARLINES_THROUGH_GROUP : 0);
        spec.startMeas = 1;
        spec.endMeas = WHOLE_PIECE_END;
        return spec;
    }

    static short bracketOf(String symbol) {
        switch (symbol) {
        case ScoreModel.Group.BRACKET:
            return BRACKET_BEAKED;
        case ScoreModel.Group.BRACE:
            return BRACKET_PIANO;
        case ScoreModel.Group.LINE:
            return BRACKET_PLAIN;
        case ScoreModel.Group.SQUARE:
            return BRACKET_DESK;
        default:
            return BRACKET_NONE;
        }
    }

    // The text block of a staff name, 0 for none.
    private static short nameBlock(String name) {
        if (name.isEmpty())
            return 0;
        RawText text = new RawText();
        text.tagValue = BLOCK_TEXT;
        text.text = CaretTexts.fromPlain(name);
        if (!Pdk.createRawText(text, CHOOSE_NUMBER))
            return 0;
        TextBlock block = new TextBlock();
        block.tagValue = TEXT_BLOCK;
        block.textID = text.rawTextNumber;
        block.textTag = BLOCK_TEXT_KIND;
        return Pdk.createOther(block, CHOOSE_NUMBER, (short) 0) ? block.cmper : 0;
    }

    private static void copyStaff(StaffSpec from, StaffSpec to) {
        to.botLines = from.botLines;
        to.topLines = from.topLines;
        to.lineSpace = from.lineSpace;
        to.altFlag = from.altFlag;
        to.moreFlags = from.moreFlags;
        to.altFlag2 = from.altFlag2;
        to.dwWholeRest = from.dwWholeRest;
        to.halfOtherRest = from.halfOtherRest;
        to.stemReversal = from.stemReversal;
        to.repeatDotsOff = from.repeatDotsOff;
        to.vertTabNumOff = from.vertTabNumOff;
    }

    static final String PERCUSSION_CLEF = "percussion";

    // The key word of a key: of its fifths and mode, or for a key of its own steps the number of the key format
    // made for it (C major when none can be made).
    private short keyWord(int fifths, int mode) {
        if (!Keys.isOwn(mode))
            return Keys.word(fifths, mode);
        Short known = ownKeyWords.get(mode);
        if (known == null) {
            known = OwnKeys.make(Keys.ownSteps(mode));
            ownKeyWords.put(mode, known);
        }
        return known;
    }

    private static ScoreModel.Clef firstClef(ScoreModel.Part part, int staff) {
        for (ScoreModel.Bar bar : part.bars)
            if (bar.clefs.containsKey(staff))
                return bar.clefs.get(staff);
        return new ScoreModel.Clef();
    }

    // Every measure holds its key, meter and repeats; the first part's give them (parts share the measures).
    private void makeMeasures() throws ConversionException {
        int wanted = score.measureCount();
        int have = Pdk.countItems((short) MEASURES);
        if (have < wanted && !Pdk.insertMeasures((short) 0, (short) (wanted - have), false))
            throw new ConversionException("The measures of the score could not be made.");
        if (have > wanted)
            Pdk.deleteMeasures((short) (wanted + 1), (short) (have - wanted), false);
        int fifths = 0, mode = 0, beats = 4, beatType = 4;
        List<int[]> timeGroups = new ArrayList<>();
        String timeSymbol = "";
        // The meter the measure before shows: its beats, beat and flag bits.
        short[] shown = null;
        List<ScoreModel.Bar> lead = leadBars();
        for (int m = 0; m < wanted; ++m) {
            ScoreModel.Bar bar = lead.get(m);
            boolean forward = bar.repeatForward, backward = bar.repeatBackward;
            String barStyle = bar.barStyle;
            if (bar.fifths != null) {
                fifths = bar.fifths;
                mode = bar.mode;
            }
            if (bar.beats != null) {
                beats = bar.beats;
                beatType = bar.beatType;
                timeGroups = bar.timeGroups;
                timeSymbol = bar.timeSymbol;
            }
            MeasureSpec spec = new MeasureSpec();
            spec.tagValue = MEASURE_SPEC;
            if (!Pdk.loadOther(spec, (short) (m + 1), (short) 0, 0))
                continue;
            spec.key = keyWord(fifths, mode);
            spec.beats = (short) beats;
            spec.divBeat = (short) (4 * ScoreModel.QUARTER / beatType);
            spec.auxflag &= ~(COMPOSITE_BEATS | COMPOSITE_BEAT);
            spec.newflag &= ~(SHOWN_TIME_BITS | SHOWS_DISPLAY_TIME);
            if (!timeGroups.isEmpty()) {
                // A composite meter: its beats and beat durations are records of their own, which the measure
                // names.
                short[] ids = compositeMeter(timeGroups);
                if (ids != null) {
                    spec.beats = ids[0];
                    spec.divBeat = ids[1];
                    spec.auxflag |= COMPOSITE_BEATS | COMPOSITE_BEAT;
                    spec.newflag |= COMPOSITE_SHOWN_BEATS | COMPOSITE_SHOWN_BEAT;
                }
            }
            spec.dispBeats = spec.beats;
            spec.dispDivBeat = spec.divBeat;
            if (timeSymbol.equals("common") && beats == 4 && beatType == 4 ||
                timeSymbol.equals("cut") && beats == 2 && beatType == 2)
                spec.newflag |= ABBREVIATED_TIME | SHOWS_DISPLAY_TIME;
            else if (timeGroups.isEmpty())
                showTimeStyle(spec, timeSymbol, beats, beatType);
            // A measure of no meter shows the meter before it, which draws no new one.
            if (bar.senzaMisura && shown != null) {
                spec.dispBeats = shown[0];
                spec.dispDivBeat = shown[1];
                spec.newflag = (short) ((spec.newflag & ~SHOWN_TIME_BITS) | shown[2] | SHOWS_DISPLAY_TIME);
            }
            shown = new short[] {spec.dispBeats, spec.dispDivBeat, (short) (spec.newflag & SHOWN_TIME_BITS)};
            // The repeat bar lines that open and close the measure.
            spec.meflag = (short) ((spec.meflag & ~(FORWARD_REPEAT | BACKWARD_REPEAT | BarStyles.MASK | NEW_SYSTEM)) |
                                   (forward ? FORWARD_REPEAT : 0) | (backward ? BACKWARD_REPEAT : 0) |
                                   BarStyles.flagBits(barStyle) | (bar.newSystem && m > 0 ? NEW_SYSTEM : 0));
            spec.newflag = (short) ((spec.newflag & ~NEW_PAGE) | (bar.newPage && m > 0 ? NEW_PAGE : 0));
            spec.auxflag = (short) (backward ? spec.auxflag | BACKWARD_REPEAT_AUX : spec.auxflag & ~BACKWARD_REPEAT_AUX);
            spec.auxflag = (short) ((spec.auxflag & ~(NEVER_KEY | NEVER_TIME)) | (bar.keyHidden ? NEVER_KEY : 0) |
                                    (bar.timeHidden ? NEVER_TIME : 0));
            Pdk.saveOther(spec);
        }
        writeMultimeasureRests(lead);
        RepeatBuilder.write(lead);
        TextJumps.write(lead);
        freezeSystems(lead);
    }

    // A plain meter shown by its numerator alone or over a note of its beat: a dotted note stands for three beats
    // (6/8 shows two dotted quarters), when the beats make whole dotted notes.
    private static void showTimeStyle(MeasureSpec spec, String symbol, int beats, int beatType) {
        if (symbol.equals("single-number")) {
            spec.newflag |= SINGLE_NUMBER_TIME | SHOWS_DISPLAY_TIME;
        } else if (symbol.equals("note") || symbol.equals("dotted-note")) {
            spec.newflag |= NOTE_BEAT_TIME | SHOWS_DISPLAY_TIME;
            if (symbol.equals("dotted-note") && beats % 3 == 0 && beatType >= 2) {
                spec.dispBeats = (short) (beats / 3);
                spec.dispDivBeat = (short) (3 * 4 * ScoreModel.QUARTER / beatType);
            }
        }
    }

    // The file's multiple rests: one rest of the program for the measures each stands for (at least two), with the
    // program's look of new rests.
    private static void writeMultimeasureRests(List<ScoreModel.Bar> lead) {
        for (int m = 0; m < lead.size(); ++m) {
            int count = Math.min(lead.get(m).multipleRest, lead.size() - m);
            if (count < 2)
                continue;
            MultimeasureRest rest = new MultimeasureRest();
            rest.tagValue = MULTIMEASURE_REST;
            rest.measureWidth = REST_WIDTH;
            rest.stopBefore = (short) (m + 1 + count);
            rest.vertNumberAdjust = REST_NUMBER_RAISE;
            rest.shape = REST_SHAPE;
            rest.startNumbering = REST_NUMBERED_FROM;
            rest.symbolMeasures = REST_SYMBOLS_UP_TO;
            rest.spaceBetween = REST_SYMBOL_SPACE;
            Pdk.createOther(rest, (short) (m + 1), (short) 0);
            m += count - 1;
        }
    }

    // The records of a composite meter, made once for each: {the beats' record, the beat durations' record}. Each
    // group's beats (its first starts the group) go with its beat duration. Null when they cannot be made.
    private short[] compositeMeter(List<int[]> groups) {
        StringBuilder key = new StringBuilder();
        for (int[] group : groups)
            key.append(java.util.Arrays.toString(group));
        short[] known = composites.get(key.toString());
        if (known != null)
            return known;
        List<int[]> upper = new ArrayList<>();
        List<int[]> lower = new ArrayList<>();
        for (int[] group : groups) {
            for (int t = 0; t + 1 < group.length; ++t)
                upper.add(new int[] {group[t], t == 0 ? 1 : 0});
            lower.add(new int[] {4 * ScoreModel.QUARTER / group[group.length - 1], 1});
        }
        short upperId = freeOther(new CompositeTimeUpper(), COMPOSITE_UPPER);
        short lowerId = freeOther(new CompositeTimeLower(), COMPOSITE_LOWER);
        if (upperId == 0 || lowerId == 0)
            return null;
        for (int i = 0; i < upper.size(); i += 2) {
            CompositeTimeUpper record = new CompositeTimeUpper();
            record.tagValue = COMPOSITE_UPPER;
            record.main1 = (short) upper.get(i)[0];
            record.chainstart1 = upper.get(i)[1] != 0;
            if (i + 1 < upper.size()) {
                record.main2 = (short) upper.get(i + 1)[0];
                record.chainstart2 = upper.get(i + 1)[1] != 0;
            }
            if (!Pdk.createOther(record, upperId, (short) (i / 2)))
                return null;
        }
        for (int i = 0; i < lower.size(); i += 3) {
            CompositeTimeLower record = new CompositeTimeLower();
            record.tagValue = COMPOSITE_LOWER;
            record.main1 = (short) lower.get(i)[0];
            record.chainstart1 = true;
            if (i + 1 < lower.size()) {
                record.main2 = (short) lower.get(i + 1)[0];
                record.chainstart2 = true;
            }
            if (i + 2 < lower.size()) {
                record.main3 = (short) lower.get(i + 2)[0];
                record.chainstart3 = true;
            }
            if (!Pdk.createOther(record, lowerId, (short) (i / 3)))
                return null;
        }
        short[] ids = {upperId, lowerId};
        composites.put(key.toString(), ids);
        return ids;
    }

    // The first number of the tag that holds no record.
    private static short freeOther(Other probe, int tag) {
        probe.tagValue = tag;
        for (short id = 1; id > 0; ++id)
            if (!Pdk.loadOther(probe, id, (short) 0, 0))
                return id;
        return 0;
    }

    // A system the file lays out keeps its measures where the file gives their widths and they fit the page's
    // width as the file has them: it is frozen into one system, which the layout fits them into, so the program's
    // own, wider spacing does not break it again.
    private void freezeSystems(List<ScoreModel.Bar> lead) {
        for (int[] system : frozenSystems(score, lead)) {
            FreezeMeasures frozen = new FreezeMeasures();
            frozen.tagValue = FROZEN_MEASURES;
            frozen.measure = (short) (system[1] + 1);
            frozen.mode = FROZEN_SYSTEM;
            Pdk.createOther(frozen, (short) system[0], (short) 0);
        }
    }

    // The systems of the file (first and last measure, from 1) of more than one measure whose widths fit its page.
    // The page and the staff height came in rounded to the program's units; a file that fills its systems to the
    // margins (as editors justify them) still fits when it fits before the rounding.
    static List<int[]> frozenSystems(ScoreModel score, List<ScoreModel.Bar> lead) {
        List<int[]> systems = new ArrayList<>();
        ScoreModel.Page page = score.page;
        if (page == null)
            return systems;
        double rounding = 0.5;
        double unit = ((score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT) - rounding) /
                      ScoreModel.STAFF_TENTHS;
        double room = (Math.min(page.width - page.left - page.right, page.width - page.oddLeft - page.oddRight) +
                       3 * rounding) / unit;
        for (int start = 0, m = 1; m <= lead.size(); ++m) {
            if (m < lead.size() && !lead.get(m).newSystem && !lead.get(m).newPage)
                continue;
            double widths = 0;
            for (int i = start; i < m; ++i)
                widths += lead.get(i).width;
            if (m - start > 1 && widths <= room)
                systems.add(new int[] {start + 1, m});
            start = m;
        }
        return systems;
    }

    // A staff whose key is not the measure's (a key the file gives one staff, or a part in another key than the
    // first) has keys of its own: each such measure holds the staff's key, which the staff then shows.
    private void writeStaffKeys() {
        List<ScoreModel.Bar> lead = leadBars();
        for (ScoreModel.Part part : score.parts)
            for (int staff = 1; staff <= part.staves; ++staff) {
                short id = slotStaff(firstSlot.get(part) + staff - 1);
                int[] own = {0, 0}, measureKey = {0, 0};
                boolean independent = false;
                for (int m = 0; m < part.bars.size() && m < lead.size(); ++m) {
                    ScoreModel.Bar bar = part.bars.get(m);
                    if (lead.get(m).fifths != null)
                        measureKey = new int[] {lead.get(m).fifths, lead.get(m).mode};
                    if (bar.staffKeys.containsKey(staff))
                        own = bar.staffKeys.get(staff);
                    else if (bar.fifths != null && (bar.keyOfAll || staff == 1))
                        own = new int[] {bar.fifths, bar.mode};
                    if (own[0] == measureKey[0] && own[1] == measureKey[1])
                        continue;
                    MeasureFloat key = new MeasureFloat();
                    key.tagValue = STAFF_MEASURE_KEY;
                    key.key = keyWord(own[0], own[1]);
                    key.flag = OWN_KEY;
                    if (Pdk.createDetail(key, id, (short) (m + 1), (short) 0))
                        independent = true;
                }
                StaffSpec spec = new StaffSpec();
                spec.tagValue = STAFF_SPEC;
                if (independent && Pdk.loadOther(spec, id, (short) 0, 0)) {
                    spec.instflag |= INDEPENDENT_KEY;
                    Pdk.saveOther(spec);
                }
            }
    }

    // The bar of each measure that gives its key, meter and repeats: the first part's that has it (parts share the
    // measures).
    private List<ScoreModel.Bar> leadBars() {
        List<ScoreModel.Bar> lead = new ArrayList<>();
        for (int m = 0; m < score.measureCount(); ++m)
            for (ScoreModel.Part part : score.parts)
                if (m < part.bars.size()) {
                    lead.add(part.bars.get(m));
                    break;
                }
        return lead;
    }

    // The voices of each part staff in the order they first sound take the layers; a voice past the last layer is
    // left out.
    private void assignLayers() {
        for (ScoreModel.Part part : score.parts) {
            Map<Integer, Integer> used = new HashMap<>();
            for (ScoreModel.Bar bar : part.bars)
                for (ScoreModel.Event event : bar.events) {
                    String key = layerKey(part, event);
                    if (layers.containsKey(key))
                        continue;
                    int count = used.getOrDefault(event.staff, 0);
                    if (count < MOST_LAYERS) {
                        layers.put(key, count);
                        used.put(event.staff, count + 1);
                    } else {
                        layers.put(key, -1);
                    }
                }
        }
    }

    private static String layerKey(ScoreModel.Part part, ScoreModel.Event event) {
        return part.id + "/" + event.staff + "/" + event.voice;
    }

    private static String verseKey(Layer layer, int verse) {
        return layer.slot + "/" + layer.layer + "/" + verse;
    }

    // The verse texts first: a syllable assignment names its text and its syllable's place in it. The syllables
    // are numbered in the order the layers are written below.
    private void makeVerses() {
        for (ScoreModel.Part part : score.parts)
            for (int m = 0; m < part.bars.size(); ++m)
                for (Layer layer : layersOf(part, part.bars.get(m)))
                    for (ScoreModel.Event event : layer.events)
                        for (Map.Entry<Integer, ScoreModel.Syllable> lyric : event.lyrics.entrySet()) {
                            String key = verseKey(layer, lyric.getKey());
                            Verse verse = verses.get(key);
                            if (verse == null) {
                                verse = newVerse(layer, lyric.getKey());
                                if (verse != null)
                                    verses.put(key, verse);
                            }
                            ScoreModel.Syllable syllable = lyric.getValue();
                            if (syllable.y != ScoreModel.NO_PLACE)
                                verse.y = verse.y == ScoreModel.NO_PLACE ? syllable.y : Math.min(verse.y, syllable.y);
                            // A syllable's own spaces and hyphens would split it in two.
                            verse.text.append(ScoreReader.verseText(syllable.text));
                            boolean joined = syllable.syllabic.equals("begin") || syllable.syllabic.equals("middle");
                            // An underscore ends a syllable that the program extends.
                            verse.text.append(joined ? "-" : syllable.extend ? "_ " : " ");
                        }
        // The program extends the syllables the file extends, and no others.
        if (!verses.isEmpty())
            changeOption(WORD_EXTENSION_OPTIONS, new int[] {EXTENSIONS_ONLY_MARKED_WORD, 1});
        for (Verse verse : verses.values()) {
            RawText text = new RawText();
            text.tagValue = VERSE_TEXT;
            text.text = verse.text.toString().trim();
            verse.number = nextText++;
            Pdk.createRawText(text, verse.number);
            placeVerse(verse);
            markings.underVerse(slotStaff(verse.slot), verse.y != ScoreModel.NO_PLACE ? verse.y : verseLine(verse.line));
        }
    }

    // A verse of a staff's layer on its lyric number's line; the same number of another layer (another voice's
    // words) takes the staff's next free line.
    private Verse newVerse(Layer layer, int number) {
        Verse verse = new Verse();
        verse.slot = layer.slot;
        verse.line = number;
        for (boolean taken = true; taken;) {
            taken = false;
            for (Verse other : verses.values())
                taken |= other.slot == verse.slot && other.line == verse.line;
            if (taken)
                ++verse.line;
        }
        return verse;
    }

    // The program draws each verse number on a line of its own, one under the other; a staff's verse stands on the
    // line the file places its syllables on, else on the line of its lyric number: the staff's baseline of the verse
    // makes up the difference.
    private static void placeVerse(Verse verse) {
        int line = verse.y != ScoreModel.NO_PLACE ? verse.y : verseLine(verse.line);
        int shift = line - verseLine(verse.number);
        if (shift == 0)
            return;
        LyricBaseline baseline = new LyricBaseline();
        baseline.tagValue = VERSE_BASELINE;
        baseline.offset = shift;
        baseline.lyricNumber = verse.number;
        Pdk.createDetail(baseline, (short) 0, slotStaff(verse.slot), CHOOSE_NUMBER);
    }

    // Where a verse number's line stands below a staff: the document's baseline of it (else its default line) and
    // the staff's shift of it.
    static int verseLine(short staff, int number) {
        return verseLine(number) + baselineOf(staff, number, 0);
    }

    private static int verseLine(int number) {
        return baselineOf((short) 0, number, FIRST_VERSE_LINE + VERSE_LINE_STEP * (Math.max(number, 1) - 1));
    }

    // The verse number's baseline of the staff (0: of the document), else the value given.
    private static int baselineOf(short staff, int number, int otherwise) {
        LyricBaseline baseline = new LyricBaseline();
        baseline.tagValue = VERSE_BASELINE;
        for (short inci = 0; inci < MOST_BASELINES && Pdk.loadDetail(baseline, (short) 0, staff, inci, 0); ++inci)
            if (baseline.lyricNumber == number)
                return baseline.offset;
        return otherwise;
    }

    // One layer of a staff measure: its events in time order, without overlaps.
    private static final class Layer {
        String part;
        int slot;
        int layer;
        final List<ScoreModel.Event> events = new ArrayList<>();
    }

    private List<Layer> layersOf(ScoreModel.Part part, ScoreModel.Bar bar) {
        Map<String, Layer> found = new LinkedHashMap<>();
        for (int staff = 1; staff <= part.staves; ++staff)
            for (int l = 0; l < MOST_LAYERS; ++l) {
                Layer layer = new Layer();
                layer.part = part.id;
                layer.slot = firstSlot.get(part) + staff - 1;
                layer.layer = l;
                found.put(staff + "/" + l, layer);
            }
        for (ScoreModel.Event event : bar.events) {
            Integer l = layers.get(layerKey(part, event));
            Layer layer = l == null || l < 0 ? null : found.get(event.staff + "/" + l);
            if (layer != null)
                layer.events.add(event);
        }
        List<Layer> kept = new ArrayList<>();
        for (Layer layer : found.values()) {
            layer.events.sort(EVENTS_BY_START);
            if (!layer.events.isEmpty())
                kept.add(layer);
        }
        return kept;
    }

    private void writeBar(ScoreModel.Part part, int m) throws ConversionException {
        short measure = (short) (m + 1);
        for (Layer layer : layersOf(part, part.bars.get(m))) {
            // The notes are written in their staff's key.
            int[] key = staffKeyAt(part, layer.slot - firstSlot.get(part) + 1, m);
            int fifths = key[0], mode = key[1];
            // A first layer that holds only the measure's rest is left empty: the program draws its measure rest.
            if (layer.layer == 0 && layer.events.size() == 1 && layer.events.get(0).measureRest &&
                !layer.events.get(0).hidden && layer.events.get(0).start == 0 &&
                layer.events.get(0).actual >= measureLength(m) &&
                layer.events.get(0).lyrics.isEmpty() && layer.events.get(0).articulations.isEmpty())
                continue;
            List<ScoreModel.Event> entries = withGaps(layer.events);
            keepCourtesies(entries, fifths, mode);
            Tgf frame = new Tgf();
            frame.ptr = Pdk.loadTgf(frame, (short) SCORE_LIST, (short) layer.slot, measure, (short) layer.layer, true);
            if (frame.ptr == 0)
                throw new ConversionException("Measure " + measure + " of a staff could not be written.");
            if (!Pdk.insertExentry(frame, (short) 0, (short) entries.size())) {
                Pdk.freeTgf(frame);
                throw new ConversionException("Measure " + measure + " of a staff could not take its notes.");
            }
            List<int[]> tuplets = tupletsOf(entries);
            for (int i = 0; i < entries.size(); ++i)
                writeEntry(frame, i, entries.get(i), fifths, mode, startsTuplet(tuplets, i));
            Pdk.saveTgf(frame);
            Pdk.freeTgf(frame);
            attachDetails(layer, measure, entries, tuplets);
        }
    }

    // Hidden rests fill what a voice leaves open before its notes (a forward, or a voice that starts late).
    private static List<ScoreModel.Event> withGaps(List<ScoreModel.Event> events) {
        List<ScoreModel.Event> filled = new ArrayList<>();
        int cursor = 0;
        for (ScoreModel.Event event : events) {
            if (event.start < cursor)
                continue;
            if (event.start > cursor) {
                ScoreModel.Event gap = new ScoreModel.Event();
                gap.rest = gap.hidden = gap.beamStart = true;
                gap.start = cursor;
                gap.actual = gap.notated = Math.min(event.start - cursor, MusicXmlReader.MOST_NOTATED);
                filled.add(gap);
            }
            filled.add(event);
            cursor = event.start + (event.shortened ? event.notated : event.actual);
        }
        return filled;
    }

    // Runs of tuplet entries of one voice: {first, last, tuplet notes, normal notes, note value}. A run ends where
    // the file marks its end, where its notes fill the tuplet, or where another voice or ratio begins.
    static List<int[]> tupletsOf(List<ScoreModel.Event> entries) {
        List<int[]> found = new ArrayList<>();
        int[] open = null;
        int filled = 0;
        for (int i = 0; i < entries.size(); ++i) {
            ScoreModel.Event event = entries.get(i);
            boolean inTuplet = !event.grace && event.tupletActual != event.tupletNormal;
            if (open != null && (!inTuplet || event.tupletStart || event.tupletActual != open[2] ||
                                 !event.voice.equals(entries.get(open[0]).voice))) {
                found.add(open);
                open = null;
            }
            if (!inTuplet)
                continue;
            if (open == null) {
                open = new int[] {i, i, event.tupletActual, event.tupletNormal, plainValue(event.notated)};
                filled = 0;
            }
            open[1] = i;
            filled += event.notated;
            if (event.tupletStop || filled >= open[2] * open[4]) {
                found.add(open);
                open = null;
            }
        }
        if (open != null)
            found.add(open);
        return found;
    }

    // The undotted value of a length.
    private static int plainValue(int notated) {
        return Integer.highestOneBit(Math.max(1, notated));
    }

    private static boolean startsTuplet(List<int[]> tuplets, int index) {
        for (int[] tuplet : tuplets)
            if (tuplet[0] == index)
                return true;
        return false;
    }

    // An accidental the file writes where the key and the measure would show none (a courtesy) stays shown; a note
    // tied over from before shows none.
    private static void keepCourtesies(List<ScoreModel.Event> entries, int fifths, int mode) {
        DrawnAccidentals rules = new DrawnAccidentals();
        for (ScoreModel.Event event : entries)
            for (ScoreModel.Pitch pitch : event.rest ? List.<ScoreModel.Pitch>of() : event.pitches) {
                boolean forced = pitch.accidentalShown || pitch.accidentalParenthesized;
                rules.shows(pitch.fromMiddleC(), pitch.alter - Keys.alteration(pitch.step, fifths, mode), pitch.tieStop,
                            forced || (pitch.accidentalWritten && !pitch.tieStop));
                if (pitch.accidentalWritten && !pitch.tieStop && !rules.byRule && pitch.percussionKey < 0)
                    pitch.accidentalShown = true;
            }
    }

    // The columns the accidentals of an entry's notes take: those the file writes or the key does not give; two
    // when two of them lie closer than a seventh, where the second stands beside the first.
    static int accidentalColumns(ScoreModel.Event event, int fifths, int mode) {
        List<Integer> steps = new ArrayList<>();
        for (ScoreModel.Pitch pitch : event.pitches)
            if (pitch.accidentalWritten || pitch.accidentalShown ||
                pitch.alter != Keys.alteration(pitch.step, fifths, mode))
                steps.add(pitch.fromMiddleC());
        java.util.Collections.sort(steps);
        int columns = steps.isEmpty() ? 0 : 1;
        for (int i = 1; i < steps.size(); ++i)
            if (steps.get(i) - steps.get(i - 1) < ACCIDENTALS_APART)
                columns = 2;
        return columns;
    }

    private static void writeEntry(Tgf frame, int index, ScoreModel.Event event, int fifths, int mode,
                                   boolean tupletStart) throws ConversionException {
        Entry entry = new Entry();
        if (!Pdk.getEntry(entry, frame, (short) index))
            throw new ConversionException("An entry could not be written.");
        event.accidentalColumns = accidentalColumns(event, fifths, mode);
        entry.dura = (short) event.notated;
        boolean placedRest = event.rest && event.restPlace != null;
        int flags = VALID | (event.rest ? (placedRest ? 0 : FLOATING_REST) : NOTE);
        if (event.grace)
            flags |= event.graceStemDown ? GRACE : GRACE | STEM_UP;
        // A stem the file turns stays so; one it leaves out has a custom shape of none, up and down.
        else if (event.stem.equals(STEM_NONE))
            flags |= STEM_ALTERATIONS;
        else if (!event.stem.isEmpty())
            flags |= event.stem.equals("up") ? STEM_FIXED | STEM_UP : STEM_FIXED;
        if (event.hidden)
            flags |= HIDDEN;
        if (tupletStart)
            flags |= TUPLET_START;
        if (event.beamStart)
            flags |= BEAM_START;
        if (event.beamBreaks != 0)
            flags |= SECONDARY_BREAKS;
        for (ScoreModel.Pitch pitch : event.pitches)
            if (pitch.head != 0 || pitch.accidentalBracketed)
                flags |= NOTE_DETAILS;
        if (event.crossStaves != 0)
            flags |= CROSS_STAFF_ENTRY;
        if (event.cueSized)
            flags |= NOTE_DETAILS;
        entry.ef = flags;
        if (event.graceSlash)
            entry.xef |= SLASHED_GRACE;
        entry.numNotes = (short) (placedRest ? 1 : event.rest ? 0 : event.pitches.size());
        Pdk.setEntry(entry);
        if (placedRest) {
            // A placed rest keeps one note slot, whose tone code is its place.
            Note note = new Note();
            note.tcd = (short) (event.restPlace.fromMiddleC() - Keys.tonic(fifths, mode));
            note.noteID = REST_PLACE_NOTE;
            note.flag = PRESENT;
            Pdk.setNote(note, entry.exentry, (short) 0);
            return;
        }
        event.pitches.sort(PITCHES_UPWARD);
        for (int n = 0; n < entry.numNotes; ++n) {
            ScoreModel.Pitch pitch = event.pitches.get(n);
            Note note = new Note();
            note.tcd = (short) (pitch.fromMiddleC() - Keys.tonic(fifths, mode));
            note.alteration = (short) (pitch.alter - Keys.alteration(pitch.step, fifths, mode));
            note.noteID = (short) (n + 1);
            note.flag = PRESENT | (pitch.tieStart ? TIED_NEXT : 0) | (pitch.tieStop ? TIED_PREVIOUS : 0) |
                        (event.cue ? MUTED_NOTE : 0) | (pitch.accidentalShown ? ACCIDENTAL_SHOWN | ACCIDENTAL_FROZEN : 0) |
                        (pitch.accidentalParenthesized ? ACCIDENTAL_IN_PARENTHESES : 0) |
                        (event.crossStaves != 0 ? CROSS_STAFF_NOTE : 0);
            Pdk.setNote(note, entry.exentry, (short) n);
        }
    }

    // The details name the entries by their numbers, which the frame has once it is stored.
    private void attachDetails(Layer layer, short measure, List<ScoreModel.Event> entries, List<int[]> tuplets) {
        boolean anyDetail = !tuplets.isEmpty();
        for (ScoreModel.Event event : entries)
            anyDetail |= hasDetails(event);
        if (!anyDetail)
            return;
        Tgf frame = new Tgf();
        frame.ptr = Pdk.loadTgf(frame, (short) SCORE_LIST, (short) layer.slot, measure, (short) layer.layer, true);
        if (frame.ptr == 0)
            return;
        Entry entry = new Entry();
        for (int[] run : tuplets) {
            if (!Pdk.getEntry(entry, frame, (short) run[0]))
                continue;
            Tuplet tuplet = defaultTuplet();
            tuplet.tagValue = TUPLET;
            tuplet.tupNum = (short) run[2];
            tuplet.tupSymDur = (short) run[4];
            tuplet.refNum = (short) run[3];
            tuplet.refDur = (short) run[4];
            // The two notes of a tremolo between them last half their values: a tuplet the program does not show.
            if (entries.get(run[0]).tremoloBetween)
                tuplet.tuplFlag |= HIDDEN_TUPLET;
            tuplet.flag = tupletShape(tuplet.flag, entries.get(run[0]).tupletBracket);
            Pdk.createEntryDetail(tuplet, entry.entnum, (short) 0);
        }
        for (int i = 0; i < entries.size(); ++i) {
            ScoreModel.Event event = entries.get(i);
            if (!hasDetails(event) || !Pdk.getEntry(entry, frame, (short) i))
                continue;
            markings.attachMarks(event, entry.entnum);
            attachNoteDetails(event, entry.entnum);
            for (int n = 0; event.crossStaves != 0 && n < event.pitches.size(); ++n) {
                CrossStaff across = new CrossStaff();
                across.tagValue = CROSS_STAFF;
                across.noteID = (short) (n + 1);
                across.instrument = slotStaff(layer.slot + event.crossStaves);
                Pdk.createEntryDetail(across, entry.entnum, APPEND_SLOT);
            }
            for (int tag : new int[] {UP_STEM_SHAPE, DOWN_STEM_SHAPE})
                if (event.stem.equals(STEM_NONE)) {
                    CustomStemMods none = new CustomStemMods();
                    none.tagValue = tag;
                    Pdk.createEntryDetail(none, entry.entnum, (short) 0);
                }
            if (event.cueSized) {
                Alter size = new Alter();
                size.tagValue = ENTRY_SIZE;
                size.percent = CUE_SIZE;
                Pdk.createEntryDetail(size, entry.entnum, (short) 0);
            }
            if (event.beamBreaks != 0) {
                SecondaryBeamBreakMods breaks = new SecondaryBeamBreakMods();
                breaks.tagValue = BEAM_BREAKS;
                for (int level = 0; level < breaks.breaks.length && level < ScoreModel.BEAM_LEVELS; ++level)
                    breaks.breaks[level] = (event.beamBreaks & (1 << level)) != 0;
                Pdk.createEntryDetail(breaks, entry.entnum, (short) 0);
            }
            short staff = slotStaff(layer.slot);
            for (Integer number : event.slurStops) {
                int[] start = takeOpenSlur(layer, number);
                if (start != null)
                    makeSlur(start, new int[] {staff, measure, entry.entnum});
            }
            for (String line : event.lineStops) {
                int[] start = openLines.remove(layer.part + "/" + line);
                if (start != null && line.startsWith(WAVY_LINE))
                    makeTrillLine(start, new int[] {staff, measure, event.start + event.actual});
                else if (start != null)
                    makeEntryLine(start, new int[] {staff, measure, entry.entnum}, line,
                                  lineStyles.styleOf(openLooks.remove(layer.part + "/" + line)));
            }
            for (String line : event.lineStarts) {
                if (!line.startsWith(WAVY_LINE)) {
                    openLines.put(layer.part + "/" + line, new int[] {staff, measure, entry.entnum});
                    openLooks.put(layer.part + "/" + line, event.lineLooks.get(line));
                    continue;
                }
                int[] start = {staff, measure, event.start, event.articulations.contains(TRILL_MARK) ? 1 : 0};
                // A wavy line that starts and stops on one note runs over that note.
                if (event.lineStops.contains(line))
                    makeTrillLine(start, new int[] {staff, measure, event.start + event.actual});
                else
                    openLines.put(layer.part + "/" + line, start);
            }
            for (Integer number : event.slurStarts)
                openSlurs.put(slurKey(layer, number) + layer.slot + "." + layer.layer,
                              new int[] {staff, measure, entry.entnum, event.slurSides.getOrDefault(number, 0)});
            for (Integer number : event.lyrics.keySet()) {
                Verse verse = verses.get(verseKey(layer, number));
                if (verse == null)
                    continue;
                Lyric syllable = new Lyric();
                syllable.tagValue = VERSE_SYLLABLE;
                syllable.rawTextNum = verse.number;
                syllable.syll = ++verse.syllables;
                // Each verse's syllable after the others of the entry.
                Pdk.createEntryDetail(syllable, entry.entnum, APPEND_SLOT);
            }
        }
        Pdk.freeTgf(frame);
    }

    // What an entry carries besides its notes: syllables, slur and line ends, marks, secondary beam breaks, its
    // notes' instruments, noteheads, strings and bracketed accidentals, a cue size and the staff its notes cross to.
    private static boolean hasDetails(ScoreModel.Event event) {
        boolean noteDetails = false;
        for (ScoreModel.Pitch pitch : event.pitches)
            noteDetails |= pitch.percussionKey >= 0 || pitch.head != 0 || pitch.string != 0 || pitch.accidentalBracketed;
        return !event.lyrics.isEmpty() || !event.slurStarts.isEmpty() || !event.slurStops.isEmpty() ||
               !event.lineStarts.isEmpty() || !event.lineStops.isEmpty() ||
               !event.articulations.isEmpty() || event.beamBreaks != 0 || noteDetails || event.cueSized ||
               event.crossStaves != 0 || event.stem.equals(STEM_NONE);
    }

    // Each unpitched note keeps the program's note type of its instrument's key (which it plays and is named by)
    // and its notehead, each note of a tablature staff its string; the notes are in the order the entry holds
    // them.
    private void attachNoteDetails(ScoreModel.Event event, int entryNumber) {
        for (int n = 0; n < event.pitches.size(); ++n) {
            ScoreModel.Pitch pitch = event.pitches.get(n);
            if (pitch.percussionKey >= 0) {
                if (percussion == null)
                    percussion = Percussion.ofHost();
                int type = percussion.typeOfKey(pitch.percussionKey);
                if (type != 0) {
                    PercNoteCode code = new PercNoteCode();
                    code.tagValue = PERC_NOTE_CODE;
                    code.noteID = (short) (n + 1);
                    code.noteType = (short) type;
                    Pdk.createEntryDetail(code, entryNumber, APPEND_SLOT);
                }
            }
            if (pitch.string != 0) {
                TablatureMods string = new TablatureMods();
                string.tagValue = Tablature.TABLATURE_MODS;
                string.noteID = (short) (n + 1);
                string.stringNumber = (short) pitch.string;
                Pdk.createEntryDetail(string, entryNumber, APPEND_SLOT);
            }
            if (pitch.accidentalBracketed) {
                AccidentalMods sign = new AccidentalMods();
                sign.tagValue = ACCIDENTAL_MODS;
                sign.noteID = (short) (n + 1);
                sign.resizePercent = FULL_SIZE;
                sign.fontChar = bracketedAccidental(pitch.alter);
                Pdk.createEntryDetail(sign, entryNumber, APPEND_SLOT);
            }
            if (pitch.head != 0) {
                NoteheadMods head = new NoteheadMods();
                head.tagValue = NOTEHEAD_MODS;
                head.noteID = (short) (n + 1);
                head.resizePercent = FULL_SIZE;
                head.fontChar = pitch.head;
                Pdk.createEntryDetail(head, entryNumber, APPEND_SLOT);
            }
        }
    }

    // A slur from entry to entry: the shape, the mark of each measure it crosses and the marks of its two entries.
    // A slur's number tells it apart within its part, but files number the slurs of each voice on their own: a stop
    // ends the open slur of its number in its own voice, else one of another voice.
    private static String slurKey(Layer layer, int number) {
        return layer.part + "/" + number + "/";
    }

    private int[] takeOpenSlur(Layer layer, int number) {
        String key = slurKey(layer, number);
        int[] own = openSlurs.remove(key + layer.slot + "." + layer.layer);
        if (own != null)
            return own;
        for (java.util.Iterator<Map.Entry<String, int[]>> open = openSlurs.entrySet().iterator(); open.hasNext();) {
            Map.Entry<String, int[]> slur = open.next();
            if (slur.getKey().startsWith(key)) {
                open.remove();
                return slur.getValue();
            }
        }
        return null;
    }

    // A glissando, slide or wavy line from entry to entry: the program's glissando, its slide of tablature, or a
    // trill's extension line; a glissando or slide drawn in its line style.
    private static void makeEntryLine(int[] start, int[] end, String line, short style) {
        SmartShape shape = new SmartShape();
        shape.tagValue = SMART_SHAPE;
        shape.shapeType = line.startsWith("glissando") ? GLISSANDO : line.startsWith("slide") ? TAB_SLIDE : TRILL_LINE;
        shape.ssLineStyleID = style;
        shape.flag = SHAPE_ON_ENTRIES;
        shape.startTermSeg = term(start);
        shape.endTermSeg = term(end);
        shape.fullCtlPtAdj = new SsCtlPtAdj();
        if (!Pdk.createOther(shape, CHOOSE_NUMBER, (short) 0))
            return;
        markMeasures(shape.cmper, start[1], end[1]);
        for (int[] at : new int[][] {start, end}) {
            SmartShapeEntMark mark = new SmartShapeEntMark();
            mark.tagValue = SHAPE_ENTRY_MARK;
            mark.shapeNum = shape.cmper;
            Pdk.createEntryDetail(mark, at[2], (short) 0);
        }
    }

    // A trill's wavy line is a shape of the measures, from its first note's place (after the trill sign the note
    // carries) to the end of its last note, over the staff.
    static final String WAVY_LINE = "wavy-line", TRILL_MARK = "trill-mark";
    static final short TRILL_LINE_ABOVE = 40, AFTER_TRILL_SIGN = 36;

    private static void makeTrillLine(int[] start, int[] end) {
        SmartShape shape = new SmartShape();
        shape.tagValue = SMART_SHAPE;
        shape.shapeType = TRILL_LINE;
        shape.flag = MarkingBuilder.LEVEL_SHAPE_FLAGS;
        shape.startTermSeg = term(new int[] {start[0], start[1], start[2]});
        shape.endTermSeg = term(end);
        shape.startTermSeg.endPtAdj.yoffset = shape.endTermSeg.endPtAdj.yoffset = TRILL_LINE_ABOVE;
        if (start[3] != 0) {
            shape.startTermSeg.endPtAdj.xoffset = AFTER_TRILL_SIGN;
            shape.startTermSeg.endPtAdj.flag |= MarkingBuilder.ADJUSTED_END;
        }
        shape.fullCtlPtAdj = new SsCtlPtAdj();
        if (Pdk.createOther(shape, CHOOSE_NUMBER, (short) 0))
            markMeasures(shape.cmper, start[1], end[1]);
    }

    private static void makeSlur(int[] start, int[] end) {
        SmartShape slur = new SmartShape();
        slur.tagValue = SMART_SHAPE;
        slur.shapeType = start[3] == ScoreModel.ABOVE ? SLUR_UP : start[3] == ScoreModel.BELOW ? SLUR_DOWN : SLUR_AUTO;
        slur.flag = SHAPE_ON_ENTRIES;
        slur.startTermSeg = term(start);
        slur.endTermSeg = term(end);
        slur.fullCtlPtAdj = new SsCtlPtAdj();
        if (!Pdk.createOther(slur, CHOOSE_NUMBER, (short) 0))
            return;
        markMeasures(slur.cmper, start[1], end[1]);
        for (int[] at : new int[][] {start, end}) {
            SmartShapeEntMark mark = new SmartShapeEntMark();
            mark.tagValue = SHAPE_ENTRY_MARK;
            mark.shapeNum = slur.cmper;
            Pdk.createEntryDetail(mark, at[2], (short) 0);
        }
    }

    // A shape is found through the mark of each measure it crosses.
    static void markMeasures(short shape, int first, int last) {
        for (int measure = first; measure <= last; ++measure) {
            SmartShapeMeasMark mark = new SmartShapeMeasMark();
            mark.tagValue = SHAPE_MEASURE_MARK;
            mark.shapeNum = shape;
            Pdk.createOther(mark, (short) measure, (short) 0);
        }
    }

    static SsTermSeg term(int[] at) {
        SsTermSeg term = new SsTermSeg();
        term.endPt = new SsEndPt();
        term.endPt.inst = (short) at[0];
        term.endPt.meas = (short) at[1];
        term.endPt.mdurOrEntry = at[2];
        term.endPtAdj = new SsEndPtAdj();
        term.ctlPtAdj = new SsCtlPtAdj();
        term.breakAdj = new SsEndPtAdj();
        return term;
    }

    // A tuplet as the document's default tuplet shows it (its number, bracket and placement).
    // The tuplet's shape: a bracket where the file asks for one, none where it asks for none, and otherwise a
    // bracket only over notes no beam joins.
    static final short TUPLET_SHAPES = 0x3000, TUPLET_BRACKET = 0x2000, NO_SHAPE_IN_BEAM = (short) 0x8000;
    static short tupletShape(short flag, String bracket) {
        int shaped = flag & ~TUPLET_SHAPES & ~NO_SHAPE_IN_BEAM;
        if (bracket.equals("no"))
            return (short) shaped;
        return (short) (bracket.equals("yes") ? shaped | TUPLET_BRACKET : shaped | TUPLET_BRACKET | NO_SHAPE_IN_BEAM);
    }

    // The bracket a tuplet's shape stands for, as the file writes it.
    static String tupletBracket(short flag) {
        return (flag & TUPLET_SHAPES) == 0 ? "no" : (flag & NO_SHAPE_IN_BEAM) == 0 ? "yes" : "";
    }

    private Tuplet defaultTuplet() {
        Tuplet tuplet = new Tuplet();
        if (tupletLook == null) {
            tupletLook = new TupletPrefs();
            tupletLook.tagValue = TUPLET_PREFS;
            if (!Pdk.loadPrefs(tupletLook, (short) 0))
                tupletLook.versionValue = 0;
        }
        if (tupletLook.versionValue != 0) {
            tuplet.tuplFlag = tupletLook.tuplFlag;
            tuplet.flag = tupletLook.flag;
            tuplet.tupOffX = tupletLook.tupOffX;
            tuplet.tupOffY = tupletLook.tupOffY;
            tuplet.brackOffX = tupletLook.brackOffX;
            tuplet.brackOffY = tupletLook.brackOffY;
            tuplet.leftHookLen = tupletLook.leftHookLen;
            tuplet.leftHookExt = tupletLook.leftHookExt;
            tuplet.rightHookLen = tupletLook.rightHookLen;
            tuplet.rightHookExt = tupletLook.rightHookExt;
            tuplet.slope = tupletLook.slope;
        }
        return tuplet;
    }

    // The length of a measure by the meter in effect (the lead bars give it).
    private int measureLength(int m) {
        List<ScoreModel.Bar> lead = leadBars();
        int beats = 4, beatType = 4;
        for (int i = 0; i <= m && i < lead.size(); ++i)
            if (lead.get(i).beats != null) {
                beats = lead.get(i).beats;
                beatType = lead.get(i).beatType;
            }
        return beats * 4 * ScoreModel.QUARTER / beatType;
    }

    // A staff's key at a measure: its own, else the part's.
    static int[] staffKeyAt(ScoreModel.Part part, int staff, int m) {
        int[] own = {0, 0};
        for (int i = 0; i <= m && i < part.bars.size(); ++i) {
            ScoreModel.Bar bar = part.bars.get(i);
            if (bar.staffKeys.containsKey(staff))
                own = bar.staffKeys.get(staff);
            else if (bar.fifths != null && (bar.keyOfAll || staff == 1))
                own = new int[] {bar.fifths, bar.mode};
        }
        return own;
    }

    private static int keyAt(ScoreModel.Part part, int m) {
        for (int i = m; i >= 0; --i)
            if (part.bars.get(i).fifths != null)
                return part.bars.get(i).fifths;
        return 0;
    }

    private static int modeAt(ScoreModel.Part part, int m) {
        for (int i = m; i >= 0; --i)
            if (part.bars.get(i).fifths != null)
                return part.bars.get(i).mode;
        return 0;
    }

    // The clef in effect at each staff measure goes into its frame holder, which the staff's measures with music
    // have and which decides their clef; a measure where the clef changes gets a holder when it has none, and one
    // whose clef changes inside it a clef list.
    private void writeClefChanges() {
        for (ScoreModel.Part part : score.parts)
            for (int staff = 1; staff <= part.staves; ++staff) {
                ScoreModel.Clef current = firstClef(part, staff);
                short id = slotStaff(firstSlot.get(part) + staff - 1);
                for (int m = 0; m < part.bars.size(); ++m) {
                    ScoreModel.Bar bar = part.bars.get(m);
                    ScoreModel.Clef clef = bar.clefs.get(staff);
                    boolean changes = m == 0 || (clef != null && !clef.equals(current));
                    if (clef != null)
                        current = clef;
                    short index = Clefs.index(current);
                    short flag = 0;
                    List<ScoreModel.ClefChange> inside = new ArrayList<>();
                    for (ScoreModel.ClefChange change : bar.clefChanges)
                        if (change.staff == staff)
                            inside.add(change);
                    if (!inside.isEmpty()) {
                        short list = clefLists.write(current, inside);
                        if (list != 0) {
                            index = list;
                            flag = ClefLists.HOLDER_CLEF_LIST;
                            changes = true;
                        }
                        current = inside.get(inside.size() - 1).clef;
                    }
                    Gfhold holder = new Gfhold();
                    holder.tagValue = FRAME_HOLDER;
                    short measure = (short) (m + 1);
                    if (Pdk.loadDetail(holder, id, measure, (short) 0, 0)) {
                        if (holder.clef != index || (holder.flag & ClefLists.HOLDER_CLEF_LIST) != flag) {
                            holder.clef = index;
                            holder.flag = (short) ((holder.flag & ~ClefLists.HOLDER_CLEF_LIST) | flag);
                            Pdk.saveDetail(holder);
                        }
                    } else if (changes) {
                        holder.clef = index;
                        holder.flag = flag;
                        Pdk.createDetail(holder, id, measure, (short) 0);
                    }
                }
            }
    }
}
