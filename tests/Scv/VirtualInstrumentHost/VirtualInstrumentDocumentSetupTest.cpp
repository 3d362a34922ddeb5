// A document's virtual-instrument set-up in its Others records: written in one edit step and read back, missing
// records giving unity gains and switches off, and identities of another length read as empty.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DocumentSetup : public ScoreTest {};

PluginIdentity Identity(int32_t id, const char* name) {
    PluginIdentity identity;
    identity.uniqueID = id;
    std::strncpy(identity.texts[0], name, sizeof(identity.texts[0]) - 1);
    return identity;
}

TEST_F(DocumentSetup, MissingRecordsGiveTheDefaults) {
    VirtualInstrumentSetupRecord record;
    LoadSetupIfNeeded(record);
    EXPECT_EQ(record.notLoaded, 0);
    EXPECT_EQ(record.origin, 2);
    EXPECT_EQ(record.playbackOn, 0);
    EXPECT_FLOAT_EQ(record.masterGain, 1.0f);
    for (int slot = 0; slot < kInstrumentSlotCount; ++slot) {
        EXPECT_FLOAT_EQ(record.slotGain[slot], 1.0f);
        EXPECT_EQ(record.slotSwitch[slot], 0);
        EXPECT_TRUE(record.instrumentIdentity[slot].IsEmpty());
    }
    EXPECT_EQ(StoredSlotPluginId(0), 0);
    EXPECT_EQ(StoredSlotPluginId(8), 0);
}

TEST_F(DocumentSetup, SetupRoundTripsThroughTheRecords) {
    VirtualInstrumentSetupRecord record;
    record.playbackOn = 1;
    record.masterGain = 0.75f;
    record.slotGain[3] = 0.5625f;
    record.slotSwitch[3] = 1;
    record.auxSwitch[2] = 1;
    record.instrumentChanged[3] = 1;
    record.instrumentIdentity[3] = Identity(0x12345678, "synthv1");
    // An identity whose slot did not change is not written.
    record.instrumentIdentity[4] = Identity(7, "unchanged");
    SaveSetupToDocument(record);
    VirtualInstrumentSetupRecord back;
    LoadSetupFromDocument(back);
    EXPECT_EQ(back.playbackOn, 1);
    EXPECT_FLOAT_EQ(back.masterGain, 0.75f);
    EXPECT_FLOAT_EQ(back.slotGain[3], 0.5625f);
    EXPECT_EQ(back.slotSwitch[3], 1);
    EXPECT_EQ(back.auxSwitch[2], 1);
    EXPECT_STREQ(back.instrumentIdentity[3].texts[0], "synthv1");
    EXPECT_TRUE(back.instrumentIdentity[4].IsEmpty());
    EXPECT_EQ(StoredSlotPluginId(3), 0x12345678);
    // The records of the Part: 'VI', 'vV' at slot + 1, 'bV' at aux + 100, 'Vi' at slot + 1 (length, then record).
    EXPECT_TRUE(OtherInciExists(OtherTag::VirtualInstrumentPlayback, 0, 0));
    EXPECT_TRUE(OtherInciExists(OtherTag::VirtualInstrumentGain, 4, 0));
    EXPECT_TRUE(OtherInciExists(OtherTag::TagbV, 102, 0));
    int32_t length = 0;
    LoadOtherMultiInci(OtherTag::VirtualInstrument, 4, 0, &length, sizeof(length));
    EXPECT_EQ(length, 528);
}

TEST_F(DocumentSetup, IdentityOfAnotherLengthIsEmpty) {
    uint8_t block[532] = {};
    const int32_t wrong = 527;
    std::memcpy(block, &wrong, sizeof(wrong));
    std::memcpy(block + 4, "x", 2);
    SaveOtherMultiInci(OtherTag::VirtualInstrument, 1, 0, block, sizeof(block));
    PluginIdentity identity = Identity(5, "before");
    EXPECT_FALSE(LoadIdentity(1, identity));
    EXPECT_TRUE(identity.IsEmpty());
    EXPECT_EQ(identity.uniqueID, 0);
}

} // namespace
