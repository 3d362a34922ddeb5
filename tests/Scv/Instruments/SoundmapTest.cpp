// Soundmap files read into soundmap records, the patch their commands make, and the soundmaps of a folder
// registered in the instrument database's tables.

#include "Scv/Instruments/Soundmap.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include "Mensor/Play/MidiLogger.h"
#include "Tutorio/kvFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDataFolder = SCV_INSTRUMENT_DATA_DIR;

std::string Text(const ScvStringUTF8& text) {
    return text.GetText() ? text.GetText() : "";
}

// Every call overwrites the same file in the folder, so the XML of an earlier call is gone.
// Without a catalogue the mappings have no instruments to point to. The result is that of
// ReadFile, and the soundmap may hold sounds even when it is false.
bool Read(const ScratchFolder& folder, const std::string& xml, SVSoundmap& soundmap,
          InstrumentDatabase* catalogue = nullptr) {
    folder.Write("test.soundmap", xml);
    kvLib::kvFile file(folder.File("test.soundmap").c_str());
    return soundmap.ReadFile(file, catalogue);
}

TEST(PatchCommandLogger, CommandsMakeOnePatchOrAreJudgedInvalid) {
    struct Case {
        const char* name;
        std::vector<MIDIMessage10> commands;
        bool valid;
        ScvPatch patch;
    };
    // 0xB0 is a control change and 0xC0 a program change, both on the first channel. Controllers 0
    // and 32 are the two halves of the bank select.
    auto cc = [](int controller, int value) { return MIDIMessage10(0, 0xB0, controller, value); };
    auto pc = [](int program) { return MIDIMessage10(0, 0xC0, program, 0); };
    // The order is that of ScvPatch::Set: type, program, bank MSB, bank LSB.
    auto patch = [](uint8_t type, uint8_t program, uint8_t msb, uint8_t lsb) {
        ScvPatch p;
        p.Set(type, program, msb, lsb);
        return p;
    };
    // The commands present decide the type. Two program changes make type 4, with the second as
    // the program and the first in the last byte: 9 then 17 gives (4, 17, 0, 9). A second bank and
    // program pair is invalid, yet the patch holds the later program 18. A bank select without a
    // program is valid and leaves the patch zero.
    const Case cases[] = {
        {"lone program change", {pc(5)}, true, patch(0, 5, 0, 0)},
        {"both banks", {cc(0, 3), cc(32, 7), pc(17)}, true, patch(1, 17, 3, 7)},
        {"bank MSB", {cc(0, 3), pc(17)}, true, patch(2, 17, 3, 0)},
        {"bank LSB", {cc(32, 7), pc(17)}, true, patch(3, 17, 0, 7)},
        {"two programs", {pc(9), pc(17)}, true, patch(4, 17, 0, 9)},
        {"twice", {cc(0, 3), pc(17), cc(0, 3), pc(18)}, false, patch(2, 18, 3, 0)},
        {"lone controller", {cc(0, 3)}, true, ScvPatch()},
        {"other controller", {cc(7, 100), pc(4)}, false, patch(0, 4, 0, 0)},
        {"empty", {}, true, ScvPatch()},
    };
    for (const Case& c : cases) {
        UMIDICommandsLogger logger;
        for (const MIDIMessage10& m : c.commands)
            logger.Feed(m);
        // The end of the commands has to be announced before the result is read, as a sequence may
        // stop short, like the lone controller.
        logger.Finish();
        EXPECT_EQ(logger.IsValid(), c.valid) << c.name;
        ScvPatch got;
        logger.GetPatch(got);
        // The length is given because patch bytes can be 0, where a C string would end. Comparing
        // strings also lets a failure print the bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.bytes), 4),
                  std::string(reinterpret_cast<const char*>(c.patch.bytes), 4))
            << c.name;
    }
    // Program numbers keep their low eight bits.
    EXPECT_EQ(MIDIMessage10(0, 0xC0, 300, 0).data1, 44);
}

TEST(SoundmapFile, SoundsGroupsAndMappingsAreReadInFileOrder) {
    ScratchFolder folder;
    SVSoundmap soundmap;
    ASSERT_TRUE(Read(folder, R"(<?xml version="1.0"?>
<Soundmap>
  <Description><Name>Test &amp; Co</Name><PluginID>TKSS</PluginID><LibraryID> +12x</LibraryID>
    <PlayerChannels>abc</PlayerChannels></Description>
  <Sound id="a" uuid="{11111111-2222-3333-4444-555555555555}"><Name>Alpha</Name><SampleFile>a.wav</SampleFile>
    <PatchMIDICommands><ControlChange Control="0" Value="2"/><ControlChange Control="32" Value="5"/>
      <ProgramChange Number="300"/></PatchMIDICommands></Sound>
  <Sound id="b"><Name>Beta</Name><PatchMIDICommands><ControlChange Control="7" Value="2"/>
      <ProgramChange Number="3"/></PatchMIDICommands></Sound>
  <Sound id="a"><Name>Second a</Name></Sound>
  <SoundGroup><Name>Group</Name><ShortName>G</ShortName><Sound ref="a"/><Sound refuuid="{11111111-2222-3333-4444-555555555555}" ref="b"/>
    <Sound ref="b" refuuid=""/><Sound ref="missing"/></SoundGroup>
  <MapSounds><ScvInstrument uuid="00000000-0000-0000-0000-000000000000"/><Sound ref="b"/>
    <Sound id="inner"><Name>Inner</Name></Sound></MapSounds>
</Soundmap>)",
                     soundmap));
    EXPECT_EQ(Text(soundmap.name), "Test & Co");
    EXPECT_TRUE(soundmap.IsSoftSynthSoundmap());
    // The text is " +12x": the leading space and the sign are accepted and reading stops at the x.
    // In the next check "abc" has no digits and gives 0.
    EXPECT_EQ(soundmap.libraryId, 12);
    EXPECT_EQ(soundmap.playerChannels, 0);
    // Both sounds with the id "a" are kept, and the one inside the mapping is not counted here.
    ASSERT_EQ(soundmap.sounds.size(), 3u);
    const SVSound& alpha = *soundmap.sounds[0];
    EXPECT_EQ(Text(alpha.name), "Alpha");
    EXPECT_EQ(Text(alpha.sampleFile), "a.wav");
    // Controllers 0 and 32 are both there, so the patch is of the type with both bank bytes; its
    // program 300 is cut to 44.
    EXPECT_EQ(alpha.patch.GetType(), PatchType::kBankMsbLsb);
    EXPECT_EQ(alpha.patch.GetProgram(), 44);
    EXPECT_EQ(alpha.GetPluginCode(), kSoftSynthPluginCode);
    // A control change other than the bank selects leaves the patch zero.
    EXPECT_EQ(soundmap.sounds[1]->patch.GetProgram(), 0);
    ASSERT_EQ(soundmap.groups.size(), 1u);
    const SVSoundGroup& group = *soundmap.groups[0];
    EXPECT_EQ(Text(group.name), "Group");
    // The group has four references but three sounds: the one to "missing" is dropped without
    // failing the read. The empty refuuid of the third does not count as a UUID, so its ref="b" is
    // used.
    ASSERT_EQ(group.sounds.size(), 3u);
    // References by an id two definitions share name the first; a UUID wins over an id.
    EXPECT_EQ(group.sounds[0], &alpha);
    EXPECT_EQ(group.sounds[1], &alpha);
    EXPECT_EQ(group.sounds[2], soundmap.sounds[1]);
    ASSERT_EQ(soundmap.instrumentSounds.size(), 1u);
    // The file was read without a catalogue. The mapping is kept all the same, so code that goes
    // through the mappings has to expect a null instrument.
    EXPECT_EQ(soundmap.instrumentSounds[0]->instrument, nullptr);
    // A sound defined inside a mapping belongs to the mapping only.
    ASSERT_EQ(soundmap.instrumentSounds[0]->sounds.size(), 2u);
    EXPECT_EQ(Text(soundmap.instrumentSounds[0]->sounds[1]->name), "");

    ScvPatch wanted;
    // Only the program has to agree: this patch has no bank, while the sound it finds has bank 2
    // and 5.
    wanted.Set(PatchType::kProgramOnly, 44, 0, 0);
    EXPECT_EQ(soundmap.FindSoundUuidByProgram(wanted), alpha.uuid);
    // No sound has program 99, and the answer is then the soundmap's first sound, not a nil UUID.
    wanted.SetProgram(99);
    EXPECT_EQ(soundmap.FindSoundUuidByProgram(wanted), alpha.uuid);
}

TEST(SoundmapFile, MissingEmptyAndMalformedFiles) {
    ScratchFolder folder;
    SVSoundmap soundmap;
    kvLib::kvFile missing(folder.File("none.soundmap").c_str());
    EXPECT_FALSE(soundmap.ReadFile(missing, nullptr));
    EXPECT_FALSE(Read(folder, "", soundmap));
    // A new soundmap, so that the count below comes from this file alone. The sound read before
    // the break stays in it although the read fails, so the result has to be checked before the
    // contents are used.
    SVSoundmap partial;
    EXPECT_FALSE(Read(folder, "<Soundmap><Sound id=\"x\"><Name>X</Name></Sound><Sound", partial));
    EXPECT_EQ(partial.sounds.size(), 1u);
    SVSoundmap fourCharacters;
    ASSERT_TRUE(
        Read(folder, "<Soundmap><Description><PluginID>TKS</PluginID></Description></Soundmap>", fourCharacters));
    EXPECT_FALSE(fourCharacters.IsSoftSynthSoundmap());
    // A code needs exactly four characters: five give -1, and the three of "TKS" above do not make
    // a soft synthesizer soundmap.
    EXPECT_EQ(FourCharCode(ScvString("TKSSS")), -1);
}

TEST(SoundmapDatabase, AFolderSoundmapIsRegisteredAndItsInstrumentsGetItsSounds) {
    ScratchFolder folder;
    // A database of its own and not a shared one, because this test adds soundmaps to its tables.
    InstrumentDatabase db(kDataFolder);
    ASSERT_TRUE(db.IsLoaded());
    const SVInstrumentData* flute = db.FindInstrumentByName("Flute");
    ASSERT_NE(flute, nullptr);
    // The mapping in the file names the flute by its UUID, so it is taken from the loaded
    // catalogue instead of being written out here.
    const std::string fluteUuid = UuidToText(flute->instrumentUuid);
    folder.Write("Synth.soundmap", "<Soundmap><Description><Name>Synth</Name><PluginID>TKSS</PluginID>"
                                   "</Description><Sound id=\"s1\" uuid=\"aaaaaaaa-0000-0000-0000-000000000001\">"
                                   "<Name>Synth Flute</Name></Sound><SoundGroup><Name>All</Name><Sound ref=\"s1\"/>"
                                   "</SoundGroup><MapSounds><ScvInstrument uuid=\"" +
                                       fluteUuid + "\"/><Sound ref=\"s1\"/></MapSounds></Soundmap>");
    // A file that cannot be read must not keep the others from loading: the load below still
    // succeeds, and the count at the end of the test leaves this file out.
    folder.Write("Broken.soundmap", "<Soundmap>");
    ASSERT_TRUE(db.LoadSoundmaps(folder.Path().string()));
    SVSoundmap* synth = db.FindDefaultSoundmap(true);
    ASSERT_NE(synth, nullptr);
    // Unlike the General MIDI soundmap, one that comes from the folder can be found by its
    // database id.
    EXPECT_EQ(db.GetSoundmap(synth->databaseId), synth);
    // The groups get ids of their own when the soundmap is registered.
    EXPECT_EQ(synth->groups[0]->databaseId > 0, true);
    // Both soundmaps map the flute: a default sound of either comes first, then the lowest sort order.
    const std::vector<SVSound*> sounds = db.GetSoundsForInstrument(flute, nullptr);
    // One sound from General MIDI and one from Synth; naming a soundmap, as in the next check,
    // leaves only its own.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(db.GetSoundsForInstrument(flute, synth).size(), 1u);
    EXPECT_EQ(Text(db.GetSoundForInstrument(flute, synth, false)->name), "Synth Flute");
    EXPECT_EQ(Text(db.GetSoundForInstrument(flute, db.FindDefaultSoundmap(false), false)->name), "Flute");
    // A soundmap whose rows break the tables' keys is rolled back.
    SVSoundmap bad;
    auto* mapping = new SVInstrumentSounds;
    // The field is not const while the test's pointer is; the flute itself is not changed here.
    mapping->instrument = const_cast<SVInstrumentData*>(flute);
    auto* stray = new SVSound(&bad);
    // No row has this id, so the mapping's row would refer to a sound that is not in the table.
    // The sound is listed only in the mapping and innerSounds, not in sounds.
    stray->databaseId = 999999;
    mapping->sounds.push_back(stray);
    bad.instrumentSounds.push_back(mapping);
    bad.innerSounds.push_back(stray);
    std::string failure;
    EXPECT_FALSE(db.InsertSoundmap(bad, &failure));
    // The message names the kind of row that failed, so the failure is the intended one and not an
    // earlier one.
    EXPECT_NE(failure.find("Could not insert SVInstrumentSounds data"), std::string::npos) << failure;
    SQLiteStatement count("SELECT count(*) FROM soundmaps", db.Connection());
    ASSERT_EQ(count.Step(), SQLiteResult::Row);
    // General MIDI and Synth. The failed insert must leave no soundmap row of its own, even though
    // the mapping is what failed.
    EXPECT_EQ(count.GetInt(0), 2);
}

TEST(SoundmapDatabase, ThePriorityOrderDecidesWhichSoundmapGivesAnInstrumentItsSound) {
    ScratchFolder folder;
    InstrumentDatabase db(kDataFolder);
    ASSERT_TRUE(db.IsLoaded());
    const SVInstrumentData* flute = db.FindInstrumentByName("Flute");
    ASSERT_NE(flute, nullptr);
    folder.Write("Synth.soundmap", "<Soundmap><Description><Name>Synth</Name><PluginID>TKSS</PluginID>"
                                   "</Description><Sound id=\"s1\" uuid=\"aaaaaaaa-0000-0000-0000-000000000001\">"
                                   "<Name>Synth Flute</Name></Sound><MapSounds><ScvInstrument uuid=\"" +
                                       UuidToText(flute->instrumentUuid) +
                                       "\"/><Sound ref=\"s1\"/></MapSounds></Soundmap>");
    ASSERT_TRUE(db.LoadSoundmaps(folder.Path().string()));
    std::vector<SVSoundmapPriority> list;
    ASSERT_TRUE(db.LoadSoundmapPriorities(list));
    // General MIDI is in the priority list as well, although it is not among the available
    // soundmaps.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Text(list[0].name), "Synth") << "equal priorities: in the order the soundmaps came";
    EXPECT_EQ(Text(list[1].name), "General MIDI");

    // The list starts with Synth first, so the swapped order is saved first: a save that did
    // nothing would fail at once. The second round then puts Synth back in front.
    for (const bool synthFirst : {false, true}) {
        std::vector<SVSoundmapPriority> order = list;
        if (!synthFirst)
            std::swap(order[0], order[1]);
        ASSERT_TRUE(db.SaveSoundmapPriorities(order));
        // Read back into a new list, so the check is on what was stored and not on what was passed
        // in.
        std::vector<SVSoundmapPriority> again;
        ASSERT_TRUE(db.LoadSoundmapPriorities(again));
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(Text(again[0].name), Text(order[0].name));
        // No soundmap is given, so the stored order alone decides between the two sounds mapped to
        // the flute.
        EXPECT_EQ(Text(db.GetSoundForInstrument(flute, nullptr, false)->name), synthFirst ? "Synth Flute" : "Flute");
    }
    // A list that names only one soundmap puts it first; the others follow.
    ASSERT_TRUE(db.SaveSoundmapPriorities({list[1]}));
    std::vector<SVSoundmapPriority> named;
    ASSERT_TRUE(db.LoadSoundmapPriorities(named));
    EXPECT_EQ(Text(named[0].name), "General MIDI");
    EXPECT_EQ(named.size(), 2u);
}

} // namespace
