package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// Reads a MusicXML document (partwise or timewise) into a score model. Every number is checked against the range
// the program can hold; a file outside them is refused with a message that says where.
final class MusicXmlReader {
    static final int MOST_PARTS = 64;
    static final int MOST_GROUPS = 64;
    static final int TREMOLO_STROKES = 3;
    // The numbers that tell the arpeggios of one moment apart.
    static final int MOST_ARPEGGIOS = 16;
    static final int MOST_STAVES_IN_PART = 4;
    // A staff's lines: the usual count and the most a file may give.
    static final int STANDARD_STAFF_LINES = 5, MOST_STAFF_LINES = 9;
    static final int MOST_MEASURES = 9999;
    static final int MOST_NOTES_IN_CHORD = 12;
    static final int MOST_VERSES = 16;
    static final int MOST_SLURS = 16;
    // The longest note the entries hold (a breve with dots stays below it).
    static final int MOST_NOTATED = 16383;
    static final int MOST_DIVISIONS = 1 << 20;
    static final int MOST_MEASURE_LENGTH = 64 * ScoreModel.QUARTER;
    static final int MOST_DIRECTIONS = 256;
    // Tenths between two staves: ten staff heights.
    static final int MOST_STAFF_DISTANCE = 400;
    // Tenths between two systems: a quarter of a tall page.
    static final int MOST_SYSTEM_DISTANCE = 1000;
    // Tenths across a measure: a wide page.
    static final int MOST_MEASURE_WIDTH = 10000;
    static final int MOST_TRANSPOSE_STEPS = 14, MOST_TRANSPOSE_SEMITONES = 24;
    // The groups of a meter and the beats added up in one, as the program's composite meters hold them; the most
    // beats of a measure.
    static final int MOST_TIME_GROUPS = 6, MOST_TIME_TERMS = 12, MOST_BEATS = 999;
    // The octaves a transposition adds: the staff's word holds at most four octaves of steps.
    static final int MOST_TRANSPOSE_OCTAVES = 3, MOST_STAFF_STEPS = 31;
    // The most a key of its own steps moves one (a double sharp or flat).
    static final int MOST_KEY_ALTER = 2;
    static final int MOST_WEDGES = 16;
    // The largest octave line a file may name (its size in steps, 8 an octave).
    static final int MOST_OCTAVE_SIZE = 99;
    static final int MOST_TEXT = 255;
    static final int MOST_PER_MINUTE = 999;
    // The passes a repeat counts: the program keeps at most this many in an ending's list.
    static final int MOST_PASSES = 256;
    // The clef changes a measure holds.
    static final int MOST_CLEF_CHANGES = 32;
    // The unpitched instruments of a part, and MusicXML's MIDI keys (counted from 1).
    static final int MOST_INSTRUMENTS = 128, MIDI_KEYS = 128;
    // A sound's dynamics are percents of this velocity; they go up to the loudest velocity.
    static final int FORTE_VELOCITY = 90;
    static final double MOST_DYNAMICS_PERCENT = 1000;
    // A marking moved further than this many tenths from its place is moved this far.
    static final double MOST_OFFSET_TENTHS = 1000;

    private static final String[] TYPES = {"1024th", "512th", "256th", "128th", "64th", "32nd", "16th", "eighth",
                                           "quarter", "half", "whole", "breve", "long", "maxima"};
    private static final String STEPS = "CDEFGAB";
    private static final java.util.Comparator<ScoreModel.Direction> DIRECTIONS_BY_START =
        new ScoreModel.IntOrder<ScoreModel.Direction>() {
            @Override
            int key(ScoreModel.Direction item) {
                return item.start;
            }
        };
    private static final java.util.Comparator<ScoreModel.ClefChange> CLEF_CHANGES_BY_START =
        new ScoreModel.IntOrder<ScoreModel.ClefChange>() {
            @Override
            int key(ScoreModel.ClefChange item) {
                return item.start;
            }
        };
    // The line break of the program's texts.
    private static final String LINE_BREAK = "\r";
    // The longest font family name the program's texts take, and the digits of a metronome's count read.
    private static final int MOST_FAMILY_LENGTH = 63, MOST_COUNT_DIGITS = 4;
    // The sizes of a note's type that draw it at the cue size.
    // The stems a file turns up or down or leaves out; a double stem is the program's to choose.
    private static final java.util.Set<String> STEM_WAYS = java.util.Set.of("up", "down", ScoreBuilder.STEM_NONE);
    private static final java.util.Set<String> CUE_SIZES = java.util.Set.of("cue", "grace-cue");
    private static final String MIDDLE_LINE_STEP = "B";
    private static final int PERCUSSION_CLEF_LINE = 2;
    private static final int MIDDLE_LINE_OCTAVE = 4;
    private static final int LEAST_STAFF_HEIGHT = 24, MOST_STAFF_HEIGHT = 288;
    private static final int LEAST_PAGE_SIDE = 720, MOST_PAGE_SIDE = 288 * 60, DEFAULT_MARGIN = 144;

    private final ScoreModel score = new ScoreModel();

    private MusicXmlReader() {
    }

    static ScoreModel read(XmlElement root) throws ConversionException {
        MusicXmlReader reader = new MusicXmlReader();
        READING.set(reader.score);
        try {
            for (String note : root.readNotes())
                warn(note);
            reader.readRoot(root);
        } finally {
            READING.remove();
        }
        return reader.score;
    }

    // The score being read, which keeps the warnings of the values the reader changed or left out.
    private static final ThreadLocal<ScoreModel> READING = new ThreadLocal<>();

    static void warn(String text) {
        ScoreModel score = READING.get();
        if (score != null && score.warnings.size() < ScoreModel.MOST_WARNINGS && !score.warnings.contains(text))
            score.warnings.add(text);
    }

    private void readRoot(XmlElement root) throws ConversionException {
        boolean timewise = root.getTagName().equals("score-timewise");
        if (!timewise && !root.getTagName().equals("score-partwise"))
            throw new ConversionException("The file is no MusicXML score (its root is <" + root.getTagName() + ">).");
        readHeading(root);
        readDefaults(root);
        Map<String, ScoreModel.Part> byId = new LinkedHashMap<>();
        XmlElement partList = child(root, "part-list");
        // The groups open at each part, by their numbers.
        Map<String, ScoreModel.Group> openGroups = new LinkedHashMap<>();
        for (XmlElement scorePart : elements(partList)) {
            if (scorePart.getTagName().equals("part-group")) {
                readPartGroup(scorePart, openGroups);
                continue;
            }
            if (!scorePart.getTagName().equals("score-part"))
                continue;
            for (ScoreModel.Group group : openGroups.values()) {
                if (group.first.isEmpty())
                    group.first = scorePart.getAttribute("id");
                group.last = scorePart.getAttribute("id");
            }
            ScoreModel.Part part = new ScoreModel.Part();
            part.id = scorePart.getAttribute("id");
            // The names as their displays show them; a name the file does not print is none.
            part.name = shownName(child(scorePart, "part-name"), child(scorePart, "part-name-display"));
            part.abbreviation =
                shownName(child(scorePart, "part-abbreviation"), child(scorePart, "part-abbreviation-display"));
            for (XmlElement instrument : children(scorePart, "score-instrument"))
                if (part.instrumentNames.size() < MOST_INSTRUMENTS)
                    part.instrumentNames.put(instrument.getAttribute("id"),
                                             bounded(text(child(instrument, "instrument-name"))));
            for (XmlElement midi : children(scorePart, "midi-instrument")) {
                readMidi(part, midi);
                XmlElement unpitched = child(midi, "midi-unpitched");
                if (unpitched != null && part.unpitchedKeys.size() < MOST_INSTRUMENTS)
                    part.unpitchedKeys.put(midi.getAttribute("id"),
                                           (int) number(unpitched, 1, MIDI_KEYS, "part " + part.id) - 1);
            }
            byId.putIfAbsent(part.id, part);
        }
        // A group the file leaves open ends with the last part.
        for (ScoreModel.Group group : openGroups.values())
            keepGroup(group);
        // The measures of each part, in the order of the file.
        Map<String, List<XmlElement>> measures = new LinkedHashMap<>();
        if (timewise) {
            for (XmlElement measure : children(root, "measure"))
                for (XmlElement part : children(measure, "part")) {
                    XmlElement copy = part.copy();
                    copy.setAttribute("number", measure.getAttribute("number"));
                    measuresOf(measures, part.getAttribute("id")).add(copy);
                }
        } else {
            for (XmlElement part : children(root, "part"))
                measuresOf(measures, part.getAttribute("id")).addAll(children(part, "measure"));
        }
        for (Map.Entry<String, List<XmlElement>> entry : measures.entrySet()) {
            ScoreModel.Part part = byId.get(entry.getKey());
            if (part == null) {
                part = new ScoreModel.Part();
                part.id = entry.getKey();
                byId.put(part.id, part);
            }
            if (score.parts.size() >= MOST_PARTS)
                throw new ConversionException("The score has more than " + MOST_PARTS + " parts.");
            if (entry.getValue().size() > MOST_MEASURES)
                throw new ConversionException("Part " + part.id + " has more than " + MOST_MEASURES + " measures.");
            readPart(part, entry.getValue());
            score.parts.add(part);
        }
        if (score.measureCount() == 0)
            throw new ConversionException("The score holds no measure.");
        TempoMarks.joinAcrossParts(score.parts);
    }

    // A group's start opens it under its number (a start of a number still open ends that one first); its stop
    // keeps it. A group of no part, or of more than the program holds, is left out.
    private void readPartGroup(XmlElement element, Map<String, ScoreModel.Group> open) {
        String number = element.getAttribute("number").trim();
        String type = element.getAttribute("type");
        if (type.equals("stop")) {
            ScoreModel.Group group = open.remove(number);
            if (group != null)
                keepGroup(group);
            return;
        }
        if (!type.equals("start"))
            return;
        ScoreModel.Group before = open.remove(number);
        if (before != null)
            keepGroup(before);
        ScoreModel.Group group = new ScoreModel.Group();
        group.symbol = groupSymbol(text(child(element, "group-symbol")), ScoreModel.Group.NONE);
        XmlElement name = child(element, "group-name"), abbreviation = child(element, "group-abbreviation");
        if (name != null && !name.getAttribute("print-object").equals("no"))
            group.name = bounded(displayText(child(element, "group-name-display"), text(name)));
        if (abbreviation != null && !abbreviation.getAttribute("print-object").equals("no"))
            group.abbreviation = bounded(displayText(child(element, "group-abbreviation-display"), text(abbreviation)));
        group.barline = text(child(element, "group-barline")).equals("yes");
        open.put(number, group);
    }

    private void keepGroup(ScoreModel.Group group) {
        if (!group.first.isEmpty() && score.groups.size() < MOST_GROUPS)
            score.groups.add(group);
    }

    // A group symbol MusicXML names; another name is the one given.
    static String groupSymbol(String name, String otherwise) {
        switch (name) {
        case ScoreModel.Group.BRACKET:
        case ScoreModel.Group.BRACE:
        case ScoreModel.Group.LINE:
        case ScoreModel.Group.SQUARE:
        case ScoreModel.Group.NONE:
            return name;
        default:
            return otherwise;
        }
    }

    // A part's name or abbreviation as the score shows it: its display, else its plain text; none when the file
    // prints neither.
    private static String shownName(XmlElement name, XmlElement display) {
        boolean printed = name == null || !name.getAttribute("print-object").equals("no");
        if (display != null && display.getAttribute("print-object").equals("no"))
            return "";
        if (!printed && display == null)
            return "";
        return bounded(displayText(display, text(name)));
    }

    // A name as its display shows it (its texts and accidentals run together), else the plain name.
    private static String displayText(XmlElement display, String plain) {
        if (display == null || display.getAttribute("print-object").equals("no"))
            return plain;
        StringBuilder shown = new StringBuilder();
        for (XmlElement item : elements(display))
            if (item.getTagName().equals("display-text"))
                shown.append(item.getTextContent());
            else if (item.getTagName().equals("accidental-text"))
                shown.append(ACCIDENTAL_SIGNS.getOrDefault(text(item), ""));
        return shown.length() > 0 ? shown.toString().trim() : plain;
    }

    private static final Map<String, String> ACCIDENTAL_SIGNS = Map.of(
        "flat", "\u266D", "sharp", "\u266F", "natural", "\u266E", "double-sharp", "\uD834\uDD2A", "flat-flat",
        "\uD834\uDD2B");

    // Each of the part's MIDI settings comes from its first MIDI instrument that gives it: the channel, program,
    // bank, volume and pan (a pan behind the listener taken as its mirror in front).
    private static void readMidi(ScoreModel.Part part, XmlElement midi) throws ConversionException {
        String where = "the MIDI instrument of part " + part.id;
        XmlElement channel = child(midi, "midi-channel"), program = child(midi, "midi-program");
        XmlElement bank = child(midi, "midi-bank"), volume = child(midi, "volume"), pan = child(midi, "pan");
        if (part.midi.channel == 0 && channel != null)
            part.midi.channel = (int) number(channel, 1, ScoreModel.Midi.CHANNELS, where);
        if (part.midi.program == 0 && program != null)
            part.midi.program = (int) number(program, 1, ScoreModel.Midi.PROGRAMS, where);
        if (part.midi.bank == 0 && bank != null)
            part.midi.bank = (int) number(bank, 1, ScoreModel.Midi.BANKS, where);
        if (Double.isNaN(part.midi.volume) && volume != null)
            part.midi.volume = decimal(volume, 0, ScoreModel.Midi.FULL_VOLUME, where);
        if (Double.isNaN(part.midi.pan) && pan != null) {
            double degrees = decimal(pan, -ScoreModel.Midi.BEHIND, ScoreModel.Midi.BEHIND, where);
            double side = ScoreModel.Midi.BEHIND / 2;
            part.midi.pan = degrees > side ? 2 * side - degrees : degrees < -side ? -2 * side - degrees : degrees;
        }
    }

    private void readHeading(XmlElement root) {
        XmlElement work = child(root, "work");
        score.title = bounded(text(child(work, "work-title")));
        String movement = bounded(text(child(root, "movement-title")));
        if (score.title.isEmpty())
            score.title = movement;
        else if (!movement.equals(score.title))
            score.subtitle = movement;
        XmlElement identification = child(root, "identification");
        for (XmlElement creator : children(identification, "creator"))
            switch (creator.getAttribute("type")) {
            case "composer":
                score.composer = bounded(text(creator));
                break;
            case "lyricist":
            case "poet":
                score.lyricist = bounded(text(creator));
                break;
            case "arranger":
                score.arranger = bounded(text(creator));
                break;
            default:
                break;
            }
        for (XmlElement rights : children(identification, "rights"))
            if (score.rights.isEmpty())
                score.rights = bounded(text(rights));
        // The credits of the first page name what the heading lacks; the first untyped words are the title, and
        // later untyped words stand where the page texts of the heading stand: set to the right the composer's, to
        // the left the lyricist's, the rights' when they say so (a copyright sign) or stand at the foot of the page;
        // the first centred line is the title's, a later one the subtitle's. Credits of later pages (their page
        // numbers) are not the heading's.
        double pageHeight = size(child(child(child(root, "defaults"), "page-layout"), "page-height"));
        boolean titleLine = false;
        for (XmlElement credit : children(root, "credit")) {
            String page = credit.getAttribute("page").trim();
            if (!page.isEmpty() && !page.equals("1"))
                continue;
            String type = text(child(credit, "credit-type"));
            XmlElement first = child(credit, "credit-words");
            StringBuilder said = new StringBuilder();
            for (XmlElement words : children(credit, "credit-words"))
                if (!text(words).isEmpty())
                    said.append(said.length() > 0 ? " " : "").append(text(words));
            String words = bounded(said.toString());
            if (words.isEmpty())
                continue;
            if (type.isEmpty() && !score.title.isEmpty() && first != null) {
                String justify = first.getAttribute("justify");
                double y = size(first.getAttribute("default-y"));
                boolean foot = pageHeight > 0 ? y < pageHeight * FOOT_OF_PAGE
                                              : first.getAttribute("valign").equals("bottom");
                boolean centred = !justify.equals("right") && !justify.equals("left") && !foot;
                // Words the heading already holds (a title whose file measures its height from the top) are
                // none of its other texts.
                type = words.equals(score.title) || words.equals(score.composer)             ? ""
                       : words.contains(COPYRIGHT_SIGN) || words.startsWith("Copyright") ? "rights"
                       : justify.equals("right")                                          ? "composer"
                       : justify.equals("left")                                           ? "lyricist"
                       : foot                                                              ? "rights"
                       : titleLine                                                         ? "subtitle"
                                                                                           : "";
                titleLine |= centred;
            }
            if ((type.equals("title") || type.isEmpty()) && score.title.isEmpty()) {
                score.title = words;
                titleLine = true;
            } else if (type.equals("subtitle") && score.subtitle.isEmpty())
                score.subtitle = words;
            else if (type.equals("composer") && score.composer.isEmpty())
                score.composer = words;
            else if (type.equals("lyricist") && score.lyricist.isEmpty())
                score.lyricist = words;
            else if (type.equals("arranger") && score.arranger.isEmpty())
                score.arranger = words;
            else if (type.equals("rights") && score.rights.isEmpty())
                score.rights = words;
        }
    }

    // Credits below this share of the page's height stand at its foot.
    private static final double FOOT_OF_PAGE = 0.25;
    private static final String COPYRIGHT_SIGN = "\u00A9";

    // The file's scaling gives the size of its tenths (a staff is 40 of them); its page layout, in tenths, the page.
    // Sizes the program cannot lay out leave its own page and staff size.
    private void readDefaults(XmlElement root) {
        XmlElement defaults = child(root, "defaults");
        readStaffDistances(score.staffDistances, defaults);
        readSystemDistances(child(defaults, "system-layout"), false);
        XmlElement scaling = child(defaults, "scaling");
        double millimeters = size(child(scaling, "millimeters")), tenths = size(child(scaling, "tenths"));
        if (!(millimeters > 0 && tenths > 0))
            return;
        double units = millimeters / tenths * ScoreModel.PAGE_UNITS_PER_MM;
        long staff = Math.round(ScoreModel.STAFF_TENTHS * units);
        if (staff >= LEAST_STAFF_HEIGHT && staff <= MOST_STAFF_HEIGHT)
            score.staffHeight = (int) staff;
        XmlElement layout = child(defaults, "page-layout");
        ScoreModel.Page page = new ScoreModel.Page();
        page.height = (int) Math.round(size(child(layout, "page-height")) * units);
        page.width = (int) Math.round(size(child(layout, "page-width")) * units);
        if (page.height < LEAST_PAGE_SIDE || page.height > MOST_PAGE_SIDE || page.width < LEAST_PAGE_SIDE ||
            page.width > MOST_PAGE_SIDE)
            return;
        // The even and the odd pages' margins (the first page is odd), each else those of every page, else the
        // other kind's; pages whose margins differ face each other.
        XmlElement both = null, odd = null, even = null;
        for (XmlElement each : children(layout, "page-margins")) {
            String type = each.getAttribute("type");
            if (type.equals("odd"))
                odd = odd != null ? odd : each;
            else if (type.equals("even"))
                even = even != null ? even : each;
            else
                both = both != null ? both : each;
        }
        XmlElement evenSource = even != null ? even : both != null ? both : odd;
        XmlElement oddSource = odd != null ? odd : both != null ? both : even;
        page.top = margin(evenSource, "top-margin", units, page.height);
        page.bottom = margin(evenSource, "bottom-margin", units, page.height);
        page.left = margin(evenSource, "left-margin", units, page.width);
        page.right = margin(evenSource, "right-margin", units, page.width);
        page.oddTop = margin(oddSource, "top-margin", units, page.height);
        page.oddBottom = margin(oddSource, "bottom-margin", units, page.height);
        page.oddLeft = margin(oddSource, "left-margin", units, page.width);
        page.oddRight = margin(oddSource, "right-margin", units, page.width);
        page.facing = page.top != page.oddTop || page.bottom != page.oddBottom || page.left != page.oddLeft ||
                      page.right != page.oddRight;
        if (fits(page.top, page.bottom, page.height) && fits(page.left, page.right, page.width) &&
            fits(page.oddTop, page.oddBottom, page.height) && fits(page.oddLeft, page.oddRight, page.width))
            score.page = page;
    }

    // The distance above each staff (tenths from the staff before it): the first one the file gives for the staff
    // number (a layout without a number is every staff's); a distance that is no number or out of bounds is none.
    private static void readStaffDistances(Map<Integer, Double> into, XmlElement parent) {
        for (XmlElement layout : children(parent, "staff-layout")) {
            double tenths = size(child(layout, "staff-distance"));
            if (!(tenths >= 0 && tenths <= MOST_STAFF_DISTANCE))
                continue;
            String number = layout.getAttribute("number");
            try {
                into.putIfAbsent(number.isEmpty() ? ScoreModel.EVERY_STAFF : Integer.parseInt(number), tenths);
            } catch (NumberFormatException e) {
                // A staff number that is no number names no staff.
            }
        }
    }

    // The distance between systems and from the top margin to a page's first system (tenths), the first ones the
    // file gives; a page's first system gives only the latter.
    private void readSystemDistances(XmlElement layout, boolean pageStart) {
        double between = size(child(layout, "system-distance")), top = size(child(layout, "top-system-distance"));
        if (Double.isNaN(score.systemDistance) && !pageStart && between >= 0 && between <= MOST_SYSTEM_DISTANCE)
            score.systemDistance = between;
        if (Double.isNaN(score.topSystemDistance) && top >= 0 && top <= MOST_SYSTEM_DISTANCE)
            score.topSystemDistance = top;
    }

    // The distance from the top margin to the first page's first system that its own layout gives (tenths).
    private void readFirstSystemDistance(XmlElement layout) {
        double top = size(child(layout, "top-system-distance"));
        if (Double.isNaN(score.firstSystemDistance) && top >= 0 && top <= MOST_SYSTEM_DISTANCE)
            score.firstSystemDistance = top;
    }

    // The first numbering the file gives holds for the score; a word the program does not know is left out.
    private void readMeasureNumbering(XmlElement numbering, String where) {
        if (numbering == null)
            return;
        String word = numbering.getTextContent().trim();
        if (word.equals(MeasureNumbering.NONE) || word.equals(MeasureNumbering.SYSTEM) ||
            word.equals(MeasureNumbering.MEASURE)) {
            if (score.measureNumbering == null)
                score.measureNumbering = word;
        } else {
            warn("The <measure-numbering> of " + where + " is \"" + word +
                 "\", which the program does not show; it is left out.");
        }
    }

    // Two margins leave at least half the side to the music.
    private static boolean fits(int one, int other, int side) {
        return one + other < side / 2;
    }

    // A size of the defaults; NaN when it is missing or no number.
    private static double size(XmlElement element) {
        return element == null ? Double.NaN : size(text(element));
    }

    private static double size(String text) {
        try {
            return Double.parseDouble(text);
        } catch (NumberFormatException e) {
            return Double.NaN;
        }
    }

    // A margin in page units, the program's own margin when the file's is missing or does not fit the side.
    private static int margin(XmlElement margins, String name, double units, int side) {
        double value = size(child(margins, name)) * units;
        return value >= 0 && value < side / 2.0 ? (int) Math.round(value) : DEFAULT_MARGIN;
    }

    // One line (the file's line breaks become spaces: the page texts that show these take one line), bounded.
    private static String bounded(String text) {
        text = TextScan.joinLines(text, " ");
        return text.length() > MOST_TEXT ? text.substring(0, MOST_TEXT) : text;
    }

    // The state that carries from one measure of a part to the next.
    private static final class PartState {
        int divisions = 1;
        // The sounding notes stand this far from the written ones (the file's transpose).
        int steps, semitones;
        // The file gives the part's beams.
        boolean beamed;
        // The secondary beam levels (bit 0 the sixteenths') of each voice's last note, and the voice of each.
        final Map<String, Integer> beamLevels = new java.util.HashMap<>();
        Map<String, Integer> unpitchedKeys = Map.of();
        // The part holds unpitched notes.
        boolean unpitched;
        // The measures go on without a meter.
        boolean senzaMisura;
        // The verses lyric names that are no numbers stand for, and the verses numbered in the file.
        final Map<String, Integer> verseNames = new java.util.HashMap<>();
        final java.util.Set<Integer> versesUsed = new java.util.HashSet<>();
    }

    private void readPart(ScoreModel.Part part, List<XmlElement> measures) throws ConversionException {
        PartState state = new PartState();
        state.unpitchedKeys = part.unpitchedKeys;
        for (XmlElement measure : measures) {
            ScoreModel.Bar bar = new ScoreModel.Bar();
            bar.number = measure.getAttribute("number");
            double width = size(measure.getAttribute("width"));
            if (width > 0 && width <= MOST_MEASURE_WIDTH)
                bar.width = width;
            readMeasure(part, bar, measure, state);
            part.bars.add(bar);
        }
        TempoMarks.joinOverPickup(part);
        if (!state.beamed)
            beamByBeats(part);
        // A transposing part that names no key is written with none: it sounds in the key its written C sounds in.
        if ((part.transposeSteps != 0 || part.transposeSemitones != 0) && !part.bars.isEmpty() &&
            part.bars.get(0).fifths == null && part.bars.get(0).staffKeys.isEmpty()) {
            part.bars.get(0).fifths = ScoreModel.movedKey(0, -part.transposeFifths());
            part.bars.get(0).keyOfAll = true;
        }
        if (part.tuning != null && !firstClefIs(part, Tablature.CLEF))
            part.tuning = null;
        // A part of unpitched notes that names no clef stands on a percussion staff.
        boolean clefNamed = false;
        for (ScoreModel.Bar bar : part.bars)
            clefNamed |= bar.clefs.containsKey(1);
        if (state.unpitched && !clefNamed && !part.bars.isEmpty())
            part.bars.get(0).clefs.put(1, new ScoreModel.Clef(ScoreBuilder.PERCUSSION_CLEF, PERCUSSION_CLEF_LINE, 0));
        part.percussion = !part.bars.isEmpty() && part.bars.get(0).clefs.containsKey(1) &&
                          part.bars.get(0).clefs.get(1).sign.equals(ScoreBuilder.PERCUSSION_CLEF);
    }

    // A part whose file gives no beams is beamed by the beats of its meters: a beam starts at each beat (a
    // compound meter's beat is three of its notes).
    static void beamByBeats(ScoreModel.Part part) {
        int beats = 4, beatType = 4;
        for (ScoreModel.Bar bar : part.bars) {
            if (bar.beats != null) {
                beats = bar.beats;
                beatType = bar.beatType;
            }
            int beat = 4 * ScoreModel.QUARTER / beatType;
            if (beatType >= 8 && beats % 3 == 0 && beats > 3)
                beat *= 3;
            // A rest or a longer note between breaks the beam too.
            Map<String, Boolean> lastWasMember = new java.util.HashMap<>();
            for (ScoreModel.Event event : bar.events) {
                boolean member = !event.rest && !event.grace && event.notated < ScoreModel.QUARTER;
                String voice = event.staff + "/" + event.voice;
                event.beamStart = !member || event.start % beat == 0 || !lastWasMember.getOrDefault(voice, false);
                if (!event.grace)
                    lastWasMember.put(voice, member);
            }
        }
    }

    private void readMeasure(ScoreModel.Part part, ScoreModel.Bar bar, XmlElement measure, PartState state)
        throws ConversionException {
        String where = "part " + part.id + ", measure " + bar.number;
        // The position in the part's divisions: each note's start and end are scaled from it, so that the notes of
        // a tuplet that the program's units cannot divide evenly still end where the next begins.
        long cursor = 0, reached = 0;
        ScoreModel.Event last = null;
        // The figures of a figured bass, which the next note carries.
        List<String> figures = null;
        for (XmlElement element : measure.elements()) {
            switch (element.getTagName()) {
            case "attributes": {
                // Positions reached so far keep their time in the new divisions.
                long before = state.divisions;
                readAttributes(part, bar, element, state, cursor, where);
                if (state.divisions != before) {
                    cursor = Math.round((double) cursor * state.divisions / before);
                    reached = Math.round((double) reached * state.divisions / before);
                }
                break;
            }
            case "backup":
                cursor -= number(child(element, "duration"), 0, MOST_DIVISIONS * 64L, where);
                if (cursor < 0) {
                    warn("A <backup> of " + where + " goes before the measure's start; it goes back to the start.");
                    cursor = 0;
                }
                break;
            case "forward":
                cursor += number(child(element, "duration"), 0, MOST_DIVISIONS * 64L, where);
                break;
            case "note": {
                ScoreModel.Event event = readNote(element, state, where);
                boolean chord = child(element, "chord") != null;
                if (chord && last != null && !event.rest) {
                    readNoteDynamics(bar, element, last);
                    if (last.pitches.size() >= MOST_NOTES_IN_CHORD) {
                        warn("A chord of " + where + " has more than " + MOST_NOTES_IN_CHORD +
                             " notes; the <note> past them is left out.");
                        break;
                    }
                    last.pitches.addAll(event.pitches);
                    mergeLyrics(last, event);
                    for (Integer slur : event.slurStarts)
                        if (!last.slurStarts.contains(slur))
                            last.slurStarts.add(slur);
                    for (Map.Entry<Integer, Integer> side : event.slurSides.entrySet())
                        last.slurSides.putIfAbsent(side.getKey(), side.getValue());
                    for (Integer slur : event.slurStops)
                        if (!last.slurStops.contains(slur))
                            last.slurStops.add(slur);
                    for (String line : event.lineStarts)
                        if (!last.lineStarts.contains(line))
                            last.lineStarts.add(line);
                    for (String line : event.lineStops)
                        if (!last.lineStops.contains(line))
                            last.lineStops.add(line);
                    for (String mark : event.articulations)
                        addMark(last, mark);
                    break;
                }
                event.start = units(cursor, state, where);
                if (figures != null && !event.grace) {
                    addFigures(event, figures);
                    figures = null;
                }
                if (!event.grace) {
                    cursor += event.actual;
                    event.actual = units(cursor, state, where) - event.start;
                }
                bar.events.add(event);
                readNoteDynamics(bar, element, event);
                // A note of a staff the part has not declared gives the part that staff.
                part.staves = Math.max(part.staves, event.staff);
                last = event;
                break;
            }
            case "barline":
                readBarline(bar, element, where);
                barlineFermatas(bar, element);
                break;
            case "direction":
                readDirection(bar, element, cursor, state, where);
                break;
            case "harmony":
                readHarmony(bar, element, cursor, state, where);
                break;
            case "figured-bass":
                figures = figuresOf(element);
                break;
            case "sound":
                readSound(bar, element);
                break;
            case "print":
                bar.newSystem |= element.getAttribute("new-system").equals("yes");
                bar.newPage |= element.getAttribute("new-page").equals("yes");
                readStaffDistances(part.staffDistances, element);
                // The first page's first system stands under the program's own title: its distance is not taken,
                // unless the file has no heading for that title.
                if (!part.bars.isEmpty())
                    readSystemDistances(child(element, "system-layout"), bar.newPage);
                else
                    readFirstSystemDistance(child(element, "system-layout"));
                readMeasureNumbering(child(element, "measure-numbering"), where);
                break;
            default:
                break;
            }
            if (units(cursor, state, where) > MOST_MEASURE_LENGTH)
                throw new ConversionException("Measure " + where + " is longer than the program holds.");
            reached = Math.max(reached, cursor);
        }
        // A direction placed past the measure's last note stands at its end; they are kept in time order.
        int end = units(reached, state, where);
        crossStaffBeams(bar, end);
        if (state.senzaMisura) {
            bar.senzaMisura = true;
            freeMeter(bar, end);
        }
        for (ScoreModel.Direction direction : bar.directions)
            direction.start = Math.min(direction.start, end);
        for (ScoreModel.Harmony chord : bar.harmonies)
            chord.start = Math.min(chord.start, end);
        bar.directions.sort(DIRECTIONS_BY_START);
        TempoMarks.join(bar.directions);
    }

    // Dynamics a note's notations carry are the staff's dynamics at the note, as a direction's are; below the staff
    // unless the file asks for above.
    private void readNoteDynamics(ScoreModel.Bar bar, XmlElement note, ScoreModel.Event event) {
        for (XmlElement notations : children(note, "notations"))
            for (XmlElement dynamics : children(notations, "dynamics"))
                for (XmlElement mark : elements(dynamics)) {
                    String name = mark.getTagName().equals("other-dynamics") ? text(mark) : mark.getTagName();
                    if (!isDynamic(name) || bar.directions.size() >= MOST_DIRECTIONS)
                        continue;
                    ScoreModel.Direction dynamic = direction(ScoreModel.Direction.DYNAMICS, event.staff, event.start);
                    dynamic.text = name;
                    dynamic.below = !dynamics.getAttribute("placement").equals("above");
                    dynamic.xOffset = offsetUnits(dynamics.getAttribute("relative-x"), 0);
                    bar.directions.add(dynamic);
                }
    }

    // A beam that a voice takes from one staff of the part to another is one beam: its notes belong to the staff
    // of the voice's notes in the measure (the staff most of them stand on) and those on the other staff stand
    // across on theirs.
    private static void crossStaffBeams(ScoreModel.Bar bar, int length) {
        java.util.Set<Integer> before = new java.util.TreeSet<>();
        for (ScoreModel.Event event : bar.events)
            before.add(event.staff);
        Map<String, List<List<ScoreModel.Event>>> runs = new LinkedHashMap<>();
        Map<String, Map<Integer, Integer>> staves = new java.util.HashMap<>();
        for (ScoreModel.Event event : bar.events) {
            if (event.grace || event.rest)
                continue;
            List<List<ScoreModel.Event>> voice = runs.computeIfAbsent(event.voice, v -> new ArrayList<>());
            if (event.beamStart || voice.isEmpty())
                voice.add(new ArrayList<>());
            voice.get(voice.size() - 1).add(event);
            staves.computeIfAbsent(event.voice, v -> new java.util.TreeMap<>()).merge(event.staff, 1, Integer::sum);
        }
        for (Map.Entry<String, List<List<ScoreModel.Event>>> voice : runs.entrySet()) {
            int home = java.util.Collections.max(staves.get(voice.getKey()).entrySet(), Map.Entry.comparingByValue())
                           .getKey();
            for (List<ScoreModel.Event> run : voice.getValue()) {
                int staff = run.get(0).staff;
                for (ScoreModel.Event event : run)
                    if (event.staff == home)
                        staff = home;
                boolean crossing = false;
                for (ScoreModel.Event event : run)
                    if (event.staff != staff) {
                        event.crossStaves = event.staff - staff;
                        event.staff = staff;
                        crossing = true;
                    }
                // The beam across the staves sets its stems, whichever way the file turned them.
                for (ScoreModel.Event event : run)
                    if (crossing)
                        event.stem = "";
            }
        }
        // A staff whose only notes stand across from the other staff holds a hidden rest: it shows no rest of its
        // own where the music stands on it.
        for (ScoreModel.Event event : bar.events)
            before.remove(event.staff);
        for (int staff : before) {
            ScoreModel.Event rest = new ScoreModel.Event();
            rest.staff = staff;
            rest.voice = "";
            rest.rest = rest.hidden = rest.beamStart = true;
            rest.actual = rest.notated = Math.min(length, MOST_NOTATED);
            bar.events.add(rest);
        }
    }

    // A figured bass's figures, the top one first: each its prefix, number and suffix as the signs show them.
    static List<String> figuresOf(XmlElement bass) {
        List<String> figures = new ArrayList<>();
        for (XmlElement figure : children(bass, "figure")) {
            String shown = FIGURE_SIGNS.getOrDefault(text(child(figure, "prefix")), text(child(figure, "prefix"))) +
                           text(child(figure, "figure-number")) +
                           FIGURE_SIGNS.getOrDefault(text(child(figure, "suffix")), text(child(figure, "suffix")));
            if (!shown.isEmpty() && figures.size() < MOST_FIGURES)
                figures.add(bounded(shown));
        }
        return figures;
    }

    // The figures stand as syllables of verses of their own, the top one nearest the staff.
    private static void addFigures(ScoreModel.Event event, List<String> figures) {
        for (int line = 0; line < figures.size(); ++line) {
            ScoreModel.Syllable figure = new ScoreModel.Syllable();
            figure.text = figures.get(line).replace(' ', '\u00A0');
            figure.y = ScoreModel.FIGURE_TOP + ScoreModel.FIGURE_STEP * line;
            figure.figure = true;
            event.lyrics.put(ScoreModel.FIGURE_VERSE + line, figure);
        }
    }

    static final int MOST_FIGURES = 4;
    static final Map<String, String> FIGURE_SIGNS =
        // The accidentals are the program's accidental commands, drawn in the music font.
        Map.of("sharp", "^sharp()", "flat", "^flat()", "natural", "^natural()", "double-sharp", "^dbsharp()",
               "flat-flat", "^dbflat()", "slash", "\u0338", "plus", "+", "backslash", "\\");

    private static void mergeLyrics(ScoreModel.Event into, ScoreModel.Event from) {
        for (Map.Entry<Integer, ScoreModel.Syllable> syllable : from.lyrics.entrySet())
            into.lyrics.putIfAbsent(syllable.getKey(), syllable.getValue());
    }

    // A measure of no meter holds its notes: as many of the longest beat that divides them (a sixteenth at least).
    private static void freeMeter(ScoreModel.Bar bar, int length) {
        int beatType = 4;
        while (beatType < 16 && length % (4 * ScoreModel.QUARTER / beatType) != 0)
            beatType *= 2;
        int beat = 4 * ScoreModel.QUARTER / beatType;
        bar.beatType = beatType;
        bar.beats = Math.max(1, Math.min(MOST_BEATS, (length + beat - 1) / beat));
    }

    private void readAttributes(ScoreModel.Part part, ScoreModel.Bar bar, XmlElement attributes, PartState state,
                                long cursor, String where) throws ConversionException {
        XmlElement divisions = child(attributes, "divisions");
        if (divisions != null)
            state.divisions = (int) number(divisions, 1, MOST_DIVISIONS, where);
        XmlElement staves = child(attributes, "staves");
        if (staves != null)
            part.staves = Math.max(part.staves, (int) number(staves, 1, MOST_STAVES_IN_PART, where));
        XmlElement symbol = child(attributes, "part-symbol");
        if (symbol != null)
            part.partSymbol = groupSymbol(text(symbol), part.partSymbol);
        XmlElement transpose = child(attributes, "transpose");
        if (transpose != null) {
            readTranspose(transpose, state, where);
            // The first measure's transposition is the staff's own; one that changes later (a player taking up
            // another instrument, a transposition that starts later) takes over from its measure.
            int[] written = {-state.steps, -state.semitones};
            if (part.bars.isEmpty()) {
                part.transposeSteps = written[0];
                part.transposeSemitones = written[1];
            } else {
                bar.transposition =
                    java.util.Arrays.equals(written, part.transpositionAt(part.bars.size() - 1)) ? null : written;
            }
        }
        // A key of every staff, or of one staff by its number; the measure's is the first staff's.
        for (XmlElement key : children(attributes, "key")) {
            int fifths, mode;
            if (child(key, "fifths") == null) {
                if (child(key, "key-step") == null)
                    continue;
                mode = ownKey(key, state, where);
                if (mode < 0)
                    continue;
                fifths = 0;
            } else {
                int written = (int) number(child(key, "fifths"), -7, 7, where);
                fifths = ScoreModel.movedKey(written, 7 * state.semitones - 12 * state.steps);
                mode = text(child(key, "mode")).equals("minor") ? 1 : 0;
            }
            int staff = key.hasAttribute("number") ? (int) number(key.getAttribute("number"), 1, MOST_STAVES_IN_PART,
                                                                  where)
                                                   : 0;
            if (staff <= 1) {
                bar.fifths = fifths;
                bar.mode = mode;
                bar.keyHidden = key.getAttribute("print-object").equals("no");
                if (staff == 0) {
                    bar.staffKeys.clear();
                    bar.keyOfAll = true;
                }
            }
            if (staff >= 1)
                bar.staffKeys.put(staff, new int[] {fifths, mode});
        }
        XmlElement time = child(attributes, "time");
        if (time != null && child(time, "senza-misura") != null) {
            state.senzaMisura = true;
        } else if (time != null && child(time, "beats") != null) {
            state.senzaMisura = false;
            readTime(bar, time, where);
        }
        if (time != null)
            bar.timeHidden = time.getAttribute("print-object").equals("no");
        readStaffDetails(part, attributes, where);
        for (XmlElement style : children(attributes, "measure-style")) {
            XmlElement rest = child(style, "multiple-rest");
            if (rest != null)
                bar.multipleRest = (int) number(rest, 1, MOST_MEASURES, where);
        }
        for (XmlElement clef : children(attributes, "clef")) {
            int staff = clef.hasAttribute("number") ? (int) number(clef.getAttribute("number"), 1,
                                                                   MOST_STAVES_IN_PART, where)
                                                    : 1;
            ScoreModel.Clef read = new ScoreModel.Clef();
            read.sign = text(child(clef, "sign"));
            XmlElement line = child(clef, "line");
            read.line = line != null ? (int) number(line, 1, 5, where) : defaultLine(read.sign);
            XmlElement octave = child(clef, "clef-octave-change");
            read.octaveChange = octave != null ? (int) number(octave, -2, 2, where) : 0;
            if (Math.abs(read.octaveChange) == 2)
                warn("The clef of " + where + " two octaves " + (read.octaveChange > 0 ? "up" : "down") +
                     " is drawn as the program's clef one octave " + (read.octaveChange > 0 ? "up" : "down") + ".");
            part.staves = Math.max(part.staves, staff);
            if (cursor == 0) {
                bar.clefs.put(staff, read);
                for (java.util.Iterator<ScoreModel.ClefChange> i = bar.clefChanges.iterator(); i.hasNext();)
                    if (i.next().staff == staff)
                        i.remove();
                continue;
            }
            // A change inside the measure takes over at its place; a later one at the same place replaces it.
            ScoreModel.ClefChange change = new ScoreModel.ClefChange();
            change.staff = staff;
            change.start = units(cursor, state, where);
            change.clef = read;
            for (java.util.Iterator<ScoreModel.ClefChange> i = bar.clefChanges.iterator(); i.hasNext();) {
                ScoreModel.ClefChange other = i.next();
                if (other.staff == staff && other.start == change.start)
                    i.remove();
            }
            if (bar.clefChanges.size() < MOST_CLEF_CHANGES)
                bar.clefChanges.add(change);
            bar.clefChanges.sort(CLEF_CHANGES_BY_START);
        }
    }

    // The distance of the sounding notes from the written ones: the diatonic steps (else those nearest the
    // semitones), the chromatic semitones and whole octaves on top. An interval the program cannot name is left
    // out with a warning, and the notes are read as written.
    // A key of its own steps: each <key-step> with its <key-alter> (a quarter tone at the nearest semitone, more
    // than a double sharp or flat as one, a step named twice at its first), as the mode that stands for it; -1 with
    // a warning when the program cannot hold it (on a transposing staff, or one key too many).
    private static int ownKey(XmlElement key, PartState state, String where) throws ConversionException {
        if (state.steps != 0 || state.semitones != 0) {
            warn("The <key> of " + where + " names its own steps on a transposing staff, which the program does " +
                 "not hold; the measure keeps the key before it.");
            return -1;
        }
        java.util.List<int[]> steps = new java.util.ArrayList<>();
        int[] step = null;
        boolean rounded = false;
        for (XmlElement part : elements(key)) {
            if (part.getTagName().equals("key-step")) {
                int at = STEPS.indexOf(text(part).trim());
                step = null;
                if (at >= 0 && text(part).trim().length() == 1 && !hasStep(steps, at)) {
                    step = new int[] {at, 0};
                    steps.add(step);
                }
            } else if (part.getTagName().equals("key-alter") && step != null) {
                double alter = decimal(part, -MOST_KEY_ALTER, MOST_KEY_ALTER, where);
                rounded |= Math.round(alter) != alter;
                step[1] = (int) Math.round(alter);
            }
        }
        for (java.util.Iterator<int[]> i = steps.iterator(); i.hasNext();)
            if (i.next()[1] == 0)
                i.remove();
        if (rounded)
            warn("A <key-alter> of " + where + " is no whole number of semitones; it is kept at the nearest one.");
        int mode = steps.isEmpty() ? 0 : Keys.own(steps.toArray(new int[0][]));
        if (mode < 0)
            warn("The <key> of " + where + " is one key of its own steps too many; the measure keeps the key " +
                 "before it.");
        return mode;
    }

    private static void readTranspose(XmlElement transpose, PartState state, String where) throws ConversionException {
        XmlElement octave = child(transpose, "octave-change"), diatonic = child(transpose, "diatonic");
        XmlElement chromatic = child(transpose, "chromatic");
        int octaves = octave == null ? 0 : (int) number(octave, -MOST_TRANSPOSE_OCTAVES, MOST_TRANSPOSE_OCTAVES, where);
        int semitones = chromatic == null ? 0
                                          : (int) number(chromatic, -MOST_TRANSPOSE_SEMITONES, MOST_TRANSPOSE_SEMITONES,
                                                         where);
        int steps = diatonic != null ? (int) number(diatonic, -MOST_TRANSPOSE_STEPS, MOST_TRANSPOSE_STEPS, where)
                                     : nearestSteps(semitones);
        // A doubled instrument sounds an octave further from its written notes.
        if (child(transpose, "double") != null) {
            boolean below = !child(transpose, "double").getAttribute("above").equals("yes");
            octaves += below ? -1 : 1;
        }
        steps += 7 * octaves;
        semitones += 12 * octaves;
        if (Math.abs(semitones - ScoreModel.naturalSemitones(steps)) > 2 || Math.abs(steps) > MOST_STAFF_STEPS) {
            warn("The <transpose> of " + where + " (" + steps + " steps, " + semitones +
                 " semitones) is no interval the program holds; its notes are read as written.");
            steps = 0;
            semitones = 0;
        }
        state.steps = steps;
        state.semitones = semitones;
    }

    // The diatonic steps of an interval of semitones (a tritone as a fourth).
    static int nearestSteps(int semitones) {
        int octaves = Math.floorDiv(semitones, 12);
        return 7 * octaves + new int[] {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6}[Math.floorMod(semitones, 12)];
    }

    // A meter: each pair of beats and beat type a group (its beats may add up: "3+2"), the measure as long as all
    // of them; its symbol. A beat of no power of two is taken as the nearest one, with a warning.
    private static void readTime(ScoreModel.Bar bar, XmlElement time, String where) throws ConversionException {
        List<XmlElement> beatsList = children(time, "beats"), types = children(time, "beat-type");
        bar.timeGroups.clear();
        long length = 0;
        int finest = 1;
        for (int g = 0; g < beatsList.size() && g < types.size() && g < MOST_TIME_GROUPS; ++g) {
            String[] terms = text(beatsList.get(g)).split("\\+");
            int beatType = (int) number(types.get(g), 1, 64, where);
            if (Integer.bitCount(beatType) != 1) {
                int nearest = Integer.highestOneBit(beatType);
                warn("The meter of " + where + " has a beat of 1/" + beatType + "; it is read as 1/" + nearest + ".");
                beatType = nearest;
            }
            int[] group = new int[Math.min(terms.length, MOST_TIME_TERMS) + 1];
            for (int t = 0; t + 1 < group.length; ++t) {
                group[t] = (int) number(terms[t].trim(), 1, 99, where);
                length += (long) group[t] * 4 * ScoreModel.QUARTER / beatType;
            }
            group[group.length - 1] = beatType;
            bar.timeGroups.add(group);
            finest = Math.max(finest, beatType);
        }
        if (bar.timeGroups.isEmpty())
            return;
        // The measure's length as beats of the finest beat type.
        bar.beatType = finest;
        bar.beats = (int) Math.min(MOST_BEATS, length / (4 * ScoreModel.QUARTER / finest));
        if (bar.timeGroups.size() == 1 && bar.timeGroups.get(0).length == 2)
            bar.timeGroups.clear();
        String symbol = time.getAttribute("symbol");
        bar.timeSymbol = ScoreBuilder.TIME_SYMBOLS.contains(symbol) ? symbol : "";
    }

    private static boolean firstClefIs(ScoreModel.Part part, String sign) {
        return !part.bars.isEmpty() && part.bars.get(0).clefs.containsKey(1) &&
               part.bars.get(0).clefs.get(1).sign.equals(sign);
    }

    // The first staff's lines and tuning (a tablature staff's strings); later details change nothing.
    private void readStaffDetails(ScoreModel.Part part, XmlElement attributes, String where) throws ConversionException {
        // A staff of other than five lines (a percussion instrument's single line), tablature apart.
        for (XmlElement details : children(attributes, "staff-details")) {
            XmlElement lines = child(details, "staff-lines");
            if (lines == null || !children(details, "staff-tuning").isEmpty())
                continue;
            int staff = details.hasAttribute("number")
                            ? (int) number(details.getAttribute("number"), 1, MOST_STAVES_IN_PART, where)
                            : 1;
            int count = (int) number(lines, 0, MOST_STAFF_LINES, where);
            if (count == STANDARD_STAFF_LINES)
                part.staffLines.remove(staff);
            else
                part.staffLines.put(staff, count);
        }
        for (XmlElement details : children(attributes, "staff-details")) {
            if (part.tuning != null || (details.hasAttribute("number") && !details.getAttribute("number").equals("1")))
                continue;
            XmlElement lines = child(details, "staff-lines");
            List<XmlElement> tunings = children(details, "staff-tuning");
            if (lines == null || tunings.isEmpty())
                continue;
            int[] tuning = new int[(int) number(lines, 1, Tablature.MOST_STRINGS, where)];
            for (XmlElement string : tunings) {
                int line = (int) number(string.getAttribute("line"), 1, tuning.length, where);
                ScoreModel.Pitch open = new ScoreModel.Pitch();
                String step = text(child(string, "tuning-step"));
                open.step = step.length() == 1 ? STEPS.indexOf(step.charAt(0)) : -1;
                if (open.step < 0)
                    throw new ConversionException("A string of " + where + " is tuned to \"" + step + "\".");
                XmlElement alter = child(string, "tuning-alter");
                open.alter = alter != null ? (int) Math.round(decimal(alter, -2, 2, where)) : 0;
                open.octave = (int) number(child(string, "tuning-octave"), 0, 9, where);
                tuning[line - 1] = Tablature.keyOf(open);
            }
            part.tuning = tuning;
        }
    }

    private static int defaultLine(String sign) {
        return sign.equals("F") ? 4 : sign.equals("C") ? 3 : sign.equals(Tablature.CLEF) ? 5 : 2;
    }

    private ScoreModel.Event readNote(XmlElement note, PartState state, String where) throws ConversionException {
        ScoreModel.Event event = new ScoreModel.Event();
        XmlElement grace = child(note, "grace");
        event.grace = grace != null;
        XmlElement stem = child(note, "stem");
        if (grace != null) {
            event.graceStemDown = stem != null && text(stem).equals("down");
            event.graceSlash = grace.getAttribute("slash").equals("yes");
        } else if (stem != null && STEM_WAYS.contains(text(stem))) {
            event.stem = text(stem);
        }
        event.rest = child(note, "rest") != null;
        // A rest the file marks as the whole measure's, or writes as a whole rest or with no written value, is the
        // measure's rest when it fills the measure alone.
        event.measureRest = event.rest && (child(note, "rest").getAttribute("measure").equals("yes") ||
                                           child(note, "type") == null || text(child(note, "type")).equals("whole"));
        event.hidden = note.getAttribute("print-object").equals("no");
        event.cue = child(note, "cue") != null;
        XmlElement type = child(note, "type");
        event.cueSized = type != null && CUE_SIZES.contains(type.getAttribute("size"));
        XmlElement voice = child(note, "voice");
        if (voice != null)
            event.voice = text(voice);
        XmlElement staff = child(note, "staff");
        if (staff != null)
            event.staff = (int) number(staff, 1, MOST_STAVES_IN_PART, where);
        // In the part's divisions until the measure places the note.
        XmlElement duration = child(note, "duration");
        event.actual = event.grace || duration == null ? 0 : (int) number(duration, 0, MOST_DIVISIONS * 64L, where);
        int actualNotes = 1, normalNotes = 1;
        XmlElement modification = child(note, "time-modification");
        if (modification != null) {
            actualNotes = (int) number(child(modification, "actual-notes"), 1, 64, where);
            normalNotes = (int) number(child(modification, "normal-notes"), 1, 64, where);
        }
        event.notated = notated(note, event, state, actualNotes, normalNotes, where);
        // The first beam's edge: a note that neither continues nor ends a beam starts one.
        for (XmlElement beam : children(note, "beam"))
            if (!beam.hasAttribute("number") || beam.getAttribute("number").equals("1")) {
                state.beamed = true;
                String edge = text(beam);
                event.beamStart = !edge.equals("continue") && !edge.equals("end");
            }
        if (children(note, "beam").isEmpty())
            event.beamStart = true;
        // A secondary beam that the voice's last note had and that begins again here, inside the first beam's run,
        // breaks there, and the shorter ones with it.
        int levels = 0, before = state.beamLevels.getOrDefault(event.voice, 0);
        for (XmlElement beam : children(note, "beam")) {
            int level = beamLevel(beam.getAttribute("number"));
            if (level < 2 || level - 2 >= ScoreModel.BEAM_LEVELS)
                continue;
            levels |= 1 << (level - 2);
            String edge = text(beam);
            if (!event.beamStart && (before & (1 << (level - 2))) != 0 &&
                (edge.equals("begin") || edge.equals("forward hook")))
                event.beamBreaks |= ScoreModel.ALL_BEAM_BREAKS & ~((1 << (level - 2)) - 1);
        }
        if (!event.grace)
            state.beamLevels.put(event.voice, levels);
        event.tupletActual = actualNotes;
        event.tupletNormal = normalNotes;
        for (XmlElement notations : children(note, "notations")) {
            for (XmlElement tuplet : children(notations, "tuplet")) {
                event.tupletStart |= tuplet.getAttribute("type").equals("start");
                String bracket = tuplet.getAttribute("bracket");
                if (tuplet.getAttribute("type").equals("start") && (bracket.equals("yes") || bracket.equals("no")))
                    event.tupletBracket = bracket;
                event.tupletStop |= tuplet.getAttribute("type").equals("stop");
            }
            for (XmlElement group : children(notations, Articulations.ARTICULATIONS))
                for (XmlElement mark : elements(group))
                    if (mark.getTagName().equals("detached-legato")) {
                        addMark(event, "tenuto");
                        addMark(event, "staccato");
                    } else {
                        addMark(event, mark.getTagName());
                    }
            for (XmlElement group : children(notations, Articulations.ORNAMENTS))
                for (XmlElement mark : elements(group))
                    if (mark.getTagName().equals("wavy-line"))
                        addLine(event, mark, where);
                    else if (mark.getTagName().equals("tremolo"))
                        addTremolo(event, mark, where);
                    else if (mark.getTagName().equals(Articulations.ACCIDENTAL_MARK))
                        addMark(event, Articulations.ACCIDENTAL_MARK + "-" + text(mark));
                    else
                        addMark(event, mark.getTagName());
            for (XmlElement line : elements(notations))
                if (line.getTagName().equals("glissando") || line.getTagName().equals("slide"))
                    addLine(event, line, where);
                else if (line.getTagName().equals(Articulations.ARPEGGIATE) ||
                         line.getTagName().equals(Articulations.NON_ARPEGGIATE)) {
                    addMark(event, line.getTagName());
                    if (line.getTagName().equals(Articulations.ARPEGGIATE) && line.hasAttribute("number"))
                        event.arpeggioNumber = (int) number(line.getAttribute("number"), 1, MOST_ARPEGGIOS, where);
                }

            for (XmlElement technical : children(notations, Articulations.TECHNICAL))
                readTechnical(event, technical);
            for (XmlElement fermata : children(notations, Articulations.FERMATA))
                addMark(event, fermata.getAttribute("type").equals("inverted") ? "fermata-inverted" : "fermata");
            for (XmlElement slur : children(notations, "slur")) {
                int number = slur.hasAttribute("number") ? (int) number(slur.getAttribute("number"), 1, MOST_SLURS,
                                                                        where)
                                                         : 1;
                if (slur.getAttribute("type").equals("start") && event.slurStarts.size() < MOST_SLURS) {
                    event.slurStarts.add(number);
                    String placement = slur.getAttribute("placement");
                    if (placement.equals("above") || placement.equals("below"))
                        event.slurSides.put(number, placement.equals("above") ? ScoreModel.ABOVE : ScoreModel.BELOW);
                }
                else if (slur.getAttribute("type").equals("stop") && event.slurStops.size() < MOST_SLURS)
                    event.slurStops.add(number);
            }
        }
        if (!event.rest) {
            ScoreModel.Pitch pitch = readPitch(note, state, event.notated, where);
            for (XmlElement notations : children(note, "notations"))
                for (XmlElement technical : children(notations, "technical")) {
                    XmlElement string = child(technical, "string"), fret = child(technical, "fret");
                    if (pitch != null && string != null && fret != null) {
                        pitch.string = (int) number(string, 1, Tablature.MOST_STRINGS, where);
                        pitch.fret = (int) number(fret, 0, Tablature.MOST_FRETS, where);
                    }
                }
            // A transposing instrument's written note as it sounds.
            if (pitch != null && child(note, "pitch") != null && (state.steps != 0 || state.semitones != 0)) {
                ScoreModel.movePitch(pitch, state.steps, state.semitones);
                if (Math.abs(pitch.alter) > 3) {
                    warn("A transposed <note> of " + where + " has no name the program holds; it is kept nearest.");
                    pitch.alter = Math.max(-3, Math.min(3, pitch.alter));
                }
            }
            if (pitch != null)
                event.pitches.add(pitch);
            else
                event.rest = true;
        }
        XmlElement rest = child(note, "rest");
        if (rest != null && child(rest, "display-step") != null)
            event.restPlace = restPlace(rest, state, where);
        // A rest sounds no more as a cue.
        event.cue &= !event.rest;
        for (XmlElement lyric : children(note, "lyric")) {
            int verse = verseNumber(lyric, state, where);
            if (verse == 0)
                continue;
            ScoreModel.Syllable syllable = new ScoreModel.Syllable();
            // Syllables an elision joins are one under the note, tied by the elision's sign (an undertie when it
            // shows none).
            StringBuilder said = new StringBuilder();
            for (XmlElement item : elements(lyric))
                if (item.getTagName().equals("text"))
                    said.append(text(item));
                else if (item.getTagName().equals("elision") && said.length() > 0)
                    said.append(text(item).isEmpty() ? ELISION : text(item));
            // An underscore would end the syllable: the file's extension says where lines run.
            String plain = said.toString().replace("_", "");
            syllable.text = plain.length() > MOST_TEXT ? plain.substring(0, MOST_TEXT) : plain;
            // The last syllabic says how the syllable joins the next.
            List<XmlElement> syllabics = children(lyric, "syllabic");
            String syllabic = syllabics.isEmpty() ? "" : text(syllabics.get(syllabics.size() - 1));
            if (!syllabic.isEmpty())
                syllable.syllabic = syllabic;
            XmlElement extend = child(lyric, "extend");
            syllable.extend = extend != null && !extend.getAttribute("type").equals("stop") &&
                              !extend.getAttribute("type").equals("continue");
            syllable.y = offsetUnits(lyric.getAttribute("default-y"), ScoreModel.NO_PLACE);
            // Words the file sets above the staff without a height stand a little over its top line.
            if (syllable.y == ScoreModel.NO_PLACE && lyric.getAttribute("placement").equals("above"))
                syllable.y = ScoreModel.LYRIC_ABOVE;
            // A syllable the file leaves empty keeps its place under its note.
            if (!syllable.text.isEmpty() || child(lyric, "text") != null)
                event.lyrics.putIfAbsent(verse, syllable);
        }
        return event;
    }

    // A lyric's verse: its number when it is one of the verses the program holds, else (a name such as "iij" or
    // "verse2") the next verse the part has not used, the same for the same name; 0 when no verse is left.
    private static int verseNumber(XmlElement lyric, PartState state, String where) {
        String number = lyric.getAttribute("number").trim();
        if (number.isEmpty())
            number = lyric.getAttribute("name").trim();
        if (number.isEmpty())
            number = "1";
        if (TextScan.digits(number, 1, 2) && Integer.parseInt(number) >= 1 && Integer.parseInt(number) <= MOST_VERSES) {
            state.versesUsed.add(Integer.parseInt(number));
            return Integer.parseInt(number);
        }
        Integer known = state.verseNames.get(number);
        if (known != null)
            return known;
        for (int verse = 1; verse <= MOST_VERSES; ++verse)
            if (!state.verseNames.containsValue(verse) && !state.versesUsed.contains(verse)) {
                state.verseNames.put(number, verse);
                return verse;
            }
        warn("The <lyric> \"" + number + "\" of " + where + " is past the " + MOST_VERSES +
             " verses the program holds and is left out.");
        return 0;
    }

    private static final String ELISION = "\u203F";

    private int notated(XmlElement note, ScoreModel.Event event, PartState state, int actualNotes, int normalNotes,
                        String where)
        throws ConversionException {
        String type = text(child(note, "type"));
        int base = typeValue(type);
        int value;
        if (base > 0) {
            value = base;
            int dots = children(note, "dot").size();
            for (int dot = 1; dot <= dots && dot <= 4; ++dot)
                value += base >> dot;
        } else {
            // Without a type the sounding length, back from the tuplet, gives the written one.
            value = (int) ((long) units(event.actual, state, where) * actualNotes / normalNotes);
            if (event.grace)
                value = ScoreModel.QUARTER / 2;
        }
        if (value <= 0 && !event.rest)
            throw new ConversionException("A note of " + where + " has no length.");
        if (value > MOST_NOTATED) {
            warn("A <note> of " + where + " is longer than the program holds; it is written as a breve.");
            value = typeValue("breve");
            event.shortened = true;
        }
        return value;
    }

    private ScoreModel.Pitch readPitch(XmlElement note, PartState state, int notated, String where)
        throws ConversionException {
        XmlElement pitch = child(note, "pitch");
        String stepName, octaveName = null;
        ScoreModel.Pitch read = new ScoreModel.Pitch();
        if (pitch != null) {
            stepName = text(child(pitch, "step"));
            XmlElement alter = child(pitch, "alter");
            if (alter != null) {
                double semitones = decimal(alter, -3, 3, where);
                // A microtone stands at the semitone its accidental leans to.
                read.alter = (int) (semitones < 0 ? -Math.round(-semitones) : Math.round(semitones));
                if (read.alter != semitones)
                    warn("The <alter> " + TextScan.decimalText(semitones) + " of " + where +
                         " is no semitone; the note is written and played at " + read.alter + ".");
            }
            read.octave = (int) number(child(pitch, "octave"), 0, 9, where);
        } else {
            XmlElement unpitched = child(note, "unpitched");
            if (unpitched == null)
                return null;
            state.unpitched = true;
            // An unpitched note without a display place stands on the middle line.
            boolean placed = child(unpitched, "display-step") != null;
            stepName = placed ? text(child(unpitched, "display-step")) : MIDDLE_LINE_STEP;
            read.octave = placed ? (int) number(child(unpitched, "display-octave"), 0, 9, where) : MIDDLE_LINE_OCTAVE;
            XmlElement instrument = child(note, "instrument");
            if (instrument != null)
                read.percussionKey = state.unpitchedKeys.getOrDefault(instrument.getAttribute("id"), -1);
        }
        XmlElement notehead = child(note, "notehead");
        read.head = Percussion.headChar(text(notehead), notated);
        // The usual head in parentheses (a note one may leave out); the other shapes keep their own.
        if (read.head == 0 && notehead != null && notehead.getAttribute("parentheses").equals("yes") &&
            (text(notehead).isEmpty() || text(notehead).equals(Percussion.NORMAL_HEAD)))
            read.head = Percussion.parenthesizedHead(notated);
        // A cautionary or editorial accidental, or one in parentheses or brackets, stays shown (an editorial one in
        // brackets); the program shows the others where the key and the measure ask for them.
        XmlElement accidental = child(note, "accidental");
        read.accidentalWritten = accidental != null;
        if (accidental != null && pitch != null) {
            read.accidentalParenthesized = accidental.getAttribute("parentheses").equals("yes");
            read.accidentalEditorial = accidental.getAttribute("editorial").equals("yes");
            // An editor's accidental stands in square brackets, as a bracketed one does.
            read.accidentalBracketed = !read.accidentalParenthesized &&
                                       (accidental.getAttribute("bracket").equals("yes") || read.accidentalEditorial);
            read.accidentalShown = read.accidentalParenthesized || read.accidentalBracketed ||
                                   read.accidentalEditorial || accidental.getAttribute("cautionary").equals("yes");
        }
        read.step = stepName.length() == 1 ? STEPS.indexOf(stepName.charAt(0)) : -1;
        if (read.step < 0)
            throw new ConversionException("A note of " + where + " has the step \"" + stepName + "\".");
        for (XmlElement tie : children(note, "tie")) {
            read.tieStart |= tie.getAttribute("type").equals("start");
            read.tieStop |= tie.getAttribute("type").equals("stop");
        }
        for (XmlElement notations : children(note, "notations"))
            for (XmlElement tied : children(notations, "tied")) {
                read.tieStart |= tied.getAttribute("type").equals("start");
                read.tieStop |= tied.getAttribute("type").equals("stop");
            }
        return read;
    }

    // The place of a rest on the staff as the note it stands on would sound; a step of no name leaves the rest
    // where the program places it.
    private static ScoreModel.Pitch restPlace(XmlElement rest, PartState state, String where)
        throws ConversionException {
        String step = text(child(rest, "display-step"));
        ScoreModel.Pitch place = new ScoreModel.Pitch();
        place.step = step.length() == 1 ? STEPS.indexOf(step.charAt(0)) : -1;
        if (place.step < 0) {
            warn("A <rest> of " + where + " is placed on the step \"" + step + "\"; the program places it.");
            return null;
        }
        XmlElement octave = child(rest, "display-octave");
        place.octave = octave != null ? (int) number(octave, 0, 9, where) : MIDDLE_LINE_OCTAVE;
        if (state.steps != 0 || state.semitones != 0) {
            ScoreModel.movePitch(place, state.steps, state.semitones);
            place.alter = 0;
        }
        return place;
    }

    // A string player's and a keyboard player's technical marks: fingerings 0 to 5, a string's number (a string
    // with a fret is a tablature note's), the bowings and signs the program draws; the others are passed over.
    private static void readTechnical(ScoreModel.Event event, XmlElement technical) {
        boolean fretted = child(technical, "fret") != null;
        for (XmlElement mark : elements(technical)) {
            String name = mark.getTagName();
            if (name.equals(Articulations.FINGERING) || name.equals(Articulations.STRING)) {
                if (name.equals(Articulations.STRING) && fretted)
                    continue;
                String figure = text(mark);
                int most = name.equals(Articulations.FINGERING) ? Articulations.MOST_FINGER : Articulations.MOST_STRING;
                // A fingering stands below where the file says so, or under a staff's second voice it places none.
                String placement = mark.getAttribute("placement");
                boolean below = name.equals(Articulations.FINGERING) &&
                                (placement.equals("below") ||
                                 placement.isEmpty() && SECOND_VOICES.contains(event.voice));
                if (figure.length() == 1 && figure.charAt(0) >= '0' && figure.charAt(0) <= '0' + most)
                    addMark(event, name + "-" + figure + (below ? Articulations.BELOW_NOTES : ""));
            } else if (Articulations.group(name).equals(Articulations.TECHNICAL)) {
                addMark(event, name);
            }
        }
    }

    // The voices MusicXML files number as a staff's second voice (of the first to the fourth staff).
    private static final java.util.Set<String> SECOND_VOICES = java.util.Set.of("2", "4", "6", "8");

    // A line's edge by its kind and number (a wavy line's continuations pass).
    private static void addLine(ScoreModel.Event event, XmlElement line, String where) throws ConversionException {
        String type = line.getAttribute("type");
        String key = line.getTagName() + "/" + lineNumber(line, where);
        List<String> edges = type.equals("start") ? event.lineStarts : type.equals("stop") ? event.lineStops : null;
        if (edges != null && !edges.contains(key) && edges.size() < MOST_SLURS)
            edges.add(key);
        if (edges == event.lineStarts && !line.getTagName().equals("wavy-line")) {
            String lineType = line.getAttribute("line-type");
            String shown = text(line).trim();
            event.lineLooks.put(key, new ScoreModel.LineLook(ScoreModel.LineLook.TYPES.contains(lineType)
                                                                 ? lineType
                                                                 : ScoreModel.LineLook.usual(key).type(),
                                                             shown.length() > MOST_LINE_TEXT
                                                                 ? shown.substring(0, MOST_LINE_TEXT)
                                                                 : shown));
        }
    }

    // The longest text along a line that is kept.
    static final int MOST_LINE_TEXT = 40;

    // A tremolo: strokes on one note's stem (its type single, or none; unmeasured), or between two notes (start and
    // stop), whose shortened time the file marks as a tuplet that the program does not show.
    private static void addTremolo(ScoreModel.Event event, XmlElement tremolo, String where)
        throws ConversionException {
        String type = tremolo.getAttribute("type");
        int strokes = text(tremolo).isEmpty() ? TREMOLO_STROKES : (int) number(tremolo, 0, 8, where);
        if (type.equals("start") || type.equals("stop")) {
            event.tremoloBetween = true;
            return;
        }
        // An unmeasured tremolo is drawn with the most strokes; no strokes at all is no tremolo.
        if (type.equals("unmeasured"))
            addMark(event, Articulations.TREMOLO);
        else if (strokes > 0)
            addMark(event, Articulations.tremolo(strokes));
    }

    // A mark the program draws, once a note; the others are passed over.
    private static void addMark(ScoreModel.Event event, String name) {
        if (Articulations.byName(name) != null && !event.articulations.contains(name) &&
            event.articulations.size() < Articulations.MOST_ON_NOTE)
            event.articulations.add(name);
    }

    private static final java.util.Set<String> DYNAMIC_LETTERS = java.util.Set.of("p", "m", "f", "s", "z", "r", "n");

    // Dynamics, words, metronome marks and wedges of one direction, at the place the measure has reached (and
    // its offset). A mark past the measure's end stands at its end; one before its start at its start.
    private void readDirection(ScoreModel.Bar bar, XmlElement direction, long cursor, PartState state, String where)
        throws ConversionException {
        long at = cursor;
        XmlElement offset = child(direction, "offset");
        if (offset != null)
            at += number(offset, -MOST_DIVISIONS * 64L, MOST_DIVISIONS * 64L, where);
        at = Math.max(0, Math.min(at, (long) MOST_MEASURE_LENGTH * state.divisions / ScoreModel.QUARTER));
        int start = units(at, state, where);
        XmlElement staffElement = child(direction, "staff");
        int staff = staffElement != null ? (int) number(staffElement, 1, MOST_STAVES_IN_PART, where) : 1;
        String placement = direction.getAttribute("placement");
        StringBuilder words = new StringBuilder();
        String wordsFont = "", wordsEnclosure = ScoreModel.Direction.NO_ENCLOSURE;
        ScoreModel.Direction tempo = null;
        List<ScoreModel.Direction> found = new ArrayList<>();
        XmlElement sound = child(direction, "sound");
        java.util.Set<String> signs = new java.util.LinkedHashSet<>();
        // The first element moved sideways moves the direction's markings; the first placed up or down places them:
        // at its height and its move from there, or by its move from the program's height.
        int xOffset = 0, y = ScoreModel.NO_PLACE, yOffset = 0;
        boolean moved = false, raised = false, wordsBreak = false;
        for (XmlElement type : children(direction, "direction-type"))
            for (XmlElement item : elements(type)) {
                if (!moved && item.hasAttribute("relative-x")) {
                    xOffset = offsetUnits(item.getAttribute("relative-x"), 0);
                    moved = true;
                }
                if (y == ScoreModel.NO_PLACE && !raised) {
                    int move = offsetUnits(item.getAttribute("relative-y"), 0);
                    y = offsetUnits(item.getAttribute("default-y"), ScoreModel.NO_PLACE);
                    if (y != ScoreModel.NO_PLACE)
                        y += move;
                    else if (item.hasAttribute("relative-y")) {
                        yOffset = move;
                        raised = true;
                    }
                }
                switch (item.getTagName()) {
                case ScoreModel.Jump.SEGNO:
                case ScoreModel.Jump.CODA:
                    signs.add(item.getTagName());
                    break;
                case "dynamics":
                    for (XmlElement mark : elements(item)) {
                        String name = mark.getTagName().equals("other-dynamics") ? text(mark) : mark.getTagName();
                        // Other words among the dynamics are shown as words.
                        if (!isDynamic(name)) {
                            if (!name.isEmpty())
                                words.append(words.length() > 0 ? " " : "").append(name);
                            continue;
                        }
                        ScoreModel.Direction dynamic = direction(ScoreModel.Direction.DYNAMICS, staff, start);
                        dynamic.text = name;
                        dynamic.below = !placement.equals("above");
                        found.add(dynamic);
                    }
                    break;
                case "words":
                    if (!text(item).isEmpty()) {
                        if (words.length() == 0) {
                            wordsFont = fontCommands(item);
                            wordsEnclosure = enclosureOf(item, ScoreModel.Direction.NO_ENCLOSURE);
                        }
                        // The file's line breaks break the marking's lines; words after a break start a line.
                        String raw = item.getTextContent();
                        boolean newLine = wordsBreak || breaksBefore(raw);
                        if (words.length() > 0)
                            words.append(newLine ? LINE_BREAK : " ");
                        words.append(TextScan.joinLines(text(item), LINE_BREAK));
                        wordsBreak = breaksAfter(raw);
                    }
                    break;
                case "dashes":
                case "bracket": {
                    String kind = item.getAttribute("type");
                    if (!kind.equals("start") && !kind.equals("stop"))
                        break;
                    ScoreModel.Direction line = direction(ScoreModel.Direction.LINE, staff, start);
                    line.text = item.getTagName();
                    line.stops = kind.equals("stop");
                    line.dashed = item.getTagName().equals("dashes") || !item.getAttribute("line-type").equals("solid") &&
                                  !item.getAttribute("line-type").isEmpty();
                    line.hook = item.getTagName().equals("bracket") ? item.getAttribute("line-end") : "none";
                    line.number = lineNumber(item, where);
                    line.below = placement.equals("below");
                    found.add(line);
                    break;
                }
                case "pedal": {
                    String kind = item.getAttribute("type");
                    boolean drawsLine = item.getAttribute("line").equals("yes");
                    boolean sign = item.hasAttribute("sign") ? item.getAttribute("sign").equals("yes") : !drawsLine;
                    // A change's signs are the release and the pedal again, the release just before it.
                    List<String> pedalSigns = !sign                  ? List.of()
                                              : kind.equals("start")  ? List.of(PEDAL_DOWN)
                                              : kind.equals("stop")   ? List.of(PEDAL_UP)
                                              : kind.equals("change") ? List.of(PEDAL_UP, PEDAL_DOWN)
                                                                      : List.of();
                    for (String shown : pedalSigns) {
                        ScoreModel.Direction mark = direction(ScoreModel.Direction.WORDS, staff, start);
                        mark.text = shown;
                        mark.font = PEDAL_FONT;
                        mark.below = true;
                        if (pedalSigns.size() > 1 && shown.equals(PEDAL_UP))
                            mark.xOffset = -PEDAL_CHANGE_GAP;
                        found.add(mark);
                    }
                    if (!drawsLine)
                        break;
                    // A change ends the line and begins the next at its place.
                    for (String edge : kind.equals("change") ? new String[] {"stop", "start"} : new String[] {kind}) {
                        if (!edge.equals("start") && !edge.equals("stop"))
                            continue;
                        ScoreModel.Direction line = direction(ScoreModel.Direction.LINE, staff, start);
                        line.text = "pedal";
                        line.stops = edge.equals("stop");
                        line.hook = "up";
                        line.number = lineNumber(item, where);
                        line.below = true;
                        found.add(line);
                    }
                    break;
                }
                case "harp-pedals":
                case "damp":
                case "damp-all":
                case "eyeglasses":
                case "accordion-registration": {
                    String sign = SignWords.of(item);
                    if (sign == null)
                        break;
                    ScoreModel.Direction mark = direction(ScoreModel.Direction.WORDS, staff, start);
                    mark.text = sign;
                    mark.below = placement.equals("below");
                    found.add(mark);
                    break;
                }
                case ScoreModel.Direction.REHEARSAL: {
                    if (text(item).isEmpty())
                        break;
                    ScoreModel.Direction mark = direction(ScoreModel.Direction.REHEARSAL, staff, start);
                    mark.text = bounded(text(item));
                    mark.font = fontCommands(item);
                    // A rehearsal mark without an enclosure of its own is boxed.
                    mark.enclosure = enclosureOf(item, "square");
                    mark.below = placement.equals("below");
                    found.add(mark);
                    break;
                }
                case "metronome":
                    tempo = direction(ScoreModel.Direction.TEMPO, staff, start);
                    int beat = typeValue(text(child(item, "beat-unit")));
                    if (beat > 0) {
                        int dots = Math.min(children(item, "beat-unit-dot").size(), 2);
                        tempo.beat = beat;
                        for (int dot = 1; dot <= dots; ++dot)
                            tempo.beat += beat >> dot;
                    }
                    tempo.perMinute = perMinute(text(child(item, "per-minute")));
                    tempo.parentheses = item.getAttribute("parentheses").equals("yes");
                    break;
                case "wedge": {
                    String kind = item.getAttribute("type");
                    if (!kind.equals("crescendo") && !kind.equals("diminuendo") && !kind.equals("stop"))
                        break;
                    ScoreModel.Direction wedge = direction(ScoreModel.Direction.WEDGE, staff, start);
                    wedge.wedge = kind;
                    wedge.number = item.hasAttribute("number")
                                       ? (int) number(item.getAttribute("number"), 1, MOST_WEDGES, where)
                                       : 1;
                    wedge.below = !placement.equals("above");
                    found.add(wedge);
                    break;
                }
                case ScoreModel.Direction.OCTAVE: {
                    String kind = item.getAttribute("type");
                    int size = item.hasAttribute("size")
                                   ? (int) number(item.getAttribute("size"), 1, MOST_OCTAVE_SIZE, where)
                                   : OctaveLines.sizeOf(1);
                    // A line of more octaves than the program draws is its widest line, over notes written as far.
                    if (OctaveLines.octavesOfSize(size) == 0 && size > OctaveLines.sizeOf(OctaveLines.MOST_OCTAVES) &&
                        (size - 1) % 7 == 0) {
                        if (!kind.equals("stop"))
                            warn("The <octave-shift> of size " + size + " in " + where + " is drawn as one of " +
                                 OctaveLines.sizeOf(OctaveLines.MOST_OCTAVES) + ".");
                        size = OctaveLines.sizeOf(OctaveLines.MOST_OCTAVES);
                    }
                    int octaves = OctaveLines.octavesOfSize(size);
                    if (octaves == 0 && !kind.equals("stop"))
                        warn("The <octave-shift> of size " + size + " in " + where + " names no octave line (8, 15 " +
                             "or a wider one); it is left out.");
                    if (octaves == 0 || !(kind.equals("up") || kind.equals("down") || kind.equals("stop")))
                        break;
                    // A line of notes that sound higher is shifted down from their pitches (and stands above).
                    ScoreModel.Direction line = direction(ScoreModel.Direction.OCTAVE, staff, start);
                    line.stops = kind.equals("stop");
                    line.octaves = kind.equals("up") ? -octaves : octaves;
                    line.below = line.stops ? placement.equals("below") : line.octaves < 0;
                    line.number = item.hasAttribute("number")
                                      ? (int) number(item.getAttribute("number"), 1, MOST_WEDGES, where)
                                      : 1;
                    found.add(line);
                    break;
                }
                default:
                    break;
                }
            }
        String said = words.length() > MOST_TEXT ? words.substring(0, MOST_TEXT) : words.toString();
        for (String kind : TextJumps.SIGNS)
            if (signs.contains(kind) || (sound != null && sound.hasAttribute(kind)))
                TextJumps.add(bar, TextJumps.sign(kind, sound));
        // Words that jump are the jump's text, not a marking of their own.
        ScoreModel.Jump jump = TextJumps.jumpOf(sound, said);
        if (jump != null) {
            TextJumps.add(bar, jump);
            said = "";
        }
        int soundTempo = sound != null && sound.hasAttribute("tempo")
                             ? (int) Math.round(decimal(sound.getAttribute("tempo"), 0, MOST_PER_MINUTE, where))
                             : 0;
        // The file's loudness, in percent of a forte of velocity 90, plays the dynamics of the direction. Editors
        // write a negative loudness where a mark sets none of its own (words, a sforzando): such a mark plays as
        // the program plays it.
        boolean dynamics = false;
        for (ScoreModel.Direction item : found)
            dynamics |= item.kind.equals(ScoreModel.Direction.DYNAMICS);
        if (dynamics && sound != null && sound.hasAttribute("dynamics") &&
            !sound.getAttribute("dynamics").trim().startsWith("-")) {
            double percent = decimal(sound.getAttribute("dynamics"), 0, MOST_DYNAMICS_PERCENT, where);
            int velocity = (int) Math.max(1, Math.min(127, Math.round(percent * FORTE_VELOCITY / 100)));
            for (ScoreModel.Direction item : found)
                if (item.kind.equals(ScoreModel.Direction.DYNAMICS))
                    item.velocity = velocity;
        }
        if (tempo == null && !said.isEmpty() && soundTempo > 0)
            tempo = direction(ScoreModel.Direction.TEMPO, staff, start);
        if (tempo != null)
            tempo.soundTempo = soundTempo;
        if (tempo != null && tempo.perMinute == 0 && said.isEmpty())
            tempo = null;
        if (tempo != null) {
            tempo.text = said;
            tempo.font = said.isEmpty() ? "" : wordsFont;
            // A tempo word without a metronome mark stands on the side the file places it ("rit." under the right
            // hand of a piano).
            tempo.below = tempo.perMinute == 0 && placement.equals("below");
            found.add(0, tempo);
        } else if (!said.isEmpty()) {
            ScoreModel.Direction text = direction(ScoreModel.Direction.WORDS, staff, start);
            text.text = said;
            text.font = wordsFont;
            text.enclosure = wordsEnclosure;
            text.below = placement.equals("below");
            found.add(0, text);
        }
        for (ScoreModel.Direction item : found) {
            item.xOffset += xOffset;
            // A hairpin keeps the program's height.
            if (!item.kind.equals(ScoreModel.Direction.WEDGE) && !item.kind.equals(ScoreModel.Direction.LINE)) {
                item.y = y;
                item.yOffset = yOffset;
            }
            if (bar.directions.size() < MOST_DIRECTIONS)
                bar.directions.add(item);
        }
    }

    // The text commands of an element's font: its family (the first the list names), size in points, weight and
    // style; empty when it names none. A size out of the program's range is left out.
    static String fontCommands(XmlElement item) {
        StringBuilder commands = new StringBuilder();
        String family = item.getAttribute("font-family").split(",")[0].trim();
        if (family.startsWith("\"") || family.startsWith("'"))
            family = family.substring(1);
        if (family.endsWith("\"") || family.endsWith("'"))
            family = family.substring(0, family.length() - 1);
        if (!family.isEmpty() && family.length() <= MOST_FAMILY_LENGTH && !containsAny(family, "(),^"))
            commands.append("^fontTxt(").append(family).append(",0)");
        double size = size(item.getAttribute("font-size"));
        if (size >= LEAST_FONT_SIZE && size <= MOST_FONT_SIZE)
            commands.append("^size(").append(Math.round(size)).append(')');
        String weight = item.getAttribute("font-weight"), style = item.getAttribute("font-style");
        if (!weight.isEmpty() || !style.isEmpty())
            commands.append("^nfx(")
                .append((weight.equals("bold") ? MarkingBuilder.BOLD : 0) | (style.equals("italic") ? MarkingBuilder.ITALIC : 0))
                .append(')');
        return commands.toString();
    }

    static final int LEAST_FONT_SIZE = 4, MOST_FONT_SIZE = 96;
    // The pedal's signs where the music font has none: the words and the release star in bold italics.
    static final String PEDAL_DOWN = "Ped.", PEDAL_UP = "*", PEDAL_FONT = "^fontTxt(Times New Roman,0)^size(12)^nfx(3)";
    // A pedal's sign as the import makes it: its words in the pedal's font.
    static boolean isPedalSign(ScoreModel.Direction direction) {
        return direction.kind.equals(ScoreModel.Direction.WORDS) && direction.font.equals(PEDAL_FONT) &&
               (direction.text.equals(PEDAL_DOWN) || direction.text.equals(PEDAL_UP));
    }

    // A pedal change's release stands this far left of the pedal sign (program units).
    static final int PEDAL_CHANGE_GAP = 24;

    private static int lineNumber(XmlElement item, String where) throws ConversionException {
        return item.hasAttribute("number") ? (int) number(item.getAttribute("number"), 1, MOST_WEDGES, where) : 1;
    }

    // The enclosure an element asks for, the one given when it names none.
    static String enclosureOf(XmlElement item, String otherwise) {
        String shape = item.getAttribute("enclosure");
        return shape.isEmpty() ? otherwise : shape;
    }

    // A place or move in tenths as the program's units at the default staff size, kept to MOST_OFFSET_TENTHS;
    // none when the text is no number (or missing).
    static int offsetUnits(String text, int none) {
        double tenths;
        try {
            tenths = Double.parseDouble(text.trim());
        } catch (NumberFormatException e) {
            return none;
        }
        if (!Double.isFinite(tenths))
            return none;
        tenths = Math.max(-MOST_OFFSET_TENTHS, Math.min(MOST_OFFSET_TENTHS, tenths));
        return (int) Math.round(tenths * ScoreModel.DEFAULT_STAFF_HEIGHT / ScoreModel.STAFF_TENTHS);
    }

    // A sound of the measure itself: a jump, or a sign's place without its symbol.
    private static void readSound(ScoreModel.Bar bar, XmlElement sound) {
        for (String kind : TextJumps.SIGNS)
            if (sound.hasAttribute(kind))
                TextJumps.add(bar, TextJumps.sign(kind, sound));
        TextJumps.add(bar, TextJumps.jumpOf(sound, ""));
    }

    // A chord symbol at the place the measure has reached (and its offset), with its degrees; a kind MusicXML does
    // not name is read as major.
    private void readHarmony(ScoreModel.Bar bar, XmlElement harmony, long cursor, PartState state, String where)
        throws ConversionException {
        ScoreModel.Harmony chord = new ScoreModel.Harmony();
        chord.kind = text(child(harmony, "kind"));
        if (!Harmonies.known(chord.kind))
            chord.kind = Harmonies.MAJOR;
        XmlElement root = child(harmony, "root");
        if (root == null && !chord.kind.equals(Harmonies.NONE))
            return;
        if (root != null) {
            int[] note = harmonyNote(child(root, "root-step"), child(root, "root-alter"), where);
            chord.rootStep = note[0];
            chord.rootAlter = note[1];
        }
        XmlElement bass = child(harmony, "bass");
        if (bass != null) {
            int[] note = harmonyNote(child(bass, "bass-step"), child(bass, "bass-alter"), where);
            chord.bassStep = note[0];
            chord.bassAlter = note[1];
        }
        for (XmlElement degree : children(harmony, "degree")) {
            String type = text(child(degree, "degree-type"));
            int kind = type.equals("add") ? ScoreModel.Harmony.ADD
                       : type.equals("subtract") ? ScoreModel.Harmony.SUBTRACT
                                                 : ScoreModel.Harmony.ALTER;
            XmlElement alter = child(degree, "degree-alter");
            if (child(degree, "degree-value") != null && chord.degrees.size() < Harmonies.MOST_DEGREES)
                chord.degrees.add(new int[] {(int) number(child(degree, "degree-value"), 1, 13, where),
                                             alter == null ? 0 : (int) Math.round(decimal(alter, -2, 2, where)), kind});
        }
        Harmonies.foldDegrees(chord);
        XmlElement frame = child(harmony, "frame");
        if (frame != null && !chord.kind.equals(Harmonies.NONE)) {
            // A damaged diagram is left out; the chord symbol still comes in.
            try {
                chord.frame = readFrame(frame, where);
            } catch (ConversionException e) {
                warn("The fretboard of a chord symbol of " + where + " was left out: " + e.getMessage());
            }
        }
        long at = cursor;
        XmlElement offset = child(harmony, "offset");
        if (offset != null)
            at += number(offset, -MOST_DIVISIONS * 64L, MOST_DIVISIONS * 64L, where);
        at = Math.max(0, Math.min(at, (long) MOST_MEASURE_LENGTH * state.divisions / ScoreModel.QUARTER));
        chord.start = units(at, state, where);
        XmlElement staff = child(harmony, "staff");
        chord.staff = staff != null ? (int) number(staff, 1, MOST_STAVES_IN_PART, where) : 1;
        if (bar.harmonies.size() < Harmonies.MOST_IN_MEASURE)
            bar.harmonies.add(chord);
    }

    // A fretboard diagram: its notes, a barre from the note that starts it to the one that stops it on the same
    // fret; a note on a string the diagram lacks is left out.
    private static ScoreModel.Frame readFrame(XmlElement frame, String where) throws ConversionException {
        ScoreModel.Frame diagram = new ScoreModel.Frame();
        String at = where + " (<frame>)";
        diagram.strings = (int) number(child(frame, "frame-strings"), 1, Tablature.MOST_STRINGS, at);
        diagram.frets = (int) number(child(frame, "frame-frets"), 1, Frames.MOST_FRET_SPACES, at);
        XmlElement first = child(frame, "first-fret");
        if (first != null)
            diagram.firstFret = (int) number(first, 1, Tablature.MOST_FRETS, at);
        java.util.Map<Integer, Integer> barreStarts = new java.util.HashMap<>();
        for (XmlElement note : children(frame, "frame-note")) {
            if (diagram.notes.size() >= Frames.MOST_CELLS)
                break;
            int string = (int) number(child(note, "string"), 1, Tablature.MOST_STRINGS, at);
            int fret = (int) number(child(note, "fret"), 0, Tablature.MOST_FRETS, at);
            if (string > diagram.strings) {
                warn("A fretboard note of " + where + " on string " + string + " of " + diagram.strings +
                     " was left out.");
                continue;
            }
            if (fret > 0 && (fret < diagram.firstFret || fret >= diagram.firstFret + diagram.frets)) {
                warn("A fretboard note of " + where + " on fret " + fret + ", outside the diagram's frets " +
                     diagram.firstFret + " to " + (diagram.firstFret + diagram.frets - 1) + ", was left out.");
                continue;
            }
            diagram.notes.add(new int[] {string, fret, Frames.finger(text(child(note, "fingering")))});
            XmlElement barre = child(note, "barre");
            String type = barre == null ? "" : barre.getAttribute("type");
            if (type.equals("start"))
                barreStarts.put(fret, string);
            else if (type.equals("stop") && barreStarts.containsKey(fret) && fret > 0 &&
                     diagram.barres.size() < Frames.MOST_CELLS) {
                int from = barreStarts.remove(fret);
                diagram.barres.add(new int[] {Math.min(from, string), Math.max(from, string), fret});
            }
        }
        return diagram;
    }

    private static int[] harmonyNote(XmlElement step, XmlElement alter, String where) throws ConversionException {
        String name = text(step);
        int index = name.length() == 1 ? STEPS.indexOf(name.charAt(0)) : -1;
        if (index < 0)
            throw new ConversionException("A chord symbol of " + where + " has the root \"" + name + "\".");
        return new int[] {index, alter == null ? 0 : (int) Math.round(decimal(alter, -2, 2, where))};
    }

    private static ScoreModel.Direction direction(String kind, int staff, int start) {
        ScoreModel.Direction direction = new ScoreModel.Direction();
        direction.kind = kind;
        direction.staff = staff;
        direction.start = start;
        return direction;
    }

    // A dynamics mark of the usual letters (p, mf, sfz, rfz, n ...).
    static boolean isDynamic(String name) {
        if (name.isEmpty() || name.length() > 8)
            return false;
        for (int i = 0; i < name.length(); ++i)
            if (!DYNAMIC_LETTERS.contains(name.substring(i, i + 1)))
                return false;
        return true;
    }

    // The first whole number of a metronome's count ("c. 120", "132-144"); 0 when it names none the program holds.
    private static int perMinute(String text) {
        int first = 0;
        while (first < text.length() && !TextScan.isDigit(text.charAt(first)))
            ++first;
        if (first == text.length())
            return 0;
        int end = first;
        while (end < text.length() && end - first < MOST_COUNT_DIGITS && TextScan.isDigit(text.charAt(end)))
            ++end;
        int value = Integer.parseInt(text.substring(first, end));
        return value >= 1 && value <= MOST_PER_MINUTE ? value : 0;
    }

    // A note type's written value; 0 for a name of no type.
    static int typeValue(String type) {
        for (int i = 0; i < TYPES.length; ++i)
            if (TYPES[i].equals(type))
                return 1 << (i + 2);
        return 0;
    }

    // A fermata over a bar line holds the note that ends there (the first one for a bar line at the measure's start):
    // the first staff's note that reaches the bar line, or starts after it, carries it.
    private static void barlineFermatas(ScoreModel.Bar bar, XmlElement barline) {
        boolean left = barline.getAttribute("location").equals("left");
        for (XmlElement fermata : children(barline, Articulations.FERMATA)) {
            ScoreModel.Event held = null;
            for (ScoreModel.Event event : bar.events)
                if (event.staff == 1 && !event.grace &&
                    (held == null || (left ? event.start < held.start
                                           : event.start + event.actual >= held.start + held.actual)))
                    held = event;
            if (held != null)
                addMark(held, fermata.getAttribute("type").equals("inverted") ? "fermata-inverted" : "fermata");
        }
    }

    private static void readBarline(ScoreModel.Bar bar, XmlElement barline, String where) throws ConversionException {
        XmlElement repeat = child(barline, "repeat");
        if (repeat != null) {
            bar.repeatForward |= repeat.getAttribute("direction").equals("forward");
            boolean backward = repeat.getAttribute("direction").equals("backward");
            bar.repeatBackward |= backward;
            if (backward && repeat.hasAttribute("times"))
                bar.repeatTimes = (int) number(repeat.getAttribute("times"), 1, MOST_PASSES, where);
        }
        // The closing bar line's style; a backward repeat draws its own.
        String location = barline.getAttribute("location");
        String style = text(child(barline, "bar-style"));
        if ((location.isEmpty() || location.equals("right")) && repeat == null && BarStyles.byName(style) != 0)
            bar.barStyle = style;
        XmlElement ending = child(barline, "ending");
        if (ending == null)
            return;
        String type = ending.getAttribute("type");
        if (type.equals("start")) {
            bar.endingPasses.clear();
            bar.endingPasses.addAll(passes(ending.getAttribute("number")));
            bar.ending = bar.endingPasses.isEmpty() ? "" : ending.getAttribute("number");
        } else if (type.equals("stop") || type.equals("discontinue")) {
            bar.endingClose = type;
        }
    }

    // The list of a part's measures, made at its first.
    private static List<XmlElement> measuresOf(Map<String, List<XmlElement>> measures, String part) {
        List<XmlElement> list = measures.get(part);
        if (list == null)
            measures.put(part, list = new ArrayList<>());
        return list;
    }

    private static boolean hasStep(List<int[]> steps, int step) {
        for (int[] s : steps)
            if (s[0] == step)
                return true;
        return false;
    }

    private static boolean containsAny(String text, String characters) {
        for (int i = 0; i < text.length(); ++i)
            if (characters.indexOf(text.charAt(i)) >= 0)
                return true;
        return false;
    }

    // A beam's number 1-8; 0 for a number of no beam.
    static int beamLevel(String number) {
        return number.length() == 1 && number.charAt(0) >= '1' && number.charAt(0) <= '8' ? number.charAt(0) - '0'
               : number.isEmpty()                                                         ? 1
                                                                                          : 0;
    }

    // The passes an ending's number names ("1", "1, 2", "1 2", and ranges "1-3"), in order without repeats; names
    // of no pass the program holds are passed over.
    static List<Integer> passes(String number) {
        java.util.TreeSet<Integer> found = new java.util.TreeSet<>();
        for (String item : TextScan.words(number, ",")) {
            // A pass, or a range of them: one to three digits, a dash and one to three more.
            int dash = item.indexOf('-');
            String from = dash < 0 ? item : item.substring(0, dash), to = dash < 0 ? from : item.substring(dash + 1);
            if (!TextScan.digits(from, 1, 3) || !TextScan.digits(to, 1, 3))
                continue;
            int first = Integer.parseInt(from);
            int last = Integer.parseInt(to);
            for (int pass = Math.max(1, first); pass <= Math.min(last, MOST_PASSES); ++pass)
                found.add(pass);
        }
        return new ArrayList<>(found);
    }

    // A duration in the part's divisions as the program's units.
    private static int units(long duration, PartState state, String where) throws ConversionException {
        long value = (duration * ScoreModel.QUARTER + state.divisions / 2) / state.divisions;
        if (value > MOST_MEASURE_LENGTH)
            throw new ConversionException("A duration of " + where + " is longer than the program holds.");
        return (int) value;
    }

    private static long number(XmlElement element, long least, long most, String where) throws ConversionException {
        if (element == null)
            throw new ConversionException("A number is missing in " + where + ".");
        return number(text(element), least, most, where + " (<" + element.getTagName() + ">)");
    }

    // A number outside the range the program holds is taken as the nearest it holds, with a warning.
    private static long number(String text, long least, long most, String where) throws ConversionException {
        long value;
        try {
            value = text.contains(".") ? Math.round(Double.parseDouble(text)) : Long.parseLong(text.trim());
        } catch (NumberFormatException e) {
            throw new ConversionException("\"" + text + "\" in " + where + " is no number.");
        }
        if (value < least || value > most) {
            long kept = Math.max(least, Math.min(most, value));
            warn(value + " in " + where + " lies outside " + least + " to " + most + " and was taken as " + kept + ".");
            value = kept;
        }
        return value;
    }

    private static double decimal(XmlElement element, double least, double most, String where)
        throws ConversionException {
        return decimal(text(element), least, most, element == null ? where : where + " (<" + element.getTagName() + ">)");
    }

    private static double decimal(String text, double least, double most, String where) throws ConversionException {
        double value;
        try {
            value = Double.parseDouble(text.trim());
        } catch (NumberFormatException e) {
            throw new ConversionException("\"" + text + "\" in " + where + " is no number.");
        }
        if (!(value >= least && value <= most)) {
            double kept = Double.isNaN(value) ? least : Math.max(least, Math.min(most, value));
            warn(TextScan.decimalText(value) + " in " + where + " lies outside " + TextScan.decimalText(least) +
                 " to " + TextScan.decimalText(most) + " and was taken as " + TextScan.decimalText(kept) + ".");
            value = kept;
        }
        return value;
    }

    static XmlElement child(XmlElement parent, String name) {
        return parent == null ? null : parent.element(name);
    }

    static List<XmlElement> children(XmlElement parent, String name) {
        return parent == null ? new ArrayList<>() : parent.elements(name);
    }

    static List<XmlElement> elements(XmlElement parent) {
        return parent == null ? new ArrayList<>() : parent.elements();
    }

    // Whether the white space before (after) a text holds a line break.
    private static boolean breaksBefore(String raw) {
        return raw.substring(0, raw.length() - raw.stripLeading().length()).indexOf('\n') >= 0;
    }
    private static boolean breaksAfter(String raw) {
        return raw.substring(raw.stripTrailing().length()).indexOf('\n') >= 0;
    }

    static String text(XmlElement element) {
        return element == null ? "" : element.getTextContent().trim();
    }
}
