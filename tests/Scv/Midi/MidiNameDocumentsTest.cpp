// MIDI name documents read with expat: the note-name lists of a MIDNAM document and of the program's own note-name
// document, notes whose number lies outside the MIDI keys refused, and a document that breaks off keeping what was
// read before.
#include "Scv/Midi/MidiNameDocuments.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The span is a view into the string, not a copy, so the string has to outlive it. A literal
// passed straight in, as the empty document further down, lives until the end of the full
// expression, long enough for the Parse call around it.
std::span<const uint8_t> DocumentBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(MidiNameDocumentsTest, MidnamNoteNameListsAndTheirNotes) {
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<MIDINameDocument><MasterDeviceNames><Manufacturer>Maker</Manufacturer>
<NoteNameList Name="Drums"><Note Number="36" Name="Kick"/><Note Number=" 38" Name="Snare &amp; Rim"/>
<Note Number="128" Name="Past the keys"/><Note Number="-1" Name="Below"/><Note Name="No number"/></NoteNameList>
<Note Number="40" Name="Outside a list"/>
<NoteNameList Name="Caf&#xE9;"><Note Number="42" Name="Hi-hat"/></NoteNameList>
</MasterDeviceNames></MIDINameDocument>)";
    MidnamNoteNameListParser reader;
    ASSERT_TRUE(reader.Parse(DocumentBytes(document)));
    ASSERT_EQ(reader.lists.size(), 2u);
    EXPECT_EQ(reader.lists[0].name, u"Drums");
    // Five notes stand in the Drums list and two remain. The number " 38" is read as 38 despite
    // its leading space, while 128, -1 and the note without a number are dropped.
    ASSERT_EQ(reader.lists[0].notes.size(), 2u) << "numbers outside 0-127 are refused, not wrapped";
    EXPECT_EQ(reader.lists[0].notes[0].number, 36);
    EXPECT_EQ(reader.lists[0].notes[1].number, 38);
    EXPECT_EQ(reader.lists[0].notes[1].name, u"Snare & Rim");
    // The character reference &#xE9; arrives already decoded, as one UTF-16 unit.
    EXPECT_EQ(reader.lists[1].name, u"Caf\u00E9");
    // Together with the count of two above, this shows that note 40, which stands between the
    // lists, was added to neither of them.
    ASSERT_EQ(reader.lists[1].notes.size(), 1u);
    EXPECT_EQ(reader.lists[1].notes[0].name, u"Hi-hat");
}

TEST(MidiNameDocumentsTest, TheProgramsNoteNameDocumentGivesListsWithNoteTypes) {
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<ScorvoNameDocument><Author>Someone</Author>
<MasterDeviceNames><Manufacturer>Cantorel</Manufacturer><Model></Model></MasterDeviceNames>
<NoteNameList Name="GM Kit" DisplayName="General MIDI Kit"><Note Number="36" PercNoteType="5" Name="Bass Drum"/>
<Note Number="38" PercNoteType="70000" Name="Snare"/></NoteNameList>
<NoteNameList Name="Toms"><Note Number="41" Name="Low Tom"/></NoteNameList></ScorvoNameDocument>)";
    ScvnamNoteNameListParser reader;
    ASSERT_TRUE(reader.Parse(DocumentBytes(document)));
    EXPECT_EQ(reader.manufacturer, u"Cantorel");
    EXPECT_EQ(reader.model, u"") << "an empty text is not taken";
    ASSERT_EQ(reader.lists.size(), 2u);
    EXPECT_EQ(reader.lists[0].displayName, u"General MIDI Kit");
    EXPECT_EQ(reader.lists[1].displayName, u"Toms") << "without a display name the name stands for it";
    ASSERT_EQ(reader.lists[0].notes.size(), 2u);
    EXPECT_EQ(reader.lists[0].notes[0].percNoteType, 5);
    // 70000 is 0x11170, so the stored type is 0x1170, which is 4464.
    EXPECT_EQ(reader.lists[0].notes[1].percNoteType, static_cast<int16_t>(70000 & 0xFFFF)) << "its low 16 bits";
    // The Low Tom has no PercNoteType attribute at all, and a missing type reads as 0.
    EXPECT_EQ(reader.lists[1].notes[0].percNoteType, 0);
}

TEST(MidiNameDocumentsTest, ADocumentThatBreaksOffKeepsWhatWasReadBefore) {
    // The Snare element is never closed, so the closing tag of its list does not match and expat
    // stops there. Snare still counts because a note is taken at its start tag, and the list is
    // kept although its end was never accepted. Note 40 lies behind the error and is not reached.
    const std::string document = R"(<ScorvoNameDocument><NoteNameList Name="Kit"><Note Number="36" Name="Kick"/>
<Note Number="38" Name="Snare"></NoteNameList><Note Number="40"/>)";
    ScvnamNoteNameListParser reader;
    EXPECT_FALSE(reader.Parse(DocumentBytes(document)));
    ASSERT_EQ(reader.lists.size(), 1u);
    EXPECT_EQ(reader.lists[0].notes.size(), 2u);
    MidnamNoteNameListParser empty;
    // No bytes at all is a failed parse too, since XML demands a root element. A file that does
    // not exist is treated differently, as the last test shows.
    EXPECT_FALSE(empty.Parse(DocumentBytes("")));
    EXPECT_TRUE(empty.lists.empty());
}

TEST(MidiNameDocumentsTest, PatchBanksOfAChannelWithTheirBankSelects) {
    const std::string document = R"(<MIDINameDocument><MasterDeviceNames>
<ChannelNameSet Name="Drums only"><AvailableForChannels><AvailableChannel Channel="1" Available="false"/>
<AvailableChannel Channel="10" Available="TRUE"/></AvailableForChannels>
<PatchBank Name="Kits"><Patch Number="1" Name="Standard" ProgramChange="0"/></PatchBank></ChannelNameSet>
<ChannelNameSet Name="Melodic"><AvailableForChannels><AvailableChannel Channel="10" Available="false"/>
</AvailableForChannels>
<PatchBank Name="Variations"><MIDICommands><ControlChange Control="0" Value="121"/>
<ControlChange Control="32" Value="1"/></MIDICommands>
<Patch Number="1" Name="Piano 2" ProgramChange="5"/>
<Patch Number="2" Name="Kept"><PatchMIDICommands><ControlChange Control="7" Value="100"/>
<ProgramChange Number="9"/></PatchMIDICommands></Patch>
<Patch Number="3" Name="Own"><PatchMIDICommands><ProgramChange Number="12"/></PatchMIDICommands></Patch>
</PatchBank></ChannelNameSet></MasterDeviceNames></MIDINameDocument>)";
    // The parser counts channels from 0 while the document counts from 1, so 0 here asks for
    // Channel="1". The first set rules that channel out and its Kits bank is skipped; the second
    // set does not mention it, which leaves it available.
    MidnamPatchNameListParser melodic(0);
    ASSERT_TRUE(melodic.Parse(DocumentBytes(document)));
    ASSERT_EQ(melodic.banks.size(), 1u) << "channel 1 is available again in the next set";
    const MidnamPatchBank& bank = melodic.banks[0];
    EXPECT_EQ(bank.name, u"Variations");
    ASSERT_EQ(bank.patches.size(), 3u);
    const ScvPatch& piano = bank.patches[0].patch;
    // The type reflects three sources put together: controllers 0 and 32 from the commands of the
    // bank give 121 and 1, and the patch's own ProgramChange attribute gives 5.
    EXPECT_EQ(piano.GetType(), PatchType::kBankMsbLsb);
    EXPECT_EQ(piano.GetBankMSB(), 121);
    EXPECT_EQ(piano.GetBankLSB(), 1);
    EXPECT_EQ(piano.GetProgram(), 5);
    // The program change to 9 that follows the volume controller in the same command block is not
    // taken either, which is why 0 is expected.
    EXPECT_EQ(bank.patches[1].patch.GetProgram(), 0) << "a volume controller is no patch: the value stays";
    EXPECT_EQ(bank.patches[2].patch.GetProgram(), 12);
    // A patch with commands of its own does not inherit the bank select of its bank: controllers 0
    // and 32 are in force for Piano 2 but not here.
    EXPECT_EQ(bank.patches[2].patch.GetType(), PatchType::kProgramOnly);

    MidnamPatchNameListParser drums(9);
    ASSERT_TRUE(drums.Parse(DocumentBytes(document)));
    EXPECT_TRUE(drums.banks.empty()) << "\"TRUE\" is not \"true\", and the second set leaves channel 10 out";
}

TEST(MidiNameDocumentsTest, AFileIsReadInPiecesAndAMissingOneIsEmpty) {
    ScratchFolder folder;
    std::string document = "<ScorvoNameDocument><NoteNameList Name=\"Kit\">";
    for (int key = 0; key < 128; ++key)
        document += "<Note Number=\"" + std::to_string(key) + "\" PercNoteType=\"1\" Name=\"A name long enough\"/>";
    document += "</NoteNameList></ScorvoNameDocument>";
    // A note takes about 60 bytes, so 128 of them come to nearly 8 KB. The check keeps the
    // document from shrinking to a size that would no longer exercise reading in pieces.
    ASSERT_GT(document.size(), 4096u);
    folder.Write("kit.xml", document);
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("kit.xml").c_str()));
    ScvnamNoteNameListParser reader;
    EXPECT_TRUE(ParseXMLFile(reader, file));
    ASSERT_EQ(reader.lists.size(), 1u);
    // A tag cut in two by the border between pieces must still be read as one; a lost one would
    // show as fewer than 128 notes.
    EXPECT_EQ(reader.lists[0].notes.size(), 128u);

    MENSORFILE missing(reinterpret_cast<const WCHAR*>(folder.WideFile("none.xml").c_str()));
    ScvnamNoteNameListParser nothing;
    // A missing file counts as success with nothing read, so the result alone does not tell a
    // caller whether the file was there.
    EXPECT_TRUE(ParseXMLFile(nothing, missing));
    EXPECT_TRUE(nothing.lists.empty());
}

} // namespace
