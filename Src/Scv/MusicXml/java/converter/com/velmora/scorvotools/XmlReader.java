package com.velmora.scorvotools;

import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

// The converter's own reader of XML text into elements. It reads nothing but the bytes it is given: a document type
// declaration is passed over with its internal subset, so that no DTD, external entity or declared entity is read
// or expanded (a reference to an entity other than XML's five stands for nothing). Elements nest at most
// MOST_DEPTH deep. A text that is not well-formed is refused with the line where the fault is.
final class XmlReader {
    static final int MOST_DEPTH = 256;
    static final int MOST_CHARACTER = 0x10FFFF;
    private static final java.util.Map<String, Character> PREDEFINED =
        java.util.Map.of("lt", '<', "gt", '>', "amp", '&', "quot", '"', "apos", '\'');
    // The bytes of the XML declaration looked at for its encoding.
    private static final int DECLARATION_BYTES = 256;
    // The longest reference read between its "&" and its ";".
    private static final int MOST_REFERENCE = 64;

    // Names and short texts are kept once each (a file repeats the same few ones thousands of times), up to a bound.
    private static final int MOST_SHARED_LENGTH = 16;
    private static final int MOST_SHARED = 1 << 16;

    private final String text;
    private int at;
    private final java.util.HashMap<String, String> shared = new java.util.HashMap<>();

    private XmlReader(String text) {
        this.text = text;
    }

    // The name the XML declaration at the head gives its encoding (the last "encoding" before the declaration's
    // end that is followed by "=", a quote and the name); null when it gives none.
    static String declaredEncoding(String head) {
        if (!head.startsWith("<?xml"))
            return null;
        int end = head.indexOf('>');
        for (int p = (end < 0 ? head.length() : end) - 1; p >= 5; --p) {
            if (!head.startsWith("encoding", p))
                continue;
            int at = TextScan.skipSpace(head, p + "encoding".length());
            if (at >= head.length() || head.charAt(at) != '=')
                continue;
            at = TextScan.skipSpace(head, at + 1);
            if (at >= head.length() || (head.charAt(at) != '"' && head.charAt(at) != '\''))
                continue;
            int first = ++at;
            while (at < head.length() && isEncodingChar(head.charAt(at)))
                ++at;
            if (at > first)
                return head.substring(first, at);
        }
        return null;
    }

    private static boolean isEncodingChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || TextScan.isDigit(c) || c == '.' || c == '_' ||
            c == '-';
    }

    static XmlElement parse(byte[] bytes) throws ConversionException {
        String text = decode(bytes);
        String note = null;
        int forbidden = firstForbidden(text);
        if (forbidden >= 0) {
            // Characters XML does not allow (NUL and the other control characters but tab and line ends) are left
            // out of the text, as a file from another program may hold them, and named once.
            int line = 1;
            for (int i = 0; i < forbidden; ++i)
                if (text.charAt(i) == '\n')
                    ++line;
            StringBuilder kept = new StringBuilder(text.length());
            int count = 0;
            for (int i = 0; i < text.length(); ++i) {
                char c = text.charAt(i);
                if (isForbidden(c))
                    ++count;
                else
                    kept.append(c);
            }
            note = count + (count == 1 ? " character" : " characters") + " that XML does not allow (the first U+" +
                   String.format("%04X", (int) text.charAt(forbidden)) + " in line " + line + ") left out.";
            text = kept.toString();
        }
        XmlElement root = new XmlReader(text).document();
        if (note != null)
            root.noteRead(note);
        return root;
    }

    private static boolean isForbidden(char c) {
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    }

    private static int firstForbidden(String text) {
        for (int i = 0; i < text.length(); ++i)
            if (isForbidden(text.charAt(i)))
                return i;
        return -1;
    }

    // The characters of the bytes: a byte-order mark or the XML declaration's encoding decides (UTF-8 else).
    static String decode(byte[] bytes) throws ConversionException {
        Charset charset = StandardCharsets.UTF_8;
        int skip = 0;
        if (bytes.length >= 3 && (bytes[0] & 0xFF) == 0xEF && (bytes[1] & 0xFF) == 0xBB && (bytes[2] & 0xFF) == 0xBF) {
            skip = 3;
        } else if (bytes.length >= 2 && (bytes[0] & 0xFF) == 0xFE && (bytes[1] & 0xFF) == 0xFF) {
            charset = StandardCharsets.UTF_16BE;
            skip = 2;
        } else if (bytes.length >= 2 && (bytes[0] & 0xFF) == 0xFF && (bytes[1] & 0xFF) == 0xFE) {
            charset = StandardCharsets.UTF_16LE;
            skip = 2;
        } else if (bytes.length >= 2 && bytes[0] == 0 && bytes[1] == '<') {
            charset = StandardCharsets.UTF_16BE;
        } else if (bytes.length >= 2 && bytes[0] == '<' && bytes[1] == 0) {
            charset = StandardCharsets.UTF_16LE;
        } else {
            String head = new String(bytes, 0, Math.min(bytes.length, DECLARATION_BYTES), StandardCharsets.ISO_8859_1);
            String declared = declaredEncoding(head);
            if (declared != null) {
                try {
                    charset = Charset.forName(declared);
                } catch (IllegalArgumentException unknown) {
                    throw new ConversionException("The file could not be read as XML: its encoding \"" + declared +
                                                  "\" is unknown.");
                }
            }
        }
        try {
            return charset.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT)
                .decode(ByteBuffer.wrap(bytes, skip, bytes.length - skip))
                .toString();
        } catch (CharacterCodingException e) {
            throw new ConversionException("The file is not well-formed XML (its characters are not " +
                                          charset.name() + ").");
        }
    }

    private ConversionException fault(String what) {
        int line = 1;
        for (int i = 0; i < at && i < text.length(); ++i)
            if (text.charAt(i) == '\n')
                ++line;
        return new ConversionException("The file is not well-formed XML (line " + line + ": " + what + ")");
    }

    private ConversionException unterminated(XmlElement element) {
        return fault("The element type \"" + element.getTagName() + "\" must be terminated by the matching end-tag \"</" +
                     element.getTagName() + ">\".");
    }

    private boolean starts(String prefix) {
        return text.startsWith(prefix, at);
    }

    private void skipSpace() {
        while (at < text.length() && Character.isWhitespace(text.charAt(at)))
            ++at;
    }

    // Past the end marker; a missing marker is a fault.
    private void skipPast(String end, String what) throws ConversionException {
        int found = text.indexOf(end, at);
        if (found < 0)
            throw fault(what + " is not closed.");
        at = found + end.length();
    }

    // Comments, processing instructions, a document type and blanks before or after the root.
    private void skipMisc(boolean doctypeAllowed) throws ConversionException {
        for (;;) {
            skipSpace();
            if (starts("<!--")) {
                skipPast("-->", "A comment");
            } else if (starts("<?")) {
                skipPast("?>", "A processing instruction");
            } else if (doctypeAllowed && starts("<!DOCTYPE")) {
                skipDoctype();
            } else {
                return;
            }
        }
    }

    // The declaration with its internal subset, whose quoted texts may hold brackets and markup.
    private void skipDoctype() throws ConversionException {
        int depth = 0;
        for (at += "<!DOCTYPE".length(); at < text.length(); ++at) {
            char c = text.charAt(at);
            if (c == '"' || c == '\'') {
                int close = text.indexOf(c, at + 1);
                if (close < 0)
                    break;
                at = close;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                ++at;
                return;
            }
        }
        throw fault("The document type declaration is not closed.");
    }

    private XmlElement document() throws ConversionException {
        skipMisc(true);
        if (!starts("<") || starts("</"))
            throw fault("Content is not allowed in prolog.");
        XmlElement root = element();
        skipMisc(false);
        if (at < text.length())
            throw fault("Content is not allowed in trailing section.");
        return root;
    }

    private static boolean isNameCharacter(char c) {
        return Character.isLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == ':';
    }

    private String name() throws ConversionException {
        int start = at;
        while (at < text.length() && isNameCharacter(text.charAt(at)))
            ++at;
        if (at == start || Character.isDigit(text.charAt(start)) || text.charAt(start) == '-' ||
            text.charAt(start) == '.')
            throw fault("A name is expected.");
        return share(text.substring(start, at));
    }

    private String share(String value) {
        if (value.length() > MOST_SHARED_LENGTH || shared.size() >= MOST_SHARED)
            return value;
        String known = shared.putIfAbsent(value, value);
        return known != null ? known : value;
    }

    // The root element and everything inside it, read without recursion (the depth is bounded).
    private XmlElement element() throws ConversionException {
        List<XmlElement> open = new ArrayList<>();
        XmlElement root = null;
        StringBuilder pending = new StringBuilder();
        // The next reference at or after the position (the text's length when there is none).
        int ampersand = -1;
        do {
            if (at >= text.length())
                throw unterminated(open.get(open.size() - 1));
            char c = text.charAt(at);
            if (c == '&') {
                reference(pending);
                continue;
            }
            if (c != '<') {
                // The run of text up to the next markup or reference, taken whole.
                if (ampersand < at) {
                    ampersand = text.indexOf('&', at);
                    if (ampersand < 0)
                        ampersand = text.length();
                }
                int markup = text.indexOf('<', at);
                int end = Math.min(markup < 0 ? text.length() : markup, ampersand);
                pending.append(text, at, end);
                at = end;
                continue;
            }
            if (starts("<!--")) {
                skipPast("-->", "A comment");
                continue;
            }
            if (starts("<?")) {
                skipPast("?>", "A processing instruction");
                continue;
            }
            if (starts("<![CDATA[")) {
                int start = at + "<![CDATA[".length();
                skipPast("]]>", "A character data section");
                pending.append(text, start, at - "]]>".length());
                continue;
            }
            if (pending.length() > 0 && !open.isEmpty())
                open.get(open.size() - 1).add(share(pending.toString()));
            pending.setLength(0);
            if (starts("</")) {
                at += 2;
                String name = at < text.length() ? name() : "";
                skipSpace();
                // A text cut off inside an end-tag leaves its element open.
                if (at >= text.length() && !open.isEmpty())
                    throw unterminated(open.get(open.size() - 1));
                if (!starts(">"))
                    throw fault("The end-tag for element type \"" + name + "\" must end with a '>' delimiter.");
                ++at;
                XmlElement closed = open.remove(open.size() - 1);
                if (!closed.getTagName().equals(name))
                    throw unterminated(closed);
                continue;
            }
            ++at;
            XmlElement element = new XmlElement(name());
            boolean empty = attributes(element);
            if (root == null)
                root = element;
            else
                open.get(open.size() - 1).add(element);
            if (!empty) {
                if (open.size() >= MOST_DEPTH)
                    throw fault("Elements nest deeper than " + MOST_DEPTH + ".");
                open.add(element);
            }
        } while (!open.isEmpty());
        return root;
    }

    // The attributes up to the tag's end; whether the tag closes the element at once.
    private boolean attributes(XmlElement element) throws ConversionException {
        for (;;) {
            int before = at;
            skipSpace();
            if (at >= text.length())
                throw fault("The element type \"" + element.getTagName() + "\" is not closed.");
            if (starts("/>")) {
                at += 2;
                return true;
            }
            if (starts(">")) {
                ++at;
                return false;
            }
            if (at == before)
                throw fault("Element type \"" + element.getTagName() +
                            "\" must be followed by either attribute specifications, \">\" or \"/>\".");
            String name = name();
            skipSpace();
            if (!starts("="))
                throw fault("Attribute name \"" + name + "\" must be followed by the ' = ' character.");
            ++at;
            skipSpace();
            char quote = at < text.length() ? text.charAt(at) : 0;
            if (quote != '"' && quote != '\'')
                throw fault("Open quote is expected for attribute \"" + name + "\".");
            ++at;
            StringBuilder value = new StringBuilder();
            while (at < text.length() && text.charAt(at) != quote) {
                char c = text.charAt(at);
                if (c == '<')
                    throw fault("The value of attribute \"" + name + "\" must not contain the '<' character.");
                if (c == '&') {
                    reference(value);
                } else {
                    // Blanks in a value are read as spaces.
                    value.append(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
                    ++at;
                }
            }
            if (at >= text.length())
                throw fault("The value of attribute \"" + name + "\" is not closed.");
            ++at;
            if (element.hasAttribute(name))
                throw fault("Attribute \"" + name + "\" was already specified for element \"" +
                            element.getTagName() + "\".");
            element.setAttribute(name, share(value.toString()));
        }
    }

    // A character or entity reference at the position; an entity other than XML's five stands for nothing.
    private void reference(StringBuilder into) throws ConversionException {
        int end = text.indexOf(';', at);
        if (end < 0 || end - at > MOST_REFERENCE)
            throw fault("The entity reference must end with the ';' delimiter.");
        String name = text.substring(at + 1, end);
        at = end + 1;
        Character predefined = PREDEFINED.get(name);
        if (predefined != null) {
            into.append(predefined.charValue());
            return;
        }
        if (name.startsWith("#")) {
            int code;
            try {
                code = name.startsWith("#x") ? Integer.parseInt(name.substring(2), 16)
                                             : Integer.parseInt(name.substring(1));
            } catch (NumberFormatException e) {
                throw fault("A character reference \"&" + name + ";\" is not a number.");
            }
            if (code <= 0 || code > MOST_CHARACTER || (code >= 0xD800 && code <= 0xDFFF))
                throw fault("A character reference \"&" + name + ";\" names no character.");
            into.appendCodePoint(code);
        }
    }
}
