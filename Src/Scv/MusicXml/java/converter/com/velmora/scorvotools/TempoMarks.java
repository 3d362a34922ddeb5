package com.velmora.scorvotools;

import java.util.Iterator;
import java.util.List;

// One tempo mark a point: files repeat a metronome mark in directions of their own at one point (once a staff, once
// a part, or once for each layer they were written from) and give its words ("Andante") in another direction there.
// The copies are one mark, and the words above the staff at its point (words, or a tempo word that only sets the
// tempo) are its words, before the metronome mark, unless the file places them at a height of their own that is not
// the mark's.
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

    // A tempo mark that a later part repeats at the same point (each part of a file carries the score's tempo) is the
    // score's one mark, shown by the first part that has it; the copy's words go to it where it has none.
    static void joinAcrossParts(List<ScoreModel.Part> parts) {
        for (int later = 1; later < parts.size(); ++later)
            for (int m = 0; m < parts.get(later).bars.size(); ++m)
                for (Iterator<ScoreModel.Direction> copies = parts.get(later).bars.get(m).directions.iterator();
                     copies.hasNext();) {
                    ScoreModel.Direction copy = copies.next();
                    if (!copy.kind.equals(ScoreModel.Direction.TEMPO) || copy.below)
                        continue;
                    ScoreModel.Direction kept = earlierMark(parts, later, m, copy);
                    if (kept == null)
                        continue;
                    takeWords(kept, copy);
                    copies.remove();
                }
    }

    // The tempo mark of a part before the given one at the copy's measure and point that the copy repeats.
    private static ScoreModel.Direction earlierMark(List<ScoreModel.Part> parts, int part, int measure,
                                                    ScoreModel.Direction copy) {
        for (int earlier = 0; earlier < part; ++earlier) {
            if (measure >= parts.get(earlier).bars.size())
                continue;
            for (ScoreModel.Direction mark : parts.get(earlier).bars.get(measure).directions)
                if (mark.kind.equals(ScoreModel.Direction.TEMPO) && !mark.below && mark.start == copy.start &&
                    mark.perMinute == copy.perMinute && (copy.perMinute == 0 || mark.beat == copy.beat) &&
                    (copy.text.isEmpty() || mark.text.isEmpty() || copy.text.equals(mark.text)) &&
                    (copy.perMinute > 0 || copy.text.equals(mark.text)))
                    return mark;
        }
        return null;
    }

    // A pickup's metronome mark without words, given again with its words at the first beat of the next measure, is
    // one mark: over the pickup, with the words.
    static void joinOverPickup(ScoreModel.Part part) {
        if (part.bars.size() < 2 || !isPickup(part.bars.get(0)))
            return;
        for (ScoreModel.Direction early : part.bars.get(0).directions) {
            if (!isMetronome(early) || !early.text.isEmpty())
                continue;
            for (Iterator<ScoreModel.Direction> next = part.bars.get(1).directions.iterator(); next.hasNext();) {
                ScoreModel.Direction later = next.next();
                if (later.start == 0 && isMetronome(later) && later.beat == early.beat &&
                    later.perMinute == early.perMinute && !later.text.isEmpty() && later.staff == early.staff) {
                    takeWords(early, later);
                    next.remove();
                    break;
                }
            }
        }
    }

    // A first measure that holds less than its meter.
    private static boolean isPickup(ScoreModel.Bar bar) {
        if (bar.beats == null || bar.beatType == null || bar.beatType <= 0)
            return false;
        int reached = 0;
        for (ScoreModel.Event event : bar.events)
            reached = Math.max(reached, event.start + event.actual);
        return reached > 0 && reached < (long) bar.beats * ScoreModel.QUARTER * 4 / bar.beatType;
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
