// Tuplet drawing from entry views made here: the number's text by style, the side by the stems, the bracket's
// slope limit, the frame pass, and definitions whose numbers name nothing in the tables.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/TupletDrawReport.h"
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/DefaultFonts.h"

#include <numeric>
#include <tuple>

namespace {

// Tuplet numbers take this kind of the document's font table.
constexpr int kTupletFontKindForTest = 7;

// Builds a definition of n notes of one length in the time of m of another; Def(3, EIGHTH, 2,
// EIGHTH) is the usual triplet. Fields not set here, such as the vertical offset and the hook
// lengths, keep TupletDef's defaults, and the tests read them back from the definition instead of
// assuming numbers.
TupletDef Def(int16_t n, int16_t symbol, int16_t m, int16_t reference, uint16_t flagB = 0x6711) {
    TupletDef d;
    d.tupNum = n, d.tupSymDur = symbol, d.refNum = m, d.refDur = reference;
    d.flag = flagB;
    return d;
}

// Makes the item list comparable as a string: an item of zero or more is a character code, a
// negative one a note symbol whose duration is the item negated, so -512 becomes "[512]".
std::string Text(const std::vector<int32_t>& items) {
    std::string out;
    for (int32_t item : items)
        out += item >= 0 ? std::string(1, static_cast<char>(item)) : "[" + std::to_string(-item) + "]";
    return out;
}

// The low hex digit of the flag chooses the style. In style 3 the left note symbol drops out when
// both lengths are equal, hence "3:2[512]" but "3[1024]:[2048]", and a count of 1 gives way to the
// bare symbol. Styles 0 and 15 yield no text.
TEST(TupletTextTest, TheNumberShowsWhatItsStyleAsks) {
    struct Case {
        TupletDef def;
        const char* text;
    } cases[] = {
        {Def(3, EIGHTH, 2, EIGHTH, 0x0001), "3"},
        {Def(5, SIXTEENTH, 4, SIXTEENTH, 0x0002), "5:4"},
        {Def(3, EIGHTH, 2, EIGHTH, 0x0003), "3:2[512]"},
        {Def(1, QUARTER, 3, EIGHTH, 0x0003), "[1024]:3[512]"},
        {Def(3, QUARTER, 1, HALF, 0x0003), "3[1024]:[2048]"},
        {Def(1, QUARTER, 1, DOTTED_QUARTER, 0x0004), "[1024]:[1536]"},
        {Def(3, EIGHTH, 2, EIGHTH, 0x0000), ""},
        {Def(3, EIGHTH, 2, EIGHTH, 0x000F), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(TupletNumberText(c.def)), c.text) << c.def.flag;
}

// Over a run of 100 the limit leaves a rise of 18. Above the notes the higher end comes down, 100
// to 18; below them the lower end goes up, 0 to 82. The end nearer the notes keeps its height, and
// a rise of 10 passes unchanged.
TEST(TupletTextTest, ABracketSteeperThanTheLimitGivesWayAtTheEndAwayFromTheNotes) {
    struct Case {
        int32_t leftY, rightY;
        bool above;
        int32_t leftAfter, rightAfter;
    } cases[] = {
        {0, 100, true, 0, 18},    {100, 0, true, 18, 0}, {0, 100, false, 82, 100},
        {100, 0, false, 100, 82}, {0, 10, true, 0, 10},
    };
    for (const Case& c : cases) {
        // The heights are changed in place, so each case works on fresh copies; ls and rs receive
        // how far each end moved, -82 on the right for the first case.
        int32_t lx = 0, ly = c.leftY, rx = 100, ry = c.rightY, ls = 0, rs = 0;
        LimitBracketSlope(lx, ly, rx, ry, c.above, 100, ls, rs);
        EXPECT_EQ(ly, c.leftAfter);
        EXPECT_EQ(ry, c.rightAfter);
        EXPECT_EQ(ls, c.leftAfter - c.leftY);
        EXPECT_EQ(rs, c.rightAfter - c.rightY);
    }
}

// Supplies DrawTuplet with a hand-made frame view in place of a laid-out score, so that the
// expected heights follow from the numbers set here. A test fills the entries first, then draws,
// then reads the newest report.
class TupletDrawTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
        // Heights grow up the page. The staff is 96 units high, four spaces of 24, with its middle
        // line at 952, the default note height in Entries.
        view.staffTop = 1000;
        view.staffBottom = 904;
        // The view keeps a pointer to the fixture's list, and each tuplet drawn appends its
        // geometry there. The list grows over several draws, which is why tests take back() or
        // clear it first.
        view.reports = &reports;
    }
    // n entries a head and a half apart, stems up or down.
    void Entries(std::initializer_list<bool> stemsUp, int32_t noteY = 952) {
        view.entries.clear();
        int32_t x = 100;
        for (bool up : stemsUp) {
            TupletEntryView e;
            e.x = x;
            e.isNote = e.hasStem = e.drawn = true;
            e.stemUp = up;
            e.highestNoteY = e.lowestNoteY = noteY;
            // A stem reaches 84 units, three and a half spaces, from the head's centre, and the
            // head half a space to the other side. A note at 952 with its stem up thus spans 940
            // to 1036.
            e.top = up ? noteY + 84 : noteY + 12;
            e.bottom = up ? noteY - 12 : noteY - 84;
            view.entries.push_back(e);
            x += 42;
        }
    }
    // The record covers the entries from first to last, both included, as indices into
    // view.entries. Its period of a quarter fits three eighths in the time of two; a test with
    // other lengths has to set its own.
    TupletRec Rec(int first, int last, const TupletDef& def) {
        TupletRec r;
        r.stoff = static_cast<int16_t>(first);
        r.enoff = static_cast<int16_t>(last);
        r.tpDef = def;
        r.tupPeriod = QUARTER;
        return r;
    }
    TupletFrameView view;
    std::vector<Tuplet_Object> reports;
};

// The last two cases are ties of one stem each way, and there the first entry decides: up then
// down goes above, down then up goes below.
TEST_F(TupletDrawTest, StemSidePlacementFollowsTheMajorityOrTheFirstEntry) {
    const TupletDef def = Def(3, EIGHTH, 2, EIGHTH);
    struct Case {
        std::initializer_list<bool> stems;
        bool above;
    } cases[] = {
        {{true, true, false}, true}, {{false, false, true}, false}, {{true, false}, true}, {{false, true}, false}};
    for (const Case& c : cases) {
        Entries(c.stems);
        // Emptied for each case, so that the count of one and reports[0] refer to this case's
        // tuplet.
        reports.clear();
        ASSERT_TRUE(DrawTuplet(def, Rec(0, static_cast<int>(c.stems.size()) - 1, def), view, nullptr, true));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].above, c.above);
        // Clear of every entry on its side.
        for (const TupletEntryView& e : view.entries)
            if (c.above)
                EXPECT_GT(reports[0].leftY, e.top - 1);
            else
                EXPECT_LT(reports[0].leftY, e.bottom + 1);
    }
}

TEST_F(TupletDrawTest, OutsideTheStaffTheBracketClearsTheLines) {
    // Above the notes, whose stems go down: the heads lie inside the staff.
    TupletDef def = Def(3, EIGHTH, 2, EIGHTH, 0x6701);
    // With heads at 928 the notes reach up to 940, well under the staff's top line at 1000, so
    // clearing the notes alone would leave the bracket inside the staff.
    Entries({false, false, false}, 928);
    for (bool outside : {true, false}) {
        // The two words differ in the bit 0x0008 alone, which asks for the place outside the
        // staff. With it the hook's end, the bracket's height plus the signed hook length, must
        // reach 1012; without it, it stays lower.
        def.tuplFlag = static_cast<uint16_t>(outside ? 0x000C : 0x0004);
        ASSERT_TRUE(DrawTuplet(def, Rec(0, 2, def), view, nullptr, true));
        const Tuplet_Object& drawn = reports.back();
        EXPECT_TRUE(drawn.above);
        EXPECT_GE(drawn.numberY, 928 + 12) << "the number clears the notes";
        if (outside)
            EXPECT_GE(drawn.leftY + def.leftHookLen, view.staffTop + 12) << "hooks end half a space above the staff";
        else
            EXPECT_LT(drawn.leftY + def.leftHookLen, view.staffTop + 12);
    }
}

TEST_F(TupletDrawTest, ANumberOfZeroOrAnUnknownStylePlacementOrEntryDrawsTheDefaultOrNothing) {
    Entries({true, true, true});
    TupletDef zero = Def(0, EIGHTH, 2, EIGHTH);
    EXPECT_FALSE(DrawTuplet(zero, Rec(0, 2, zero), view, nullptr, true));
    // The flag becomes 0x677F: style 15, which has no text, and 7 in the placement digit. The
    // bracket is still drawn although there is no number to show.
    TupletDef odd = Def(3, EIGHTH, 2, EIGHTH, static_cast<uint16_t>(0x6771 | 0x000F));
    ASSERT_TRUE(DrawTuplet(odd, Rec(0, 2, odd), view, nullptr, true));
    EXPECT_TRUE(reports.back().above) << "an unknown placement counts as above";
    EXPECT_TRUE(reports.back().shapeDrawn);
    TupletDef fine = Def(3, EIGHTH, 2, EIGHTH);
    // A start outside the three entries, past the end or negative, draws nothing, whereas an end
    // that is too large is cut back to the last entry.
    EXPECT_FALSE(DrawTuplet(fine, Rec(7, 9, fine), view, nullptr, true));
    EXPECT_FALSE(DrawTuplet(fine, Rec(-1, 2, fine), view, nullptr, true));
    ASSERT_TRUE(DrawTuplet(fine, Rec(1, 40, fine), view, nullptr, true)) << "an end past the frame stops at its end";
    // The last entry stands at 100 + 2 * 42 = 184, and the bracket ends at its head's right edge,
    // 184 + 28 = 212.
    EXPECT_EQ(reports.back().rightX, view.entries[2].x + 28);
}

TEST_F(TupletDrawTest, AHiddenTupletShowsOnlyWithColourDisplay) {
    Entries({true, true, true});
    TupletDef hidden = Def(3, EIGHTH, 2, EIGHTH);
    hidden.tuplFlag |= TupletDef::kHidden;
    SetColorDisplay(false);
    EXPECT_FALSE(DrawTuplet(hidden, Rec(0, 2, hidden), view, nullptr, true));
    SetColorDisplay(true);
    EXPECT_TRUE(DrawTuplet(hidden, Rec(0, 2, hidden), view, nullptr, true));
    // The colour display is a global setting that outlives the fixture's view, so it is switched
    // off again for whatever runs next.
    SetColorDisplay(false);
}

TEST_F(TupletDrawTest, TheNumberIsCentredByTheRealHeightOfTheTupletFont) {
    // One note entry: a level bracket over its top, the number centred on it by the font's ascent (figures have no
    // descent).
    Entries({true});
    const TupletDef def = Def(3, EIGHTH, 2, EIGHTH, 0x6701);
    const MENSORFONT saved = MENSORFONT::OfKind(kTupletFontKindForTest);
    for (int16_t size : {10, 24}) {
        SCOPED_TRACE(size);
        // Changes the size alone and keeps face and effects, so the ascent is what differs between
        // the two rounds.
        ASSERT_TRUE(SetDefaultFont(kTupletFontKindForTest, saved.font, size, saved.efx));
        // The metrics are those of the current font, so the resized tuplet font must be made
        // current before its ascent is read.
        SetCurrentFont(MENSORFONT::OfKind(kTupletFontKindForTest));
        const int16_t ascent = CurrentContext()->GetFontMetrics()[FontMetric::Ascent];
        ASSERT_TRUE(DrawTuplet(def, Rec(0, 0, def), view, nullptr, true));
        // The baseline lies half the ascent under the bracket: an ascent of 40 would put it 20
        // units lower. A fixed height could not satisfy both sizes.
        EXPECT_EQ(reports.back().numberY, view.entries[0].top + def.tupOffY - ascent / 2);
    }
    SetDefaultFont(kTupletFontKindForTest, saved.font, saved.size, saved.efx);
}

TEST_F(TupletDrawTest, InsideOneBeamTheShapeCanBeLeftOut) {
    Entries({true, true, true});
    // A level beam at height 1050 over entries 0 to 2, from the first entry's x of 100 to the last
    // one's of 184.
    TupletBeamLine beam{0, 2, true, 100, 1050, 184, 1050, 12};
    TupletDef def = Def(3, EIGHTH, 2, EIGHTH, 0x6711 | TupletDef::kNoShapeInBeam);
    ASSERT_TRUE(DrawTuplet(def, Rec(0, 2, def), view, &beam, true));
    EXPECT_FALSE(reports.back().shapeDrawn);
    // Along the beam on its side: the number sits over the beam line.
    EXPECT_GT(reports.back().numberY, 1050);
    // The beam now ends at entry 1 and no longer holds the whole tuplet, so the flag has no effect
    // and the bracket returns.
    beam.last = 1;
    ASSERT_TRUE(DrawTuplet(def, Rec(0, 2, def), view, &beam, true));
    EXPECT_TRUE(reports.back().shapeDrawn);
}

TEST_F(TupletDrawTest, ANumberOnItsMiddleNoteStaysInsideABracketTheMeasureCutsShort) {
    // Three halves in the time of two begun on a half and a quarter that end the measure: the tuplet's time and its
    // middle note's lie past the last entry.
    Entries({false, false});
    TGRAF frame;
    // A half at 0 and a quarter at 2048 end the music at 3072, short of the tuplet's 4096.
    for (auto [at, duration] : {std::pair{0, HALF}, std::pair{HALF, QUARTER}}) {
        TENTRY e;
        e.ef = EntryFlag::Valid | EntryFlag::Note;
        e.elldur = at, e.dura = e.actdur = static_cast<int16_t>(duration);
        frame.AppendEntryCopy(e);
    }
    view.frame = &frame;
    // A plain linear scale: the end of the music at 3072 falls on x 292, while the tuplet's full
    // time would run on to 356.
    view.xOfPosition = [](int32_t at) { return 100 + at / 16; };
    TupletDef def = Def(3, HALF, 2, HALF, 0x6711);
    def.tuplFlag = TupletDef::kCentreOnMiddleNote;
    TupletRec rec = Rec(0, 1, def);
    // Two halves fill a whole note, so the quarter set by Rec would be too short here.
    rec.tupPeriod = WHOLE;
    ASSERT_TRUE(DrawTuplet(def, rec, view, nullptr, true));
    const Tuplet_Object& drawn = reports.back();
    ASSERT_TRUE(drawn.shapeDrawn);
    EXPECT_GE(drawn.numberX, drawn.leftX);
    EXPECT_EQ(drawn.rightX, view.xOfPosition(frame.GetDuration()) - view.noteheadWidth / 2)
        << "the bracket shows the tuplet's time up to the end of the measure's music";
    EXPECT_LT(drawn.numberX + 10, drawn.rightX) << "the number is not pushed beside the bracket's end";
    // The frame is local to this test while the view belongs to the fixture, so the pointer is
    // dropped before the frame goes.
    view.frame = nullptr;
}

// The tool that edits tuplets hears of each drawn tuplet: where its number, bracket ends and hooks are, and which
// way its offsets move it, so that a handle dragged up the page moves the tuplet up.
class TupletDrawListener : public TupletDrawServices {
public:
    void OnTupletDrawn(const TupletDrawnGeometry& g) override { drawn.push_back(g); }
    // Packs both arguments into one number, so entry 5 with index 1 gives 501. Drawn can then tell
    // that the value was asked for the same entry and index that the report names.
    int32_t GetTupletDrawValue(int32_t entry, int index) override { return entry * 100 + index; }
    std::vector<TupletDrawnGeometry> drawn;
};

// Puts a listener in the registry for the length of a test. Drawn compares what it hears with the
// hit report of the same draw, so the two descriptions of a tuplet cannot drift apart.
class TupletDrawReportTest : public TupletDrawTest {
protected:
    void SetUp() override {
        TupletDrawTest::SetUp();
        // Registering hands back the service that was there before, kept for TearDown.
        previous = RegisterSubsystem<TupletDrawServices>(&listener);
    }
    void TearDown() override {
        // The listener is a member of the fixture, so the registry must let go of it before the
        // fixture is destroyed. This also holds after a test that registered null.
        RegisterSubsystem<TupletDrawServices>(previous);
        TupletDrawTest::TearDown();
    }
    // Draws the tuplet and answers what the tool heard, which must agree with the hit report.
    TupletDrawnGeometry Drawn(const TupletDef& def, bool framePass) {
        listener.drawn.clear();
        TupletRec rec = Rec(0, 2, def);
        // This number comes back as the report's index and as the last digits of the draw value.
        rec.logInci = 1;
        EXPECT_TRUE(DrawTuplet(def, rec, view, nullptr, framePass));
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so the failure is added by hand and an empty geometry returned before back() could touch
        // an empty list.
        if (listener.drawn.size() != 1u) {
            ADD_FAILURE() << "one tuplet drawn, one report";
            return {};
        }
        const TupletDrawnGeometry& g = listener.drawn.back();
        const Tuplet_Object& r = reports.back();
        EXPECT_EQ(g.index, 1);
        EXPECT_EQ(g.drawValue, g.entry * 100 + 1) << "the tool's value for the tuplet comes back with it";
        EXPECT_EQ(g.reportId, r.reportId);
        EXPECT_EQ(std::tie(g.numberX, g.numberY, g.leftX, g.leftY, g.rightX, g.rightY),
                  std::tie(r.numberX, r.numberY, r.leftX, r.leftY, r.rightX, r.rightY));
        EXPECT_EQ(g.above, r.above);
        EXPECT_EQ(g.shapeDrawn, r.shapeDrawn);
        EXPECT_TRUE(g.numberDrawn);
        return g;
    }

    TupletDrawListener listener;
    TupletDrawServices* previous = nullptr;
};

// Each case draws three times: as defined, with the offset changed by a step times offsetSign, and
// with the left hook changed by a step times hookSign. Both changes must show as +10 in height,
// whichever side the tuplet is on.
TEST_F(TupletDrawReportTest, TheReportedSignsMoveTheTupletAndItsHooksWithTheMouse) {
    struct Case {
        const char* name;
        std::initializer_list<bool> stems;
        uint16_t flag;
        bool framePass;
        bool above;
        int8_t offsetSign;
    } cases[] = {
        {"by the stems of the group, above", {true, true, true}, 0x6711, true, true, 1},
        {"by the stems of the group, below", {false, false, false}, 0x6711, true, false, -1},
        {"fixed below", {true, true, true}, 0x2741, true, false, -1},
        {"by the first entry", {true, true, true}, 0x2711, false, true, 1},
    };
    constexpr int32_t kStep = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries(c.stems);
        TupletDef def = Def(3, EIGHTH, 2, EIGHTH, c.flag);
        def.tuplFlag = TupletDef::kCentreOnMiddleNote; // not pushed outside the staff
        const TupletDrawnGeometry before = Drawn(def, c.framePass);
        EXPECT_EQ(before.above, c.above);
        EXPECT_EQ(before.offsetSign, c.offsetSign);
        EXPECT_EQ(before.hookSign, c.above ? 1 : -1);
        EXPECT_EQ(before.leftHookY, before.leftY + before.hookSign * def.leftHookLen);
        // The whole tuplet a step up the page.
        TupletDef moved = def;
        // Below the notes the sign is -1, so the stored offset falls by 10 and the tuplet still
        // rises by 10.
        moved.tupOffY = static_cast<int16_t>(def.tupOffY + kStep * before.offsetSign);
        const TupletDrawnGeometry up = Drawn(moved, c.framePass);
        EXPECT_EQ(up.numberY - before.numberY, kStep);
        EXPECT_EQ(up.leftY - before.leftY, kStep);
        // The left hook's end a step up: the hook is longer below the bracket, shorter above it.
        TupletDef hooked = def;
        hooked.leftHookLen = static_cast<int16_t>(def.leftHookLen + kStep * before.hookSign);
        hooked.flag &= static_cast<uint16_t>(~TupletDef::kRightHookUsesLeft);
        const TupletDrawnGeometry hook = Drawn(hooked, c.framePass);
        // The hook's end is measured from its own bracket end, so the check stays about the hook
        // even if its length were to shift the bracket.
        EXPECT_EQ(hook.leftHookY - hook.leftY, before.leftHookY - before.leftY + kStep);
    }
}

TEST_F(TupletDrawReportTest, NothingIsToldWithoutAListener) {
    Entries({true, true, true});
    // Replaces the listener that SetUp registered; drawing must still succeed, and the
    // unregistered listener must have heard nothing.
    RegisterSubsystem<TupletDrawServices>(nullptr);
    const TupletDef def = Def(3, EIGHTH, 2, EIGHTH);
    ASSERT_TRUE(DrawTuplet(def, Rec(0, 2, def), view, nullptr, true));
    EXPECT_TRUE(listener.drawn.empty());
}

} // namespace
