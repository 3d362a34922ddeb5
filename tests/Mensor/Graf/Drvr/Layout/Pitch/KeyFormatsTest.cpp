// Upkeep of custom key formats in a document read from an older file: every format with key records gets its
// KeyFormat record, the per-clef octave flag follows the tables, and the walk over format ids ends.

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These tests plant raw key-format records in a one-measure document, call the upkeep functions
// and read the stores back. Format ids are keys in two stores: other records are held by tag and
// id, detail records by tag, format id and a second key. A format therefore counts as used through
// whichever of its tables exists, even when it has no KeyFormat record. The tag step test needs no
// document. The fixture adds nothing to ScoreTest.
class KeyFormatsTest : public ScoreTest {};

// Writes incident 0 with filler words, for tests where only the record's existence counts.
// ASSERT_TRUE leaves just this helper on failure, so the calling test runs on with the failure
// recorded.
void StoreOther(int16_t tag, uint16_t id) {
    const int16_t words[6] = {1, 2, 3};
    ASSERT_TRUE(SaveOtherInci(tag, id, 0, words));
}

} // namespace

TEST_F(KeyFormatsTest, EveryUsedIdIsListedOnceUpToTheLastOne) {
    ScoreBuilder().Measures(1);
    StoreOther(OtherTag::KeyFormat, 2);
    // Id 7 is stored under two tags and must still be listed once.
    StoreOther(OtherTag::ToneCenterFlat, 7);
    StoreOther(OtherTag::AcciOrderSharp, 7);
    StoreOther(OtherTag::KeyMap, 0x7FFF);
    // 0xFFFF is the highest uint16_t, so a walk that simply stepped past it would wrap to 0 and
    // never end.
    StoreOther(OtherTag::KeySigAttrib, 0xFFFF);
    const int16_t octaves[5] = {4};
    // Only a detail record names 0x4001, so a listing that looked just at the other records would
    // lose it.
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeyClefOctavesSharp, 0x4001, 3, 0, octaves));

    EXPECT_EQ(ListUsedKeyFormatIds(), (std::vector<uint16_t>{2, 7, 0x4001, 0x7FFF, 0xFFFF}));
}

TEST_F(KeyFormatsTest, TheUpgradeGivesEveryUsedFormatItsRecordAndCorrectsTheOctaveFlag) {
    ScoreBuilder().Measures(1);
    // Format 7 has tables but no KeyFormat record, which is what the upgrade has to add.
    StoreOther(OtherTag::ToneCenterFlat, 7);
    StoreOther(OtherTag::AcciOrderFlat, 7);
    // Format 9 says it has per-clef octave tables but has none; format 10 has them without saying so.
    KeySigAttrib claims;
    claims.flags = KeySigAttrib::kClefOctaveTables;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, 9, 0, &claims));
    KeySigAttrib silent;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, 10, 0, &silent));
    const int16_t octaves[5] = {4};
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeyClefOctavesFlat, 10, 0, 0, octaves));

    // The upgrade runs as if the document were being read from older data. Both settings are put
    // back before the checks, so that the later calls work on a current document.
    SetConvertingDocument(true);
    SetDataVersion(0x10000000);
    Subsystem<LayoutServices>().UpgradeLayoutRecords();
    SetConvertingDocument(false);
    SetDataVersion(kCurrentLayoutVersion);

    // The words start at -1, so the zeros checked below must come from the loaded record.
    int16_t words[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeyFormat, 7, 0, words));
    for (int16_t w : words)
        EXPECT_EQ(w, 0);
    int semiTones = 0, steps = 0;
    // A KeyFormat record of zeros still reads as 12 semitones and 7 steps.
    GetKeyFormatSizes(7, &semiTones, &steps);
    EXPECT_EQ(semiTones, 12);
    EXPECT_EQ(steps, 7);
    EXPECT_TRUE(OtherInciExists(OtherTag::KeyFormat, 9, 0));
    KeySigAttrib attributes;
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeySigAttrib, 9, 0, &attributes));
    EXPECT_EQ(attributes.flags & KeySigAttrib::kClefOctaveTables, 0);
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeySigAttrib, 10, 0, &attributes));
    EXPECT_NE(attributes.flags & KeySigAttrib::kClefOctaveTables, 0);

    KeySigAttrib held;
    held.flags = KeySigAttrib::kClefOctaveTables;
    // The result does not tell whether the flag changed: the held copy loses its flag here and the
    // call still returns false.
    EXPECT_FALSE(SyncKeyClefOctavesFlag(9, &held));
    EXPECT_EQ(held.flags, 0);
}

TEST_F(KeyFormatsTest, NewFormatsTakeTheFirstFreeIdOfTheirRange) {
    ScoreBuilder().Measures(1);
    EXPECT_EQ(NewCountKeyFormatId(), 2);
    EXPECT_EQ(NewCustomKeyFormatId(), 0x4000);
    // The gap at 4 shows that the search takes the first free id, not the one after the highest.
    for (uint16_t id : {2, 3, 5, 0x4000})
        StoreOther(OtherTag::KeyFormat, id);
    StoreOther(OtherTag::ToneCenterSharp, 4); // only KeyFormat records count
    EXPECT_EQ(NewCountKeyFormatId(), 4);
    EXPECT_EQ(NewCustomKeyFormatId(), 0x4001);
    for (uint16_t id = 2; id <= 63; ++id)
        StoreOther(OtherTag::KeyFormat, id);
    // With 2 to 63 all taken the call answers 63, an id already in use, so the result alone does
    // not prove that an id is free.
    EXPECT_EQ(NewCountKeyFormatId(), 63) << "every id that carries a count is used";
}

TEST_F(KeyFormatsTest, TheWalksVisitTheFormatsOfTheirKind) {
    ScoreBuilder().Measures(1);
    // 64 lies between the two ranges: neither the count walk nor the custom walk visits it.
    for (uint16_t id : {2, 40, 64, 0x4000, 0x4002})
        StoreOther(OtherTag::KeyFormat, id);
    // Without a KeyFormat record, 41 shows up only in the walk over used ids.
    StoreOther(OtherTag::AcciAmountSharp, 41);
    const auto walk = [](bool (*next)(uint16_t&)) {
        std::vector<uint16_t> ids;
        // Each call moves id on to the next format and returns false at the end, so the body sees
        // the id just found. Starting from 0 means that format 0 itself is not reported.
        for (uint16_t id = 0; next(id);)
            ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(walk(NextKeyFormatId), (std::vector<uint16_t>{2, 40, 64, 0x4000, 0x4002}));
    EXPECT_EQ(walk(NextCountKeyFormatId), (std::vector<uint16_t>{2, 40}));
    EXPECT_EQ(walk(NextCustomKeyFormatId), (std::vector<uint16_t>{0x4000, 0x4002}));
    EXPECT_EQ(walk(NextUsedKeyFormatId), (std::vector<uint16_t>{2, 40, 41, 64, 0x4000, 0x4002}));
}

TEST_F(KeyFormatsTest, DeletingAFormatTakesItsRecordsTablesAndSymbolList) {
    ScoreBuilder().Measures(1);
    constexpr uint16_t kId = 5, kOther = 6, kList = 3;
    // Format 6 gets the same tables as format 5 and must keep them.
    for (uint16_t id : {kId, kOther}) {
        for (int16_t tag :
             {OtherTag::KeyFormat, OtherTag::KeyMap, OtherTag::ToneCenterFlat, OtherTag::ToneCenterSharp,
              OtherTag::AcciOrderFlat, OtherTag::AcciOrderSharp, OtherTag::AcciAmountFlat, OtherTag::AcciAmountSharp})
            StoreOther(tag, id);
        const KeyClefOctaves octaves{{1, 2}};
        ASSERT_TRUE(SaveDetailInci(KeyClefOctaves::Tag(-1), id, 0, 0, &octaves));
        ASSERT_TRUE(SaveDetailInci(KeyClefOctaves::Tag(1), id, 17, 0, &octaves));
    }
    KeySigAttrib attributes;
    // The list number differs from the format id, so the symbols can be found only through this
    // attribute, which has to be read before its record goes.
    attributes.aSymbolList = kList;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kId, 0, &attributes));
    const int16_t symbols[5] = {0x23};
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeySymbolList, kList, 1, 0, symbols));
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeySymbolList, kList, 0xFFFF, 0, symbols));

    // The argument is a key word, format in the high byte and count in the low one: 5 and 2 give
    // 0x0502.
    DeleteKeyFormat(static_cast<uint16_t>(kId << 8 | 0x02)); // two sharps in format 5
    uint16_t next = kId - 1;
    ASSERT_TRUE(NextUsedKeyFormatId(next));
    EXPECT_EQ(next, kOther) << "nothing of format 5 is left";
    // The symbol list is stored under list id 3, so the walk above cannot vouch for it.
    EXPECT_EQ(CountDetailIncis(DetailTag::KeySymbolList, kList, 1), 0);
    EXPECT_EQ(CountDetailIncis(DetailTag::KeySymbolList, kList, 0xFFFF), 0);
    EXPECT_EQ(CountDetailIncis(KeyClefOctaves::Tag(1), kOther, 17), 1);
    EXPECT_EQ(CountOtherIncis(ToneCenter::Tag(-1), kOther), 1);
}

// The sign alone picks the table, whatever the size of the count, and zero goes with the sharps.
TEST_F(KeyFormatsTest, TheStepRecordsReadTheSideOfTheirCount) {
    EXPECT_EQ(ToneCenter::Tag(-1), OtherTag::ToneCenterFlat);
    EXPECT_EQ(ToneCenter::Tag(0), OtherTag::ToneCenterSharp);
    EXPECT_EQ(AcciAmount::Tag(-3), OtherTag::AcciAmountFlat);
    EXPECT_EQ(AcciAmount::Tag(3), OtherTag::AcciAmountSharp);
    EXPECT_EQ(AcciOrder::Tag(-7), OtherTag::AcciOrderFlat);
    EXPECT_EQ(AcciOrder::Tag(7), OtherTag::AcciOrderSharp);
    EXPECT_EQ(KeyClefOctaves::Tag(-1), DetailTag::KeyClefOctavesFlat);
    EXPECT_EQ(KeyClefOctaves::Tag(0), DetailTag::KeyClefOctavesSharp);
}

TEST_F(KeyFormatsTest, TheFormatsSymbolFontsAreRenumberedShiftedClearedAndReplaced) {
    ScoreBuilder().Measures(1);
    // Formats 2, 3 and 4 draw their symbols in fonts 7, 3 and 5; format 4 has a second incident in font 9.
    const auto store = [](uint16_t id, int16_t inci, int16_t font) {
        KeySigAttrib attributes;
        attributes.aFontSym = font;
        ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, id, inci, &attributes));
    };
    store(2, 0, 7);
    store(3, 0, 3);
    store(4, 0, 5);
    store(4, 1, 9);
    // Lists the fonts by format and then incident, so the last two values both belong to format 4.
    const auto fonts = [] {
        std::vector<int> out;
        for (uint16_t id : {2, 3, 4})
            for (int16_t inci = 0; inci < CountOtherIncis(OtherTag::KeySigAttrib, id); ++inci) {
                KeySigAttrib a;
                LoadOtherInci(OtherTag::KeySigAttrib, id, inci, &a);
                out.push_back(a.aFontSym);
            }
        return out;
    };
    // Font 9 occurs only in a second incident, so the search must go beyond incident 0.
    EXPECT_TRUE(IsFontUsedByKeys(9));
    EXPECT_FALSE(IsFontUsedByKeys(4));
    BitVector used(16, false);
    MarkKeyFontsUsed(used);
    for (int font = 0; font < 16; ++font)
        EXPECT_EQ(used.GetBit(font), font == 3 || font == 5 || font == 7 || font == 9) << font;

    // Fonts from 5 upwards move down by one: 7, 5 and 9 become 6, 4 and 8, while 3 stays.
    EXPECT_TRUE(ShiftKeyFontReferences(5, -1));
    EXPECT_EQ(fonts(), (std::vector<int>{6, 3, 4, 8}));
    EXPECT_FALSE(ShiftKeyFontReferences(5, 0));
    EXPECT_TRUE(RenumberKeyFontReference(6, 2));
    EXPECT_FALSE(RenumberKeyFontReference(2, 2));
    EXPECT_FALSE(RenumberKeyFontReference(11, 12));
    EXPECT_EQ(fonts(), (std::vector<int>{2, 3, 4, 8}));
    EXPECT_TRUE(ClearKeyFontReference(3));
    // Format 3 now holds font 0, yet clearing 0 changes nothing and reports false.
    EXPECT_FALSE(ClearKeyFontReference(0));
    EXPECT_EQ(fonts(), (std::vector<int>{2, 0, 4, 8}));
    EXPECT_FALSE(ReplaceKeyFontReferences(4, 1, true, false)) << "not enabled";
    EXPECT_TRUE(ReplaceKeyFontReferences(4, 1, true, true));
    EXPECT_EQ(fonts(), (std::vector<int>{2, 0, 1, 8}));
    // With the third argument false the old font is not matched: 2 and 1 become 6 as well as 0,
    // but the 8 in format 4's second incident stays.
    EXPECT_TRUE(ReplaceKeyFontReferences(0, 6, false, true));
    EXPECT_EQ(fonts(), (std::vector<int>{6, 6, 6, 8})) << "the first incident of every format";
}
