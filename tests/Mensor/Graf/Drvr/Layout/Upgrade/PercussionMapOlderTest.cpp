// Percussion-map entries of documents of older data versions: rewritten by the upgrade's step of 2012 as two-incident
// entries with Unicode noteheads.

#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"

#include "Mensor/File/ScoreFiles/DrumMapLib.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFont.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Stores percussion maps in the older form, runs an upgrade step over them and reads them back
// through the current loaders. Records are keyed by map number, so the save, the conversion and
// the load in a test have to name the same map. The converting flag and the data version are
// shared state outside the fixture: they steer what saving and upgrading do, so the tests set them
// just before a call and put them back before reading results. Map names are converted apart from
// the entries.
class PercussionMapOlderTest : public ScoreTest {
protected:
    // Runs the entry conversion as if the document had been saved by the given data version. Flag
    // and version must both be set before the call, and both go back afterwards so that later
    // loads in the same test see a current document.
    static void Upgrade(uint32_t dataVersion) {
        SetConvertingDocument(true);
        SetDataVersion(dataVersion);
        Subsystem<LayoutServices>().ConvertOldPercNoteInfo();
        SetConvertingDocument(false);
        SetDataVersion(kCurrentLayoutVersion);
    }
};

TEST_F(PercussionMapOlderTest, AMapSavedInTheOlderLayoutKeepsAnEightBitNameAndComesBackWhole) {
    ScoreBuilder().Measures(1);
    // Noteheads are built from 8-bit codes of this font so that the older layout can hold them:
    // 0xCF goes out as a code point and has to come back as 0xCF in the stored entry.
    const int16_t font = MENSORFONT::OfKind(kPercussionNoteheadFontKind).font;
    PercussionMap map;
    map.SetName(ScvUString("Toms"));
    PercussionNoteInfo high, low;
    high.noteType = 50;
    high.staffPosition = 3;
    high.noteheads[0] = FontCharToUnicode(0xCF, font);
    high.noteheads[1] = FontCharToUnicode(0xFA, font);
    // The copy shares both noteheads and leaves slots 2 and 3 unset, which is what the check for a
    // stored 0 relies on.
    low = high;
    low.noteType = 45;
    low.staffPosition = -1;
    ASSERT_TRUE(map.AddEntry(high));
    ASSERT_TRUE(map.AddEntry(low));

    // In the current layout no entry is written in the older one.
    ASSERT_GE(AppendPercussionEntry(4, high), 0);
    // Outside a conversion this writes the 8-bit name but no entries, and the entry appended just
    // before is gone afterwards.
    map.SaveOldLayout(4);
    ScvString name;
    ASSERT_TRUE(LoadPercussionMapName8(4, name));
    EXPECT_STREQ(name.GetText(), "Toms");
    EXPECT_FALSE(PercussionMapHasEntries(4));

    // Entries are written in the older layout once the document is converting and the target
    // version is one that still used it.
    SetConvertingDocument(true);
    SetConversionTargetVersion(kLastOldPercussionEntryVersion);
    map.SaveOldLayout(4);
    SetConversionTargetVersion(kCurrentLayoutVersion);
    SetConvertingDocument(false);
    OldPercussionEntry stored;
    // An older entry takes one incident, so incident 1 is the second entry added, and the absence
    // of incident 2 shows that nothing follows it.
    ASSERT_TRUE(LoadOtherInci(OtherTag::PercussionNote, 4, 1, &stored));
    EXPECT_EQ(stored.noteType, 45);
    EXPECT_EQ(stored.staffPosition, -1);
    EXPECT_EQ(stored.noteheads[0], 0xCF);
    EXPECT_EQ(stored.noteheads[2], 0) << "no notehead stays none";
    EXPECT_FALSE(OtherInciExists(OtherTag::PercussionNote, 4, 2));

    // Two steps are needed before the map can compare equal: the first rewrites the entries, the
    // second the name.
    Upgrade(kLastOldPercussionEntryVersion);
    ConvertPercussionMapNamesToUnicode();
    PercussionMap loaded;
    loaded.Load(4);
    EXPECT_TRUE(loaded == map);
    EXPECT_TRUE(loaded.GetName() == ScvUString("Toms"));
}

// The upgrade's step of 2012b87 turns the maps' 8-bit names into UTF-16; a name of whole incidents has no NUL in
// its record.
TEST_F(PercussionMapOlderTest, TheUpgradeTurnsEightBitMapNamesIntoUtf16) {
    ScoreBuilder().Measures(1);
    ASSERT_TRUE(SavePercussionMapName8(2, ScvString("Drum Kit \xE9t\xE9 1")));
    ASSERT_TRUE(SavePercussionMapName8(5, ScvString("Toms")));
    SetConvertingDocument(true);
    // One below the first version with wide names is the last version whose names still need
    // converting.
    SetDataVersion(kFirstWideDrumNameVersion - 1);
    ConvertRecords131Names();
    SetConvertingDocument(false);
    SetDataVersion(kCurrentLayoutVersion);
    for (const auto& [id, expected] :
         {std::pair{int16_t{2}, u"Drum Kit \u00E9t\u00E9 1"}, std::pair{int16_t{5}, u"Toms"}}) {
        ScvUString name;
        ASSERT_TRUE(LoadPercussionMapName(id, name)) << id;
        EXPECT_EQ(std::u16string(name.GetText()), expected) << id;
    }
}

TEST_F(PercussionMapOlderTest, OldestEntriesTakeTheirKeysTypeAndClimbVariantsThenFallbackTypes) {
    ScoreBuilder().Measures(1);
    const uint16_t snare = GetNoteTypeOfKeyForRef(0, 38);
    PercussionMap map;
    // Sixteen positions of one key use up its variants; the next falls back to 0xFFE, the one after that to the
    // fallback's next variant.
    for (int16_t position = 0; position < 16; ++position)
        EXPECT_EQ(map.AddOldEntry({38, position, 0xCF, 0xCF}), snare + 0x1000 * position);
    // The variant sits in the top four bits, so position 15 took snare + 0xF000 and no seventeenth
    // variant fits.
    EXPECT_EQ(map.AddOldEntry({38, 16, 0xCF, 0xCF}), 0xFFE);
    EXPECT_EQ(map.AddOldEntry({38, 17, 0xCF, 0xCF}), 0x1FFE);
    EXPECT_EQ(map.AddOldEntry({38, 5, 0xCF, 0xCF}), snare + 0x5000) << "an equal entry is found, not added";
    // Sixteen variants and two fallbacks make 18; the repeated position 5 added nothing.
    EXPECT_EQ(map.GetEntryCount(), 18);
    // A negative key has no note type of its own and takes 0xFFF instead of the 0xFFE fallback.
    EXPECT_EQ(map.AddOldEntry({-3, 0, 0xCF, 0xCF}), 0xFFF);
}

} // namespace

TEST_F(PercussionMapOlderTest, EveryOldEntryOfEveryMapBecomesACurrentEntryAtItsIndex) {
    ScoreBuilder().Measures(1);
    const OldPercussionEntry snare{38, -2, {0xCF, 0xFA, 0, 0xCF}};
    const OldPercussionEntry kick{36, -6, {0xCF, 0, 0, 0}};
    const OldPercussionEntry hat{42, 5, {0xC0, 0xC0, 0xC0, 0xC0}};
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 1, 0, &snare));
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 1, 1, &kick));
    // Map 2 has no entries, so the conversion has to carry on past a gap in the map numbers.
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 3, 0, &hat));

    Upgrade(kLastOldPercussionEntryVersion);

    const int16_t font = MENSORFONT::OfKind(28).font;
    PercussionNoteInfo entry;
    int16_t count = 0x7FFF; // no limit: the count comes back
    ASSERT_TRUE(LoadPercussionEntry(1, 0, entry, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entry.noteType, 38);
    EXPECT_EQ(entry.staffPosition, -2);
    EXPECT_EQ(entry.noteheads[0], FontCharToUnicode(0xCF, font));
    EXPECT_EQ(entry.noteheads[1], FontCharToUnicode(0xFA, font));
    // An empty slot stays 0 and is not turned into a code point of the font.
    EXPECT_EQ(entry.noteheads[2], 0u);
    ASSERT_TRUE(LoadPercussionEntry(1, 1, entry));
    EXPECT_EQ(entry.noteType, 36);
    EXPECT_EQ(entry.staffPosition, -6);
    ASSERT_TRUE(LoadPercussionEntry(3, 0, entry));
    EXPECT_EQ(entry.noteType, 42);
    EXPECT_NE(entry.noteheads[3], 0u);
}

TEST_F(PercussionMapOlderTest, ADocumentOfTheCurrentLayoutKeepsItsEntries) {
    ScoreBuilder().Measures(1);
    PercussionNoteInfo entry;
    entry.noteType = 40;
    entry.noteheads[0] = 0xE0A4;
    ASSERT_EQ(AppendPercussionEntry(2, entry), 0);
    // One version past the last older one, the step has to leave the stored entry as it is.
    Upgrade(kLastOldPercussionEntryVersion + 1);
    PercussionNoteInfo loaded;
    ASSERT_TRUE(LoadPercussionEntry(2, 0, loaded));
    EXPECT_TRUE(loaded == entry);
}
