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
