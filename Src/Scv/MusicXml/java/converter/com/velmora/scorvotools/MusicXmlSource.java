package com.velmora.scorvotools;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.StringReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.parsers.ParserConfigurationException;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;
import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;

// Opens a MusicXML file, plain or compressed (.mxl), as a DOM document. Nothing outside the file is read: no DTD,
// no external entity, and every size is bounded before it is used.
final class MusicXmlSource {
    static final int MOST_BYTES = 64 << 20;
    static final int MOST_ARCHIVE_ENTRIES = 4096;
    private static final String CONTAINER = "META-INF/container.xml";

    private MusicXmlSource() {
    }

    static Document open(String path) throws ConversionException {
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

    static Document fromBytes(byte[] bytes) throws ConversionException {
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
            NodeList rootFiles = parse(container).getElementsByTagName("rootfile");
            for (int i = 0; i < rootFiles.getLength() && root == null; ++i) {
                Element rootFile = (Element) rootFiles.item(i);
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

    static Document parse(byte[] bytes) throws ConversionException {
        try {
            DocumentBuilder builder = builderFactory().newDocumentBuilder();
            // A DOCTYPE names the MusicXML DTD by its address: it is never fetched, nor is any other entity.
            builder.setEntityResolver((publicId, systemId) -> new InputSource(new StringReader("")));
            builder.setErrorHandler(new ErrorHandler() {
                public void warning(SAXParseException e) {
                }

                public void error(SAXParseException e) {
                }

                public void fatalError(SAXParseException e) throws SAXException {
                    throw e;
                }
            });
            return builder.parse(new ByteArrayInputStream(bytes));
        } catch (SAXParseException e) {
            throw new ConversionException("The file is not well-formed XML (line " + e.getLineNumber() + ": " +
                                          e.getMessage() + ")");
        } catch (SAXException | IOException | ParserConfigurationException e) {
            throw new ConversionException("The file could not be read as XML: " + e.getMessage());
        }
    }

    // The JDK's own parser, taken directly: the factory lookup through the class path and the system's settings
    // costs an import's start more than the conversion of a short score.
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
}
