/*
 * Checks the numbering of record tags: the translation between two-letter old tags and new
 * numbers, and the properties looked up by number. Others run from 1 to 324, Details from 1001 to
 * 1110 and text tags from 2001 to 2009, and the cases probe both sides of these limits. Others and
 * Details have separate lookups, because the same two letters can stand for a different tag in
 * each. Some cases compare against fixed samples, while others go through the whole table and
 * demand that both directions agree. The remaining cases cover note-detail managers, scratch tags,
 * sharing classes, conversion versions and the byte swap of old Details records.
 */
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/DatabaseClassMgr.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/TagLists.h"
#include "Mensor/File/Stores/TextStore.h"

#include "support/CleanState.h"

#include <set>

namespace {

class RecordTagsTest : public CleanStateTest {};

TEST_F(RecordTagsTest, TranslatesBetweenOldAndNewTags) {
    struct Case {
        bool details;
        int16_t oldTag;
        int16_t newTag;
    };
    // The family flag is needed because letters repeat: 'M', 'I' is 260 in Others but 1055 in
    // Details, and 'D', 'O' is 235 or 1075. The numbered tags run without gaps, so '0', '1' at 15
    // puts '9', '9' at 15 + 98 = 113.
    const Case cases[] = {
        {true, MakeOldTag('I', 'M'), 1009}, {false, MakeOldTag('M', 'I'), 260}, {true, MakeOldTag('M', 'I'), 1055},
        {true, MakeOldTag('L', 'S'), 1110}, {true, MakeOldTag('_', 'M'), 1001}, {false, MakeOldTag('_', 'M'), 287},
        {false, MakeOldTag('0', '1'), 15},  {false, MakeOldTag('9', '9'), 113}, {false, MakeOldTag('s', 'P'), 324},
        {false, MakeOldTag('_', 'g'), 1},   {false, MakeOldTag('A', 'n'), 114}, {false, MakeOldTag('D', 'O'), 235},
        {true, MakeOldTag('D', 'O'), 1075},
    };
    for (const Case& c : cases) {
        if (c.details) {
            EXPECT_EQ(OldToNewDetailTag(c.oldTag), c.newTag);
            EXPECT_EQ(NewDetailTagToOld(c.newTag), c.oldTag);
        } else {
            EXPECT_EQ(OldToNewOtherTag(c.oldTag), c.newTag);
            EXPECT_EQ(NewOtherTagToOld(c.newTag), c.oldTag);
        }
    }
}

// Only note alterations and note codes have a manager of their own; a tag with its number sign set has none, so its
// layout comes from the tag rules.
TEST_F(RecordTagsTest, NoteAlterationsAndNoteCodesHaveNoteDetailManagers) {
    struct Case {
        int16_t tag;
        int16_t managedTag; // 0: no note-detail manager
    };
    const Case cases[] = {
        {DetailTag::NoteAlter, DetailTag::NoteAlter},
        {DetailTag::NoteCode, DetailTag::NoteCode},
        {static_cast<int16_t>(DetailTag::NoteAlter | 0x8000), 0},
        {DetailTag::AcciAlter, 0},
        {kFirstDetailTag, 0},
        {OtherTag::MeasNumbRegion, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        const DatabaseClassMgr& manager = GetDatabaseClassMgr(c.tag);
        // The reference cast to a pointer gives null when the manager is of another type, which
        // the next line turns into 0, the table's mark for no note-detail manager.
        const auto* notes = dynamic_cast<const NoteDetailsMgr*>(&manager);
        EXPECT_EQ(notes ? notes->GetDetailTag() : 0, c.managedTag) << c.tag;
        EXPECT_EQ(dynamic_cast<const DetailsMgr*>(&manager) != nullptr, c.managedTag != 0) << c.tag;
        EXPECT_FALSE(manager.HasEncodedText()) << c.tag;
    }
    // Managers are compared by address: asking twice for a tag gives the same object, and tags
    // without a manager of their own share one object, even across the two families.
    EXPECT_EQ(&GetDatabaseClassMgr(DetailTag::NoteAlter), &GetDatabaseClassMgr(DetailTag::NoteAlter));
    EXPECT_EQ(&GetDatabaseClassMgr(DetailTag::AcciAlter), &GetDatabaseClassMgr(OtherTag::MeasNumbRegion));
    // NoteCode has a manager and gets the default layout. With bit 15 set it no longer matches
    // that manager, so the same arguments lead to a different layout.
    EXPECT_EQ(GetDetailFieldLayout(DetailTag::NoteCode, 2, 0x3000000, 0), DefaultDetailFieldLayout());
    EXPECT_NE(GetDetailFieldLayout(static_cast<int16_t>(DetailTag::NoteCode | 0x8000), 2, 0x3000000, 0),
              DefaultDetailFieldLayout());
}

TEST_F(RecordTagsTest, OutOfRangeAndUnknownTagsAnswerZero) {
    // These are the numbers just outside each range. An answer of 0 means no such tag, which works
    // because no valid old tag is 0.
    EXPECT_EQ(NewDetailTagToOld(1000), 0);
    EXPECT_EQ(NewDetailTagToOld(1111), 0);
    EXPECT_EQ(NewOtherTagToOld(0), 0);
    EXPECT_EQ(NewOtherTagToOld(325), 0);
    EXPECT_EQ(NewOtherTagToOld(-5), 0);
    EXPECT_EQ(OldToNewOtherTag(MakeOldTag('z', 'z')), 0);
    EXPECT_EQ(OldToNewDetailTag(MakeOldTag('z', 'z')), 0);
    // Bit 15 passes through the Details lookup only.
    EXPECT_EQ(OldToNewDetailTag(static_cast<int16_t>(0x8123)), static_cast<int16_t>(0x8123));
    // The same input that Details hands back unchanged is simply unknown to Others, so code that
    // serves both families has to treat bit 15 separately.
    EXPECT_EQ(OldToNewOtherTag(static_cast<int16_t>(0x8123)), 0);
}

TEST_F(RecordTagsTest, OldTagOrderAndIndexes) {
    // The counts match the ranges of new numbers: 1110 - 1001 + 1 = 110 and 324 - 1 + 1 = 324.
    // Indexes start at 0, so the last valid ones are 109 and 323, and the index equal to the count
    // answers 0.
    EXPECT_EQ(GetOldDetailTagCount(), 110);
    EXPECT_EQ(GetOldOtherTagCount(), 324);
    EXPECT_EQ(GetOldDetailTagAt(0), MakeOldTag('+', 'F'));
    EXPECT_EQ(GetOldDetailTagAt(109), MakeOldTag('v', 'e'));
    EXPECT_EQ(GetOldDetailTagAt(110), 0);
    EXPECT_EQ(GetOldOtherTagAt(0), MakeOldTag('&', 'a'));
    EXPECT_EQ(GetOldOtherTagAt(323), MakeOldTag('x', 'p'));
    EXPECT_EQ(GetOldOtherTagAt(324), 0);
    // The order must be strictly ascending: an insertion index means something only in a sorted
    // table, and a repeated tag would fail here as well.
    for (uint16_t i = 1; i < 324; ++i)
        ASSERT_LT(GetOldOtherTagAt(i - 1), GetOldOtherTagAt(i));
    EXPECT_EQ(FindOldOtherTagIndex(MakeOldTag('x', 'p')), 323);
    EXPECT_EQ(FindOldDetailTagIndex(MakeOldTag('+', 'F')), 0);
    // Absent tags answer their insertion index.
    EXPECT_EQ(FindOldDetailTagIndex(MakeOldTag(' ', ' ')), 0);
    // Past the last tag the index equals the count, which is no valid position. An index alone
    // does not show that a tag exists: two blanks answer 0, just as '+', 'F' does, so a caller
    // must compare the tag found there.
    EXPECT_EQ(FindOldDetailTagIndex(MakeOldTag('z', 'z')), 110);
    // '&', 'b' sorts right after '&', 'a' at index 0 and is not in the table, so its place is 1.
    int16_t between = FindOldOtherTagIndex(MakeOldTag('&', 'b'));
    EXPECT_EQ(between, 1);
}

TEST_F(RecordTagsTest, EveryNewTagHasOneOldTagAndOldTagsAreUniquePerTable) {
    std::set<int16_t> details, others;
    for (int tag = 1001; tag <= 1110; ++tag) {
        int16_t old = NewDetailTagToOld(static_cast<int16_t>(tag));
        ASSERT_NE(old, 0) << tag;
        // The insert reports false for a value already in the set, so two new tags with the same
        // old tag fail here, with the number printed.
        EXPECT_TRUE(details.insert(old).second) << tag;
        EXPECT_EQ(OldToNewDetailTag(old), tag);
    }
    for (int tag = 1; tag <= 324; ++tag) {
        int16_t old = NewOtherTagToOld(static_cast<int16_t>(tag));
        ASSERT_NE(old, 0) << tag;
        EXPECT_TRUE(others.insert(old).second) << tag;
        EXPECT_EQ(OldToNewOtherTag(old), tag);
    }
    // Thirteen old tags occur in both tables, so an old tag by itself does not tell which family a
    // record belongs to.
    int shared = 0;
    for (int16_t old : details)
        shared += static_cast<int>(others.count(old));
    EXPECT_EQ(shared, 13);
}

TEST_F(RecordTagsTest, ScratchTags) {
    // The samples sit on the edges of the scratch ranges: 14 is scratch and 15 is not, 157 is
    // while 156 is not, and 296 is while 297 is not.
    for (int tag : {1, 14, 157, 287, 296, 320})
        EXPECT_TRUE(IsScratchOtherTag(tag)) << tag;
    for (int tag : {0, 15, 156, 297, 321})
        EXPECT_FALSE(IsScratchOtherTag(tag)) << tag;
    // Scratch and unrecorded are separate properties: 157 is scratch but not unrecorded, while 287
    // is both.
    EXPECT_FALSE(IsUnrecordedOtherTag(157));
    EXPECT_TRUE(IsUnrecordedOtherTag(287));
    EXPECT_TRUE(IsScratchDetailTag(1001));
    EXPECT_TRUE(IsScratchDetailTag(1006));
    EXPECT_FALSE(IsScratchDetailTag(1007));
}

// Builds a record as it looks in the opposite byte order, with every 16-bit word swapped, the tag
// included. The last four incident words are fixed at 2 to 5, so a test can tell whether the whole
// incident was swapped back.
DetailRecPre2007 SwappedRecord(int16_t cmper1, int16_t cmper2, int16_t oldTag, int16_t first) {
    // The mask after the shift drops the copies of the sign bit: 0x8001 shifted right gives
    // 0xFF80, and only 0x80 may reach the low byte, for a result of 0x0180.
    auto swap = [](int16_t v) { return static_cast<int16_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF)); };
    return {swap(cmper1), swap(cmper2), swap(oldTag), {swap(first), swap(2), swap(3), swap(4), swap(5)}};
}

TEST_F(RecordTagsTest, ByteSwapOfOldDetailRecordsTranslatesTagAndSwapsIncident) {
    DetailRecPre2007 r = SwappedRecord(0x0102, 7, MakeOldTag('I', 'M'), 0x1234);
    // The tag has to be swapped before it can be translated: its bytes become 'I', 'M' again and
    // then the new number 1009.
    SwapOlderDetailRecord(r, 0, 0);
    EXPECT_EQ(r.cmper1, 0x0102);
    EXPECT_EQ(r.cmper2, 7);
    EXPECT_EQ(r.tag, 1009);
    EXPECT_EQ(r.inci[0], 0x1234);
    EXPECT_EQ(r.inci[4], 5);

    // An unknown tag becomes 0 and the incident keeps its bytes as they came, here 0x3412 for
    // 0x1234. The cmpers are not checked in this case.
    DetailRecPre2007 unknown = SwappedRecord(1, 2, MakeOldTag('z', 'z'), 0x1234);
    int16_t raw = unknown.inci[0];
    SwapOlderDetailRecord(unknown, 0, 0);
    EXPECT_EQ(unknown.tag, 0);
    EXPECT_EQ(unknown.inci[0], raw);
}

TEST_F(RecordTagsTest, LookupsBothWaysAgreeWithTheTagTable) {
    for (const RecordTagRow& row : kOtherTagRows) {
        EXPECT_EQ(OldToNewOtherTag(row.oldTag), row.tag) << row.name;
        EXPECT_EQ(NewOtherTagToOld(row.tag), row.oldTag) << row.name;
        // The address is compared, not the contents: the lookup must answer the table's own row,
        // and a second row with the same number would fail here.
        EXPECT_EQ(FindOtherTagRow(row.tag), &row) << row.name;
    }
    for (const RecordTagRow& row : kDetailTagRows) {
        EXPECT_EQ(OldToNewDetailTag(row.oldTag), row.tag) << row.name;
        EXPECT_EQ(NewDetailTagToOld(row.tag), row.oldTag) << row.name;
        EXPECT_EQ(FindDetailTagRow(row.tag), &row) << row.name;
    }
    for (const TextTagRow& row : kTextTagRows)
        EXPECT_EQ(FindTextTagRow(row.tag), &row) << row.name;
    // Each number lies just outside one of the three ranges, and all three lookups must reject it,
    // so no family answers for another's neighbours.
    for (int tag : {0, 325, 1000, 1111, 2000, 2010})
        EXPECT_TRUE(!FindOtherTagRow(tag) && !FindDetailTagRow(tag) && !FindTextTagRow(tag)) << tag;
}

TEST_F(RecordTagsTest, StorageClassNameAndFileRuleOfKnownTags) {
    struct Case {
        int tag;
        const char* name;
        int sharing;
        bool scratch;
    };
    // The name alone does not identify a tag: Tag_M is both 287 and 1001. Sharing and scratch are
    // independent too, as 157 is shared and scratch while 15 is shared and kept.
    const Case cases[] = {
        {1, "GraphicPaths", kSharingShared, true},
        {15, "OptionBlock01", kSharingShared, false},
        {113, "OptionBlock99", kSharingShared, false},
        {122, "BeatChart", kSharingUnshared, false},
        {147, "FrozenMeasures", kSharingUnshared, false},
        {152, "FrozenSplit", kSharingUnshared, false},
        {157, "FileHeader", kSharingShared, true},
        {159, "InstrumentUseList", kSharingUnshared, false},
        {175, "MultimeasureRest", kSharingUnshared, false},
        {176, "MeasureSpec", kSharingMeasureSpec, false},
        {177, "MeasureExpression", kSharingPartial, false},
        {179, "StaffAbbrvNamePos", kSharingPartial, false},
        {182, "StyleFullNamePos", kSharingPartial, false},
        {187, "PageSpec", kSharingUnshared, false},
        {188, "PageGraphic", kSharingPartial, false},
        {189, "PageOssiaAssign", kSharingPartial, false},
        {194, "PageTextAssign", kSharingPartial, false},
        {203, "RepeatBack", kSharingPartial, false},
        {204, "RepeatEndingStart", kSharingPartial, false},
        {207, "SeparatesDynamic", kSharingPartial, false},
        {212, "SeparatesTextRepeat", kSharingPartial, false},
        {217, "SmartShape", kSharingPartial, false},
        {223, "StaffSystemSpec", kSharingUnshared, false},
        {233, "StaffStyleAssign", kSharingUnshared, false},
        {243, "TextRepeatAssign", kSharingPartial, false},
        {282, "PartDefinition", kSharingShared, false},
        {287, "Tag_M", kSharingShared, true},
        {288, "ViewRecord", kSharingUnshared, false},
        {289, "PartVoicing", kSharingUnshared, false},
        {297, "WorksheetText", kSharingShared, false},
        {300, "ExpressionOrder", kSharingShared, false},
        {323, "MultiStaffGroupId", kSharingUnshared, false},
        {324, "StylePlaySpec", kSharingShared, false},
        {1001, "Tag_M", kSharingShared, true},
        {1006, "Tag_5", kSharingShared, true},
        {1007, "AcciAlter", kSharingShared, false},
        {1009, "ArticAssign", kSharingPartial, false},
        {1018, "TagTB", kSharingPartial, false},
        {1030, "SmartShapeCenter", kSharingUnshared, false},
        {1031, "EntryChord", kSharingPartial, false},
        {1040, "StaffSize", kSharingUnshared, false},
        {1048, "OldChorusLyricAssign", kSharingPartial, false},
        {1057, "StaffGroup", kSharingUnshared, false},
        {1059, "NoteExpression", kSharingPartial, false},
        {1072, "TupletDef", kSharingPartial, false},
        {1084, "TagPlusF", kSharingShared, false},
        {1091, "SystemChordBaseline", kSharingUnshared, false},
        {1099, "TagTb", kSharingUnshared, false},
        {1100, "TranscriptionEntry", kSharingShared, false},
        {1104, "ChordAssign", kSharingPartial, false},
        {1108, "VerseLyricAssign", kSharingPartial, false},
        {1110, "TagLS", kSharingShared, false},
    };
    for (const Case& c : cases) {
        // Others end at 324 and Details begin at 1001, so 1000 separates the two families in this
        // table.
        bool details = c.tag >= 1000;
        const RecordTagRow* row = details ? FindDetailTagRow(c.tag) : FindOtherTagRow(c.tag);
        // The row is dereferenced on the next line, so a missing one must end the test here.
        ASSERT_NE(row, nullptr) << c.tag;
        EXPECT_STREQ(row->name, c.name) << c.tag;
        EXPECT_EQ(details ? DetailTagSharing(c.tag) : OtherTagSharing(c.tag), c.sharing) << c.tag;
        EXPECT_EQ(details ? IsScratchDetailTag(c.tag) : IsScratchOtherTag(c.tag), c.scratch) << c.tag;
    }
    // Tags outside the table are shared.
    EXPECT_EQ(OtherTagSharing(0), kSharingShared);
    // An unknown number gets the same answer as a shared tag, so the sharing class cannot be used
    // to test whether a tag exists.
    EXPECT_EQ(OtherTagSharing(400), kSharingShared);
    EXPECT_EQ(DetailTagSharing(1000), kSharingShared);
}

TEST_F(RecordTagsTest, NamedTagsAreTheirNumbers) {
    // These are checked when the test is compiled, so a renumbered constant stops the build.
    // OptionBlock20 follows from the run that starts with block 01 at 15: 15 + 19 = 34.
    static_assert(OtherTag::MeasureSpec == 176 && OtherTag::PartDefinition == 282 && OtherTag::StaffSpec == 231);
    static_assert(OtherTag::OptionBlock20 == 34 && OtherTag::TagAmph == 171 && DetailTag::ArticAssign == 1009);
    static_assert(TextTag::Verse == 2001 && TextTag::Block == 2004 && TextTag::Repeat == 2009);
    EXPECT_EQ(NewOtherTagToOld(OtherTag::MeasureSpec), MakeOldTag('M', 'S'));
    EXPECT_EQ(NewDetailTagToOld(DetailTag::TagPlusF), MakeOldTag('+', 'F'));
}

TEST_F(RecordTagsTest, TextTagsKeepTheirConversionVersions) {
    // Tag 2009 is in the text table and still answers 0xFFFFFFFF, the same as 2000 and 34767,
    // which are not. That answer therefore does not mean that the tag is unknown.
    const struct {
        uint16_t tag;
        uint32_t version;
    } cases[] = {{2001, 0x1100021B}, {2007, 0x1100021B}, {2008, 0x1100003F},
                 {2009, 0xFFFFFFFF}, {2000, 0xFFFFFFFF}, {34767, 0xFFFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(TextConversionVersion(c.tag), c.version) << c.tag;
}

} // namespace
