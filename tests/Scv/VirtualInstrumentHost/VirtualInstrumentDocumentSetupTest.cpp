// A document's virtual-instrument set-up in its Others records: written in one edit step and read back, missing
// records giving unity gains and switches off, and identities of another length read as empty.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// A slot's plug-in state goes into the preset list under slot + 1 and comes back; a state emptied removes it, and
// a damaged preset file leaves the state as it was.
TEST_F(DocumentSetup, StatesGoThroughThePresetList) {
    const std::string text = "OUT1_VOLUME=0.25\nDCF1_CUTOFF=1\n";
    VirtualInstrumentSetupRecord record;
    record.instrumentChanged[2] = 1;
    record.instrumentIdentity[2] = Identity(9, "synthv1");
    record.instrumentState[2].Set(text.data(), static_cast<int32_t>(text.size()));
    SaveSetupToDocument(record);
    EXPECT_TRUE(PresetExists(3));
    VirtualInstrumentSetupRecord back;
    LoadSetupFromDocument(back);
    EXPECT_TRUE(SameGlob(back.instrumentState[2], record.instrumentState[2]));
    EXPECT_FALSE(back.instrumentState[1].HasData());
    ControlValues values;
    ASSERT_TRUE(ReadControlState(back.instrumentState[2], values));
    EXPECT_EQ(values, (ControlValues{{"OUT1_VOLUME", 0.25f}, {"DCF1_CUTOFF", 1.0f}}));

    record.instrumentState[2].Free();
    SaveSetupToDocument(record);
    EXPECT_FALSE(PresetExists(3));

    // Effects' states: slot + 51, auxiliary effects' aux + 100, each written when its place changed.
    const std::string effect = "in_gain=-12\n", aux = "delay=0.08\n";
    record.effectIdentity[4] = Identity(11, "Moog Low-Pass Filter 1");
    record.effectState[4].Set(effect.data(), static_cast<int32_t>(effect.size()));
    record.auxIdentity[1] = Identity(12, "reverb");
    record.auxState[1].Set(aux.data(), static_cast<int32_t>(aux.size()));
    SaveSetupToDocument(record);
    EXPECT_FALSE(PresetExists(55)) << "an unchanged effect writes nothing";
    record.effectChanged[4] = 1;
    record.auxChanged[1] = 1;
    SaveSetupToDocument(record);
    EXPECT_TRUE(PresetExists(55));
    EXPECT_TRUE(PresetExists(101));
    VirtualInstrumentSetupRecord effects;
    LoadSetupFromDocument(effects);
    EXPECT_TRUE(SameGlob(effects.effectState[4], record.effectState[4]));
    EXPECT_TRUE(SameGlob(effects.auxState[1], record.auxState[1]));
    EXPECT_STREQ(effects.auxIdentity[1].texts[0], "reverb");
    EXPECT_FALSE(effects.effectState[3].HasData());
    EXPECT_FALSE(effects.auxState[0].HasData());
}

// Three sample players report no changes of their own: their state and identity go into the document on every
// save; any other unchanged slot writes neither.
TEST_F(DocumentSetup, SamplePlayersWithoutAChangedFlagAreSavedEveryTime) {
    struct Case {
        const char* id;
        bool saved;
    };
    const std::string text = "patch=strings\n";
    int16_t slot = 0;
    for (const Case& c :
         {Case{"VSLE", true}, Case{"VSLS", true}, Case{"vsep", true}, Case{"VSLs", false}, Case{"VQ2K", false}}) {
        VirtualInstrumentSetupRecord record;
        record.instrumentIdentity[slot] = Identity(FourCharCode(c.id), c.id);
        record.instrumentState[slot].Set(text.data(), static_cast<int32_t>(text.size()));
        SaveSetupToDocument(record);
        EXPECT_EQ(PresetExists(static_cast<uint16_t>(slot + 1)), c.saved) << c.id;
        EXPECT_EQ(StoredSlotPluginId(slot), c.saved ? FourCharCode(c.id) : 0) << c.id;
        ++slot;
    }
}

TEST_F(DocumentSetup, DamagedStatesAreRefused) {
    struct Case {
        std::vector<uint8_t> file;
        bool ok;
    };
    PresetGlob state;
    state.Set("A=1\n", 4);
    const std::vector<uint8_t> good = PresetFileBytes(7, state);
    std::vector<uint8_t> longer = good, shorter = good, negative = good;
    longer[2] = 9;
    shorter.pop_back();
    negative[5] = 0x80;
    for (const Case& c : {Case{good, true}, Case{longer, false}, Case{shorter, false}, Case{negative, false},
                          Case{{1, 0, 0}, false}, Case{{}, false}}) {
        uint16_t number = 0;
        PresetGlob read;
        EXPECT_EQ(ParsePresetFile(c.file.data(), c.file.size(), number, read), c.ok) << c.file.size();
        if (c.ok) {
            EXPECT_EQ(number, 7);
            EXPECT_TRUE(SameGlob(read, state));
        }
    }
    struct Text {
        const char* text;
        bool ok;
    };
    for (const Text& t : {Text{"A_1=0.5\nB=-2e3\n", true}, Text{"1A=0\n", false}, Text{"A-B=1\n", false},
                          Text{"A=\n", false}, Text{"A=1x\n", false}, Text{"A=inf\n", false}, Text{"A\n", false}}) {
        PresetGlob glob;
        glob.Set(t.text, static_cast<int32_t>(std::strlen(t.text)));
        ControlValues values;
        EXPECT_EQ(ReadControlState(glob, values), t.ok) << t.text;
    }
    ControlValues values{{"X", 0.125f}, {"Y_2", -3.0f}};
    PresetGlob written;
    WriteControlState(values, written);
    ControlValues back;
    ASSERT_TRUE(ReadControlState(written, back));
    EXPECT_EQ(back, values);
}

// The flag that the score plays through the virtual instruments: the stored record while the set-up is not loaded,
// the loaded set-up's own flag afterwards, and the stored one again once undo has read the set-up anew.
TEST_F(DocumentSetup, ThePlaybackFlagOfAnOpenDocument) {
    const int16_t current = GetCurrentDocumentNumber();
    EXPECT_FALSE(IsCurrentDocumentPlaybackOn()) << "no 'VI' record: playback off";
    SavePlaybackFlag(true, true);
    EXPECT_TRUE(ReadCurrentDocumentPlaybackFlag());
    EXPECT_TRUE(IsCurrentDocumentPlaybackOn()) << "the set-up is not loaded: the record answers";

    VirtualInstrumentSetupRecord& loaded = ::DocumentSetup(current);
    loaded.notLoaded = 0;
    loaded.playbackOn = 0;
    EXPECT_FALSE(IsDocumentPlaybackOn(current)) << "the loaded set-up answers";
    EXPECT_TRUE(ReadDocumentPlaybackFlag(current)) << "the record is read all the same";
    ReloadSetupAfterUndo();
    EXPECT_TRUE(IsDocumentPlaybackOn(current));

    // The switch was an edit step of its own: undone, the score plays through the MIDI ports again.
    UndoStep();
    EXPECT_FALSE(ReadCurrentDocumentPlaybackFlag());
    ReloadSetupAfterUndo();
    EXPECT_FALSE(IsCurrentDocumentPlaybackOn());

    for (int16_t closed : {int16_t(0), int16_t(-1), int16_t(current + 40)}) {
        EXPECT_FALSE(IsDocumentPlaybackOn(closed)) << closed;
        EXPECT_FALSE(ReadDocumentPlaybackFlag(closed)) << closed;
    }
}

} // namespace

// A record longer than one run of incidents goes in chunks: a 'VP' state of 400000 bytes (400004 with its size) at
// cmper 3 fills cmper 3 with the size and the first 393200 bytes and cmper 16000 with the other 6800; the upgrade
// reads it back whole, and a record shorter than its size says gives no state.
TEST_F(DocumentSetup, OldStatesAreReadFromTheirChunks) {
    constexpr int32_t kSize = 400000;
    std::vector<uint8_t> record(kSize + 4);
    std::memcpy(record.data(), &kSize, 4);
    for (size_t i = 4; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7);
    SaveChunked(OtherTag::VirtualInstrumentPreset, 3, record.data(), static_cast<int32_t>(record.size()));
    std::vector<uint8_t> second(6800);
    EXPECT_EQ(LoadOtherMultiInci(OtherTag::VirtualInstrumentPreset, 16000, 0, second.data(), 6800), 6800);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), record.begin() + 393204));
    VirtualInstrumentPresetGlob state;
    ASSERT_TRUE(LoadOldState(3, state));
    ASSERT_EQ(state.size, kSize);
    EXPECT_TRUE(std::equal(state.data, state.data + kSize, record.begin() + 4));

    // Its second chunk gone, the state is damaged and left out; a cmper without one has none.
    DeleteOtherRecords(OtherTag::VirtualInstrumentPreset, 16000);
    EXPECT_FALSE(LoadOldState(3, state));
    EXPECT_FALSE(state.HasData());
    EXPECT_FALSE(LoadOldState(4, state));

    // The identity of older files at cmper 0 becomes the first auxiliary effect's.
    PluginIdentity old;
    EXPECT_FALSE(LoadOldIdentity(old));
    SaveIdentity(0, Identity(0x41424344, "reverb"));
    ASSERT_TRUE(LoadOldIdentity(old));
    SaveOldIdentityAsAux(old);
    PluginIdentity aux;
    ASSERT_TRUE(LoadAuxIdentity(0, aux));
    EXPECT_STREQ(aux.texts[0], "reverb");
}

// The two identities of a place: an Audio Unit one alone names a plug-in the host cannot supply, except the soft
// synthesizer, which also counts as the slot's stored instrument.
TEST_F(DocumentSetup, AnAudioUnitIdentityAloneIsAMissingPlugin) {
    auto saveAudioUnit = [](uint16_t cmper, const PluginIdentity& identity) {
        uint8_t block[532] = {};
        const int32_t length = 528;
        std::memcpy(block, &length, 4);
        std::memcpy(block + 4, &identity, sizeof(identity));
        SaveOtherMultiInci(OtherTag::TagAi, cmper, 0, block, sizeof(block));
    };
    saveAudioUnit(3, Identity(0x41554E31, "Some Unit"));
    EXPECT_TRUE(IsStoredPluginMissing(3));
    SaveIdentity(3, Identity(0x12345678, "synthv1"));
    EXPECT_FALSE(IsStoredPluginMissing(3)) << "the program's own identity is there";
    PluginIdentity vst, au;
    ReadIdentities(3, vst, au);
    EXPECT_STREQ(vst.texts[0], "synthv1");
    EXPECT_STREQ(au.texts[0], "Some Unit");
    EXPECT_FALSE(IsStoredPluginMissing(5)) << "nothing named";

    saveAudioUnit(2, Identity(kSoftSynthPluginId, "soft synthesizer"));
    EXPECT_EQ(StoredSlotPluginId(1), kSoftSynthPluginId);
    EXPECT_TRUE(IsStoredPluginMissing(2)) << "no host to load it";

    // The set-up's records all go; the slots' gains and switches are not among them.
    SaveSlotGain(0, 0.5f);
    SavePlaybackFlag(true);
    DeleteSetupRecords();
    EXPECT_FALSE(LoadPlaybackFlag());
    EXPECT_EQ(StoredSlotPluginId(1), 0);
    EXPECT_FALSE(OtherInciExists(OtherTag::VirtualInstrument, 3, 0));
    EXPECT_FLOAT_EQ(LoadSlotGain(0), 0.5f);
}

// By slot: states and identities outside the slots are neither written nor read.
TEST_F(DocumentSetup, StatesAndIdentitiesBySlot) {
    const uint8_t bytes[] = {1, 2, 3};
    const VirtualInstrumentPresetGlob state(bytes, 3);
    SaveEffectState(2, state);
    SaveEffectState(8, state);
    VirtualInstrumentPresetGlob back;
    ASSERT_TRUE(LoadEffectState(2, back));
    EXPECT_TRUE(SameGlob(back, state));
    EXPECT_FALSE(LoadEffectState(8, back));
    EXPECT_FALSE(LoadInstrumentState(2, back));
    SaveInstrumentIdentity(6, Identity(9, "six"));
    PluginIdentity identity;
    EXPECT_TRUE(LoadInstrumentIdentity(6, identity));
    EXPECT_EQ(StoredSlotPluginId(6), 9);
    EXPECT_FALSE(LoadAuxIdentity(3, identity));
    EXPECT_TRUE(identity.IsEmpty());
}
