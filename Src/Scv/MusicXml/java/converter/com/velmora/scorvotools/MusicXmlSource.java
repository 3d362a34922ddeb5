package com.velmora.scorvotools;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

// Opens a MusicXML file, plain or compressed (.mxl), as its root element. Nothing outside the file is read: no DTD,
// no external entity, and every size is bounded before it is used.
final class MusicXmlSource {
    static final int MOST_BYTES = 64 << 20;
    static final int MOST_ARCHIVE_ENTRIES = 4096;
    private static final String CONTAINER = "META-INF/container.xml";

    private MusicXmlSource() {
    }

    static XmlElement open(String path) throws ConversionException {
        Path file = Paths.get(path);
        byte[] bytes;
        try {
            if (Files.size(file) > MOST_BYTES)
                throw new ConversionException("The file is too large to import: " + path);
            bytes = Files.readAllBytes(file);
        } catch (IOException e) {
            throw new ConversionException("The file could not be read: " + path);
        }
        return fromBytes(bytes);
    }

    static XmlElement fromBytes(byte[] bytes) throws ConversionException {
        return parse(isArchive(bytes) ? scoreOfArchive(bytes) : bytes);
    }

    static boolean isArchive(byte[] bytes) {
        return bytes.length >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
    }

    // The score an archive's container names, else its first XML file outside META-INF.
    static byte[] scoreOfArchive(byte[] archive) throws ConversionException {
        Map<String, byte[]> entries = new LinkedHashMap<>();
        long total = 0;
        try (ZipInputStream zip = new ZipInputStream(new ByteArrayInputStream(archive))) {
            for (ZipEntry entry; (entry = zip.getNextEntry()) != null;) {
                if (entries.size() >= MOST_ARCHIVE_ENTRIES)
                    throw new ConversionException("The compressed file holds too many files.");
                if (entry.isDirectory())
                    continue;
                byte[] content = readBounded(zip, MOST_BYTES - total);
                total += content.length;
                entries.put(entry.getName(), content);
            }
        } catch (IOException | IllegalArgumentException e) {
            throw new ConversionException("The compressed file is damaged.");
        }
        String root = null;
        byte[] container = entries.get(CONTAINER);
        if (container != null) {
            for (XmlElement rootFile : parse(container).getElementsByTagName("rootfile")) {
                if (root != null)
                    break;
                String type = rootFile.getAttribute("media-type");
                if (type.isEmpty() || type.equals("application/vnd.recordare.musicxml+xml"))
                    root = rootFile.getAttribute("full-path");
            }
        }
        if (root == null)
            for (String name : entries.keySet())
                if (root == null && !name.startsWith("META-INF/") &&
                    (name.endsWith(".xml") || name.endsWith(".musicxml")))
                    root = name;
        byte[] score = root == null ? null : entries.get(root);
        if (score == null)
            throw new ConversionException("The compressed file holds no MusicXML score.");
        return score;
    }

    // The rest of the stream, refused when it holds more than the bound (a compressed file may unpack to far more
    // than its own size).
    static byte[] readBounded(InputStream in, long most) throws IOException, ConversionException {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        byte[] buffer = new byte[65536];
        for (int read; (read = in.read(buffer)) > 0;) {
            if (out.size() + (long) read > most)
                throw new ConversionException("The compressed file unpacks to more than an import takes.");
            out.write(buffer, 0, read);
        }
        return out.toByteArray();
    }

    static XmlElement parse(byte[] bytes) throws ConversionException {
        return XmlReader.parse(bytes);
    }
}
