// Key signatures, clefs, time signatures, barlines and note accidentals drawn on pages of small scores: each page's
// display list is compared with its expected dump, drawn to a PNG through the screen context (kept in the test
// folder as signs-NAME.png) and to a PDF through the PDF kit.

#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/AccidentalDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/TimeSigDraw.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int16_t kTenorClef = 2;

int16_t SignStep(int step) {
    return static_cast<int16_t>(step * 16);
}

uint16_t SignKeyWord(int count) {
    return static_cast<uint16_t>(count & 0xFF);
}

void SetMeasure(int16_t measure, const std::function<void(MSPEC&)>& change) {
    MSPEC spec(measure);
    change(spec);
    ASSERT_TRUE(spec.Save());
}

void SetDisplayedTime(int16_t measure, int16_t beats, int16_t beat, uint16_t flags) {
    SetMeasure(measure, [&](MSPEC& spec) {
        TimeSig ts;
        ts.beats = beats, ts.beatDuration = beat, ts.flags = flags;
        spec.SetTimeSig(ts);
        spec.SetDisplayTimeSig(ts);
        spec.newflag |= MeasureNewFlag::ShowsDisplayTimeSig;
    });
}

// Every key from C to seven sharps, then one to seven flats and back to C, a whole note C in each.
void KeySignatures(ScoreBuilder& b) {
    const int counts[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4, -5, -6, -7, 0};
    b.Measures(16).Staff(1);
    for (int16_t m = 1; m <= 16; ++m) {
        b.Layer(1, m, 0, {Note(WHOLE, {SignStep(0)})});
        SetMeasure(m, [&](MSPEC& spec) { spec.key = static_cast<int16_t>(SignKeyWord(counts[m - 1])); });
    }
}

// Treble, bass, alto and tenor staves; the treble staff changes to the bass clef in the middle of measure 2.
void Clefs(ScoreBuilder& b) {
    b.Measures(3).Staff(1).Staff(2).Staff(3).Staff(4);
    for (int16_t m = 1; m <= 3; ++m) {
        b.Layer(1, m, 0, {Note(HALF, {SignStep(4)}), Note(HALF, {SignStep(7)})});
        b.Layer(2, m, 0, {Note(WHOLE, {SignStep(-10)})});
        b.Layer(3, m, 0, {Note(WHOLE, {SignStep(0)})});
        b.Layer(4, m, 0, {Note(WHOLE, {SignStep(-3)})});
    }
}

void ClefsFinish() {
    struct {
        int16_t staff, clef;
    } clefs[] = {{2, kBassClef}, {3, kAltoClef}, {4, kTenorClef}};
    for (auto c : clefs)
        for (int16_t m = 1; m <= 3; ++m) {
            GFHOLD holder;
            holder.Load(c.staff, m);
            holder.data.clef = c.clef;
            ASSERT_TRUE(holder.Save(c.staff, m));
        }
    SetClefChanges(1, 2, {{kTrebleClef, 0}, {kBassClef, HALF}});
    GFHOLD holder;
    holder.Load(1, 3);
    holder.data.clef = kBassClef;
    ASSERT_TRUE(holder.Save(1, 3));
}

// One measure of each right barline style on two staves.
void Barlines(ScoreBuilder& b) {
    const uint8_t styles[] = {BarlineStyle::Normal, BarlineStyle::Double, BarlineStyle::Dashed, BarlineStyle::Thick,
                              BarlineStyle::Final,  BarlineStyle::Tick,   BarlineStyle::None,   BarlineStyle::Default};
    b.Measures(8).Staff(1).Staff(2);
    for (int16_t m = 1; m <= 8; ++m) {
        b.Layer(1, m, 0, {Note(WHOLE, {SignStep(2)})});
        b.Layer(2, m, 0, {Note(WHOLE, {SignStep(-2)})});
        SetMeasure(m, [&](MSPEC& spec) {
            spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | styles[m - 1]);
        });
    }
}

void TimeSignatures(ScoreBuilder& b) {
    b.Measures(8).Staff(1);
    for (int16_t m = 1; m <= 8; ++m)
        b.Layer(1, m, 0, {Note(HALF, {SignStep(4)})});
    SetDisplayedTime(1, 4, QUARTER, 0);
    SetDisplayedTime(2, 3, QUARTER, 0);
    SetDisplayedTime(3, 2, QUARTER + EIGHTH, 0); // 6/8
    SetDisplayedTime(4, 4, QUARTER, TimeSig::kAbbreviated);
    SetDisplayedTime(5, 2, HALF, TimeSig::kAbbreviated);
    SetDisplayedTime(6, 3, QUARTER, TimeSig::kAbbreviated); // not common or cut: numerals
    CompositeTimeSig composite;
    composite.AddUpperElement(0, 0, {3, 0});
    composite.AddUpperElement(0, 1, {2, 0});
    uint16_t id = NewCompositeUpperId();
    ASSERT_TRUE(composite.SaveUpper(id));
    SetDisplayedTime(7, static_cast<int16_t>(id), EIGHTH, TimeSig::kCompositeBeats);
    SetDisplayedTime(8, 5, QUARTER, 0);
}

// Meters in their display styles: 3/4 as its numerator alone, 3/4 over a quarter note, two dotted quarters (6/8 shown
// as 2 over a dotted quarter), then a plain 2/4.
void TimeSignatureStyles(ScoreBuilder& b) {
    b.Measures(4).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        b.Layer(1, m, 0, {Note(HALF, {SignStep(4)})});
    constexpr uint16_t kSingle = TimeSig::kStyleSingleNumber << TimeSig::kStyleShift;
    constexpr uint16_t kNote = TimeSig::kStyleNoteBeat << TimeSig::kStyleShift;
    SetDisplayedTime(1, 3, QUARTER, kSingle);
    SetDisplayedTime(2, 3, QUARTER, kNote);
    SetDisplayedTime(3, 2, QUARTER + EIGHTH, kNote);
    SetDisplayedTime(4, 2, QUARTER, 0);
}

// Chords whose accidentals need columns, and accidentals carried through a measure and cancelled by the next.
void ChordAccidentals(ScoreBuilder& b) {
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0,
            {Note(QUARTER, {ToneCodeOf(0, 1), ToneCodeOf(2, 1), ToneCodeOf(4, 1)}),
             Note(QUARTER, {ToneCodeOf(1, 0), ToneCodeOf(2, -1), ToneCodeOf(3, 1), ToneCodeOf(4, 1)}),
             Note(QUARTER, {ToneCodeOf(-1, -1), ToneCodeOf(6, -1)}),
             Note(QUARTER, {ToneCodeOf(0, 0), ToneCodeOf(1, 0)})});
    b.Layer(1, 2, 0,
            {Note(QUARTER, {ToneCodeOf(3, 1)}), Note(QUARTER, {ToneCodeOf(3, 1)}), Note(QUARTER, {ToneCodeOf(3, 0)}),
             Note(QUARTER, {ToneCodeOf(6, -1)})});
}

// A document whose treble row is the French violin clef: the clef sits on the bottom line and the notes follow it.
void DocumentClefs(ScoreBuilder& b) {
    constexpr int16_t kFrenchViolinClef = 8;
    GetDocOptions().clefDefs[kTrebleClef] = GetFactoryClefDef(kFrenchViolinClef);
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {SignStep(4)}), Note(HALF, {SignStep(7)})});
}

// The characters a part of a display-list dump draws: their codes and y.
std::vector<std::pair<int32_t, double>> DrawnCharacters(const std::string& dump) {
    std::vector<std::pair<int32_t, double>> characters;
    const std::string item = "DLDATA_DRAWCHAR: #";
    for (size_t at = dump.find(item); at != std::string::npos; at = dump.find(item, at + 1)) {
        const size_t comma = dump.find(", ", dump.find(" at ", at));
        characters.emplace_back(std::atoi(dump.c_str() + at + item.size()), std::atof(dump.c_str() + comma + 2));
    }
    return characters;
}

// The y of the first staff's top line in a page's dump.
int32_t StaffTopLine(const std::string& dump) {
    const size_t lines = dump.find("DLDATA_LINE: ", dump.find("OBJECT:\tSTAFFLINES"));
    return static_cast<int32_t>(std::atof(dump.c_str() + dump.find(", ", lines) + 2));
}

// Whether the PDF of the page renders with ink on it.
int PdfInk(const std::string& pdf, const std::string& rendered) {
    if (std::system(("pdftoppm -r 36 -gray -singlefile " + pdf + " " + rendered).c_str()) != 0)
        return -1;
    std::ifstream in(rendered + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    int ink = 0;
    for (int i = 0; i < width * height && in; ++i)
        ink += static_cast<unsigned char>(in.get()) < 128;
    std::remove((rendered + ".pgm").c_str());
    return ink;
}

} // namespace

TEST_F(PageLayoutTest, StaffSignsDrawAsExpectedOnTheScreenAndInAPdf) {
    const NamedScore scores[] = {
        {"KeySignatures", KeySignatures, [] {}},
        {"Clefs", Clefs, ClefsFinish},
        {"Barlines", Barlines, [] {}},
        {"TimeSignatures", TimeSignatures, [] {}},
        {"Chords", ChordAccidentals, [] {}},
        {"DocumentClefs", DocumentClefs, [] {}},
        {"TimeSignatureStyles", TimeSignatureStyles, [] {}},
    };
    for (const NamedScore& score : scores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1),
                          std::string("Mensor/Graf/Drvr/Notation/expected/signs-") + score.name + ".txt");
        ASSERT_TRUE(dc->WritePng(std::string("signs-") + score.name + ".png"));
        GetGState().EndDrawing();

        // A folder of its own: test runs side by side must not render each other's PDF.
        ScratchFolder scratch;
        static std::string pdfPath;
        pdfPath = scratch.File(std::string("signs-") + score.name + ".pdf");
        SetPrinterDCProvider([] { return GdiDC::CreatePdf(pdfPath, 612, 792, 72); });
        ASSERT_TRUE(GetGState().BeginDrawing(100, OutputType::Printer, PrintColor::Black));
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        GetGState().EndDrawing();
        EXPECT_GT(PdfInk(pdfPath, scratch.File(std::string("signs-") + score.name)), 200);
    }
}

// Widths that measuring gives are the widths that drawing gives.
TEST_F(PageLayoutTest, MeasuringASignGivesTheWidthDrawingGives) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(72);
    for (int count = -7; count <= 7; ++count) {
        KeySigInfo key(SignKeyWord(count));
        int32_t measured = DrawKeySignature(key, 0, 0, 100, 2000, true, false, 100, nullptr, 24, nullptr);
        DISPLIST list;
        list.BeginRecording(100);
        int32_t drawn = DrawKeySignature(key, 0, 0, 100, 2000, false, false, 100, nullptr, 24, nullptr);
        list.EndRecording();
        EXPECT_EQ(measured, drawn) << count;
        EXPECT_EQ(count == 0, measured == 100) << "a key without accidentals takes no room: " << count;
    }
    for (uint8_t style : {BarlineStyle::Normal, BarlineStyle::Double, BarlineStyle::Final, BarlineStyle::Thick}) {
        int32_t measured = DrawBarline(style, 0, 2000 * 64, 1904 * 64, 300 * 64, true, false, false);
        EXPECT_EQ(DrawBarline(style, 0, 2000 * 64, 1904 * 64, 300 * 64, true, true, false), measured) << int(style);
        EXPECT_EQ(DrawBarline(style, 0, 2000 * 64, 1904 * 64, 300 * 64, false, true, false), measured) << int(style);
    }
    for (int16_t clef : {int16_t{0}, int16_t{1}, int16_t{3}, int16_t{17}, int16_t{99}}) {
        int32_t measured = DrawClef(clef, 0, 0, 0, -1, 100, 2000, 100, false, nullptr, nullptr, 0);
        EXPECT_EQ(DrawClef(clef, 0, 0, 0, -1, 100, 2000, 100, true, nullptr, nullptr, 0), measured) << clef;
    }
    EXPECT_EQ(DrawClef(99, 0, 0, 0, -1, 100, 2000, 100, false, nullptr, nullptr, 0),
              DrawClef(0, 0, 0, 0, -1, 100, 2000, 100, false, nullptr, nullptr, 0))
        << "a damaged clef index draws the treble clef";
}

// The clef drawn is the current document's row of its clef table, whatever the factory row says.
TEST_F(PageLayoutTest, ClefsDrawFromTheDocumentsClefTable) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(72);
    const auto dump = [](int16_t clef, const ClefDef* definition) {
        DISPLIST list;
        list.BeginRecording(100);
        DrawClef(clef, 0, 0, 0, -1, 100, 2000, 100, true, nullptr, definition, 0);
        list.EndRecording();
        return list.Dump("clef");
    };
    constexpr int16_t kFrenchViolinClef = 8;
    ClefDef ownFont = GetFactoryClefDef(kTrebleClef);
    ownFont.flag = ClefDefFlag::OwnFont;
    ownFont.font = MENSORFONT{0, 18, 0};
    ClefDef raised = GetFactoryClefDef(kBassClef);
    raised.baseAdjust = 768; // half a space
    struct Case {
        const char* what;
        int16_t clef;
        ClefDef row;
    } cases[] = {
        {"the treble row holds the French violin clef", kTrebleClef, GetFactoryClefDef(kFrenchViolinClef)},
        {"the bass row draws in a font of its own", kBassClef, ownFont},
        {"the bass row sits half a space higher", kBassClef, raised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string factory = dump(c.clef, nullptr);
        const std::string expected = dump(c.clef, &c.row);
        ASSERT_NE(expected, factory);
        GetDocOptions().clefDefs[c.clef] = c.row;
        EXPECT_EQ(dump(c.clef, nullptr), expected);
        EXPECT_EQ(GetClefDef(c.clef).adjust, c.row.adjust);
        GetDocOptions().clefDefs[c.clef] = GetFactoryClefDef(c.clef);
        EXPECT_EQ(dump(c.clef, nullptr), factory);
    }
    EXPECT_EQ(&GetClefDef(kClefCount), &GetDocOptions().clefDefs[kTrebleClef]) << "a damaged index: the treble row";
}

TEST_F(PageLayoutTest, BarlineWidthsFollowTheirStyles) {
    const BarlineOptions& o = GetBarlineOptions();
    struct Case {
        uint8_t style;
        int32_t width;
    } cases[] = {
        {BarlineStyle::None, 0},
        {BarlineStyle::Normal, o.thinWidth},
        {BarlineStyle::Double, o.doubleSpacing + o.thinWidth},
        {BarlineStyle::Dashed, o.thinWidth},
        {BarlineStyle::Thick, o.thickWidth},
        {BarlineStyle::Final, o.finalSpacing + o.thickWidth},
        {BarlineStyle::Tick, o.thinWidth},
        {BarlineStyle::Default, 0},
        {0x70, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawBarline(c.style, 0, 0, 0, 0, false, false, false), c.width) << int(c.style);
}

TEST_F(PageLayoutTest, KeyChangesCancelWhatTheyMust) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(72);
    struct Case {
        const char* what;
        int from, to;
        bool atStart;
        int naturals, accidentals;
    } cases[] = {
        {"C to G: nothing to cancel", 0, 1, false, 0, 1},
        {"E to D: the naturals of G sharp and D sharp", 4, 2, false, 2, 2},
        {"A to C: three naturals", 3, 0, false, 3, 0},
        {"two sharps to two flats: all cancelled", 2, -2, false, 2, 2},
        {"the same key at a system start: no naturals", 2, 2, true, 0, 2},
        {"C stays C: nothing at all", 0, 0, false, 0, 0},
    };
    const int32_t natural = GetNaturalCharacter(AccidentalSet::KeySignature);
    for (const Case& c : cases) {
        DISPLIST list;
        list.BeginRecording(100);
        KeySigInfo key(SignKeyWord(c.to));
        DrawKeySignature(key, 0, SignKeyWord(c.from), 100, 2000, false, c.atStart, 100, nullptr, 24, nullptr);
        list.EndRecording();
        std::string dump = list.Dump("key");
        int naturals = 0, others = 0;
        const std::string item = "DLDATA_DRAWCHAR: #";
        for (size_t at = dump.find(item); at != std::string::npos; at = dump.find(item, at + 1)) {
            int code = std::atoi(dump.c_str() + at + item.size());
            (code == natural ? naturals : others) += 1;
        }
        EXPECT_EQ(naturals, c.naturals) << c.what << "\n" << dump;
        EXPECT_EQ(others, c.accidentals) << c.what;
    }
}

// Chords whose accidentals need columns, drawn on a treble staff whose top line is at y 2000.
TEST_F(PageLayoutTest, ChordAccidentalsStandInColumns) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(96);
    struct Chord {
        const char* name;
        std::vector<std::pair<int, int>> notes; // displacement above middle C, alteration
    } chords[] = {
        {"a third apart", {{0, 1}, {2, 1}}},
        {"seconds", {{1, 0}, {2, -1}, {3, 1}, {4, 1}}},
        {"an octave", {{0, -1}, {7, -1}}},
        {"none shown", {{0, 0}, {2, 0}}},
    };
    std::string out;
    for (const Chord& chord : chords) {
        std::vector<int16_t> tones;
        for (auto [d, a] : chord.notes)
            tones.push_back(NoteRec::PackToneCode(d, a, false, nullptr));
        EntrySpec spec;
        spec.dura = WHOLE;
        spec.notes = tones;
        TGRAF graph = MakeGraph({spec});
        TENTRY& entry = *graph.GetEntry(0);
        KeySigInfo key(0);
        GrafLayout::UpdateAccidentalFlags(graph, 0, 0, false, &key, true);
        EntryLayout::SortNotesAndMarkSteps(entry, &key, true);
        entry.layout.verticalBase = 2000;
        for (int i = 0; i < entry.NoteCount(); ++i)
            entry.layout.notePositions[i] = (-10 + (entry.notes[i].tcd >> 4)) * 12;
        AccidentalPlacement where;
        where.measureOriginX = 400;
        where.noteheadLeftX = 0;
        where.noteheadWidth = 28;
        RECT rects[kMaxEntryNotes];
        DISPLIST list;
        list.BeginRecording(100);
        int32_t leftmost = DrawEntryAccidentals(entry, where, rects, key);
        list.EndRecording();
        out += list.Dump(chord.name);
        out += "leftmost " + std::to_string(leftmost) + "\n";
        for (int i = 0; i < entry.NoteCount(); ++i)
            out += "note " + std::to_string(i) + " rect " + std::to_string(rects[i].left) + " " +
                   std::to_string(rects[i].top) + " " + std::to_string(rects[i].right) + " " +
                   std::to_string(rects[i].bottom) + "\n";
    }
    ExpectMatchesFile(out, "Mensor/Graf/Drvr/Notation/expected/signs-AccidentalColumns.txt");
}

// In keys with sharps and with flats, a note altered against the signature shows its accidental beside its own
// notehead, which stands on the step of its letter: the leading tone lowered and the subdominant raised.
TEST_F(PageLayoutTest, AnAccidentalStandsBesideTheNoteItBelongsTo) {
    const struct {
        int count;
        int tonicFromTop; // the tonic's step from the top line of the treble staff
    } keys[] = {{-3, -8}, {1, -6}, {4, -8}, {-6, -6}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.count);
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1).Layer(1, 1, 0, {Note(HALF, {ToneCodeOf(6, -1)}), Note(HALF, {ToneCodeOf(3, 1)})});
        SetMeasure(1, [&](MSPEC& spec) { spec.key = static_cast<int16_t>(SignKeyWord(key.count)); });
        RespaceDocument();
        BeginBitmap(72);
        const std::string dump = DrawAndDump(1);
        const int32_t top = StaffTopLine(dump);
        // Each entry draws its notehead, then its accidental.
        int entries = 0;
        for (size_t at = dump.find("OBJECT:\tENTRY"); at != std::string::npos;
             at = dump.find("OBJECT:\tENTRY", at + 1), ++entries) {
            const auto drawn = DrawnCharacters(dump.substr(at, dump.find("MARKER_END", at) - at));
            ASSERT_EQ(drawn.size(), 2u) << "entry " << entries;
            const int step = key.tonicFromTop + (entries == 0 ? 6 : 3);
            EXPECT_EQ(drawn[0].second, top + step * 12) << "entry " << entries;
            EXPECT_EQ(drawn[1].second, drawn[0].second) << "entry " << entries;
        }
        EXPECT_EQ(entries, 2);
    }
}

// A piano brace is the music font's brace as tall as its staves, its ends at the bracket's x: a thick body that
// thins to its tips. At 288 dots to the inch a dot is a page unit.
TEST_F(PageLayoutTest, ABraceIsTheMusicFontsBraceAsTallAsItsStaves) {
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(MvpuPerInch, OutputType::Printer);
    GetGState().SetPageHeight(dc->Height());
    constexpr int32_t kBraceTop = 2800, kBraceBottom = 2380, kBraceX = 300;
    DISPLIST list;
    list.BeginRecording(100);
    const int32_t after = DrawBracket(BracketKind::Piano, kBraceTop, kBraceBottom, kBraceX, true);
    list.EndRecording();
    const std::string dump = list.Dump("brace");
    // The music font at 24 points is one staff (96 units) high: 420 units are 437.5 percent of it.
    EXPECT_NE(dump.find("DLDATA_FONT_SCALING: 437.50%"), std::string::npos) << dump;
    const auto drawn = DrawnCharacters(dump);
    ASSERT_EQ(drawn.size(), 1u) << dump;
    EXPECT_EQ(drawn[0].first, 123);
    EXPECT_EQ(drawn[0].second, kBraceBottom);
    const int32_t width = after - kBraceX;
    EXPECT_GT(width, 24) << "as wide as a brace of its height";
    EXPECT_LT(width, 48);

    // The ink of the brace's rows: thin near its ends, thick in its body.
    const auto inkInRow = [&](int32_t pageY) {
        const int row = dc->Height() - pageY;
        int ink = 0;
        for (int column = kBraceX - width - 4; column <= kBraceX + 4; ++column)
            ink += (dc->GetPixel(column, row) & 0xFF) < 128;
        return ink;
    };
    const int32_t quarter = (kBraceTop - kBraceBottom) / 4;
    EXPECT_GE(inkInRow(kBraceTop - quarter), 8) << "the upper body";
    EXPECT_GE(inkInRow(kBraceBottom + quarter), 8) << "the lower body";
    EXPECT_LE(inkInRow(kBraceTop - 4), 6) << "the upper tip";
    EXPECT_LE(inkInRow(kBraceBottom + 4), 6) << "the lower tip";
    EXPECT_EQ(inkInRow(kBraceTop + 12), 0) << "nothing above its staves";

    // A document that gives its brace a shape of its own gets that outline.
    GetDocOptions().braceTipDepth = 30;
    DISPLIST own;
    own.BeginRecording(100);
    DrawBracket(BracketKind::Piano, kBraceTop, kBraceBottom, kBraceX, true);
    own.EndRecording();
    EXPECT_TRUE(DrawnCharacters(own.Dump("own")).empty());
}

TEST_F(PageLayoutTest, AccidentalColumnsKeepClearOfEachOtherAndShareOctaves) {
    struct Case {
        const char* what;
        bool crossLayer;
        std::vector<std::pair<int, int>> stepAndY;
        std::vector<int> columns;
    } cases[] = {
        {"far apart: one column", false, {{0, 0}, {7, 84}}, {0, 0}},
        {"a third apart: two columns", false, {{0, 0}, {2, 24}}, {0, 1}},
        // Top down: 4 takes column 0, 3 and 2 clash; one placed in pass 1, so pass 2 runs bottom up.
        {"a cluster of three", false, {{2, 24}, {3, 36}, {4, 48}}, {0, 1, 2}},
        {"octaves share a column across layers", true, {{0, 0}, {5, 60}, {7, 84}}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCVLIST<AcciPosInfo> items;
        for (auto [step, y] : c.stepAndY) {
            AcciPosInfo item;
            item.step = static_cast<int16_t>(step);
            item.y = y;
            item.own = 1;
            items.Append(item);
        }
        AssignAccidentalColumns(items, c.crossLayer, 72, 7);
        std::vector<int> columns;
        std::vector<int> byStep(c.stepAndY.size());
        for (int i = 0; i < items.GetSize(); ++i)
            for (size_t k = 0; k < c.stepAndY.size(); ++k)
                if (c.stepAndY[k].first == items[i].step)
                    byStep[k] = items[i].column;
        std::vector<int> want = c.columns;
        // Only which notes share a column is fixed: compare the partition.
        for (size_t a = 0; a < want.size(); ++a)
            for (size_t b = a + 1; b < want.size(); ++b)
                EXPECT_EQ(want[a] == want[b], byStep[a] == byStep[b]) << c.what << " " << a << " " << b;
        int passes = 0;
        for (int col : byStep)
            passes = std::max(passes, col + 1);
        EXPECT_EQ(passes, *std::max_element(want.begin(), want.end()) + 1) << c.what;
    }
}

TEST(TempoValueTest, HundredthsAndSecondsPerFirstBeatBecomeThePlaybacksTempoValue) {
    struct Case {
        int16_t beats, beat;
        int32_t hundredths, playbackTempo, expect;
    } cases[] = {
        {4, QUARTER, 100, 65536, 17},                                     // 1024 x 65536 x 100 / (65536 x 6000) = 17.07
        {2, DOTTED_QUARTER, 50, 65536, 13},                               // a dotted beat: 12.8
        {4, QUARTER, 6000, 65536, 1024},    {3, EIGHTH, -100, 65536, -9}, // -8.53 rounds away from zero
        {4, QUARTER, 250, 0, 250},                                        // no playback tempo: unchanged
    };
    for (const Case& c : cases) {
        TimeSig ts;
        ts.beats = c.beats, ts.beatDuration = c.beat;
        EXPECT_EQ(TempoValueFromHundredths(ts, c.hundredths, c.playbackTempo), c.expect) << c.hundredths;
        if (c.hundredths % 100 == 0) {
            EXPECT_EQ(TempoValueFromSeconds(ts, static_cast<int16_t>(c.hundredths / 100), c.playbackTempo), c.expect);
        }
    }
}
