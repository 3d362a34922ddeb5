// The project's MIDI pieces (tests/support/Midi) imported into fresh documents, laid out and printed as a musician
// reads a score: each with an expected record dump (staves, measures, per entry its onset, value, spelled notes,
// beam start and voice) and a display-list dump of page 1; beams start on the beats, systems hold several
// measures, staves have their names, the drums stand on a percussion staff, chromatic notes are spelled as their
// line moves, and no drawn item of one voice lies over an item of another.
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRebeam.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include "MidiImportFixture.h"
#include "MidiPieces.h"
#include "support/ExpectedDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

std::string StaffName(int16_t staff) {
    std::string out;
    for (char16_t c : GetStaffNameText(staff, false))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The note as written: its letter, accidental (# b n for a natural the key would alter) and octave.
std::string SpelledName(const NoteRec& note, const TENTRY& entry, const KeySigInfo& key) {
    NotePitchContext context(&key, entry.ef, 0);
    int alteration = 0;
    const int displacement = GetToneCodeStep(note, context, &alteration);
    const int step = displacement + key.GetAttributes().harmRefer + key.GetTonalCentre();
    const int octave = 4 + (step >= 0 ? step / 7 : (step - 6) / 7);
    const int letter = ((step % 7) + 7) % 7;
    const int total = key.GetNoteTotalAlteration(note, context);
    std::string name(1, "CDEFGAB"[letter]);
    name += total > 0 ? std::string(size_t(total), '#') : total < 0 ? std::string(size_t(-total), 'b') : "";
    return name + std::to_string(octave);
}

// Staves, then per measure and staff each entry: onset, value, notes (percussion: note types), "[" where a beam
// starts, and its voice (v2 for a second-voice entry, v1+ for the entry that opens one).
std::string DumpPiece() {
    std::ostringstream out;
    const std::vector<int16_t> staves = ScoreStaves();
    for (int16_t staff : staves) {
        const StaffSpec spec(staff);
        out << "staff " << staff << " clef " << int(spec.clefs[0]) << (spec.IsPercussion() ? " percussion" : "")
            << " \"" << StaffName(staff) << "\"\n";
    }
    for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
        const MSPEC spec(m);
        out << "measure " << m << " key " << spec.key << " time " << spec.GetTimeSig().beats << "x"
            << spec.GetTimeSig().beatDuration << " barline " << (spec.meflag & 0xF0) << "\n";
        for (int16_t staff : staves) {
            KeySigInfo key;
            key.LoadForMeasure(staff, static_cast<int16_t>(m));
            const bool percussion = StaffSpec(staff, MeasPoint{static_cast<int16_t>(m), 0}).IsPercussion();
            for (int layer = 0; layer < kLayerCount; ++layer) {
                const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), layer);
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY& e = *graph.GetEntry(i);
                    if (!e.IsValid())
                        continue;
                    out << "  " << staff << (layer > 0 ? "/" + std::to_string(layer + 1) : "") << " " << e.elldur << " "
                        << e.dura << ((e.ef & kBeamBreak) ? " [" : "")
                        << (e.IsVoice2()         ? " v2"
                            : e.IsVoice2Launch() ? " v1+"
                                                 : "")
                        << (e.IsNote() ? "" : " r");
                    for (int n = 0; n < e.numNotes && e.IsNote(); ++n) {
                        out << " ";
                        if (percussion)
                            out << "t" << NoteCodeRec(e.entnum, int16_t(e.notes[n].GetNoteID())).noteType;
                        else
                            out << SpelledName(e.notes[n], e, key);
                        out << (e.notes[n].flags & NoteFlag::TiedNext ? "~" : "");
                    }
                    out << (e.HasTuplets() ? " tuplet" : "") << "\n";
                }
            }
        }
    }
    return out.str();
}

// The measures of each system of the score, first to last.
std::vector<std::pair<int, int>> SystemMeasures() {
    std::vector<std::pair<int, int>> systems;
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);) {
        const StaffSystemSpec spec(n);
        if (spec.mestart > 0 && spec.mend > spec.mestart)
            systems.push_back({spec.mestart, spec.mend - 1});
    }
    return systems;
}

// Page 1 drawn into a display list at the size it prints.
struct DrawnPage {
    DISPLIST list;
    std::unique_ptr<GdiDC> dc;
};

void DrawPageOne(DrawnPage& page) {
    PageSpec format;
    ASSERT_TRUE(format.Load(1));
    RECT rect{};
    format.GetPageRect(rect);
    constexpr int kDpi = 72;
    page.dc = GdiDC::CreateBitmap(rect.right * kDpi / MvpuPerInch, rect.top * kDpi / MvpuPerInch, kDpi, kDpi);
    ASSERT_TRUE(page.dc);
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    ASSERT_TRUE(g.BeginDrawingOn(page.dc.get(), 100, OutputType::Screen, PrintColor::Black));
    g.SetOrigin(0, 0);
    page.list.BeginRecording(100);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
    page.list.EndRecording();
    g.EndDrawing();
}

// A drawn character and the voice it belongs to: {staff, measure, layer, second voice}, with the box of its ink on
// the page (MVPU, y upwards).
struct VoiceItem {
    int16_t staff, measure, layer;
    bool second;
    int32_t left, right, low, high;
    std::string text;
};

// The box of the ink a character leaves, relative to the point it is drawn at (MVPU, y upwards): the character is
// drawn alone, at the scalings in effect where the page drew it, onto a blank bitmap, once per glyph. A display-list
// character records only the box of its font's cell, which is taller than any notehead.
class InkBoxes {
public:
    struct Box {
        int32_t left, right, low, high;
    };
    Box Of(const DLDATA_DRAWCHAR& item, const DLDATA* fontScaling, const DLDATA* scale) {
        const auto& c = item.data;
        std::ostringstream key;
        key << c.character << " " << c.font.font << " " << c.font.size << " " << c.font.efx << " " << c.font.scaledSize
            << " " << c.rotation << " " << c.alignment << " " << c.wide << " "
            << (fontScaling ? static_cast<const DLDATA_FONT_SCALING&>(*fontScaling).data.scaling : 0) << " "
            << (scale ? static_cast<const DLDATA_SCALE_XY&>(*scale).data.uniform : 0);
        if (const auto found = cache.find(key.str()); found != cache.end())
            return found->second;
        DLDATA_DRAWCHAR alone = item;
        alone.data.x = kAnchor, alone.data.y = kAnchor;
        DISPLIST list;
        list.BeginRecording(100);
        for (const DLDATA* state : {scale, fontScaling})
            if (state)
                list.AddItem(*state, nullptr);
        list.AddItem(alone, nullptr);
        list.EndRecording();
        std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(kPixels, kPixels, kDpi, kDpi);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        EXPECT_TRUE(g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, PrintColor::Black));
        g.SetOrigin(0, 0);
        g.SetPageHeight(kPixels);
        list.PlayDisplayList(100, PlayMode::All, false, 0, false);
        g.EndDrawing();
        int left = kPixels, right = -1, top = kPixels, bottom = -1;
        for (int y = 0; y < kPixels; ++y)
            for (int x = 0; x < kPixels; ++x)
                if ((dc->GetPixel(x, y) & 0xFF) < kInkLevel)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        // Pixels back to MVPU from the anchor, whose pixel is (kAnchor, kPixels - kAnchor) in units of kMvpuPerPixel.
        auto mvpuX = [](int px) { return px * kMvpuPerPixel - kAnchor; };
        auto mvpuY = [](int py) { return (kPixels - py) * kMvpuPerPixel - kAnchor; };
        const Box box = right < 0 ? Box{0, 0, 0, 0} : Box{mvpuX(left), mvpuX(right + 1), mvpuY(bottom + 1), mvpuY(top)};
        cache[key.str()] = box;
        return box;
    }

private:
    static constexpr int kDpi = 144, kMvpuPerPixel = MvpuPerInch / kDpi, kPixels = 512;
    static constexpr int32_t kAnchor = kPixels / 2 * kMvpuPerPixel;
    static constexpr uint32_t kInkLevel = 128;
    std::map<std::string, Box> cache;
};

// The characters drawn for the entries of the page, each with the voice of its entry: the entries of a layer are
// drawn in the order of its frame.
std::vector<VoiceItem> EntryCharacters(const DISPLIST& list) {
    std::vector<VoiceItem> items;
    struct Open {
        int32_t kind;
        int16_t staff, measure, layer;
        int entry;
    };
    std::vector<Open> open;
    std::map<std::tuple<int16_t, int16_t, int16_t>, int> entriesDrawn;
    std::map<std::tuple<int16_t, int16_t, int16_t>, TGRAF> frames;
    InkBoxes ink;
    const DLDATA *fontScaling = nullptr, *scale = nullptr;
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        const DLDATA* item = list.Item(i);
        if (item->type == DLType::FontScaling)
            fontScaling = item;
        else if (item->type == DLType::ScaleXY)
            scale = item;
        if (IsMarkerItem(item->type)) {
            const auto& marker = static_cast<const DLDATA_MARKER_OBJECT&>(*item).data;
            Open o{item->type, 0, 0, -1, -1};
            if (!open.empty())
                o = {item->type, open.back().staff, open.back().measure, open.back().layer, open.back().entry};
            if (item->type == ObjectKind::Layer) {
                o.staff = marker.a, o.measure = marker.b, o.layer = marker.c;
            } else if (item->type == ObjectKind::Entry && o.layer >= 0) {
                o.entry = entriesDrawn[{o.staff, o.measure, o.layer}]++;
            }
            open.push_back(o);
            continue;
        }
        if (item->type == DLType::MarkerEnd) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (item->type != DLType::DrawChar || open.empty() || open.back().entry < 0)
            continue;
        const Open& o = open.back();
        const auto key = std::make_tuple(o.staff, o.measure, o.layer);
        if (!frames.count(key))
            frames[key] = LoadedLayer(o.staff, o.measure, o.layer);
        const TGRAF& frame = frames[key];
        int drawn = -1;
        bool second = false;
        for (int k = 0; k < frame.GetEntryCount() && drawn < o.entry; ++k)
            if (frame.GetEntry(k)->IsValid() && ++drawn == o.entry)
                second = frame.GetEntry(k)->IsVoice2();
        const auto& c = static_cast<const DLDATA_DRAWCHAR&>(*item);
        const InkBoxes::Box box = ink.Of(c, fontScaling, scale);
        const auto x = static_cast<int32_t>(std::lround(c.data.x)), y = static_cast<int32_t>(std::lround(c.data.y));
        items.push_back({o.staff, o.measure, o.layer, second, x + box.left, x + box.right, y + box.low, y + box.high,
                         DumpItemText(*item)});
    }
    return items;
}

// Pairs of characters of different voices of one staff measure whose ink boxes overlap by more than a hair.
std::vector<std::string> VoiceCollisions(const std::vector<VoiceItem>& items) {
    constexpr int32_t kHair = 2;
    std::vector<std::string> collisions;
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            const VoiceItem &x = items[a], &y = items[b];
            if (x.staff != y.staff || x.measure != y.measure || (x.layer == y.layer && x.second == y.second))
                continue;
            const int32_t w = std::min(x.right, y.right) - std::max(x.left, y.left);
            const int32_t h = std::min(x.high, y.high) - std::max(x.low, y.low);
            if (w > kHair && h > kHair)
                collisions.push_back("staff " + std::to_string(x.staff) + " measure " + std::to_string(x.measure) +
                                     ": " + x.text + " / " + y.text);
        }
    return collisions;
}

// A beam never runs over a beat of the time signature, except four eighths of a half measure in common time.
std::vector<std::string> BeamsAcrossBeats() {
    std::vector<std::string> faults;
    for (int16_t staff : ScoreStaves())
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const TimeSig ts = MSPEC(m).GetTimeSig();
            const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), 0);
            const bool common = ts.beats == 4 && ts.beatDuration == QUARTER;
            int32_t groupStart = -1;
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsValid() || e.IsGrace() || e.IsVoice2() || e.IsVoice2Launch())
                    continue;
                if (!e.IsNote() || e.dura >= QUARTER || (e.ef & kBeamBreak) || groupStart < 0) {
                    groupStart = e.IsNote() && e.dura < QUARTER ? e.elldur : -1;
                    continue;
                }
                const int32_t span = common && e.dura == EIGHTH ? HALF : ts.beatDuration;
                if (groupStart / span != e.elldur / span)
                    faults.push_back("staff " + std::to_string(staff) + " measure " + std::to_string(m) + " at " +
                                     std::to_string(e.elldur));
            }
        }
    return faults;
}

struct PieceCase {
    midi_pieces::Piece (*make)();
    int staves;
    int fewestMeasuresPerSystem; // on every system but the last
    std::vector<std::string> names;
};

// The first notes of the upper voice of a staff and measure, spelled.
std::vector<std::string> SpelledLine(size_t staffIndex, int16_t measure, size_t count) {
    const int16_t staff = ScoreStaves().at(staffIndex);
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    std::vector<std::string> line;
    for (int i = 0; i < graph.GetEntryCount() && line.size() < count; ++i)
        if (const TENTRY& e = *graph.GetEntry(i); e.IsValid() && e.IsNote() && !e.IsVoice2())
            line.push_back(SpelledName(e.notes[0], e, key));
    return line;
}

struct LineCase {
    midi_pieces::Piece (*make)();
    size_t staff;
    int16_t measure;
    std::vector<std::string> line;
};

class MidiPiecesTest : public MidiImportFixture {
protected:
    void SetUp() override {
        MidiImportFixture::SetUp();
        ASSERT_TRUE(LoadPercNoteTypes());
        ASSERT_EQ(InitPercMidiMaps(), 0);
    }
    // Each MIDI file imported into a fresh score, the line of its staff and measure spelled as the case says.
    void ExpectSpelledLines(const std::vector<LineCase>& cases) {
        for (const LineCase& c : cases) {
            const midi_pieces::Piece piece = c.make();
            SCOPED_TRACE(piece.name + " measure " + std::to_string(c.measure));
            TearDown();
            SetUp();
            ASSERT_TRUE(Import(piece.bytes));
            EXPECT_EQ(SpelledLine(c.staff, c.measure, c.line.size()), c.line);
        }
    }
};

TEST_F(MidiPiecesTest, EachPieceReadsLikeAScore) {
    const PieceCase cases[] = {
        {midi_pieces::FugueSubject, 2, 2, {"Soprano", "Bass"}},
        {midi_pieces::Jig, 2, 3, {"Fiddle", "Guitar"}},
        {midi_pieces::PianoOneTrack, 2, 2, {"Piano", ""}},
        {midi_pieces::PianoTwoTracks, 2, 2, {"Acoustic Grand Piano", ""}},
        {midi_pieces::DrumTrack, 1, 2, {"Drums"}},
        {midi_pieces::StringQuartet, 4, 3, {"Violin I", "Violin II", "Viola", "Cello"}},
        {midi_pieces::HumanisedWaltz, 3, 4, {"Flute", "Piano", ""}},
        {midi_pieces::TallScore, 24, 4, {}},
    };
    for (const PieceCase& c : cases) {
        const midi_pieces::Piece piece = c.make();
        SCOPED_TRACE(piece.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Import(piece.bytes));
        ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
        const std::vector<int16_t> staves = ScoreStaves();
        EXPECT_EQ(int(staves.size()), c.staves);
        for (size_t s = 0; s < c.names.size() && s < staves.size(); ++s)
            EXPECT_EQ(StaffName(staves[s]), c.names[s]) << "staff " << s + 1;
        EXPECT_EQ(BeamsAcrossBeats(), std::vector<std::string>{});
        const auto systems = SystemMeasures();
        ASSERT_FALSE(systems.empty());
        for (size_t s = 0; s + 1 < systems.size(); ++s)
            EXPECT_GE(systems[s].second - systems[s].first + 1, c.fewestMeasuresPerSystem) << "system " << s + 1;
        ExpectDumpBeside(__FILE__, DumpPiece(), "piece_" + piece.name + ".txt");
        DrawnPage page;
        DrawPageOne(page);
        EXPECT_EQ(VoiceCollisions(EntryCharacters(page.list)), std::vector<std::string>{});
        ExpectDumpBeside(__FILE__, page.list.Dump("page 1"), "piece_" + piece.name + "_page1.txt");
    }
}

// Drums of channel 10 stand on a percussion staff: each note carries the note type of its General MIDI key, and
// the map places it where drum notation writes it, cymbals with crossed noteheads. The hands are written in the
// first layer, stems up, the feet in the second, stems down.
TEST_F(MidiPiecesTest, DrumsStandOnAPercussionStaffByInstrument) {
    ASSERT_TRUE(Import(midi_pieces::DrumTrack().bytes));
    const int16_t staff = ScoreStaves().at(0);
    ASSERT_TRUE(StaffSpec(staff).IsPercussion());
    std::map<uint16_t, int> steps, layers;
    // Per layer the stems written: 1 fixed up, -1 fixed down, 0 free.
    std::set<std::pair<int, int>> stems;
    for (int16_t measure = 1; measure <= MSPEC::CountMeasures(); ++measure)
        for (int layer = 0; layer < 2; ++layer) {
            const TGRAF graph = LoadedLayer(staff, measure, layer);
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsValid() || !e.IsNote())
                    continue;
                const bool fixed = (e.ef & EntryFlag::StemFixed) != 0, up = (e.ef & EntryFlag::StemUp) != 0;
                stems.insert({layer, fixed ? (up ? 1 : -1) : 0});
                for (int n = 0; n < e.numNotes; ++n) {
                    const uint16_t type = NoteCodeRec(e.entnum, int16_t(e.notes[n].GetNoteID())).noteType;
                    steps[type] = e.notes[n].tcd >> 4;
                    layers[type] = layer;
                }
            }
        }
    const uint16_t kick = uint16_t(GetPercMidiMapNoteType(0, 36)), snare = uint16_t(GetPercMidiMapNoteType(0, 38));
    const uint16_t hat = uint16_t(GetPercMidiMapNoteType(0, 42)), crash = uint16_t(GetPercMidiMapNoteType(0, 49));
    ASSERT_TRUE(steps.count(kick) && steps.count(snare) && steps.count(hat) && steps.count(crash));
    // Bass drum in the bottom space, snare in the third space, hi-hat above the staff, crash on the ledger above.
    EXPECT_LT(steps[kick], steps[snare]);
    EXPECT_LT(steps[snare], steps[hat]);
    EXPECT_LT(steps[hat], steps[crash]);
    EXPECT_EQ(layers[kick], 1);
    EXPECT_EQ(layers[snare], 0);
    EXPECT_EQ(layers[hat], 0);
    EXPECT_EQ(layers[crash], 0);
    EXPECT_EQ(stems, (std::set<std::pair<int, int>>{{0, 1}, {1, -1}}));
}

// A chromatic note is spelled from the step its line moves to: D C-sharp D, and E E-flat D falling; across a
// barline too, where the cello's F-sharp at the end of a measure rises to the G of the next.
TEST_F(MidiPiecesTest, ChromaticNeighboursAreSpelledByTheirLine) {
    ExpectSpelledLines({
        {midi_pieces::FugueSubject, 0, 1, {"D5", "C#5", "D5", "A4"}},
        {midi_pieces::StringQuartet, 3, 5, {"Bb2", "A2", "G2", "F#2"}},
        {midi_pieces::StringQuartet, 3, 6, {"G2", "A2"}},
    });
}

// A piece in D minor whose file says F major: the neighbours C-sharp and G-sharp and the leading note C-sharp
// rising to D are sharps, E-flat falls to D, and B natural rises in the melodic minor.
TEST_F(MidiPiecesTest, ChromaticNotesOfAMinorPieceInTheRelativeMajorsSignatureAreSpelledByTheirLine) {
    ExpectSpelledLines({
        {midi_pieces::MinorLine, 0, 1, {"D5", "C#5", "D5", "E5", "F5", "E5", "D5", "C#5"}},
        {midi_pieces::MinorLine, 0, 2, {"D5", "A4", "G#4", "A4"}},
        {midi_pieces::MinorLine, 0, 3, {"E4", "F4", "G4", "A4", "Bb4", "B4", "C#5", "D5"}},
        {midi_pieces::MinorLine, 0, 4, {"F5", "E5", "Eb5", "D5", "C#5", "D5"}},
    });
}

// In a key of flats or of sharps a chromatic note is spelled by its distance above the tonic (a raised fourth, a
// lowered third, sixth and seventh) unless its line leads it a semitone on to a note of the scale: raised when it
// rises (C, C-sharp, D in B-flat major), lowered when it falls; a scale step after a note spelled through it shows
// its natural. A choir song in F major: the alto's F-sharp rising to G, the soprano's C-sharp to D, the bass's
// D-sharp to E.
TEST_F(MidiPiecesTest, ChromaticNotesInKeysOfFlatsAndSharpsAreSpelledByTheirDegree) {
    ExpectSpelledLines({
        {midi_pieces::FlatKeyLine, 0, 1, {"Bb4", "D5", "E4", "F4"}},
        {midi_pieces::FlatKeyLine, 0, 2, {"C4", "C#4", "D4", "Eb4"}},
        {midi_pieces::FlatKeyLine, 0, 3, {"Ab4", "G4", "Gb4", "F4"}},
        {midi_pieces::SharpKeyLine, 0, 1, {"E4", "G#4", "A#4", "B4"}},
        {midi_pieces::SharpKeyLine, 0, 2, {"D5", "C#5", "B4", "A4"}},
        {midi_pieces::SharpKeyLine, 0, 3, {"G4", "F#4", "F4", "E4"}},
        {midi_pieces::ChoirSong, 1, 1, {"F4", "F4", "F#4", "G4"}},
        {midi_pieces::ChoirSong, 0, 3, {"D5", "C#5", "D5"}},
        {midi_pieces::ChoirSong, 3, 4, {"D3", "D#3", "E3"}},
    });
}

// A chorale of four voices on one track, set up in the track set-up to split by voices onto two staves: the top
// note of each chord goes to the upper staff (digit 1), the three below it to the lower staff (digit 2).
TEST_F(MidiPiecesTest, ASplitByVoicesWritesEachVoiceOntoItsStaff) {
    using midi_pieces::kQ;
    midi_pieces::Performance choir;
    choir.Name("Choir").Meta(0, 0x58, midi_pieces::TimeSignature(4, 2));
    const std::initializer_list<uint8_t> chords[] = {
        {48, 55, 64, 72}, {53, 57, 65, 72}, {55, 59, 62, 71}, {48, 55, 64, 72}};
    for (int i = 0; i < 4; ++i)
        choir.Chord(0, i * kQ, kQ - 20, chords[i]);
    GetMidiImportOptions().trackSetupMode = kMidiDialogSetupMode;
    SetTrackSetupDialogRunner([](MidiFile& file, int) {
        MidiStaffSetup& setup = *file.GetStaffSetup(0);
        setup.splitMode = MidiSplitMode::kVoices;
        setup.staffCount = 2;
        const uint8_t digits[8] = {1, 2, 2, 2, 2, 2, 2, 2};
        std::copy(std::begin(digits), std::end(digits), setup.ranges);
        setup.staves[0].clef = kMidiTrebleClef;
        setup.staves[1].clef = kMidiBassClef;
        return true;
    });
    const bool imported = Import(midi_pieces::MakePiece("choir", {&choir}).bytes);
    SetTrackSetupDialogRunner(nullptr);
    ASSERT_TRUE(imported);
    const std::vector<int16_t> staves = ScoreStaves();
    ASSERT_EQ(staves.size(), 2u);
    auto keys = [](int16_t staff) {
        std::vector<int> out;
        const TGRAF graph = LoadedLayer(staff, 1, 0);
        const KeySigInfo key(0);
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY& e = *graph.GetEntry(i);
            const NotePitchContext context(&key, e.ef, e.entnum);
            for (int n = 0; e.IsValid() && e.IsNote() && n < e.numNotes; ++n)
                out.push_back(key.NoteToMidi(e.notes[n], context, 0, e.entnum));
        }
        return out;
    };
    EXPECT_EQ(keys(staves[0]), (std::vector<int>{72, 72, 71, 72}));
    EXPECT_EQ(keys(staves[1]), (std::vector<int>{48, 55, 64, 53, 57, 65, 55, 59, 62, 48, 55, 64}));
}

// The program's default score as a test makes it: three staves named "Old" in a group over twelve measures of 3/4,
// an A4 page, and an instrument of its own on channel 6.
constexpr int32_t kA4Width = 2381, kA4Height = 3368;
bool LoadOwnDefaultScore() {
    ScoreBuilder b;
    b.Measures(12, 3).Staff(1).Staff(2).Staff(3);
    b.Layer(2, 1, 0, {Note(HALF), Note(QUARTER)});
    for (int16_t staff : {1, 2, 3}) {
        StaffSpec spec(staff);
        spec.fullName = CreateStaffNameBlock(u"Old", false);
        spec.Save(staff);
    }
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 3;
    group.Save(1, kScoreIUList);
    PlaybackRoute route;
    route.channel = 5;
    SaveRoute(0, route);
    SaveRouteName(0, u"Old");
    GetDocOptions().pageFormat.width = kA4Width;
    GetDocOptions().pageFormat.height = kA4Height;
    SaveDocumentOptions();
    return true;
}

TEST_F(MidiPiecesTest, TheDefaultScoreGivesTheImportItsPageButNotItsStavesNorSpareMeasures) {
    struct Case {
        const char* name;
        DefaultDocumentLoader loader;
        int32_t pageWidth;
    } cases[] = {
        {"none", [] { return false; }, ScorePageFormat{}.width},
        {"own default score", LoadOwnDefaultScore, kA4Width},
    };
    const midi_pieces::Piece piece = midi_pieces::PianoOneTrack();
    int pieceMeasures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetDefaultDocumentLoader(c.loader);
        const bool imported = Import(piece.bytes);
        SetDefaultDocumentLoader(nullptr);
        ASSERT_TRUE(imported);
        const int importedMeasures = MSPEC::CountMeasures();
        pieceMeasures = pieceMeasures ? pieceMeasures : importedMeasures;
        ASSERT_LT(pieceMeasures, 12) << "the default score is to be longer than the piece";
        // The score ends where the music ends: the default score's measures beyond it go.
        EXPECT_EQ(importedMeasures, pieceMeasures);
        // The piano's two staves and its brace alone, on the page of the default score.
        const std::vector<int16_t> staves = ScoreStaves();
        ASSERT_EQ(staves.size(), 2u);
        EXPECT_EQ(StaffName(staves[0]), "Piano");
        EXPECT_FALSE(StaffSpec::Exists(3));
        int groups = 0;
        for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);)
            ++groups;
        EXPECT_EQ(groups, 1);
        for (int route = 0; route < kRouteCount; ++route) {
            std::u16string name;
            EXPECT_FALSE(LoadRouteName(route, name) && name == u"Old") << "route " << route;
        }
        EXPECT_EQ(GetDocOptions().pageFormat.width, c.pageWidth);
        // The old staves' music went with them; the score lays out on its new page.
        ASSERT_TRUE(UpdateLayout(true, 1, kToLastPage, true, false));
        ASSERT_FALSE(SystemMeasures().empty());
        EXPECT_EQ(SystemMeasures().back().second, importedMeasures);
        EXPECT_EQ(PageSpec(1).width, c.pageWidth);
        EXPECT_EQ(BeamsAcrossBeats(), std::vector<std::string>{});
    }
}

} // namespace

namespace {

// The velocity and the start and stop offsets each note plays with, per measure and staff, in the order of the
// frames: the document's base key velocity plus the note's recorded offset.
std::string DumpPerformances() {
    std::ostringstream out;
    const int base = GetBaseKeyVelocity();
    for (int16_t staff : ScoreStaves())
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), 0);
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsValid() || !e.IsNote())
                    continue;
                out << staff << " " << m << " " << e.elldur;
                for (int n = 0; n < e.numNotes; ++n) {
                    PERFDATA played;
                    played.Load(e.entnum, int16_t(e.notes[n].GetNoteID()));
                    out << " v" << base + played.velocityOffset << " " << played.startOffset << "/"
                        << played.stopOffset;
                }
                out << "\n";
            }
        }
    return out.str();
}

// The mixer's volume and pan of the channel that the staff's first layer plays through.
std::pair<int, int> MixerOfStaff(int16_t staff) {
    SV_ChannelPlaySpec mixer;
    if (!mixer.Load(uint16_t(LoadRoute(GetPlaySpecRoute(uint16_t(staff), false, 0)).channel)))
        return {-1, -1};
    return {mixer.volume.value, mixer.pan.value};
}

std::vector<std::tuple<int32_t, int, int, int>> MidiDataOf(int16_t staff, int16_t measure) {
    std::vector<std::tuple<int32_t, int, int, int>> out;
    for (int i = 0; i < CountDetailIncis(DetailTag::MidiExpression, uint16_t(staff), uint16_t(measure)); ++i) {
        MidiExprs d;
        if (LoadDetailInci(DetailTag::MidiExpression, uint16_t(staff), uint16_t(measure), int16_t(i), &d))
            out.emplace_back(d.position, d.status, d.data1, d.data2);
    }
    return out;
}

} // namespace

// Performances as files of players and sequencers hold them: a piano on two tracks whose left hand has neither a
// name nor a program comes in on one grand staff named once, a straight performance played unevenly stays
// straight, and a minor piece is spelled by its line; each with its expected dump.
TEST_F(MidiPiecesTest, PerformancesComeInAsTheScoresTheyPlay) {
    const PieceCase cases[] = {
        {midi_pieces::PianoHandsUnnamed, 2, 0, {"Acoustic Grand Piano", ""}},
        {midi_pieces::PianoOneTrack, 2, 0, {"Piano", ""}},
        {midi_pieces::HumanisedEighths, 1, 0, {"Violin"}},
        {midi_pieces::MinorLine, 1, 0, {"Oboe"}},
    };
    for (const PieceCase& c : cases) {
        const midi_pieces::Piece piece = c.make();
        SCOPED_TRACE(piece.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Import(piece.bytes));
        const std::vector<int16_t> staves = ScoreStaves();
        ASSERT_EQ(int(staves.size()), c.staves);
        for (size_t s = 0; s < c.names.size(); ++s)
            EXPECT_EQ(StaffName(staves[s]), c.names[s]) << "staff " << s + 1;
        if (c.staves == 2) {
            GroupSpec group;
            ASSERT_TRUE(group.Load(1, kScoreIUList));
            EXPECT_EQ(group.bracket.id, BracketKind::Piano);
        }
        const std::string dump = DumpPiece();
        EXPECT_EQ(dump.find("tuplet"), std::string::npos) << "no tuplet the performance does not hold";
        ExpectDumpBeside(__FILE__, dump, "performance_" + piece.name + ".txt");
    }
}

// Key velocities 16-115 come in as the notes' performance data, and the volume and pan the file sets at its start
// as the mixer's values of the channel, while sustain and expression stay the staff's MIDI data; a MIDI file saved
// from the score holds the velocities and the mixer's volume, so that it opens again as it was saved.
TEST_F(MidiPiecesTest, VelocitiesAndTheMixerSurviveOpenAndSave) {
    ASSERT_TRUE(Import(midi_pieces::VelocitySpread().bytes));
    const std::string performances = DumpPerformances();
    ExpectDumpBeside(__FILE__, performances, "performance_velocities.txt");
    const int16_t staff = ScoreStaves().at(0);
    EXPECT_EQ(MixerOfStaff(staff), std::make_pair(100, 64));
    EXPECT_EQ(MidiDataOf(staff, 1), (std::vector<std::tuple<int32_t, int, int, int>>{}));
    EXPECT_EQ(MidiDataOf(staff, 2), (std::vector<std::tuple<int32_t, int, int, int>>{
                                        {0, 0xB0, 64, 127}, {2048, 0xB0, 11, 90}, {4074, 0xB0, 64, 0}}));

    // The mixer moved down: the saved file starts the channel there.
    SV_ChannelPlaySpec mixer;
    const auto channel = uint16_t(LoadRoute(GetPlaySpecRoute(uint16_t(staff), false, 0)).channel);
    ASSERT_TRUE(mixer.Load(channel));
    mixer.volume.Init(60, true, false);
    ASSERT_TRUE(mixer.Save(channel));
    MENSORFILE out(reinterpret_cast<const WCHAR*>(folder.WideFile("out.mid").c_str()));
    ASSERT_EQ(WriteStandardMidiFile(out, MidiExportMode::kSave), 0);
    std::ifstream saved(folder.File("out.mid"), std::ios::binary);
    const SmfBuilder::Bytes bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    TearDown();
    SetUp();
    ASSERT_TRUE(Import(bytes));
    EXPECT_EQ(DumpPerformances(), performances);
    EXPECT_EQ(MixerOfStaff(ScoreStaves().at(0)).first, 60);
}

namespace {

// A catalogue of three instruments by General MIDI program, and the drum set of the percussion channel.
class CatalogueOfThree : public InstrumentServices {
public:
    bool FindInstrumentByProgram(int program, bool percussion, InstrumentRecord& instrument) override {
        instrument = InstrumentRecord{};
        instrument.fullName = percussion ? u"Drum Set" : program == 0 ? u"Piano" : program == 40 ? u"Violin" : u"";
        return !instrument.fullName.empty();
    }
};

std::u16string RouteNameOfStaff(int16_t staff) {
    std::u16string name;
    LoadRouteName(GetPlaySpecRoute(uint16_t(staff), false, 0), name);
    return name;
}

} // namespace

// A track without a name is named after the catalogue's instrument of its program, and so is its instrument; on
// the percussion channel after the catalogue's drum set; a program the catalogue lacks keeps its General MIDI name;
// a track without a program after the channel's first sound, the piano (the drum set on the percussion channel).
TEST_F(MidiPiecesTest, UnnamedTracksAndTheirInstrumentsAreNamedFromTheCatalogue) {
    CatalogueOfThree catalogue;
    InstrumentServices* before = RegisterSubsystem<InstrumentServices>(&catalogue);
    midi_pieces::Performance drums, organ;
    drums.Program(9, 0).Note(9, 0, 200, 36).Note(9, 480, 200, 38);
    organ.Program(2, 19).Note(2, 0, 900, 60);
    const midi_pieces::Piece mixed = midi_pieces::MakePiece("mixed", {&drums, &organ});
    // Without a program a channel plays its first sound.
    midi_pieces::Performance plain, kit;
    plain.Note(0, 0, 900, 72);
    kit.Note(9, 0, 200, 42);
    const midi_pieces::Piece programless = midi_pieces::MakePiece("programless", {&plain, &kit});
    struct Case {
        SmfBuilder::Bytes bytes;
        std::vector<std::string> staves;
        std::u16string route;
    };
    const Case cases[] = {
        {midi_pieces::PianoHandsUnnamed().bytes, {"Piano", ""}, u"Piano"},
        {midi_pieces::PianoTwoTracks().bytes, {"Piano", ""}, u"Piano"},
        {mixed.bytes, {"Drum Set", "Church Organ"}, u"Drum Set"},
        {programless.bytes, {"Piano", "Drum Set"}, u"Piano"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        RegisterSubsystem<InstrumentServices>(&catalogue);
        ASSERT_TRUE(Import(c.bytes));
        std::vector<std::string> names;
        for (int16_t staff : ScoreStaves())
            names.push_back(StaffName(staff));
        EXPECT_EQ(names, c.staves);
        EXPECT_EQ(RouteNameOfStaff(ScoreStaves().at(0)), c.route);
    }
    RegisterSubsystem<InstrumentServices>(before);
}

// A beginner's piece whose two piano tracks play the same middle C, one hand after the other: the names say which
// hand each is, and the right hand takes the upper staff of the grand staff, whatever the tracks' order.
TEST_F(MidiPiecesTest, HandsAtOnePlaceAreJoinedByTheirNames) {
    using midi_pieces::kQ;
    midi_pieces::Performance left, right, rhythm;
    left.Name("Solo-Left").Program(0, 0);
    right.Name("Solo-Right").Program(1, 0);
    rhythm.Name("Rhythm").Program(2, 0);
    for (uint32_t beat = 0; beat < 4; ++beat) {
        left.Note(0, beat * kQ, kQ - 40, 60);
        right.Note(1, (4 + beat) * kQ, kQ - 40, 60);
        rhythm.Note(2, beat * kQ, kQ - 40, 60);
    }
    ASSERT_TRUE(Import(midi_pieces::MakePiece("hands", {&left, &right, &rhythm}).bytes));
    std::vector<std::string> names;
    for (int16_t staff : ScoreStaves())
        names.push_back(StaffName(staff));
    EXPECT_EQ(names, (std::vector<std::string>{"Solo-Right", "Solo-Left", "Rhythm"}));
    GroupSpec group;
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.bracket.id, BracketKind::Piano);
    EXPECT_EQ(group.endInst - group.startInst, 1);
}

namespace {

// The score as the catalogue's instruments make it: per staff its name, clef, transposition word, and the channel
// and program of its route, then the entries of every measure.
std::string DumpStavesAndRoutes() {
    std::ostringstream out;
    for (int16_t staff : ScoreStaves()) {
        const StaffSpec spec(staff);
        const PlaybackRoute route = LoadRoute(GetPlaySpecRoute(uint16_t(staff), false, 0));
        out << "staff " << staff << " \"" << StaffName(staff) << "\" clef " << int(spec.clefs[0]) << " transposition "
            << spec.transposition << " channel " << route.channel << " program " << int(route.patch.GetProgram())
            << "\n";
    }
    return out.str();
}

// Files from other editors, read with the catalogue the program installs.
class MidiFromEditorsTest : public MidiPiecesTest {
protected:
    void SetUp() override {
        MidiPiecesTest::SetUp();
        before = RegisterSubsystem<InstrumentServices>(nullptr);
        RegisterInstrumentServices();
        ASSERT_TRUE(GetInstrumentDatabase()->IsLoaded());
        ASSERT_TRUE(GetInstrumentDatabase()->LoadSoundmaps());
    }
    void TearDown() override {
        RegisterSubsystem<InstrumentServices>(before);
        MidiPiecesTest::TearDown();
    }
    InstrumentServices* before = nullptr;
};

} // namespace

// Each track keeps the channel its notes play on and that channel's program; the catalogue's instrument of the
// program names an unnamed track, numbered where two share it, and gives the staff its clef and transposition: the
// B-flat trumpet and the F horn transposed, the bass guitar an octave down, the viola in the alto clef, the string
// ensemble's tracks the strings of their ranges; a piano on two channels of one track is one grand staff.
TEST_F(MidiFromEditorsTest, TracksTakeTheCataloguesInstrumentsAndTheirOwnChannels) {
    for (midi_pieces::Piece (*make)() : {midi_pieces::SwingBrass, midi_pieces::StringEnsemble, midi_pieces::FolkBand,
                                         midi_pieces::ChannelQuartet, midi_pieces::ChoirSong}) {
        const midi_pieces::Piece piece = make();
        SCOPED_TRACE(piece.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Import(piece.bytes));
        ExpectDumpBeside(__FILE__, DumpStavesAndRoutes() + DumpPiece(), "editors_" + piece.name + ".txt");
    }
}

// A track that sets up three channels and plays on the last: the staff's route is the channel of the notes, so
// that its fader and pan are those its notes are heard through, and the set-up of the other channels is no MIDI
// data of the staff.
TEST_F(MidiFromEditorsTest, AStaffPlaysOnTheChannelOfItsNotesWhateverChannelsItsTrackSetsUp) {
    ASSERT_TRUE(Import(midi_pieces::ChannelQuartet().bytes));
    const std::vector<int16_t> staves = ScoreStaves();
    ASSERT_EQ(staves.size(), 4u);
    const int16_t noteChannels[] = {2, 5, 8, 12};
    for (size_t s = 0; s < staves.size(); ++s) {
        EXPECT_EQ(LoadRoute(GetPlaySpecRoute(uint16_t(staves[s]), false, 0)).channel, noteChannels[s]);
        EXPECT_EQ(MixerOfStaff(staves[s]), std::make_pair(100, 64));
        EXPECT_EQ(MidiDataOf(staves[s], 1), (std::vector<std::tuple<int32_t, int, int, int>>{}));
    }
}

// Swung eighths (the off-beat at two thirds of the quarter) are written as straight eighths and the score plays
// swing; the one triplet the four parts play together is a triplet on every staff, over its quarter, and no other
// entry stands under a tuplet; every measure of 2/2 holds its two halves.
TEST_F(MidiFromEditorsTest, SwingIsReadAsStraightEighthsAndATripletIsWholeOnEveryStaff) {
    ASSERT_TRUE(Import(midi_pieces::SwingBrass().bytes));
    for (int16_t staff : ScoreStaves())
        for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const TGRAF graph = LoadedLayer(staff, m, 0);
            int32_t written = 0;
            std::vector<int32_t> tupletStarts;
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsValid() || e.IsVoice2())
                    continue;
                if (e.HasTuplets())
                    tupletStarts.push_back(e.elldur);
                // The last entry of each measure here is a plain note.
                written = e.elldur + e.dura;
            }
            SCOPED_TRACE("staff " + std::to_string(staff) + " measure " + std::to_string(m));
            EXPECT_EQ(written, 4096);
            EXPECT_EQ(tupletStarts, m == 3 ? std::vector<int32_t>{2048} : std::vector<int32_t>{});
        }
    ExpressivePlaybackRecord style;
    ASSERT_TRUE(ReadExpressivePlaybackSettings(style));
    EXPECT_EQ(style.Style(), PlaybackStyle::kSwing);
}

// The cello of the string ensemble reads its high third measure in the tenor clef and goes back to the bass clef
// for its low last one; the violins and the viola keep their clefs.
TEST_F(MidiFromEditorsTest, ACelloReadsItsHighPassageInTheTenorClef) {
    constexpr int16_t kTreble = 0, kAlto = 1, kTenor = 2, kBass = 3;
    ASSERT_TRUE(Import(midi_pieces::StringEnsemble().bytes));
    const std::vector<int16_t> staves = ScoreStaves();
    ASSERT_EQ(staves.size(), 4u);
    const std::vector<std::vector<int16_t>> clefs = {{kTreble, kTreble, kTreble, kTreble},
                                                     {kTreble, kTreble, kTreble, kTreble},
                                                     {kAlto, kAlto, kAlto, kAlto},
                                                     {kBass, kBass, kTenor, kBass}};
    for (size_t s = 0; s < staves.size(); ++s) {
        std::vector<int16_t> measures;
        for (int16_t m = 1; m <= 4; ++m)
            measures.push_back(GFHOLD(staves[s], m).data.clef);
        EXPECT_EQ(measures, clefs[s]) << "staff " << s + 1;
    }
}

// A file at 120 a minute: the score's tempo is the file's, and a MIDI export of it writes one tempo, the file's own,
// at its start (and not the score's tempo before it).
TEST_F(MidiFromEditorsTest, TheFilesTempoIsTheScoresAndTheOneTempoOfAnExport) {
    ASSERT_TRUE(Import(midi_pieces::FolkBand().bytes));
    EXPECT_EQ(GetDocOptions().playbackT53W3, 120);
    EXPECT_EQ(GetDocOptions().playbackT27W1, 1024);
    MENSORFILE out(reinterpret_cast<const WCHAR*>(folder.WideFile("out.mid").c_str()));
    ASSERT_EQ(WriteStandardMidiFile(out, MidiExportMode::kSave), 0);
    std::ifstream saved(folder.File("out.mid"), std::ios::binary);
    const SmfBuilder::Bytes bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> tempos;
    for (size_t i = 0; i + 6 <= bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0x51 && bytes[i + 2] == 0x03)
            tempos.push_back(uint32_t(bytes[i + 3]) << 16 | uint32_t(bytes[i + 4]) << 8 | bytes[i + 5]);
    EXPECT_EQ(tempos, std::vector<uint32_t>{500000});
}
