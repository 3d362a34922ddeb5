// The layout records of 1997 to 2004 as older files hold them: name positions, instrument-use lists, measure
// records, frames shared by several cells, system margins and page-format options measured from the top staff, the
// parts' page format and the text accidentals; each file opens through the upgrade and its records are checked.

#include "Mensor/File/Upgrade/UpgradeLayoutRecords.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeLayoutRecordsTest : public OlderFilesTest {
protected:
    int OpenOlder(uint32_t version, const Bytes& others, const Bytes& details = "") {
        return Open(OlderScoreFile({version, version, version}, Container::Zlib, others, details));
    }
    static Words12 Option(int16_t record) {
        Words12 w{};
        LoadOtherInci(record, kOptions, 0, w.data());
        return w;
    }
    static std::vector<int16_t> Measure(int m) {
        std::vector<int16_t> w(kUpgradeMeasureSpecWords);
        EXPECT_TRUE(LoadMeasureSpecForUpgrade(m, w.data())) << m;
        return w;
    }
};

// An older measure record: its first twelve bytes.
Bytes MeasureRecord(int16_t measure, const Words12& words) {
    return OtherRecord(OtherTag::MeasureSpec, measure, words);
}

// A 32-bit value as two words, low word first (the current instrument-use entries).
std::array<int16_t, 2> Low(int32_t v) {
    return {static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
}

// Instrument-use entry incidents of the current layout: the staff at its distance over the whole score.
std::vector<Words12> Entry(int16_t staff, int32_t distance) {
    const auto d = Low(distance);
    return {Words12{staff, 0, 0, 0, d[0], d[1]}, Words12{1, 0, 0, 0x7FFF, -1, 0x7FFF}};
}
Bytes EntryRecords(int16_t list, int16_t index, int16_t staff, int32_t distance) {
    const std::vector<Words12> e = Entry(staff, distance);
    return OtherRecord(OtherTag::InstrumentUseList, list, e[0], false, static_cast<int16_t>(2 * index)) +
           OtherRecord(OtherTag::InstrumentUseList, list, e[1], false, static_cast<int16_t>(2 * index + 1));
}

} // namespace

// 1997: the staves' name positions and the default records take the newer flag word; the group names' positions
// come from option record 93 split into 93 and 94, or from their defaults.
TEST_F(UpgradeLayoutRecordsTest, NamePositionsTakeTheNewerFlagWord) {
    const Bytes others = OtherRecord(OtherTag::StaffFullNamePos, 1, {10, 20, 3, 12, 1, 0x0006}) +
                         OtherRecord(OtherTag::StaffAbbrvNamePos, 2, {-5, 7, 0, 0, 0, 0x0003}) +
                         OtherRecord(OptionRecord(18), kOptions, {1, 2, 3, 4, 5, 0x0001}) +
                         OtherRecord(OptionRecord(93), kOptions, {-30, 4, -40, 6, 0x000E, 0});
    ASSERT_EQ(OpenOlder(0x03700209, others), 0);
    EXPECT_EQ(Incidents(OtherTag::StaffFullNamePos, 1),
              (std::vector<Words12>{{10, 20, 0, 0, 0, static_cast<int16_t>(0x8000 | 2 | 2 << 4 | 0x0008)}}));
    EXPECT_EQ(Incidents(OtherTag::StaffAbbrvNamePos, 2),
              (std::vector<Words12>{{-5, 7, 0, 0, 0, static_cast<int16_t>(0x8000 | 3 | 2 << 4)}}));
    EXPECT_EQ(Option(OptionRecord(18)), (Words12{1, 2, 0, 0, 0, static_cast<int16_t>(0x8000 | 1 | 1 << 4)}));
    // Old bits 0-1 = 2 for record 93, bits 2-3 = 3 for 94.
    EXPECT_EQ(Option(OptionRecord(93)), (Words12{-30, 4, static_cast<int16_t>(0x8000 | 2 | 2 << 3)}));
    EXPECT_EQ(Option(OptionRecord(94)), (Words12{-40, 6, static_cast<int16_t>(0x8000 | 3 | 2 << 3)}));

    SetCurrentDocument(document);
    ASSERT_EQ(OpenOlder(0x03700209, ""), 0);
    const Words12 defaults{-72, 0, static_cast<int16_t>(0x8000 | 1 | 1 << 3)};
    EXPECT_EQ(Option(OptionRecord(93)), defaults);
    EXPECT_EQ(Option(OptionRecord(94)), defaults);
}

// 1999: the older lists become entries over the whole score; 2001 measures every list from its top staff.
TEST_F(UpgradeLayoutRecordsTest, OlderInstrumentUseListsBecomeEntriesFromTheTopStaff) {
    const Bytes others = OtherRecord(OtherTag::OldInstrumentUseList, 0, {1, 0, 0, 0, -1, -300}) +
                         OtherRecord(OtherTag::OldInstrumentUseList, 0, {2, 0, 0, 0, -1, -600}, false, 1) +
                         OtherRecord(OtherTag::OldInstrumentUseList, 3, {2, 0, 0, 0, 0, 12});
    ASSERT_EQ(OpenOlder(0x05000002, others), 0);
    std::vector<Words12> list0 = Entry(1, 0), second = Entry(2, -300);
    list0.insert(list0.end(), second.begin(), second.end());
    EXPECT_EQ(Incidents(OtherTag::InstrumentUseList, 0), list0);
    EXPECT_EQ(Incidents(OtherTag::InstrumentUseList, 3), Entry(2, 0));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldInstrumentUseList, 0), 0);
}

// 2001: system 1 adds the top staff's distance (scaled by its resize) to its top margin; the others keep their
// older margin as the space between systems and take the distance of their own list's top staff.
TEST_F(UpgradeLayoutRecordsTest, SystemMarginsAndPageFormatAreMeasuredFromTheTopStaff) {
    Bytes others = EntryRecords(0, 0, 1, -100) + EntryRecords(0, 1, 2, -400) + EntryRecords(2, 0, 1, -60);
    const auto system = [&](int16_t n, int16_t top, int16_t flags, int16_t percent) {
        const int16_t w[18] = {top, 1, 2, 3, 5, flags, 9, 0, 0, percent, 77};
        for (int16_t i = 0; i < 3; ++i) {
            Words12 inci{};
            std::copy(w + 6 * i, w + 6 * i + 6, inci.begin());
            others += OtherRecord(OtherTag::StaffSystemSpec, n, inci, false, i);
        }
    };
    system(1, -50, 0x0002, 50);
    system(2, -20, 0, 100);
    others += OtherRecord(OptionRecord(15), kOptions, {0, 1, 0, 0, 7, 8}) +
              OtherRecord(OptionRecord(16), kOptions, {0, 0, 0, 0, 0, 5}) +
              OtherRecord(OptionRecord(17), kOptions, {10, 20, 0, 0, 6, 0}) +
              OtherRecord(OptionRecord(27), kOptions, {0, 0, 75, -8, 0, 0}) +
              OtherRecord(OptionRecord(30), kOptions, {3, 0, 0, 0, 0, 0}) +
              OtherRecord(OptionRecord(31), kOptions, {4, 6, 0, 0, 0, 0});
    ui->Clear();
    ASSERT_EQ(OpenOlder(0x06000001, others), 0);
    auto systemWords = [](int16_t n) {
        int16_t w[14] = {};
        LoadOtherWords(OtherTag::StaffSystemSpec, static_cast<uint16_t>(n), w, 14);
        return std::array<int16_t, 3>{w[0], w[9], w[10]}; // top, percent, space between systems
    };
    EXPECT_EQ(systemWords(1), (std::array<int16_t, 3>{-100, 50, 0}));
    EXPECT_EQ(systemWords(2), (std::array<int16_t, 3>{-60, 100, -20}));
    std::vector<Words12> list0 = Entry(1, 0), second = Entry(2, -300);
    list0.insert(list0.end(), second.begin(), second.end());
    EXPECT_EQ(Incidents(OtherTag::InstrumentUseList, 0), list0);
    EXPECT_EQ(Incidents(OtherTag::InstrumentUseList, 2), Entry(1, 0));
    // The page-format words with the score list's top staff at -100.
    EXPECT_EQ(Option(OptionRecord(15))[4], 4);
    EXPECT_EQ(Option(OptionRecord(15))[5], 0);
    EXPECT_EQ(Option(OptionRecord(17))[0], 10 - 100 + 4);
    EXPECT_EQ(Option(OptionRecord(17))[1], 26);
    EXPECT_EQ(Option(OptionRecord(16))[5], 8);
    EXPECT_EQ(Option(OptionRecord(31))[0], -100);
    EXPECT_EQ(Option(OptionRecord(27))[5], 1);
    EXPECT_TRUE(ui->messages.empty());

    // A beta file of 2001 keeps its margins and is told to check them.
    SetCurrentDocument(document);
    ui->Clear();
    ASSERT_EQ(OpenOlder(0x06000100, EntryRecords(0, 0, 1, -100)), 0);
    EXPECT_EQ(Incidents(OtherTag::InstrumentUseList, 0), Entry(1, -100));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"Please check your values in Page Format for Score."), std::u16string::npos);
    EXPECT_EQ(ui->messages[0].type & 0xFFu, 0x40u);
}

// Record 27 takes word 4 when record 16's older word 5 was set (the open path's option values share that word
// with record 30, so it is followed here record by record).
TEST_F(UpgradeLayoutRecordsTest, PageFormatRecord27FollowsRecord16) {
    for (int16_t v : {0, 5}) {
        ScoreRecords r;
        r.Other(OptionRecord(16), kOptions, 0, {0, 0, 0, 0, 0, v}).Other(OptionRecord(27), kOptions, 0, {});
        ASSERT_TRUE(r.ok);
        ConvertPageFormatOptions();
        EXPECT_EQ(Option(OptionRecord(27)), (Words12{0, 0, 0, 0, static_cast<int16_t>(v != 0), 1})) << v;
        EXPECT_FALSE(OtherInciExists(OptionRecord(31), kOptions, 0)) << "a missing record stays missing";
    }
}

// 2000: the measure records grow from their twelve bytes, the older flags of OldMeasureSpec folded in; 2004 marks
// the measures whose bar kinds need it with 0x8000.
TEST_F(UpgradeLayoutRecordsTest, MeasureRecordsOf2000AndTheirFlagOf2004) {
    const Bytes others = MeasureRecord(1, {600, 1, 2, 3, 4, 0x0020}) + MeasureRecord(2, {500, 0, 0, 0, 0x0001, 0}) +
                         OtherRecord(OtherTag::OldMeasureSpec, 1, {0, 0, 33, 44, 0x00C3, 0});
    ASSERT_EQ(OpenOlder(0x05000004, others), 0);
    const std::vector<int16_t> m1 = Measure(1), m2 = Measure(2);
    EXPECT_EQ(std::vector<int16_t>(m1.begin() + 6, m1.begin() + 12), (std::vector<int16_t>{33, 44, 0x03F7, 0, 0, 0}));
    EXPECT_EQ(std::vector<int16_t>(m2.begin() + 6, m2.begin() + 12), (std::vector<int16_t>{0, 0, 0x00F0, 0, 0, 0}));
    EXPECT_EQ(m1[4], static_cast<int16_t>(0x8000 | 4)) << "bar kind 0x20 takes 0x8000";
    EXPECT_EQ(m2[4], 0x0001);
    EXPECT_FALSE(OtherInciExists(OtherTag::OldMeasureSpec, 1, 0));

    // 2004 alone: 0x20, 0x40, 0x50 or bit 0x04 of bytes 10-13.
    const struct {
        int16_t flags;
        bool marked;
    } cases[] = {{0x0020, true}, {0x0040, true}, {0x0050, true}, {0x0004, true}, {0x0010, false}, {0x0030, false}};
    Bytes measures;
    for (int i = 0; i < 6; ++i)
        for (int16_t inci = 0; inci < 2; ++inci)
            measures += OtherRecord(OtherTag::MeasureSpec, static_cast<int16_t>(i + 1),
                                    inci == 0 ? Words12{600, 0, 0, 0, 0, cases[i].flags} : Words12{}, false, inci);
    SetCurrentDocument(document);
    ASSERT_EQ(OpenOlder(0x0900000C, measures), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((Measure(i + 1)[4] & 0x8000) != 0, cases[i].marked) << cases[i].flags;
}

// 2000: three cells sharing frame 7 end with frame 7 and two copies (same entries); a shared frame with
// attributes gives its copies the attributes and the holders the flag, and the first cell gives them up.
TEST_F(UpgradeLayoutRecordsTest, SharedFramesAreUnshared) {
    const auto holder = [](int16_t staff, int16_t measure, Words10 first) {
        return DetailRecord(DetailTag::FrameHolder, staff, measure, first) +
               DetailRecord(DetailTag::FrameHolder, staff, measure, {0, 80, 0, 0, 0}, false, 1);
    };
    const Bytes details = holder(1, 1, {0, 0, 7, 0, 0}) + holder(2, 1, {0, 0, 7, 9, 0}) +
                          holder(1, 2, {0, 0, 0, 7, 0}) + holder(3, 3, {0, 0, 9, 0, 0});
    const Bytes others = OtherRecord(OtherTag::Frame, 7, {0, 100, 0, 104, 0, 0}) +
                         OtherRecord(OtherTag::Frame, 9, {0, 200, 0, 201, 0, 0}) +
                         OtherRecord(OtherTag::FrameAttributes, 9, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(OpenOlder(0x05000204, others, details), 0);
    // The current holder: clef, flags, percent, then the four layers' frames.
    auto held = [](uint16_t staff, uint16_t measure) {
        int16_t w[10] = {};
        LoadDetailIncis(DetailTag::FrameHolder, staff, measure, 0, 2, w);
        return std::array<int16_t, 5>{w[1], w[3], w[4], w[5], w[6]};
    };
    // Frame 7: cells (1,1), (2,1) layer 1, (1,2) layer 2 in frame-number order of their holders; frames 1 and 2 new.
    // Frame 9: cells (2,1) layer 2 and (3,3); the copy is frame 3.
    EXPECT_EQ(held(1, 1), (std::array<int16_t, 5>{0, 7, 0, 0, 0}));
    EXPECT_EQ(held(1, 2), (std::array<int16_t, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(held(2, 1), (std::array<int16_t, 5>{0, 2, 9, 0, 0}));
    EXPECT_EQ(held(3, 3), (std::array<int16_t, 5>{0x0040, 3, 0, 0, 0}));
    for (uint16_t frame : {1, 2})
        EXPECT_EQ(Incidents(OtherTag::Frame, frame), Incidents(OtherTag::Frame, 7)) << frame;
    EXPECT_EQ(Incidents(OtherTag::Frame, 3), Incidents(OtherTag::Frame, 9));
    // Every cell of frame 9 had the flag: the first cell gives it up with the shared frame's attributes.
    EXPECT_FALSE(OtherInciExists(OtherTag::FrameAttributes, 9, 0));
    EXPECT_EQ(Incidents(OtherTag::FrameAttributes, 3), (std::vector<Words12>{{1, 2, 3, 4, 5, 6}}));
}

// 2001: the parts' page format grows from 90 to 100 bytes; a shorter record reads zeros beyond it.
TEST_F(UpgradeLayoutRecordsTest, PartsPageFormatGrows) {
    unsigned char old91[84];
    for (int i = 0; i < 84; i += 2) {
        const int16_t v = static_cast<int16_t>(i + 1000);
        std::memcpy(old91 + i, &v, 2);
    }
    Bytes others = EntryRecords(0, 0, 1, -50);
    for (int16_t i = 0; i < 7; ++i) {
        Words12 w{};
        std::memcpy(w.data(), old91 + 12 * i, 12);
        others += OtherRecord(OptionRecord(91), kOptions, w, false, i);
    }
    ASSERT_EQ(OpenOlder(0x06000102, others), 0);
    unsigned char n[100] = {};
    ASSERT_EQ(LoadOtherMultiInci(OptionRecord(91), kOptions, 0, n, sizeof n), 100);
    auto at = [&](int byte) {
        int16_t v;
        std::memcpy(&v, n + byte, 2);
        return v;
    };
    auto o = [](int byte) { return static_cast<int16_t>(byte < 84 ? byte + 1000 : 0); };
    EXPECT_EQ(std::memcmp(n, old91, 26), 0);
    const std::vector<int16_t> fields = {at(26), at(28), at(30), at(32), at(34), at(36),
                                         at(38), at(40), at(42), at(44), at(46), at(48)};
    EXPECT_EQ(fields,
              (std::vector<int16_t>{-50, o(28), o(30), o(32), o(26), o(34), 1, 1, static_cast<int16_t>(o(10) + o(36)),
                                    static_cast<int16_t>(o(38) + o(26) - 50), static_cast<int16_t>(o(40) + o(28)), 0}));
    EXPECT_EQ(at(50), o(42));
    EXPECT_EQ(at(90), o(82));
    for (int byte = 92; byte < 100; byte += 2)
        EXPECT_EQ(at(byte), 0) << byte;
}

// 2001: the text accidentals' entries grow from 17 to 18 bytes, the halves of their 32-bit fields exchanged; a
// document without them gets the five default entries.
TEST_F(UpgradeLayoutRecordsTest, TextAccidentalEntriesGrow) {
    unsigned char old92[96] = {};
    for (int e = 0; e < 5; ++e) {
        unsigned char* o = old92 + 17 * e;
        const int16_t words[8] = {1, 2, 3, 4, 5, static_cast<int16_t>(6 + e), 12, 0};
        std::memcpy(o, words, 16);
        o[16] = static_cast<unsigned char>(e == 0 ? 0xDC : 'a' + e);
    }
    ScoreRecords r;
    for (int16_t i = 0; i < 8; ++i) {
        Words12 w{};
        std::memcpy(w.data(), old92 + 12 * i, 12);
        r.Other(OptionRecord(92), kOptions, i, w);
    }
    ASSERT_TRUE(r.ok);
    ConvertTextAccidentalRecord92();
    InsertSymbolEntry18 entries[kInsertSymbolEntries];
    ASSERT_EQ(LoadInsertSymbolInfoList18(entries, kInsertSymbolEntries), 90);
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(std::vector<int16_t>(entries[e].values, entries[e].values + 5), (std::vector<int16_t>{2, 1, 4, 3, 5}))
            << e;
        EXPECT_EQ((std::vector<int>{entries[e].font.font, entries[e].font.size, entries[e].font.efx}),
                  (std::vector<int>{6 + e, 12, 0}));
        EXPECT_EQ(entries[e].character, e == 0 ? 0xDC : 'a' + e);
        // The character byte widened with its sign.
        EXPECT_EQ(entries[e].unused, e == 0 ? 0xFF : 0) << e;
    }

    DeleteInsertSymbolInfoList();
    ConvertTextAccidentalRecord92();
    InsertSymbolInfoList defaults;
    defaults.SetDefaults();
    ASSERT_EQ(LoadInsertSymbolInfoList18(entries, kInsertSymbolEntries), 90);
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(entries[e].character, defaults.entries[e].character) << e;
        EXPECT_EQ(entries[e].font.size, defaults.entries[e].font.size) << e;
        EXPECT_EQ(std::vector<int16_t>(entries[e].values, entries[e].values + 5),
                  std::vector<int16_t>(defaults.entries[e].values, defaults.entries[e].values + 5))
            << e;
    }
}
