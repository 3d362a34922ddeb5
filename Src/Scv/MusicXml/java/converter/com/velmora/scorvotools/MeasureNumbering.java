package com.velmora.scorvotools;

// Where the score shows its measure numbers, as a file's measure-numbering says it ("none", "system" or "measure"):
// read from the measure-number region that covers the first measure, and written into it, in the score's block and
// in the parts' (the region's fonts, enclosures and positions stay as the program made them); a score made without a
// region gets a new score's one where the file wants numbers.
final class MeasureNumbering {
    static final int REGION = 0x534F4D4E;
    // The region's newest record, with its texts in UTF-16.
    static final int REGION_VERSION = 0x11000000;
    // Where a block shows its numbers: on the first measure of each system, every incidence-th measure.
    static final short AT_SYSTEM_START = 0x0040, EVERY_N = 0x0080;
    static final String NONE = "none", SYSTEM = "system", MEASURE = "measure";
    // A walk of the regions stops here whatever the program answers.
    static final int MOST_REGIONS = 32766;
    // A new score's region: over every measure, counted from 1 in decimal digits, on the top staff only, the first
    // measure unnumbered, 44 units above the staff, in the measure numbers' default font.
    static final short NOT_FIRST_MEASURE = 0x0100, TOP_STAFF = 0x2000, ONLY_CHOSEN_STAVES = (short) 0x8000;
    static final short COUNTS_FROM_ONE = 0x0080, DECIMAL = 10, LAST_MEASURE = 32767, ABOVE_STAFF = 44;
    static final short MEASURE_NUMBER_FONT_KIND = 30;

    private MeasureNumbering() {
    }

    // The file's word for a block's flags and incidence; null for a rule the word cannot say (every fifth measure).
    static String wordOf(short flags, short incidence) {
        if ((flags & EVERY_N) != 0 && incidence <= 1)
            return MEASURE;
        if ((flags & AT_SYSTEM_START) != 0)
            return SYSTEM;
        return (flags & EVERY_N) != 0 ? null : NONE;
    }

    // The block's flags for the file's word; the flags as they were for a word the program does not know.
    static short flagsOf(String word, short flags) {
        short kept = (short) (flags & ~(AT_SYSTEM_START | EVERY_N));
        switch (word) {
        case NONE:
            return kept;
        case SYSTEM:
            return (short) (kept | AT_SYSTEM_START);
        case MEASURE:
            return (short) (kept | AT_SYSTEM_START | EVERY_N);
        default:
            return flags;
        }
    }

    // The region over the first measure; null when the score has none.
    static MeasNumberRegion firstRegion() {
        short at = 0;
        for (int walked = 0; walked < MOST_REGIONS; ++walked) {
            MeasNumberRegion region = newRegion();
            if (!Pdk.loadOther(region, at, (short) 0, 1) || region.cmper <= at)
                return null;
            at = region.cmper;
            if (region.startMeas <= 1 && 1 < region.endMeas)
                return region;
        }
        return null;
    }

    // The export: the numbering of the score's block; "none" when no region numbers the first measure. The measures
    // are numbered as the region counts them: from 0 after a pickup.
    static void read(ScoreModel score) {
        MeasNumberRegion region = firstRegion();
        score.measureNumbering = region == null ? NONE : wordOf(region.scoreFlags, region.scoreIncidence);
        int offset = region == null ? 0 : region.offset;
        for (ScoreModel.Part part : score.parts)
            for (int m = 0; offset != 0 && m < part.bars.size(); ++m)
                part.bars.get(m).number = Integer.toString(m + 1 + offset);
    }

    // The number a file gives its first measure where it is a whole number the region can count from (0 for a
    // pickup); 1 otherwise.
    static final int LEAST_FIRST_NUMBER = -999, MOST_FIRST_NUMBER = 9999;

    static int firstNumber(ScoreModel score) {
        if (score.parts.isEmpty() || score.parts.get(0).bars.isEmpty())
            return 1;
        try {
            int number = Integer.parseInt(score.parts.get(0).bars.get(0).number.trim());
            return number >= LEAST_FIRST_NUMBER && number <= MOST_FIRST_NUMBER ? number : 1;
        } catch (NumberFormatException e) {
            return 1;
        }
    }

    // The import: the file's numbering into both blocks of the region, when the file gives one and the score has a
    // region to show it (a new score has one; the fonts and places of numbers are the program's own to choose), and
    // the region counting from the file's first number.
    static void write(ScoreModel score) {
        int offset = firstNumber(score) - 1;
        if (score.measureNumbering == null && offset == 0)
            return;
        MeasNumberRegion region = firstRegion();
        if (region == null) {
            // A score made without one gets a new score's region where the file wants numbers.
            if (score.measureNumbering != null && !score.measureNumbering.equals(NONE))
                region = createRegion(score.measureNumbering);
            if (region != null && offset != 0) {
                region.offset = (short) offset;
                Pdk.saveOther(region);
            }
            return;
        }
        if (score.measureNumbering != null) {
            region.scoreFlags = flagsOf(score.measureNumbering, region.scoreFlags);
            region.partFlags = flagsOf(score.measureNumbering, region.partFlags);
            if (score.measureNumbering.equals(MEASURE)) {
                region.scoreIncidence = 1;
                region.partIncidence = 1;
            }
        }
        region.offset = (short) offset;
        Pdk.saveOther(region);
    }

    private static MeasNumberRegion createRegion(String word) {
        MeasNumberRegion region = newRegion();
        DefaultFontPrefs font = new DefaultFontPrefs();
        font.tagValue = ScoreBuilder.DEFAULT_FONT_PREFS;
        boolean fonts = Pdk.loadPrefs(font, MEASURE_NUMBER_FONT_KIND);
        short flags = flagsOf(word, (short) (NOT_FIRST_MEASURE | TOP_STAFF | ONLY_CHOSEN_STAVES));
        short incidence = (short) (word.equals(MEASURE) ? 1 : 0);
        region.scoreStartFont = region.scoreMultipleFont = region.scoreMmRestFont = fonts ? font.font : 0;
        region.scoreStartSize = region.scoreMultipleSize = region.scoreMmRestSize = fonts ? font.size : 0;
        region.scoreStartEfx = region.scoreMultipleEfx = region.scoreMmRestEfx = fonts ? font.efx : 0;
        region.partStartFont = region.partMultipleFont = region.partMmRestFont = region.scoreStartFont;
        region.partStartSize = region.partMultipleSize = region.partMmRestSize = region.scoreStartSize;
        region.partStartEfx = region.partMultipleEfx = region.partMmRestEfx = region.scoreStartEfx;
        region.scoreStartYdisp = region.scoreMultipleYdisp = region.scoreMmRestYdisp = ABOVE_STAFF;
        region.partStartYdisp = region.partMultipleYdisp = region.partMmRestYdisp = ABOVE_STAFF;
        region.scoreFlags = region.partFlags = flags;
        region.scoreIncidence = region.partIncidence = incidence;
        region.startMeas = 1;
        region.endMeas = LAST_MEASURE;
        region.startChar = '0';
        region.base = DECIMAL;
        region.flag = COUNTS_FROM_ONE;
        region.prefix = "";
        region.suffix = "";
        return Pdk.createOther(region, (short) 0, (short) 0) ? region : null;
    }

    private static MeasNumberRegion newRegion() {
        MeasNumberRegion region = new MeasNumberRegion();
        region.tagValue = REGION;
        region.versionValue = REGION_VERSION;
        region.scoreStartEnclosure = new Enclosure();
        region.scoreMultipleEnclosure = new Enclosure();
        region.partStartEnclosure = new Enclosure();
        region.partMultipleEnclosure = new Enclosure();
        region.enclosure = new Enclosure();
        return region;
    }
}
