package com.velmora.scorvotools;

// What an export writes beyond the score's notes as the model reads them: the multimeasure rests of the measures,
// and the accidentals the notes show whatever the key and the measure say (in parentheses: a courtesy). The model
// comes from the score's staves, one part each, the parts' ids naming their slots, the events of a bar in the order
// of the frames' entries.
final class ExportRecords {
    static final int MULTIMEASURE_REST = 0x4F025849;
    // A walk of the rests stops here whatever the program answers.
    static final int MOST_RESTS = 32767;

    private ExportRecords() {
    }

    static void read(ScoreModel score) {
        readMultimeasureRests(score);
        int layers = Math.max(1, Math.min(ScoreBuilder.MOST_LAYERS, Pdk.getPdkMaxLayers()));
        for (ScoreModel.Part part : score.parts) {
            int slot;
            try {
                slot = Integer.parseInt(part.id.substring(1));
            } catch (NumberFormatException | IndexOutOfBoundsException e) {
                continue;
            }
            if (part.percussion)
                continue;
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
                    int p = 0;
                    for (short n = 0; !event.rest && n < entry.numNotes && n < MusicXmlReader.MOST_NOTES_IN_CHORD;
                         ++n) {
                        Note note = new Note();
                        if (!Pdk.getNote(note, entry.exentry, n))
                            continue;
                        if (p >= event.pitches.size())
                            break;
                        ScoreModel.Pitch pitch = event.pitches.get(p++);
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
