package com.velmora.scorvotools;

// What an export writes beyond the score's notes as the model reads them: the multimeasure rests of the measures,
// the accidentals the notes show whatever the key and the measure say (in parentheses: a courtesy), and the word
// extensions of the syllables the verse texts end with an underscore. The model
// comes from the score's staves, one part each, the parts' ids naming their slots, the events of a bar in the order
// of the frames' entries.
final class ExportRecords {
    static final int MULTIMEASURE_REST = 0x4F025849;
    // A walk of the rests stops here whatever the program answers.
    static final int MOST_RESTS = 32767;

    private ExportRecords() {
    }

    static void read(ScoreModel score) {
        VERSES.clear();
        readMultimeasureRests(score);
        int layers = Math.max(1, Math.min(ScoreBuilder.MOST_LAYERS, Pdk.getPdkMaxLayers()));
        for (ScoreModel.Part part : score.parts) {
            int slot;
            try {
                slot = Integer.parseInt(part.id.substring(1));
            } catch (NumberFormatException | IndexOutOfBoundsException e) {
                continue;
            }
            for (int m = 1; m <= part.bars.size(); ++m)
                readAccidentals(part.bars.get(m - 1), slot, m, layers);
        }
    }

    // Each rest stands in the first part's bar where it starts, with the count of the measures it holds.
    private static void readMultimeasureRests(ScoreModel score) {
        if (score.parts.isEmpty())
            return;
        short at = 0;
        for (int walked = 0; walked < MOST_RESTS; ++walked) {
            MultimeasureRest rest = new MultimeasureRest();
            rest.tagValue = MULTIMEASURE_REST;
            if (!Pdk.loadOther(rest, at, (short) 0, 1) || rest.cmper <= at)
                return;
            at = rest.cmper;
            int count = rest.stopBefore - rest.cmper;
            for (ScoreModel.Part part : score.parts)
                if (count > 1 && rest.cmper <= part.bars.size())
                    part.bars.get(rest.cmper - 1).multipleRest = Math.min(count, part.bars.size() - rest.cmper + 1);
        }
    }

    // The words of each verse text as its syllables stand, by text number.
    private static final java.util.Map<Integer, String[]> VERSES = new java.util.HashMap<>();

    // A syllable whose word in its verse text ends with an underscore is extended over the notes that follow.
    private static void readExtensions(ScoreModel.Event event, int entryNumber) {
        for (short inci = 0; inci < MusicXmlReader.MOST_VERSES; ++inci) {
            Lyric syllable = new Lyric();
            syllable.tagValue = ScoreBuilder.VERSE_SYLLABLE;
            if (!Pdk.loadEntryDetail(syllable, entryNumber, inci, 0))
                return;
            String[] words = VERSES.computeIfAbsent((int) syllable.rawTextNum, number -> {
                RawText verse = new RawText();
                verse.tagValue = ScoreBuilder.VERSE_TEXT;
                if (!Pdk.loadRawText(verse, (short) (int) number, 0) || verse.text == null)
                    return new String[0];
                return verse.text.trim().split("[-\\s]+");
            });
            if (syllable.syllStr == null || syllable.syll < 1 || syllable.syll > words.length ||
                !words[syllable.syll - 1].endsWith("_"))
                continue;
            for (ScoreModel.Syllable sung : event.lyrics.values())
                if (sung.text.equals(syllable.syllStr) || (sung.text + "_").equals(syllable.syllStr))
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
                    }
                }
            } finally {
                Pdk.freeTgf(frame);
            }
        }
    }
}
