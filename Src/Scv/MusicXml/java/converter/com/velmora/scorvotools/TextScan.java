package com.velmora.scorvotools;

// The few text patterns the converter reads, scanned by hand: a conversion loads neither the regular expressions nor
// the method handles they bring, whose first use alone takes milliseconds of the VM's start. White space is what
// the patterns' \s is (space, tab, line feed, vertical tab, form feed, carriage return); letters are compared in
// ASCII.
final class TextScan {
    private TextScan() {}

    static boolean isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == 0x0B || c == '\f' || c == '\r';
    }

    static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    // Whether the text is all ASCII digits, from least to most of them.
    static boolean digits(String text, int least, int most) {
        if (text.length() < least || text.length() > most)
            return false;
        for (int i = 0; i < text.length(); ++i)
            if (!isDigit(text.charAt(i)))
                return false;
        return true;
    }

    // Every run of white space in the text that holds a line break, replaced by the replacement.
    static String joinLines(String text, String replacement) {
        StringBuilder out = null;
        int copied = 0;
        for (int i = 0; i < text.length();) {
            if (!isSpace(text.charAt(i))) {
                ++i;
                continue;
            }
            int end = i;
            boolean breaks = false;
            for (; end < text.length() && isSpace(text.charAt(end)); ++end)
                breaks |= text.charAt(end) == '\n' || text.charAt(end) == '\r';
            if (breaks) {
                if (out == null)
                    out = new StringBuilder(text.length());
                out.append(text, copied, i).append(replacement);
                copied = end;
            }
            i = end;
        }
        return out == null ? text : out.append(text, copied, text.length()).toString();
    }

    // Every run of white space in the text as one space.
    static String collapseSpace(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length();) {
            if (!isSpace(text.charAt(i))) {
                out.append(text.charAt(i++));
                continue;
            }
            out.append(' ');
            while (i < text.length() && isSpace(text.charAt(i)))
                ++i;
        }
        return out.toString();
    }

    // The words of the text between its commas and white space, the empty ones left out.
    static java.util.List<String> words(String text, String separators) {
        java.util.List<String> words = new java.util.ArrayList<>();
        int start = -1;
        for (int i = 0; i <= text.length(); ++i) {
            boolean apart = i == text.length() || isSpace(text.charAt(i)) || separators.indexOf(text.charAt(i)) >= 0;
            if (apart && start >= 0) {
                words.add(text.substring(start, i));
                start = -1;
            } else if (!apart && start < 0) {
                start = i;
            }
        }
        return words;
    }

    // Whether the text from `at` starts with the ASCII word, its letters in either case.
    static boolean startsWithAscii(String text, int at, String word) {
        if (at < 0 || at + word.length() > text.length())
            return false;
        for (int i = 0; i < word.length(); ++i) {
            char a = text.charAt(at + i), b = word.charAt(i);
            if (a >= 'A' && a <= 'Z')
                a = (char) (a - 'A' + 'a');
            if (a != b)
                return false;
        }
        return true;
    }

    // The characters a pattern's "." does not take.
    static boolean isLineTerminator(char c) {
        return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
    }

    // Whether the rest of the text from `at` is nothing, or a white space character and a line without breaks.
    static boolean endsOrSpaceAndLine(String text, int at) {
        if (at == text.length())
            return true;
        if (!isSpace(text.charAt(at)))
            return false;
        for (int i = at + 1; i < text.length(); ++i)
            if (isLineTerminator(text.charAt(i)))
                return false;
        return true;
    }

    // A decimal to four places (halves rounded up, from the shortest decimal that names the double, as a formatted
    // "%.4f" rounds), without the zeros that end it; no formatter, whose first use loads the locale's data.
    static String decimalText(double value) {
        if (Double.isNaN(value) || Double.isInfinite(value))
            throw new NumberFormatException("Not a finite number: " + value);
        return new java.math.BigDecimal(Double.toString(value))
            .setScale(4, java.math.RoundingMode.HALF_UP)
            .stripTrailingZeros()
            .toPlainString();
    }

    // The index past the white space from `at`.
    static int skipSpace(String text, int at) {
        while (at < text.length() && isSpace(text.charAt(at)))
            ++at;
        return at;
    }
}
