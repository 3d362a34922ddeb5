package com.velmora.scorvotools;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;

// The program's percussion note types against the MIDI keys of MusicXML's unpitched instruments, and the noteheads
// of percussion notes. The types come from the program's own note-type table (the file the host names), so that a
// note plays and is named as the program's percussion tools give it.
final class Percussion {
    // The host path kind of the note-type table.
    static final short NOTE_TYPES_PATH = 14;
    // A table longer than this is not the program's.
    static final long MOST_TABLE_BYTES = 1 << 20;
    static final int MOST_KEY = 127, MOST_TYPE = 4095;
    // Fields of a note-type line: type, fallback, name, extra, MIDI key.
    static final int TYPE_FIELD = 0, NAME_FIELD = 2, KEY_FIELD = 4;
    // The noteheads of the music font a MusicXML notehead takes: its name, the character of notes shorter than a
    // half and that of the longer ones. The crossed head is the one the program's drum kit draws cymbals and hi-hats
    // with; "cross" is read as it.
    static final int CROSS_HEAD = 192, SLASH_HEAD = 243;
    private record Head(String name, int closed, int open) {
    }
    private static final Head[] HEADS = {
        new Head("x", CROSS_HEAD, CROSS_HEAD), new Head("slash", SLASH_HEAD, SLASH_HEAD),
        new Head("diamond", 201, 202),         new Head("triangle", 203, 204),
        new Head("square", 205, 208),          new Head("circle-x", 209, 209),
        new Head("cross", CROSS_HEAD, CROSS_HEAD)};
    // The shortest note with an open notehead.
    static final int HALF = 2 * ScoreModel.QUARTER;

    private final Map<Integer, Integer> typeOfKey = new HashMap<>();
    private final Map<Integer, Integer> keyOfType = new HashMap<>();
    private final Map<Integer, String> nameOfType = new HashMap<>();

    // The table of the path; an unreadable or missing one gives no types (notes keep their places, unnamed).
    static Percussion load(String path) {
        Percussion table = new Percussion();
        if (path == null || path.isEmpty())
            return table;
        try {
            Path file = Path.of(path);
            if (Files.size(file) > MOST_TABLE_BYTES)
                return table;
            table.read(new String(Files.readAllBytes(file), StandardCharsets.UTF_8));
        } catch (IOException | RuntimeException unreadable) {
            table.typeOfKey.clear();
        }
        return table;
    }

    static Percussion ofHost() {
        return load(Pdk.getScorvoPath(NOTE_TYPES_PATH));
    }

    // Lines "type,fallback,name,extra,key,..."; the first type of each key plays it.
    void read(String text) {
        for (String line : text.split("\n")) {
            String[] fields = line.trim().split(",");
            if (fields.length <= KEY_FIELD || fields[TYPE_FIELD].isEmpty() ||
                !Character.isDigit(fields[TYPE_FIELD].charAt(0)))
                continue;
            int type, key;
            try {
                type = Integer.parseInt(fields[TYPE_FIELD].trim());
                key = Integer.parseInt(fields[KEY_FIELD].trim());
            } catch (NumberFormatException notNumber) {
                continue;
            }
            if (type <= 0 || type > MOST_TYPE || key < 0 || key > MOST_KEY)
                continue;
            typeOfKey.putIfAbsent(key, type);
            keyOfType.putIfAbsent(type, key);
            nameOfType.putIfAbsent(type, fields[NAME_FIELD].replace("%g", "").trim());
        }
    }

    // 0 for a key no type plays.
    int typeOfKey(int key) {
        return typeOfKey.getOrDefault(key, 0);
    }

    // -1 for a type without a key.
    int keyOfType(int type) {
        return keyOfType.getOrDefault(type & MOST_TYPE, -1);
    }

    String nameOfType(int type) {
        return nameOfType.getOrDefault(type & MOST_TYPE, "");
    }

    // The music font's character of a MusicXML notehead on a note of that length; 0 for the usual one.
    static int headChar(String notehead, int notated) {
        for (Head head : HEADS)
            if (head.name.equals(notehead))
                return notated < HALF ? head.closed : head.open;
        return 0;
    }

    // The usual notehead in parentheses, by the note's value: black, half and whole (and longer).
    static final int PARENTHESIZED_BLACK = 251, PARENTHESIZED_HALF = 252, PARENTHESIZED_WHOLE = 253;
    static final String NORMAL_HEAD = "normal";
    static final int WHOLE = 4 * ScoreModel.QUARTER;

    static int parenthesizedHead(int notated) {
        return notated < HALF ? PARENTHESIZED_BLACK : notated < WHOLE ? PARENTHESIZED_HALF : PARENTHESIZED_WHOLE;
    }

    static boolean parenthesized(int character) {
        return character >= PARENTHESIZED_BLACK && character <= PARENTHESIZED_WHOLE;
    }

    // The MusicXML notehead of a character of the music font; empty for the usual one.
    static String headName(int character) {
        if (parenthesized(character))
            return NORMAL_HEAD;
        for (Head head : HEADS)
            if (head.closed == character || head.open == character)
                return head.name;
        return "";
    }
}
