package com.velmora.scorvotools;

import java.util.TreeMap;

// Reads the program's current document through the natives into a score model: one part a staff, each measure's
// key and meter, each staff's clefs, and the entries of every layer with their notes, ties, tuplets and syllables.
final class ScoreReader {
    static final int LYRICS = 0x00100000;
    static final int ARTICULATED = 0x00200000;
    // A layer's notes stop here whatever the frame says.
    static final int MOST_TUPLET_NOTES = 16;

    // The word of the odd pages' option record that makes the pages face each other.
    private static final int FACING_WORD = 4;

    private ScoreReader() {
    }

    // The first page's size and margins and the first system's staff height, as the file's defaults give them.
    private static void readPage(ScoreModel score) {
        PageSpec page = new PageSpec();
        page.tagValue = ScoreBuilder.PAGE_SPEC;
        if (Pdk.loadOther(page, (short) 1, (short) 0, 0) && page.height > 0 && page.width > 0) {
            score.page = new ScoreModel.Page();
            score.page.height = page.height;
            score.page.width = page.width;
            score.page.top = -page.margTop;
            score.page.left = page.margLeft;
            score.page.bottom = page.margBottom;
            score.page.right = -page.margRight;
            score.page.oddAsEven();
            // Facing pages: the first page holds the odd pages' margins, the second the even pages'.
            Settings odd = new Settings();
            odd.tagValue = ScoreBuilder.ODD_MARGINS;
            PageSpec second = new PageSpec();
            second.tagValue = ScoreBuilder.PAGE_SPEC;
            if (Pdk.loadSettings(odd, (short) 0) && odd.values[FACING_WORD] != 0 &&
                Pdk.loadOther(second, (short) 2, (short) 0, 0)) {
                score.page.top = -second.margTop;
                score.page.left = second.margLeft;
                score.page.bottom = second.margBottom;
                score.page.right = -second.margRight;
                score.page.facing = true;
            }
        }
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        if (Pdk.loadOther(system, (short) 1, (short) 0, 0) && system.staffHeight > 0)
            score.staffHeight = Math.round(system.staffHeight / (float) ScoreBuilder.SYSTEM_STAFF_STEPS);
        readSystemDistances(score);
    }

    // The page format's systems: a page's first system stands its top margin and distance below the top margin,
    // a later one as far below the bottom margin of the system before it, which the staves' scale shrinks.
    private static void readSystemDistances(ScoreModel score) {
        Settings margins = new Settings(), distances = new Settings();
        margins.tagValue = ScoreBuilder.SYSTEM_MARGINS;
        distances.tagValue = ScoreBuilder.SYSTEM_DISTANCES;
        if (!Pdk.loadSettings(margins, (short) 0) || !Pdk.loadSettings(distances, (short) 0))
            return;
        int staff = score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT;
        double unit = staff / (double) ScoreModel.STAFF_TENTHS, scale = staff / (double) ScoreModel.DEFAULT_STAFF_HEIGHT;
        int systemTop = margins.values[ScoreBuilder.SYSTEM_TOP_WORD];
        int systemBottom = margins.values[ScoreBuilder.SYSTEM_BOTTOM_WORD];
        int between = distances.values[ScoreBuilder.SYSTEM_DISTANCE_WORD];
        // A new document's systems are not written: a file without distances comes back with them.
        if (systemTop == ScoreBuilder.NEW_SYSTEM_TOP && systemBottom == ScoreBuilder.NEW_SYSTEM_BOTTOM &&
            between == ScoreBuilder.NEW_SYSTEM_DISTANCE)
            return;
        int top = -(systemTop + between);
        int below = Math.max(0, -systemBottom - ScoreModel.DEFAULT_STAFF_HEIGHT);
        if (top < 0)
            return;
        score.topSystemDistance = Math.round(top / unit * 100) / 100.0;
        score.systemDistance = Math.round((top + below * scale) / unit * 100) / 100.0;
    }

    // The distance above a staff, in tenths at the program's own staff height, from the bottom line of the staff
    // of the slot before it in the score's list.
    private static void readStaffDistance(ScoreModel.Part part, int slot, ScoreModel.Part before) {
        InstrumentUsed above = new InstrumentUsed(), use = new InstrumentUsed();
        above.tagValue = use.tagValue = ScoreBuilder.INSTRUMENT_USED;
        short list = (short) ScoreBuilder.SCORE_LIST;
        if (!Pdk.loadOther(above, list, (short) (slot - 2), 0) || !Pdk.loadOther(use, list, (short) (slot - 1), 0))
            return;
        int gap = above.separ - use.separ - ScoreBuilder.staffHeight(before);
        if (gap >= 0)
            part.staffDistances.put(ScoreModel.EVERY_STAFF, gap / ScoreBuilder.UNITS_PER_TENTH);
    }

    static ScoreModel read() {
        HYPHENS.clear();
        VERSE_WORDS.clear();
        ENTRIES.clear();
        LINE_COUNTS.clear();
        LINES.clear();
        MarkingReader.forget();
        ScoreModel score = new ScoreModel();
        // The file information as File Info shows it; the header's for a document that has none.
        score.title = ScoreBuilder.fileInfo(ScoreBuilder.TITLE);
        score.composer = ScoreBuilder.fileInfo(ScoreBuilder.COMPOSER);
        Header header = new Header();
        if ((score.title.isEmpty() || score.composer.isEmpty()) && Pdk.loadHeader(header)) {
            if (score.title.isEmpty())
                score.title = header.title == null ? "" : header.title;
            if (score.composer.isEmpty())
                score.composer = header.composer == null ? "" : header.composer;
        }
        score.subtitle = ScoreBuilder.fileInfo(ScoreBuilder.SUBTITLE);
        score.lyricist = ScoreBuilder.fileInfo(ScoreBuilder.LYRICIST);
        score.arranger = ScoreBuilder.fileInfo(ScoreBuilder.ARRANGER);
        score.rights = ScoreBuilder.fileInfo(ScoreBuilder.COPYRIGHT);
        readPage(score);
        int measures = Math.max(0, Pdk.countItems((short) ScoreBuilder.MEASURES));
        int staves = Math.max(0, Pdk.countInstruments((short) ScoreBuilder.SCORE_LIST));
        int layers = Math.max(1, Math.min(ScoreBuilder.MOST_LAYERS, Pdk.getPdkMaxLayers()));
        int[] keys = new int[measures + 1];
        int[] flags = new int[measures + 1];
        int[] newFlags = new int[measures + 1];
        int[] auxFlags = new int[measures + 1];
        int[][] meters = new int[measures + 1][];
        for (int m = 1; m <= measures; ++m) {
            MeasureSpec spec = new MeasureSpec();
            spec.tagValue = ScoreBuilder.MEASURE_SPEC;
            if (Pdk.loadOther(spec, (short) m, (short) 0, 0)) {
                keys[m] = spec.key & 0xFFFF;
                flags[m] = spec.meflag & 0xFFFF;
                newFlags[m] = spec.newflag & 0xFFFF;
                auxFlags[m] = spec.auxflag & 0xFFFF;
                meters[m] = meter(spec.beats, spec.divBeat);
            } else {
                meters[m] = new int[] {4, 4};
            }
        }
        MarkingReader markings = new MarkingReader();
        ScoreModel.Part before = null;
        for (int slot = 1; slot <= staves; ++slot) {
            ScoreModel.Part part = new ScoreModel.Part();
            part.id = "P" + slot;
            short staff = Pdk.slotToInst((short) slot, (short) ScoreBuilder.SCORE_LIST);
            markings.staffParts.put(staff, part);
            part.name = staffName(staff, true);
            part.abbreviation = staffName(staff, false);
            int[] transposition = Transpositions.interval(transpositionOf(staff));
            part.transposeSteps = transposition[0];
            part.transposeSemitones = transposition[1];
            int clef = firstClef(staff);
            part.percussion = (staffFlag(staff) & ScoreBuilder.PERCUSSION_STAFF) != 0;
            StaffSpec lines = new StaffSpec();
            lines.tagValue = ScoreBuilder.STAFF_SPEC;
            if (Pdk.loadOther(lines, staff, (short) 0, 0) && StaffLines.of(lines) != StaffLines.STANDARD &&
                (lines.flag & ScoreBuilder.TABLATURE_STAFF) == 0)
                part.staffLines.put(1, StaffLines.of(lines));
            Channels.read(part, staff);
            int[] openKeys = tablatureKeys(staff);
            if (openKeys != null) {
                part.tuning = new int[openKeys.length];
                for (int s = 0; s < openKeys.length; ++s)
                    part.tuning[openKeys.length - 1 - s] = openKeys[s];
            }
            if (slot > 1)
                readStaffDistance(part, slot, before);
            before = part;
            // Whether each layer's verse ended on a hyphen: a word goes on across the bar line.
            java.util.List<TreeMap<Integer, Boolean>> hyphenated = new java.util.ArrayList<>();
            for (int layer = 0; layer < layers; ++layer)
                hyphenated.add(new TreeMap<>());
            // The staff's verse texts, numbered as its verses in the order they first appear.
            TreeMap<Integer, Integer> verses = new TreeMap<>();
            boolean styled = (staffFlag(staff) & ScoreBuilder.HAS_STAFF_STYLES) != 0;
            for (int m = 1; m <= measures; ++m) {
                ScoreModel.Bar bar = new ScoreModel.Bar();
                bar.number = Integer.toString(m);
                // A staff style that changes the staff's transposition changes the part's from its measure.
                if (styled) {
                    int[] here = Transpositions.interval(transpositionAt(staff, m));
                    if (m == 1) {
                        part.transposeSteps = here[0];
                        part.transposeSemitones = here[1];
                    } else if (!java.util.Arrays.equals(here, part.transpositionAt(m - 2))) {
                        bar.transposition = here;
                    }
                }
                bar.fifths = Keys.fifthsOf(keys[m]);
                bar.mode = Keys.modeOf(keys[m]) == ScoreBuilder.MINOR ? 1 : 0;
                int[][] own = OwnKeys.read(keys[m]);
                if (own.length > 0) {
                    bar.fifths = 0;
                    bar.mode = Math.max(0, Keys.own(own));
                }
                // A staff of its own key holds it in the measure.
                MeasureFloat staffKey = new MeasureFloat();
                staffKey.tagValue = ScoreBuilder.STAFF_MEASURE_KEY;
                if (Pdk.loadDetail(staffKey, staff, (short) m, (short) 0, 0) &&
                    (staffKey.flag & ScoreBuilder.OWN_KEY) != 0) {
                    int word = staffKey.key & 0xFFFF;
                    bar.fifths = Keys.fifthsOf(word);
                    bar.mode = Keys.modeOf(word) == ScoreBuilder.MINOR ? 1 : 0;
                    if (OwnKeys.read(word).length > 0) {
                        bar.fifths = 0;
                        bar.mode = Math.max(0, Keys.own(OwnKeys.read(word)));
                    }
                }
                bar.beats = meters[m][0];
                bar.beatType = meters[m][1];
                bar.repeatForward = (flags[m] & ScoreBuilder.FORWARD_REPEAT) != 0;
                bar.repeatBackward = (flags[m] & ScoreBuilder.BACKWARD_REPEAT) != 0;
                bar.newSystem = (flags[m] & ScoreBuilder.NEW_SYSTEM) != 0;
                bar.newPage = (newFlags[m] & ScoreBuilder.NEW_PAGE) != 0;
                bar.keyHidden = (auxFlags[m] & ScoreBuilder.NEVER_KEY) != 0;
                bar.timeHidden = (auxFlags[m] & ScoreBuilder.NEVER_TIME) != 0;
                if (!bar.repeatBackward)
                    bar.barStyle = BarStyles.nameOf(flags[m]);
                clef = clefsOf(staff, m, clef, bar);
                for (int layer = 0; layer < layers; ++layer)
                    readLayer(bar, part, slot, m, layer, hyphenated.get(layer), verses);
                MarkingReader.readHarmonies(bar, staff, m, bar.fifths, bar.mode);
                part.bars.add(bar);
            }
            RepeatBuilder.read(part.bars, flags);
            // The measures' text repeats stand once, in the first part.
            if (score.parts.isEmpty())
                TextJumps.read(part.bars, flags);
            score.parts.add(part);
        }
        readSlurs(markings);
        markings.readDirections(measures);
        for (ScoreModel.Part part : score.parts)
            OctaveLines.move(part, OctaveLines.spans(part), 1);
        return score;
    }

    // The read entries by their numbers, for the shapes that hang on them.
    private static final java.util.Map<Integer, ScoreModel.Event> ENTRIES = new java.util.HashMap<>();
    // A walk of the shapes stops here whatever the program answers.
    static final int MOST_SHAPES = 32767;
    // The slur kinds among the shapes (solid and dashed, down, up and automatic).
    private static final java.util.Set<Integer> SLURS = java.util.Set.of(0, 1, 8, 9, 15, 16);
    private static final java.util.Set<Integer> UP_SLURS = java.util.Set.of(1, 9), DOWN_SLURS = java.util.Set.of(0, 8);
    // MusicXML tells overlapping slurs apart by numbers 1-6.
    static final int SLUR_NUMBERS = 6;

    private static void readSlurs(MarkingReader markings) {
        short at = 0;
        int count = 0;
        for (int walked = 0; walked < MOST_SHAPES; ++walked) {
            SmartShape shape = new SmartShape();
            shape.tagValue = ScoreBuilder.SMART_SHAPE;
            if (!Pdk.loadOther(shape, at, (short) 0, 1) || shape.cmper <= at)
                return;
            at = shape.cmper;
            markings.readHairpin(shape);
            markings.readLine(shape);
            markings.readOctaveLine(shape);
            readLine(markings, shape);
            if ((shape.flag & ScoreBuilder.SHAPE_ON_ENTRIES) != ScoreBuilder.SHAPE_ON_ENTRIES ||
                !SLURS.contains((int) shape.shapeType) || shape.startTermSeg == null || shape.endTermSeg == null ||
                shape.startTermSeg.endPt == null || shape.endTermSeg.endPt == null)
                continue;
            ScoreModel.Event start = ENTRIES.get(shape.startTermSeg.endPt.mdurOrEntry);
            ScoreModel.Event end = ENTRIES.get(shape.endTermSeg.endPt.mdurOrEntry);
            if (start == null || end == null || start == end)
                continue;
            int number = count++ % SLUR_NUMBERS + 1;
            start.slurStarts.add(number);
            if (UP_SLURS.contains((int) shape.shapeType) || DOWN_SLURS.contains((int) shape.shapeType))
                start.slurSides.put(number, UP_SLURS.contains((int) shape.shapeType) ? ScoreModel.ABOVE
                                                                                      : ScoreModel.BELOW);
            end.slurStops.add(number);
        }
    }

    // A glissando or slide between two entries, and a trill's wavy line of the measures, become the lines of their
    // notes: the wavy line from the note at its start to the last note starting before its end.
    private static final java.util.Map<String, Integer> LINE_COUNTS = new java.util.HashMap<>();

    private static void readLine(MarkingReader markings, SmartShape shape) {
        if (shape.startTermSeg == null || shape.endTermSeg == null || shape.startTermSeg.endPt == null ||
            shape.endTermSeg.endPt == null)
            return;
        boolean onEntries = (shape.flag & ScoreBuilder.SHAPE_ON_ENTRIES) == ScoreBuilder.SHAPE_ON_ENTRIES;
        String kind = onEntries && shape.shapeType == ScoreBuilder.GLISSANDO ? "glissando"
                      : onEntries && shape.shapeType == ScoreBuilder.TAB_SLIDE ? "slide"
                      : !onEntries && shape.shapeType == ScoreBuilder.TRILL_LINE ? ScoreBuilder.WAVY_LINE
                                                                                : null;
        if (kind == null)
            return;
        ScoreModel.Event start, end;
        if (onEntries) {
            start = ENTRIES.get(shape.startTermSeg.endPt.mdurOrEntry);
            end = ENTRIES.get(shape.endTermSeg.endPt.mdurOrEntry);
        } else {
            ScoreModel.Part part = markings.staffParts.get(shape.startTermSeg.endPt.inst);
            SsEndPt from = shape.startTermSeg.endPt, to = shape.endTermSeg.endPt;
            if (part == null || from.meas < 1 || to.meas < from.meas || to.meas > part.bars.size())
                return;
            start = null;
            for (ScoreModel.Event event : part.bars.get(from.meas - 1).events)
                if (!event.grace && event.start >= from.mdurOrEntry && (start == null || event.start < start.start))
                    start = event;
            end = null;
            for (ScoreModel.Event event : part.bars.get(to.meas - 1).events)
                if (!event.grace && event.start < to.mdurOrEntry && (end == null || event.start > end.start))
                    end = event;
        }
        // A wavy line may run over one note; a glissando joins two.
        if (start == null || end == null || (start == end && onEntries))
            return;
        int count = LINE_COUNTS.merge(kind, 1, Integer::sum);
        String line = kind + "/" + ((count - 1) % SLUR_NUMBERS + 1);
        start.lineStarts.add(line);
        end.lineStops.add(line);
        if (onEntries)
            start.lineLooks.put(line, LineStyles.lookOf(shape.ssLineStyleID));
    }

    // Beats of a dotted value are read as the compound meter they make (two dotted quarters: 6/8).
    static int[] meter(int beats, int divBeat) {
        int whole = 4 * ScoreModel.QUARTER;
        if (divBeat > 0 && whole % divBeat == 0)
            return new int[] {beats, whole / divBeat};
        if (divBeat > 0 && divBeat % 3 == 0 && whole % (divBeat / 3) == 0)
            return new int[] {beats * 3, whole / (divBeat / 3)};
        return new int[] {4, 4};
    }

    // The staff's full name as its text block holds it, without the text's style commands; else none.
    // The staff's full or abbreviated name as plain text, "" for none.
    private static String staffName(short staff, boolean full) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        TextBlock block = new TextBlock();
        block.tagValue = ScoreBuilder.TEXT_BLOCK;
        RawText text = new RawText();
        text.tagValue = ScoreBuilder.BLOCK_TEXT;
        if (!Pdk.loadOther(spec, staff, (short) 0, 0))
            return "";
        short name = full ? spec.fullName : spec.abbrvName;
        if (name > 0 && Pdk.loadOther(block, name, (short) 0, 0) && block.textID > 0 &&
            Pdk.loadRawText(text, block.textID, 0) && text.text != null)
            return CaretTexts.toPlain(text.text);
        return "";
    }

    private static int transpositionOf(short staff) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        return Pdk.loadOther(spec, staff, (short) 0, 0) ? spec.transposition & 0xFFFF : 0;
    }

    // The transposition in effect at the start of a measure, the staff's styles applied.
    private static int transpositionAt(short staff, int measure) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        return Pdk.loadCurrentStaffSpec(spec, staff, (short) measure, 0) ? spec.transposition & 0xFFFF : 0;
    }

    private static int staffFlag(short staff) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        return Pdk.loadOther(spec, staff, (short) 0, 0) ? spec.flag & 0xFFFF : 0;
    }

    // The open keys (string 1 first) of a tablature staff's instrument; null for another staff.
    private static int[] tablatureKeys(short staff) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        if (!Pdk.loadOther(spec, staff, (short) 0, 0) ||
            (spec.flag & (ScoreBuilder.TABLATURE_STAFF | ScoreBuilder.PERCUSSION_STAFF)) != ScoreBuilder.TABLATURE_STAFF)
            return null;
        return Tablature.openKeys(spec.fretInstID);
    }

    // A tablature note's string and the fret its pitch takes on it; a note without a string, or one its string
    // does not reach, is written without.
    private static void readString(ScoreModel.Part part, ScoreModel.Pitch pitch, int entryNumber, short noteID) {
        TablatureMods string = new TablatureMods();
        string.tagValue = Tablature.TABLATURE_MODS;
        for (short inci = 0; inci < MusicXmlReader.MOST_NOTES_IN_CHORD; ++inci) {
            if (!Pdk.loadEntryDetail(string, entryNumber, inci, 0))
                return;
            if (string.noteID != noteID)
                continue;
            int strings = part.tuning.length;
            if (string.stringNumber < 1 || string.stringNumber > strings)
                return;
            int fret = Tablature.keyOf(pitch) - part.tuning[strings - string.stringNumber];
            if (fret >= 0 && fret <= Tablature.MOST_FRETS) {
                pitch.string = string.stringNumber;
                pitch.fret = fret;
            }
            return;
        }
    }

    private static int firstClef(short staff) {
        StaffSpec spec = new StaffSpec();
        spec.tagValue = ScoreBuilder.STAFF_SPEC;
        return Pdk.loadOther(spec, staff, (short) 0, 0) ? spec.clefs & 0xFF : 0;
    }

    // The staff measure's clefs into the bar (its holder's, else the one in effect); the clef in effect at its end.
    private static int beamBreaks(int entry) {
        SecondaryBeamBreakMods breaks = new SecondaryBeamBreakMods();
        breaks.tagValue = ScoreBuilder.BEAM_BREAKS;
        int found = 0;
        if (Pdk.loadEntryDetail(breaks, entry, (short) 0, 0) && breaks.breaks != null)
            for (int level = 0; level < breaks.breaks.length && level < ScoreModel.BEAM_LEVELS; ++level)
                if (breaks.breaks[level])
                    found |= 1 << level;
        return found;
    }

    private static int clefsOf(short staff, int m, int current, ScoreModel.Bar bar) {
        Gfhold holder = new Gfhold();
        holder.tagValue = ScoreBuilder.FRAME_HOLDER;
        if (Pdk.loadDetail(holder, staff, (short) m, (short) 0, 0)) {
            if ((holder.flag & ClefLists.HOLDER_CLEF_LIST) == 0) {
                current = holder.clef;
            } else {
                int last = ClefLists.read(holder, bar);
                if (last >= 0)
                    return last;
            }
        }
        bar.clefs.put(1, Clefs.of(current));
        return current;
    }

    private static void readLayer(ScoreModel.Bar bar, ScoreModel.Part part, int slot, int m, int layer,
                                  TreeMap<Integer, Boolean> hyphenated, TreeMap<Integer, Integer> verses) {
        int fifths = bar.fifths, mode = bar.mode;
        Tgf frame = new Tgf();
        frame.ptr = Pdk.loadTgf(frame, (short) ScoreBuilder.SCORE_LIST, (short) slot, (short) m, (short) layer,
                                true);
        if (frame.ptr == 0)
            return;
        for (short i = 0; i < frame.numEntries; ++i) {
            Entry entry = new Entry();
            if (!Pdk.getEntry(entry, frame, i) ||
                (entry.ef & ScoreBuilder.PLAYBACK_FIGURE) == ScoreBuilder.PLAYBACK_FIGURE)
                continue;
            ScoreModel.Event event = new ScoreModel.Event();
            event.voice = Integer.toString(layer + 1);
            event.start = entry.elldur;
            event.notated = entry.dura;
            event.actual = entry.actdur;
            event.grace = (entry.ef & ScoreBuilder.GRACE) != 0;
            event.graceStemDown = event.grace && (entry.ef & ScoreBuilder.STEM_UP) == 0;
            event.graceSlash = event.grace && (entry.xef & ScoreBuilder.SLASHED_GRACE) != 0;
            if (!event.grace && (entry.ef & ScoreBuilder.STEM_FIXED) != 0)
                event.stem = (entry.ef & ScoreBuilder.STEM_UP) != 0 ? "up" : "down";
            if (!event.grace && (entry.ef & ScoreBuilder.STEM_ALTERATIONS) != 0 && stemLeftOut(entry.entnum))
                event.stem = ScoreBuilder.STEM_NONE;
            event.hidden = (entry.ef & ScoreBuilder.HIDDEN) != 0;
            event.rest = (entry.ef & ScoreBuilder.NOTE) == 0;
            event.beamStart = (entry.ef & ScoreBuilder.BEAM_START) != 0;
            if (!event.grace && event.actual != event.notated && event.actual > 0)
                tupletRatio(event);
            if ((entry.ef & ScoreBuilder.TUPLET_START) != 0)
                event.tupletBracket = tupletBracket(entry.entnum);
            event.cueSized = (entry.ef & ScoreBuilder.NOTE_DETAILS) != 0 && cueSized(entry.entnum);
            boolean muted = !event.rest;
            for (short n = 0; !event.rest && n < entry.numNotes && n < MusicXmlReader.MOST_NOTES_IN_CHORD; ++n) {
                Note note = new Note();
                if (!Pdk.getNote(note, entry.exentry, n))
                    continue;
                ScoreModel.Pitch pitch = new ScoreModel.Pitch();
                int steps = note.tcd + Keys.tonic(fifths, mode);
                pitch.step = Math.floorMod(steps, 7);
                pitch.octave = 4 + Math.floorDiv(steps, 7);
                pitch.alter = note.alteration + Keys.alteration(pitch.step, fifths, mode);
                pitch.tieStart = (note.flag & ScoreBuilder.TIED_NEXT) != 0;
                pitch.tieStop = (note.flag & ScoreBuilder.TIED_PREVIOUS) != 0;
                muted &= (note.flag & ScoreBuilder.MUTED_NOTE) != 0;
                if (part.percussion)
                    readPercussion(part, pitch, entry, note.noteID);
                readHead(pitch, entry, note.noteID);
                if (part.tuning != null)
                    readString(part, pitch, entry.entnum, note.noteID);
                event.pitches.add(pitch);
            }
            if (!event.rest && event.pitches.isEmpty())
                event.rest = true;
            else if (event.rest && (entry.ef & ScoreBuilder.FLOATING_REST) == 0 && entry.numNotes > 0)
                event.restPlace = restPlace(entry, fifths, mode);
            // A cue-sized note none of whose notes plays is a cue note (expressive playback silences full-sized
            // notes that its figures play).
            event.cue = muted && !event.rest && event.cueSized;
            if ((entry.ef & ScoreBuilder.CROSS_STAFF_ENTRY) != 0 && !event.rest)
                event.crossStaves = crossStaves(entry.entnum, slot);
            if ((entry.ef & LYRICS) != 0)
                readSyllables(event, entry.entnum, slot, hyphenated, verses);
            if ((entry.ef & ARTICULATED) != 0)
                MarkingReader.readMarks(event, entry.entnum);
            if ((entry.ef & ScoreBuilder.SECONDARY_BREAKS) != 0)
                event.beamBreaks = beamBreaks(entry.entnum);
            bar.events.add(event);
            ENTRIES.put(entry.entnum, event);
        }
        Pdk.freeTgf(frame);
    }

    // The staves below (negative: above) its own slot that an entry's notes stand on: its first crossed note's
    // staff; 0 when none is found.
    private static int crossStaves(int entryNumber, int slot) {
        CrossStaff across = new CrossStaff();
        across.tagValue = ScoreBuilder.CROSS_STAFF;
        if (!Pdk.loadEntryDetail(across, entryNumber, (short) 0, 0))
            return 0;
        int staves = Math.max(0, Pdk.countInstruments((short) ScoreBuilder.SCORE_LIST));
        for (int other = 1; other <= staves; ++other)
            if (Pdk.slotToInst((short) other, (short) ScoreBuilder.SCORE_LIST) == across.instrument)
                return other - slot;
        return 0;
    }

    // The place of a rest that its note slot holds; null when the slot cannot be read.
    private static ScoreModel.Pitch restPlace(Entry entry, int fifths, int mode) {
        Note note = new Note();
        if (!Pdk.getNote(note, entry.exentry, (short) 0))
            return null;
        ScoreModel.Pitch place = new ScoreModel.Pitch();
        int steps = note.tcd + Keys.tonic(fifths, mode);
        place.step = Math.floorMod(steps, 7);
        place.octave = 4 + Math.floorDiv(steps, 7);
        return place;
    }

    // An entry drawn smaller than its staff is a cue-sized one.
    // An entry whose custom stem shapes, up and down, are none.
    private static boolean stemLeftOut(int entryNumber) {
        for (int tag : new int[] {ScoreBuilder.UP_STEM_SHAPE, ScoreBuilder.DOWN_STEM_SHAPE}) {
            CustomStemMods shape = new CustomStemMods();
            shape.tagValue = tag;
            if (!Pdk.loadEntryDetail(shape, entryNumber, (short) 0, 0) || shape.shapeID != 0)
                return false;
        }
        return true;
    }

    private static String tupletBracket(int entryNumber) {
        Tuplet tuplet = new Tuplet();
        tuplet.tagValue = ScoreBuilder.TUPLET;
        return Pdk.loadEntryDetail(tuplet, entryNumber, (short) 0, 0) ? ScoreBuilder.tupletBracket(tuplet.flag) : "";
    }

    private static boolean cueSized(int entryNumber) {
        Alter size = new Alter();
        size.tagValue = ScoreBuilder.ENTRY_SIZE;
        return Pdk.loadEntryDetail(size, entryNumber, (short) 0, 0) && size.percent > 0 &&
               size.percent < ScoreBuilder.FULL_SIZE;
    }

    // The program's percussion note types, read once an export meets a percussion note.
    private static Percussion percussion;
    // An entry holds at most this many notehead changes.
    static final int MOST_HEADS = 2 * MusicXmlReader.MOST_NOTES_IN_CHORD;

    // A percussion note's instrument: the key of its note type, an instrument of the part named by the type.
    private static void readPercussion(ScoreModel.Part part, ScoreModel.Pitch pitch, Entry entry, short noteID) {
        PercNoteCode code = new PercNoteCode();
        code.tagValue = ScoreBuilder.PERC_NOTE_CODE;
        for (short inci = 0; inci < MusicXmlReader.MOST_NOTES_IN_CHORD; ++inci) {
            if (!Pdk.loadEntryDetail(code, entry.entnum, inci, 0))
                break;
            if (code.noteID != noteID || code.noteType == 0)
                continue;
            if (percussion == null)
                percussion = Percussion.ofHost();
            int key = percussion.keyOfType(code.noteType);
            if (key >= 0) {
                pitch.percussionKey = key;
                String id = MusicXmlWriter.instrumentId(part, key);
                part.unpitchedKeys.put(id, key);
                part.instrumentNames.putIfAbsent(id, percussion.nameOfType(code.noteType));
            }
            break;
        }
    }

    // Whether a note's own accidental is one in square brackets.
    static boolean bracketedAccidental(int entryNumber, short noteID) {
        AccidentalMods sign = new AccidentalMods();
        sign.tagValue = ScoreBuilder.ACCIDENTAL_MODS;
        for (short slot = 0; slot < MOST_HEADS; ++slot) {
            if (!Pdk.loadEntryDetail(sign, entryNumber, slot, 0))
                break;
            if (sign.noteID == noteID)
                return ScoreBuilder.isBracketedAccidental(sign.fontChar);
        }
        return false;
    }

    // The notehead a note has of its own.
    private static void readHead(ScoreModel.Pitch pitch, Entry entry, short noteID) {
        if ((entry.ef & ScoreBuilder.NOTE_DETAILS) == 0)
            return;
        NoteheadMods head = new NoteheadMods();
        head.tagValue = ScoreBuilder.NOTEHEAD_MODS;
        for (short slot = 0; slot < MOST_HEADS; ++slot) {
            if (!Pdk.loadEntryDetail(head, entry.entnum, slot, 0))
                break;
            if (head.noteID == noteID) {
                pitch.head = head.fontChar;
                break;
            }
        }
    }

    // Whether each syllable of each verse text is followed by a hyphen: the text's syllables stand apart by blanks
    // or hyphens, as the verse's own syllables do.
    private static final java.util.Map<Integer, java.util.List<Boolean>> HYPHENS = new java.util.HashMap<>();

    private static boolean hyphenAfter(int text, int syllable) {
        java.util.List<Boolean> hyphens = HYPHENS.computeIfAbsent(text, number -> {
            java.util.List<Boolean> found = new java.util.ArrayList<>();
            RawText verse = new RawText();
            verse.tagValue = ScoreBuilder.VERSE_TEXT;
            if (!Pdk.loadRawText(verse, (short) (int) number, 0) || verse.text == null)
                return found;
            String words = verse.text.trim();
            for (int i = 0; i < words.length();) {
                int end = i;
                while (end < words.length() && words.charAt(end) != '-' && !Character.isWhitespace(words.charAt(end)))
                    ++end;
                int next = end;
                boolean hyphen = false;
                while (next < words.length() &&
                       (words.charAt(next) == '-' || Character.isWhitespace(words.charAt(next))))
                    hyphen |= words.charAt(next++) == '-';
                if (end > i)
                    found.add(hyphen);
                i = Math.max(next, i + 1);
            }
            return found;
        });
        return syllable >= 1 && syllable <= hyphens.size() && hyphens.get(syllable - 1);
    }

    // The tuplet a shortened entry belongs to: the smallest count of its notes that fills a whole count of its
    // written value.
    private static void tupletRatio(ScoreModel.Event event) {
        for (int notes = 2; notes <= MOST_TUPLET_NOTES; ++notes) {
            long sounding = (long) notes * event.actual;
            long normal = Math.round((double) sounding / event.notated);
            if (normal >= 1 && normal != notes && Math.abs(sounding - normal * event.notated) <= notes) {
                event.tupletActual = notes;
                event.tupletNormal = (int) normal;
                return;
            }
        }
    }

    // A figure's text: its sign before, its number, its sign after, each of a figured bass's signs.
    private static final java.util.regex.Pattern FIGURE;
    static {
        StringBuilder signs = new StringBuilder();
        for (String sign : MusicXmlReader.FIGURE_SIGNS.values())
            signs.append(signs.length() > 0 ? "|" : "").append(java.util.regex.Pattern.quote(sign));
        FIGURE = java.util.regex.Pattern.compile("(" + signs + ")?[0-9]{0,2}(" + signs + ")?");
    }

    // The words of each verse text as its syllables stand, by text number, read once an export.
    private static final java.util.Map<Integer, String[]> VERSE_WORDS = new java.util.HashMap<>();

    static String[] verseWords(int text) {
        return VERSE_WORDS.computeIfAbsent(text, key -> {
            RawText verse = new RawText();
            verse.tagValue = ScoreBuilder.VERSE_TEXT;
            if (!Pdk.loadRawText(verse, (short) (int) key, 0) || verse.text == null)
                return new String[0];
            return verse.text.trim().split("[-\\s]+");
        });
    }

    // The syllable of a verse text by its number (1 up), its accidentals as their commands' written form; "" for none.
    private static String figureText(int text, int number) {
        String[] words = verseWords(text);
        return number >= 1 && number <= words.length ? CaretTexts.fromPlain(CaretTexts.toPlain(words[number - 1]))
                                                      : "";
    }

    static boolean isFigure(String text) {
        return !text.isEmpty() && FIGURE.matcher(text).matches();
    }

    // A syllable's text as a file has it: the verse text keeps a syllable's own spaces and hyphens as characters that
    // do not split it (no-break spaces and the hyphen sign), and an empty syllable as a no-break space alone.
    static final char OWN_SPACE = '\u00A0', OWN_HYPHEN = '\u2010';
    static final String EMPTY_SYLLABLE = String.valueOf(OWN_SPACE);

    static String sungText(String syllable) {
        return syllable.equals(EMPTY_SYLLABLE) ? "" : syllable.replace(OWN_SPACE, ' ').replace(OWN_HYPHEN, '-');
    }

    // A syllable as the verse text holds it.
    static String verseText(String sung) {
        return sung.isEmpty() ? EMPTY_SYLLABLE : sung.replace(' ', OWN_SPACE).replace('-', OWN_HYPHEN);
    }

    // The line each verse text stands on below each staff, by staff and text number.
    private static final java.util.Map<Long, Integer> LINES = new java.util.HashMap<>();

    private static void readSyllables(ScoreModel.Event event, int entryNumber, int slot,
                                      TreeMap<Integer, Boolean> hyphenated, TreeMap<Integer, Integer> verses) {
        short staff = Pdk.slotToInst((short) slot, (short) ScoreBuilder.SCORE_LIST);
        for (short inci = 0; inci < MusicXmlReader.MOST_VERSES; ++inci) {
            Lyric syllable = new Lyric();
            syllable.tagValue = ScoreBuilder.VERSE_SYLLABLE;
            if (!Pdk.loadEntryDetail(syllable, entryNumber, inci, 0))
                break;
            if (syllable.syllStr == null || syllable.syllStr.isEmpty())
                continue;
            String sung = sungText(syllable.syllStr);
            int text = syllable.rawTextNum;
            int line = LINES.computeIfAbsent((long) staff << 16 | (text & 0xFFFF),
                                             key -> ScoreBuilder.verseLine(staff, text));
            // A figure of a figured bass stands on a figure's line as a verse of its own.
            int figureLine = (line - ScoreModel.FIGURE_TOP) / ScoreModel.FIGURE_STEP;
            String figureText = (line - ScoreModel.FIGURE_TOP) % ScoreModel.FIGURE_STEP == 0 && figureLine >= 0 &&
                                        figureLine < MusicXmlReader.MOST_FIGURES
                                    ? figureText(text, syllable.syll)
                                    : "";
            if (isFigure(figureText)) {
                ScoreModel.Syllable figure = new ScoreModel.Syllable();
                figure.text = figureText;
                figure.y = line;
                figure.figure = true;
                event.lyrics.putIfAbsent(ScoreModel.FIGURE_VERSE + figureLine, figure);
                continue;
            }
            int verse = verses.computeIfAbsent(text, number -> verses.size() + 1);
            boolean before = hyphenated.getOrDefault(verse, false);
            boolean after = hyphenAfter(syllable.rawTextNum, syllable.syll);
            ScoreModel.Syllable read = new ScoreModel.Syllable();
            read.text = sung;
            read.syllabic = before ? (after ? "middle" : "end") : (after ? "begin" : "single");
            read.y = line;
            hyphenated.put(verse, after);
            event.lyrics.putIfAbsent(verse, read);
        }
    }
}
