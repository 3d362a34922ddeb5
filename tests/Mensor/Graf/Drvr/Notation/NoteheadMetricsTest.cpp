// The notehead metrics of each note before it is drawn: a note's own notehead change (glyph, font, size, shifts),
// the slots of its change records, and the stem connections from the document's table.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"

namespace {

// Must differ from the glyph that a plain quarter draws, or a replaced notehead could not be told
// from the original.
constexpr int32_t kHollowHead = 250;
// Font 0 in a stem connection means the default music font, which also matches under its own
// number.
constexpr int16_t kMusic = 0;

// Each test gets one measure with two entries: entry 0 is a two-note chord marked NoteDetails, and
// entry 1 is a single note without the mark. Metrics reads them back through the layer, so tests
// save their records first and measure afterwards.
class NoteheadMetricsTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        EntrySpec chord = Note(QUARTER, {0, 32});
        // Without this flag the layer does not look for the change records of the chord's notes.
        chord.flags |= EntryFlag::NoteDetails;
        b.Layer(1, 1, 0, {chord, Note(QUARTER, {16})});
        ctx.staff = 1, ctx.measure = 1, ctx.musicWidth = 400, ctx.staffTop = 1000;
    }
    // The metrics of note n of entry i, the layer freshly loaded.
    NoteheadMetrics Metrics(int16_t i, int n) {
        // Loaded again for each call so that records saved since the last one take effect. The
        // metrics are returned by value, since the layer ends with this function.
        LAYERGRAFS layers;
        EXPECT_TRUE(layers.LoadLayer(ctx));
        layers.CalcNoteheadExtents(i, ctx);
        return layers.Graphics(i).heads[n];
    }
    // Change records are filed under the entry's number and the note's ID, not under the positions
    // that Metrics takes.
    int32_t EntryNumber(int i) { return LoadedLayer(1, 1, 0).GetEntry(i)->entnum; }
    int16_t NoteId(int i, int n) {
        return static_cast<int16_t>(LoadedLayer(1, 1, 0).GetEntry(i)->notes[n].GetNoteID());
    }
    StaffMeasureContext ctx;
};

TEST_F(NoteheadMetricsTest, ANotesOwnNoteheadChangeGivesItsGlyphFontSizeAndShifts) {
    // Measured before a record exists, as the base for the cases; a slot of -1 means that the note
    // has no such record.
    const NoteheadMetrics plain = Metrics(0, 1);
    EXPECT_EQ(plain.alterSlot, -1);
    EXPECT_EQ(plain.acciSlot, -1);
    // A glyph of 0 and a resize of 0 both mean no change, the latter giving 100 percent. The
    // vertical shift of 9 counts only with flag 0x0002; without it the offset stays 0.
    struct Case {
        const char* name;
        uint32_t glyph;
        int16_t percent, horizontal, vertical;
        uint16_t flag;
        MENSORFONT font;
        int32_t expectGlyph;
        int16_t expectSize, expectX, expectY;
        bool ownFont;
    } cases[] = {
        {"custom glyph", kHollowHead, 100, 0, 0, 0, {}, kHollowHead, 100, 0, 0, false},
        {"resized", 0, 60, 0, 0, 0, {}, plain.glyph, 60, 0, 0, false},
        {"a resize of 0 keeps the size", 0, 0, 0, 0, 0, {}, plain.glyph, 100, 0, 0, false},
        {"shifted", 0, 100, 7, 9, 0x0002, {}, plain.glyph, 100, 7, 9, false},
        {"vertical shift without its flag", 0, 100, 0, 9, 0, {}, plain.glyph, 100, 0, 0, false},
        {"own font", 'x', 100, 0, 0, kAlterOwnFont, {1, 12, 0}, 'x', 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case with its fields set, so nothing carries over from the case
        // before.
        NOTEALTER alter(NoteId(0, 1));
        alter.SetFontChar(c.glyph);
        alter.resizePercent = c.percent;
        alter.horizPos = c.horizontal;
        alter.vertPos = c.vertical;
        alter.flag = c.flag;
        alter.SetFontAtWord5(c.font);
        SaveNoteAlterOfNote(alter, EntryNumber(0), NoteId(0, 1), true);
        const NoteheadMetrics h = Metrics(0, 1);
        // The slot is found even where the record changes nothing visible, as with a resize of 0.
        EXPECT_GE(h.alterSlot, 0);
        EXPECT_EQ(h.glyph, c.expectGlyph);
        // The default glyph stays that of the plain note, so both the original and the replacement
        // can be read from the metrics.
        EXPECT_EQ(h.defaultGlyph, plain.defaultGlyph);
        EXPECT_EQ(h.size, c.expectSize);
        EXPECT_EQ(h.xOffset, c.expectX);
        EXPECT_EQ(h.yOffset, c.expectY);
        // A font size of 0 says that the note has no font of its own.
        EXPECT_EQ(h.font.size != 0, c.ownFont);
        // Compared only where the glyph is unchanged, since another glyph has its own width. At 60
        // percent the width must be within 64 units of 0.6 times the plain one.
        if (c.expectSize != 100 && c.glyph == 0) {
            EXPECT_NEAR(h.width, plain.width * c.expectSize / 100, 64) << "the width is measured at the note's size";
        }
        // The other note of the chord keeps its own notehead.
        EXPECT_EQ(Metrics(0, 0).glyph, plain.glyph);
        // The record belongs to one note ID, so the lower note of the same chord finds none.
        EXPECT_EQ(Metrics(0, 0).alterSlot, -1);
    }
    ACCIALTER acci(NoteId(0, 1));
    acci.horizPos = 5;
    SaveAcciAlterOfNote(acci, EntryNumber(0), NoteId(0, 1));
    // The accidental's record has a slot of its own, separate from the notehead's.
    EXPECT_GE(Metrics(0, 1).acciSlot, 0);
}

TEST_F(NoteheadMetricsTest, AnEntryWithoutNoteDetailsReadsNoChangeRecords) {
    NOTEALTER alter(NoteId(1, 0));
    alter.SetFontChar(kHollowHead);
    // Entry 1 lacks NoteDetails, so the metrics keep the default glyph and slot -1 in spite of the
    // record.
    SaveNoteAlterOfNote(alter, EntryNumber(1), NoteId(1, 0), true);
    const NoteheadMetrics h = Metrics(1, 0);
    EXPECT_EQ(h.glyph, h.defaultGlyph);
    EXPECT_EQ(h.alterSlot, -1);
}

TEST_F(NoteheadMetricsTest, StemConnectionsAreKeptInTheDocumentsTableOf128) {
    StemConnection item;
    // The valid indexes are 0 to 127, so 128 is the first one refused, for reading and for
    // writing.
    EXPECT_FALSE(StemConnectList::GetItem(128, item));
    EXPECT_FALSE(StemConnectList::GetItem(-1, item));
    EXPECT_FALSE(StemConnectList::SetItem(128, item));
    // The glyph needs more than 16 bits and two offsets are negative, so a value cut short or a
    // lost sign would show.
    const StemConnection stored{kMusic, 0x1D158, {768, -768, -40, 40}};
    ASSERT_TRUE(StemConnectList::SetItem(127, stored));
    StemConnection back;
    ASSERT_TRUE(StemConnectList::GetItem(127, back));
    EXPECT_EQ(back.glyph, stored.glyph);
    EXPECT_EQ(back.offsets[1], -768);
    EXPECT_EQ(back.offsets[3], 40);
}

TEST_F(NoteheadMetricsTest, StemConnectionsComeFromTheTableWhenItsSwitchIsOn) {
    const int32_t head = Metrics(1, 0).glyph;
    const int16_t music = MENSORFONT::OfKind(0).font;
    // The table is searched from item 0 and the first match of font and glyph gives the four
    // offsets. Glyph 0 ends the search, so the fitting second item behind it is not reached and
    // the offsets stay 0.
    struct Case {
        const char* name;
        StemConnection first, second;
        int16_t switchValue;
        int16_t expect[4];
    } cases[] = {
        {"no entry", {}, {}, 24, {0, 0, 0, 0}},
        {"match", {kMusic, head, {10, -10, -6, 6}}, {}, 24, {10, -10, -6, 6}},
        {"the switch off", {kMusic, head, {10, -10, -6, 6}}, {}, 0, {0, 0, 0, 0}},
        {"the default music font's number matches font 0", {music, head, {4, 4, 4, 4}}, {}, 24, {4, 4, 4, 4}},
        {"another glyph first", {kMusic, kHollowHead, {1, 1, 1, 1}}, {kMusic, head, {2, 2, 2, 2}}, 24, {2, 2, 2, 2}},
        {"an empty entry ends the table", {kMusic, 0, {1, 1, 1, 1}}, {kMusic, head, {2, 2, 2, 2}}, 24, {0, 0, 0, 0}},
        {"another font", {static_cast<int16_t>(music + 3), head, {3, 3, 3, 3}}, {}, 24, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StemConnectList::SetItem(0, c.first));
        // Both items are written in each case, so that an entry of the case before can't match.
        ASSERT_TRUE(StemConnectList::SetItem(1, c.second));
        // GraceNoteSpacing is the switch for the table: 24 turns it on, and with 0 even a matching
        // entry gives no offsets.
        GetDocOptions().GraceNoteSpacing = c.switchValue;
        const NoteheadMetrics h = Metrics(1, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(h.stemConnect[k], c.expect[k]) << k;
    }
}

} // namespace

TEST_F(NoteheadMetricsTest, SlashNoteheadsAndChangedNotesAreShiftedWhereTheirGlyphsAreDrawn) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    // The four lifts differ, so a lift taken for the wrong duration shows in the result.
    o.quartSlashLift = 3, o.halfSlashLift = -24, o.wholeSlashLift = -20, o.dwholeSlashLift = -16;
    o.shiftedNoteheadYOffset = 7;
    // Half and whole rhythmic slashes share glyph 124, so the duration decides: a half moves y
    // from 1000 to 976, a whole to 980. In the default mode the note's own shift of 5 gives 1005,
    // and glyph 221 takes shiftedNoteheadYOffset, giving 1007.
    struct Case {
        const char* what;
        int32_t mode;
        int16_t duration;
        int32_t glyph, ownShift, shift;
    } cases[] = {
        {"a rhythmic quarter slash", NoteheadMode::RhythmicSlash, QUARTER, 243, 0, 3},
        {"a rhythmic half", NoteheadMode::RhythmicSlash, HALF, 124, 0, -24},
        {"a rhythmic whole", NoteheadMode::RhythmicSlash, WHOLE, 124, 0, -20},
        {"a rhythmic double whole", NoteheadMode::RhythmicSlash, 2 * WHOLE, 218, 0, -16},
        {"a plain half with its own shift", NoteheadMode::Default, HALF, kHollowHead, 5, 5},
        {"glyph 221, shifted by its own option", NoteheadMode::Default, QUARTER, 221, 0, 7},
        {"beat slashes without stems are not shifted", NoteheadMode::Slash, HALF, 213, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry and metrics are filled by hand, as the adjustment needs no loaded layer.
        TENTRY entry;
        entry.layout.mode = c.mode;
        entry.dura = c.duration;
        NoteheadMetrics h;
        h.glyph = c.glyph;
        h.yOffset = static_cast<int16_t>(c.ownShift);
        int32_t y = 1000;
        // Adds the shift to the y passed in, so y must hold the unshifted position before the
        // call.
        NoteheadYAdjustment(entry, y, h);
        EXPECT_EQ(y, 1000 + c.shift);
    }
}
