package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Segno, coda, D.C., D.S., Fine and To Coda as the program's text repeats: a definition for each look (the sign in
// the music font, or the words), and at each measure an assignment that playback follows, as the Repeat tool makes
// them. The signs do not jump; a jump goes to the measure of its sign.
final class TextJumps {
    static final int TEXT_REPEAT = 0x534F5255;
    static final int TEXT_REPEAT_STYLE = 0x534F5253;
    static final int TEXT_REPEAT_TEXT = 0x6F735254;
    // The measure's flag for text repeats.
    static final int TEXT_REPEATS_FLAG = 0x0001;
    // The assignment's flag word: shown on the top staff, the jump mode (bits 4-6), its target a measure, the pass
    // condition (bits 10-11).
    static final int TOP_STAFF_ONLY = 0x0002, TARGET_IS_MEASURE = 0x0080;
    static final int MODE_SHIFT = 4, MODE_MASK = 0x0070, PASS_SHIFT = 10;
    static final int TO_MEASURE = 1, RELATIVE = 2, TO_TEXT_REPEAT = 3, STOP = 4, INACTIVE = 5;
    static final int ON_PASS = 1;
    // The definition's look: right-justified words, the signs at the measure's left in the music font.
    static final short LEFT = 0, RIGHT = 1;
    static final short SIGN_SIZE = 24, WORDS_SIZE = 12;
    static final String WORDS_FONT = "Times New Roman";
    // The music font's segno and coda, at the symbol page of its map.
    static final String SEGNO_SIGN = symbol('%'), CODA_SIGN = symbol('\u00DE');
    // A text repeat stands this far above the staff, as the Repeat tool places one.
    static final short HEIGHT = 72;
    // The room one sign takes beside the next, and one line of words above the next.
    static final short SIGN_STEP = 84, WORDS_STEP = 54;
    static final int MOST_IN_MEASURE = 8;
    // The placeholder a definition's words may end with: the target's text.
    static final String TARGET_PLACEHOLDER = " #";
    static final String[] SIGNS = {ScoreModel.Jump.SEGNO, ScoreModel.Jump.CODA};

    // Whether the words name a jump: its abbreviation (its two letters, each with its full stop, white space between
    // them allowed) or its name, in either case, alone or followed by white space and more words on the line.
    private static boolean namesJump(String words, char first, char second, String name) {
        if (TextScan.startsWithAscii(words, 0, name) && TextScan.endsOrSpaceAndLine(words, name.length()))
            return true;
        if (first == 0 || !TextScan.startsWithAscii(words, 0, first + "."))
            return false;
        int at = TextScan.skipSpace(words, 2);
        return TextScan.startsWithAscii(words, at, second + ".") && TextScan.endsOrSpaceAndLine(words, at + 2);
    }

    private TextJumps() {
    }

    private static String symbol(char code) {
        return String.valueOf((char) (Articulations.SYMBOL_PAGE + code));
    }

    // A definition's text with the music font's 8-bit codes at the symbol page, as they are drawn.
    private static String symbols(String text) {
        return text.length() == 1 && text.charAt(0) < Articulations.SYMBOL_PAGE ? symbol(text.charAt(0)) : text;
    }

    // The jump a direction's sound plays, or that its words name (files that leave out the sound); null for none.
    static ScoreModel.Jump jumpOf(XmlElement sound, String words) {
        ScoreModel.Jump jump = new ScoreModel.Jump();
        if (sound != null && sound.getAttribute("dacapo").equals("yes")) {
            jump.kind = ScoreModel.Jump.DA_CAPO;
        } else if (sound != null && sound.hasAttribute("dalsegno")) {
            jump.kind = ScoreModel.Jump.DAL_SEGNO;
            jump.name = sound.getAttribute("dalsegno");
        } else if (sound != null && sound.hasAttribute("tocoda")) {
            jump.kind = ScoreModel.Jump.TO_CODA;
            jump.name = sound.getAttribute("tocoda");
        } else if (sound != null && sound.hasAttribute("fine")) {
            jump.kind = ScoreModel.Jump.FINE;
        } else if (namesJump(words, 'd', 'c', "da capo")) {
            jump.kind = ScoreModel.Jump.DA_CAPO;
        } else if (namesJump(words, 'd', 's', "dal segno")) {
            jump.kind = ScoreModel.Jump.DAL_SEGNO;
        } else if (namesJump(words, (char) 0, (char) 0, "to coda")) {
            jump.kind = ScoreModel.Jump.TO_CODA;
        } else if (words.length() == 4 && TextScan.startsWithAscii(words, 0, "fine")) {
            jump.kind = ScoreModel.Jump.FINE;
        } else {
            return null;
        }
        jump.text = words.isEmpty() ? defaultWords(jump.kind) : words;
        return jump;
    }

    // A sign of the file, named by its sound (a sound's segno or coda alone marks the place too).
    static ScoreModel.Jump sign(String kind, XmlElement sound) {
        ScoreModel.Jump sign = new ScoreModel.Jump();
        sign.kind = kind;
        sign.name = sound != null && sound.hasAttribute(kind) ? sound.getAttribute(kind) : kind;
        return sign;
    }

    static void add(ScoreModel.Bar bar, ScoreModel.Jump jump) {
        if (jump != null && bar.jumps.size() < MOST_IN_MEASURE)
            bar.jumps.add(jump);
    }

    private static String defaultWords(String kind) {
        switch (kind) {
        case ScoreModel.Jump.DA_CAPO:
            return "D.C.";
        case ScoreModel.Jump.DAL_SEGNO:
            return "D.S.";
        case ScoreModel.Jump.TO_CODA:
            return "To Coda";
        default:
            return "Fine";
        }
    }

    // The text repeats of the measures (the lead part's bars).
    static void write(List<ScoreModel.Bar> bars) {
        Map<String, Short> definitions = new HashMap<>();
        for (int m = 1; m <= bars.size(); ++m) {
            boolean placed = false;
            // The signs of a measure stand side by side from its left, its words one above the other at its right.
            int signs = 0, words = 0;
            for (ScoreModel.Jump jump : bars.get(m - 1).jumps) {
                TextRepeat assignment = new TextRepeat();
                assignment.tagValue = TEXT_REPEAT;
                assignment.vertPos = HEIGHT;
                if (jump.isSign())
                    assignment.horzPos = (short) (SIGN_STEP * signs++);
                else
                    assignment.vertPos = (short) (HEIGHT + WORDS_STEP * words++);
                assignment.repnum = definition(definitions, jump);
                int mode = INACTIVE, pass = 0;
                switch (jump.kind) {
                case ScoreModel.Jump.DA_CAPO:
                    mode = TO_MEASURE;
                    assignment.target = 1;
                    assignment.actuate = (short) arrivals(bars, m);
                    break;
                case ScoreModel.Jump.DAL_SEGNO: {
                    // Without its sign the jump goes to the start, as a D.C. does.
                    int target = signMeasure(bars, ScoreModel.Jump.SEGNO, jump.name, m, false);
                    mode = TO_MEASURE;
                    assignment.target = (short) (target > 0 ? target : 1);
                    assignment.actuate = (short) arrivals(bars, m);
                    break;
                }
                case ScoreModel.Jump.TO_CODA: {
                    int target = signMeasure(bars, ScoreModel.Jump.CODA, jump.name, m, true);
                    if (target > 0) {
                        mode = TO_MEASURE;
                        assignment.target = (short) target;
                        assignment.actuate = (short) (arrivals(bars, m) + 1);
                    }
                    break;
                }
                case ScoreModel.Jump.FINE:
                    mode = STOP;
                    assignment.actuate = (short) (arrivals(bars, m) + 1);
                    break;
                default:
                    break;
                }
                if (mode != INACTIVE)
                    pass = ON_PASS;
                assignment.flag = (short) (TOP_STAFF_ONLY | (mode << MODE_SHIFT) | (pass << PASS_SHIFT) |
                                           (mode == TO_MEASURE ? TARGET_IS_MEASURE : 0));
                if (assignment.repnum != 0 &&
                    Pdk.createOther(assignment, (short) m, ScoreBuilder.CHOOSE_NUMBER))
                    placed = true;
            }
            if (placed)
                RepeatBuilder.addFlag(m, TEXT_REPEATS_FLAG);
        }
    }

    // How often the performance reaches the measure before a jump takes it back: as often as the repeated section
    // it stands in plays (once in an ending, which one pass takes), else once.
    static int arrivals(List<ScoreModel.Bar> bars, int measure) {
        if (RepeatBuilder.spanOf(RepeatBuilder.endings(bars), measure) != null)
            return 1;
        for (int m = measure; m <= bars.size(); ++m) {
            ScoreModel.Bar bar = bars.get(m - 1);
            if (m > measure && bar.repeatForward)
                return 1;
            if (bar.repeatBackward)
                return bar.repeatTimes > 0 ? bar.repeatTimes : RepeatBuilder.DEFAULT_TIMES;
        }
        return 1;
    }

    // The measure of the sign of that name; without one of the name, the nearest sign of the kind before the jump
    // (a segno) or after it (a coda); 0 for none.
    private static int signMeasure(List<ScoreModel.Bar> bars, String kind, String name, int from, boolean after) {
        int nearest = 0;
        for (int m = 1; m <= bars.size(); ++m)
            for (ScoreModel.Jump sign : bars.get(m - 1).jumps) {
                if (!sign.kind.equals(kind))
                    continue;
                if (!name.isEmpty() && sign.name.equals(name))
                    return m;
                if (after ? m > from && nearest == 0 : m <= from)
                    nearest = m;
            }
        return nearest;
    }

    // One definition for each look.
    private static short definition(Map<String, Short> definitions, ScoreModel.Jump jump) {
        String text = jump.kind.equals(ScoreModel.Jump.SEGNO)  ? SEGNO_SIGN
                      : jump.kind.equals(ScoreModel.Jump.CODA) ? CODA_SIGN
                                                               : jump.text;
        Short known = definitions.get(jump.isSign() + "/" + text);
        if (known != null)
            return known;
        TextRepeatStyle style = new TextRepeatStyle();
        style.tagValue = TEXT_REPEAT_STYLE;
        style.font = (short) Math.max(0, Pdk.fontNameToNum(jump.isSign() ? Articulations.MUSIC_FONT_NAME : WORDS_FONT));
        style.size = jump.isSign() ? SIGN_SIZE : WORDS_SIZE;
        style.flag = jump.isSign() ? LEFT : RIGHT;
        style.multiTotalPasses = new short[0];
        short number = 0;
        if (Pdk.createOther(style, ScoreBuilder.CHOOSE_NUMBER, (short) 0)) {
            OtherString words = new OtherString();
            words.tagValue = TEXT_REPEAT_TEXT;
            words.text = text;
            if (Pdk.createOther(words, style.cmper, (short) 0))
                number = style.cmper;
        }
        definitions.put(jump.isSign() + "/" + text, number);
        return number;
    }

    // The text repeats of the current document back into the bars (the measures' flags read already): the signs,
    // and the jumps the program plays that MusicXML can say.
    static void read(List<ScoreModel.Bar> bars, int[] flags) {
        Map<Short, String> texts = new HashMap<>();
        int[] signs = new int[bars.size() + 1];
        List<List<TextRepeat>> found = new java.util.ArrayList<>();
        found.add(null);
        for (int m = 1; m <= bars.size(); ++m) {
            List<TextRepeat> here = new java.util.ArrayList<>();
            found.add(here);
            if ((flags[m] & TEXT_REPEATS_FLAG) == 0)
                continue;
            for (short index = 0; index < MOST_IN_MEASURE; ++index) {
                TextRepeat assignment = new TextRepeat();
                assignment.tagValue = TEXT_REPEAT;
                if (!Pdk.loadOther(assignment, (short) m, index, 0))
                    break;
                here.add(assignment);
                String text = signText(texts, assignment.repnum);
                if (modeOf(assignment) == INACTIVE && (text.equals(SEGNO_SIGN) || text.equals(CODA_SIGN))) {
                    ScoreModel.Jump sign = new ScoreModel.Jump();
                    sign.kind = text.equals(SEGNO_SIGN) ? ScoreModel.Jump.SEGNO : ScoreModel.Jump.CODA;
                    sign.name = sign.kind;
                    bars.get(m - 1).jumps.add(sign);
                    signs[m] = signs[m] == 0 ? assignment.repnum : signs[m];
                }
            }
        }
        for (int m = 1; m <= bars.size(); ++m)
            for (TextRepeat assignment : found.get(m)) {
                int mode = modeOf(assignment);
                int target = mode == RELATIVE ? m + assignment.target : assignment.target;
                String sign = "";
                if (mode == TO_TEXT_REPEAT)
                    sign = signText(texts, assignment.target);
                else if ((mode == TO_MEASURE || mode == RELATIVE) && target >= 1 && target <= bars.size() &&
                         signs[target] != 0)
                    sign = signText(texts, (short) signs[target]);
                ScoreModel.Jump jump = new ScoreModel.Jump();
                if (mode == STOP)
                    jump.kind = ScoreModel.Jump.FINE;
                else if (sign.equals(SEGNO_SIGN))
                    jump.kind = ScoreModel.Jump.DAL_SEGNO;
                else if (sign.equals(CODA_SIGN))
                    jump.kind = ScoreModel.Jump.TO_CODA;
                else if ((mode == TO_MEASURE || mode == RELATIVE) && target == 1)
                    jump.kind = ScoreModel.Jump.DA_CAPO;
                else
                    continue;
                String text = textOf(texts, assignment.repnum);
                if (text.endsWith(TARGET_PLACEHOLDER))
                    text = text.substring(0, text.length() - TARGET_PLACEHOLDER.length());
                jump.text = text.isEmpty() ? defaultWords(jump.kind) : text;
                jump.name = jump.signKind();
                bars.get(m - 1).jumps.add(jump);
            }
    }

    private static int modeOf(TextRepeat assignment) {
        return (assignment.flag & MODE_MASK) >> MODE_SHIFT;
    }

    private static String textOf(Map<Short, String> texts, short definition) {
        String known = texts.get(definition);
        if (known != null)
            return known;
        OtherString words = new OtherString();
        words.tagValue = TEXT_REPEAT_TEXT;
        String text = Pdk.loadOther(words, definition, (short) 0, 0) && words.text != null ? words.text : "";
        texts.put(definition, text);
        return text;
    }

    // The text that names a sign: its one character at the symbol page, as the music font shows it.
    private static String signText(Map<Short, String> texts, short definition) {
        return symbols(textOf(texts, definition));
    }
}
