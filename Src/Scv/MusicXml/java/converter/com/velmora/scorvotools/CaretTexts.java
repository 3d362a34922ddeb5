package com.velmora.scorvotools;

// Plain texts of a file and the program's texts with caret commands: the accidentals of a name ("B♭ Trumpet") are
// the program's accidental commands, drawn in the music font, and a caret of the file is doubled so that it stays
// a caret.
final class CaretTexts {
    private CaretTexts() {
    }

    // The accidental signs and the commands that draw them, with the commands' codes in their binary form.
    private static final String[][] ACCIDENTALS = {{"\u266D", "flat", "\u0092"}, {"\u266F", "sharp", "\u0096"},
                                                   {"\u266E", "natural", "\u0094"},
                                                   {"\uD834\uDD2B", "dbflat", "\u008E"},
                                                   {"\uD834\uDD2A", "dbsharp", "\u008F"}};

    static String fromPlain(String plain) {
        String text = plain.replace("^", "^^");
        for (String[] accidental : ACCIDENTALS)
            text = text.replace(accidental[0], "^" + accidental[1] + "()");
        return text;
    }

    // The accidental commands become their signs, a doubled caret one caret, every other command goes.
    static String toPlain(String text) {
        StringBuilder plain = new StringBuilder();
        for (String[] run : MarkingReader.runs(accidentalsShown(text)))
            plain.append(run[1]);
        return plain.toString().trim();
    }

    private static String accidentalsShown(String text) {
        StringBuilder shown = new StringBuilder();
        for (int i = 0; i < text.length();) {
            if (text.charAt(i) != '^') {
                shown.append(text.charAt(i++));
                continue;
            }
            if (text.startsWith("^^", i)) {
                shown.append("^^");
                i += 2;
                continue;
            }
            String sign = null;
            for (String[] accidental : ACCIDENTALS) {
                String written = "^" + accidental[1] + "()", binary = "^" + accidental[2];
                if (text.startsWith(written, i) || text.startsWith(binary, i)) {
                    sign = accidental[0];
                    i += text.startsWith(written, i) ? written.length() : binary.length();
                    break;
                }
            }
            if (sign != null) {
                shown.append(sign);
            } else {
                shown.append('^');
                ++i;
            }
        }
        return shown.toString();
    }
}
