package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.Map;

// Which notes of one voice of a staff measure show an accidental, as the drawing decides it: a note shows one where
// its alteration differs from the last one its staff line and octave had in the measure (the key's at the start),
// and an altered note shows it again after a note tied over from before that showed none. A note tied from the one
// before shows none; a note whose accidental the score shows or hides whatever the rules say keeps that.
final class DrawnAccidentals {
    // The alteration a staff line and octave had last (against the key) and whether that note showed it.
    private static final class Slot {
        final int alteration;
        boolean shown;

        Slot(int alteration, boolean shown) {
            this.alteration = alteration;
            this.shown = shown;
        }
    }

    private final Map<Integer, Slot> slots = new HashMap<>();
    // The last note asked about shows its accidental by the rules alone.
    boolean byRule;

    // Whether a note shows an accidental: its steps from middle C, its alteration against the key, whether it is
    // tied from the note before, and whether the score shows its accidental whatever the rules say.
    boolean shows(int steps, int alteration, boolean tiedFromBefore, boolean forced) {
        boolean rule = false;
        Slot slot = slots.get(steps);
        if (slot != null) {
            if (slot.alteration != alteration) {
                rule = true;
                if (alteration != 0)
                    slots.put(steps, slot = new Slot(alteration, false));
                else
                    slots.remove(steps);
            } else if (alteration != 0 && !slot.shown) {
                rule = true;
            }
        } else if (alteration != 0) {
            rule = true;
            slots.put(steps, slot = new Slot(alteration, false));
        }
        byRule = rule && !tiedFromBefore;
        boolean shown = forced || byRule;
        if (slot != null && slots.get(steps) == slot && rule)
            slot.shown = shown;
        return shown;
    }
}
