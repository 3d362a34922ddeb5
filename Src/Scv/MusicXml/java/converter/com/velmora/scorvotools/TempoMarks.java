package com.velmora.scorvotools;

import java.util.Iterator;
import java.util.List;

// One tempo mark a point of a part: files repeat a metronome mark in directions of their own at one point (once a
// staff, or once for each layer they were written from) and give its words ("Andante") in another direction there.
// The copies are one mark, and the words above the staff at its point (words, or a tempo word that only sets the
// tempo) are its words, before the metronome mark,
// unless the file places them at a height of their own that is not the mark's.
final class TempoMarks {
    // Words this far from a metronome mark's height (program units: a staff space and a half) stand beside it.
    static final int MOST_HEIGHT_APART = 36;
    private TempoMarks() {
    }

    // The directions of one measure of a part, in time order.
    static void join(List<ScoreModel.Direction> directions) {
        for (int i = 0; i < directions.size(); ++i) {
            ScoreModel.Direction kept = directions.get(i);
            if (!isMetronome(kept))
                continue;
            for (Iterator<ScoreModel.Direction> later = directions.listIterator(i + 1); later.hasNext();) {
                ScoreModel.Direction other = later.next();
                if (other.start != kept.start)
                    break;
                if (isMetronome(other) && other.beat == kept.beat && other.perMinute == kept.perMinute &&
                    (other.text.isEmpty() || kept.text.isEmpty() || other.text.equals(kept.text))) {
                    takeWords(kept, other);
                    kept.soundTempo = kept.soundTempo > 0 ? kept.soundTempo : other.soundTempo;
                    // The mark stands where the copy of the highest staff stands.
                    if (other.staff < kept.staff) {
                        kept.staff = other.staff;
                        kept.y = other.y;
                        kept.yOffset = other.yOffset;
                        kept.below = other.below;
                    }
                    later.remove();
                }
            }
        }
        for (int i = 0; i < directions.size(); ++i) {
            ScoreModel.Direction words = directions.get(i);
            boolean tempoWords = words.kind.equals(ScoreModel.Direction.TEMPO) && words.perMinute == 0;
            if (!(words.kind.equals(ScoreModel.Direction.WORDS) || tempoWords) || words.below || words.text.isEmpty())
                continue;
            ScoreModel.Direction mark = bareMetronomeAt(directions, words);
            if (mark == null)
                continue;
            takeWords(mark, words);
            // The metronome mark's tempo plays; the words' where it gives none.
            mark.soundTempo = mark.soundTempo > 0 ? mark.soundTempo : words.soundTempo;
            directions.remove(i--);
        }
    }

    private static boolean isMetronome(ScoreModel.Direction direction) {
        return direction.kind.equals(ScoreModel.Direction.TEMPO) && direction.perMinute > 0;
    }

    // The metronome mark without words of the words' point and staff.
    private static ScoreModel.Direction bareMetronomeAt(List<ScoreModel.Direction> directions,
                                                        ScoreModel.Direction words) {
        for (ScoreModel.Direction mark : directions)
            if (mark.start == words.start && mark.staff == words.staff && isMetronome(mark) && mark.text.isEmpty() &&
                (words.y == ScoreModel.NO_PLACE ||
                 (mark.y != ScoreModel.NO_PLACE && Math.abs(words.y - mark.y) <= MOST_HEIGHT_APART)))
                return mark;
        return null;
    }

    private static void takeWords(ScoreModel.Direction mark, ScoreModel.Direction from) {
        if (!mark.text.isEmpty() || from.text.isEmpty())
            return;
        mark.text = from.text;
        mark.font = from.font;
    }
}
