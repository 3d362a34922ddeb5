package com.velmora.scorvotools;

// A staff's lines as the staff spec holds them: fewer than five lines stand round the middle line of a staff of five
// (a single line on it), as custom lines of the staff record's line mask; more than five as a plain count from the top line.
final class StaffLines {
    // The mask's bit of a five-line staff's top line, its middle line's index, and where the mask's low and high
    // parts stand in the staff record's two words (the low word's bit 0 switches the custom lines on).
    static final int TOP_LINE_BIT = 11, MIDDLE_LINE = 2, LOW_SHIFT = 5, HIGH_SHIFT = 11, CUSTOM_LINES = 0x0001;
    static final int STANDARD = MusicXmlReader.STANDARD_STAFF_LINES;

    private StaffLines() {
    }

    static void set(StaffSpec spec, int lines) {
        if (lines >= STANDARD) {
            spec.topLines = 0;
            spec.botLines = (short) lines;
            return;
        }
        int mask = 0;
        for (int line = MIDDLE_LINE - (lines - 1) / 2, n = 0; n < lines; ++line, ++n)
            mask |= 1 << (TOP_LINE_BIT + line);
        spec.topLines = (short) (((mask << LOW_SHIFT) | CUSTOM_LINES) & 0xFFFF);
        spec.botLines = (short) (mask >> HIGH_SHIFT);
    }

    // The staff record's line count (five for a staff of the usual lines).
    static int of(StaffSpec spec) {
        if ((spec.topLines & CUSTOM_LINES) == 0)
            return spec.botLines > 0 ? spec.botLines : STANDARD;
        int mask = (((spec.botLines & 0xFFFF) << HIGH_SHIFT) | ((spec.topLines & 0xFFFF) >> LOW_SHIFT));
        return Integer.bitCount(mask);
    }
}
