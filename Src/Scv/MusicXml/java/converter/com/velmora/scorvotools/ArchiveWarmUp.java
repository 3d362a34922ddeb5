package com.velmora.scorvotools;

// Run by the build, not by the bridge: loads every class of the converter's archive (the record classes the bridge's
// caches look up among them), writes a small score as MusicXML, plain and compressed, and reads both back, so that
// the VM's list of loaded classes names what an import or export loads; the build makes the class-data archive
// (java/Trellum6.jsa) of that list, which the bridge's VM maps at its start instead of loading each class.
public final class ArchiveWarmUp {
    private ArchiveWarmUp() {
    }

    public static void main(String[] arguments) throws Exception {
        java.net.URL archive = ArchiveWarmUp.class.getProtectionDomain().getCodeSource().getLocation();
        try (java.util.jar.JarFile jar = new java.util.jar.JarFile(new java.io.File(archive.toURI()))) {
            ClassLoader loader = ArchiveWarmUp.class.getClassLoader();
            for (java.util.Enumeration<java.util.jar.JarEntry> entries = jar.entries(); entries.hasMoreElements();) {
                String name = entries.nextElement().getName();
                if (name.endsWith(".class"))
                    Class.forName(name.substring(0, name.length() - 6).replace('/', '.'), false, loader);
            }
        }
        ScoreModel score = new ScoreModel();
        score.title = "Warm-up";
        ScoreModel.Part part = new ScoreModel.Part();
        part.id = "P1";
        part.name = "Part";
        ScoreModel.Bar bar = new ScoreModel.Bar();
        bar.number = "1";
        bar.fifths = 0;
        bar.beats = 4;
        bar.beatType = 4;
        bar.clefs.put(1, new ScoreModel.Clef());
        for (int n = 0; n < 4; ++n) {
            ScoreModel.Event event = new ScoreModel.Event();
            event.start = n * ScoreModel.QUARTER;
            event.actual = event.notated = ScoreModel.QUARTER;
            ScoreModel.Pitch pitch = new ScoreModel.Pitch();
            pitch.step = n;
            event.pitches.add(pitch);
            ScoreModel.Syllable syllable = new ScoreModel.Syllable();
            syllable.text = "la";
            event.lyrics.put(1, syllable);
            bar.events.add(event);
        }
        part.bars.add(bar);
        score.parts.add(part);
        // The patterns an import matches words, beams, metronome counts and endings with.
        TextJumps.jumpOf(null, "D.C. al Fine");
        MusicXmlReader.beamLevel("1");
        MusicXmlReader.passes("1-2, 3");
        MarkingReader.plain("^fontTxt(Times New Roman,0)Andante");
        byte[] text = MusicXmlWriter.text(score, 30);
        MusicXmlReader.read(MusicXmlSource.fromBytes(text));
        java.nio.file.Path packed = java.nio.file.Files.createTempFile("warm-up", ".mxl");
        try {
            MusicXmlWriter.write(score, packed.toString(), 30, true, null);
            MusicXmlReader.read(MusicXmlSource.open(packed.toString()));
        } finally {
            java.nio.file.Files.deleteIfExists(packed);
        }
    }
}
