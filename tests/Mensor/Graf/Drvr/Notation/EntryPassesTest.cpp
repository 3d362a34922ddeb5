// What the layer walk draws beyond plain notes: coloured notehead passes and faded entries, the notehead colour
// table as the document keeps it, filtered frames, masked entry flags, and the beam extensions and stub directions
// of a beamed group.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HighlightedNote.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/Rounding.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Shared base for the tests below. It holds the context for staff 1 of measure 1, drawn 600 wide,
// and a helper that turns one drawing of a layer into text, so that the tests can count and
// measure what was drawn.
class EntryPassesTest : public PageLayoutTest {
protected:
    // The base class sets up first; the context is filled afterwards. The layer number is left as
    // it is, so a test that changes it puts it back to 0 before it ends.
    void SetUp() override {
        PageLayoutTest::SetUp();
        ctx.staff = 1, ctx.measure = 1, ctx.musicWidth = 600, ctx.staffTop = 1000, ctx.left = 100;
    }
    // The layer drawn by the walk after change has touched its frame; the display list's dump.
    std::string DrawLayer(const std::function<void(LAYERGRAFS&)>& change) {
        BeginBitmap(72);
        // A new layer set is loaded on every call, so what change does to the frame lasts for this
        // one drawing. Whatever has to survive into the next drawing must be saved in the document
        // instead.
        LAYERGRAFS layers;
        EXPECT_TRUE(layers.LoadLayer(ctx));
        change(layers);
        // Recording starts after the load and the change, so the dump holds nothing but what
        // DrawEntries emits. EndDrawing closes the drawing opened by BeginBitmap and comes after
        // the recording has ended.
        DISPLIST list;
        list.BeginRecording(100);
        layers.DrawEntries(ctx);
        list.EndRecording();
        GetGState().EndDrawing();
        return list.Dump("layer");
    }
    StaffMeasureContext ctx;
};

// The undecorated layer gives the baseline of one character per note, three in all. Coloured heads
// are found by counting the extra characters, faded ones by the colour components in the dump.
TEST_F(EntryPassesTest, AColouredNoteheadEndsInItsPitchClassColourAndAFadedEntryIsLightened) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0}), Note(HALF, {0}), Note(QUARTER, {0})});
    const std::string plain = DrawLayer([](LAYERGRAFS&) {});
    EXPECT_EQ(CountOccurrences(plain, "DLDATA_DRAWCHAR"), 3);
    const std::string drawn = DrawLayer([](LAYERGRAFS& layers) {
        layers.Current().GetEntry(0)->layout.flags |= SecondFlag::ColouredNoteheads;
        layers.Current().GetEntry(1)->layout.flags |= SecondFlag::ColouredNoteheads;
        layers.Current().GetEntry(2)->display |= EntryDrawFlag::Faded;
    });
    // The filled head twice, the half head five times, the faded one once.
    EXPECT_EQ(CountOccurrences(drawn, "DLDATA_DRAWCHAR"), 2 + 5 + 1);
    // Middle C's colour (0xE21C48) on the last pass of each coloured head.
    EXPECT_EQ(CountOccurrences(drawn, "R = 0.89, G = 0.11, B = 0.28"), 2);
    // Black lightened by three quarters.
    EXPECT_EQ(CountOccurrences(drawn, "R = 0.75, G = 0.75, B = 0.75"), 1);
    // The hidden-item shade setting lightens faded layers too.
    const int16_t shade = GetHiddenTextShade();
    // The shade is a global setting, so the old value is read first and put back before the result
    // is checked. At 50, black goes halfway to white and dumps as 0.50, where the drawing above
    // gave 0.75.
    SetHiddenTextShade(50);
    const std::string half =
        DrawLayer([](LAYERGRAFS& layers) { layers.Current().GetEntry(2)->display |= EntryDrawFlag::Faded; });
    SetHiddenTextShade(shade);
    EXPECT_EQ(CountOccurrences(half, "R = 0.50, G = 0.50, B = 0.50"), 1);

    // Entry 0 still asks for a coloured head, but the table's own switch overrules it: the count
    // falls back to one character per note. The switch is saved to the document's options before
    // the layer is drawn.
    GetNoteheadColorTable().SetOn(false);
    SaveNoteheadColorTable();
    const std::string off = DrawLayer(
        [](LAYERGRAFS& layers) { layers.Current().GetEntry(0)->layout.flags |= SecondFlag::ColouredNoteheads; });
    EXPECT_EQ(CountOccurrences(off, "DLDATA_DRAWCHAR"), 3) << "with the table off no passes";
}

TEST_F(EntryPassesTest, TheColourTableFollowsTheDocumentsOptionBlock) {
    // The reference keeps the array type, so sizeof covers the whole block; a plain auto would
    // decay to a pointer and clear a few bytes. The zeroed block then stands for a document
    // without a colour record.
    auto& block = GetDocOptions().measureNumbers;
    std::memset(block, 0, sizeof block);
    EXPECT_TRUE(GetNoteheadColorTable().IsOn()) << "a document without the record shows the defaults";
    EXPECT_EQ(GetNoteheadColorTable().GetColor(0), RGBColor(0xE2, 0x1C, 0x48));
    // This separate table writes straight into the option block, as loading a document would. The
    // shared table must show the new colour at its next access, with no explicit reload.
    NoteheadColorTable stored;
    stored.SetColor(0, 10, 20, 30);
    stored.SaveBlock(block);
    EXPECT_EQ(GetNoteheadColorTable().GetColor(0), RGBColor(10, 20, 30)) << "a loaded document's own colours";
    // A colour changed in the shared table is written to the block by the save call. The second
    // table reads the block back and checks that colour 0, stored earlier, survived the change to
    // colour 1.
    GetNoteheadColorTable().SetColor(1, 1, 2, 3);
    SaveNoteheadColorTable();
    NoteheadColorTable saved;
    saved.LoadBlock(block);
    EXPECT_EQ(saved.GetColor(1), RGBColor(1, 2, 3));
    EXPECT_EQ(saved.GetColor(0), RGBColor(10, 20, 30));
}

TEST_F(EntryPassesTest, MaskingClearsTheFlagsOfEveryValidEntry) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0}, EntryDrawBits::BeamStart), Note(QUARTER, {0}), Rest(HALF)});
    TGRAF frame = LoadedLayer(1, 1, 0);
    // The extra bits give the second mask something to cut: 0x00FF masked with 0x000F leaves
    // 0x000F.
    frame.GetEntry(1)->xef = 0x00FF;
    // Both masks name the bits to keep, so the first is the complement of the flag to be cleared.
    // Entries 1 and 2 never had the beam start; they must come through valid all the same, and
    // entry 0 must still be a note.
    MaskEntryFlags(frame, ~EntryDrawBits::BeamStart, 0x000F);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(frame.GetEntry(i)->IsValid());
        EXPECT_EQ(frame.GetEntry(i)->ef & EntryDrawBits::BeamStart, 0u);
    }
    EXPECT_EQ(frame.GetEntry(1)->xef, 0x000F);
    EXPECT_TRUE(frame.GetEntry(0)->IsNote());
}

// Adds a measure of four eighths and a half rest, together with the frame number, entry numbers
// and note IDs that filter records refer to. The layer is saved before these are read, because
// they come from the loaded frame.
class FrameFilterTest : public EntryPassesTest {
protected:
    void SetUp() override {
        EntryPassesTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        b.Layer(1, 1, 0,
                {Note(EIGHTH, {0, 32}), Note(EIGHTH, {16}), Note(EIGHTH, {48}), Note(EIGHTH, {64}), Rest(HALF)});
        TGRAF frame = LoadedLayer(1, 1, 0);
        frameNumber = LoadedFrameNumber();
        for (int i = 0; i < 4; ++i)
            entries.push_back(frame.GetEntry(i)->entnum);
        // The second note of the opening chord, the one with tone 32. Keeping it alone shows that
        // a chord can lose one note and still be a note entry.
        first = frame.GetEntry(0)->notes[1].GetNoteID();
        third = frame.GetEntry(2)->notes[0].GetNoteID();
    }
    // The number is what LoadFrame returns; the frame itself is dropped. Filter records are stored
    // under this number.
    static int16_t LoadedFrameNumber() {
        TGRAF frame;
        return frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr);
    }
    // Adds one note to the keep list. The 32-bit entry number is split into low and high words, so
    // entry 0x00010005 is stored as 5 and 1, followed by the note ID; the last two words stay
    // zero. A failed assertion here ends this helper, not the test that called it.
    void Keep(int32_t entry, int noteId) {
        const int16_t record[5] = {static_cast<int16_t>(entry & 0xFFFF), static_cast<int16_t>(entry >> 16),
                                   static_cast<int16_t>(noteId)};
        ASSERT_GE(AppendDetailInci(DetailTag::TagHH, static_cast<uint16_t>(frameNumber), kList, record), 0);
    }
    // Applies a filter with the given flag to a newly loaded frame, so the cases of a test do not
    // build on each other's result. The tone 80 occurs nowhere in the layer, which makes a
    // replacement note easy to recognise.
    TGRAF Filtered(uint16_t flag) {
        FrameFilterRec filter;
        filter.keepList = kList;
        filter.replacementTone = 80;
        filter.flag = flag;
        TGRAF frame = LoadedLayer(1, 1, 0);
        ApplyFrameFilter(frame, 1, 1, frameNumber, filter, MSPEC(1).GetTimeSig());
        return frame;
    }
    static constexpr uint16_t kList = 3;
    int16_t frameNumber = 0;
    std::vector<int32_t> entries;
    int first = 0, third = 0;
};

TEST_F(FrameFilterTest, OnlyTheKeptNotesStayAndEmptiedEntriesBecomeWhatTheFilterSays) {
    Keep(entries[0], first);
    Keep(entries[2], third);
    // What entries 1 and 3, which have no kept note, should turn into. Flag 0 and kPlainRests both
    // give floating rests without notes; kOneNote gives a rest that does not float and holds one
    // note.
    struct Case {
        const char* name;
        uint16_t flag;
        bool floating;
        int notes;
    } cases[] = {
        {"floating rests", 0, true, 0},
        {"one replacement note", FrameFilterRec::kOneNote, false, 1},
        {"plain rests", FrameFilterRec::kPlainRests, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGRAF frame = Filtered(c.flag);
        ASSERT_TRUE(frame.GetEntry(0)->IsNote());
        // The chord of tones 0 and 32 shrinks to its kept note, which moves from index 1 to index
        // 0 with its ID and tone unchanged.
        EXPECT_EQ(frame.GetEntry(0)->NoteCount(), 1);
        EXPECT_EQ(frame.GetEntry(0)->notes[0].GetNoteID(), first);
        EXPECT_EQ(frame.GetEntry(0)->notes[0].tcd, 32);
        EXPECT_TRUE(frame.GetEntry(2)->IsNote());
        for (int i : {1, 3}) {
            const TENTRY& e = *frame.GetEntry(i);
            EXPECT_TRUE(e.IsRest()) << i;
            EXPECT_EQ((e.ef & EntryFlag::FloatingRest) != 0, c.floating) << i;
            EXPECT_EQ(e.NoteCount(), c.notes) << i;
            if (c.notes == 1) {
                EXPECT_EQ(e.notes[0].tcd, 80);
            }
        }
        EXPECT_TRUE(frame.GetEntry(4)->IsRest());
    }
}

// The filter names list 3 but no record was added to it, so no note counts as kept and the four
// eighths become rests. A list number of 0 is different: it leaves the notes alone, as the next
// test shows.
TEST_F(FrameFilterTest, AMissingKeepListDeletesEveryNote) {
    const TGRAF frame = Filtered(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame.GetEntry(i)->IsRest()) << i;
}

TEST_F(FrameFilterTest, BeamStartsComeFromTheMeasuresList) {
    // Beams start at the first and the third eighth.
    for (int32_t position : {0, 2 * EIGHTH}) {
        // The first word is the frame number and the next two hold the 32-bit position, copied as
        // raw bytes.
        int16_t record[5] = {frameNumber};
        std::memcpy(&record[1], &position, sizeof position);
        ASSERT_GE(AppendDetailInci(DetailTag::BeamStartList, 1, 1, record), 0);
    }
    FrameFilterRec filter;
    filter.keepList = 0;
    filter.flag = FrameFilterRec::kBeamsFromList;
    TGRAF frame = LoadedLayer(1, 1, 0);
    // A beam start the list does not name: entry 1 begins at one eighth, while the list has 0 and
    // two eighths. The filter must remove this one as well as set the listed ones.
    frame.GetEntry(1)->ef |= EntryDrawBits::BeamStart;
    ApplyFrameFilter(frame, 1, 1, frameNumber, filter, MSPEC(1).GetTimeSig());
    const bool starts[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((frame.GetEntry(i)->ef & EntryDrawBits::BeamStart) != 0, starts[i]) << i;
    EXPECT_EQ(frame.GetEntry(1)->NoteCount(), 1) << "no keep list: the notes stay";
}

TEST_F(FrameFilterTest, TheLayerWalkDrawsAFilteredFrame) {
    Keep(entries[0], first);
    // The third word of the frame's attributes names the keep list. The frame is checked inside
    // the callback, after LoadLayer and before drawing, so the filter must already have been
    // applied during the load.
    const int16_t record[6] = {0, 0, kList, 0, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::FrameAttributes, static_cast<uint16_t>(frameNumber), 0, record));
    const std::string drawn = DrawLayer([](LAYERGRAFS& layers) {
        EXPECT_EQ(layers.Current().GetEntry(0)->NoteCount(), 1);
        EXPECT_TRUE(layers.Current().GetEntry(1)->IsRest());
    });
    EXPECT_NE(drawn.find("DLDATA_DRAWCHAR"), std::string::npos);
}

// The beams of the dump, each {x1, y1, x2, y2}, in drawing order.
std::vector<std::array<float, 4>> Beams(const std::string& dump) {
    std::vector<std::array<float, 4>> beams;
    // Searching again from one past the last hit moves on to the next beam. A line that does not
    // yield four numbers is skipped, so the tests check the number of beams before they index
    // them.
    for (size_t at = dump.find("DLDATA_BEAM: "); at != std::string::npos; at = dump.find("DLDATA_BEAM: ", at + 1)) {
        std::array<float, 4> b{};
        if (std::sscanf(dump.c_str() + at, "DLDATA_BEAM: %f, %f to %f, %f", &b[0], &b[1], &b[2], &b[3]) == 4)
            beams.push_back(b);
    }
    return beams;
}

// Four beamed sixteenths give two beams, the primary first. The extension record is saved in
// different forms, and both ends of each beam are compared with the plain drawing.
TEST_F(EntryPassesTest, ABeamExtensionCarriesTheLevelsItNamesPastTheGroupsEnds) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    std::vector<EntrySpec> run;
    for (int16_t tone : {0, 16, 32, 48})
        run.push_back(Note(SIXTEENTH, {tone}));
    // The detail flag is set from the start, so the plain drawing and the later ones differ by the
    // saved record alone.
    run[0].flags |= EntryDrawBits::BeamStart | EntryFlag::Details1021;
    run.push_back(Rest(QUARTER + HALF));
    b.Layer(1, 1, 0, run);
    const auto plain = Beams(DrawLayer([](LAYERGRAFS&) {}));
    ASSERT_EQ(plain.size(), 2u);
    const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    const int32_t spec = MSPEC(1).measpace;
    // Record offsets are in the measure's own spacing units and are scaled to the drawn width.
    // With a spacing of 1200 and a width of 600, -10 becomes -5 and 12 becomes 6. A spacing of
    // zero or less leaves the offset unscaled, which also avoids dividing by zero.
    auto scaled = [&](int16_t v) { return spec > 0 ? MulDivRound(v, ctx.musicWidth, spec) : v; };
    // Bit 0x0200 extends the primary beam. The sixteenth level needs two bits, 0x0100 as the
    // switch for secondary levels and 0x0800 for the level itself, so 0x0100 alone extends
    // nothing.
    struct Case {
        const char* name;
        uint16_t beams;
        bool primary, secondary;
    } cases[] = {
        {"primary only", 0x0200, true, false},
        {"both levels", 0x0200 | 0x0100 | 0x0800, true, true},
        {"secondary levels without their switch", 0x0100, false, false},
        {"the sixteenth level alone", 0x0100 | 0x0800, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stems go up: the upper line's record.
        const int16_t record[5] = {-10, 12, 0, 0, static_cast<int16_t>(c.beams)};
        ASSERT_TRUE(SaveEntryDetailInci(DetailTag::BeamExtensionUp, entry, 0, record));
        const auto extended = Beams(DrawLayer([](LAYERGRAFS&) {}));
        ASSERT_EQ(extended.size(), 2u);
        for (int level = 0; level < 2; ++level) {
            const bool on = level == 0 ? c.primary : c.secondary;
            // The first word of the record moves the left end and the second the right end. A
            // level that is not named must stay exactly where the plain drawing had it.
            EXPECT_FLOAT_EQ(extended[level][0], plain[level][0] + (on ? scaled(-10) : 0)) << level;
            EXPECT_FLOAT_EQ(extended[level][2], plain[level][2] + (on ? scaled(12) : 0)) << level;
        }
    }
    // With the upper record deleted, only the one for downward stems is left. Its offsets of 30
    // would show clearly if they were applied to this group, whose stems go up.
    const int16_t lower[5] = {-30, 30, 0, 0, 0x0200};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::BeamExtensionDown, entry, 0, lower));
    ASSERT_TRUE(DeleteEntryDetailInci(DetailTag::BeamExtensionUp, entry, 0));
    EXPECT_EQ(Beams(DrawLayer([](LAYERGRAFS&) {})), plain) << "the other side's record does not apply";
}

// Two groups of a dotted eighth and a sixteenth give four beams in the order primary, stub,
// primary, stub. Only the first group is altered; the second serves as a control.
TEST_F(EntryPassesTest, AStubPointsWhereTheEntrysDirectionRecordSays) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0,
            {Note(EIGHTH + SIXTEENTH, {0}, EntryDrawBits::BeamStart), Note(SIXTEENTH, {0}),
             Note(EIGHTH + SIXTEENTH, {0}, EntryDrawBits::BeamStart), Note(SIXTEENTH, {0}), Rest(HALF)});
    const auto plain = Beams(DrawLayer([](LAYERGRAFS&) {}));
    ASSERT_EQ(plain.size(), 4u);
    // The sixteenth's stub points back to its dotted partner: it ends at the group's last stem.
    EXPECT_FLOAT_EQ(plain[1][2], plain[0][2]);
    const TGRAF frame = LoadedLayer(1, 1, 0);
    // In the record's last word, 256 turns the sixteenth's stub to the left and 0 leaves it
    // pointing right. The last case has the same zero word but lacks the entry's flag, so the
    // record is ignored and the stub points left again.
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t leftLevels;
        bool right;
    } cases[] = {
        {"no bit: right", EntryDrawBits::BeamAlterations, 0, true},
        {"the sixteenth's bit: left", EntryDrawBits::BeamAlterations, 256, false},
        {"without the entry's flag the beat rule", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t record[5] = {0, 0, 0, 0, static_cast<int16_t>(c.leftLevels)};
        ASSERT_TRUE(SaveEntryDetailInci(DetailTag::Tagub, frame.GetEntry(1)->entnum, 0, record));
        const uint32_t flags = c.flags;
        // The flag is added to the frame after loading, so the choice between record and beat rule
        // has to be made later than LoadLayer.
        const auto beams = Beams(DrawLayer([flags](LAYERGRAFS& layers) { layers.Current().GetEntry(1)->ef |= flags; }));
        ASSERT_EQ(beams.size(), 4u);
        if (c.right)
            EXPECT_FLOAT_EQ(beams[1][0], plain[0][2]) << "starts at the stem";
        else
            EXPECT_FLOAT_EQ(beams[1][2], plain[0][2]) << "ends at the stem";
        EXPECT_EQ(beams[3], plain[3]) << "the other group keeps its stub";
    }
}

// Where the first character drawn that is not the filled notehead stands; {-1, -1} for none.
std::array<float, 2> FirstOtherCharacter(const std::string& dump) {
    for (size_t at = dump.find("DLDATA_DRAWCHAR: #"); at != std::string::npos;
         at = dump.find("DLDATA_DRAWCHAR: #", at + 1)) {
        int code = 0;
        float x = 0, y = 0;
        // The quoted text is skipped without being counted, hence three conversions. At least one
        // character must stand between the quotes, or the line does not match and is passed over.
        // A half notehead would count as another character, so the callers use quarters and
        // eighths.
        if (std::sscanf(dump.c_str() + at, "DLDATA_DRAWCHAR: #%d ('%*[^']') at %f, %f", &code, &x, &y) == 3 &&
            code != GetMusicCharacters()[symQuartHead])
            return {x, y};
    }
    return {-1, -1};
}

float FirstAccidentalX(const std::string& dump) {
    // Gives the accidental's position only if the accidental is drawn before any rest. With no
    // such character the result is -1, which callers can rule out by testing for a positive value.
    return FirstOtherCharacter(dump)[0];
}

TEST_F(EntryPassesTest, AccidentalsPlacedAcrossLayersLeaveRoomForTheOtherLayersAtTheSameTime) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // F sharp in the first layer, G sharp a second above it in the second, both on the first beat.
    constexpr int16_t kFSharp = 3 * 16 + 1, kGSharp = 4 * 16 + 1;
    b.Layer(1, 1, 0, {Note(QUARTER, {kFSharp}), Rest(QUARTER + HALF)});
    b.Layer(1, 1, 1, {Note(QUARTER, {kGSharp}), Rest(QUARTER + HALF)});
    // With the option off, the F sharp is placed with regard to its own layer alone, which gives
    // the position to compare with. With it on, the sharp has to stand further left.
    GetDocOptions().crossLayerAccidentals = false;
    const std::string own = DrawLayer([](LAYERGRAFS&) {});
    const float alone = FirstAccidentalX(own);
    GetDocOptions().crossLayerAccidentals = true;
    const std::string across = DrawLayer([](LAYERGRAFS&) {});
    const float shared = FirstAccidentalX(across);
    ASSERT_GT(alone, 0);
    EXPECT_LT(shared, alone) << "the higher sharp of the other layer takes the first column";
    EXPECT_EQ(CountOccurrences(across, "DLDATA_DRAWCHAR"), CountOccurrences(own, "DLDATA_DRAWCHAR"))
        << "the other layer's sharp takes room but is not drawn here";

    // The same layer set drawing the first layer, then the second, as the page does: the second layer's lower
    // sharp also makes room for the first layer's.
    b.Layer(1, 1, 0, {Note(QUARTER, {kGSharp}), Rest(QUARTER + HALF)});
    // The tones are now swapped between the layers, so the F sharp belongs to the second layer and
    // should land at the same place as before.
    b.Layer(1, 1, 1, {Note(QUARTER, {kFSharp}), Rest(QUARTER + HALF)});
    // DrawLayer would build a new layer set, but this case is about one set used for two layers in
    // turn. The first layer is drawn before recording begins, so the list contains the second
    // layer's sharp and not the first's.
    BeginBitmap(72);
    LAYERGRAFS layers;
    ctx.layer = 0;
    ASSERT_TRUE(layers.LoadLayer(ctx));
    layers.DrawEntries(ctx);
    ctx.layer = 1;
    ASSERT_TRUE(layers.LoadLayer(ctx));
    DISPLIST list;
    list.BeginRecording(100);
    layers.DrawEntries(ctx);
    list.EndRecording();
    GetGState().EndDrawing();
    ctx.layer = 0;
    EXPECT_FLOAT_EQ(FirstAccidentalX(list.Dump("second layer")), shared);
}

TEST_F(EntryPassesTest, TheHighlightedNoteAndItsAccidentalShowInTheHighlightColour) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0, 3 * 16 + 1}), Rest(QUARTER + HALF)});
    const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    const COLORREF color = GetDisplayColorAlways(kHighlightColor, false, false, 0);
    // Rounded to two decimals in the dump's own format, so the colour can be found by plain text
    // search.
    char components[64];
    std::snprintf(components, sizeof components, "R = %.2f, G = %.2f, B = %.2f", RedOf(color) / 255.0,
                  GreenOf(color) / 255.0, BlueOf(color) / 255.0);
    // The mask has one bit per note of the chord: 0x1 for tone 0, which has no accidental, and 0x2
    // for the sharp, which colours two characters. With colour display off, even the full mask 0x3
    // colours nothing.
    struct Case {
        bool display;
        uint16_t mask;
        int coloured; // the note, and its accidental when it is the sharp
    } cases[] = {{true, 0x2, 2}, {true, 0x1, 1}, {false, 0x3, 0}, {true, 0x0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        SetColorDisplay(c.display);
        SetHighlightedNotes(entry, c.mask);
        EXPECT_EQ(CountOccurrences(DrawLayer([](LAYERGRAFS&) {}), components), c.coloured);
    }
    // Colour display and the highlight are global. The last case has already left an empty mask,
    // so switching the display off is all that remains to be undone.
    SetColorDisplay(false);
}

TEST_F(EntryPassesTest, AResizedNoteheadResizesItsAccidental) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {3 * 16 + 1}, EntryFlag::NoteDetails), Rest(QUARTER + HALF)});
    const TGRAF frame = LoadedLayer(1, 1, 0);
    // A reference into the frame, which has to stay alive while the entry and note numbers are
    // read from it.
    const TENTRY& e = *frame.GetEntry(0);
    const float full = FirstAccidentalX(DrawLayer([](LAYERGRAFS&) {}));
    NOTEALTER small(static_cast<int16_t>(e.notes[0].GetNoteID()));
    small.resizePercent = 50;
    // The alteration is saved to the document rather than set on the frame, because the next
    // drawing loads the layer again.
    SaveNoteAlterOfNote(small, e.entnum, small.noteID, true);
    const float half = FirstAccidentalX(DrawLayer([](LAYERGRAFS&) {}));
    // The sharp ends at the same place and is half as wide: it starts further right.
    EXPECT_GT(half, full);
}

TEST_F(EntryPassesTest, ARestInABeamedGroupMovesClearOfTheBeamInWholeSpaces) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // High eighths: the stems go down and the beam comes near the middle line, where the rest stands.
    constexpr int16_t kHigh = 14 * 16;
    b.Layer(1, 1, 0,
            {Note(EIGHTH, {kHigh}, EntryDrawBits::BeamStart), Rest(EIGHTH), Note(EIGHTH, {kHigh}),
             Note(EIGHTH, {kHigh}), Rest(HALF)});
    // The first drawing gives the rest's normal height, the second its height once the bit is
    // cleared. The beamed notes have filled heads, so the first other character in either dump is
    // the rest inside the group.
    GetDocOptions().beamFlags |= 0x0020; // rests keep their place (and count in the beam's layout)
    const std::string staying = DrawLayer([](LAYERGRAFS&) {});
    GetDocOptions().beamFlags &= ~0x0020;
    const std::string moving = DrawLayer([](LAYERGRAFS&) {});
    const float stay = FirstOtherCharacter(staying)[1], moved = FirstOtherCharacter(moving)[1];
    const auto beams = Beams(moving);
    ASSERT_FALSE(beams.empty());
    // Excludes the -1 that stands for no character found, which would make the comparison below
    // pass for the wrong reason.
    ASSERT_GT(stay, 0);
    EXPECT_GT(moved, stay) << "up, away from the beam below the notes";
    EXPECT_EQ(static_cast<int>(moved - stay) % kStaffSpace, 0);
    // Heights grow upward and the beam lies below the rest, so its higher end is the nearer one.
    // The rest must stand at least two spaces above that end.
    EXPECT_GE(moved - std::max(beams[0][1], beams[0][3]), 2 * kStaffSpace);
}

} // namespace
