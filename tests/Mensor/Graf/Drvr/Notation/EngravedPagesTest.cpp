// Whole pages as a new user builds them: a piano piece in E-flat major (beams, chords, ties, a triplet, clef and
// time changes), a string quartet with staff names and its parts, and a page of 24 staves. Each page's display
// list is compared with its expected dump, and the page is drawn to a PNG through the screen context
// (engraved-NAME.png in the test folder) and to a PDF through the printer path, which must agree.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Named: the test program is built as one unit with the other drawing tests.
namespace engraved_pages {

constexpr uint16_t kEFlatMajor = 0x00FD; // three flats
constexpr int16_t kPianoMeasures = 8;

// A note of the key: steps from the tonic above middle C, and its alteration against the key signature.
int16_t K(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

EntrySpec Chord(int16_t dura, std::initializer_list<int> steps, uint32_t flags = 0) {
    EntrySpec e;
    e.dura = dura;
    e.flags = flags;
    for (int s : steps)
        e.notes.push_back(K(s));
    return e;
}
EntrySpec BeamFrom(EntrySpec e) {
    e.flags |= EntryDrawBits::BeamStart;
    return e;
}
EntrySpec TiedOn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedNext);
}
EntrySpec TiedIn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedPrevious);
}
// Eighths beamed in groups of the size given.
std::vector<EntrySpec> Eighths(std::initializer_list<int> steps, size_t group = 4) {
    std::vector<EntrySpec> entries;
    for (int s : steps)
        entries.push_back(entries.size() % group == 0 ? BeamFrom(Chord(EIGHTH, {s})) : Chord(EIGHTH, {s}));
    return entries;
}

// A layer stored as an entry run, with the tuplets (by entry index) that start on its entries.
void StoreLayerWithTuplets(int16_t staff, int16_t measure, std::vector<EntrySpec> entries,
                           std::initializer_list<std::pair<int, TupletDef>> tuplets = {}) {
    for (const auto& [index, def] : tuplets)
        entries[static_cast<size_t>(index)].flags |= EntryFlag::TupletStart | EntryDrawBits::BeamStart;
    const std::vector<int32_t> run = StoreEntryRun(entries);
    for (const auto& [index, def] : tuplets)
        ASSERT_GE(def.Append(run[static_cast<size_t>(index)]), 0);
    StoreFrame(staff, measure, 0, run);
}

TupletDef Triplet(int16_t value) {
    TupletDef def;
    def.tupNum = 3, def.tupSymDur = value, def.refNum = 2, def.refDur = value;
    return def;
}

void SetKey(int16_t first, int16_t last, uint16_t key) {
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec(m);
        spec.key = static_cast<int16_t>(key);
        ASSERT_TRUE(spec.Save());
    }
}

// Two staves under a brace in E-flat major: two measures of 4/4, then 3/4, a chord tied over the barline where the
// time changes; the left hand changes to the treble clef for measures 6 and 7.
void PianoPiece(ScoreBuilder& b) {
    b.Measures(2).Measures(kPianoMeasures - 2, 3).Staff(1).Staff(2);
    SetKey(1, kPianoMeasures, kEFlatMajor);
    // The right hand, in steps from the E-flat above middle C.
    StoreLayerWithTuplets(1, 1, Eighths({0, 2, 4, 7, 6, 4, 2, 1}));
    StoreLayerWithTuplets(1, 2, {Chord(QUARTER, {0, 2, 4}), Chord(QUARTER, {3, 5, 7}), TiedOn(Chord(HALF, {4, 6, 8}))});
    StoreLayerWithTuplets(1, 3, {TiedIn(Chord(HALF, {4, 6, 8})), Chord(QUARTER, {2})});
    StoreLayerWithTuplets(1, 4,
                          {Chord(EIGHTH, {2}), Chord(EIGHTH, {3}), Chord(EIGHTH, {4}), BeamFrom(Chord(SIXTEENTH, {5})),
                           Chord(SIXTEENTH, {6}), Chord(SIXTEENTH, {7}), Chord(SIXTEENTH, {8}), Chord(QUARTER, {9})},
                          {{0, Triplet(EIGHTH)}});
    EntrySpec natural = Chord(QUARTER, {});
    natural.notes = {K(3, 1)}; // A natural against the key's A-flat
    StoreLayerWithTuplets(1, 5, {Chord(QUARTER, {4}), natural, Chord(QUARTER, {4})});
    StoreLayerWithTuplets(1, 6, {Chord(QUARTER + EIGHTH, {3}), Chord(EIGHTH, {2}), Chord(QUARTER, {1})});
    StoreLayerWithTuplets(1, 7, {Chord(QUARTER, {0, 2, 4}), Chord(QUARTER, {1, 4}), Chord(QUARTER, {-1, 1, 4})});
    StoreLayerWithTuplets(1, 8, {Chord(HALF + QUARTER, {0, 2, 4, 7})});
    // The left hand.
    StoreLayerWithTuplets(2, 1, {Chord(WHOLE, {-14, -10, -7})});
    StoreLayerWithTuplets(2, 2, {Chord(HALF, {-11}), Chord(HALF, {-17, -10})});
    StoreLayerWithTuplets(2, 3, {Chord(HALF + QUARTER, {-14, -7})});
    StoreLayerWithTuplets(2, 4, Eighths({-7, -3, -5, -3, -9, -4}, 2));
    StoreLayerWithTuplets(2, 5, {Chord(HALF, {-10, -6, -3}), Chord(QUARTER, {-10, -8, -4})});
    StoreLayerWithTuplets(2, 6, {Chord(QUARTER, {-3}), Chord(QUARTER, {-1}), Chord(QUARTER, {0})});
    StoreLayerWithTuplets(2, 7, {Chord(HALF + QUARTER, {-3, 0})});
    StoreLayerWithTuplets(2, 8, {Chord(HALF + QUARTER, {-14, -7})});
}

void PianoPieceFinish() {
    PageLayoutTest::SetClef(2, 1, kBassClef);
    PageLayoutTest::SetClef(2, 6, kTrebleClef);
    PageLayoutTest::SetClef(2, 8, kBassClef);
    GroupSpec piano;
    piano.startInst = 1, piano.endInst = 2;
    piano.SetPianoDefaults();
    ASSERT_TRUE(piano.Save(1, kScoreIUList));
}

constexpr int16_t kQuartetMeasures = 16;

// A string quartet of sixteen measures with full and abbreviated names, and a linked part for each player.
void StringQuartet(ScoreBuilder& b) {
    b.Measures(kQuartetMeasures).Staff(1).Staff(2).Staff(3).Staff(4);
    for (int16_t m = 1; m <= kQuartetMeasures; ++m) {
        const int lift = m % 4;
        StoreLayerWithTuplets(
            1, m,
            m % 2 ? std::vector<EntrySpec>{Chord(QUARTER, {9 + lift}), Chord(QUARTER, {11}), Chord(HALF, {12 - lift})}
                  : Eighths({7, 9, 11, 12, 11, 9, 7, 6}));
        StoreLayerWithTuplets(2, m, {Chord(HALF, {4 + lift}), Chord(HALF, {5})});
        StoreLayerWithTuplets(3, m, {Chord(HALF + QUARTER, {0}), Chord(QUARTER, {2 - lift})});
        StoreLayerWithTuplets(4, m, {Chord(WHOLE, {-7 - lift})});
    }
    b.Parts(4);
    for (uint16_t p = 1; p <= 4; ++p)
        b.Part(p).Staff(static_cast<int16_t>(p));
    b.Part(SCORE_PART_ID);
}

void StringQuartetFinish() {
    PageLayoutTest::SetClef(3, 1, kAltoClef);
    PageLayoutTest::SetClef(4, 1, kBassClef);
    PageLayoutTest::NameQuartet();
}

constexpr int kOrchestraStaves = 24;
const int16_t kOrchestraBassStaves[] = {8, 9, 16, 17, 18, 19, 23, 24};
constexpr int16_t kOrchestraViola = 22;

// A page of 24 staves at the default staff distance: woodwinds, brass, timpani and strings, named.
void Orchestra(ScoreBuilder& b) {
    b.Measures(4);
    for (int16_t s = 1; s <= kOrchestraStaves; ++s) {
        b.Staff(s);
        const bool bass = std::find(std::begin(kOrchestraBassStaves), std::end(kOrchestraBassStaves), s) !=
                          std::end(kOrchestraBassStaves);
        const int register_ = bass ? -12 : s == kOrchestraViola ? -6 : 0;
        for (int16_t m = 1; m <= 4; ++m)
            StoreLayerWithTuplets(s, m,
                                  {Chord(HALF, {register_ + s % 5}), Chord(QUARTER, {register_ + 2}),
                                   Chord(QUARTER, {register_ + 4 - s % 3})});
    }
}

void OrchestraFinish() {
    static const char16_t* const names[kOrchestraStaves][2] = {
        {u"Piccolo", u"Picc."},     {u"Flute 1", u"Fl. 1"},    {u"Flute 2", u"Fl. 2"},    {u"Oboe 1", u"Ob. 1"},
        {u"Oboe 2", u"Ob. 2"},      {u"Clarinet 1", u"Cl. 1"}, {u"Clarinet 2", u"Cl. 2"}, {u"Bassoon 1", u"Bn. 1"},
        {u"Bassoon 2", u"Bn. 2"},   {u"Horn 1", u"Hn. 1"},     {u"Horn 2", u"Hn. 2"},     {u"Horn 3", u"Hn. 3"},
        {u"Horn 4", u"Hn. 4"},      {u"Trumpet 1", u"Tpt. 1"}, {u"Trumpet 2", u"Tpt. 2"}, {u"Trombone 1", u"Tbn. 1"},
        {u"Trombone 2", u"Tbn. 2"}, {u"Tuba", u"Tba."},        {u"Timpani", u"Timp."},    {u"Violin I", u"Vln. I"},
        {u"Violin II", u"Vln. II"}, {u"Viola", u"Vla."},       {u"Violoncello", u"Vc."},  {u"Contrabass", u"Cb."},
    };
    for (int16_t s = 1; s <= kOrchestraStaves; ++s)
        PageLayoutTest::NameStaff(s, names[s - 1][0], names[s - 1][1]);
    for (int16_t s : kOrchestraBassStaves)
        PageLayoutTest::SetClef(s, 1, kBassClef);
    PageLayoutTest::SetClef(kOrchestraViola, 1, kAltoClef);
    GroupSpec strings;
    strings.startInst = 20, strings.endInst = 24;
    strings.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    strings.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    ASSERT_TRUE(strings.Save(1, kScoreIUList));
}

class EngravedPagesTest : public PageLayoutTest {
protected:
    // Drawn as they print, no default names stand in for staves without names.
    void SetUp() override {
        PageLayoutTest::SetUp();
        SetShowDefaultStaffNames(false);
    }
    // Draws the page of the current part as it prints: its dump against the expected file, and its PNG.
    void ExpectPage(const std::string& name, int16_t page = 1) {
        BeginBitmap(96, OutputType::Printer);
        ExpectMatchesFile(DrawAndDump(page), "Mensor/Graf/Drvr/Notation/expected/engraved/" + name + ".txt");
        ASSERT_TRUE(dc->WritePng("engraved-" + name + ".png"));
        GetGState().EndDrawing();
        dc.reset();
    }
};

} // namespace engraved_pages

using namespace engraved_pages;

TEST_F(EngravedPagesTest, APianoPieceInEFlatMajor) {
    StartAfresh({"PianoPiece", PianoPiece, PianoPieceFinish});
    ExpectPage("PianoPiece");
    ExpectPdfMatchesScreen("engraved-PianoPiece-pdf");
}

TEST_F(EngravedPagesTest, AStringQuartetWithNamesAndItsParts) {
    StartAfresh({"StringQuartet", StringQuartet, StringQuartetFinish});
    ExpectPage("StringQuartet");
    ExpectPage("StringQuartetPage2", 2);
    ExpectPdfMatchesScreen("engraved-StringQuartet-pdf");
    for (uint16_t p : {1, 3}) {
        SCOPED_TRACE(p);
        SetCurrentPart(p, false);
        ExpectPage("StringQuartetPart" + std::to_string(p));
    }
    SetCurrentPart(SCORE_PART_ID, false);
}

TEST_F(EngravedPagesTest, APageOfTwentyFourStaves) {
    StartAfresh({"Orchestra", Orchestra, OrchestraFinish});
    ExpectPage("Orchestra");
    ExpectPdfMatchesScreen("engraved-Orchestra-pdf");
}
