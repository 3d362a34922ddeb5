// Older files whose tool tables and staff records the upgrade rewrites in the layouts that followed them, opened
// as the open command opens them.

#include "Scv/OpenSave/ScoreFileWorkers.h"

#include "Mensor/File/Options/HiddenMusicOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/PlaySpec.h"
#include "support/CleanState.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace OlderFiles;

class OlderToolAndStaffRecordsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
    }
    // Opens the records as a file of the data version, upgraded.
    void OpenFile(uint32_t version, const Bytes& others, const Bytes& details = "") {
        folder.Write("old.scv", OlderScoreFile({version, version, version}, Container::Zlib, others, details));
        MENSORFILE file(folder.File("old.scv").c_str());
        int16_t opened = 0;
        ASSERT_EQ(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, nullptr, true), 0);
    }
    ScratchFolder folder;
};

// A record of several incidents from its words, six to an incident.
Bytes Record(int16_t tag, int16_t cmper, std::vector<int16_t> words) {
    Bytes out;
    words.resize((words.size() + 5) / 6 * 6);
    for (size_t i = 0; i < words.size(); i += 6)
        out += OtherRecord(tag, cmper, {words[i], words[i + 1], words[i + 2], words[i + 3], words[i + 4], words[i + 5]},
                           false, static_cast<int16_t>(i / 6));
    return out;
}

std::vector<Words12> Incidents(int16_t tag, uint16_t cmper) {
    std::vector<Words12> out;
    for (int16_t i = 0; i < CountOtherIncis(tag, cmper); ++i) {
        Words12 w{};
        LoadOtherInci(tag, cmper, i, w.data());
        out.push_back(w);
    }
    return out;
}

using W = std::vector<Words12>;

} // namespace

// 3.7: the tables of keys '1' to '9' become metatools 49 to 57; empty entries make none, except for key signatures
// and chords, whose zero entries are C major and a plain chord. The tables go; the one no step reads stays.
TEST_F(OlderToolAndStaffRecordsTest, MetatoolTablesBecomeOneMetatoolPerKey) {
    const int16_t tool = OtherTag::ToolSettings;
    std::vector<int16_t> tuplets(9 * 15, 0);
    for (int16_t i = 0; i < 15; ++i)
        tuplets[15 + i] = static_cast<int16_t>(i + 1);
    const Bytes tables = Record(tool, 1, {5, 0, 7}) + Record(tool, 2, {3, 1, 0, 1, 4, 0}) + Record(tool, 3, {9, 77}) +
                         Record(tool, 4, {0x2003, 0x0002, 5, 2, 144, 0}) + Record(tool, 5, tuplets) +
                         Record(tool, 6, {1, 2, 3}) + Record(tool, 7, {0, 0, 3}) +
                         Record(tool, 8, {3, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1024, 0x80}) +
                         Record(OtherTag::CompositeTimeUpper, 1, {2, 3, 0, 0, 0, 0});
    OpenFile(0x03700000, tables);

    EXPECT_EQ(Incidents(OtherTag::MetaRepeat, '1'), (W{{5}}));
    EXPECT_EQ(Incidents(OtherTag::MetaRepeat, '2'), W{});
    EXPECT_EQ(Incidents(OtherTag::MetaRepeat, '3'), (W{{7}}));
    // The second word says a text expression.
    EXPECT_EQ(Incidents(OtherTag::MetaDynam, '1'), (W{{3, 1}}));
    EXPECT_EQ(Incidents(OtherTag::MetaDynam, '2'), W{});
    EXPECT_EQ(Incidents(OtherTag::MetaDynam, '3'), (W{{4, 0}}));
    EXPECT_EQ(Incidents(OtherTag::MetaArtic, '1'), (W{{9}}));
    // The chord of the older one-incident layout, at no position, with a font fretboard.
    EXPECT_EQ(Incidents(OtherTag::MetaChord, '1'), (W{{0x6003, 2, 5, 14, 144, 0}, {12, 0, 0, -0x8000, -1, -1}}));
    for (char key = '2'; key <= '9'; ++key)
        EXPECT_EQ(Incidents(OtherTag::MetaChord, key), (W{{0x4000, 0, 0, 12, 0, 0}, {12, 0, 0, -0x8000, -1, -1}}));
    EXPECT_EQ(Incidents(OtherTag::MetaTuplet, '1'), W{});
    EXPECT_EQ(Incidents(OtherTag::MetaTuplet, '2'),
              (W{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 0, 0, 0}}));
    for (char key = '1'; key <= '9'; ++key)
        EXPECT_EQ(Incidents(OtherTag::MetaKeySig, key), (W{{key == '3' ? int16_t{3} : int16_t{0}, 0, 0, 1}}));
    // The displayed half is the time signature too; each half names a copy of the composite record of its own.
    EXPECT_EQ(Incidents(OtherTag::MetaTimeSig, '1'), (W{{3, 1024, 0, 3, 1024, 0}}));
    EXPECT_EQ(Incidents(OtherTag::MetaTimeSig, '2'), W{});
    const W composite = Incidents(OtherTag::MetaTimeSig, '5');
    ASSERT_EQ(composite.size(), 1u);
    const int16_t upper = composite[0][0], displayUpper = composite[0][3];
    EXPECT_NE(upper, displayUpper);
    for (int16_t id : {upper, displayUpper})
        EXPECT_EQ(Incidents(OtherTag::CompositeTimeUpper, static_cast<uint16_t>(id)), (W{{2, 3}}));
    EXPECT_EQ(composite[0][2], 0x80);
    for (uint16_t table : {1, 2, 3, 4, 5, 7, 8})
        EXPECT_EQ(CountOtherIncis(tool, table), 0) << table;
    EXPECT_EQ(Incidents(tool, 6), (W{{1, 2, 3}}));
}

// From 3.8 on the metatools are records of their own: a table left in such a file is not read.
TEST_F(OlderToolAndStaffRecordsTest, FilesOf3_8KeepTheirMetatools) {
    OpenFile(0x03800000, Record(OtherTag::ToolSettings, 1, {5}) + Record(OtherTag::MetaRepeat, '1', {6}));
    EXPECT_EQ(Incidents(OtherTag::MetaRepeat, '1'), (W{{6}}));
    EXPECT_EQ(Incidents(OtherTag::MetaKeySig, '1'), W{});
}

// 2000: a measure's alternate-notation code becomes a staff style of that code over the measure (code 5 as code 4);
// the styles of codes 0 to 3 stay unused, that of code 6 goes. The staves' own words take the normal notation.
TEST_F(OlderToolAndStaffRecordsTest, MeasureNotationCodesBecomeStaffStylesOverTheirMeasures) {
    auto holder = [](int16_t staff, int16_t measure, int16_t flags) {
        return DetailRecord(DetailTag::FrameHolder, staff, measure, {0, flags, 0, 0, 0}) +
               DetailRecord(DetailTag::FrameHolder, staff, measure, {0, 100, 0, 0, 0}, false, 1);
    };
    const Bytes staves = Record(OtherTag::StaffSpec, 1, {0, 0, 0x0C35, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                         Record(OtherTag::StaffSpec, 2, {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Bytes holders = holder(1, 1, 0x0041) + holder(1, 2, 0x0001) + holder(1, 3, 0x0005) + holder(1, 4, 0x0040) +
                          holder(2, 2, 0x0003);
    OpenFile(0x0500000E, staves, holders);

    const struct {
        int16_t id;
        const char16_t* name;
        uint16_t altFlag;
    } styles[] = {{1, u"Normal Notation", 0x9700},
                  {2, u"Slash Notation", 0x9101},
                  {3, u"Rhythmic Notation", 0x9102},
                  // 2009 marks the kinds 3 and 4 of styles that set the notation.
                  {4, u"One-Bar Repeat", 0x1103},
                  {5, u"Two-Bar Repeat", 0x1104}};
    for (const auto& expected : styles) {
        StaffStyle style;
        ASSERT_TRUE(style.Load(expected.id)) << expected.id;
        char16_t name[kStaffStyleNameLength + 1] = {};
        style.GetName(name, kStaffStyleNameLength + 1);
        EXPECT_EQ(std::u16string(name), expected.name);
        EXPECT_EQ(style.mask1, 0) << expected.id;
        EXPECT_EQ(style.mask2, StyleMask2::AltNotation) << expected.id;
        EXPECT_EQ(style.spec.altFlag, expected.altFlag) << expected.id;
    }
    EXPECT_FALSE(StaffStyle::Exists(6));

    auto assignments = [](int16_t staff) {
        std::vector<std::array<int32_t, 5>> out;
        StaffStyleAssign a;
        for (int i = 0; LoadStaffStyleAssign(staff, i, a); ++i)
            out.push_back({a.style, a.range.start.meas, a.range.start.pos, a.range.end.meas, a.range.end.pos});
        return out;
    };
    using A = std::vector<std::array<int32_t, 5>>;
    EXPECT_EQ(assignments(1), (A{{2, 1, 0, 2, kEndOfMeasure}, {5, 3, 0, 3, kEndOfMeasure}}));
    EXPECT_EQ(assignments(2), (A{{4, 2, 0, 2, kEndOfMeasure}}));

    // The holders keep their other flags.
    int16_t w[5] = {};
    for (auto [staff, measure, flags] : {std::array<int16_t, 3>{1, 1, 0x0040}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0x0040}}) {
        ASSERT_TRUE(LoadDetailInci(DetailTag::FrameHolder, staff, measure, 0, w));
        EXPECT_EQ(w[1], flags) << measure;
    }
    EXPECT_EQ(StaffSpec(1).altFlag, 0x9700);
    EXPECT_EQ(StaffSpec(2).altFlag, 0x9700);
}

// Without measures of the codes 4 to 6 the file ends with the four styles of the codes 0 to 3.
TEST_F(OlderToolAndStaffRecordsTest, UnusedStylesOfTheLaterCodesGo) {
    OpenFile(0x0500000E, Record(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (int16_t id = 1; id <= 4; ++id)
        EXPECT_TRUE(StaffStyle::Exists(id)) << id;
    EXPECT_FALSE(StaffStyle::Exists(5));
    EXPECT_FALSE(StaffStyle::Exists(6));
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
}

// 2000b7: a staff record of the oldest layout gets its lower repeat-dot bit from the upper one's and keeps its length,
// so that 2002 still widens it from its 36 bytes (the tablature number offset of byte 3 becomes its own field).
TEST_F(OlderToolAndStaffRecordsTest, TheRepeatDotBitOf2000KeepsTheStaffRecordForItsWidening) {
    OpenFile(0x05000006,
             Record(OtherTag::StaffSpec, 1, {0, 0x0100, 0, 0, 0, 0x0040, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, 1) * kOtherInciSize, kStaffSpecBytes);
    const StaffSpec spec(1);
    EXPECT_EQ(spec.flag & 0x8040, 0x8040);
    EXPECT_EQ(spec.vertTabNumOff, 256) << "widened from the record, not written over the defaults";
    EXPECT_EQ(spec.lineSpace, kStandardLineSpace);
}

namespace {

// An entry of an instrument-use list: the staff at a distance, over the whole piece.
Bytes ListEntry(int16_t list, int16_t staff, int16_t slot) {
    return OtherRecord(OtherTag::InstrumentUseList, list, {staff, 0, 0, 0, static_cast<int16_t>(-100 * slot), -1},
                       false, static_cast<int16_t>(2 * slot)) +
           OtherRecord(OtherTag::InstrumentUseList, list, {1, 0, 0, 0x7FFF, -1, 0x7FFF}, false,
                       static_cast<int16_t>(2 * slot + 1));
}

Bytes System(int16_t n, int16_t first, int16_t end, int16_t flags) {
    return Record(OtherTag::StaffSystemSpec, n, {0, 0, 0, -300, first, flags, end, 0, 10000, 100, 0, 96, 0, 0});
}

// A staff record of the 2010 layout (84 bytes) with its flag words at bytes 22 and 44.
Bytes Staff2010(int16_t staff, int16_t instflag, int16_t moreFlags) {
    std::vector<int16_t> w(42, 0);
    w[2] = static_cast<int16_t>(0xE700);
    w[8] = 5;
    w[11] = instflag;
    w[22] = moreFlags;
    return Record(OtherTag::StaffSpec, staff, w);
}

Bytes Group(int16_t list, int16_t group, int16_t staff, int16_t first, int16_t last) {
    Bytes out;
    std::array<int16_t, 20> w{};
    w[0] = w[1] = staff;
    w[16] = first;
    w[17] = last;
    for (int16_t i = 0; i < 4; ++i)
        out += DetailRecord(DetailTag::StaffGroup, list, group,
                            {w[5 * i], w[5 * i + 1], w[5 * i + 2], w[5 * i + 3], w[5 * i + 4]}, false, i);
    return out;
}

Bytes Measures(int16_t count) {
    Bytes out;
    for (int16_t m = 1; m <= count; ++m)
        out += Record(OtherTag::MeasureSpec, m, {240, 0, 4, 1024, 0, 0, 0, 0, 0x00F0, 0, 0, 0, 0});
    return out;
}

std::vector<std::array<int32_t, 3>> MeasureAssignments(int16_t staff) {
    std::vector<std::array<int32_t, 3>> out;
    StaffStyleAssign a;
    for (int i = 0; LoadStaffStyleAssign(staff, i, a); ++i)
        out.push_back({a.style, a.range.start.meas, a.range.end.meas});
    return out;
}

} // namespace

// 2010: system 1 leaves staff 2 out of its own list, system 2 is flagged as having a list but has none (every staff
// hidden), system 3 has no list of its own; list 9 lies after the last system. Staff 2 also carries the older hidden
// bit and holds music in measure 1. The hidden measures get the hide-staff style; the groups of a system list go with
// its list or into the score's list.
TEST_F(OlderToolAndStaffRecordsTest, StavesLeftOutOfSystemsAreHiddenByAStaffStyle) {
    const Bytes others =
        Staff2010(1, 0, 0) + Staff2010(2, 0x0004, 0) + ListEntry(0, 1, 0) + ListEntry(0, 2, 1) + ListEntry(1, 1, 0) +
        ListEntry(9, 1, 0) + System(1, 1, 3, 0x4000) + System(2, 3, 5, 0x4000) + System(3, 5, 0, 0) + Measures(4) +
        Record(OtherTag::PlaySpec, 1,
               {7, 101, 0x21, 0, 7, 101, 0x21, 0, 7, 101, 0x21, 0, 7, 101, 0x21, 0, 7, 101, 0x21, 0, 7, 101, 0x21, 0});
    const Bytes details = DetailRecord(DetailTag::FrameHolder, 2, 1, {0, 0, 100, 5, 0}) +
                          DetailRecord(DetailTag::FrameHolder, 2, 1, {0, 0, 0, 0, 0}, false, 1) + Group(1, 1, 1, 0, 0) +
                          Group(2, 3, 2, 0, 0) + Group(3, 2, 1, 0, 0);
    SetAskHiddenMusic(false);
    SetSkipHiddenMusic(false);
    OpenFile(0x0F000230, others, details);

    const int16_t hide = 1;
    StaffStyle style;
    ASSERT_TRUE(style.Load(hide));
    char16_t name[kStaffStyleNameLength + 1] = {};
    style.GetName(name, kStaffStyleNameLength + 1);
    EXPECT_EQ(std::u16string(name), u"Hide Staff");
    EXPECT_EQ(style.mask2, StyleMask2::HideMode);
    EXPECT_EQ(style.spec.moreFlags & 0xC000, 0x8000);
    using A = std::vector<std::array<int32_t, 3>>;
    EXPECT_EQ(MeasureAssignments(1), (A{{hide, 3, 4}}));
    EXPECT_EQ(MeasureAssignments(2), (A{{hide, 1, 4}}));
    EXPECT_TRUE(StaffSpec(2).flag & StaffFlag::HasStyles);
    // The style took the play record of staff 1, the first staff it is assigned to.
    SV_PlaySpec play;
    ASSERT_TRUE(play.Load(hide, true));
    EXPECT_EQ(play.GetRoute(0), 7);
    // The older hidden bit became the notation flags of 2011.
    EXPECT_EQ(StaffSpec(2).moreFlags & 0xC000, 0xC000);
    EXPECT_EQ(StaffSpec(2).instflag & 0x0004, 0);
    EXPECT_EQ(StaffSpec(1).moreFlags & 0xC000, 0);
    EXPECT_FALSE(IUListExists(9));
    // The groups of lists 1 and 2 moved to the score's list over their systems' measures (the second system ends with
    // the last measure); that of list 3 went with the list.
    int16_t w[5] = {};
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffGroup, 1, 1, 0));
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffGroup, 3, 2, 0));
    ASSERT_TRUE(LoadDetailInci(DetailTag::StaffGroup, 0, 1, 3, w));
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[2], 2);
    ASSERT_TRUE(LoadDetailInci(DetailTag::StaffGroup, 0, 2, 3, w));
    EXPECT_EQ(w[1], 3);
    EXPECT_EQ(w[2], 0x7FFF);
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffGroup, 2, 3, 0));
    // The pass after reading kept them on their systems and took the older own-list flag off the systems.
    EXPECT_FALSE(GetStaffGroupPassFlag());
    for (int16_t n = 1; n <= 3; ++n)
        EXPECT_FALSE(StaffSystemSpec(n).staveflag & 0x4000) << n;
}

// With the option to ask off and the option to leave hidden music on, nothing is hidden and no staff changes.
TEST_F(OlderToolAndStaffRecordsTest, HiddenMusicStaysAsItIsWhenTheOptionsSaySo) {
    const Bytes others = Staff2010(1, 0, 0) + Staff2010(2, 0, 0) + ListEntry(0, 1, 0) + ListEntry(0, 2, 1) +
                         ListEntry(1, 1, 0) + System(1, 1, 3, 0x4000) + System(2, 3, 0, 0);
    SetAskHiddenMusic(false);
    SetSkipHiddenMusic(true);
    OpenFile(0x0F000230, others);
    EXPECT_FALSE(StaffStyle::Exists(1));
    EXPECT_EQ(CountStaffStyleAssigns(2), 0);
    EXPECT_EQ(StaffSpec(2).moreFlags & 0xC000, 0);
}

// Asked once for the whole file; leaving the music as it is converts nothing.
TEST_F(OlderToolAndStaffRecordsTest, TheQuestionIsAskedOnceAndItsAnswerKeepsTheMusic) {
    static int asked = 0;
    asked = 0;
    const HiddenMusicAsker before = SetHiddenMusicAsker([] {
        ++asked;
        SetHiddenMusicAnswer(true);
    });
    const Bytes others = Staff2010(1, 0, 0) + Staff2010(2, 0, 0) + Staff2010(3, 0, 0) + ListEntry(0, 1, 0) +
                         ListEntry(0, 2, 1) + ListEntry(0, 3, 2) + ListEntry(1, 1, 0) + System(1, 1, 3, 0x4000) +
                         System(2, 3, 0, 0);
    SetAskHiddenMusic(true);
    OpenFile(0x0F000230, others);
    SetHiddenMusicAsker(before);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CountStaffStyleAssigns(2), 0);
    EXPECT_EQ(CountStaffStyleAssigns(3), 0);
}

// 2005: the playback lists become play records: the routes in entry order, each entry playing when the first bit of
// its pair is set (the pairs 0x5055 of a staff that plays) and solo with the second.
TEST_F(OlderToolAndStaffRecordsTest, PlaybackListsBecomePlayRecords) {
    const Bytes lists = Record(OtherTag::PlaySpec, 1, {1, 2, 3, 4, 5, 6, 0x5055 | 0x0008}) +
                        Record(OtherTag::PlaySpec, 2, {0, 0, 0, 0, 0, 0, 0});
    OpenFile(0x0A000000, lists);
    SV_PlaySpec spec;
    ASSERT_TRUE(spec.Load(1, false));
    for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry) {
        EXPECT_EQ(spec.GetRoute(entry), entry + 1) << entry;
        EXPECT_TRUE(spec.IsPlaying(entry)) << entry;
        EXPECT_EQ(spec.IsSolo(entry), entry == 1) << entry;
    }
    ASSERT_TRUE(spec.Load(2, false));
    for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry)
        EXPECT_FALSE(spec.IsPlaying(entry)) << entry;
}
