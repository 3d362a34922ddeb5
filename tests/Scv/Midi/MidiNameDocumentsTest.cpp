// MIDI name documents read with expat: the note-name lists of a MIDNAM document and of the program's own note-name
// document, notes whose number lies outside the MIDI keys refused, and a document that breaks off keeping what was
// read before.
#include "Scv/Midi/MidiNameDocuments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    ASSERT_EQ(reader.lists[0].notes.size(), 2u) << "numbers outside 0-127 are refused, not wrapped";
    EXPECT_EQ(reader.lists[0].notes[0].number, 36);
    EXPECT_EQ(reader.lists[0].notes[1].number, 38);
    EXPECT_EQ(reader.lists[0].notes[1].name, u"Snare & Rim");
    EXPECT_EQ(reader.lists[1].name, u"Caf\u00E9");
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
    EXPECT_EQ(reader.lists[0].notes[1].percNoteType, static_cast<int16_t>(70000 & 0xFFFF)) << "its low 16 bits";
    EXPECT_EQ(reader.lists[1].notes[0].percNoteType, 0);
}

TEST(MidiNameDocumentsTest, ADocumentThatBreaksOffKeepsWhatWasReadBefore) {
    const std::string document = R"(<ScorvoNameDocument><NoteNameList Name="Kit"><Note Number="36" Name="Kick"/>
<Note Number="38" Name="Snare"></NoteNameList><Note Number="40"/>)";
    ScvnamNoteNameListParser reader;
    EXPECT_FALSE(reader.Parse(DocumentBytes(document)));
    ASSERT_EQ(reader.lists.size(), 1u);
    EXPECT_EQ(reader.lists[0].notes.size(), 2u);
    MidnamNoteNameListParser empty;
    EXPECT_FALSE(empty.Parse(DocumentBytes("")));
    EXPECT_TRUE(empty.lists.empty());
}

} // namespace
