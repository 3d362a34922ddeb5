package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// The score's staff groups as an export writes them: a brace over staves whose later ones have no name of their own
// (a piano's) is one part of those staves; every other group is a group of the part list, with its sign, names and
// bar lines. The model comes from the score's staves, one part each, the parts' ids naming their slots.
final class ExportGroups {
    // A part holds at most this many staves.
    static final int MOST_PART_STAVES = 4;

    private ExportGroups() {
    }

    static void read(ScoreModel score) {
        int staves = Math.max(0, Pdk.countInstruments((short) ScoreBuilder.SCORE_LIST));
        Map<Integer, Integer> slotOfStaff = new HashMap<>();
        for (int slot = 1; slot <= staves; ++slot)
            slotOfStaff.put((int) Pdk.slotToInst((short) slot, (short) ScoreBuilder.SCORE_LIST), slot);
        Map<Integer, ScoreModel.Part> partOfSlot = new HashMap<>();
        for (ScoreModel.Part part : score.parts)
            partOfSlot.put(slotOf(part), part);
        List<GroupSpec> found = new ArrayList<>();
        for (int number = 1; number < ScoreBuilder.MOST_GROUP_NUMBERS; ++number) {
            GroupSpec spec = new GroupSpec();
            spec.tagValue = ScoreBuilder.STAFF_GROUP;
            if (Pdk.loadDetail(spec, (short) ScoreBuilder.SCORE_LIST, (short) number, (short) 0, 0))
                found.add(spec);
        }
        // The widest group first: an outer group starts before the groups it holds.
        List<int[]> ranges = new ArrayList<>();
        List<GroupSpec> groups = new ArrayList<>();
        for (GroupSpec spec : found) {
            Integer top = slotOfStaff.get((int) spec.startInst), bottom = slotOfStaff.get((int) spec.endInst);
            if (top == null || bottom == null || bottom < top)
                continue;
            int at = 0;
            while (at < ranges.size() && (ranges.get(at)[0] < top ||
                                          (ranges.get(at)[0] == top && ranges.get(at)[1] >= bottom)))
                ++at;
            ranges.add(at, new int[] {top, bottom});
            groups.add(at, spec);
        }
        // Parts first (the innermost brace of unnamed staves), then the groups of the parts that are left.
        List<Integer> joined = new ArrayList<>();
        for (int g = groups.size() - 1; g >= 0; --g) {
            int[] range = ranges.get(g);
            if (groups.get(g).bracID == ScoreBuilder.BRACKET_PIANO && joins(range, partOfSlot)) {
                join(score, range, partOfSlot, groups.get(g));
                joined.add(g);
            }
        }
        for (int g = 0; g < groups.size(); ++g) {
            if (joined.contains(g))
                continue;
            GroupSpec spec = groups.get(g);
            ScoreModel.Part first = partOfSlot.get(ranges.get(g)[0]), last = lastPart(ranges.get(g), partOfSlot);
            if (first == null || last == null)
                continue;
            ScoreModel.Group group = new ScoreModel.Group();
            group.symbol = symbolOf(spec.bracID);
            group.name = blockText(spec.fullNameID);
            group.abbreviation = blockText(spec.abrvNameID);
            group.barline = (spec.flag & ScoreBuilder.BARLINES_THROUGH_GROUP) != 0;
            group.first = first.id;
            group.last = last.id;
            score.groups.add(group);
        }
    }

    private static int slotOf(ScoreModel.Part part) {
        try {
            return Integer.parseInt(part.id.substring(1));
        } catch (NumberFormatException | IndexOutOfBoundsException e) {
            return -1;
        }
    }

    // The staves of one instrument: a few, each still a part of its own, the later ones without names, none a
    // tablature staff.
    private static boolean joins(int[] range, Map<Integer, ScoreModel.Part> partOfSlot) {
        if (range[1] == range[0] || range[1] - range[0] >= MOST_PART_STAVES)
            return false;
        for (int slot = range[0]; slot <= range[1]; ++slot) {
            ScoreModel.Part part = partOfSlot.get(slot);
            if (part == null || part.staves != 1 || part.tuning != null ||
                (slot > range[0] && (!part.name.isEmpty() || !part.abbreviation.isEmpty())))
                return false;
        }
        return true;
    }

    // The later staves' music goes into the first part as its staves 2 up.
    private static void join(ScoreModel score, int[] range, Map<Integer, ScoreModel.Part> partOfSlot,
                             GroupSpec spec) {
        ScoreModel.Part part = partOfSlot.get(range[0]);
        part.partSymbol = ScoreModel.Group.BRACE;
        part.partBarline = (spec.flag & ScoreBuilder.BARLINES_THROUGH_GROUP) != 0;
        if (part.name.isEmpty())
            part.name = blockText(spec.fullNameID);
        if (part.abbreviation.isEmpty())
            part.abbreviation = blockText(spec.abrvNameID);
        for (int slot = range[0] + 1; slot <= range[1]; ++slot) {
            ScoreModel.Part other = partOfSlot.remove(slot);
            int staff = ++part.staves;
            if (other.staffDistances.containsKey(ScoreModel.EVERY_STAFF))
                part.staffDistances.put(staff, other.staffDistances.get(ScoreModel.EVERY_STAFF));
            if (other.staffLines.containsKey(1))
                part.staffLines.put(staff, other.staffLines.get(1));
            for (int m = 0; m < part.bars.size() && m < other.bars.size(); ++m) {
                ScoreModel.Bar bar = part.bars.get(m), from = other.bars.get(m);
                // Each staff's voices are numbered after the staff before it's, so that a voice that crosses to
                // another staff stays its own.
                for (ScoreModel.Event event : from.events) {
                    event.staff = staff;
                    event.voice = Integer.toString(voiceNumber(event.voice) + ScoreBuilder.MOST_LAYERS * (staff - 1));
                }
                bar.events.addAll(from.events);
                // A staff of a key of its own names it, and the first staff its own beside it.
                if (from.fifths != null && bar.fifths != null &&
                    (!from.fifths.equals(bar.fifths) || from.mode != bar.mode)) {
                    bar.staffKeys.putIfAbsent(1, new int[] {bar.fifths, bar.mode});
                    bar.staffKeys.put(staff, new int[] {from.fifths, from.mode});
                }
                ScoreModel.Clef clef = from.clefs.get(1);
                if (clef != null)
                    bar.clefs.put(staff, clef);
                for (ScoreModel.ClefChange change : from.clefChanges)
                    change.staff = staff;
                bar.clefChanges.addAll(from.clefChanges);
                bar.clefChanges.sort((a, b) -> Integer.compare(a.start, b.start));
                for (ScoreModel.Direction direction : from.directions)
                    direction.staff = staff;
                bar.directions.addAll(from.directions);
                for (ScoreModel.Harmony harmony : from.harmonies)
                    harmony.staff = staff;
                bar.harmonies.addAll(from.harmonies);
            }
            score.parts.remove(other);
        }
    }

    private static int voiceNumber(String voice) {
        try {
            return Integer.parseInt(voice);
        } catch (NumberFormatException e) {
            return 1;
        }
    }

    private static ScoreModel.Part lastPart(int[] range, Map<Integer, ScoreModel.Part> partOfSlot) {
        for (int slot = range[1]; slot >= range[0]; --slot)
            if (partOfSlot.containsKey(slot))
                return partOfSlot.get(slot);
        return null;
    }

    static String symbolOf(short bracket) {
        switch (bracket) {
        case ScoreBuilder.BRACKET_PLAIN:
            return ScoreModel.Group.LINE;
        case ScoreBuilder.BRACKET_BEAKED:
            return ScoreModel.Group.BRACKET;
        case ScoreBuilder.BRACKET_PIANO:
            return ScoreModel.Group.BRACE;
        case ScoreBuilder.BRACKET_DESK:
            return ScoreModel.Group.SQUARE;
        default:
            return ScoreModel.Group.NONE;
        }
    }

    // A text block's text without its style commands; "" for none.
    private static String blockText(short number) {
        TextBlock block = new TextBlock();
        block.tagValue = ScoreBuilder.TEXT_BLOCK;
        RawText text = new RawText();
        text.tagValue = ScoreBuilder.BLOCK_TEXT;
        if (number > 0 && Pdk.loadOther(block, number, (short) 0, 0) && block.textID > 0 &&
            Pdk.loadRawText(text, block.textID, 0) && text.text != null)
            return CaretTexts.toPlain(text.text);
        return "";
    }
}
