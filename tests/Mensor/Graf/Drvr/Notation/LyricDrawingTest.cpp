// Lyric lines drawn by the page driver: syllables centred under their notes, hyphens between the syllables of a
// word, and word extensions (page-Lyrics.png in the test folder shows the page).
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Util/CommandIds.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Quarter notes with lyrics: each verse's syllables go to the notes in order, two measures of four.
void TwoVersesScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    const auto quarters = [](std::initializer_list<int16_t> steps) {
        std::vector<EntrySpec> entries;
        for (int16_t s : steps)
            entries.push_back(Note(QUARTER, {static_cast<int16_t>(s * 16)}, EntryFlag::Lyrics));
        return entries;
    };
    b.Layer(1, 1, 0, quarters({0, 0, 4, 4}));
    b.Layer(1, 2, 0, quarters({5, 5, 4, 4}));
    b.Text(TextTag::Verse, 1, "Twin-kle, twin-kle, lit-tle star,");
    b.Text(TextTag::Verse, 2, "Up a-bove the world so high");
    SetLyricNumberShown(DetailTag::VerseLyricAssign, true);
    // Verse 2's last syllable holds over the last note with a word extension.
    constexpr int16_t kExtension = 60;
    int16_t syllable = 1;
    for (int16_t m = 1; m <= 2; ++m) {
        const TGRAF frame = LoadedLayer(1, m, 0);
        for (int i = 0; i < 4; ++i, ++syllable) {
            const int32_t entry = frame.GetEntry(i)->entnum;
            int16_t verse1[10] = {1, syllable};
            ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, verse1), 0);
            if (syllable > 7)
                continue;
            int16_t verse2[10] = {2, syllable, 0, 0, static_cast<int16_t>(syllable == 7 ? kExtension : 0)};
            ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, verse2), 0);
        }
    }
}

// Two verses over two measures, the second on a system of its own: verse 1's "a-long" breaks its word over the
// systems, verse 2's "way" holds with a word extension longer than the room left on its system.
void VersesOverASystemBreak() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0,
                {Note(QUARTER, {0}, EntryFlag::Lyrics), Note(QUARTER, {32}, EntryFlag::Lyrics),
                 Note(QUARTER, {64}, EntryFlag::Lyrics), Note(QUARTER, {48}, EntryFlag::Lyrics)});
    MSPEC second(2);
    second.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(second.Save());
    b.Text(TextTag::Verse, 1, "Come and sing a-long with us all");
    b.Text(TextTag::Verse, 2, "Far and a-way, then come back home");
    SetLyricNumberShown(DetailTag::VerseLyricAssign, true);
    constexpr int16_t kExtension = 900;
    int16_t syllable = 1;
    for (int16_t m = 1; m <= 2; ++m) {
        const TGRAF frame = LoadedLayer(1, m, 0);
        for (int i = 0; i < 4; ++i, ++syllable) {
            const int32_t entry = frame.GetEntry(i)->entnum;
            int16_t verse1[10] = {1, syllable};
            ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, verse1), 0);
            int16_t verse2[10] = {2, syllable, 0, 0, static_cast<int16_t>(syllable == 4 ? kExtension : 0)};
            ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, verse2), 0);
        }
    }
}

// Three measures, each on a system of its own; verse 1 holds its only word "Hold" over all of them with a word
// extension, a smart shape the lyric update makes.
void AnExtensionOverThreeSystems() {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m) {
        b.Layer(1, m, 0, {Note(QUARTER, {0}, EntryFlag::Lyrics), Note(QUARTER, {32}), Note(HALF, {64})});
        if (m > 1) {
            MSPEC measure(m);
            measure.meflag |= MeasureFlag::NewSystem;
            ASSERT_TRUE(measure.Save());
        }
    }
    b.Text(TextTag::Verse, 1, "Hold_");
    int16_t verse1[10] = {1, 1};
    ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, LoadedLayer(1, 1, 0).GetEntry(0)->entnum, 2, verse1),
              0);
    ASSERT_TRUE(UpdateLyricsAfterEdit(true, true, 0, true));
}

class LyricDrawingTest : public PageLayoutTest {};

TEST_F(LyricDrawingTest, AWordAndAnExtensionBrokenBySystems) {
    VersesOverASystemBreak();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/LyricsOverASystemBreak.txt");
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.systems.size(), 2u);
    // Hyphens after "a" run to the end of the first system; the extension stops there.
    EXPECT_EQ(CountOccurrences(dump, "'-' at"), 6);
    const MeasureReport& first = table.systems[0].measures.at(0);
    int extensions = 0;
    for (const Lyric_Object& r : table.lyrics)
        if (r.hasExtension) {
            ++extensions;
            EXPECT_GT(r.extensionEnd, r.extensionStart);
            EXPECT_LE(r.extensionEnd, static_cast<float>(first.x + first.width) + 1);
        }
    EXPECT_EQ(extensions, 1);
    GetGState().EndDrawing();
    ExpectPdfMatchesScreen("page-LyricsOverASystemBreak", 300);
}

// Each system the extension reaches draws its line on that system's lyric line: as far below its own staff as on
// the first system, where the word stands.
TEST_F(LyricDrawingTest, AnExtensionContinuesOnTheLyricLineOfEachSystem) {
    AnExtensionOverThreeSystems();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    GetGState().EndDrawing();
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.systems.size(), 3u);
    const auto staffTop = [&](int16_t system) {
        for (const IMTREPORT& r : table.reports)
            if (r.system == system && r.staff == 1)
                return r.topLine;
        ADD_FAILURE() << "no staff on system " << system;
        return 0;
    };
    std::vector<int32_t> below(4, INT32_MIN);
    int32_t firstLeft = INT32_MIN;
    for (const auto& segment : table.multiPoint.lyricShapes) {
        const EHRECT box = ScaleRectFrom64ths(segment.GetHiResRect());
        below.at(static_cast<size_t>(segment.system)) = staffTop(segment.system) - box.top;
        if (segment.system == 1)
            firstLeft = box.left;
    }
    EXPECT_GT(below[1], 0) << "below the staff";
    EXPECT_EQ(below[2], below[1]);
    EXPECT_EQ(below[3], below[1]);
    // The line starts the document's gap after "Hold", clear of the word.
    ASSERT_EQ(table.lyrics.size(), 1u);
    EXPECT_NEAR(firstLeft - table.lyrics[0].right, GetDocOptions().wordExtensionXOffset, 1.5);
}

TEST_F(LyricDrawingTest, TwoVersesWithHyphensAndAWordExtension) {
    TwoVersesScore();
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ScoreLyrics.txt");
    // Hyphens after "Twin", "twin", "lit" and "a"; the verses numbered at the start of their lines only.
    EXPECT_EQ(CountOccurrences(dump, "'1. ' at"), 1);
    EXPECT_EQ(CountOccurrences(dump, "'2. ' at"), 1);
    EXPECT_EQ(CountOccurrences(dump, "'-' at"), 4);
}

// The smart lyric options hand hyphens and extensions to the score's smart shapes; where the score holds none, the
// lyric lines draw them with the options on or off (off, the old reading drew no hyphens).
TEST_F(LyricDrawingTest, HyphensAndExtensionsDrawWithTheSmartOptionsOnOrOff) {
    std::string dumps[2];
    for (bool smart : {true, false}) {
        TearDown();
        SetUp();
        TwoVersesScore();
        GetDocOptions().smartHyphens = GetDocOptions().smartWordExtensions = smart;
        RespaceDocument();
        BeginBitmap(72);
        dumps[smart] = DrawAndDump(1);
    }
    EXPECT_EQ(dumps[false], dumps[true]);
    EXPECT_EQ(CountOccurrences(dumps[false], "'-' at"), 4);
}

TEST_F(LyricDrawingTest, EachSyllableIsReportedToTheLyricTool) {
    TwoVersesScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const std::vector<Lyric_Object>& reports = GetCurrentReportTable().lyrics;
    ASSERT_EQ(reports.size(), 14u) << "seven syllables of each verse";
    int extensions = 0;
    for (const Lyric_Object& r : reports) {
        EXPECT_EQ(r.GetToolID(), kCmdLyricTool);
        EXPECT_EQ(r.typeTag, DetailTag::VerseLyricAssign);
        EXPECT_LT(r.bounds.left, r.bounds.right);
        EXPECT_NEAR(r.x64 / 64.0f, r.bounds.left, 4) << "the syllable starts where its box does";
        EXPECT_EQ(r.assignIndex, r.lyricNumber - 1) << "verse 1 first, verse 2 second";
        // The entry's report keeps the syllable, which the lyric lookups answer from.
        const ENTREPORT* entry = GetCurrentReportTable().FindDrawnEntryReport(r.staff, r.measure, r.entry);
        ASSERT_NE(entry, nullptr);
        const auto* kept = dynamic_cast<const Lyric_Object*>(entry->notes.FindAttached(r, entry->noteCount));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->x64, r.x64);
        EXPECT_EQ(kept->reportId, r.reportId);
        if (r.hasExtension) {
            ++extensions;
            EXPECT_GT(r.extensionEnd, r.extensionStart);
            EXPECT_EQ(r.lyricNumber, 2);
        }
    }
    EXPECT_EQ(extensions, 1);
}

// The x of the dump's first drawn text.
float TextX(const std::string& dump, const std::string& text) {
    const size_t at = dump.find("'" + text + "' at ");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0 : std::stof(dump.substr(at + text.size() + 6));
}

TEST_F(LyricDrawingTest, HyphensReachTheNextSyllableInALaterMeasure) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {0}, EntryFlag::Lyrics), Note(HALF, {16}, EntryFlag::Lyrics)});
    b.Layer(1, 2, 0, {Note(HALF, {32}), Note(HALF, {16}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "Al-le-lu");
    // "le-" ends measure 1; "lu" stands on the second note of measure 2.
    const TGRAF first = LoadedLayer(1, 1, 0), second = LoadedLayer(1, 2, 0);
    const int32_t entries[] = {first.GetEntry(0)->entnum, first.GetEntry(1)->entnum, second.GetEntry(1)->entnum};
    for (int16_t syllable = 1; syllable <= 3; ++syllable) {
        int16_t verse[10] = {1, syllable};
        ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entries[syllable - 1], 2, verse), 0);
    }
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    const float le = TextX(dump, "le"), lu = TextX(dump, "lu");
    // The hyphens after "le" at the end of measure 1 lead to "lu" inside measure 2.
    std::vector<float> hyphens;
    for (size_t at = 0; (at = dump.find("'-' at ", at)) != std::string::npos; at += 7)
        if (const float x = std::stof(dump.substr(at + 7)); x > le && x < lu)
            hyphens.push_back(x);
    ASSERT_FALSE(hyphens.empty());
    // They spread over the whole gap, across the barline, not only up to the end of measure 1.
    const MeasureReport& opening = GetCurrentReportTable().systems.at(0).measures.at(0);
    EXPECT_GT(hyphens.back(), static_cast<float>(opening.x + opening.width));
}

TEST_F(LyricDrawingTest, LyricsShowOnScreenAndInThePdf) {
    TwoVersesScore();
    RespaceDocument();
    ExpectPdfMatchesScreen("page-Lyrics", 300);
}

TEST_F(LyricDrawingTest, AnAssignmentMayAskForItsNumberAnywhere) {
    TwoVersesScore();
    SetLyricNumberShown(DetailTag::VerseLyricAssign, false);
    // Verse 1's fifth syllable ("lit", the first of measure 2) always shows its number.
    const int32_t entry = LoadedLayer(1, 2, 0).GetEntry(0)->entnum;
    int16_t words[10] = {};
    ASSERT_TRUE(LoadEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 0, 2, words) == 2);
    words[6] = static_cast<int16_t>(0x8000);
    ASSERT_TRUE(SaveEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 0, 2, words));
    RespaceDocument();
    BeginBitmap(72);
    const std::string dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "'1. ' at"), 1);
    EXPECT_EQ(CountOccurrences(dump, "'2. ' at"), 0);
    // Drawn right after the syllables of its entry.
    EXPECT_GT(dump.find("'1. ' at"), dump.find("'lit' at"));
    EXPECT_LT(dump.find("'1. ' at"), dump.find("'tle' at"));
}

TEST_F(LyricDrawingTest, ALyricLineStartsAtItsFirstSyllableOnTheStaff) {
    TwoVersesScore();
    EXPECT_TRUE(HasEarlierSyllable(DetailTag::VerseLyricAssign, 1, 1, 1, 0, 0));
    EXPECT_FALSE(HasEarlierSyllable(DetailTag::VerseLyricAssign, 1, 1, 1, 0, 1));
    EXPECT_FALSE(HasEarlierSyllable(DetailTag::VerseLyricAssign, 2, 1, 2, 0, 0)) << "found in the measure before";
    EXPECT_TRUE(HasEarlierSyllable(DetailTag::VerseLyricAssign, 3, 1, 2, 0, 3)) << "no verse 3";
    EXPECT_FALSE(HasEarlierSyllable(DetailTag::VerseLyricAssign, -1, 1, 2, 0, 0)) << "any number";
    EXPECT_TRUE(HasEarlierSyllable(DetailTag::ChorusLyricAssign, -1, 1, 2, 0, 2));
}

TEST(LyricHyphens, OneHyphenSitsInTheGapAndMoreComeWhenTheGapIsWide) {
    struct Case {
        const char* what;
        float start, end, maxSpacing;
        bool toSystemEnd, oneSided;
        std::vector<float> at;
    };
    const Case cases[] = {
        {"one in the middle", 100, 150, 144, false, false, {120}},
        {"a wide gap takes four", 0, 370, 100, false, false, {41.25f, 133.75f, 226.25f, 318.75f}},
        {"one-sided: at the start", 100, 150, 144, false, true, {100}},
        {"one-sided, the syllable at the system's start: none", 100, 115, 144, false, true, {}},
        {"no room: still one, overlapping", 100, 105, 144, false, false, {97.5f}},
        {"no maximum: one", 0, 1000, 0, false, false, {495}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LyricHyphenPositions(c.start, c.end, 10, c.maxSpacing, c.toSystemEnd, c.oneSided), c.at);
    }
}

TEST(LyricHyphens, BlocksAlignOnTheirNote) {
    EXPECT_EQ(AlignLyricBlockX(0, 50, 40, 60, 30), 35);
    EXPECT_EQ(AlignLyricBlockX(2, 50, 40, 60, 30), 40);
    EXPECT_EQ(AlignLyricBlockX(3, 50, 40, 60, 30), 30);
    // A syllable of width 10 among syllables up to 30 wide: the widest block aligned, the syllable justified in it.
    EXPECT_EQ(AlignLyricX(2, 2, 50, 40, 60, 30, 10, 0), 40);
    EXPECT_EQ(AlignLyricX(2, 3, 50, 40, 60, 30, 10, 0), 60);
    EXPECT_EQ(AlignLyricX(2, 0, 50, 40, 60, 30, 10, 0), 50);
    EXPECT_EQ(AlignLyricX(3, 3, 50, 40, 60, 30, 10, 4), 46);
}

// Verse 1's and verse 2's reports on the first note.
std::pair<const Lyric_Object*, const Lyric_Object*> FirstNoteSyllables() {
    const Lyric_Object *one = nullptr, *two = nullptr;
    for (const Lyric_Object& r : GetCurrentReportTable().lyrics) {
        if (r.entry != LoadedLayer(1, 1, 0).GetEntry(0)->entnum)
            continue;
        (r.lyricNumber == 1 ? one : two) = &r;
    }
    return {one, two};
}

TEST_F(LyricDrawingTest, AnEntrysLyricSettingsAlignAndJustifyItsSyllables) {
    TwoVersesScore();
    // Spacing that makes room for lyrics would move a syllable that sticks out of its measure.
    GetMusicSpacingOptions().flags &= static_cast<uint16_t>(~SpacingFlag::AvoidLyrics);
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    auto [twin, up] = FirstNoteSyllables();
    ASSERT_TRUE(twin && up);
    // Centred by default: "Twin" and "Up" share their middle.
    const float centre = twin->x64 / 64.0f + (twin->right - twin->x64 / 64.0f) / 2;
    EXPECT_NEAR(up->x64 / 64.0f + (up->right - up->x64 / 64.0f) / 2, centre, 1);
    const float twinWidth = twin->right - twin->x64 / 64.0f;
    const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    // Aligned left on the note, justified right: the wider "Twin" starts at the notehead's left, "Up" ends with it.
    LyricEntryInfo info;
    SetLyricAlignment(info, 2);
    SetLyricJustification(info, 3);
    ASSERT_TRUE(SaveLyricEntryInfo(info, entry, false));
    DrawAndDump(1);
    std::tie(twin, up) = FirstNoteSyllables();
    ASSERT_TRUE(twin && up);
    EXPECT_NEAR(up->right, twin->right, 1);
    // The notehead is narrower than "Twin": its left edge lies right of the centred syllable's and left of the
    // note's middle.
    EXPECT_GT(twin->x64 / 64.0f, centre - twinWidth / 2 + 1);
    EXPECT_LT(twin->x64 / 64.0f, centre);
}

TEST_F(LyricDrawingTest, ASystemsBaselineRecordMovesItsLyricLine) {
    TwoVersesScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const int32_t before = FirstNoteSyllables().first->baseline64;
    const int16_t system = GetCurrentReportTable().systems.at(0).system;
    // Verse 1 on staff 1 of this system 30 lower than the score's line: it stands there, where the record puts it,
    // though middle C's notehead had moved the unplaced line down; verse 2 keeps its line.
    const int16_t words[5] = {-30, -1, 1, 0, 0}; // a 32-bit offset of -30
    ASSERT_TRUE(SaveDetailInci(DetailTag::SystemVerseBaseline, static_cast<uint16_t>(system), 1, 0, words));
    const int32_t verse2 = FirstNoteSyllables().second->baseline64;
    DrawAndDump(1);
    const int32_t staffTop = GetCurrentReportTable().reports.at(0).topLine;
    EXPECT_LT(before, (staffTop + kDefaultLyricBaseline) * 64);
    EXPECT_EQ(FirstNoteSyllables().first->baseline64, (staffTop + kDefaultLyricBaseline - 30) * 64);
    EXPECT_EQ(FirstNoteSyllables().second->baseline64, verse2);
}

// A lyric line's baseline: the score's record of its kind and number when there is one (the default line when
// not), plus the staff's record and the staff's record in the system.
TEST_F(LyricDrawingTest, TheScoresBaselineRecordIsTheLineAndTheOthersMoveIt) {
    TwoVersesScore();
    constexpr int16_t kSystem = 3, kStaff = 1;
    const auto save = [](int16_t type, int16_t cmp1, int16_t cmp2, int16_t number, int32_t offset) {
        BaselineRecord r;
        r.offset = offset;
        ASSERT_TRUE(SaveLyricBaseline(r, type, cmp1, cmp2, number, false));
    };
    const int32_t verse1 = kDefaultLyricBaseline, verse2 = kDefaultLyricBaseline + kLyricLineStep;
    // Without its own record chorus 1 stands a line under the lowest verse line of the staff (without the system's
    // records).
    const int32_t underVerse2 = verse2 + kLyricLineStep, under200 = -200 + kLyricLineStep;
    struct Case {
        int16_t type, cmp1, cmp2, number;
        int32_t offset;
        int32_t verse1, verse2, chorus1, verse1OtherSystem;
    } cases[] = {
        {BaselineType::Verse, 0, kStaff, 1, -10, verse1 - 10, verse2, underVerse2, verse1 - 10},
        {BaselineType::Verse, kSystem, kStaff, 1, -5, verse1 - 15, verse2, underVerse2, verse1 - 10},
        {BaselineType::Verse, 0, 0, 2, -200, verse1 - 15, -200, under200, verse1 - 10},
        {BaselineType::Verse, 0, 0, 1, -144, -159, -200, under200, -154},
        {BaselineType::Chorus, 0, 0, 1, -100, -159, -200, -100, -154},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        save(c.type, c.cmp1, c.cmp2, c.number, c.offset);
        EXPECT_EQ(GetLyricBaselineOffset(DetailTag::VerseLyricAssign, kSystem, kStaff, 1), c.verse1);
        EXPECT_EQ(GetLyricBaselineOffset(DetailTag::VerseLyricAssign, kSystem, kStaff, 2), c.verse2);
        EXPECT_EQ(GetLyricBaselineOffset(DetailTag::ChorusLyricAssign, kSystem, kStaff, 1), c.chorus1);
        EXPECT_EQ(GetLyricBaselineOffset(DetailTag::VerseLyricAssign, kSystem + 1, kStaff, 1), c.verse1OtherSystem);
    }
    // The drawn syllable follows the records where its line stands clear of the music; middle C's notehead reaches
    // into the line at -154 (-144 and the staff's -10), which goes down clear of it.
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const int32_t staffTop = GetCurrentReportTable().reports.at(0).topLine;
    const int16_t system = GetCurrentReportTable().systems.at(0).system;
    const auto placed = [&] {
        return (staffTop + GetLyricBaselineOffset(DetailTag::VerseLyricAssign, system, 1, 1)) * 64;
    };
    EXPECT_LT(FirstNoteSyllables().first->baseline64, placed());
    save(BaselineType::Verse, 0, 0, 1, -240);
    DrawAndDump(1);
    EXPECT_EQ(FirstNoteSyllables().first->baseline64, placed());
}

// A melody that reaches below its staff in a later measure of the system: every verse keeps one baseline along the
// system, the first below the lowest note and stem, the second a line under it; nothing of the lyrics lies over
// the music or over each other.
void VersesUnderALowMelody() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    const auto quarters = [](std::initializer_list<int16_t> steps) {
        std::vector<EntrySpec> entries;
        for (int16_t s : steps)
            entries.push_back(Note(QUARTER, {static_cast<int16_t>(s * 16)}, EntryFlag::Lyrics));
        return entries;
    };
    // B4 with its stem down, then G4 E4 D4; A3 G3 F3 with their ledger lines, then C4.
    b.Layer(1, 1, 0, quarters({6, 4, 2, 1}));
    b.Layer(1, 2, 0, quarters({-2, -3, -4, 0}));
    b.Text(TextTag::Verse, 1, "Down the hill we go to-geth-er");
    b.Text(TextTag::Verse, 2, "Slow-ly, slow-ly, on we wan-der");
    int16_t syllable = 1;
    for (int16_t m = 1; m <= 2; ++m) {
        const TGRAF frame = LoadedLayer(1, m, 0);
        for (int i = 0; i < 4; ++i, ++syllable)
            for (int16_t verse = 1; verse <= 2; ++verse) {
                int16_t words[10] = {verse, syllable};
                ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(i)->entnum, 2, words), 0);
            }
    }
}

TEST_F(LyricDrawingTest, VersesStandOnOneBaselineUnderTheLowestMusicOfTheSystem) {
    VersesUnderALowMelody();
    RespaceDocument();
    BeginBitmap(96);
    DISPLIST list;
    RecordPage(list, 1);
    EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
    ExpectMatchesFile(list.Dump("page 1"), "Mensor/Graf/Drvr/Notation/expected/VersesUnderALowMelody.txt");
    GetGState().EndDrawing();
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.systems.size(), 1u);
    std::set<int32_t> lines[3];
    float lowestNote = FLT_MAX;
    for (const IMTREPORT& block : table.reports)
        for (const ENTREPORT& entry : block.entries)
            lowestNote = std::min(lowestNote, HiResRectToFloat(entry.entryRect).bottom);
    for (const Lyric_Object& r : table.lyrics) {
        lines[std::clamp<int>(r.lyricNumber, 0, 2)].insert(r.baseline64);
        EXPECT_LT(r.bounds.top, lowestNote) << r.lyricNumber;
    }
    ASSERT_EQ(lines[1].size(), 1u);
    ASSERT_EQ(lines[2].size(), 1u);
    EXPECT_EQ(*lines[1].begin() - *lines[2].begin(), -kLyricLineStep * 64);
    // Lower than the score's line, which the low notes reach into.
    EXPECT_LT(*lines[1].begin(), (table.reports.at(0).topLine + kDefaultLyricBaseline) * 64);
}

// One staff and no baseline records, a measure whose first note lies under the staff. Verse 1 and chorus 1 take
// turns on sixteen sixteenths, one word a note wider than the room of a note, with a second measure of sixteenths
// beside them on the system; or with sameNotes both sing each of four quarters.
void VerseAndChorusOnOneStaff(bool sameNotes) {
    ScoreBuilder b;
    b.Measures(sameNotes ? 1 : 2).Staff(1);
    const int notes = sameNotes ? 4 : 16;
    std::vector<EntrySpec> entries;
    // G3 with its ledger line, then C4, E4, G4 and again.
    for (int i = 0; i < notes; ++i)
        entries.push_back(Note(sameNotes ? QUARTER : SIXTEENTH, {static_cast<int16_t>(i == 0 ? -48 : 32 * (i % 3))},
                               EntryFlag::Lyrics));
    b.Layer(1, 1, 0, entries);
    if (!sameNotes)
        b.Layer(1, 2, 0, std::vector<EntrySpec>(16, Note(SIXTEENTH, {32})));
    std::string verse, chorus;
    for (int i = 0; i < notes / 2; ++i) {
        verse += "Joy ";
        chorus += "Hail ";
    }
    b.Text(TextTag::Verse, 1, sameNotes ? "Ev-er-last-ing" : verse.c_str());
    b.Text(TextTag::Chorus, 1, sameNotes ? "Hal-le-lu-jah" : chorus.c_str());
    const TGRAF frame = LoadedLayer(1, 1, 0);
    for (int i = 0; i < notes; ++i)
        for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign}) {
            if (!sameNotes && (tag == DetailTag::VerseLyricAssign) != (i % 2 == 0))
                continue;
            int16_t words[10] = {1, static_cast<int16_t>(sameNotes ? i + 1 : i / 2 + 1)};
            ASSERT_GE(AppendEntryDetailIncis(tag, frame.GetEntry(i)->entnum, 2, words), 0);
        }
}

bool Intersect(const Lyric_Object& a, const Lyric_Object& b) {
    const auto lo = [](int32_t p, int32_t q) { return std::min(p, q); };
    const auto hi = [](int32_t p, int32_t q) { return std::max(p, q); };
    return hi(a.bounds.left, a.bounds.right) > lo(b.bounds.left, b.bounds.right) &&
           hi(b.bounds.left, b.bounds.right) > lo(a.bounds.left, a.bounds.right) &&
           hi(a.bounds.top, a.bounds.bottom) > lo(b.bounds.top, b.bounds.bottom) &&
           hi(b.bounds.top, b.bounds.bottom) > lo(a.bounds.top, a.bounds.bottom);
}

// Without records the chorus line stands a line below the verse line, and goes down with it where the low G takes
// the verse line down: no syllable is drawn over another, none over the music. The words on different notes are
// spaced without room for the lyrics, so only their lines keep them apart.
TEST_F(LyricDrawingTest, ChorusLinesStandUnderTheVerseLinesWithoutRecords) {
    const uint16_t spacing = GetMusicSpacingOptions().flags;
    for (bool sameNotes : {false, true}) {
        SCOPED_TRACE(sameNotes);
        VerseAndChorusOnOneStaff(sameNotes);
        GetMusicSpacingOptions().flags =
            sameNotes ? spacing : static_cast<uint16_t>(spacing & ~SpacingFlag::AvoidLyrics);
        RespaceDocument();
        BeginBitmap(96);
        DISPLIST list;
        RecordPage(list, 1);
        EXPECT_EQ(DescribeOverlaps(FindMarkOverlaps(list)), "");
        ExpectMatchesFile(list.Dump("page 1"),
                          std::string("Mensor/Graf/Drvr/Notation/expected/") +
                              (sameNotes ? "VerseAndChorusOnTheSameNotes.txt" : "VerseAndChorusOnOneStaff.txt"));
        GetGState().EndDrawing();
        const std::vector<Lyric_Object>& lyrics = GetCurrentReportTable().lyrics;
        ASSERT_EQ(lyrics.size(), sameNotes ? 8u : 16u);
        std::set<int32_t> verse, chorus;
        for (const Lyric_Object& r : lyrics)
            (r.typeTag == DetailTag::VerseLyricAssign ? verse : chorus).insert(r.baseline64);
        ASSERT_EQ(verse.size(), 1u);
        ASSERT_EQ(chorus.size(), 1u);
        EXPECT_EQ(*verse.begin() - *chorus.begin(), -kLyricLineStep * 64);
        // The low G moved both lines down from their default places.
        const int32_t staffTop = GetCurrentReportTable().reports.at(0).topLine;
        EXPECT_LT(*verse.begin(), (staffTop + kDefaultLyricBaseline) * 64);
        for (size_t i = 0; i < lyrics.size(); ++i)
            for (size_t j = i + 1; j < lyrics.size(); ++j)
                EXPECT_FALSE(Intersect(lyrics[i], lyrics[j])) << i << " " << j;
    }
}

// The default lines of the kinds stack: verses from the first line, choruses under the lowest verse line (as the
// verse texts and the verse records put it on the staff), sections under the lowest of both; a record of a kind's
// line places that line, and the kinds under it follow.
TEST_F(LyricDrawingTest, TheDefaultLinesOfTheKindsStackVerseChorusSection) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    const auto line = [](int steps) { return kDefaultLyricBaseline + kLyricLineStep * steps; };
    const auto verse = [](int16_t n) { return GetLyricBaselineOffset(DetailTag::VerseLyricAssign, 0, 1, n); };
    const auto chorus = [](int16_t n) { return GetLyricBaselineOffset(DetailTag::ChorusLyricAssign, 0, 1, n); };
    const auto section = [](int16_t n) { return GetLyricBaselineOffset(DetailTag::SectionLyricAssign, 0, 1, n); };
    // No texts: every kind on the first lines.
    EXPECT_EQ(chorus(1), line(0));
    EXPECT_EQ(section(2), line(1));
    EXPECT_EQ(LyricKindStackedAbove(DetailTag::ChorusLyricAssign), 0);
    b.Text(TextTag::Verse, 1, "One");
    b.Text(TextTag::Verse, 3, "Three");
    b.Text(TextTag::Verse, 4, ""); // an empty text has no line
    b.Text(TextTag::Section, 1, "Coda");
    EXPECT_EQ(verse(2), line(1));
    EXPECT_EQ(chorus(1), line(3));
    EXPECT_EQ(chorus(2), line(4));
    EXPECT_EQ(section(1), line(3)); // no chorus text: straight under the verses
    EXPECT_EQ(LyricKindStackedAbove(DetailTag::SectionLyricAssign), DetailTag::VerseLyricAssign);
    b.Text(TextTag::Chorus, 1, "Sing");
    b.Text(TextTag::Chorus, 2, "Again");
    EXPECT_EQ(section(1), line(5));
    EXPECT_EQ(LyricKindStackedAbove(DetailTag::SectionLyricAssign), DetailTag::ChorusLyricAssign);
    EXPECT_EQ(LyricKindStackedAbove(DetailTag::VerseLyricAssign), 0);
    const auto save = [](int16_t type, int16_t cmp2, int16_t number, int32_t offset) {
        BaselineRecord r;
        r.offset = offset;
        ASSERT_TRUE(SaveLyricBaseline(r, type, 0, cmp2, number, false));
    };
    // The staff's record lowers verse 3, the chorus and section lines under it go with it.
    save(BaselineType::Verse, 1, 3, -20);
    EXPECT_EQ(chorus(1), line(3) - 20);
    EXPECT_EQ(section(1), line(5) - 20);
    // A score record places chorus 2 higher; section 1 stands under the lowest line left, chorus 1's.
    save(BaselineType::Chorus, 0, 2, -100);
    EXPECT_EQ(chorus(2), -100);
    EXPECT_EQ(section(1), line(4) - 20);
    // A record of chorus 1 places it: the chorus no longer goes down with the verses, and the lowest line left
    // is verse 3's.
    save(BaselineType::Chorus, 0, 1, -90);
    EXPECT_EQ(chorus(1), -90);
    EXPECT_EQ(LyricKindStackedAbove(DetailTag::ChorusLyricAssign), 0);
    EXPECT_EQ(section(1), line(3) - 20);
}

// Two staves with one whole note each: verse 1's only syllable under staff 1's note, verse 2's under staff 2's,
// both notes at the same x.
void OneSyllablePerStaff(const char* first, const char* second) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    b.Layer(1, 1, 0, {Note(WHOLE, {0}, EntryFlag::Lyrics)});
    b.Layer(2, 1, 0, {Note(WHOLE, {0}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, first);
    b.Text(TextTag::Verse, 2, second);
    for (int16_t staff = 1; staff <= 2; ++staff) {
        int16_t verse[10] = {staff, 1};
        ASSERT_GE(
            AppendEntryDetailIncis(DetailTag::VerseLyricAssign, LoadedLayer(staff, 1, 0).GetEntry(0)->entnum, 2, verse),
            0);
    }
}

TEST_F(LyricDrawingTest, PunctuationHangsOutsideTheSyllablesPlace) {
    // With the lyric option on, "la," and "(la" are placed by their letters: the comma hangs right, the parenthesis
    // left by its whole width. Off, the whole text is centred, so the parenthesis moves the text by half as much.
    BeginBitmap(72);
    for (const char* text : {"la,", "(la"}) {
        SCOPED_TRACE(text);
        OneSyllablePerStaff("la", text);
        RespaceDocument();
        float shift[2] = {};
        for (bool measuring : {true, false}) {
            GetDocOptions().alignIgnoresPunctuation = measuring;
            const std::string dump = DrawAndDump(1);
            shift[measuring ? 0 : 1] = TextX(dump, "la") - TextX(dump, text);
        }
        GetDocOptions().alignIgnoresPunctuation = true;
        if (text[0] == 'l') {
            EXPECT_NEAR(shift[0], 0, 0.01);
            EXPECT_GT(shift[1], 1);
        } else {
            EXPECT_GT(shift[0], 1);
            EXPECT_NEAR(shift[1], shift[0] / 2, 0.05);
        }
    }
}

TEST_F(LyricDrawingTest, AFiguresAccidentalsAreTheMusicFontsSigns) {
    // A figured bass's figures as a verse: a flat 7, a sharp alone, a 6; each stays on its own note.
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0,
            {Note(QUARTER, {0}, EntryFlag::Lyrics), Note(QUARTER, {16}, EntryFlag::Lyrics),
             Note(HALF, {32}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "^flat()7 ^sharp() 6");
    const TGRAF frame = LoadedLayer(1, 1, 0);
    for (int16_t syllable = 1; syllable <= 3; ++syllable) {
        int16_t verse[10] = {1, syllable};
        ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(syllable - 1)->entnum, 2, verse),
                  0);
    }
    RespaceDocument();
    BeginBitmap(72);
    DISPLIST list;
    RecordPage(list, 1);
    // Each text drawn with its font and x.
    std::vector<std::tuple<std::u16string, int16_t, float>> texts;
    for (int32_t i = 0; i < list.ItemCount(); ++i)
        if (const DLDATA* item = list.Item(i); item && item->type == DLType::DrawUString) {
            const TextPayload& t = static_cast<const DLITEM<TextPayload>*>(item)->data;
            texts.emplace_back(t.units, t.font.font, t.x);
        }
    ASSERT_EQ(texts.size(), 4u);
    const auto& [flat, flatFont, flatX] = texts[0];
    const auto& [seven, sevenFont, sevenX] = texts[1];
    const auto& [sharp, sharpFont, sharpX] = texts[2];
    const auto& [six, sixFont, sixX] = texts[3];
    const TextLayoutOptions& signs = DocumentTextOptions();
    EXPECT_EQ(flat, std::u16string(1, static_cast<char16_t>(signs.accidentals[AccidentalFlat].character)));
    EXPECT_EQ(sharp, std::u16string(1, static_cast<char16_t>(signs.accidentals[AccidentalSharp].character)));
    EXPECT_EQ(seven, u"7");
    EXPECT_EQ(six, u"6");
    // The signs in the music font, the figures in the verse's; the flat just before its 7, each on its own note.
    EXPECT_EQ(flatFont, signs.accidentals[AccidentalFlat].font);
    EXPECT_EQ(sharpFont, signs.accidentals[AccidentalSharp].font);
    EXPECT_NE(sevenFont, flatFont);
    EXPECT_EQ(sixFont, sevenFont);
    EXPECT_GT(sevenX, flatX);
    EXPECT_LT(sevenX - flatX, 20);
    EXPECT_GT(sharpX, sevenX + 100);
    EXPECT_GT(sixX, sharpX + 100);
    ExpectMatchesFile(list.Dump("page 1"), "Mensor/Graf/Drvr/Notation/expected/FiguredBassSigns.txt");
}

// Sets one alignment set of the lyric options (its justification, alignment and switch).
void SetLyricOptionSet(int set, int16_t justification, int16_t alignment, bool on) {
    const int16_t words[3] = {justification, alignment, static_cast<int16_t>(on ? 0x8000 : 0)};
    std::memcpy(GetDocOptions().caretCommands + set * sizeof words, words, sizeof words);
}

TEST_F(LyricDrawingTest, EntriesWithoutTheirOwnSettingsFollowTheLyricOptions) {
    TwoVersesScore();
    RespaceDocument();
    BeginBitmap(72);
    const std::string centred = DrawAndDump(1);
    struct Case {
        const char* what;
        int set;
        bool on;
        bool movesFirst, movesExtended, movesOthers;
    };
    // "Twin" and "Up" are first syllables; "high" has the word extension; "kle," is neither.
    const Case cases[] = {
        {"every syllable", 0, false, true, true, true},
        {"word extensions", 1, true, false, true, false},
        {"word extensions, switched off", 1, false, false, false, false},
        {"first syllables", 2, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLyricOptionSet(c.set, 0, 2, c.on);
        const std::string dump = DrawAndDump(1);
        SetLyricOptionSet(c.set, 0, 0, false);
        EXPECT_EQ(TextX(dump, "Twin") != TextX(centred, "Twin"), c.movesFirst);
        EXPECT_EQ(TextX(dump, "Up") != TextX(centred, "Up"), c.movesFirst);
        EXPECT_EQ(TextX(dump, "high") != TextX(centred, "high"), c.movesExtended);
        EXPECT_EQ(TextX(dump, "kle,") != TextX(centred, "kle,"), c.movesOthers);
    }
    // An entry's own alignment wins over the options; a field it leaves at 0 takes theirs.
    SetLyricOptionSet(2, 0, 3, true);
    LyricEntryInfo info;
    SetLyricAlignment(info, 2);
    ASSERT_TRUE(SaveLyricEntryInfo(info, LoadedLayer(1, 1, 0).GetEntry(0)->entnum, false));
    const std::string own = DrawAndDump(1);
    SetLyricOptionSet(2, 0, 2, true);
    EXPECT_EQ(TextX(DrawAndDump(1), "Twin"), TextX(own, "Twin"));
}

// Verse 1 on both notes of a measure, verse 2 only from the second note on.
void LateVerseScore(int16_t secondVerse) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {0}, EntryFlag::Lyrics), Note(HALF, {16}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "One two");
    b.Text(TextTag::Verse, secondVerse, "Late");
    SetLyricNumberShown(DetailTag::VerseLyricAssign, true);
    const TGRAF frame = LoadedLayer(1, 1, 0);
    for (int16_t syllable = 1; syllable <= 2; ++syllable) {
        int16_t verse1[10] = {1, syllable};
        ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(syllable - 1)->entnum, 2, verse1),
                  0);
    }
    int16_t late[10] = {secondVerse, 1};
    ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(1)->entnum, 2, late), 0);
}

TEST_F(LyricDrawingTest, VerseNumberModeOneNumbersEveryLineAtTheFirst) {
    LateVerseScore(2);
    RespaceDocument();
    BeginBitmap(72);
    // Mode 1: both numbers end at the first note's syllable; mode 0: verse 2's at its own first syllable.
    GetDocOptions().optionsPageT72I1W3 = 1;
    const std::string all = DrawAndDump(1);
    GetDocOptions().optionsPageT72I1W3 = 0;
    const std::string own = DrawAndDump(1);
    GetDocOptions().optionsPageT72I1W3 = 1;
    EXPECT_EQ(CountOccurrences(all, "'2. ' at"), 1);
    EXPECT_EQ(CountOccurrences(own, "'2. ' at"), 1);
    EXPECT_EQ(TextX(all, "1. "), TextX(all, "2. "));
    EXPECT_LT(TextX(all, "2. "), TextX(all, "One"));
    EXPECT_GT(TextX(own, "2. "), TextX(own, "One"));
    EXPECT_LT(TextX(own, "2. "), TextX(own, "Late"));
}

TEST_F(LyricDrawingTest, TheHighestLyricNumberIsNumberedOnce) {
    // 4095 lies beyond the record of numbers taken (0-4094): it is still drawn, and only once.
    LateVerseScore(4095);
    RespaceDocument();
    BeginBitmap(72);
    GetDocOptions().optionsPageT72I1W3 = 1;
    const std::string dump = DrawAndDump(1);
    EXPECT_EQ(CountOccurrences(dump, "'4095. ' at"), 1);
    EXPECT_EQ(CountOccurrences(dump, "'1. ' at"), 1);
}

} // namespace

// The baseline of a kind that is not a lyric type: the start moved by each of the score's, the staff's and the
// staff's-in-the-system records that exist.
TEST_F(LyricDrawingTest, AKindsBaselineAddsItsThreeRecords) {
    TwoVersesScore();
    struct Case {
        const char* what;
        int16_t system;
        int32_t expected;
    } cases[] = {
        {"no record", 1, 100},
        {"the score's", 1, 100 - 10},
        {"and the staff's", 1, 100 - 10 + 4},
        {"and the staff's in system 1", 1, 100 - 10 + 4 - 7},
        {"another system has none", 2, 100 - 10 + 4},
    };
    const std::pair<int16_t, int32_t> records[] = {{0, -10}, {1, 4}};
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (step >= 1 && step <= 2) {
            BaselineRecord r;
            r.offset = records[step - 1].second;
            ASSERT_TRUE(SaveBaseline(r, BaselineType::Chord, 0, records[step - 1].first, false));
        } else if (step == 3) {
            BaselineRecord r;
            r.offset = -7;
            ASSERT_TRUE(SaveBaseline(r, BaselineType::Chord, 1, 1, false));
        }
        ++step;
        EXPECT_EQ(GetBaselineOffset(100, c.system, 1, BaselineType::Chord), c.expected);
    }
}

// The widest syllable of an entry and what its assignments say (a first syllable, a word extension); a system's
// right edge at its staff's size; a syllable's span for the lyric tool.
TEST_F(LyricDrawingTest, TheWidestSyllableTheSystemsEdgeAndTheSpan) {
    TwoVersesScore();
    RespaceDocument();
    BeginBitmap(72);
    DrawAndDump(1);
    const TGRAF m1 = LoadedLayer(1, 1, 0), m2 = LoadedLayer(1, 2, 0);
    bool first = false, extension = false;
    // Measure 1's first note: "Twin" of verse 1 and "Up" of verse 2, both first syllables.
    EXPECT_GT(GetWidestLyricSyllable(m1.GetEntry(0)->entnum, first, extension), 0.0f);
    EXPECT_TRUE(first);
    EXPECT_FALSE(extension);
    // Measure 2's third note: verse 2's seventh syllable "high" holds with an extension.
    EXPECT_GT(GetWidestLyricSyllable(m2.GetEntry(2)->entnum, first, extension), 0.0f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(extension);

    StaffSystemLayout system;
    system.rightX = 1500;
    system.spec.number = 1;
    EXPECT_EQ(GetSystemRightEdge(&system, 1), 1500) << "a staff at full size";
    system.spec.SetStaffPercent(1, 75);
    ASSERT_EQ(system.spec.GetStaffPercent(1), 75);
    EXPECT_EQ(GetSystemRightEdge(&system, 1), 2000) << "the edge in the units of a staff at 75 percent";
    EXPECT_EQ(GetSystemRightEdge(nullptr, 1), 0);

    LyricSpan span;
    MakeLyricSpan(span, EHRECT{100, 700, 340, 500});
    EXPECT_EQ(span.width, 240);
    EXPECT_EQ(span.above, 100);
    EXPECT_EQ(span.between, 0);
    EXPECT_EQ(span.below, 100);
}

// An assignment's state in a part: the score's record as it is (2) until the part gets one of its own.
TEST_F(LyricDrawingTest, ASyllablesRecordStateFollowsThePartsOwnRecord) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Parts(1).Part(1).Staff(1).Part(SCORE_PART_ID);
    b.Layer(1, 1, 0, {Note(WHOLE, {0}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "Ah");
    const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    int16_t verse[10] = {1, 1};
    ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, verse), 0);
    EXPECT_EQ(GetLyricRecordState(DetailTag::VerseLyricAssign, entry, 0), 2) << "the score";
    SetCurrentPart(1, false);
    EXPECT_EQ(GetLyricRecordState(DetailTag::VerseLyricAssign, entry, 0), 2) << "the part shows the score's";
    LyricAssign a;
    ASSERT_TRUE(LoadLyricAssignment(DetailTag::VerseLyricAssign, entry, 0, a, nullptr));
    a.horzOff() = 12;
    ASSERT_TRUE(SaveLyricAssignment(DetailTag::VerseLyricAssign, entry, 0, a));
    EXPECT_NE(GetLyricRecordState(DetailTag::VerseLyricAssign, entry, 0), 2) << "the part's own";
    SetCurrentPart(SCORE_PART_ID, false);
}
