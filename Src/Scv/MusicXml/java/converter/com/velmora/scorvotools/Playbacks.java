package com.velmora.scorvotools;

import java.util.Map;

// What a text expression does when the score plays: a dynamics mark sets the key velocity of the notes after it, a
// tempo mark the tempo (its beats a minute and its beat). The definition's flag word holds the kind in its low byte.
final class Playbacks {
    static final int KIND_MASK = 0x00FF;
    static final int TEMPO = 1, KEY_VELOCITY = 2, CONTROLLER = 0xB0;
    // The sustain pedal's controller and its value pressed.
    static final short SUSTAIN_PEDAL = 64, PEDAL_PRESSED = 127;
    // The tempo's second value (the beat) is given.
    static final int SECOND_VALUE = 0x1000;
    // The beats the program plays a tempo by, in its duration units.
    static final int SHORTEST_BEAT = 129, LONGEST_BEAT = 4096;
    // The assignment plays from its place in the measure.
    static final short AT_PLACE = 0x0200;
    // The key velocity of each dynamics mark the file gives no loudness for.
    static final Map<String, Integer> LEVELS = Map.ofEntries(
        Map.entry("pppppp", 5), Map.entry("ppppp", 8), Map.entry("pppp", 10), Map.entry("ppp", 23),
        Map.entry("pp", 36), Map.entry("p", 49), Map.entry("mp", 62), Map.entry("mf", 75), Map.entry("f", 88),
        Map.entry("ff", 101), Map.entry("fff", 114), Map.entry("ffff", 127), Map.entry("fffff", 127),
        Map.entry("ffffff", 127), Map.entry("sf", 101), Map.entry("sfz", 101), Map.entry("sffz", 114),
        Map.entry("fz", 101), Map.entry("rf", 101), Map.entry("rfz", 101), Map.entry("sfp", 49),
        Map.entry("fp", 49), Map.entry("sfpp", 36), Map.entry("pf", 88));

    private Playbacks() {
    }

    static void set(TextExpression definition, ScoreModel.Direction direction) {
        if (MusicXmlReader.isPedalSign(direction)) {
            // The pedal's signs press and release the sustain pedal.
            definition.flag = (short) ((definition.flag & ~KIND_MASK) | CONTROLLER);
            definition.value = (short) (direction.text.equals(MusicXmlReader.PEDAL_DOWN) ? PEDAL_PRESSED : 0);
            definition.auxdata1 = SUSTAIN_PEDAL;
        } else if (direction.kind.equals(ScoreModel.Direction.DYNAMICS)) {
            int velocity = direction.velocity > 0 ? direction.velocity : LEVELS.getOrDefault(direction.text, 0);
            if (velocity > 0) {
                definition.flag = (short) ((definition.flag & ~KIND_MASK) | KEY_VELOCITY);
                definition.value = (short) velocity;
            }
        } else if (direction.kind.equals(ScoreModel.Direction.TEMPO)) {
            // The mark's own beat plays unless the file's tempo differs from it.
            int perMinute = direction.perMinute, beat = direction.beat;
            if (direction.soundTempo > 0 &&
                (perMinute == 0 || Math.round((double) perMinute * beat / ScoreModel.QUARTER) != direction.soundTempo)) {
                perMinute = direction.soundTempo;
                beat = ScoreModel.QUARTER;
            }
            if (beat < SHORTEST_BEAT || beat > LONGEST_BEAT) {
                perMinute = (int) Math.round((double) perMinute * beat / ScoreModel.QUARTER);
                beat = ScoreModel.QUARTER;
            }
            if (perMinute > 0 && perMinute <= MusicXmlReader.MOST_PER_MINUTE) {
                definition.flag = (short) ((definition.flag & ~KIND_MASK) | TEMPO | SECOND_VALUE);
                definition.value = (short) perMinute;
                definition.auxdata1 = (short) beat;
            }
        }
    }

    // The definition's playback back into the marking it shows.
    static void read(TextExpression definition, ScoreModel.Direction direction) {
        int kind = definition.flag & KIND_MASK;
        // Words that press or release the sustain pedal are the pedal's signs.
        if (kind == CONTROLLER && definition.auxdata1 == SUSTAIN_PEDAL &&
            direction.kind.equals(ScoreModel.Direction.WORDS) &&
            direction.text.equals(definition.value == 0 ? MusicXmlReader.PEDAL_UP : MusicXmlReader.PEDAL_DOWN))
            direction.font = MusicXmlReader.PEDAL_FONT;
        if (kind == KEY_VELOCITY && direction.kind.equals(ScoreModel.Direction.DYNAMICS) && definition.value > 0 &&
            definition.value <= 127)
            direction.velocity = definition.value;
        if (kind == TEMPO && direction.kind.equals(ScoreModel.Direction.TEMPO) && definition.value > 0) {
            int beat = (definition.flag & SECOND_VALUE) != 0 && definition.auxdata1 >= SHORTEST_BEAT &&
                               definition.auxdata1 <= LONGEST_BEAT
                           ? definition.auxdata1
                           : ScoreModel.QUARTER;
            direction.soundTempo = (int) Math.round((double) definition.value * beat / ScoreModel.QUARTER);
        }
    }

    // A key velocity as MusicXML's loudness: percents of a forte.
    static String percentOf(int velocity) {
        return String.format(java.util.Locale.ROOT, "%.2f", velocity * 100.0 / MusicXmlReader.FORTE_VELOCITY);
    }
}
