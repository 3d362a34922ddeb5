package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Octave lines: the notes under one are written an octave or two from where they sound. The model holds the
// sounding notes, as a MusicXML file does; the program holds the written ones under an octave shape of the measures,
// which plays them where they sound.
final class OctaveLines {
    // The program's shape types of the lines, and the octaves each line's notes sound above their written place.
    static final short OCTAVE_DOWN = 4, OCTAVE_UP = 5, TWO_OCTAVES_DOWN = 20, TWO_OCTAVES_UP = 21;
    private static final Map<Short, Integer> OCTAVES_OF_TYPE =
        Map.of(OCTAVE_DOWN, -1, OCTAVE_UP, 1, TWO_OCTAVES_DOWN, -2, TWO_OCTAVES_UP, 2);
    static final int MOST_OCTAVES = 2;
    // A line's height above the staff's top line where the file gives none: above the staff, or below it, and at
    // least this far from the written notes under it.
    static final short ABOVE = 40, BELOW = -144;
    static final int NOTE_CLEARANCE = 2 * ScoreBuilder.LINE_SPACE;
    // A staff's steps (half its line space), its top line above its bottom one, and the steps from middle C of the
    // note on which a clef of each sign stands.
    static final int STEP = ScoreBuilder.LINE_SPACE / 2, LINES = 5;
    private static final Map<String, Integer> CLEF_NOTES = Map.of("G", 4, "F", -4, "C", 0);

    private OctaveLines() {
    }

    // The octaves a MusicXML size names (8 one octave, 15 two); 0 for a size the program has no line of.
    static int octavesOfSize(int size) {
        int octaves = (size - 1) / 7;
        return size > 1 && (size - 1) % 7 == 0 && octaves <= MOST_OCTAVES ? octaves : 0;
    }

    static int sizeOf(int octaves) {
        return 7 * Math.abs(octaves) + 1;
    }

    // The octaves of a shape type's line; 0 for a shape of another kind.
    static int octavesOf(short type) {
        return OCTAVES_OF_TYPE.getOrDefault(type, 0);
    }

    static short typeOf(int octaves) {
        for (Map.Entry<Short, Integer> kind : OCTAVES_OF_TYPE.entrySet())
            if (kind.getValue() == octaves)
                return kind.getKey();
        return OCTAVE_UP;
    }

    // One line of a part: its staff of the part, its start and end (bar index and place in the bar; the notes from
    // the start up to the end are under it), its octaves and its height.
    static final class Span {
        int staff, octaves, y;
        int fromBar, from, toBar, to;

        boolean covers(int bar, int at) {
            return (bar > fromBar || (bar == fromBar && at >= from)) && (bar < toBar || (bar == toBar && at < to));
        }
    }

    // The lines of a part: each start paired with the next stop of its staff and number; a line never stopped, or
    // stopped where it starts, is none.
    static List<Span> spans(ScoreModel.Part part) {
        List<Span> found = new ArrayList<>();
        Map<String, Span> open = new HashMap<>();
        for (int m = 0; m < part.bars.size(); ++m)
            for (ScoreModel.Direction edge : part.bars.get(m).directions) {
                if (!edge.kind.equals(ScoreModel.Direction.OCTAVE))
                    continue;
                int staff = Math.max(1, Math.min(edge.staff, part.staves));
                String key = staff + "/" + edge.number;
                if (!edge.stops) {
                    Span span = new Span();
                    span.staff = staff;
                    span.octaves = edge.octaves;
                    span.y = edge.y;
                    span.fromBar = m;
                    span.from = edge.start;
                    open.put(key, span);
                    continue;
                }
                Span span = open.remove(key);
                if (span == null || (m == span.fromBar && edge.start <= span.from))
                    continue;
                span.toBar = m;
                span.to = edge.start;
                found.add(span);
            }
        return found;
    }

    // Moves the notes under the part's lines by the lines' octaves times sign: -1 to the written notes, 1 back to
    // the sounding ones. A percussion staff's notes stand where their instruments do.
    static void move(ScoreModel.Part part, List<Span> spans, int sign) {
        if (part.percussion)
            return;
        for (Span span : spans)
            for (int m = span.fromBar; m <= span.toBar; ++m)
                for (ScoreModel.Event event : part.bars.get(m).events)
                    if (event.staff == span.staff && span.covers(m, event.start))
                        for (ScoreModel.Pitch pitch : event.pitches)
                            ScoreModel.movePitch(pitch, 7 * span.octaves * sign, 12 * span.octaves * sign);
    }

    // Each line as an octave shape of the measures on its staff (staves: the staff of each staff number), over the
    // written notes.
    static void write(ScoreModel.Part part, List<Span> spans, short[] staves) {
        for (Span span : spans) {
            SmartShape line = new SmartShape();
            line.tagValue = ScoreBuilder.SMART_SHAPE;
            line.shapeType = typeOf(span.octaves);
            line.flag = MarkingBuilder.LEVEL_SHAPE_FLAGS;
            short staff = staves[Math.min(span.staff, staves.length) - 1];
            // The line ends just after its last note starts: it plays that note at its octave and is drawn to it,
            // not on to the next one.
            int[] last = lastNote(part, span);
            line.startTermSeg = ScoreBuilder.term(new int[] {staff, span.fromBar + 1, span.from});
            line.endTermSeg = ScoreBuilder.term(new int[] {staff, last[0] + 1, last[1]});
            short height = (short) (span.y != ScoreModel.NO_PLACE ? span.y : clearHeight(part, span));
            line.startTermSeg.endPtAdj.yoffset = height;
            line.endTermSeg.endPtAdj.yoffset = height;
            line.fullCtlPtAdj = new SsCtlPtAdj();
            if (Pdk.createOther(line, ScoreBuilder.CHOOSE_NUMBER, (short) 0))
                ScoreBuilder.markMeasures(line.cmper, span.fromBar + 1, span.toBar + 1);
        }
    }

    // Where a line's shape ends: just after the start of the last note under it ({bar index, place}); its own end
    // when it covers none.
    static int[] lastNote(ScoreModel.Part part, Span span) {
        int[] last = {span.toBar, span.to};
        boolean found = false;
        for (int m = span.fromBar; m <= span.toBar && m < part.bars.size(); ++m)
            for (ScoreModel.Event event : part.bars.get(m).events)
                if (event.staff == span.staff && !event.grace && span.covers(m, event.start) &&
                    (!found || m > last[0] || (m == last[0] && event.start + 1 > last[1]))) {
                    last = new int[] {m, event.start + 1};
                    found = true;
                }
        return last;
    }

    // A line above the staff clear of its highest written note, one below clear of its lowest, as the clef at its
    // start places them.
    static int clearHeight(ScoreModel.Part part, Span span) {
        ScoreModel.Clef clef = new ScoreModel.Clef();
        for (int m = 0; m <= span.fromBar; ++m)
            clef = part.bars.get(m).clefs.getOrDefault(span.staff, clef);
        int topLine = CLEF_NOTES.getOrDefault(clef.sign, CLEF_NOTES.get("G")) + 2 * (LINES - clef.line) +
                      7 * clef.octaveChange;
        boolean above = span.octaves > 0;
        int height = above ? ABOVE : BELOW;
        for (int m = span.fromBar; m <= span.toBar; ++m)
            for (ScoreModel.Event event : part.bars.get(m).events)
                if (event.staff == span.staff && span.covers(m, event.start))
                    for (ScoreModel.Pitch pitch : event.pitches) {
                        int note = (pitch.fromMiddleC() - topLine) * STEP;
                        height = above ? Math.max(height, note + NOTE_CLEARANCE)
                                       : Math.min(height, note - NOTE_CLEARANCE);
                    }
        return height;
    }

    // An octave shape of the measures as its two edges, numbered as the part's lines go; false for another shape.
    static boolean read(SmartShape shape, ScoreModel.Part part, int number) {
        int octaves = octavesOf(shape.shapeType);
        if (octaves == 0 || part == null ||
            (shape.flag & ScoreBuilder.SHAPE_ON_ENTRIES) == ScoreBuilder.SHAPE_ON_ENTRIES ||
            shape.startTermSeg == null || shape.endTermSeg == null || shape.startTermSeg.endPt == null ||
            shape.endTermSeg.endPt == null)
            return false;
        SsEndPt start = shape.startTermSeg.endPt, end = shape.endTermSeg.endPt;
        if (start.meas < 1 || end.meas < start.meas || end.meas > part.bars.size())
            return false;
        int y = shape.startTermSeg.endPtAdj != null ? shape.startTermSeg.endPtAdj.yoffset : ScoreModel.NO_PLACE;
        part.bars.get(start.meas - 1).directions.add(edge(octaves, false, number, start.mdurOrEntry, y));
        // A line that ends just after a note's start stops where that note ends.
        ScoreModel.Bar bar = part.bars.get(end.meas - 1);
        int stop = end.mdurOrEntry;
        for (ScoreModel.Event event : bar.events)
            if (!event.grace && event.start == end.mdurOrEntry - 1)
                stop = Math.max(stop, event.start + event.actual);
        bar.directions.add(edge(octaves, true, number, stop, y));
        return true;
    }

    private static ScoreModel.Direction edge(int octaves, boolean stops, int number, int start, int y) {
        ScoreModel.Direction edge = new ScoreModel.Direction();
        edge.kind = ScoreModel.Direction.OCTAVE;
        edge.octaves = octaves;
        edge.stops = stops;
        edge.number = number;
        edge.start = Math.max(0, start);
        edge.below = octaves < 0;
        edge.y = y;
        return edge;
    }
}
