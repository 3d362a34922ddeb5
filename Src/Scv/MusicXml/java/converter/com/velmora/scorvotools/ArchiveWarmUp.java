package com.velmora.scorvotools;

// Run by the build, not by the bridge: loads every class of the converter's archive (the record classes the bridge's
// caches look up among them) and reads a small score and a compressed file, so that the VM's list
// of loaded classes names what an import loads; the build makes the class-data archive (java/Trellum6.jsa) of that
// list, which the bridge's VM maps at its start instead of loading each class. An export loads the XML writer's
// classes itself: mapped with the rest, their pages would raise every import's memory.
public final class ArchiveWarmUp {
    private ArchiveWarmUp() {
    }

    // A part with the elements most files hold.
    private static final String SCORE = """
        <?xml version="1.0" encoding="UTF-8"?>
        <!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.0 Partwise//EN" "partwise.dtd">
        <score-partwise version="3.0"><work><work-title>Warm-up</work-title></work>
        <identification><creator type="composer">A</creator><rights>B</rights></identification>
        <defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>
        <page-height>1584</page-height><page-width>1224</page-width></page-layout></defaults>
        <credit page="1"><credit-words font-size="24" justify="center">Warm-up</credit-words></credit>
        <part-list><part-group type="start" number="1"><group-symbol>brace</group-symbol></part-group>
        <score-part id="P1"><part-name>Part</part-name><part-abbreviation>P.</part-abbreviation><score-instrument
        id="P1-I1"><instrument-name>Piano</instrument-name></score-instrument><midi-instrument id="P1-I1">
        <midi-channel>1</midi-channel><midi-program>1</midi-program><volume>80</volume><pan>0</pan>
        </midi-instrument></score-part><part-group type="stop" number="1"/></part-list>
        <part id="P1"><measure number="1" width="300"><print><system-layout><system-margins><left-margin>0
        </left-margin><right-margin>0</right-margin></system-margins></system-layout></print>
        <attributes><divisions>2</divisions><key><fifths>-1</fifths><mode>major</mode></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves><clef number="1"><sign>G</sign>
        <line>2</line></clef><clef number="2"><sign>F</sign><line>4</line></clef></attributes>
        <direction placement="above"><direction-type><words font-weight="bold">Andante</words></direction-type>
        <direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>80</per-minute></metronome>
        </direction-type><sound tempo="80"/></direction>
        <direction placement="below"><direction-type><dynamics><mf/></dynamics></direction-type><staff>1</staff>
        </direction><direction><direction-type><wedge type="crescendo"/></direction-type></direction>
        <note default-x="80"><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>1</duration>
        <voice>1</voice><type>eighth</type><accidental>flat</accidental><stem>up</stem><staff>1</staff>
        <beam number="1">begin</beam><notations><slur type="start" number="1"/><articulations><staccato/><accent/>
        </articulations><fermata/></notations><lyric number="1"><syllabic>begin</syllabic><text>la</text></lyric></note>
        <note><chord/><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>
        <type>eighth</type><stem>up</stem><staff>1</staff></note>
        <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>
        <stem>up</stem><staff>1</staff><beam number="1">end</beam><notations><slur type="stop" number="1"/>
        <tied type="start"/></notations><lyric number="1"><syllabic>end</syllabic><text>la</text><extend/></lyric>
        </note><direction><direction-type><wedge type="stop"/></direction-type></direction>
        <note><grace slash="yes"/><pitch><step>E</step><octave>5</octave></pitch><voice>1</voice><type>16th</type>
        <staff>1</staff></note>
        <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>
        <time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>
        <staff>1</staff><notations><tied type="stop"/><tuplet type="start"/></notations></note>
        <note><rest/><duration>1</duration><voice>1</voice><type>quarter</type><staff>1</staff></note>
        <note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>half</type>
        <stem>down</stem><staff>1</staff><notations><ornaments><trill-mark/></ornaments></notations></note>
        <backup><duration>8</duration></backup>
        <note><pitch><step>F</step><octave>3</octave></pitch><duration>6</duration><voice>5</voice><type>half</type>
        <dot/><stem>down</stem><staff>2</staff></note>
        <forward><duration>2</duration><voice>5</voice><staff>2</staff></forward>
        <harmony><root><root-step>F</root-step></root><kind>major</kind></harmony>
        <barline location="right"><bar-style>light-heavy</bar-style><ending number="1" type="stop"/>
        <repeat direction="backward"/></barline>
        </measure><measure number="2"><note><rest measure="yes"/><duration>8</duration><voice>1</voice>
        <staff>1</staff></note><backup><duration>8</duration></backup><note><rest measure="yes"/><duration>8
        </duration><voice>5</voice><staff>2</staff></note></measure></part></score-partwise>
        """;

    public static void main(String[] arguments) throws Exception {
        java.net.URL archive = ArchiveWarmUp.class.getProtectionDomain().getCodeSource().getLocation();
        java.io.File jar = new java.io.File(archive.toURI());
        try (java.util.zip.ZipFile classes = new java.util.zip.ZipFile(jar)) {
            ClassLoader loader = ArchiveWarmUp.class.getClassLoader();
            for (java.util.Enumeration<? extends java.util.zip.ZipEntry> entries = classes.entries();
                 entries.hasMoreElements();) {
                String name = entries.nextElement().getName();
                if (name.endsWith(".class"))
                    Class.forName(name.substring(0, name.length() - 6).replace('/', '.'), false, loader);
            }
        }
        // The texts an import reads words, beams, metronome counts and endings from.
        TextJumps.jumpOf(null, "D.C. al Fine");
        MusicXmlReader.beamLevel("1");
        MusicXmlReader.passes("1-2, 3");
        MarkingReader.plain("^fontTxt(Times New Roman,0)Andante");
        // An encoding named as files name it, and the sort of plain keys.
        java.nio.charset.Charset.forName("utf-8");
        java.util.Collections.sort(new java.util.ArrayList<>(java.util.List.of(2, 1)));
        // The decimals of an import's warnings.
        TextScan.decimalText(1.5);
        // A score read from memory, and a compressed file (the converter's own archive, which holds none) read from
        // its file, as an import reads them; an export's classes (the XML writer's) are left out, so that the archive
        // holds what an import maps and no more.
        MusicXmlReader.read(MusicXmlSource.fromBytes(SCORE.getBytes(java.nio.charset.StandardCharsets.UTF_8)));
        try {
            MusicXmlSource.open(jar.getPath());
        } catch (ConversionException expected) {
            // The archive holds no score: its entries were read all the same.
        }
    }
}
