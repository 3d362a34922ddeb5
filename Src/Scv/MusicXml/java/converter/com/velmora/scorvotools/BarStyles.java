package com.velmora.scorvotools;

import java.util.Map;

// The styles of the bar line that closes a measure: MusicXML's names and the style the measure's flag word holds
// in its bits 4-7.
final class BarStyles {
    static final int MASK = 0x00F0;
    static final int NONE = 0x00, NORMAL = 0x10, DOUBLE = 0x20, DASHED = 0x30, THICK = 0x40, FINAL = 0x50, TICK = 0x60;
    // Nothing is kept for the plain style; "none" is a style of its own.
    private static final Map<String, Integer> BY_NAME = Map.of("light-light", DOUBLE, "dashed", DASHED, "dotted",
                                                               DASHED, "heavy", THICK, "heavy-heavy", THICK,
                                                               "light-heavy", FINAL, "tick", TICK, "none", 0x100);
    private static final Map<Integer, String> NAMES = Map.of(DOUBLE, "light-light", DASHED, "dashed", THICK, "heavy",
                                                             FINAL, "light-heavy", TICK, "tick", NONE, "none");

    private BarStyles() {
    }

    // The flag word's style of a name (none as 0x100); 0 for the plain style and names of no style.
    static int byName(String name) {
        return BY_NAME.getOrDefault(name, 0);
    }

    // The style bits for a measure's flag word: the named style, else the plain one.
    static int flagBits(String name) {
        int style = byName(name);
        return style == 0 ? NORMAL : style & MASK;
    }

    // The name of the style a flag word holds; empty for the plain and the default styles.
    static String nameOf(int flags) {
        return NAMES.getOrDefault(flags & MASK, "");
    }
}
