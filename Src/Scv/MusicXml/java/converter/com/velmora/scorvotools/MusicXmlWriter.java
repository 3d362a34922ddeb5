package com.velmora.scorvotools;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerException;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import javax.xml.transform.stream.StreamSource;
import org.w3c.dom.Document;
import org.w3c.dom.Element;

// Writes a score model as a MusicXML partwise score (version 3.0, or the older versions an export asks for, of
// the elements they share), plain or compressed. The file is written beside its place and renamed over it, so a
// failed export leaves what stood there before.
final class MusicXmlWriter {
    // Durations are written in the program's own units (a quarter note is that many divisions), each split into as
    // many parts as the score's tuplets need for their notes to last exactly their share; a score whose tuplets need
    // more parts than this keeps the program's units, rounded as the program plays them.
    static final int MOST_PARTS = MusicXmlReader.MOST_DIVISIONS / ScoreModel.QUARTER;
    private static final String[] TYPES = {"1024th", "512th", "256th", "128th", "64th", "32nd", "16th", "eighth",
                                           "quarter", "half", "whole", "breve"};
    private static final String STEPS = "CDEFGAB";
    static final String SCORE_ENTRY = "score.musicxml";
    // The oldest version written without the down-conversion.
    static final int OLDEST_OWN_VERSION = 11;

    private final Document document;
    // The parts of a unit: the least common multiple of the tuplets' note counts.
    private int parts = 1;
    // The first page's first system's own distance (tenths, NaN: none), written in the first part's first measure.
    private double firstSystemDistance = Double.NaN;
    // Where the measure numbers show, said in the first part's first measure; null when the score does not say.
    private String measureNumbering;
    private ScoreModel.Part firstPart;

    // The program's line breaks as a file's (a carriage return alone would be read as white space).
    private static String fileLines(String text) {
        return text.replace('\r', '\n');
    }

    private MusicXmlWriter(Document document) {
        this.document = document;
    }

    // Version 1.0 goes through the down-conversion style sheet (toVersion10, the bridge's to10.xsl).
    static void write(ScoreModel score, String path, int version, boolean compressed, String toVersion10)
        throws ConversionException {
        try {
            Document document = builderFactory().newDocumentBuilder().newDocument();
            new MusicXmlWriter(document).fill(score, version);
            byte[] text = serialize(document, version < OLDEST_OWN_VERSION ? toVersion10 : null);
            Path target = Paths.get(path).toAbsolutePath();
            Path temporary = newPartFile(target);
            try {
                try (OutputStream out = Files.newOutputStream(temporary)) {
                    if (compressed)
                        writeArchive(out, text);
                    else
                        out.write(text);
                }
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            } finally {
                Files.deleteIfExists(temporary);
            }
        } catch (IOException | ParserConfigurationException | TransformerException e) {
            throw new ConversionException("The file could not be written: " + e.getMessage());
        }
    }

    // A new file beside the target for the text to go into before it takes the target's name. It is made with the
    // permissions of a new file of the user (or the target's own, when there is one), not a temporary file's.
    private static Path newPartFile(Path target) throws IOException {
        Path folder = target.getParent();
        for (int attempt = 0; ; ++attempt) {
            Path candidate = folder.resolve(".export-" + Long.toHexString(System.nanoTime()) + "-" + attempt + ".part");
            try {
                Files.createFile(candidate);
            } catch (FileAlreadyExistsException e) {
                continue;
            }
            if (Files.exists(target)) {
                try {
                    Files.setPosixFilePermissions(candidate, Files.getPosixFilePermissions(target));
                } catch (UnsupportedOperationException e) {
                    // A file system without these permissions keeps the new file's own.
                }
            }
            return candidate;
        }
    }

    // The score's text as a file holds it.
    static byte[] text(ScoreModel score, int version) throws ConversionException {
        try {
            Document document = builderFactory().newDocumentBuilder().newDocument();
            new MusicXmlWriter(document).fill(score, version);
            return serialize(document, null);
        } catch (ParserConfigurationException | TransformerException e) {
            throw new ConversionException("The score could not be written: " + e.getMessage());
        }
    }

    // The JDK's own document builder, taken directly: the factory lookup through the class path and the system's
    // settings costs more than the writing of a short score.
    static DocumentBuilderFactory builderFactory() throws ParserConfigurationException {
        DocumentBuilderFactory factory = DocumentBuilderFactory.newDefaultInstance();
        factory.setNamespaceAware(false);
        factory.setValidating(false);
        factory.setXIncludeAware(false);
        factory.setExpandEntityReferences(false);
        factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        factory.setFeature("http://xml.org/sax/features/external-general-entities", false);
        factory.setFeature("http://xml.org/sax/features/external-parameter-entities", false);
        factory.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
        factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
        factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
        return factory;
    }

    private static byte[] serialize(Document document, String styleSheet)
        throws TransformerException, ConversionException {
        TransformerFactory factory = TransformerFactory.newDefaultInstance();
        factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        Transformer transformer;
        if (styleSheet == null) {
            transformer = factory.newTransformer();
        } else {
            if (styleSheet.isEmpty() || !Files.isRegularFile(Paths.get(styleSheet)))
                throw new ConversionException("The style sheet of MusicXML 1.0 is missing: " + styleSheet);
            transformer = factory.newTransformer(new StreamSource(Paths.get(styleSheet).toFile()));
        }
        transformer.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
        transformer.setOutputProperty(OutputKeys.INDENT, "yes");
        transformer.setOutputProperty("{http://xml.apache.org/xslt}indent-amount", "2");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        transformer.transform(new DOMSource(document), new StreamResult(out));
        return out.toByteArray();
    }

    // A compressed score: the container that names the score, then the score.
    private static void writeArchive(OutputStream out, byte[] score) throws IOException {
        String container = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n" +
                           "    <rootfile full-path=\"" + SCORE_ENTRY + "\"/>\n  </rootfiles>\n</container>\n";
        try (ZipOutputStream zip = new ZipOutputStream(out)) {
            zip.putNextEntry(new ZipEntry("META-INF/container.xml"));
            zip.write(container.getBytes(StandardCharsets.UTF_8));
            zip.closeEntry();
            zip.putNextEntry(new ZipEntry(SCORE_ENTRY));
            zip.write(score);
            zip.closeEntry();
        }
    }

    private Element add(Element parent, String name) {
        Element element = document.createElement(name);
        parent.appendChild(element);
        return element;
    }

    private Element add(Element parent, String name, String text) {
        Element element = add(parent, name);
        element.setTextContent(text);
        return element;
    }

    // The heading's lines on the first page, each where the page shows it: the title and subtitle centred under the
    // top margin, the composer and arranger at the right margin and the lyricist at the left one below them, the
    // rights over the bottom margin (in tenths from the page's lower left corner).
    static final int TITLE_SIZE = 24, SUBTITLE_SIZE = 16, CREDIT_SIZE = 12;
    // Tenths between the heading's lines.
    static final int CREDIT_LINE = 60;

    private void writeCredits(Element root, ScoreModel score, int version) {
        ScoreModel.Page page = score.page;
        double tenths = (double) ScoreModel.STAFF_TENTHS /
                        (score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT);
        double top = page == null ? 0 : (page.height - page.oddTop) * tenths;
        double left = page == null ? 0 : page.oddLeft * tenths;
        double right = page == null ? 0 : (page.width - page.oddRight) * tenths;
        double middle = page == null ? 0 : page.width * tenths / 2;
        double bottom = page == null ? 0 : page.oddBottom * tenths;
        Object[][] lines = {
            {"title", score.title, middle, top, "center", "top", TITLE_SIZE},
            {"subtitle", score.subtitle, middle, top - CREDIT_LINE, "center", "top", SUBTITLE_SIZE},
            {"composer", score.composer, right, top - 2 * CREDIT_LINE, "right", "bottom", CREDIT_SIZE},
            {"arranger", score.arranger, right, top - 2.5 * CREDIT_LINE, "right", "bottom", CREDIT_SIZE},
            {"lyricist", score.lyricist, left, top - 2 * CREDIT_LINE, "left", "bottom", CREDIT_SIZE},
            {"rights", score.rights, middle, bottom, "center", "bottom", CREDIT_SIZE},
        };
        for (Object[] line : lines) {
            if (((String) line[1]).isEmpty())
                continue;
            Element credit = add(root, "credit");
            credit.setAttribute("page", "1");
            if (version >= 30)
                add(credit, "credit-type", (String) line[0]);
            Element words = add(credit, "credit-words", fileLines((String) line[1]));
            if (page != null) {
                words.setAttribute("default-x", String.format(java.util.Locale.ROOT, "%.2f", (double) line[2]));
                words.setAttribute("default-y", String.format(java.util.Locale.ROOT, "%.2f", (double) line[3]));
            }
            words.setAttribute("font-size", Integer.toString((int) line[6]));
            words.setAttribute("justify", (String) line[4]);
            words.setAttribute("valign", (String) line[5]);
        }
    }

    // The staff height as the scaling (a staff is 40 tenths), the page and the distances between systems in tenths.
    private void writeDefaults(Element root, ScoreModel score) {
        boolean systems = !Double.isNaN(score.systemDistance) || !Double.isNaN(score.topSystemDistance);
        if (score.staffHeight <= 0 && score.page == null && !systems && score.staffDistances.isEmpty())
            return;
        int staff = score.staffHeight > 0 ? score.staffHeight : ScoreModel.DEFAULT_STAFF_HEIGHT;
        Element defaults = add(root, "defaults");
        if (score.staffHeight > 0 || score.page != null) {
            Element scaling = add(defaults, "scaling");
            add(scaling, "millimeters",
                String.format(java.util.Locale.ROOT, "%.4f", staff / ScoreModel.PAGE_UNITS_PER_MM));
            add(scaling, "tenths", Integer.toString(ScoreModel.STAFF_TENTHS));
        }
        if (score.page != null)
            writePageLayout(defaults, score, staff);
        if (systems) {
            Element layout = add(defaults, "system-layout");
            if (!Double.isNaN(score.systemDistance))
                add(layout, "system-distance", String.format(java.util.Locale.ROOT, "%.2f", score.systemDistance));
            if (!Double.isNaN(score.topSystemDistance))
                add(layout, "top-system-distance",
                    String.format(java.util.Locale.ROOT, "%.2f", score.topSystemDistance));
        }
        writeStaffLayouts(defaults, score.staffDistances);
    }

    // The distances above staves by staff number (every staff's without a number).
    private void writeStaffLayouts(Element parent, Map<Integer, Double> distances) {
        for (Map.Entry<Integer, Double> distance : distances.entrySet()) {
            Element layout = add(parent, "staff-layout");
            if (distance.getKey() != ScoreModel.EVERY_STAFF)
                layout.setAttribute("number", Integer.toString(distance.getKey()));
            add(layout, "staff-distance", String.format(java.util.Locale.ROOT, "%.2f", distance.getValue()));
        }
    }

    private void writePageLayout(Element defaults, ScoreModel score, int staff) {
        double tenths = (double) ScoreModel.STAFF_TENTHS / staff;
        Element layout = add(defaults, "page-layout");
        add(layout, "page-height", tenths(score.page.height, tenths));
        add(layout, "page-width", tenths(score.page.width, tenths));
        ScoreModel.Page page = score.page;
        boolean apart = page.facing && (page.top != page.oddTop || page.left != page.oddLeft ||
                                        page.bottom != page.oddBottom || page.right != page.oddRight);
        writeMargins(layout, apart ? "even" : "both", page.top, page.left, page.bottom, page.right, tenths);
        if (apart)
            writeMargins(layout, "odd", page.oddTop, page.oddLeft, page.oddBottom, page.oddRight, tenths);
    }

    private void writeMargins(Element layout, String type, int top, int left, int bottom, int right,
                                     double tenths) {
        Element margins = add(layout, "page-margins");
        margins.setAttribute("type", type);
        add(margins, "left-margin", tenths(left, tenths));
        add(margins, "right-margin", tenths(right, tenths));
        add(margins, "top-margin", tenths(top, tenths));
        add(margins, "bottom-margin", tenths(bottom, tenths));
    }

    private static String tenths(int units, double tenthsPerUnit) {
        return String.format(java.util.Locale.ROOT, "%.2f", units * tenthsPerUnit);
    }

    private void fill(ScoreModel score, int version) {
        parts = partsOf(score);
        firstSystemDistance = score.firstSystemDistance;
        measureNumbering = score.measureNumbering;
        firstPart = score.parts.isEmpty() ? null : score.parts.get(0);
        Element root = document.createElement("score-partwise");
        root.setAttribute("version", version >= 30 ? "3.0" : version >= 20 ? "2.0" : version >= 11 ? "1.1" : "1.0");
        document.appendChild(root);
        if (!score.title.isEmpty())
            add(add(root, "work"), "work-title", score.title);
        if (!score.subtitle.isEmpty())
            add(root, "movement-title", score.subtitle);
        Element identification = add(root, "identification");
        if (!score.composer.isEmpty())
            add(identification, "creator", score.composer).setAttribute("type", "composer");
        if (!score.lyricist.isEmpty())
            add(identification, "creator", score.lyricist).setAttribute("type", "lyricist");
        if (!score.arranger.isEmpty())
            add(identification, "creator", score.arranger).setAttribute("type", "arranger");
        if (!score.rights.isEmpty())
            add(identification, "rights", score.rights);
        add(add(identification, "encoding"), "software", "scorvo");
        writeDefaults(root, score);
        if (version >= 20)
            writeCredits(root, score, version);
        Element partList = add(root, "part-list");
        // Each group's first and last part; at a part the outer groups start first and the inner ones stop first.
        Map<String, Integer> partIndex = new java.util.HashMap<>();
        for (int p = 0; p < score.parts.size(); ++p)
            partIndex.put(score.parts.get(p).id, p);
        List<Integer> groupOrder = new java.util.ArrayList<>();
        for (int g = 0; g < score.groups.size(); ++g)
            if (partIndex.containsKey(score.groups.get(g).first) && partIndex.containsKey(score.groups.get(g).last))
                groupOrder.add(g);
        java.util.function.ToIntFunction<Integer> firstOf = g -> partIndex.get(score.groups.get(g).first);
        java.util.function.ToIntFunction<Integer> lastOf = g -> partIndex.get(score.groups.get(g).last);
        groupOrder.sort(java.util.Comparator.comparingInt(firstOf).thenComparing(
            java.util.Comparator.comparingInt(lastOf).reversed()));
        for (int p = 0; p < score.parts.size(); ++p) {
            ScoreModel.Part part = score.parts.get(p);
            for (int g : groupOrder)
                if (firstOf.applyAsInt(g) == p)
                    writeGroup(partList, score.groups.get(g), g + 1);
            Element scorePart = add(partList, "score-part");
            scorePart.setAttribute("id", part.id);
            add(scorePart, "part-name", part.name);
            if (!part.abbreviation.isEmpty())
                add(scorePart, "part-abbreviation", part.abbreviation);
            // A pitched part names its instrument, a percussion part each of its unpitched ones; the pitched part
            // says how it plays only when it plays on a channel of its own.
            Map<String, Integer> instruments = new java.util.LinkedHashMap<>(part.unpitchedKeys);
            boolean playing = !instruments.isEmpty() || part.midi.given();
            if (instruments.isEmpty())
                instruments.put(part.id + "-I1", -1);
            for (String id : instruments.keySet()) {
                Element instrument = add(scorePart, "score-instrument");
                instrument.setAttribute("id", id);
                String name = part.instrumentNames.getOrDefault(id, part.name.isEmpty() ? id : part.name);
                add(instrument, "instrument-name", name);
            }
            for (Map.Entry<String, Integer> key : instruments.entrySet())
                if (playing)
                    writeMidi(add(scorePart, "midi-instrument"), key.getKey(), part, key.getValue());
            for (int k = groupOrder.size() - 1; k >= 0; --k)
                if (lastOf.applyAsInt(groupOrder.get(k)) == p) {
                    Element stop = add(partList, "part-group");
                    stop.setAttribute("type", "stop");
                    stop.setAttribute("number", Integer.toString(groupOrder.get(k) + 1));
                }
        }
        for (ScoreModel.Part part : score.parts) {
            Element partElement = add(root, "part");
            partElement.setAttribute("id", part.id);
            ScoreModel.Bar before = null;
            for (ScoreModel.Bar bar : part.bars) {
                writeBar(add(partElement, "measure"), part, bar, before);
                before = bar;
            }
        }
    }

    // A group of parts as the part list starts it: its names, sign and bar lines.
    private void writeGroup(Element partList, ScoreModel.Group group, int number) {
        Element start = add(partList, "part-group");
        start.setAttribute("type", "start");
        start.setAttribute("number", Integer.toString(number));
        if (!group.name.isEmpty())
            add(start, "group-name", group.name);
        if (!group.abbreviation.isEmpty())
            add(start, "group-abbreviation", group.abbreviation);
        add(start, "group-symbol", group.symbol);
        add(start, "group-barline", group.barline ? "yes" : "no");
    }

    // The staff of a part of several staves that an element names; null for a part of one staff.
    private static String staffOf(ScoreModel.Part part, int staff) {
        return part.staves > 1 ? Integer.toString(Math.max(1, Math.min(part.staves, staff))) : null;
    }

    // The written notes' distance from the sounding ones in the measure being written and in the one before it;
    // the key in effect (sounding fifths and mode; null before the first).
    private int[] transposing = {0, 0}, transposingBefore = {0, 0};
    private Integer keyFifths;
    private int keyMode;

    private static int fifthsOf(int[] transposition) {
        return 7 * transposition[1] - 12 * transposition[0];
    }

    private void writeBar(Element measure, ScoreModel.Part part, ScoreModel.Bar bar, ScoreModel.Bar before) {
        measure.setAttribute("number", bar.number);
        // A first measure numbered 0 is a pickup, which the numbers do not count.
        if (before == null && bar.number.equals("0"))
            measure.setAttribute("implicit", "yes");
        transposingBefore = transposing;
        if (before == null) {
            transposing = new int[] {part.transposeSteps, part.transposeSemitones};
            transposingBefore = transposing;
            keyFifths = null;
        } else if (bar.transposition != null) {
            transposing = bar.transposition;
        }
        boolean transposes = before != null && !java.util.Arrays.equals(transposing, transposingBefore);
        if (!Double.isNaN(bar.width))
            measure.setAttribute("width", String.format(java.util.Locale.ROOT, "%.2f", bar.width));
        boolean first = before == null;
        boolean distances = first && !part.staffDistances.isEmpty();
        // The first page's first system's own distance, in the first part's first measure.
        boolean firstSystem = first && !Double.isNaN(firstSystemDistance) && part == firstPart;
        boolean numbering = first && measureNumbering != null && part == firstPart;
        if (bar.newSystem || bar.newPage || distances || firstSystem || numbering) {
            Element print = add(measure, "print");
            if (bar.newSystem)
                print.setAttribute("new-system", "yes");
            if (bar.newPage)
                print.setAttribute("new-page", "yes");
            if (firstSystem)
                add(add(print, "system-layout"), "top-system-distance",
                    String.format(java.util.Locale.ROOT, "%.2f", firstSystemDistance));
            if (distances)
                writeStaffLayouts(print, part.staffDistances);
            if (numbering)
                add(print, "measure-numbering", measureNumbering);
        }
        // A new transposition writes the key again in its new written form.
        boolean key = (bar.fifths != null && (first || bar.keyHidden || !bar.fifths.equals(before.fifths) ||
                                              bar.mode != before.mode)) ||
                      (transposes && keyFifths != null);
        Integer soundingFifths = bar.fifths != null ? bar.fifths : keyFifths;
        int soundingMode = bar.fifths != null ? bar.mode : keyMode;
        if (bar.fifths != null) {
            keyFifths = bar.fifths;
            keyMode = bar.mode;
        }
        boolean time = bar.beats != null &&
                       (first || bar.timeHidden || bar.senzaMisura != before.senzaMisura ||
                        (!bar.senzaMisura && (!bar.beats.equals(before.beats) || !bar.beatType.equals(before.beatType) ||
                                              !bar.timeSymbol.equals(before.timeSymbol) ||
                                              !sameGroups(bar.timeGroups, before.timeGroups))));
        // The clefs that start the bar on each staff of the part, where they change.
        List<Integer> clefStaves = new java.util.ArrayList<>();
        for (Map.Entry<Integer, ScoreModel.Clef> each : bar.clefs.entrySet())
            if (first || !each.getValue().equals(before.clefs.get(each.getKey())))
                clefStaves.add(each.getKey());
        boolean clefChange = !clefStaves.isEmpty();
        if (first || key || time || clefChange || transposes || bar.multipleRest > 1 || !bar.staffKeys.isEmpty()) {
            Element attributes = add(measure, "attributes");
            if (first)
                add(attributes, "divisions", Integer.toString(ScoreModel.QUARTER * parts));
            if (key && (bar.keyOfAll || bar.staffKeys.isEmpty())) {
                Element keyElement = add(attributes, "key");
                if (bar.keyHidden)
                    keyElement.setAttribute("print-object", "no");
                // A change to fewer sharps or flats, or to the other kind, cancels the old key's with naturals.
                int fifths = ScoreModel.movedKey(soundingFifths, fifthsOf(transposing));
                if (!first && before.fifths != null && !Keys.isOwn(soundingMode)) {
                    int old = ScoreModel.movedKey(before.fifths, fifthsOf(transposingBefore));
                    if (old != 0 && (fifths == 0 || Integer.signum(old) != Integer.signum(fifths) ||
                                     Math.abs(fifths) < Math.abs(old)))
                        add(keyElement, "cancel", Integer.toString(old));
                }
                if (Keys.isOwn(soundingMode)) {
                    writeOwnKey(keyElement, soundingMode);
                } else {
                    add(keyElement, "fifths", Integer.toString(fifths));
                    add(keyElement, "mode", soundingMode == 1 ? "minor" : "major");
                }
            }
            // The keys of single staves (the first one's the measure's too).
            for (Map.Entry<Integer, int[]> staffKey : bar.staffKeys.entrySet()) {
                Element keyElement = add(attributes, "key");
                keyElement.setAttribute("number", Integer.toString(staffKey.getKey()));
                if (Keys.isOwn(staffKey.getValue()[1])) {
                    writeOwnKey(keyElement, staffKey.getValue()[1]);
                    continue;
                }
                add(keyElement, "fifths",
                    Integer.toString(ScoreModel.movedKey(staffKey.getValue()[0], fifthsOf(transposing))));
                add(keyElement, "mode", staffKey.getValue()[1] == 1 ? "minor" : "major");
            }
            if (time) {
                Element timeElement = add(attributes, "time");
                if (bar.timeHidden)
                    timeElement.setAttribute("print-object", "no");
                writeTime(timeElement, bar);
            }
            if (first && part.staves > 1) {
                add(attributes, "staves", Integer.toString(part.staves));
                add(attributes, "part-symbol", part.partSymbol);
            }
            for (int staff : clefStaves)
                writeClef(attributes, bar.clefs.get(staff), staffOf(part, staff));
            if (first && part.tuning != null)
                writeTuning(attributes, part.tuning);
            for (Map.Entry<Integer, Integer> lines : first ? part.staffLines.entrySet()
                                                          : java.util.Set.<Map.Entry<Integer, Integer>>of()) {
                Element details = add(attributes, "staff-details");
                if (staffOf(part, lines.getKey()) != null)
                    details.setAttribute("number", staffOf(part, lines.getKey()));
                add(details, "staff-lines", Integer.toString(lines.getValue()));
            }
            // The written notes of a transposing instrument, and how they sound.
            if ((first && (transposing[0] != 0 || transposing[1] != 0)) || transposes) {
                Element transpose = add(attributes, "transpose");
                int octaves = -transposing[0] / 7;
                add(transpose, "diatonic", Integer.toString(-transposing[0] - 7 * octaves));
                add(transpose, "chromatic", Integer.toString(-transposing[1] - 12 * octaves));
                if (octaves != 0)
                    add(transpose, "octave-change", Integer.toString(octaves));
            }
            if (bar.multipleRest > 1)
                add(add(attributes, "measure-style"), "multiple-rest", Integer.toString(bar.multipleRest));
        }
        if (bar.repeatForward || !bar.ending.isEmpty()) {
            Element barline = add(measure, "barline");
            barline.setAttribute("location", "left");
            if (!bar.ending.isEmpty()) {
                Element ending = add(barline, "ending");
                ending.setAttribute("number", bar.ending);
                ending.setAttribute("type", "start");
            }
            if (bar.repeatForward)
                add(barline, "repeat").setAttribute("direction", "forward");
        }
        for (ScoreModel.Jump sign : bar.jumps)
            if (sign.isSign())
                writeJump(measure, sign);
        markDrawnAccidentals(part, bar, first, soundingFifths, soundingMode);
        Cursor cursor = new Cursor();
        int length = bar.beats == null || bar.beatType == null || bar.beatType <= 0 || bar.senzaMisura
                         ? 0
                         : bar.beats * 4 * ScoreModel.QUARTER / bar.beatType;
        tremoloStarts = true;
        String voice = null;
        List<int[]> tuplets = ScoreBuilder.tupletsOf(bar.events);
        // The directions stand before the first voice's note at their place (with the offset of a place between).
        List<ScoreModel.Direction> directions = new java.util.ArrayList<>(bar.directions);
        directions.sort((a, b) -> Integer.compare(a.start, b.start));
        pedalChanges(directions);
        int written = 0, chords = 0, changes = 0;
        List<ScoreModel.Harmony> harmonies = new java.util.ArrayList<>(bar.harmonies);
        harmonies.sort((a, b) -> Integer.compare(a.start, b.start));
        String firstVoice = bar.events.isEmpty() ? null : bar.events.get(0).voice;
        int firstStaff = bar.events.isEmpty() ? 1 : bar.events.get(0).staff;
        int staff = firstStaff;
        String[] beams = beamEdges(bar.events);
        String[][] secondary = secondaryEdges(bar.events, beams);
        for (int i = 0; i < bar.events.size(); ++i) {
            ScoreModel.Event event = bar.events.get(i);
            currentBeam = beams[i];
            currentSecondary = secondary[i];
            if (event.voice.equals(firstVoice) && event.staff == firstStaff && !event.grace) {
                for (; written < directions.size() && directions.get(written).start <= event.start; ++written)
                    writeDirection(measure, directions.get(written), cursor, part);
                for (; chords < harmonies.size() && harmonies.get(chords).start <= event.start; ++chords)
                    writeHarmony(measure, harmonies.get(chords), cursor, part);
                // A clef change inside the measure stands before the note at its place.
                for (; changes < bar.clefChanges.size() && bar.clefChanges.get(changes).start <= event.start;
                     ++changes)
                    writeClef(add(measure, "attributes"), bar.clefChanges.get(changes).clef,
                              staffOf(part, bar.clefChanges.get(changes).staff));
            }
            for (int[] run : tuplets) {
                event.tupletStart |= run[0] == i;
                event.tupletStop |= run[1] == i;
            }
            if (voice != null && (!voice.equals(event.voice) || staff != event.staff) && cursor.out > 0) {
                add(add(measure, "backup"), "duration", Long.toString(cursor.out));
                cursor = new Cursor();
            }
            voice = event.voice;
            staff = event.staff;
            if (event.start > cursor.at) {
                long start = cursor.outOf(event.start);
                add(add(measure, "forward"), "duration", Long.toString(start - cursor.out));
                cursor.at = event.start;
                cursor.out = start;
            }
            writeFiguredBass(measure, event);
            long duration = event.grace ? 0 : lasts(event);
            wholeMeasureRest = event.rest && event.measureRest && event.start == 0 && length > 0 &&
                               event.actual >= length;
            List<Integer> pieces = wholeMeasureRest ? List.of(event.notated) : pieces(event);
            if (pieces.size() == 1) {
                writeEvent(measure, event, part, duration, event.notated, true, true);
            } else {
                // A value no note shows alone (five sixteenths): the values a musician writes for it, a note's
                // pieces tied, each lasting its own share.
                currentBeam = null;
                for (int k = 0; k < pieces.size(); ++k)
                    writeEvent(measure, event, part, (long) pieces.get(k) * parts, pieces.get(k), k == 0,
                               k == pieces.size() - 1);
            }
            cursor.at += event.grace ? 0 : event.actual;
            cursor.out += duration;
        }
        for (; written < directions.size(); ++written)
            writeDirection(measure, directions.get(written), cursor, part);
        for (; chords < harmonies.size(); ++chords)
            writeHarmony(measure, harmonies.get(chords), cursor, part);
        for (; changes < bar.clefChanges.size(); ++changes)
            writeClef(add(measure, "attributes"), bar.clefChanges.get(changes).clef,
                      staffOf(part, bar.clefChanges.get(changes).staff));
        for (ScoreModel.Jump jump : bar.jumps)
            if (!jump.isSign())
                writeJump(measure, jump);
        if (bar.repeatBackward || !bar.barStyle.isEmpty() || !bar.endingClose.isEmpty()) {
            Element barline = add(measure, "barline");
            barline.setAttribute("location", "right");
            String style = bar.repeatBackward ? "light-heavy" : bar.barStyle;
            if (!style.isEmpty())
                add(barline, "bar-style", style);
            if (!bar.endingClose.isEmpty()) {
                Element ending = add(barline, "ending");
                ending.setAttribute("number", closingNumber(part, bar));
                ending.setAttribute("type", bar.endingClose);
            }
            if (bar.repeatBackward) {
                Element repeat = add(barline, "repeat");
                repeat.setAttribute("direction", "backward");
                if (bar.repeatTimes > 0)
                    repeat.setAttribute("times", Integer.toString(bar.repeatTimes));
            }
        }
    }

    private static final String[] ACCIDENTALS = {"flat-flat", "flat", "natural", "sharp", "double-sharp"};

    // The keys single staves of the part keep (sounding {fifths, mode} by staff), until a key of every staff.
    private final Map<Integer, int[]> staffKeysInEffect = new java.util.HashMap<>();
    // The notes of the bar being written that show an accidental.
    private final java.util.Set<ScoreModel.Pitch> drawnAccidentals =
        java.util.Collections.newSetFromMap(new java.util.IdentityHashMap<>());

    // The accidentals the page shows in the bar: each voice of each staff in its written key, as the drawing
    // reckons them (a tablature or percussion staff shows none).
    private void markDrawnAccidentals(ScoreModel.Part part, ScoreModel.Bar bar, boolean first, Integer fifths,
                                      int mode) {
        drawnAccidentals.clear();
        if (first || (bar.fifths != null && (bar.keyOfAll || bar.staffKeys.isEmpty())))
            staffKeysInEffect.clear();
        staffKeysInEffect.putAll(bar.staffKeys);
        if (part.percussion || part.tuning != null)
            return;
        Map<String, DrawnAccidentals> voices = new java.util.HashMap<>();
        for (ScoreModel.Event event : bar.events) {
            if (event.rest)
                continue;
            int[] key = staffKeysInEffect.get(event.staff);
            int keyMode = key != null ? key[1] : mode;
            int keyFifths = Keys.isOwn(keyMode) ? 0
                            : ScoreModel.movedKey(key != null ? key[0] : fifths != null ? fifths : 0,
                                                  fifthsOf(transposing));
            DrawnAccidentals drawn = voices.computeIfAbsent(event.staff + "/" + event.voice,
                                                            v -> new DrawnAccidentals());
            for (ScoreModel.Pitch sounding : event.pitches) {
                ScoreModel.Pitch pitch = written(sounding);
                if (drawn.shows(pitch.fromMiddleC(), pitch.alter - Keys.alteration(pitch.step, keyFifths, keyMode),
                                pitch.tieStop, sounding.accidentalShown || sounding.accidentalParenthesized))
                    drawnAccidentals.add(sounding);
            }
        }
    }

    static String accidentalName(int alter) {
        return ACCIDENTALS[Math.max(-2, Math.min(2, alter)) + 2];
    }

    // A meter: a measure of none, each group's beats (added up: "3+2") and beat type, or the plain meter; common and
    // cut time by their symbols.
    private void writeTime(Element time, ScoreModel.Bar bar) {
        if (bar.senzaMisura) {
            add(time, "senza-misura");
            return;
        }
        if (!bar.timeSymbol.isEmpty())
            time.setAttribute("symbol", bar.timeSymbol);
        if (bar.timeGroups.isEmpty()) {
            add(time, "beats", Integer.toString(bar.beats));
            add(time, "beat-type", Integer.toString(bar.beatType));
            return;
        }
        for (int[] group : bar.timeGroups) {
            StringBuilder beats = new StringBuilder();
            for (int t = 0; t + 1 < group.length; ++t)
                beats.append(t > 0 ? "+" : "").append(group[t]);
            add(time, "beats", beats.toString());
            add(time, "beat-type", Integer.toString(group[group.length - 1]));
        }
    }

    private static boolean sameGroups(List<int[]> a, List<int[]> b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (!java.util.Arrays.equals(a.get(i), b.get(i)))
                return false;
        return true;
    }

    // A tablature staff's strings, the lowest first.
    private void writeTuning(Element attributes, int[] tuning) {
        Element details = add(attributes, "staff-details");
        add(details, "staff-lines", Integer.toString(tuning.length));
        for (int line = 1; line <= tuning.length; ++line) {
            ScoreModel.Pitch open = Tablature.pitchOf(tuning[line - 1]);
            Element string = add(details, "staff-tuning");
            string.setAttribute("line", Integer.toString(line));
            add(string, "tuning-step", String.valueOf(STEPS.charAt(open.step)));
            if (open.alter != 0)
                add(string, "tuning-alter", Integer.toString(open.alter));
            add(string, "tuning-octave", Integer.toString(open.octave));
        }
    }

    private void writeClef(Element attributes, ScoreModel.Clef clef, String staff) {
        Element clefElement = add(attributes, "clef");
        if (staff != null)
            clefElement.setAttribute("number", staff);
        add(clefElement, "sign", clef.sign);
        if (!clef.sign.equals("percussion") && !clef.sign.equals("none"))
            add(clefElement, "line", Integer.toString(clef.line));
        if (clef.octaveChange != 0)
            add(clefElement, "clef-octave-change", Integer.toString(clef.octaveChange));
    }

    // The number of the ending a bar closes: that of the last ending started at or before it.
    private static String closingNumber(ScoreModel.Part part, ScoreModel.Bar bar) {
        String number = "";
        for (ScoreModel.Bar each : part.bars) {
            if (!each.ending.isEmpty())
                number = each.ending;
            if (each == bar)
                break;
        }
        return number.isEmpty() ? "1" : number;
    }

    // The dynamics marks MusicXML names by elements of their own; the others go in other-dynamics.
    private static final java.util.Set<String> DYNAMIC_ELEMENTS = java.util.Set.of(
        "p", "pp", "ppp", "pppp", "ppppp", "pppppp", "f", "ff", "fff", "ffff", "fffff", "ffffff", "mp", "mf", "sf", "sfp",
        "sfpp", "fp", "rf", "rfz", "sfz", "sffz", "fz");

    // Where the notes written so far end: in the program's units (as the model's places are given) and in the file's
    // divisions.
    private final class Cursor {
        int at;
        long out;

        // A place in the file's divisions: the end of the notes where it is theirs, else its own.
        long outOf(int time) {
            return time == at ? out : (long) time * parts;
        }
    }

    // The least common multiple of the tuplets' note counts, within the divisions a reader takes.
    static int partsOf(ScoreModel score) {
        long parts = 1;
        for (ScoreModel.Part part : score.parts)
            for (ScoreModel.Bar bar : part.bars)
                for (ScoreModel.Event event : bar.events) {
                    int actual = Math.max(1, event.tupletActual);
                    parts = parts / gcd(parts, actual) * actual;
                    if (parts > MOST_PARTS)
                        return 1;
                }
        return (int) parts;
    }

    private static long gcd(long a, long b) {
        return b == 0 ? a : gcd(b, a % b);
    }

    // A note's length in the file's divisions: a tuplet's note its exact share, when the parts divide it.
    private long lasts(ScoreModel.Event event) {
        long share = (long) event.notated * event.tupletNormal * parts;
        return event.tupletActual > 1 && share % event.tupletActual == 0 ? share / event.tupletActual
                                                                          : (long) Math.max(0, event.actual) * parts;
    }

    // The pedal lines of the bar that stop where the next starts on the same staff: each such stop is a change, and
    // the start it makes is not written again.
    private final java.util.Set<ScoreModel.Direction> changes =
        java.util.Collections.newSetFromMap(new java.util.IdentityHashMap<>());
    private final java.util.Set<ScoreModel.Direction> changed =
        java.util.Collections.newSetFromMap(new java.util.IdentityHashMap<>());

    private static boolean isPedalLine(ScoreModel.Direction direction, boolean stops) {
        return direction.kind.equals(ScoreModel.Direction.LINE) && direction.text.equals("pedal") &&
               direction.stops == stops;
    }

    private void pedalChanges(List<ScoreModel.Direction> directions) {
        changes.clear();
        changed.clear();
        for (ScoreModel.Direction stop : directions)
            if (isPedalLine(stop, true))
                for (ScoreModel.Direction start : directions)
                    if (isPedalLine(start, false) && start.start == stop.start && start.staff == stop.staff &&
                        !changed.contains(start)) {
                        changes.add(stop);
                        changed.add(start);
                        break;
                    }
    }

    private void writeDirection(Element measure, ScoreModel.Direction direction, Cursor cursor,
                                ScoreModel.Part part) {
        if (changed.contains(direction))
            return;
        Element element = add(measure, "direction");
        Element type = add(element, "direction-type");
        switch (direction.kind) {
        case ScoreModel.Direction.DYNAMICS: {
            Element dynamics = add(type, "dynamics");
            if (DYNAMIC_ELEMENTS.contains(direction.text))
                add(dynamics, direction.text);
            else
                add(dynamics, "other-dynamics", direction.text);
            break;
        }
        case ScoreModel.Direction.WEDGE: {
            Element wedge = add(type, "wedge");
            wedge.setAttribute("type", direction.wedge);
            wedge.setAttribute("number", Integer.toString(direction.number));
            break;
        }
        case ScoreModel.Direction.OCTAVE: {
            Element shift = add(type, "octave-shift");
            shift.setAttribute("type", direction.stops ? "stop" : direction.octaves > 0 ? "down" : "up");
            shift.setAttribute("size", Integer.toString(OctaveLines.sizeOf(direction.octaves)));
            shift.setAttribute("number", Integer.toString(direction.number));
            break;
        }
        case ScoreModel.Direction.TEMPO:
            if (!direction.text.isEmpty())
                writeFont(add(type, "words", fileLines(direction.text)), direction.font);
            if (direction.perMinute > 0) {
                Element metronome = add(type.getFirstChild() == null ? type : add(element, "direction-type"),
                                        "metronome");
                if (direction.parentheses)
                    metronome.setAttribute("parentheses", "yes");
                int plain = Integer.highestOneBit(Math.max(1, direction.beat));
                int index = Integer.numberOfTrailingZeros(plain) - 2;
                add(metronome, "beat-unit", index >= 0 && index < TYPES.length ? TYPES[index] : "quarter");
                for (int rest = direction.beat - plain, dot = plain >> 1; rest > 0 && dot > 0; rest -= dot, dot >>= 1)
                    add(metronome, "beat-unit-dot");
                add(metronome, "per-minute", Integer.toString(direction.perMinute));
            }
            if (type.getFirstChild() == null)
                add(type, "words", "");
            break;
        case ScoreModel.Direction.REHEARSAL: {
            Element mark = add(type, "rehearsal", direction.text);
            writeFont(mark, direction.font);
            mark.setAttribute("enclosure", enclosureName(direction.enclosure));
            break;
        }
        case ScoreModel.Direction.LINE: {
            // Dashes, a bracket or a pedal line; the pedal line drawn as MusicXML's pedal without its sign.
            String edge = changes.contains(direction) ? "change" : direction.stops ? "stop" : "start";
            if (direction.text.equals("pedal")) {
                Element pedal = add(type, "pedal");
                pedal.setAttribute("type", edge);
                pedal.setAttribute("line", "yes");
                pedal.setAttribute("sign", "no");
            } else {
                Element line = add(type, direction.text.equals("bracket") ? "bracket" : "dashes");
                line.setAttribute("type", edge);
                line.setAttribute("number", Integer.toString(direction.number));
                if (direction.text.equals("bracket")) {
                    line.setAttribute("line-end", LINE_ENDS.contains(direction.hook) ? direction.hook : "none");
                    line.setAttribute("line-type", direction.dashed ? "dashed" : "solid");
                }
            }
            break;
        }
        default: {
            if (direction.kind.equals(ScoreModel.Direction.WORDS) && SignWords.write(type, direction.text))
                break;
            if (MusicXmlReader.isPedalSign(direction)) {
                Element pedal = add(type, "pedal");
                pedal.setAttribute("type", direction.text.equals(MusicXmlReader.PEDAL_DOWN) ? "start" : "stop");
                pedal.setAttribute("line", "no");
                pedal.setAttribute("sign", "yes");
                break;
            }
            Element words = add(type, "words", fileLines(direction.text));
            writeFont(words, direction.font);
            if (!direction.enclosure.equals(ScoreModel.Direction.NO_ENCLOSURE))
                words.setAttribute("enclosure", enclosureName(direction.enclosure));
            break;
        }
        }
        element.setAttribute("placement", direction.below ? "below" : "above");
        if (type.getFirstChild() instanceof Element) {
            Element shown = (Element) type.getFirstChild();
            if (direction.xOffset != 0)
                shown.setAttribute("relative-x", tenthsOf(direction.xOffset));
            if (direction.yOffset != 0)
                shown.setAttribute("relative-y", tenthsOf(direction.yOffset));
            if (direction.y != ScoreModel.NO_PLACE)
                shown.setAttribute("default-y", tenthsOf(direction.y));
        }
        if (direction.start != cursor.at)
            add(element, "offset", Long.toString((long) direction.start * parts - cursor.out));
        if (staffOf(part, direction.staff) != null)
            add(element, "staff", staffOf(part, direction.staff));
        long tempo = direction.soundTempo > 0 ? direction.soundTempo
                     : Math.round((double) direction.perMinute * direction.beat / ScoreModel.QUARTER);
        if (direction.kind.equals(ScoreModel.Direction.TEMPO) && tempo > 0)
            add(element, "sound").setAttribute("tempo", Long.toString(tempo));
        if (direction.kind.equals(ScoreModel.Direction.DYNAMICS) && direction.velocity > 0)
            add(element, "sound").setAttribute("dynamics", Playbacks.percentOf(direction.velocity));
    }

    private static final java.util.regex.Pattern FONT_COMMAND =
        java.util.regex.Pattern.compile("\\^(fontTxt|size|nfx)\\(([^,)]*)[^)]*\\)");

    // A text's own font, its text commands (font, size and effects) as MusicXML's font attributes.
    private static void writeFont(Element text, String commands) {
        java.util.regex.Matcher command = FONT_COMMAND.matcher(commands);
        while (command.find()) {
            String value = command.group(2).trim();
            switch (command.group(1)) {
            case "fontTxt":
                if (!value.isEmpty())
                    text.setAttribute("font-family", value);
                break;
            case "size":
                text.setAttribute("font-size", value);
                break;
            default: {
                int effects;
                try {
                    effects = Integer.parseInt(value);
                } catch (NumberFormatException e) {
                    break;
                }
                text.setAttribute("font-weight", (effects & MarkingBuilder.BOLD) != 0 ? "bold" : "normal");
                text.setAttribute("font-style", (effects & MarkingBuilder.ITALIC) != 0 ? "italic" : "normal");
                break;
            }
            }
        }
    }

    private static final java.util.Set<String> LINE_ENDS = java.util.Set.of("up", "down", "both", "arrow", "none");
    // The frames of version 3.0 (the later shapes drawn as the nearest of them).
    private static final java.util.Set<String> ENCLOSURES =
        java.util.Set.of("rectangle", "square", "oval", "circle", "bracket", "triangle", "diamond", "none");

    static String enclosureName(String enclosure) {
        return ENCLOSURES.contains(enclosure) ? enclosure : enclosure.equals("inverted-bracket") ? "bracket"
                                                           : enclosure.equals("inverted-triangle") ? "triangle"
                                                                                                   : "rectangle";
    }

    // A sign with its symbol, a jump with its words; the sound says what playback does there.
    private void writeJump(Element measure, ScoreModel.Jump jump) {
        Element element = add(measure, "direction");
        element.setAttribute("placement", "above");
        Element type = add(element, "direction-type");
        if (jump.isSign())
            add(type, jump.kind);
        else
            add(type, "words", jump.text);
        Element sound = add(element, "sound");
        switch (jump.kind) {
        case ScoreModel.Jump.DA_CAPO:
        case ScoreModel.Jump.FINE:
            sound.setAttribute(jump.kind, "yes");
            break;
        default:
            sound.setAttribute(jump.kind, jump.name.isEmpty() ? jump.signKind() : jump.name);
            break;
        }
    }

    // A key of its own steps: each altered step and its semitones, in the signature's order.
    private void writeOwnKey(Element key, int mode) {
        for (int[] altered : Keys.ownSteps(mode)) {
            add(key, "key-step", String.valueOf(STEPS.charAt(altered[0])));
            add(key, "key-alter", Integer.toString(altered[1]));
        }
    }

    private void writeHarmony(Element measure, ScoreModel.Harmony harmony, Cursor cursor, ScoreModel.Part part) {
        Element element = add(measure, "harmony");
        // The no-chord symbol has a root too, which it does not show.
        boolean none = harmony.kind.equals(Harmonies.NONE);
        {
            Element root = add(element, "root");
            Element step = add(root, "root-step", String.valueOf(STEPS.charAt(none ? 0 : harmony.rootStep)));
            if (none)
                step.setAttribute("text", "");
            if (!none && harmony.rootAlter != 0)
                add(root, "root-alter", Integer.toString(harmony.rootAlter));
        }
        Element kind = add(element, "kind", harmony.kind);
        if (none)
            kind.setAttribute("text", "N.C.");
        else if (harmony.kindText != null)
            kind.setAttribute("text", harmony.kindText);
        if (harmony.bassStep >= 0) {
            Element bass = add(element, "bass");
            add(bass, "bass-step", String.valueOf(STEPS.charAt(harmony.bassStep)));
            if (harmony.bassAlter != 0)
                add(bass, "bass-alter", Integer.toString(harmony.bassAlter));
        }
        for (int[] degree : harmony.degrees) {
            Element added = add(element, "degree");
            add(added, "degree-value", Integer.toString(degree[0]));
            add(added, "degree-alter", Integer.toString(degree[1]));
            add(added, "degree-type", degree[2] == ScoreModel.Harmony.ADD     ? "add"
                                      : degree[2] == ScoreModel.Harmony.ALTER ? "alter"
                                                                              : "subtract");
        }
        if (harmony.frame != null && !none)
            writeFrame(element, harmony.frame);
        if (harmony.start != cursor.at)
            add(element, "offset", Long.toString((long) harmony.start * parts - cursor.out));
        if (staffOf(part, harmony.staff) != null)
            add(element, "staff", staffOf(part, harmony.staff));
    }

    // A fretboard diagram, its notes from the lowest string up; a barre starts on its lowest string and stops on
    // its highest, where a note of its fret stands (made when the diagram has none there).
    private void writeFrame(Element harmony, ScoreModel.Frame frame) {
        java.util.TreeMap<Integer, java.util.List<int[]>> byString = new java.util.TreeMap<>(
            java.util.Comparator.reverseOrder());
        for (int[] note : frame.notes)
            byString.computeIfAbsent(note[0], s -> new java.util.ArrayList<>()).add(note.clone());
        java.util.Map<int[], String> barreOf = new java.util.IdentityHashMap<>();
        for (int[] barre : frame.barres)
            for (int end = 0; end < 2; ++end) {
                int string = end == 0 ? barre[1] : barre[0];
                java.util.List<int[]> notes = byString.computeIfAbsent(string, s -> new java.util.ArrayList<>());
                int[] found = null;
                for (int[] note : notes)
                    if (note[1] == barre[2] && !barreOf.containsKey(note))
                        found = note;
                if (found == null)
                    notes.add(found = new int[] {string, barre[2], 0});
                barreOf.put(found, end == 0 ? "start" : "stop");
            }
        if (byString.isEmpty())
            return;
        Element element = add(harmony, "frame");
        add(element, "frame-strings", Integer.toString(frame.strings));
        add(element, "frame-frets", Integer.toString(frame.frets));
        if (frame.firstFret > 1)
            add(element, "first-fret", Integer.toString(frame.firstFret));
        for (java.util.List<int[]> notes : byString.values())
            for (int[] note : notes) {
                Element written = add(element, "frame-note");
                add(written, "string", Integer.toString(note[0]));
                add(written, "fret", Integer.toString(note[1]));
                if (note[2] != 0)
                    add(written, "fingering", Frames.fingerText(note[2]));
                if (barreOf.containsKey(note))
                    add(written, "barre").setAttribute("type", barreOf.get(note));
            }
    }

    // The strokes of a tremolo between two notes; whether the next such note starts one.
    static final int TREMOLO_STROKES = 3;
    private boolean tremoloStarts = true;

    private static Element lastChild(Element parent, String name) {
        for (org.w3c.dom.Node child = parent.getLastChild(); child != null; child = child.getPreviousSibling())
            if (child instanceof Element && ((Element) child).getTagName().equals(name))
                return (Element) child;
        return null;
    }

    // The lines from note to note that stop and start at a note ("kind/number": glissando, slide, wavy-line, the
    // wavy line among the ornaments).
    private void writeLines(Element notations, ScoreModel.Event event) {
        for (int edge = 0; edge < 2; ++edge)
            for (String line : edge == 0 ? event.lineStops : event.lineStarts) {
                int slash = line.indexOf('/');
                String kind = slash < 0 ? line : line.substring(0, slash);
                String number = slash < 0 ? "1" : line.substring(slash + 1);
                if (!LINE_KINDS.contains(kind))
                    continue;
                Element parent = notations;
                if (kind.equals("wavy-line")) {
                    parent = lastChild(notations, Articulations.ORNAMENTS);
                    if (parent == null)
                        parent = add(notations, Articulations.ORNAMENTS);
                }
                ScoreModel.LineLook look =
                    edge == 0 || kind.equals("wavy-line") ? null
                                                          : event.lineLooks.getOrDefault(line, ScoreModel.LineLook.usual(kind));
                Element element = look == null || look.text().isEmpty() ? add(parent, kind) : add(parent, kind, look.text());
                element.setAttribute("type", edge == 0 ? "stop" : "start");
                element.setAttribute("number", number);
                if (look != null)
                    element.setAttribute("line-type", look.type());
            }
    }

    private static final java.util.Set<String> LINE_KINDS = java.util.Set.of("glissando", "slide", "wavy-line");

    // The marks of a note, each in its group of the notations.
    private void writeMarks(Element notations, List<String> marks, int arpeggioNumber) {
        Element articulations = null, ornaments = null, technical = null;
        for (String name : marks) {
            switch (Articulations.group(name)) {
            case Articulations.TECHNICAL: {
                if (technical == null)
                    technical = add(notations, Articulations.TECHNICAL);
                int finger = Articulations.figureOf(name, Articulations.FINGERING);
                int string = Articulations.figureOf(name, Articulations.STRING);
                if (finger >= 0)
                    add(technical, Articulations.FINGERING, Integer.toString(finger))
                        .setAttribute("placement", name.endsWith(Articulations.BELOW_NOTES) ? "below" : "above");
                else if (string >= 0)
                    add(technical, Articulations.STRING, Integer.toString(string));
                else
                    add(technical, name);
                break;
            }
            case Articulations.FERMATA: {
                Element fermata = add(notations, Articulations.FERMATA);
                fermata.setAttribute("type", name.equals("fermata-inverted") ? "inverted" : "upright");
                break;
            }
            case Articulations.NOTATIONS: {
                // A non-arpeggio's bracket runs from the chord's bottom note (here) to its top note; the chords of
                // an arpeggio through several staves share its number.
                boolean joined = name.equals(Articulations.ARPEGGIATE_JOINED);
                Element sign = add(notations, joined ? Articulations.ARPEGGIATE : name);
                if (name.equals(Articulations.NON_ARPEGGIATE))
                    sign.setAttribute("type", "bottom");
                else if (arpeggioNumber > 0)
                    sign.setAttribute("number", Integer.toString(arpeggioNumber));
                break;
            }
            case Articulations.ORNAMENTS: {
                if (ornaments == null)
                    ornaments = add(notations, Articulations.ORNAMENTS);
                int strokes = Articulations.tremoloStrokes(name);
                String accidental = Articulations.accidentalMarkValue(name);
                if (strokes > 0)
                    add(ornaments, Articulations.TREMOLO, Integer.toString(strokes)).setAttribute("type", "single");
                else if (accidental != null)
                    add(ornaments, Articulations.ACCIDENTAL_MARK, accidental).setAttribute("placement", "above");
                else
                    add(ornaments, name);
                break;
            }
            default:
                if (articulations == null)
                    articulations = add(notations, Articulations.ARTICULATIONS);
                add(articulations, name);
                break;
            }
        }
    }

    // The figures of a figured bass over the note, the top one first: each its sign before, its number and its
    // sign after, as the signs show them.
    private void writeFiguredBass(Element measure, ScoreModel.Event event) {
        Element bass = null;
        for (ScoreModel.Syllable syllable : event.lyrics.values()) {
            if (!syllable.figure)
                continue;
            if (bass == null)
                bass = add(measure, "figured-bass");
            Element figure = add(bass, "figure");
            String shown = syllable.text.replace(ScoreReader.OWN_SPACE, ' ');
            String prefix = figureSign(shown, true);
            shown = shown.substring(prefix == null ? 0 : MusicXmlReader.FIGURE_SIGNS.get(prefix).length());
            int digits = 0;
            while (digits < shown.length() && Character.isDigit(shown.charAt(digits)))
                ++digits;
            String number = shown.substring(0, digits), rest = shown.substring(digits);
            String suffix = figureSign(rest, false);
            if (prefix != null)
                add(figure, "prefix", prefix);
            if (!number.isEmpty())
                add(figure, "figure-number", number);
            if (suffix != null)
                add(figure, "suffix", suffix);
            else if (!rest.isEmpty())
                add(figure, "suffix", rest);
        }
    }

    // The name of the figure's sign that starts (or is all of) the text; null for none.
    private static String figureSign(String text, boolean starts) {
        for (Map.Entry<String, String> sign : MusicXmlReader.FIGURE_SIGNS.entrySet())
            if (starts ? text.startsWith(sign.getValue()) : text.equals(sign.getValue()))
                return sign.getKey();
        return null;
    }

    // The rest being written fills its measure: it shows as the measure's rest (which, as a rest of no written
    // value, is written without one).
    private boolean wholeMeasureRest;

    // The beam of the note being written: begin, continue or end; null for none.
    private String currentBeam;
    private String[] currentSecondary;

    // The beams of a measure: runs of short notes of one voice (graces apart), each beginning where an entry
    // starts a beam or the run breaks.
    static String[] beamEdges(List<ScoreModel.Event> events) {
        String[] edges = new String[events.size()];
        int first = -1;
        for (int i = 0; i <= events.size(); ++i) {
            ScoreModel.Event event = i < events.size() ? events.get(i) : null;
            boolean member = event != null && !event.rest && event.notated < ScoreModel.QUARTER;
            boolean joins = member && first >= 0 && !event.beamStart && event.voice.equals(events.get(first).voice) &&
                            event.grace == events.get(first).grace;
            if (!joins) {
                if (first >= 0 && i - 1 > first) {
                    edges[first] = "begin";
                    for (int k = first + 1; k < i - 1; ++k)
                        edges[k] = "continue";
                    edges[i - 1] = "end";
                }
                first = member ? i : -1;
            }
        }
        return edges;
    }

    // The secondary beams of the beamed notes (MusicXML numbers them from 2, the sixteenths' beam): each level
    // joins the run's notes short enough for it, starting again where a note breaks it; a note alone on its level
    // has a hook, forward at the run's start, else backward.
    static String[][] secondaryEdges(List<ScoreModel.Event> events, String[] edges) {
        String[][] found = new String[events.size()][];
        int first = -1;
        for (int i = 0; i < events.size(); ++i) {
            if ("begin".equals(edges[i]))
                first = i;
            else if ("end".equals(edges[i]) && first >= 0)
                secondaryLevels(events, first, i, found);
        }
        return found;
    }

    private static void secondaryLevels(List<ScoreModel.Event> events, int first, int last, String[][] found) {
        for (int level = 0; level < ScoreModel.BEAM_LEVELS; ++level) {
            int longest = ScoreModel.QUARTER >> (level + 2);
            int run = -1;
            for (int i = first; i <= last + 1; ++i) {
                boolean has = i <= last && Integer.highestOneBit(Math.max(1, events.get(i).notated)) <= longest;
                boolean breaks = has && run >= 0 && (events.get(i).beamBreaks & (1 << level)) != 0;
                if (has && !breaks && run >= 0)
                    continue;
                if (run >= 0)
                    for (int k = run; k < i; ++k) {
                        if (found[k] == null)
                            found[k] = new String[ScoreModel.BEAM_LEVELS];
                        boolean broken = (events.get(run).beamBreaks & (1 << level)) != 0;
                        found[k][level] = run == i - 1 ? (run == first || broken ? "forward hook" : "backward hook")
                                          : k == run   ? "begin"
                                          : k == i - 1 ? "end"
                                                       : "continue";
                    }
                run = has ? i : -1;
            }
        }
    }

    // A sounding pitch as the part's instrument reads it.
    private ScoreModel.Pitch written(ScoreModel.Pitch sounding) {
        if (transposing[0] == 0 && transposing[1] == 0)
            return sounding;
        ScoreModel.Pitch pitch = new ScoreModel.Pitch();
        pitch.step = sounding.step;
        pitch.octave = sounding.octave;
        pitch.alter = sounding.alter;
        pitch.tieStart = sounding.tieStart;
        pitch.tieStop = sounding.tieStop;
        ScoreModel.movePitch(pitch, transposing[0], transposing[1]);
        return pitch;
    }

    // The General MIDI channel of unpitched percussion.
    static final int PERCUSSION_CHANNEL = 10;

    // An instrument as the part plays it; an unpitched one (its key 0 up) on the percussion channel unless the part
    // names its own.
    private void writeMidi(Element midi, String id, ScoreModel.Part part, int key) {
        midi.setAttribute("id", id);
        int channel = part.midi.channel != 0 ? part.midi.channel : key >= 0 ? PERCUSSION_CHANNEL : 0;
        if (channel != 0)
            add(midi, "midi-channel", Integer.toString(channel));
        if (part.midi.bank != 0)
            add(midi, "midi-bank", Integer.toString(part.midi.bank));
        if (part.midi.program != 0)
            add(midi, "midi-program", Integer.toString(part.midi.program));
        if (key >= 0)
            add(midi, "midi-unpitched", Integer.toString(key + 1));
        if (!Double.isNaN(part.midi.volume))
            add(midi, "volume", decimalText(part.midi.volume));
        if (!Double.isNaN(part.midi.pan))
            add(midi, "pan", decimalText(part.midi.pan));
    }

    // A place or move in the program's units as tenths at the default staff size.
    static String tenthsOf(int units) {
        return String.format(java.util.Locale.ROOT, "%.2f",
                             (double) units * ScoreModel.STAFF_TENTHS / ScoreModel.DEFAULT_STAFF_HEIGHT);
    }

    // A decimal to four places, without the zeros that end it.
    static String decimalText(double value) {
        return TextScan.decimalText(value);
    }

    // The id of the part's instrument that plays the key: the one the part lists, else one named by the key.
    static String instrumentId(ScoreModel.Part part, int key) {
        for (Map.Entry<String, Integer> listed : part.unpitchedKeys.entrySet())
            if (listed.getValue() == key)
                return listed.getKey();
        return part.id + "-I" + (key + 1);
    }

    // The written values of a note or rest: itself when a plain value with its dots shows it, else the longest
    // values that do, one after another (a tuplet's notes and a grace note stay as they are).
    static List<Integer> pieces(ScoreModel.Event event) {
        List<Integer> pieces = new java.util.ArrayList<>();
        if (event.grace || event.tupletActual != event.tupletNormal || event.actual != event.notated ||
            shownAlone(event.notated)) {
            pieces.add(event.notated);
            return pieces;
        }
        for (int left = event.notated; left > 0;) {
            int piece = Integer.highestOneBit(left);
            for (int dots = MOST_DOTS; dots > 0; --dots) {
                int dotted = 2 * piece - (piece >> dots);
                if ((piece >> dots) << dots == piece && dotted <= left) {
                    piece = dotted;
                    break;
                }
            }
            pieces.add(piece);
            left -= piece;
        }
        return pieces;
    }

    static final int MOST_DOTS = 3;

    // A value one written note shows: a plain value with up to three dots.
    static boolean shownAlone(int value) {
        int base = Integer.highestOneBit(Math.max(1, value));
        for (int dots = 0; dots <= MOST_DOTS; ++dots)
            if ((base >> dots) << dots == base && value == 2 * base - (base >> dots))
                return true;
        return value <= 0;
    }

    private void writeEvent(Element measure, ScoreModel.Event event, ScoreModel.Part part, long duration, int shown,
                            boolean firstPiece, boolean lastPiece) {
        int count = event.rest ? 1 : event.pitches.size();
        for (int n = 0; n < count; ++n) {
            Element note = add(measure, "note");
            if (event.hidden)
                note.setAttribute("print-object", "no");
            if (event.grace && event.graceSlash)
                add(note, "grace").setAttribute("slash", "yes");
            else if (event.grace)
                add(note, "grace");
            // Before version 3.1 a grace note is not marked as a cue note.
            if (event.cue && !event.grace)
                add(note, "cue");
            if (n > 0)
                add(note, "chord");
            ScoreModel.Pitch pitch = event.rest ? null : written(event.pitches.get(n));
            if (pitch == null) {
                Element rest = add(note, "rest");
                if (wholeMeasureRest)
                    rest.setAttribute("measure", "yes");
                if (event.restPlace != null) {
                    ScoreModel.Pitch place = written(event.restPlace);
                    add(rest, "display-step", String.valueOf(STEPS.charAt(place.step)));
                    add(rest, "display-octave", Integer.toString(place.octave));
                }
            } else if (part.percussion) {
                Element unpitched = add(note, "unpitched");
                add(unpitched, "display-step", String.valueOf(STEPS.charAt(pitch.step)));
                add(unpitched, "display-octave", Integer.toString(pitch.octave));
            } else {
                Element pitchElement = add(note, "pitch");
                add(pitchElement, "step", String.valueOf(STEPS.charAt(pitch.step)));
                if (pitch.alter != 0)
                    add(pitchElement, "alter", Integer.toString(pitch.alter));
                add(pitchElement, "octave", Integer.toString(pitch.octave));
            }
            if (!event.grace)
                add(note, "duration", Long.toString(duration));
            // A cue note's ties are only drawn: its notations say them.
            boolean tieStop = pitch != null && (pitch.tieStop || !firstPiece);
            boolean tieStart = pitch != null && (pitch.tieStart || !lastPiece);
            if (tieStop && !event.cue)
                add(note, "tie").setAttribute("type", "stop");
            if (tieStart && !event.cue)
                add(note, "tie").setAttribute("type", "start");
            if (pitch != null && part.percussion && pitch.percussionKey >= 0)
                add(note, "instrument").setAttribute("id", instrumentId(part, pitch.percussionKey));
            add(note, "voice", event.voice);
            int base = Integer.highestOneBit(Math.max(1, shown));
            boolean valueless = event.rest && event.measureRest;
            int type = valueless ? -1 : Integer.numberOfTrailingZeros(base) - 2;
            if (type >= 0 && type < TYPES.length) {
                Element typeElement = add(note, "type", TYPES[type]);
                if (event.cueSized)
                    typeElement.setAttribute("size", "cue");
            }
            for (int rest = valueless ? 0 : shown - base, dot = base >> 1; rest > 0 && dot > 0;
                 rest -= dot, dot >>= 1)
                add(note, "dot");
            // Every accidental the page shows; one the score shows whatever the key and the measure say is an
            // editorial or a cautionary one, in parentheses or brackets where the score has them.
            ScoreModel.Pitch sounding = event.rest ? null : event.pitches.get(n);
            if (pitch != null && firstPiece && drawnAccidentals.contains(sounding)) {
                Element accidental = add(note, "accidental", accidentalName(pitch.alter));
                if (sounding.accidentalEditorial)
                    accidental.setAttribute("editorial", "yes");
                else if (sounding.accidentalShown)
                    accidental.setAttribute("cautionary", "yes");
                if (sounding.accidentalBracketed)
                    accidental.setAttribute("bracket", "yes");
                else if (sounding.accidentalParenthesized)
                    accidental.setAttribute("parentheses", "yes");
            }
            if (event.tupletActual != event.tupletNormal) {
                Element modification = add(note, "time-modification");
                add(modification, "actual-notes", Integer.toString(event.tupletActual));
                add(modification, "normal-notes", Integer.toString(event.tupletNormal));
            }
            if (pitch != null && event.graceStemDown)
                add(note, "stem", "down");
            else if (pitch != null && !event.grace && !event.stem.isEmpty())
                add(note, "stem", event.stem);
            if (pitch != null && !Percussion.headName(pitch.head).isEmpty()) {
                Element head = add(note, "notehead", Percussion.headName(pitch.head));
                if (Percussion.parenthesized(pitch.head))
                    head.setAttribute("parentheses", "yes");
            }
            if (staffOf(part, event.staff + event.crossStaves) != null)
                add(note, "staff", staffOf(part, event.staff + event.crossStaves));
            if (currentBeam != null)
                add(note, "beam", currentBeam).setAttribute("number", "1");
            for (int level = 0; currentBeam != null && currentSecondary != null && level < currentSecondary.length;
                 ++level)
                if (currentSecondary[level] != null)
                    add(note, "beam", currentSecondary[level]).setAttribute("number", Integer.toString(level + 2));
            boolean tied = tieStart || tieStop;
            boolean tupletMark = n == 0 && (event.tupletStart || event.tupletStop);
            boolean slurs = n == 0 && firstPiece && (!event.slurStarts.isEmpty() || !event.slurStops.isEmpty());
            boolean marks = n == 0 && firstPiece && !event.articulations.isEmpty();
            boolean lines = n == 0 && firstPiece && (!event.lineStarts.isEmpty() || !event.lineStops.isEmpty());
            boolean tremolo = n == 0 && event.tremoloBetween;
            boolean fretted = pitch != null && pitch.string != 0;
            boolean bracketTop = n > 0 && n == count - 1 && firstPiece &&
                                 event.articulations.contains(Articulations.NON_ARPEGGIATE);
            if (tied || tupletMark || slurs || marks || fretted || lines || tremolo || bracketTop) {
                Element notations = add(note, "notations");
                if (tieStop)
                    add(notations, "tied").setAttribute("type", "stop");
                if (tieStart)
                    add(notations, "tied").setAttribute("type", "start");
                if (tupletMark && event.tupletStart) {
                    Element tuplet = add(notations, "tuplet");
                    tuplet.setAttribute("type", "start");
                    if (!event.tupletBracket.isEmpty())
                        tuplet.setAttribute("bracket", event.tupletBracket);
                }
                if (tupletMark && event.tupletStop)
                    add(notations, "tuplet").setAttribute("type", "stop");
                for (int k = 0; slurs && k < event.slurStops.size(); ++k) {
                    Element slur = add(notations, "slur");
                    slur.setAttribute("type", "stop");
                    slur.setAttribute("number", Integer.toString(event.slurStops.get(k)));
                }
                for (int k = 0; slurs && k < event.slurStarts.size(); ++k) {
                    Element slur = add(notations, "slur");
                    slur.setAttribute("type", "start");
                    slur.setAttribute("number", Integer.toString(event.slurStarts.get(k)));
                    Integer side = event.slurSides.get(event.slurStarts.get(k));
                    if (side != null)
                        slur.setAttribute("placement", side == ScoreModel.ABOVE ? "above" : "below");
                }
                if (lines)
                    writeLines(notations, event);
                if (marks)
                    writeMarks(notations, event.articulations, event.arpeggioNumber);
                if (bracketTop)
                    add(notations, Articulations.NON_ARPEGGIATE).setAttribute("type", "top");
                if (tremolo) {
                    // The notes a tremolo alternates between: the first starts it, the second stops it.
                    Element ornaments = lastChild(notations, Articulations.ORNAMENTS);
                    Element strokes = add(ornaments == null ? add(notations, Articulations.ORNAMENTS) : ornaments,
                                          "tremolo", Integer.toString(TREMOLO_STROKES));
                    strokes.setAttribute("type", tremoloStarts ? "start" : "stop");
                    tremoloStarts = !tremoloStarts;
                }
                if (fretted) {
                    Element technical = add(notations, "technical");
                    add(technical, "string", Integer.toString(pitch.string));
                    add(technical, "fret", Integer.toString(pitch.fret));
                }
            }
            if (n == 0 && firstPiece)
                for (Map.Entry<Integer, ScoreModel.Syllable> lyric : event.lyrics.entrySet()) {
                    if (lyric.getValue().figure)
                        continue;
                    Element lyricElement = add(note, "lyric");
                    lyricElement.setAttribute("number", Integer.toString(lyric.getKey()));
                    if (lyric.getValue().y != ScoreModel.NO_PLACE)
                        lyricElement.setAttribute("default-y", tenthsOf(lyric.getValue().y));
                    add(lyricElement, "syllabic", lyric.getValue().syllabic);
                    add(lyricElement, "text", lyric.getValue().text);
                    if (lyric.getValue().extend)
                        add(lyricElement, "extend");
                }
        }
    }
}
