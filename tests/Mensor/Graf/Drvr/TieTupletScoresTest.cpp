// Small scores with ties and tuplets drawn by the page driver: display-list dumps kept as expected files, and the
// first page through the screen context (page-NAME.png in the test folder) and the PDF kit, which must agree.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/EntryGraphics.h"
#include "Mensor/Graf/Drvr/TieList.h"
#include "Mensor/Graf/Drvr/TupletDraw.h"

#include <string>

namespace {

EntrySpec TiedOn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedNext);
}
EntrySpec TiedIn(EntrySpec e) {
    return WithNoteFlags(std::move(e), NoteFlag::TiedPrevious);
}

TupletDef Tuplet(int16_t n, int16_t m, int16_t value) {
    TupletDef def;
    def.tupNum = n, def.tupSymDur = value, def.refNum = m, def.refDur = value;
    return def;
}

// A layer whose entries start the tuplets given by entry index. Each tuplet here starts a beat, and entered music
// starts a beam on every beat: the beamed groups break there.
void TupletLayer(int16_t staff, int16_t measure, std::vector<EntrySpec> entries,
                 std::initializer_list<std::pair<int, TupletDef>> tuplets) {
    for (const auto& [index, def] : tuplets)
        entries[static_cast<size_t>(index)].flags |= EntryFlag::TupletStart | EntryDrawBits::BeamStart;
    std::vector<int32_t> run = StoreEntryRun(entries);
    for (const auto& [index, def] : tuplets)
        ASSERT_TRUE(def.Append(run[static_cast<size_t>(index)]) >= 0);
    StoreFrame(staff, measure, 0, run);
}

void TiesScore() {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {0}), Note(QUARTER, {32}), TiedOn(Note(QUARTER, {64, 96}))});
    b.Layer(1, 2, 0, {TiedIn(Note(HALF, {64, 96})), TiedOn(Note(QUARTER, {112})), TiedIn(Note(QUARTER, {112}))});
    b.Layer(1, 3, 0, {TiedOn(Note(HALF, {0, 32, 64})), TiedIn(Note(HALF, {0, 32, 64}))});
}

void TupletsScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    TupletLayer(1, 1,
                {Note(EIGHTH, {64}), Note(EIGHTH, {80}), Note(EIGHTH, {96}), Note(EIGHTH, {112}), Note(EIGHTH, {96}),
                 Note(EIGHTH, {80}), Note(QUARTER, {64}), Note(QUARTER, {48}), Note(QUARTER, {32})},
                {{0, Tuplet(3, 2, EIGHTH)}, {3, Tuplet(3, 2, EIGHTH)}, {6, Tuplet(3, 2, QUARTER)}});
    TupletLayer(1, 2,
                {Note(SIXTEENTH, {0}), Note(SIXTEENTH, {16}), Note(SIXTEENTH, {32}), Note(SIXTEENTH, {48}),
                 Note(SIXTEENTH, {64}), Note(QUARTER, {64}), Rest(HALF)},
                {{0, Tuplet(5, 4, SIXTEENTH)}});
}

// Long notes tied through every barline, over several systems: each system ends and starts with half a tie.
void TiesOverSystemsScore() {
    ScoreBuilder b;
    constexpr int16_t kMeasures = 24;
    b.Measures(kMeasures).Staff(1);
    for (int16_t m = 1; m <= kMeasures; ++m) {
        EntrySpec e = Note(WHOLE, {32, 64});
        if (m > 1)
            e = TiedIn(e);
        b.Layer(1, m, 0, {m < kMeasures ? TiedOn(e) : e});
    }
}

struct Score {
    const char* name;
    void (*build)();
};
const Score kScores[] = {{"Ties", TiesScore}, {"Tuplets", TupletsScore}, {"TiesOverSystems", TiesOverSystemsScore}};

class TieTupletScoresTest : public PageLayoutTest {};

TEST_F(TieTupletScoresTest, TiesAndTupletsDrawIntoThePagesDisplayList) {
    for (const Score& score : kScores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        score.build();
        RespaceDocument();
        BeginBitmap(72);
        ExpectMatchesFile(DrawAndDump(1), std::string("Mensor/Graf/Drvr/expected/Score") + score.name + ".txt");
    }
}

TEST_F(TieTupletScoresTest, TiesAndTupletsShowOnScreenAndInThePdf) {
    for (const Score& score : kScores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        score.build();
        RespaceDocument();
        ExpectPdfMatchesScreen(std::string("page-") + score.name, 144);
    }
}

} // namespace
