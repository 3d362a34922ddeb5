package com.velmora.scorvotools;

import org.w3c.dom.Element;

// The signs of a direction the program has no record for, carried as the words a musician writes for them: a harp's
// pedal setting as its pitches ("D♮ C♯ B♭ | E♮ F♮ G♮ A♮", the left foot's pedals first), a damping mark, the
// eyeglasses that ask the player to look, an accordion's register by its reeds. An export writes such words back as
// their signs.
final class SignWords {
    static final String DAMP = "damp", DAMP_ALL = "damp all", EYEGLASSES = "(look)", REGISTER = "reg.";
    private static final String STEPS = "CDEFGAB";
    // The pedals of each foot, and the signs of their alterations (flat, natural, sharp).
    static final int LEFT_FOOT = 3, PEDALS = 7;
    private static final String SIGNS = "\u266D\u266E\u266F";
    private static final java.util.regex.Pattern HARP = java.util.regex.Pattern.compile(
        "([A-G][\u266D\u266E\u266F] ){3}\\| [A-G][\u266D\u266E\u266F]( [A-G][\u266D\u266E\u266F]){3}");
    private static final java.util.regex.Pattern REGISTERS =
        java.util.regex.Pattern.compile("reg\\.( high)?( middle(?: ([23]))?)?( low)?");

    private SignWords() {
    }

    // The words of a direction's sign; null for another element, or a harp pedal setting of other than seven
    // pedals.
    static String of(XmlElement item) {
        switch (item.getTagName()) {
        case "harp-pedals": {
            java.util.List<XmlElement> pedals = MusicXmlReader.children(item, "pedal-tuning");
            if (pedals.size() != PEDALS)
                return null;
            StringBuilder words = new StringBuilder();
            for (int p = 0; p < PEDALS; ++p) {
                String step = MusicXmlReader.text(MusicXmlReader.child(pedals.get(p), "pedal-step"));
                double alter;
                try {
                    alter = Double.parseDouble(MusicXmlReader.text(MusicXmlReader.child(pedals.get(p), "pedal-alter")));
                } catch (NumberFormatException e) {
                    return null;
                }
                if (step.length() != 1 || STEPS.indexOf(step.charAt(0)) < 0 || Math.abs(alter) > 1)
                    return null;
                words.append(p == 0 ? "" : p == LEFT_FOOT ? " | " : " ").append(step)
                    .append(SIGNS.charAt((int) Math.round(alter) + 1));
            }
            return words.toString();
        }
        case "damp":
            return DAMP;
        case "damp-all":
            return DAMP_ALL;
        case "eyeglasses":
            return EYEGLASSES;
        case "accordion-registration": {
            StringBuilder words = new StringBuilder(REGISTER);
            if (MusicXmlReader.child(item, "accordion-high") != null)
                words.append(" high");
            XmlElement middle = MusicXmlReader.child(item, "accordion-middle");
            if (middle != null) {
                String dots = MusicXmlReader.text(middle);
                words.append(" middle").append(dots.equals("2") || dots.equals("3") ? " " + dots : "");
            }
            if (MusicXmlReader.child(item, "accordion-low") != null)
                words.append(" low");
            return words.length() > REGISTER.length() ? words.toString() : null;
        }
        default:
            return null;
        }
    }

    static boolean isHarpPedals(String words) {
        return HARP.matcher(words).matches();
    }

    // The words as their sign in a direction type; false for words of no sign.
    static boolean write(Element type, String words) {
        org.w3c.dom.Document document = type.getOwnerDocument();
        java.util.function.BiFunction<Element, String, Element> add = (parent, name) -> {
            Element element = document.createElement(name);
            parent.appendChild(element);
            return element;
        };
        if (isHarpPedals(words)) {
            Element harp = add.apply(type, "harp-pedals");
            for (String pedal : words.replace("| ", "").split(" ")) {
                Element tuning = add.apply(harp, "pedal-tuning");
                add.apply(tuning, "pedal-step").setTextContent(pedal.substring(0, 1));
                add.apply(tuning, "pedal-alter").setTextContent(Integer.toString(SIGNS.indexOf(pedal.charAt(1)) - 1));
            }
            return true;
        }
        java.util.regex.Matcher registers = REGISTERS.matcher(words);
        if (registers.matches() && words.length() > REGISTER.length()) {
            Element registration = add.apply(type, "accordion-registration");
            if (registers.group(1) != null)
                add.apply(registration, "accordion-high");
            if (registers.group(2) != null)
                add.apply(registration, "accordion-middle")
                    .setTextContent(registers.group(3) != null ? registers.group(3) : "1");
            if (registers.group(4) != null)
                add.apply(registration, "accordion-low");
            return true;
        }
        String sign = words.equals(DAMP) ? "damp" : words.equals(DAMP_ALL) ? "damp-all"
                                              : words.equals(EYEGLASSES) ? "eyeglasses"
                                                                         : null;
        if (sign == null)
            return false;
        add.apply(type, sign);
        return true;
    }
}
