package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.List;

// Chord fretboards: MusicXML's frame as the document's fretboard of the chord's group (its suffix, or the group of
// chords without one), taken from the group's items where one already shows the diagram for the chord's root.
final class Frames {
    static final int FRETBOARD = 0x64746662, FRET_GROUP = 0x534F6667, FRETBOARD_PREFS = 0x70664642;
    // A group's items are keyed by their number; each holds a diagram for each of the twelve roots.
    static final int ROOTS_AN_ITEM = 16, MOST_ITEMS = 256;
    static final int MOST_CELLS = 64, MOST_FRET_SPACES = 63;
    // The group of chords without a suffix, uppercase and lowercase roots.
    static final int NO_SUFFIX = 0xFFFE, NO_SUFFIX_LOWERCASE = 0xFFFD;
    // The chord's words: show its fretboard, its root in lowercase; the fretboard word's font fretboard and item.
    static final int SHOW_FRETBOARD = 0x4000, LOWERCASE = 0x8000, FONT_FRETBOARD = 0x8000, ITEM_MASK = 0x7FFF;
    static final int CAPO_ON = 0x0040, CAPO_FRET = 0x003F;
    // A cell's word: string in bits 11-15, fret space in bits 0-10 (0 the row above the grid); its marks and
    // finger (bits 13-15).
    static final int STRING_SHIFT = 11, FRET_MASK = 0x07FF, DOT = 1, OPEN = 2, MUTED = 4, MARKS = 0x1FFF,
                     FINGER_SHIFT = 13, THUMB = 5;
    // The diagram's flags: entered by a user, started above the nut (the fret number shown).
    static final short EDITED = 1, ABOVE_NUT = 4;
    static final String IMPORTED_NAME = "MusicXML";

    private Frames() {
    }

    // MusicXML's fingering of a frame note: 1-4, and the thumb as T; 0 for none or another text.
    static int finger(String text) {
        if (text.equals("T") || text.equals("t"))
            return THUMB;
        if (text.length() == 1 && text.charAt(0) >= '1' && text.charAt(0) <= '4')
            return text.charAt(0) - '0';
        return 0;
    }

    static String fingerText(int finger) {
        return finger == THUMB ? "T" : Integer.toString(finger);
    }

    // The fretboard's root index: A is 0 up to G sharp 11.
    static int rootIndex(int step, int alter, int capo) {
        return Math.floorMod(ScoreModel.naturalSemitones(step) + alter - capo + 3, 12);
    }

    // The diagram as the program stores it: a dot for each fretted note, a circle for each open string, a cross
    // on each string neither a note nor a barre plays; a barre rests on the line above its fret's space.
    static Fretboard record(ScoreModel.Frame frame) {
        List<short[]> cells = new ArrayList<>();
        boolean[] played = new boolean[frame.strings + 1];
        for (int[] note : frame.notes) {
            int space = note[1] == 0 ? 0 : note[1] - frame.firstFret + 1;
            int marks = note[1] == 0 ? OPEN : DOT;
            cells.add(new short[] {(short) (note[0] << STRING_SHIFT | space),
                                   (short) (marks | note[2] << FINGER_SHIFT)});
            played[note[0]] = true;
        }
        for (int[] barre : frame.barres)
            for (int string = barre[0]; string <= barre[1]; ++string)
                played[string] = true;
        for (int string = 1; string <= frame.strings; ++string)
            if (!played[string])
                cells.add(new short[] {(short) (string << STRING_SHIFT), MUTED});
        Fretboard record = new Fretboard();
        record.tagValue = FRETBOARD;
        record.numFrets = (short) frame.frets;
        record.fretNum = (short) frame.firstFret;
        record.fretFlags = (short) (EDITED | (frame.firstFret > 1 ? ABOVE_NUT : 0));
        record.numFretCells = (short) cells.size();
        record.cellLocation = new short[cells.size()];
        record.cellFingItems = new short[cells.size()];
        for (int i = 0; i < cells.size(); ++i) {
            record.cellLocation[i] = cells.get(i)[0];
            record.cellFingItems[i] = cells.get(i)[1];
        }
        record.numFretBarres = (short) frame.barres.size();
        record.barreFret = new short[frame.barres.size()];
        record.barreStrings = new short[frame.barres.size()];
        for (int i = 0; i < frame.barres.size(); ++i) {
            int[] barre = frame.barres.get(i);
            record.barreFret[i] = (short) (barre[2] - frame.firstFret);
            record.barreStrings[i] = (short) (barre[0] << 8 | barre[1]);
        }
        return record;
    }

    // The frame of a stored diagram on an instrument of so many strings; marks the frame cannot hold (crosses,
    // custom marks, fingers under the grid) are left out, as are cells and barres off the diagram.
    static ScoreModel.Frame frame(Fretboard record, int strings) {
        ScoreModel.Frame frame = new ScoreModel.Frame();
        frame.strings = strings;
        frame.frets = Math.max(1, Math.min(MOST_FRET_SPACES, record.numFrets));
        frame.firstFret = Math.max(1, Math.min(Tablature.MOST_FRETS, record.fretNum));
        int cells = Math.min(Math.min(record.numFretCells, record.cellLocation.length), record.cellFingItems.length);
        for (int i = 0; i < cells && frame.notes.size() < MOST_CELLS; ++i) {
            int location = record.cellLocation[i] & 0xFFFF, items = record.cellFingItems[i] & 0xFFFF;
            int string = location >> STRING_SHIFT, space = location & FRET_MASK, finger = items >> FINGER_SHIFT;
            if (string < 1 || string > strings || finger > THUMB)
                continue;
            if (space == 0 && (items & OPEN) != 0)
                frame.notes.add(new int[] {string, 0, 0});
            else if (space >= 1 && space <= frame.frets && (items & DOT) != 0)
                frame.notes.add(new int[] {string, space + frame.firstFret - 1, finger});
        }
        int barres = Math.min(Math.min(record.numFretBarres, record.barreFret.length), record.barreStrings.length);
        for (int i = 0; i < barres && frame.barres.size() < MOST_CELLS; ++i) {
            int lower = (record.barreStrings[i] >> 8) & 0xFF, higher = record.barreStrings[i] & 0xFF;
            int fret = record.barreFret[i] + frame.firstFret;
            if (lower >= 1 && lower < higher && higher <= strings && record.barreFret[i] >= 0 &&
                record.barreFret[i] < frame.frets)
                frame.barres.add(new int[] {lower, higher, fret});
        }
        return frame;
    }

    // Two diagrams show the same frame when their first fret, played strings with their frets and fingers, and
    // barres agree in any order (the marks a frame cannot hold, such as a cross on an unplayed string, aside).
    static boolean same(Fretboard a, Fretboard b, int strings) {
        ScoreModel.Frame x = frame(a, strings), y = frame(b, strings);
        return x.firstFret == y.firstFret && sorted(x.notes).equals(sorted(y.notes)) &&
            sorted(x.barres).equals(sorted(y.barres));
    }

    private static List<String> sorted(List<int[]> values) {
        List<String> texts = new ArrayList<>();
        for (int[] value : values)
            texts.add(java.util.Arrays.toString(value));
        java.util.Collections.sort(texts);
        return texts;
    }

    // The group a chord's fretboards come from.
    static short group(short suffix, short showPlay) {
        if (suffix != 0)
            return suffix;
        return (short) ((showPlay & LOWERCASE) != 0 ? NO_SUFFIX_LOWERCASE : NO_SUFFIX);
    }

    static FretGroup loadItem(short group, int item) {
        FretGroup found = new FretGroup();
        found.tagValue = FRET_GROUP;
        return Pdk.loadOther(found, group, (short) item, 0) ? found : null;
    }

    static Fretboard loadDiagram(short group, int item, int root) {
        Fretboard found = new Fretboard();
        found.tagValue = FRETBOARD;
        return Pdk.loadDetail(found, group, (short) (item * ROOTS_AN_ITEM + root), (short) 0, 0) ? found : null;
    }

    // The strings of an item's instrument.
    static int strings(FretGroup item) {
        return Tablature.openKeys(item.fretInstID).length;
    }

    // The item of the chord's group that shows the frame for its root: one whose diagram for the root shows the
    // frame (the document's library's own diagram where it does), else the first of the converter's own items
    // lacking that root, else a new item of the converter's own on an instrument of the frame's strings (the
    // document's own where it has as many). -1 when the document refuses the records.
    static int item(short group, int root, ScoreModel.Frame frame, short instrument) {
        Fretboard wanted = record(frame);
        int free = -1, items = 0;
        for (; items < MOST_ITEMS; ++items) {
            FretGroup item = loadItem(group, items);
            if (item == null)
                break;
            if (strings(item) != frame.strings)
                continue;
            Fretboard stored = loadDiagram(group, items, root);
            if (stored != null && same(stored, wanted, frame.strings))
                return items;
            if (stored == null && free < 0 && item.name != null && item.name.equals(IMPORTED_NAME))
                free = items;
        }
        int target = free;
        if (target < 0) {
            if (items >= MOST_ITEMS)
                return -1;
            FretGroup item = new FretGroup();
            item.tagValue = FRET_GROUP;
            item.fretInstID = instrumentFor(frame.strings, instrument);
            item.name = IMPORTED_NAME;
            if (!Pdk.createOther(item, group, (short) items))
                return -1;
            target = items;
        }
        return Pdk.createDetail(wanted, group, (short) (target * ROOTS_AN_ITEM + root), (short) 0) ? target : -1;
    }

    // The document's default instrument where it has the strings; else one of the program's tuning made for them
    // (strings beyond its six a fourth below the last).
    private static short instrumentFor(int strings, short instrument) {
        if (Tablature.openKeys(instrument).length == strings)
            return instrument;
        FretInstrument made = new FretInstrument();
        made.tagValue = Tablature.tagOf(strings);
        made.noOfStrings = (short) strings;
        made.noOfFrets = Tablature.IMPORTED_FRETS;
        made.name = IMPORTED_NAME;
        made.stringTuning = new short[Tablature.MOST_STRINGS];
        int last = Tablature.DEFAULT_TUNING[Tablature.DEFAULT_TUNING.length - 1];
        for (int s = 0; s < strings; ++s)
            made.stringTuning[s] = (short) Math.max(0, s < Tablature.DEFAULT_TUNING.length
                                                           ? Tablature.DEFAULT_TUNING[s]
                                                           : last - 5 * (s - Tablature.DEFAULT_TUNING.length + 1));
        return Pdk.createOther(made, ScoreBuilder.CHOOSE_NUMBER, (short) 0) ? made.cmper : instrument;
    }
}
