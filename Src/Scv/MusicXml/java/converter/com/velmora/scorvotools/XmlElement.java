package com.velmora.scorvotools;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// An element of a read MusicXML file: its name, its attributes and what it holds (elements and text, in order).
final class XmlElement {
    private final String name;
    // Made with the first attribute: most elements have none.
    private Map<String, String> attributes;
    // Elements and the text between them.
    private final List<Object> content = new ArrayList<>();

    XmlElement(String name) {
        this.name = name;
    }

    // What reading the text changed, on the document's root element: the reader of the score names it.
    private List<String> readNotes;

    void noteRead(String note) {
        if (readNotes == null)
            readNotes = new ArrayList<>();
        readNotes.add(note);
    }

    List<String> readNotes() {
        return readNotes == null ? List.of() : readNotes;
    }

    String getTagName() {
        return name;
    }

    // Empty for an attribute the element does not have.
    String getAttribute(String attribute) {
        String value = attributes == null ? null : attributes.get(attribute);
        return value == null ? "" : value;
    }

    boolean hasAttribute(String attribute) {
        return attributes != null && attributes.containsKey(attribute);
    }

    void setAttribute(String attribute, String value) {
        if (attributes == null)
            attributes = new LinkedHashMap<>();
        attributes.put(attribute, value);
    }

    void add(Object item) {
        content.add(item);
    }

    // The element's own elements in order.
    List<XmlElement> elements() {
        List<XmlElement> found = new ArrayList<>();
        for (Object item : content)
            if (item instanceof XmlElement)
                found.add((XmlElement) item);
        return found;
    }

    // The first of the element's own elements of the name; null when it has none.
    XmlElement element(String wanted) {
        for (Object item : content)
            if (item instanceof XmlElement && ((XmlElement) item).name.equals(wanted))
                return (XmlElement) item;
        return null;
    }

    // The element's own elements of the name in order.
    List<XmlElement> elements(String wanted) {
        List<XmlElement> found = new ArrayList<>();
        for (Object item : content)
            if (item instanceof XmlElement && ((XmlElement) item).name.equals(wanted))
                found.add((XmlElement) item);
        return found;
    }

    // All the text inside the element, its elements' included.
    String getTextContent() {
        // The usual element holds one text or nothing: no copy to build.
        if (content.isEmpty())
            return "";
        if (content.size() == 1 && content.get(0) instanceof String)
            return (String) content.get(0);
        StringBuilder text = new StringBuilder();
        appendText(text);
        return text.toString();
    }

    private void appendText(StringBuilder text) {
        for (Object item : content)
            if (item instanceof XmlElement)
                ((XmlElement) item).appendText(text);
            else
                text.append((String) item);
    }

    // Every element of the name inside this one, in document order.
    List<XmlElement> getElementsByTagName(String wanted) {
        List<XmlElement> found = new ArrayList<>();
        for (XmlElement element : elements()) {
            if (element.name.equals(wanted))
                found.add(element);
            found.addAll(element.getElementsByTagName(wanted));
        }
        return found;
    }

    XmlElement copy() {
        XmlElement copy = new XmlElement(name);
        if (attributes != null)
            copy.attributes = new LinkedHashMap<>(attributes);
        for (Object item : content)
            copy.content.add(item instanceof XmlElement ? ((XmlElement) item).copy() : item);
        return copy;
    }
}
