package com.velmora.scorvotools;

import java.util.HashMap;
import java.util.Map;

// The look of a glissando or slide as the program's line style: solid, dashed, dotted or a wavy line of the music
// font's wiggles, and the text along its middle ("gliss."). One style serves every line of the same look.
final class LineStyles {
    static final int LINE_STYLE = 0x534F6C73;
    static final int LINE_TEXT = 0x74787373;
    static final short SOLID = 0, DASHED = 1, CHARACTERS = 2;
    // Widths and dashes in 1/64 of a program unit: the glissando's own solid width, dashes of 18 with gaps of 12, dots
    // as long as the line is wide with gaps of 16.
    static final short WIDTH = 224, DASH = 18 * 64, DASH_GAP = 12 * 64, DOT = 224, DOT_GAP = 16 * 64;
    // The document's first style is its line of wiggles; where it has none, the music font's wiggle.
    static final short CHARACTER_LINE_STYLE = 1;
    static final int WIGGLE = '~', WIGGLE_SIZE = 24, WIGGLE_SHIFT = -88;
    // The text stands over the middle of the line, clear of it.
    static final short TEXT_ABOVE = 56;
    static final String TEXT_FONT = "^fontTxt(Times New Roman,0)^size(10)^nfx(2)";

    private final Map<ScoreModel.LineLook, Short> made = new HashMap<>();

    // The style of a look, made the first time it is asked for; 0 (the program's solid line) where none is made.
    short styleOf(ScoreModel.LineLook look) {
        if (look == null || look.equals(new ScoreModel.LineLook(ScoreModel.LineLook.SOLID, "")))
            return 0;
        Short known = made.get(look);
        if (known != null)
            return known;
        CustomLineDefinition style = new CustomLineDefinition();
        style.tagValue = LINE_STYLE;
        switch (look.type()) {
        case ScoreModel.LineLook.WAVY: {
            CustomLineDefinition wiggles = new CustomLineDefinition();
            wiggles.tagValue = LINE_STYLE;
            style.lineType = CHARACTERS;
            if (Pdk.loadOther(wiggles, CHARACTER_LINE_STYLE, (short) 0, 0) && wiggles.lineType == CHARACTERS &&
                wiggles.lineChar != 0) {
                style.lineChar = wiggles.lineChar;
                style.font = wiggles.font;
                style.size = wiggles.size;
                style.efx = wiggles.efx;
                style.baselineShiftEms = wiggles.baselineShiftEms;
            } else {
                style.lineChar = WIGGLE;
                style.font = (short) Math.max(0, Pdk.fontNameToNum(Articulations.MUSIC_FONT_NAME));
                style.size = WIGGLE_SIZE;
                style.baselineShiftEms = WIGGLE_SHIFT;
            }
            break;
        }
        case ScoreModel.LineLook.DASHED:
        case ScoreModel.LineLook.DOTTED: {
            boolean dots = look.type().equals(ScoreModel.LineLook.DOTTED);
            style.lineType = DASHED;
            style.lineWidth = WIDTH;
            style.dashOn = dots ? DOT : DASH;
            style.dashOff = dots ? DOT_GAP : DASH_GAP;
            break;
        }
        default:
            style.lineType = SOLID;
            style.lineWidth = WIDTH;
        }
        if (!look.text().isEmpty()) {
            RawText text = new RawText();
            text.tagValue = LINE_TEXT;
            text.text = TEXT_FONT + CaretTexts.fromPlain(look.text());
            if (Pdk.createRawText(text, ScoreBuilder.CHOOSE_NUMBER)) {
                style.centerFullTextID = text.rawTextNumber;
                style.centerFullTextVert = TEXT_ABOVE;
            }
        }
        short number = Pdk.createOther(style, ScoreBuilder.CHOOSE_NUMBER, (short) 0) ? style.cmper : 0;
        made.put(look, number);
        return number;
    }

    // The look a style gives its line; a line of no style of its own is the program's solid one.
    static ScoreModel.LineLook lookOf(short number) {
        ScoreModel.LineLook solid = new ScoreModel.LineLook(ScoreModel.LineLook.SOLID, "");
        CustomLineDefinition style = new CustomLineDefinition();
        style.tagValue = LINE_STYLE;
        if (number <= 0 || !Pdk.loadOther(style, number, (short) 0, 0))
            return solid;
        String type = style.lineType == CHARACTERS ? ScoreModel.LineLook.WAVY
                      : style.lineType == DASHED   ? (style.dashOn <= style.lineWidth ? ScoreModel.LineLook.DOTTED
                                                                                      : ScoreModel.LineLook.DASHED)
                                                   : ScoreModel.LineLook.SOLID;
        String shown = "";
        RawText text = new RawText();
        text.tagValue = LINE_TEXT;
        if (style.centerFullTextID > 0 && Pdk.loadRawText(text, style.centerFullTextID, 0))
            shown = CaretTexts.toPlain(text.text).trim();
        return new ScoreModel.LineLook(type, shown);
    }
}
