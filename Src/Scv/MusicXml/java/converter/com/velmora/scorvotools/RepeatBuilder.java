package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.List;

// The repeats of a score model as the records playback follows: each backward repeat jumps back to the forward
// repeat before it (or the start) while its passes are below its count, or every time it is reached inside an
// ending; each ending names the passes that take it and the ending that follows it, so a pass that is not its own
// goes on to the next ending. The program's repeat commands make the same records.
final class RepeatBuilder {
    static final int BACKWARD_REPEAT = 0x4F024252;
    static final int ENDING = 0x534F4553;
    // The measure's repeat flag of an ending (at its first measure, and at the backward repeat that closes it,
    // which then draws the bracket's end).
    static final int ENDING_FLAG = 0x0002;
    // Pass conditions (bits 10-11) and jump modes (bits 4-6) of the records' flag words.
    static final int ALWAYS_JUMP = 0, JUMP_ON_PASS = 1, JUMP_BELOW_PASS = 2;
    static final int PASS_SHIFT = 10, MODE_SHIFT = 4, MODE_MASK = 0x0070, PASS_MASK = 0x0C00;
    static final int AUTOMATIC_TARGET = 0, TO_MEASURE = 1, NO_NEXT_ENDING = 5;
    // An ending's bracket and the repeat that closes it show over the system's top staff, as engravers draw them:
    // not over every staff, where they would run through the music of the staff above.
    static final int TOP_STAFF_ONLY = 0x0002;
    static final short DEFAULT_TIMES = 2;
    // A new ending's text stands this far from its bracket.
    static final short ENDING_TEXT_OFFSET = 24;

    // One ending: its first and last measure (1 up) and its passes.
    static final class Span {
        int first, last;
        List<Integer> passes;
    }

    private RepeatBuilder() {
    }

    // The endings of the measures (the lead part's bars): each runs from its start to the measure that closes it,
    // to its backward repeat, or to the measure before the next ending, whichever comes first.
    static List<Span> endings(List<ScoreModel.Bar> bars) {
        List<Span> found = new ArrayList<>();
        for (int m = 0; m < bars.size(); ++m) {
            if (bars.get(m).endingPasses.isEmpty())
                continue;
            Span span = new Span();
            span.first = m + 1;
            span.passes = bars.get(m).endingPasses;
            int last = m;
            while (last + 1 < bars.size() && bars.get(last).endingClose.isEmpty() && !bars.get(last).repeatBackward &&
                   bars.get(last + 1).endingPasses.isEmpty())
                ++last;
            span.last = last + 1;
            found.add(span);
            m = last;
        }
        return found;
    }

    static Span spanOf(List<Span> spans, int measure) {
        for (Span span : spans)
            if (span.first <= measure && measure <= span.last)
                return span;
        return null;
    }

    // The records of the measures' repeats; the measures already hold their repeat bar lines.
    static void write(List<ScoreModel.Bar> bars) {
        List<Span> spans = endings(bars);
        // A backward repeat with no forward repeat since the repeated section before it goes back to where that
        // section ended, as musicians read it (the program's own rule would go back to the start or to an earlier
        // forward repeat).
        int sectionStart = 1, lastForward = 0;
        for (int m = 1; m <= bars.size(); ++m) {
            ScoreModel.Bar bar = bars.get(m - 1);
            if (bar.repeatForward)
                lastForward = m;
            Span span = spanOf(spans, m);
            if (bar.repeatBackward) {
                boolean inEnding = span != null;
                boolean ownTarget = sectionStart > 1 && lastForward < sectionStart;
                BackwardRepeat back = new BackwardRepeat();
                back.tagValue = BACKWARD_REPEAT;
                back.actuate = bar.repeatTimes > 0 ? (short) bar.repeatTimes : DEFAULT_TIMES;
                back.target = ownTarget ? (short) sectionStart : 0;
                back.flag = (short) (((inEnding ? ALWAYS_JUMP : JUMP_BELOW_PASS) << PASS_SHIFT) |
                                     ((ownTarget ? TO_MEASURE : AUTOMATIC_TARGET) << MODE_SHIFT) |
                                     (inEnding ? TOP_STAFF_ONLY : 0));
                if (Pdk.createOther(back, (short) m, (short) 0) && inEnding)
                    addFlag(m, ENDING_FLAG);
                if (!inEnding)
                    sectionStart = m + 1;
            }
            // The music after the last ending of a row is a section of its own.
            if (span != null && span.last == m && spanOf(spans, m + 1) == null)
                sectionStart = m + 1;
        }
        for (int i = 0; i < spans.size(); ++i) {
            Span span = spans.get(i);
            Span next = i + 1 < spans.size() ? spans.get(i + 1) : null;
            boolean followed = next != null && next.first == span.last + 1;
            boolean closedByRepeat = bars.get(span.last - 1).repeatBackward;
            EndingRepeat ending = new EndingRepeat();
            ending.tagValue = ENDING;
            ending.nextEnd = followed ? (short) next.first : 0;
            // The last ending of a row, with no repeat of its own, names no next ending.
            int mode = followed || closedByRepeat ? AUTOMATIC_TARGET : NO_NEXT_ENDING;
            ending.flag = (short) ((JUMP_ON_PASS << PASS_SHIFT) | (mode << MODE_SHIFT) | TOP_STAFF_ONLY);
            ending.textPos = ending.textLine = ENDING_TEXT_OFFSET;
            ending.numTotalPasses = (short) span.passes.size();
            ending.multiTotalPasses = new short[span.passes.size()];
            for (int p = 0; p < span.passes.size(); ++p)
                ending.multiTotalPasses[p] = (short) (int) span.passes.get(p);
            if (Pdk.createOther(ending, (short) span.first, (short) 0))
                addFlag(span.first, ENDING_FLAG);
        }
    }

    static void addFlag(int measure, int flag) {
        MeasureSpec spec = new MeasureSpec();
        spec.tagValue = ScoreBuilder.MEASURE_SPEC;
        if (Pdk.loadOther(spec, (short) measure, (short) 0, 0)) {
            spec.meflag = (short) (spec.meflag | flag);
            Pdk.saveOther(spec);
        }
    }

    // The repeats of the current document back into the bars (one part's, the measures' own flags read already):
    // the passes of each ending, where it closes and how, and the counts of the backward repeats.
    static void read(List<ScoreModel.Bar> bars, int[] flags) {
        for (int m = 1; m <= bars.size(); ++m) {
            ScoreModel.Bar bar = bars.get(m - 1);
            if (bar.repeatBackward) {
                BackwardRepeat back = new BackwardRepeat();
                back.tagValue = BACKWARD_REPEAT;
                if (Pdk.loadOther(back, (short) m, (short) 0, 0) &&
                    ((back.flag & PASS_MASK) >> PASS_SHIFT) == JUMP_BELOW_PASS && back.actuate != DEFAULT_TIMES &&
                    back.actuate > 0 && back.actuate <= MusicXmlReader.MOST_PASSES)
                    bar.repeatTimes = back.actuate;
            }
            if ((flags[m] & ENDING_FLAG) == 0)
                continue;
            EndingRepeat ending = new EndingRepeat();
            ending.tagValue = ENDING;
            if (!Pdk.loadOther(ending, (short) m, (short) 0, 0) || ending.multiTotalPasses == null)
                continue;
            StringBuilder number = new StringBuilder();
            for (int p = 0; p < ending.multiTotalPasses.length && p < ending.numTotalPasses; ++p) {
                int pass = ending.multiTotalPasses[p];
                if (pass < 1 || pass > MusicXmlReader.MOST_PASSES || bar.endingPasses.contains(pass))
                    continue;
                bar.endingPasses.add(pass);
                number.append(number.length() > 0 ? ", " : "").append(pass);
            }
            bar.ending = number.toString();
        }
        // An ending closes at its backward repeat, with a hook; one without a repeat shows over its first measure.
        for (Span span : endings(bars)) {
            boolean repeats = bars.get(span.last - 1).repeatBackward;
            bars.get((repeats ? span.last : span.first) - 1).endingClose = repeats ? "stop" : "discontinue";
        }
    }
}
