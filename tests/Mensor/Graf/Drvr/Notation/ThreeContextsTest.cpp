// One page drawn through each of the three contexts gives the same picture: the screen context into a bitmap,
// the PostScript context into a PostScript document that Ghostscript renders, the PDF context into a PDF page that
// pdftoppm renders, all at 150 dpi. Tolerance: pixels darker than 160 of 255 are ink; an ink pixel counts as matched
// when the other picture has ink within one pixel of it; fewer than 0.5 % of the ink pixels of either picture may be
// unmatched. The pictures stay in the test's scratch folder while it runs.
#include "OutputContextsFixture.h"

namespace {

constexpr int kEdge = 4;

// Ink pixels of a that b does not have within one pixel, and the ink of a.
std::pair<int, int> Unmatched(const Picture& a, const Picture& b) {
    int ink = 0, unmatched = 0;
    for (int y = kEdge; y < a.height - kEdge; ++y)
        for (int x = kEdge; x < a.width - kEdge; ++x) {
            if (!a.Ink(x, y))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.Ink(x + dx, y + dy);
            unmatched += !near;
        }
    return {unmatched, ink};
}

void ExpectSamePicture(const Picture& screen, const Picture& other, const char* context) {
    SCOPED_TRACE(context);
    ASSERT_EQ(screen.width, other.width);
    ASSERT_EQ(screen.height, other.height);
    const auto [missing, ink] = Unmatched(screen, other);
    const auto [extra, otherInk] = Unmatched(other, screen);
    EXPECT_GT(ink, 2000) << "the page shows its drawing";
    EXPECT_LT(missing, ink / 200) << missing << " of " << ink << " ink pixels of the screen are missing";
    EXPECT_LT(extra, otherInk / 200) << extra << " of " << otherInk << " ink pixels are not on the screen";
}

class ThreeContextsTest : public OutputContextsTest {
protected:
    void ExpectThreeContextsAgree(const Drawing& draw) {
        // Default staff names are the screen's only.
        const bool showDefaultNames = GetShowDefaultStaffNames();
        SetShowDefaultStaffNames(false);
        const Picture screen = Screen(draw);
        ExpectSamePicture(screen, PostScript(draw), "PostScript");
        ExpectSamePicture(screen, Pdf(draw), "PDF");
        SetShowDefaultStaffNames(showDefaultNames);
    }
};

int16_t ToneCode(int step, int alteration) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

void SetKeyAndTime(int16_t measure, int16_t key, int16_t beats, uint16_t flags) {
    MSPEC spec(measure);
    spec.key = key;
    TimeSig ts;
    ts.beats = beats, ts.beatDuration = QUARTER, ts.flags = flags;
    spec.SetTimeSig(ts);
    spec.SetDisplayTimeSig(ts);
    spec.newflag |= MeasureNewFlag::ShowsDisplayTimeSig;
    ASSERT_TRUE(spec.Save());
}

} // namespace

TEST_F(ThreeContextsTest, ANotationPageWithEveryKindOfGlyphLooksTheSameInEveryContext) {
    ScoreBuilder b;
    b.Measures(8).Staff(1).Staff(2);
    const EntrySpec beamed[] = {Note(EIGHTH, {ToneCode(4, 0)}), Note(EIGHTH, {ToneCode(5, 1)}),
                                Note(EIGHTH, {ToneCode(6, -1)}), Note(EIGHTH, {ToneCode(7, 0)})};
    for (int16_t m = 1; m <= 8; ++m) {
        b.Layer(1, m, 0,
                {Note(QUARTER + EIGHTH, {ToneCode(2, 0), ToneCode(4, 1)}), Note(EIGHTH, {ToneCode(3, -1)}), beamed[0],
                 beamed[1], beamed[2], beamed[3]});
        b.Layer(2, m, 0,
                {Note(HALF, {ToneCode(-10, 0)}), Rest(QUARTER), Note(SIXTEENTH, {ToneCode(-6, 2)}), Rest(SIXTEENTH),
                 Rest(EIGHTH)});
    }
    b.Layer(1, 8, 0, {Note(WHOLE, {ToneCode(0, 0), ToneCode(4, 0)})});
    b.Layer(2, 8, 0, {Rest(WHOLE)});
    SetKeyAndTime(1, static_cast<int16_t>(0x00FD), 4, 0); // three flats
    SetKeyAndTime(5, 2, 4, TimeSig::kAbbreviated);        // two sharps, common time
    SetClef(2, 1, kBassClef);
    NameStaff(1, u"Flute");
    NameStaff(2, u"Bassoon");
    RespaceDocument();
    ExpectThreeContextsAgree([] { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); });
}

TEST_F(ThreeContextsTest, ATextPageWithKerningUnderlinesAndAnAnsiFaceLooksTheSameInEveryContext) {
    ExpectThreeContextsAgree([] {
        EGraphicsContext* c = CurrentContext();
        TextRunArgs run;
        run.encoding = 1;
        // Kerned pairs of the serif face, large.
        SetCurrentFont({1, 36, 0});
        c->DrawTextW(u"AVATAR Today WAVE", 17, 288, 2800, nullptr, run);
        // Underlined, and bold italic.
        SetCurrentFont({1, 18, FontEffect::Underline});
        c->DrawTextW(u"Andante con moto", 16, 288, 2500, nullptr, run);
        SetCurrentFont({2, 18, FontEffect::Bold | FontEffect::Italic});
        c->DrawTextW(u"Scherzo: Allegro vivace", 23, 288, 2300, nullptr, run);
        // 8-bit text of the ANSI code page: accented letters of the re-encoded face.
        SetCurrentFont({1, 20, 0});
        const unsigned char ansi[] = "Fr\xe9"
                                     "d\xe9ric Chopin \xe0 Paris, \xdc"
                                     "ber Tr\xe4ume, Se\xf1or";
        TextRunArgs bytes;
        c->DrawText8(ansi, static_cast<int32_t>(sizeof ansi - 1), 288, 2100, nullptr, bytes);
        // Letter and word spacing.
        TextRunArgs spaced = run;
        spaced.letterSpacing = 8;
        spaced.wordSpacing = 40;
        SetCurrentFont({2, 14, 0});
        c->DrawTextW(u"spaced out words", 16, 288, 1900, nullptr, spaced);
    });
}
