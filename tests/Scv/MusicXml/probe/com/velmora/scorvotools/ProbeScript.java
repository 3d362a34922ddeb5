package com.velmora.scorvotools;

import java.io.IOException;
import java.io.PrintWriter;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// The probe of the tests: a script of native calls run line by line, each call and its answer written to a
// transcript. Lines:
//   new NAME CLASS [FIELD=VALUE...]   an object of the package's class, named
//   new NAME CLASS[] COUNT            an array of that many new objects
//   set NAME FIELD=VALUE...           fields of a named object (VALUE may be $ for the last answer, or [A,B,...]
//                                     for an array field)
//   call NATIVE ARG...                a native of Pdk; ARG is a number, true, false, "text", $NAME, $NAME.FIELD or $
//   show NAME [FIELD...]              the fields of a named object (all, or those named)
//   roundtrip NAME CMPER INCI [tag=TAG] [FIELD=VALUE...]
//                                     the named object through its kind's named natives: created at the key, loaded
//                                     into a new object, that one changed by the pairs and saved, loaded again,
//                                     deleted (by its kind's delete, or the generic one), and loaded once more; the
//                                     kinds that take the dispatching tag are given TAG
//   # ...                             a comment
public class ProbeScript {
    private final Map<String, Object> objects = new HashMap<>();
    private final List<String> transcript = new ArrayList<>();
    private Object last;

    public boolean run(String path) {
        boolean ok = true;
        try {
            for (String line : Files.readAllLines(Paths.get(path), StandardCharsets.UTF_8)) {
                line = line.trim();
                if (line.isEmpty() || line.startsWith("#"))
                    continue;
                try {
                    step(line);
                } catch (Exception e) {
                    transcript.add("failed: " + line + ": " + e);
                    ok = false;
                }
            }
            try (PrintWriter out = new PrintWriter(path + ".out", "UTF-8")) {
                for (String line : transcript)
                    out.println(line);
            }
        } catch (IOException e) {
            return false;
        }
        return ok;
    }

    private void step(String line) throws Exception {
        List<String> words = split(line);
        String verb = words.get(0);
        if (verb.equals("new") && words.get(2).endsWith("[]")) {
            String name = words.get(2).substring(0, words.get(2).length() - 2);
            Class<?> type = Class.forName("com.velmora.scorvotools." + name);
            int count = Integer.parseInt(words.get(3));
            Object array = java.lang.reflect.Array.newInstance(type, count);
            for (int i = 0; i < count; ++i)
                java.lang.reflect.Array.set(array, i, type.getDeclaredConstructor().newInstance());
            objects.put(words.get(1), array);
        } else if (verb.equals("new")) {
            Object object = Class.forName("com.velmora.scorvotools." + words.get(2)).getDeclaredConstructor().newInstance();
            objects.put(words.get(1), object);
            assign(object, words.subList(3, words.size()));
        } else if (verb.equals("set")) {
            assign(objects.get(words.get(1)), words.subList(2, words.size()));
        } else if (verb.equals("call")) {
            call(words.get(1), words.subList(2, words.size()));
        } else if (verb.equals("roundtrip")) {
            roundTrip(words.get(1), words.subList(2, words.size()));
        } else if (verb.equals("show")) {
            Object object = objects.get(words.get(1));
            if (words.size() == 2) {
                transcript.add(words.get(1) + " " + describe(object));
            } else {
                StringBuilder text = new StringBuilder(words.get(1));
                for (String name : words.subList(2, words.size()))
                    text.append(' ').append(name).append('=').append(shown(object.getClass().getField(name).get(object)));
                transcript.add(text.toString());
            }
        } else {
            throw new IllegalArgumentException("no verb " + verb);
        }
    }

    private void call(String name, List<String> args) throws Exception {
        for (Method method : Pdk.class.getMethods()) {
            if (!method.getName().equals(name) || method.getParameterCount() != args.size())
                continue;
            Class<?>[] types = method.getParameterTypes();
            Object[] values = new Object[args.size()];
            for (int i = 0; i < values.length; ++i)
                values[i] = convert(args.get(i), types[i]);
            last = method.invoke(null, values);
            boolean handle = HANDLES.contains(name) && ((Integer) last) != 0;
            transcript.add(name + "(" + String.join(", ", args) + ") = " + (handle ? "a handle" : shown(last)));
            return;
        }
        throw new IllegalArgumentException("no native " + name + " of " + args.size() + " arguments");
    }

    private void roundTrip(String name, List<String> args) throws Exception {
        Other record = (Other) objects.get(name);
        short cmper = (short) (long) Long.decode(args.get(0)), inci = (short) (long) Long.decode(args.get(1));
        List<String> changes = new ArrayList<>(args.subList(2, args.size()));
        Integer tag = null;
        if (!changes.isEmpty() && changes.get(0).startsWith("tag=")) {
            tag = (int) (long) Long.decode(changes.remove(0).substring(4));
        }
        String kind = record.getClass().getSimpleName();
        StringBuilder text = new StringBuilder("roundtrip " + name + ":");
        text.append(" create=").append(named("create" + kind, tag, record, cmper, inci));
        text.append(" at=").append(record.cmper).append(',').append(record.inci);
        Other copy = sameKind(record);
        text.append(" load=").append(named("load" + kind, tag, copy, record.cmper, record.inci, 0));
        text.append(" {").append(describe(copy)).append('}');
        assign(copy, changes);
        text.append(" save=").append(named("save" + kind, tag, copy));
        Other again = sameKind(record);
        text.append(" load=").append(named("load" + kind, tag, again, record.cmper, record.inci, 0));
        text.append(" {").append(describe(again)).append('}');
        boolean own = hasNative("delete" + kind);
        text.append(own ? " delete" + kind + "=" : " deleteOther=")
            .append(own ? invoke("delete" + kind, again) : invoke("deleteOther", again));
        text.append(" load=").append(named("load" + kind, tag, sameKind(record), record.cmper, record.inci, 0));
        transcript.add(text.toString());
    }

    // A new object of the record's class with its tag and version.
    private static Other sameKind(Other record) throws Exception {
        Other copy = record.getClass().getDeclaredConstructor().newInstance();
        copy.tagValue = record.tagValue;
        copy.versionValue = record.versionValue;
        return copy;
    }

    // A kind's named native, the dispatching tag after the object for the kinds that take it.
    private static Object named(String native_, Integer tag, Object record, Object... rest) throws Exception {
        List<Object> values = new ArrayList<>();
        values.add(record);
        if (tag != null)
            values.add(tag);
        values.addAll(Arrays.asList(rest));
        return invoke(native_, values.toArray());
    }

    private static boolean hasNative(String name) {
        for (Method method : Pdk.class.getMethods())
            if (method.getName().equals(name))
                return true;
        return false;
    }

    private static Object invoke(String name, Object... values) throws Exception {
        for (Method method : Pdk.class.getMethods())
            if (method.getName().equals(name) && method.getParameterCount() == values.length)
                return method.invoke(null, values);
        throw new IllegalArgumentException("no native " + name + " of " + values.length + " arguments");
    }

    // The natives that answer handles, which differ from run to run: the transcript tells only whether one was given.
    private static final List<String> HANDLES = List.of("loadTgf", "getExentry", "startMassEdit");

    private static String shown(Object value) {
        if (value instanceof short[])
            return Arrays.toString((short[]) value);
        if (value instanceof int[])
            return Arrays.toString((int[]) value);
        if (value instanceof byte[])
            return Arrays.toString((byte[]) value);
        if (value instanceof boolean[])
            return Arrays.toString((boolean[]) value);
        if (value instanceof Object[]) {
            StringBuilder text = new StringBuilder("[");
            for (Object element : (Object[]) value) {
                text.append(text.length() == 1 ? "" : ", ");
                try {
                    text.append(element == null ? "null" : "{" + describe(element) + "}");
                } catch (Exception e) {
                    text.append("?");
                }
            }
            return text.append(']').toString();
        }
        if (value != null && value.getClass().getPackage() == ProbeScript.class.getPackage()) {
            try {
                return "{" + describe(value) + "}";
            } catch (Exception e) {
                return "?";
            }
        }
        return value == null ? "null" : value instanceof String ? "\"" + value + "\"" : value.toString();
    }

    private Object value(String word) throws Exception {
        if (word.equals("$"))
            return last;
        if (word.startsWith("$")) {
            String[] parts = word.substring(1).split("\\.");
            Object object = objects.get(parts[0]);
            return parts.length == 1 ? object : object.getClass().getField(parts[1]).get(object);
        }
        if (word.startsWith("\""))
            return word.substring(1, word.length() - 1);
        if (word.equals("true") || word.equals("false"))
            return Boolean.valueOf(word);
        if (word.equals("null"))
            return null;
        if (word.contains(".") && !word.startsWith("0x"))
            return Double.valueOf(word);
        return Long.decode(word);
    }

    private Object convert(String word, Class<?> type) throws Exception {
        if (type.isArray() && word.startsWith("[")) {
            String[] elements = word.substring(1, word.length() - 1).split(",");
            Object array = java.lang.reflect.Array.newInstance(type.getComponentType(), elements.length);
            for (int i = 0; i < elements.length; ++i)
                java.lang.reflect.Array.set(array, i, convert(elements[i].trim(), type.getComponentType()));
            return array;
        }
        Object value = value(word);
        if (value instanceof Number && (type == float.class || type == double.class))
            return type == float.class ? (Object) ((Number) value).floatValue() : (Object) ((Number) value).doubleValue();
        if (value instanceof Number) {
            long n = ((Number) value).longValue();
            if (type == short.class)
                return (short) n;
            if (type == int.class)
                return (int) n;
            if (type == byte.class)
                return (byte) n;
        }
        return value;
    }

    private void assign(Object object, List<String> pairs) throws Exception {
        for (String pair : pairs) {
            int equals = pair.indexOf('=');
            Field field = object.getClass().getField(pair.substring(0, equals));
            field.set(object, convert(pair.substring(equals + 1), field.getType()));
        }
    }

    private static String describe(Object object) throws Exception {
        StringBuilder text = new StringBuilder();
        for (Field field : object.getClass().getFields()) {
            if (Modifier.isStatic(field.getModifiers()) || isHandle(field.getName()))
                continue;
            Object value = field.get(object);
            text.append(text.length() == 0 ? "" : " ").append(field.getName()).append('=');
            text.append(value != null && value.getClass().getPackage() == ProbeScript.class.getPackage()
                            ? "{" + describe(value) + "}"
                            : shown(value));
        }
        return text.toString();
    }

    // Fields that carry the bridge's handles of host memory.
    private static boolean isHandle(String name) {
        return name.equals("ptr") || name.equals("pent") || name.equals("ptp") || name.equals("exentry") ||
            name.equals("exnote");
    }

    // Lines of a script that make the object again: its nested objects first, then the object with every field
    // that a script can set (numbers, booleans, texts, non-empty arrays), then the create of its kind at its key.
    public static void writeCreate(PrintWriter out, String name, Other record) throws Exception {
        out.println("new " + name + " " + record.getClass().getSimpleName() + fieldsOf(out, name, record));
        out.println("call createOther $" + name + " " + record.cmper + " " + record.inci);
    }

    private static String fieldsOf(PrintWriter out, String name, Object object) throws Exception {
        StringBuilder text = new StringBuilder();
        for (Field field : object.getClass().getFields()) {
            if (Modifier.isStatic(field.getModifiers()) || isHandle(field.getName()) || field.getName().equals("cmper") ||
                field.getName().equals("inci"))
                continue;
            Object value = field.get(object);
            String word = null;
            if (value instanceof Number || value instanceof Boolean)
                word = value.toString();
            else if (value instanceof String && ((String) value).indexOf('"') < 0)
                word = "\"" + value + "\"";
            else if (value instanceof short[] && ((short[]) value).length > 0)
                word = Arrays.toString((short[]) value).replace(" ", "");
            else if (value instanceof int[] && ((int[]) value).length > 0)
                word = Arrays.toString((int[]) value).replace(" ", "");
            else if (value instanceof byte[] && ((byte[]) value).length > 0)
                word = Arrays.toString((byte[]) value).replace(" ", "");
            else if (value != null && value.getClass().getPackage() == ProbeScript.class.getPackage()) {
                String inner = name + "_" + field.getName();
                out.println("new " + inner + " " + value.getClass().getSimpleName() + fieldsOf(out, inner, value));
                word = "$" + inner;
            }
            if (word != null)
                text.append(' ').append(field.getName()).append('=').append(word);
        }
        return text.toString();
    }

    private static List<String> split(String line) {
        List<String> words = new ArrayList<>();
        StringBuilder word = new StringBuilder();
        boolean quoted = false;
        for (char c : line.toCharArray()) {
            if (c == '"')
                quoted = !quoted;
            if (c == ' ' && !quoted) {
                if (word.length() > 0)
                    words.add(word.toString());
                word.setLength(0);
            } else {
                word.append(c);
            }
        }
        if (word.length() > 0)
            words.add(word.toString());
        return words;
    }
}
