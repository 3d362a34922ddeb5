package com.velmora.scorvotools;

import java.util.List;

// The clefs of a staff measure whose clef changes inside it: the frame holder names a clef list (its flag says so
// and its clef word holds the list's number), whose elements are the clef at the measure's start and each change at
// its place, as the program's clef tool keeps them.
final class ClefLists {
    static final int CLEF_LIST = 0x6F744345;
    static final short HOLDER_CLEF_LIST = 0x0400;
    // A change stands this far before the note at its place.
    static final short CHANGE_OFFSET = -45;
    // The lists of a document and the elements of one list a read walks at most.
    static final int MOST_LISTS = 32767, MOST_ELEMENTS = 64;

    private short next = 1;

    // A new list of the measure's clefs; its number, 0 when the program took none.
    short write(ScoreModel.Clef start, List<ScoreModel.ClefChange> changes) {
        while (next > 0 && next < MOST_LISTS && exists(next))
            ++next;
        if (next <= 0 || next >= MOST_LISTS)
            return 0;
        short list = next++;
        if (!element(list, (short) 0, start, 0, (short) 0))
            return 0;
        short inci = 1;
        for (ScoreModel.ClefChange change : changes)
            if (element(list, inci, change.clef, change.start, CHANGE_OFFSET))
                ++inci;
        return list;
    }

    private static boolean exists(short list) {
        ClefElement probe = new ClefElement();
        probe.tagValue = CLEF_LIST;
        return Pdk.loadOther(probe, list, (short) 0, 0);
    }

    private static boolean element(short list, short inci, ScoreModel.Clef clef, int start, short offset) {
        ClefElement element = new ClefElement();
        element.tagValue = CLEF_LIST;
        element.clef = Clefs.index(clef);
        element.clefMdur = (short) Math.min(start, Short.MAX_VALUE);
        element.offset = offset;
        return Pdk.createOther(element, list, inci);
    }

    // The clefs of a holder that names a list into the bar (its first staff): the clef at the start and the
    // changes; the clef in effect at the measure's end, or -1 when the list cannot be read.
    static int read(Gfhold holder, ScoreModel.Bar bar) {
        int last = -1;
        for (short inci = 0; inci < MOST_ELEMENTS; ++inci) {
            ClefElement element = new ClefElement();
            element.tagValue = CLEF_LIST;
            if (!Pdk.loadOther(element, holder.clef, inci, 0))
                break;
            if (inci == 0 || element.clefMdur <= 0) {
                bar.clefs.put(1, Clefs.of(element.clef));
            } else {
                ScoreModel.ClefChange change = new ScoreModel.ClefChange();
                change.start = element.clefMdur;
                change.clef = Clefs.of(element.clef);
                bar.clefChanges.add(change);
            }
            last = element.clef;
        }
        return last;
    }
}
