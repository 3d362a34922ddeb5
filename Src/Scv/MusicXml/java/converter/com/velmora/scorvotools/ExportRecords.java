package com.velmora.scorvotools;

// What an export writes beyond the score's notes as the model reads them: the meters of composite records and the
// common and cut time symbols, the widths of the measures of a frozen system (which then comes in frozen again), the
// multimeasure rests of the measures, where the measure numbers show, the accidentals the notes show whatever the key
// and the measure say (in parentheses: a courtesy), the rest the page draws in an empty staff measure, and the word
// extensions of the syllables the verse texts end with an underscore. The model comes from the score's staves, one
// part each, the parts' ids naming their slots, the events of a bar in the order of the frames' entries.
final class ExportRecords {
    // A walk of the rests stops here whatever the program answers.
    static final int MOST_RESTS = 32767;

    private ExportRecords() {
    }

    static void read(ScoreModel score) {
        readMeters(score);
        readFrozenSystems(score);
        readMultimeasureRests(score);
        MeasureNumbering.read(score);
        int layers = Math.max(1, Math.min(ScoreBuilder.MOST_LAYERS, Pdk.getPdkMaxLayers()));
        for (ScoreModel.Part part : score.parts) {
            int slot;
            try {
                slot = Integer.parseInt(part.id.substring(1));
            } catch (NumberFormatException | IndexOutOfBoundsException e) {
                continue;
            }
            short staff = Pdk.slotToInst((short) slot, (short) ScoreBuilder.SCORE_LIST);
            for (int m = 1; m <= part.bars.size(); ++m) {
                readAccidentals(part.bars.get(m - 1), slot, m, layers);
                addMeasureRest(part.bars.get(m - 1), staff, m);
            }
        }
    }

    // A staff measure none of whose layers holds anything shows the measure's rest.
    private static void addMeasureRest(ScoreModel.Bar bar, short staff, int m) {
        if (!bar.events.isEmpty())
            return;
        int length = Pdk.getMeasureDuration(staff, (short) m);
        if (length <= 0 && bar.beats != null && bar.beatType != null && bar.beatType > 0)
            length = bar.beats * 4 * ScoreModel.QUARTER / bar.beatType;
        if (length <= 0)
            return;
        ScoreModel.Event rest = new ScoreModel.Event();
        rest.rest = rest.measureRest = true;
        rest.actual = rest.notated = length;
        bar.events.add(rest);
    }

    // A composite meter's groups (each group's beats, its beat type last) with the measure as long as all of them in
    // beats of the finest beat type, as a file's meter comes in; an abbreviated 4/4 or 2/2 shown by its symbol.
    private static void readMeters(ScoreModel score) {
        int measures = score.measureCount();
        for (int m = 1; m <= measures; ++m) {
            MeasureSpec spec = new MeasureSpec();
            spec.tagValue = ScoreBuilder.MEASURE_SPEC;
            if (!Pdk.loadOther(spec, (short) m, (short) 0, 0))
                continue;
            java.util.List<int[]> groups = new java.util.ArrayList<>();
            boolean compositeBeats = (spec.auxflag & ScoreBuilder.COMPOSITE_BEATS) != 0;
            boolean compositeBeat = (spec.auxflag & ScoreBuilder.COMPOSITE_BEAT) != 0;
            if (compositeBeats || compositeBeat)
                groups = compositeGroups(spec.beats, compositeBeats, spec.divBeat, compositeBeat);
            int beats = 0, beatType = 0;
            if (!groups.isEmpty()) {
                long length = 0;
                for (int[] group : groups) {
                    beatType = Math.max(beatType, group[group.length - 1]);
                    for (int t = 0; t + 1 < group.length; ++t)
                        length += (long) group[t] * 4 * ScoreModel.QUARTER / group[group.length - 1];
                }
                beats = (int) (length / (4 * ScoreModel.QUARTER / beatType));
                if (groups.size() == 1 && groups.get(0).length == 2)
                    groups.clear();
            }
            boolean abbreviated = (spec.newflag & ScoreBuilder.SHOWS_DISPLAY_TIME) != 0 &&
                                  (spec.newflag & ScoreBuilder.ABBREVIATED_TIME) != 0;
            for (ScoreModel.Part part : score.parts) {
                if (m > part.bars.size())
                    continue;
                ScoreModel.Bar bar = part.bars.get(m - 1);
                if (beats > 0) {
                    bar.beats = beats;
                    bar.beatType = beatType;
                    bar.timeGroups.clear();
                    bar.timeGroups.addAll(groups);
                }
                if (abbreviated && bar.beats != null && bar.timeGroups.isEmpty())
                    bar.timeSymbol = bar.beats == 4 && bar.beatType == 4   ? "common"
                                     : bar.beats == 2 && bar.beatType == 2 ? "cut"
                                                                           : "";
                else if (bar.beats != null && bar.timeGroups.isEmpty())
                    bar.timeSymbol = styleSymbol(spec);
            }
        }
    }

    // The symbol of a shown meter's style: its numerator alone, or a note (dotted for a dotted beat) under it.
    private static String styleSymbol(MeasureSpec spec) {
        if ((spec.newflag & ScoreBuilder.SHOWS_DISPLAY_TIME) == 0 ||
            (spec.newflag & (ScoreBuilder.COMPOSITE_SHOWN_BEATS | ScoreBuilder.COMPOSITE_SHOWN_BEAT)) != 0)
            return "";
        int style = spec.newflag & ScoreBuilder.TIME_STYLE;
        if (style == ScoreBuilder.SINGLE_NUMBER_TIME)
            return "single-number";
        if (style != ScoreBuilder.NOTE_BEAT_TIME)
            return "";
        int beat = spec.dispDivBeat;
        return beat > 0 && beat % 3 == 0 && Integer.bitCount(beat / 3) == 1 ? "dotted-note" : "note";
    }

    // The groups of a meter's composite records: the beats' terms, each group starting at a chain start (the beats
    // themselves when they are no records), and each group's beat duration (the one beat of a measure whose beat is
    // no record, for all its terms); none when the records do not pair up.
    private static java.util.List<int[]> compositeGroups(short upperId, boolean compositeBeats, short lowerId,
                                                         boolean compositeBeat) {
        java.util.List<java.util.List<Integer>> terms = new java.util.ArrayList<>();
        if (!compositeBeats)
            terms.add(new java.util.ArrayList<>(java.util.List.of((int) upperId)));
        for (short inci = 0; compositeBeats && inci < MOST_COMPOSITE_INCIDENTS; ++inci) {
            CompositeTimeUpper upper = new CompositeTimeUpper();
            upper.tagValue = ScoreBuilder.COMPOSITE_UPPER;
            if (!Pdk.loadOther(upper, upperId, inci, 0))
                break;
            short[] mains = {upper.main1, upper.main2};
            boolean[] starts = {upper.chainstart1, upper.chainstart2};
            for (int k = 0; k < 2; ++k) {
                if (mains[k] <= 0)
                    continue;
                if (starts[k] || terms.isEmpty())
                    terms.add(new java.util.ArrayList<>());
                terms.get(terms.size() - 1).add((int) mains[k]);
            }
        }
        java.util.List<Integer> durations = new java.util.ArrayList<>();
        if (!compositeBeat) {
            durations.add((int) lowerId);
            java.util.List<Integer> all = new java.util.ArrayList<>();
            for (java.util.List<Integer> group : terms)
                all.addAll(group);
            terms.clear();
            terms.add(all);
        }
        for (short inci = 0; compositeBeat && inci < MOST_COMPOSITE_INCIDENTS; ++inci) {
            CompositeTimeLower lower = new CompositeTimeLower();
            lower.tagValue = ScoreBuilder.COMPOSITE_LOWER;
            if (!Pdk.loadOther(lower, lowerId, inci, 0))
                break;
            for (short main : new short[] {lower.main1, lower.main2, lower.main3})
                if (main > 0)
                    durations.add((int) main);
        }
        java.util.List<int[]> groups = new java.util.ArrayList<>();
        if (terms.isEmpty() || terms.size() != durations.size())
            return groups;
        for (int g = 0; g < terms.size(); ++g) {
            int duration = durations.get(g);
            if (duration <= 0 || (4 * ScoreModel.QUARTER) % duration != 0)
                return new java.util.ArrayList<>();
            int[] group = new int[terms.get(g).size() + 1];
            for (int t = 0; t < terms.get(g).size(); ++t)
                group[t] = terms.get(g).get(t);
            group[group.length - 1] = 4 * ScoreModel.QUARTER / duration;
            groups.add(group);
        }
        return groups;
    }

    static final int MOST_COMPOSITE_INCIDENTS = 16;

    // The measures frozen into one system share the page's width between them, as a file's widths that fit it.
    private static void readFrozenSystems(ScoreModel score) {
        ScoreModel.Page page = score.page;
        if (page == null || score.parts.isEmpty())
            return;
        double unit = (score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT) /
                      (double) ScoreModel.STAFF_TENTHS;
        double room = Math.min(page.width - page.left - page.right, page.width - page.oddLeft - page.oddRight) / unit;
        int measures = score.measureCount();
        for (int m = 1; m <= measures; ++m) {
            FreezeMeasures frozen = new FreezeMeasures();
            frozen.tagValue = ScoreBuilder.FROZEN_MEASURES;
            if (!Pdk.loadOther(frozen, (short) m, (short) 0, 0) || frozen.mode != ScoreBuilder.FROZEN_SYSTEM)
                continue;
            int end = Math.min(measures, frozen.measure - 1);
            if (end <= m || room <= 0)
                continue;
            double width = Math.floor(room / (end - m + 1) * 100) / 100;
            for (ScoreModel.Part part : score.parts)
                for (int b = m; b <= end && b <= part.bars.size(); ++b)
                    part.bars.get(b - 1).width = width;
        }
    }

    // Each rest stands in the first part's bar where it starts, with the count of the measures it holds.
    private static void readMultimeasureRests(ScoreModel score) {
        if (score.parts.isEmpty())
            return;
        short at = 0;
        for (int walked = 0; walked < MOST_RESTS; ++walked) {
            MultimeasureRest rest = new MultimeasureRest();
            rest.tagValue = ScoreBuilder.MULTIMEASURE_REST;
            if (!Pdk.loadOther(rest, at, (short) 0, 1) || rest.cmper <= at)
                return;
            at = rest.cmper;
            int count = rest.stopBefore - rest.cmper;
            for (ScoreModel.Part part : score.parts)
                if (count > 1 && rest.cmper <= part.bars.size())
                    part.bars.get(rest.cmper - 1).multipleRest = Math.min(count, part.bars.size() - rest.cmper + 1);
        }
    }

    // A syllable whose word in its verse text ends with an underscore is extended over the notes that follow.
    private static void readExtensions(ScoreModel.Event event, int entryNumber) {
        for (short inci = 0; inci < MusicXmlReader.MOST_VERSES; ++inci) {
            Lyric syllable = new Lyric();
            syllable.tagValue = ScoreBuilder.VERSE_SYLLABLE;
            if (!Pdk.loadEntryDetail(syllable, entryNumber, inci, 0))
                return;
            String[] words = ScoreReader.verseWords(syllable.rawTextNum);
            if (syllable.syllStr == null || syllable.syll < 1 || syllable.syll > words.length ||
                !words[syllable.syll - 1].endsWith("_"))
                continue;
            String shown = ScoreReader.sungText(syllable.syllStr);
            for (ScoreModel.Syllable sung : event.lyrics.values())
                if (sung.text.equals(shown) || (sung.text + "_").equals(shown))
                    sung.extend = true;
        }
    }

    // The bar's events in the order of the frames' entries (the playback's figures left out, as the model has them);
    // a bar whose entries no longer match its events is left as it is.
    private static void readAccidentals(ScoreModel.Bar bar, int slot, int m, int layers) {
        int index = 0;
        for (int layer = 0; layer < layers; ++layer) {
            Tgf frame = new Tgf();
            frame.ptr = Pdk.loadTgf(frame, (short) ScoreBuilder.SCORE_LIST, (short) slot, (short) m, (short) layer,
                                    true);
            if (frame.ptr == 0)
                continue;
            try {
                for (short i = 0; i < frame.numEntries; ++i) {
                    Entry entry = new Entry();
                    if (!Pdk.getEntry(entry, frame, i) ||
                        (entry.ef & ScoreBuilder.PLAYBACK_FIGURE) == ScoreBuilder.PLAYBACK_FIGURE)
                        continue;
                    if (index >= bar.events.size())
                        return;
                    ScoreModel.Event event = bar.events.get(index++);
                    if (event.start != entry.elldur || event.notated != entry.dura)
                        return;
                    if ((entry.ef & ScoreReader.LYRICS) != 0)
                        readExtensions(event, entry.entnum);
                    int p = 0;
                    for (short n = 0; !event.rest && n < entry.numNotes && n < MusicXmlReader.MOST_NOTES_IN_CHORD;
                         ++n) {
                        Note note = new Note();
                        if (!Pdk.getNote(note, entry.exentry, n))
                            continue;
                        if (p >= event.pitches.size())
                            break;
                        ScoreModel.Pitch pitch = event.pitches.get(p++);
                        if (pitch.percussionKey >= 0)
                            continue;
                        pitch.accidentalShown = (note.flag & ScoreBuilder.ACCIDENTAL_SHOWN) != 0;
                        pitch.accidentalParenthesized = (note.flag & ScoreBuilder.ACCIDENTAL_IN_PARENTHESES) != 0;
                        pitch.accidentalBracketed = (entry.ef & ScoreBuilder.NOTE_DETAILS) != 0 &&
                                                    ScoreReader.bracketedAccidental(entry.entnum, note.noteID);
                        // The score's accidental in square brackets is an editor's.
                        pitch.accidentalEditorial = pitch.accidentalBracketed;
                    }
                }
            } finally {
                Pdk.freeTgf(frame);
            }
        }
    }
}
