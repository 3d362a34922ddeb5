// The plug-in support library's own rules, in a process without a host: its calls to the host answer their
// defaults, so what is checked is what the library does itself.

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkPageList.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/Support/PdkString.h"
#include "Scv/PlugIns/Support/PdkSystemList.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace pdk;

TEST(PdkString, OneBasedOperationsClampTheirArguments) {
    CPdkString abc("abc");
    // Positions count from 1, so 0 is already out of range.
    EXPECT_EQ(abc[0], 'a') << "an index out of range names the first byte";
    CPdkString empty;
    // Reading has a side effect here: the string holds one space afterwards, and the comparison
    // that follows sees it.
    EXPECT_EQ(empty[3], ' ');
    EXPECT_EQ(empty, CPdkString(" ")) << "an empty string is given a space first";

    struct DeleteCase {
        int32_t index, count;
        const char* left;
    };
    // A count past the end is cut to what is there, so {2, 10} leaves "a". A start outside 1 to 4
    // deletes nothing, and neither does a count of 0.
    for (const DeleteCase& c :
         {DeleteCase{2, 10, "a"}, DeleteCase{5, 1, "abcd"}, DeleteCase{0, 2, "abcd"}, DeleteCase{2, 0, "abcd"}}) {
        CPdkString s("abcd");
        s.Delete(c.index, c.count);
        EXPECT_EQ(s, CPdkString(c.left)) << c.index << "," << c.count;
    }
    const CPdkString abcd("abcd");
    // Copy moves a start of 0 up to 1 and takes two characters, whereas Delete with the same start
    // does nothing. The two cannot share one range check.
    EXPECT_EQ(abcd.Copy(0, 2), CPdkString("ab"));
    EXPECT_EQ(abcd.Copy(3, 10), CPdkString("cd"));
    EXPECT_EQ(abcd.Copy(5, 1), CPdkString(""));
    EXPECT_EQ(abcd.Pos("cd"), 3);
    // Since positions begin at 1, 0 is free to mean "not found".
    EXPECT_EQ(abcd.Pos("x"), 0);
    EXPECT_EQ(CPdkString("  a b  ").Trim(), CPdkString("a b"));
    EXPECT_EQ(CPdkString("   ").Trim(), CPdkString(""));
    EXPECT_EQ(CPdkString("\ta ").Trim(), CPdkString("\ta")) << "tabs stay";
    // Digits are read up to the first other character. The second argument is the answer when the
    // text does not begin with a number, so 7 here does not mean that a 7 was read.
    EXPECT_EQ(ToLong("12x", 7), 12);
    EXPECT_EQ(ToLong("", 7), 7);
    EXPECT_EQ(ToLong("x", 7), 7);
    EXPECT_EQ(CPdkString("abc").CompareNoCase("ABC"), 0);
    CPdkString inserted("ad");
    // The text goes in before the position given: position 2 of "ad" is the "d". A position below
    // 1 is moved to the front, as the -3 further down shows.
    inserted.Insert("bc", 2);
    EXPECT_EQ(inserted, CPdkString("abcd"));
    inserted.Insert(">", -3);
    EXPECT_EQ(inserted, CPdkString(">abcd"));
    EXPECT_EQ(FromLong(-42), CPdkString("-42"));
}

TEST(PdkRecords, VersionsFollowTheTagAndTheBufferSize) {
    // The size of the caller's buffer tells which layout of the record it knows, and the version
    // is corrected to that layout. It can move down, as for 66 bytes, or up, as where 26 bytes
    // turn 0x09000000 into 0x0A000000. Sizes that match no layout, such as 0 and 70, leave the
    // version as given.
    struct Case {
        uint32_t tag;
        int32_t size;
        uint32_t given, expected;
    };
    const Case cases[] = {
        {FourCC('S', 'O', 'I', 'S'), 66, 0x0F000200, 0x05000000},
        {FourCC('S', 'O', 'I', 'S'), 102, 0x0F000200, 0x08000000},
        {FourCC('S', 'O', 'M', 'S'), 26, 0x09000000, 0x0A000000},
        {FourCC('S', 'O', 'M', 'S'), 26, 0x0F000200, 0x0F000200},
        {FourCC('S', 'O', 'M', 'S'), 24, 0x0F000200, 0x09000000},
        {0x4F025353, 24, 0x05000000, 0x06000000},
        {FourCC('S', 'O', 'S', 'S'), 22, 0x0F000200, 0x05000000},
        {FourCC('S', 'O', 'T', 'X'), 48, 0x0F000200, 0x08000000},
        {FourCC('S', 'O', 'T', 'X'), 26, 0x08000000, 0x09000000},
        {FourCC('S', 'D', 'G', 'F'), 12, 0x0F000200, 0x08000000},
        {FourCC('o', 't', 'D', 'O'), 34, 0x0F000200, 0x0F000200},
        {FourCC('S', 'O', 'I', 'S'), 0, 0x0F000200, 0x0F000200},
        {FourCC('S', 'O', 'I', 'S'), 70, 0x0F000200, 0x0F000200},
    };
    for (const Case& c : cases) {
        // The version is corrected in place, so each row works on a copy and keeps its given
        // value.
        uint32_t version = c.given;
        HandleMensorVersion(c.tag, c.size, version);
        EXPECT_EQ(version, c.expected) << TagToText(c.tag) << " " << c.size;
    }
}

TEST(PdkRecords, PreferenceTagsAreServedFromTheOlderIncidents) {
    uint32_t older = 0;
    int32_t count = 0;
    int16_t first = 0;
    // Instances count from 1 and the older incidents from 0, so instance 3 is served by one
    // incident, number 2.
    mapPrefTag(FourCC('p', 'f', 'S', 'N'), 3, &older, &count, &first);
    EXPECT_EQ(older, OlderOthersTag('4', '0'));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(first, 2);
    mapPrefTag(FourCC('p', 'f', 'S', 'N'), 129, &older, &count, &first);
    // The 0 in older is the sign that no mapping applies. A caller has to test it before using the
    // count and the first incident.
    EXPECT_EQ(older, 0u) << "an instance outside the range is forwarded as it is";
    mapPrefTag(FourCC('p', 'f', 'G', 'G'), 5, &older, &count, &first);
    // This preference is spread over eleven incidents beginning at 0, although instance 5 was
    // asked for: the first incident need not follow from the instance.
    EXPECT_EQ(count, 11);
    EXPECT_EQ(first, 0);

    PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
    int32_t rows = 0;
    ASSERT_TRUE(mapPrefStruct(FourCC('p', 'f', 'P', 'L'), 0, &table, &rows));
    int32_t size = 0;
    // With no buffer the call writes no fields and still reports the size in bytes, so a caller
    // can ask for the size first and allocate after.
    EXPECT_EQ(LoadPrefsFromMap(nullptr, &size, table, rows), 1);
    EXPECT_EQ(size, 14);
    EXPECT_TRUE(mapPrefStruct(FourCC('p', 'f', 'P', 'F'), 0, &table, &rows));
    EXPECT_FALSE(mapPrefStruct(FourCC('p', 'f', 'P', 'F'), 1, &table, &rows)) << "instance 1 is a run of incidents";
    const struct {
        uint32_t tag;
        int32_t bytes;
    } sizes[] = {{FourCC('p', 'f', 'D', 'P'), 76},
                 {FourCC('p', 'f', 'M', 'S'), 104},
                 {FourCC('p', 'f', 'S', 'S'), 96},
                 {FourCC('p', 'f', 'E', 'X'), 50}};
    for (const auto& s : sizes) {
        ASSERT_TRUE(mapPrefStruct(s.tag, 0, &table, &rows));
        LoadPrefsFromMap(nullptr, &size, table, rows);
        EXPECT_EQ(size, s.bytes) << TagToText(s.tag);
    }

    // The first argument is the high half under kHighFirst and the low half under kLowFirst: 1 and
    // 2 give 0x00010002 or 0x00020001. A conversion that is neither answers 0.
    EXPECT_EQ(makePrefsFourbytes(0x0001, 0x0002, kHighFirst), 0x00010002);
    EXPECT_EQ(makePrefsFourbytes(0x0001, 0x0002, kLowFirst), 0x00020001);
    EXPECT_EQ(makePrefsFourbytes(0x0001, 0x0002, kPlain), 0);
    // Both start at a value the split cannot produce. kLowFirst then puts the low half of
    // 0x00030004 into a and the high half into b, the reverse of the joining above.
    int16_t a = 7, b = 7;
    makePrefsTwobytes(0x00030004, &a, &b, kLowFirst);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 3);
    makePrefsTwobytes(0x00030004, &a, &b, kPlain);
    EXPECT_EQ(a, 4) << "another conversion writes nothing";
}

TEST(PdkRecords, PreferenceFieldsOfAbsentIncidentsReadCleared) {
    // Without a host every older incident reads as zeros: each field of a mapped preference is then 0, but an
    // inverted flag, which reads as set; every row is written however many share an incident.
    for (const uint32_t tag : {FourCC('p', 'f', 'M', 'S'), FourCC('p', 'f', 'S', 'S'), FourCC('p', 'f', 'D', 'P')}) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        int32_t rows = 0;
        ASSERT_TRUE(mapPrefStruct(tag, 0, &table, &rows));
        // The largest of the three preferences takes 104 bytes, so 128 hold any of them. A larger
        // one added to the list needs a larger buffer, because the load fills it before the size
        // is checked.
        unsigned char bytes[128];
        // Zeros are the expected result, so the buffer must not start with them: a field left
        // unwritten would read as 0xABAB.
        std::memset(bytes, 0xAB, sizeof bytes);
        int32_t size = 0;
        ASSERT_EQ(LoadPrefsFromMap(bytes, &size, table, rows), 1);
        ASSERT_LE(size, static_cast<int32_t>(sizeof bytes));
        for (int32_t i = 0; i < rows; ++i) {
            const PREFERENCE_LOCATION_MAPRECORD& row = table[i];
            int32_t value = 0;
            // A row is a field of four bytes or of two. The bytes are copied out because an offset
            // in a byte buffer need not be aligned for an integer. The short one passes through an
            // int16_t to keep its sign.
            if (row.size == 4) {
                std::memcpy(&value, bytes + row.offset, 4);
            } else {
                int16_t word = 0;
                std::memcpy(&word, bytes + row.offset, 2);
                value = word;
            }
            EXPECT_EQ(value, row.conversion == kInverted ? 1 : 0) << TagToText(tag) << " row " << i;
            EXPECT_EQ(row.done, 1) << TagToText(tag) << " row " << i;
        }
        EXPECT_EQ(SavePrefsFromMap(bytes, size, table, rows), 1);
        // Even if every row were a two-byte field, the rows would need 2 * rows bytes. One byte
        // less cannot hold them, and the save answers 0.
        EXPECT_EQ(SavePrefsFromMap(bytes, 2 * rows - 1, table, rows), 0) << "a buffer too short for the rows";
    }
}

TEST(PdkRecords, CleanedEntriesHaveUniqueNoteIdsAndAtLeastOneSlot) {
    EXENTRY entries[2] = {};
    entries[0].noteCount = 3;
    // One id twice and one missing. The highest in use is 2, so the new ones are 3 and 4: the
    // first note gives up the shared 2, the second keeps it, and the third gets 4 for its 0.
    const int16_t ids[] = {2, 2, 0};
    for (int k = 0; k < 3; ++k) {
        entries[0].notes[k].noteId = ids[k];
        entries[0].notes[k].flags = 0x80000000;
    }
    entries[0].notes[5].noteId = 9; // beyond the note count
    entries[1].noteCount = 0;
    CleanEntries(entries, 2);
    // The records are packed: their fields are read by value.
    const auto id = [&](int e, int k) { return static_cast<int>(entries[e].notes[k].noteId); };
    const auto flags = [&](int e, int k) { return static_cast<uint32_t>(entries[e].notes[k].flags); };
    EXPECT_EQ(id(0, 0), 3);
    EXPECT_EQ(id(0, 1), 2);
    EXPECT_EQ(id(0, 2), 4);
    // The new id is also written into the flags, 3 << 16 = 0x00030000, and the top bit set before
    // the call survives. Changing an id without its copy here would leave the two at odds.
    EXPECT_EQ(flags(0, 0), 0x80030000u) << "the id in flag bits 16-20";
    EXPECT_EQ(id(0, 5), 0) << "unused slots cleared";
    // An entry of no notes is raised to one slot, whose flags hold the top bit alone. The entry
    // itself gets bit 0x01000000.
    EXPECT_EQ(static_cast<int>(entries[1].noteCount), 1);
    EXPECT_EQ(flags(1, 0), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(entries[1].flags) & 0x01000000u, 0x01000000u);
}

TEST(PdkTyped, TextAndNumberUtilities) {
    // Three cases in one text: a complete command is removed up to its closing bracket, a newline
    // turns into a space, and a command without a closing bracket is removed to the end of the
    // text.
    char text[] = "^font(Times)Hi\nthere^size(12";
    StripCaretCommands(text);
    EXPECT_STREQ(text, "Hi there");
    // The low half comes first, but each half keeps its high byte first: 0x4744 is "GD" and 0x7066
    // is "pf".
    EXPECT_STREQ(TagToText(0x70664744), "GDpf");
    EXPECT_STREQ(EscapeAmpersands("A&B"), "A&&B");
    const struct {
        // Count times unit is n again, as in 5 * 1024 = 5120. The unit is the largest power of two
        // that divides n, but 4096 gives 2 x 2048, not 1 x 4096, so it stops at 2048.
        int32_t n, count, unit;
    } splits[] = {{3072, 3, 1024}, {6144, 3, 2048}, {5120, 5, 1024}, {1024, 1, 1024}, {4096, 2, 2048}};
    for (const auto& s : splits) {
        int32_t count = 0, unit = 0;
        SplitIntoPowerOfTwo(s.n, &count, &unit);
        EXPECT_EQ(count, s.count) << s.n;
        EXPECT_EQ(unit, s.unit) << s.n;
    }
    // No power of two is at most 0, so 0 is the answer for it. For 1536 the next power, 2048, is
    // already too large.
    EXPECT_EQ(PowerOfTwoAtMost(0), 0);
    EXPECT_EQ(PowerOfTwoAtMost(1536), 1024);
    // 7 is 4 + 2 + 1, three powers of two, and the answer counts those beyond the first.
    EXPECT_EQ(ExtraPowerOfTwoParts(7), 2);
    EXPECT_FALSE(IsFeatureAvailable(0xFCB049F6)) << "generation 2004";
    EXPECT_TRUE(IsFeatureAvailable(0xFCB049F9));
    // A duration of 0 would be useless to a caller that divides by it or steps through a measure.
    // The 4096 that replaces it is four quarters of 1024.
    EXPECT_EQ(GetMeasureDurationOr4096(1, 1), 4096) << "without a host the measure answers 0";
}

TEST(PdkHost, WithoutAHostCallsAnswerTheirDefaults) {
    EXPECT_EQ(GetScorvoHandle(), nullptr);
    EXPECT_EQ(SX_GetMaxLayers(kLibraryVersion), 4);
    EXPECT_EQ(SX_GetTextEncoding(kLibraryVersion), -2);
    EXPECT_EQ(SX_GetCurrentPartID(kLibraryVersion), -1);
    EXPECT_STREQ(SX_GetPartName(0, kLibraryVersion), " ");
    EXPECT_EQ(SX_GetMeasureMetrics(1, 1, nullptr, 0, kLibraryVersion), 0);
    EXPECT_EQ(SX_CopyCutMusic(nullptr, 0, kLibraryVersion), 0);
    // Two starts and three ends: the third end does not reach the host and answers 1.
    SX_StartScorvoEdit("a", kLibraryVersion);
    SX_StartScorvoEdit("b", kLibraryVersion);
    // Starts nest and are counted, so each needs its own end. The count is the library's own and
    // works without a host.
    EXPECT_EQ(OpenEditCount(), 2);
    SX_EndScorvoEdit(kLibraryVersion);
    SX_EndScorvoEdit(kLibraryVersion);
    EXPECT_EQ(SX_EndScorvoEdit(kLibraryVersion), 1);
    EXPECT_EQ(OpenEditCount(), 0);
    SX_CancelScorvoEdit(kLibraryVersion);
    EXPECT_EQ(OpenEditCount(), 0) << "the count never goes below 0";
    SX_StartScorvoEdit("c", kLibraryVersion);
    // Closes whatever is still open in one call, so a caller need not know how many starts it has
    // made.
    EndAllScorvoEdits();
    EXPECT_EQ(OpenEditCount(), 0);
    char buffer[4] = {'x', 'y', 'z', 0};
    // With a maximum of 0 there is no room even for a closing zero byte, so the call has to give
    // up before its first write.
    EXPECT_EQ(LoadPlugInString(1, buffer, 0), nullptr);
    EXPECT_EQ(buffer[0], 'x') << "a maximum of 0 touches nothing";
}

MDTPageSpec Page(int16_t first) {
    MDTPageSpec page{};
    page.stavestr = first;
    return page;
}

TEST(PdkPageList, SystemsOfThePagesFromTheirFirstSystems) {
    // A page stores just its first system, and the rest follows from the next page's: page 1 has
    // systems 1 to 3, page 2 has 4 to 8, page 3 begins at 9.
    const CPageList pages({Page(1), Page(4), Page(9)});
    EXPECT_EQ(pages.PageOfSystem(5), 2);
    EXPECT_EQ(pages.PageOfSystem(9), 3);
    EXPECT_EQ(pages.PageOfSystem(12), 3) << "the last page takes every later system";
    EXPECT_EQ(pages.SystemsOnPage(1), 3);
    EXPECT_EQ(pages.SystemsOnPage(2), 5);
    EXPECT_EQ(pages.SystemsOnPage(3), 5) << "the last page answers with the page before it";
    EXPECT_EQ(pages.LastSystemOfPage(1), 3);
    // The last system is found as the one before the next page's first, and the last page has no
    // next. The 0 means "not known", not "no systems".
    EXPECT_EQ(pages.LastSystemOfPage(3), 0);
    EXPECT_EQ(CPageList({Page(1)}).SystemsOnPage(1), 0) << "one page cannot tell";
    // -1 marks a page without systems. It must not be used in a subtraction, so page 1 looks on to
    // page 3 and ends at 6 - 1 = 5.
    const CPageList gap({Page(1), Page(-1), Page(6)});
    EXPECT_EQ(gap.SystemsOnPage(2), 0);
    EXPECT_EQ(gap.LastSystemOfPage(1), 5) << "a page without systems is skipped";
    CPageList inserted({Page(1), Page(4)});
    inserted.InsertPageAfter(1);
    ASSERT_EQ(inserted.Count(), 3);
    // The new page starts with that same mark, and the page that was second moves to third with
    // its first system unchanged.
    EXPECT_EQ(inserted.Page(2).stavestr, -1);
    EXPECT_EQ(inserted.Page(3).stavestr, 4);
}

MDTStaffSystemSpec2001 System(int16_t start, int16_t end) {
    MDTStaffSystemSpec2001 system{};
    system.mestart = start;
    system.mend = end;
    return system;
}

TEST(PdkSystemList, CutsAndTheSystemsOfMeasures) {
    const CSystemList two({System(1, 5), System(5, 13), System(13, 17)});
    // System 2 holds measures 5 to 12, since its end of 13 is the next system's start. Eight
    // measures in two parts put the cut at 5 + 4 = 9.
    EXPECT_EQ(two.CutMeasures(2, 2, 0), std::vector<int32_t>{9}) << "halfway to the next system";
    const CSystemList three({System(1, 10)});
    // Nine measures in three parts start at 1, 4 and 7. With the last cut first, a split made at 7
    // does not shift the place of the one at 4.
    EXPECT_EQ(three.CutMeasures(1, 3, 0), (std::vector<int32_t>{7, 4})) << "from the last cut back";
    // A third argument other than 0 names the cut itself, and the halfway measure is not worked
    // out.
    EXPECT_EQ(two.CutMeasures(2, 2, 7), std::vector<int32_t>{7});
    EXPECT_EQ(two.SystemOfMeasure(6), 2);
    EXPECT_EQ(two.SystemOfMeasure(40), 3) << "beyond the last system's end: the last system";
    // Measure 0 lies before the first system and gets 0, unlike a measure past the end, which is
    // given to the last system.
    EXPECT_EQ(two.SystemOfMeasure(0), 0);
    // Ends are exclusive, so system 1 holds one measure and system 2 holds four, 2 to 5. Five
    // parts would leave one of them empty.
    CSystemList one({System(1, 2), System(2, 6)});
    EXPECT_FALSE(one.SplitSystem(1, 2, true, 0, false)) << "a system of one measure";
    EXPECT_FALSE(one.SplitSystem(2, 5, true, 0, false)) << "more parts than measures";
    // A refused split must leave the list as it was, because a caller goes on using it after the
    // false.
    EXPECT_EQ(one.Count(), 2) << "nothing changed";
}

} // namespace
