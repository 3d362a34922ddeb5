package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.List;

// The file's pages as the layout made them, balanced: where the program's spacing needs more room than the file's
// pages give, a file page runs onto a page of its own that holds a system or two after a full one. The file's page
// breaks then give way and the systems run on from page to page; a last page that would hold less than half of the
// page before it takes systems from that page, unless a page break of the file starts it. Later systems show the parts' abbreviated names: the file shows
// the full names once, on the first system.
final class PageBalance {
    // The staff system's flag that shows the abbreviated names where a page break would show the full ones.
    static final short ABBREVIATED_NAMES = 0x2000;

    private PageBalance() {
    }

    // The layout of the imported score balanced, given the pages the file's breaks make.
    // The layout runs again only where names or breaks changed.
    static void balance(int filePages, int measures) {
        if (evenSystems(measures))
            Pdk.updateLayout((short) 1, false);
        boolean changed = systemsPerPage().size() > filePages && dropPageBreaks(measures);
        if (abbreviateLaterNames() | changed)
            Pdk.updateLayout((short) 1, false);
        List<Integer> pages = systemsPerPage();
        int lastPageStart = firstSystemOfPage(pages.size());
        int moved = startsAtPageBreak(lastPageStart) ? 0 : systemsToMove(pages);
        if (moved > 0 && breakPageAt(lastPageStart - moved)) {
            abbreviateLaterNames();
            Pdk.updateLayout((short) 1, false);
        }
        // The systems the layouts made since.
        if (abbreviateLaterNames())
            Pdk.updateLayout((short) 1, false);
    }

    // The first measure of each system, in order.
    static List<Integer> systemStarts() {
        List<Integer> starts = new ArrayList<>();
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        for (short number = 1; number > 0 && Pdk.loadOther(system, number, (short) 0, 0); ++number)
            if (system.mestart > 0)
                starts.add((int) system.mestart);
        return starts;
    }

    // Where the file's system (between its breaks) is too wide for a line and the layout runs it onto a line that
    // holds less than half of the line before, its measures are spread evenly over its lines, as engravers break
    // it, each line then holding no more than the first did. The even breaks stay only where the layout makes no more
    // systems with them; whether they stay.
    static boolean evenSystems(int measures) {
        List<Integer> starts = systemStarts();
        List<int[]> breaks = evenBreaks(starts, measures, PageBalance::breaksSystem);
        if (breaks.isEmpty())
            return false;
        for (int[] run : breaks)
            for (int m = run[0] + 1; m < run[1]; ++m)
                setSystemBreak(m, run[2] > 0 && isEvenStart(run, m));
        Pdk.updateLayout((short) 1, false);
        if (systemStarts().size() <= starts.size())
            return true;
        for (int[] run : breaks)
            for (int m = run[0] + 1; m < run[1]; ++m)
                setSystemBreak(m, false);
        return true;
    }

    // The runs of measures that a break of the file starts and the next ends ({first, after the last, lines}) whose
    // lines the layout fills unevenly: the last holds less than half of the one before.
    static List<int[]> evenBreaks(List<Integer> starts, int measures, java.util.function.IntPredicate fileBreak) {
        List<int[]> runs = new ArrayList<>();
        for (int i = 0; i < starts.size();) {
            int j = i + 1;
            while (j < starts.size() && !fileBreak.test(starts.get(j)))
                ++j;
            int lines = j - i;
            int end = j < starts.size() ? starts.get(j) : measures + 1;
            if (lines >= 2) {
                int last = end - starts.get(j - 1), before = starts.get(j - 1) - starts.get(j - 2);
                if (2 * last < before)
                    runs.add(new int[] {starts.get(i), end, lines});
            }
            i = j;
        }
        return runs;
    }

    // Whether the measure starts a line when the run's measures are spread evenly over its lines, the longer lines
    // first.
    static boolean isEvenStart(int[] run, int measure) {
        int count = run[1] - run[0], lines = run[2], at = 0;
        for (int line = 0; line < lines - 1; ++line) {
            at += count / lines + (line < count % lines ? 1 : 0);
            if (run[0] + at == measure)
                return true;
        }
        return false;
    }

    // Whether the measure starts a system by a break of the file's (a system or a page break).
    private static boolean breaksSystem(int measure) {
        MeasureSpec spec = new MeasureSpec();
        spec.tagValue = ScoreBuilder.MEASURE_SPEC;
        return measure <= 1 || measure > Short.MAX_VALUE || !Pdk.loadOther(spec, (short) measure, (short) 0, 0) ||
               (spec.meflag & ScoreBuilder.NEW_SYSTEM) != 0 || (spec.newflag & ScoreBuilder.NEW_PAGE) != 0;
    }

    private static void setSystemBreak(int measure, boolean on) {
        MeasureSpec spec = new MeasureSpec();
        spec.tagValue = ScoreBuilder.MEASURE_SPEC;
        if (measure < 2 || measure > Short.MAX_VALUE || !Pdk.loadOther(spec, (short) measure, (short) 0, 0))
            return;
        short flags = (short) (on ? spec.meflag | ScoreBuilder.NEW_SYSTEM : spec.meflag & ~ScoreBuilder.NEW_SYSTEM);
        if (flags != spec.meflag) {
            spec.meflag = flags;
            Pdk.saveOther(spec);
        }
    }

    // The systems of each page that holds music, in page order.
    static List<Integer> systemsPerPage() {
        List<Integer> firsts = new ArrayList<>();
        PageSpec page = new PageSpec();
        page.tagValue = ScoreBuilder.PAGE_SPEC;
        for (short number = 1; number > 0 && Pdk.loadOther(page, number, (short) 0, 0); ++number)
            if (page.stavestr > 0)
                firsts.add((int) page.stavestr);
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        int last = 0;
        for (short number = 1; number > 0 && Pdk.loadOther(system, number, (short) 0, 0); ++number)
            if (system.mestart > 0)
                last = number;
        List<Integer> sizes = new ArrayList<>();
        for (int i = 0; i < firsts.size(); ++i)
            sizes.add(Math.max(0, (i + 1 < firsts.size() ? firsts.get(i + 1) : last + 1) - firsts.get(i)));
        return sizes;
    }

    // The systems a last page holding less than half of the page before it takes from that page: as many as even
    // the two out, the page before keeping at least as many as the last.
    static int systemsToMove(List<Integer> pages) {
        if (pages.size() < 2)
            return 0;
        int before = pages.get(pages.size() - 2), last = pages.get(pages.size() - 1);
        return 2 * last < before ? (before - last) / 2 : 0;
    }

    private static int firstSystemOfPage(int page) {
        PageSpec spec = new PageSpec();
        spec.tagValue = ScoreBuilder.PAGE_SPEC;
        for (short number = 1, shown = 0; number > 0 && Pdk.loadOther(spec, number, (short) 0, 0); ++number)
            if (spec.stavestr > 0 && ++shown == page)
                return spec.stavestr;
        return 0;
    }

    // The measures' page breaks taken away, each leaving the file's system break; whether there were any.
    private static boolean dropPageBreaks(int measures) {
        boolean dropped = false;
        MeasureSpec spec = new MeasureSpec();
        spec.tagValue = ScoreBuilder.MEASURE_SPEC;
        for (short m = 2; m > 0 && m <= measures; ++m)
            if (Pdk.loadOther(spec, m, (short) 0, 0) && (spec.newflag & ScoreBuilder.NEW_PAGE) != 0) {
                spec.newflag = (short) (spec.newflag & ~ScoreBuilder.NEW_PAGE);
                spec.meflag = (short) (spec.meflag | ScoreBuilder.NEW_SYSTEM);
                Pdk.saveOther(spec);
                dropped = true;
            }
        return dropped;
    }

    // Whether the system starts at a page break (of the file's, which the balance keeps).
    private static boolean startsAtPageBreak(int number) {
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        MeasureSpec first = new MeasureSpec();
        first.tagValue = ScoreBuilder.MEASURE_SPEC;
        return number > 1 && Pdk.loadOther(system, (short) number, (short) 0, 0) && system.mestart > 0 &&
               Pdk.loadOther(first, system.mestart, (short) 0, 0) && (first.newflag & ScoreBuilder.NEW_PAGE) != 0;
    }

    // A page break at the first measure of the system.
    private static boolean breakPageAt(int number) {
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        if (number <= 1 || !Pdk.loadOther(system, (short) number, (short) 0, 0) || system.mestart <= 1)
            return false;
        MeasureSpec spec = new MeasureSpec();
        spec.tagValue = ScoreBuilder.MEASURE_SPEC;
        if (!Pdk.loadOther(spec, system.mestart, (short) 0, 0))
            return false;
        spec.newflag = (short) (spec.newflag | ScoreBuilder.NEW_PAGE);
        return Pdk.saveOther(spec);
    }

    // Every system after the first shows the abbreviated names; whether one that starts a page after a break, which
    // showed the full ones, now shows them.
    private static boolean abbreviateLaterNames() {
        boolean shown = false;
        StaffSystemSpec system = new StaffSystemSpec();
        system.tagValue = ScoreBuilder.STAFF_SYSTEM;
        for (short number = 2; number > 0 && Pdk.loadOther(system, number, (short) 0, 0); ++number)
            if ((system.staveflag & ABBREVIATED_NAMES) == 0) {
                system.staveflag = (short) (system.staveflag | ABBREVIATED_NAMES);
                Pdk.saveOther(system);
                shown |= startsAtPageBreak(number);
            }
        return shown;
    }
}
