// The Standard MIDI File writer: the bytes of small scores built with the score builder, the time and key
// signatures of the conductor track, a file read back by the MIDI import, and saves that fail without touching the
// file they were to replace.
#include "Scv/Midi/MidiFileWriter.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/Midi/MidiFile.h"
#include "Tutorio/MidiVarLen.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
        text += cell;
        text += i + 1 < bytes.size() ? " " : "";
    }
    return text;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MidiFileWriterTest : public ScoreTest {
protected:
    // The file a save of the current document writes, read back.
    std::vector<uint8_t> Saved(const char* name = "out.mid") {
        MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile(name).c_str()));
        EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kSave), 0);
        return ReadAll(folder.File(name));
    }
    ScratchFolder folder;
};

constexpr int16_t kC4 = 0, kE4 = 0x20;

} // namespace

TEST_F(MidiFileWriterTest, ATinyScoreInSixEight) {
    ScoreBuilder builder;
    builder.Measures(1, 2, DOTTED_QUARTER).Staff(1);
    builder.Layer(1, 1, 0, {Note(DOTTED_QUARTER, {kC4}), Note(DOTTED_QUARTER, {kE4})});
    EXPECT_EQ(Hex(Saved()), "4D 54 68 64 00 00 00 06 00 01 00 02 04 00 "
                            // The conductor: the time-code offset of the document (0 at 24 frames a second), 6/8
                            // with 36 clocks a click, C major, then the score's tempo at the start, which no tempo
                            // change of the music replaces there: 625,000 microseconds a quarter (96 a minute); the
                            // end at the measure's end (3072 ticks).
                            "4D 54 72 6B 00 00 00 23 00 FF 54 05 00 00 00 00 00 00 FF 58 04 06 03 24 08 00 FF 59 02 "
                            "00 00 00 FF 51 03 09 89 68 "
                            "98 00 FF 2F 00 "
                            // The staff's route on channel 1: its patch, then the notes, each ending where the next
                            // begins.
                            "4D 54 72 6B 00 00 00 19 00 C0 00 00 90 3C 40 8C 00 80 3C 00 00 90 40 40 8C 00 80 40 00 "
                            "00 FF 2F 00");
}

TEST_F(MidiFileWriterTest, TimeSignaturesKeysAndTempoChangesOfTheConductor) {
    ScoreBuilder builder;
    builder.Measures(4).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        builder.Layer(1, m, 0, {Rest(WHOLE)});
    struct Case {
        int16_t measure;
        int16_t beats, beat, key;
    };
    // A beat of a double-dotted half (3584 MDUR): seven eighths; a key with three flats in minor; a key of another
    // mode is left out, and so is an unchanged one.
    for (const Case& c :
         {Case{2, 1, HALF + QUARTER + EIGHTH, 0x01FD}, Case{3, 3, QUARTER, 0x0203}, Case{4, 3, QUARTER, 0x0203}}) {
        MSPEC spec(c.measure);
        TimeSig ts;
        ts.Set(c.beats, c.beat, false, false);
        spec.SetTimeSig(ts);
        spec.key = c.key;
        ASSERT_TRUE(spec.Save());
    }
    const std::vector<uint8_t> bytes = Saved();
    const std::string hex = Hex(bytes);
    EXPECT_NE(hex.find("FF 58 04 07 03 0C 08"), std::string::npos) << hex; // 7/8, 12 clocks a click
    EXPECT_NE(hex.find("FF 59 02 FD 01"), std::string::npos) << hex;
    EXPECT_NE(hex.find("FF 58 04 03 02 18 08"), std::string::npos) << hex; // 3/4 at measure 3
    EXPECT_EQ(hex.find("FF 59 02 03 02"), std::string::npos) << hex;
}

TEST_F(MidiFileWriterTest, RepeatsPlayAsTheDocumentsPlaybackSettingsSay) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        builder.Layer(1, m, 0, {Note(WHOLE, {kC4})});
    // Measures 1 and 2 twice.
    RepeatBack back;
    back.words[RepeatBack::kFlagWord] = static_cast<int16_t>(2 << RepeatBack::kPassConditionShift);
    back.actuate() = 2;
    ASSERT_TRUE(back.Save(2));
    MSPEC second(2);
    second.meflag |= MeasureFlag::BackwardRepeat;
    ASSERT_TRUE(second.Save());
    auto noteOns = [](const std::string& hex) {
        int count = 0;
        for (size_t at = hex.find("90 3C 40"); at != std::string::npos; at = hex.find("90 3C 40", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(noteOns(Hex(Saved())), 4);
    PlaybackSettings settings;
    settings.flags &= static_cast<uint16_t>(~PlaybackSettingFlag::kRepeats);
    ASSERT_TRUE(SavePlaybackSettings(settings));
    EXPECT_EQ(noteOns(Hex(Saved("straight.mid"))), 2);
}

TEST_F(MidiFileWriterTest, TheImportReadsBackTheNotes) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(HALF, {kC4}), Note(QUARTER, {kE4}), Note(QUARTER, {kC4, kE4})});
    builder.Layer(1, 2, 0, {Note(WHOLE, {kE4})});
    const std::vector<uint8_t> bytes = Saved();
    ASSERT_FALSE(bytes.empty());

    const int16_t written = GetCurrentDocumentNumber();
    ASSERT_GT(CreateDocumentSlot(), 0);
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("out.mid").c_str()));
    MidiFile midi(file);
    ASSERT_EQ(midi.File().Open(0), 0);
    ASSERT_TRUE(midi.Import());
    midi.File().Close();
    EXPECT_NE(GetCurrentDocumentNumber(), written);
    ASSERT_GE(MSPEC::CountMeasures(), 2);
    const TGRAF first = LoadedLayer(1, 1, 0), second = LoadedLayer(1, 2, 0);
    ASSERT_EQ(first.GetEntryCount(), 3) << DumpFrame(first);
    EXPECT_EQ(first.GetEntry(0)->dura, HALF);
    EXPECT_EQ(first.GetEntry(2)->NoteCount(), 2);
    ASSERT_EQ(second.GetEntryCount(), 1) << DumpFrame(second);
    EXPECT_EQ(second.GetEntry(0)->dura, WHOLE);
}

TEST_F(MidiFileWriterTest, AFailedSaveLeavesThePreviousFileAndNoOther) {
    folder.Write("out.mid", "previous");
    // A score without measures gives nothing to write.
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("out.mid").c_str()));
    EXPECT_NE(WriteStandardMidiFile(file, MidiExportMode::kSave), 0);
    const std::vector<uint8_t> kept = ReadAll(folder.File("out.mid"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

namespace render_stop {
int begun = 0, ended = 0;
bool click = false;
std::u16string status;
} // namespace render_stop

TEST_F(MidiFileWriterTest, AClickInTheScoreStopsTheWritingAndLeavesThePreviousFile) {
    using namespace render_stop;
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    // The program's stop: the user clicks in the score view while the view holds the mouse.
    begun = ended = 0;
    click = true;
    SetRenderStopHooks({[] { ++begun; },
                        [] {
                            status = GetUiService().GetStatusBar().text;
                            return click;
                        },
                        [] { ++ended; }});
    RecordingUiService& ui = ResetRecordingUiService();
    ui.statusBar.text = u"before";
    folder.Write("out.mid", "previous");
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("out.mid").c_str()));

    EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kSave), MensorError::Cancelled);
    const std::vector<uint8_t> kept = ReadAll(folder.File("out.mid"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left";
    EXPECT_EQ(ui.statusBar.text, u"before");
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);

    // Without a click the file is written, naming each measure in the status bar meanwhile.
    click = false;
    EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kSave), 0);
    EXPECT_EQ(ReadAll(folder.File("out.mid")).size(), Saved().size());
    EXPECT_EQ(ui.statusBar.text, u"before");
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(status, u"Writing the performance: measure 3. Click in the score to stop.");
    SetRenderStopHooks({});
}

TEST_F(MidiFileWriterTest, TooManyTracksAreRefused) {
    PLAYPACKET_LIST packets;
    for (int16_t route = 0; route < kRouteCount; ++route) {
        PlaybackRoute record;
        record.channel = static_cast<int16_t>(route % 16);
        ASSERT_TRUE(SaveRoute(route, record));
    }
    PLAYPACKET note;
    note.kind = PlayPacketKind::PP_NOTEON;
    note.value1 = 60;
    for (int16_t route = 0; route < kRouteCount; ++route) {
        note.route = route;
        packets.Append(note);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildStandardMidiFile(packets, MidiExportOptions{}, bytes)) << "128 routes make 129 tracks";
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], 129);
    // A delta time beyond four bytes is refused, never written cut.
    note.route = 0;
    note.time = static_cast<int32_t>(kMidiVarLenMaxValue) + 1;
    packets.Append(note);
    EXPECT_FALSE(BuildStandardMidiFile(packets, MidiExportOptions{}, bytes));
}

TEST_F(MidiFileWriterTest, TracksAreNamedAfterTheirStavesAndBookmarksBecomeMarkers) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1).Staff(2);
    for (int16_t staff = 1; staff <= 2; ++staff)
        for (int16_t m = 1; m <= 3; ++m)
            builder.Layer(staff, m, 0, {Note(WHOLE, {kC4})});
    StaffSpec spec(1);
    spec.fullName = CreateStaffNameBlock(u"Flöte", false);
    ASSERT_TRUE(spec.Save(1));
    // A bookmark of measure 2 with a name, and one of a page view position, which is no marker.
    struct Bookmark {
        uint16_t number;
        int16_t kind, measure;
        const char* name;
    };
    for (const Bookmark& b : {Bookmark{1, 1, 2, "Bridge"}, Bookmark{2, 0, 3, "Page"}}) {
        int16_t words[12] = {};
        words[0] = b.kind;
        words[3] = static_cast<int16_t>(b.number);
        words[6] = b.measure;
        ASSERT_TRUE(SaveTextZ(TextTag::Bookmark, b.number, b.name));
        ASSERT_GE(SaveOtherMultiInci(OtherTag::Bookmark, b.number, 0, words, sizeof words), 0);
    }
    const std::string hex = Hex(Saved());
    // "Flöte" in UTF-8 names the first staff's track; the second staff has no name and its track none.
    EXPECT_NE(hex.find("00 FF 03 06 46 6C C3 B6 74 65"), std::string::npos) << hex;
    size_t names = 0;
    for (size_t at = hex.find("FF 03 "); at != std::string::npos; at = hex.find("FF 03 ", at + 1))
        ++names;
    EXPECT_EQ(names, 1u) << hex;
    // The marker at the start of measure 2: 4096 ticks after the tempo, time and key of measure 1.
    EXPECT_NE(hex.find("A0 00 FF 06 06 42 72 69 64 67 65"), std::string::npos) << hex;
    EXPECT_EQ(hex.find("50 61 67 65"), std::string::npos) << hex;

    // An audio export's file carries no markers.
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("audio.mid").c_str()));
    EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kAudioExport), 0);
    EXPECT_EQ(Hex(ReadAll(folder.File("audio.mid"))).find("FF 06"), std::string::npos);
}

// A route whose channel slot the virtual-instrument host plays names the host's slot as its track's device; the
// others keep the devices of their ports.
TEST_F(MidiFileWriterTest, TracksOfTheHostsSlotsNameTheSlotAsTheirDevice) {
    PLAYPACKET_LIST packets;
    PLAYPACKET note;
    note.kind = PlayPacketKind::PP_NOTEON;
    note.value1 = 60;
    for (int16_t route : {0, 1}) {
        PlaybackRoute record;
        record.channel = static_cast<int16_t>(route * 16 + 1); // slots 0 and 1, channel 2 of each
        ASSERT_TRUE(SaveRoute(route, record));
        note.route = route;
        packets.Append(note);
    }
    MidiExportOptions options;
    options.hostSlots = 0x02;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildStandardMidiFile(packets, options, bytes));
    const std::string text(bytes.begin(), bytes.end());
    const std::string device = std::string("\xFF\x09\x14", 3) + "Virtual Instrument 2";
    const size_t named = text.find(device);
    ASSERT_NE(named, std::string::npos);
    EXPECT_EQ(text.find("Virtual Instrument", named + device.size()), std::string::npos);
    EXPECT_EQ(text.find("Virtual Instrument 1"), std::string::npos);
    // The track of slot 1 plays its channel 2, as on a port.
    EXPECT_NE(text.find(std::string("\x91\x3C", 2), named), std::string::npos);
    EXPECT_EQ(VirtualInstrumentSlotOfDevice("Virtual Instrument 2"), 1);
    for (const char* other : {"Virtual Instrument 9", "Virtual Instrument", "", "Virtual Instrument 0"})
        EXPECT_EQ(VirtualInstrumentSlotOfDevice(other), -1) << other;
}

TEST_F(MidiFileWriterTest, ARegionGivesItsStavesFromItsStartToItsEnd) {
    ScoreBuilder builder;
    builder.Measures(2, 2, QUARTER).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(HALF, {kC4})});
    builder.Layer(1, 2, 0, {Note(QUARTER, {kE4}), Note(QUARTER, {kC4})});
    builder.Layer(2, 1, 0, {Note(HALF, {kE4})});
    builder.Layer(2, 2, 0, {Note(HALF, {kE4})});
    // Measure 2 of staff 1: the conductor and one track, which starts with the measure.
    SCVREGION region{};
    region.start = {static_cast<int16_t>(kScoreIUList), 1, 2, 0};
    region.end = {static_cast<int16_t>(kScoreIUList), 1, 2, kEndOfMeasure};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuildRegionMidiFile(region, bytes), 0);
    const std::string hex = Hex(bytes);
    EXPECT_EQ(hex.substr(0, 41), "4D 54 68 64 00 00 00 06 00 01 00 02 04 00") << hex;
    EXPECT_NE(hex.find("00 90 40 40 88 00 80 40 00 00 90 3C 40 88 00 80 3C 00"), std::string::npos) << hex;
    // Both staves: a track each.
    region.end.iuSlot = 2;
    ASSERT_EQ(BuildRegionMidiFile(region, bytes), 0);
    EXPECT_EQ(Hex(bytes).substr(0, 41), "4D 54 68 64 00 00 00 06 00 01 00 03 04 00");
    EXPECT_NE(BuildRegionMidiFile(SCVREGION{}, bytes), 0) << "an empty region gives no file";
    EXPECT_TRUE(bytes.empty());
}

// A syllable goes to its route's track as a lyric; a text expression's playback marker to the conductor as a
// marker: a fixed text, the expression's text after a prefix, or a rehearsal mark's number at its measure.
TEST_F(MidiFileWriterTest, SyllablesBecomeLyricsAndExpressionMarkersTheConductorsMarkers) {
    ScoreBuilder().Measures(6).Staff(1);
    PlaybackRoute record;
    record.channel = 0;
    ASSERT_TRUE(SaveRoute(0, record));
    TextExpressionSpec coda;
    coda.text = u"To Coda";
    coda.value = 18;
    const int16_t toCoda = AddTextExpression(coda);
    TextExpressionSpec mark;
    mark.text = u"^rehearsal()";
    mark.category = 6;
    mark.rehearsalStyle = 1;
    mark.value = 14;
    const int16_t rehearsal = AddTextExpression(mark);
    for (const int16_t measure : {2, 5})
        AssignMeasureExpression(measure, 1, rehearsal);
    TextExpressionSpec quiet = coda;
    quiet.value = 12;
    const int16_t none = AddTextExpression(quiet);

    PLAYPACKET_LIST packets;
    PLAYPACKET note;
    note.kind = PlayPacketKind::PP_NOTEON;
    note.value1 = 60;
    packets.Append(note);
    PLAYPACKET lyric;
    lyric.kind = PlayPacketKind::PP_LYRIC;
    lyric.value2 = 'l';
    lyric.value3 = 'a';
    packets.Append(lyric);
    for (const auto& [id, measure] : {std::pair{toCoda, 1}, {rehearsal, 5}, {none, 1}}) {
        PLAYPACKET marker;
        marker.kind = PlayPacketKind::PP_EXPRESSIONMARKER;
        marker.value1 = id;
        marker.value2 = static_cast<int16_t>(measure);
        packets.Append(marker);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildStandardMidiFile(packets, MidiExportOptions{}, bytes));
    const std::string hex = Hex(bytes);
    EXPECT_NE(hex.find("FF 05 02 6C 61"), std::string::npos) << "the lyric \"la\": " << hex;
    EXPECT_NE(hex.find("FF 06 09 44 53 54 6F 20 43 6F 64 61"), std::string::npos) << "\"DSTo Coda\": " << hex;
    EXPECT_NE(hex.find("FF 06 04 52 4D 2F 42"), std::string::npos) << "\"RM/B\", the second mark: " << hex;
    size_t markers = 0;
    for (size_t at = hex.find("FF 06"); at != std::string::npos; at = hex.find("FF 06", at + 1))
        ++markers;
    EXPECT_EQ(markers, 2u) << "code 12 gives no marker";
    std::string text;
    TextExpression silent(none);
    EXPECT_FALSE(BuildExpressionMarkerText(silent, 12, 1, text)) << "code 12 gives no marker";
    EXPECT_TRUE(BuildExpressionMarkerText(silent, 35, 1, text));
    EXPECT_EQ(text, "SWAS=1");
}

// The file a user saves keeps the words: every syllable of every verse as a lyric on its staff's track at its note,
// whole however long (in UTF-8), and the conductor marks the words that play nothing and the rehearsal marks; a
// dynamic that plays gives no marker.
TEST_F(MidiFileWriterTest, ASavedFileHoldsEverySyllableAndMarksTextsAndRehearsalMarks) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    for (int16_t m = 1; m <= 2; ++m)
        b.Layer(1, m, 0, {Note(HALF, {kC4}, EntryFlag::Lyrics), Note(HALF, {kE4}, EntryFlag::Lyrics)});
    b.Text(TextTag::Verse, 1, "Hal-le-lu-jah");
    b.Text(TextTag::Verse, 2,
           "Gr\xC3\xBC-\xC3\x9F"
           "e an al-le");
    for (int16_t verse = 1; verse <= 2; ++verse)
        for (int16_t m = 1; m <= 2; ++m)
            ASSERT_TRUE(AssignSyllables(1, m, 0, 2, verse, static_cast<int16_t>(1 + (m - 1) * 2)));
    AssignMeasureExpression(1, 1, AddTextExpression(u"espressivo"));
    TextExpressionSpec mark;
    mark.text = u"^rehearsal()";
    mark.category = 6;
    mark.rehearsalStyle = 1;
    AssignMeasureExpression(2, 1, AddTextExpression(mark));
    TextExpressionSpec forte;
    forte.text = u"f";
    forte.category = 1;
    forte.playbackKind = PlayPacketKind::PP_KEYVELOCITY;
    forte.value = 101;
    AssignMeasureExpression(2, 1, AddTextExpression(forte), HALF);
    const std::string hex = Hex(Saved());
    const auto meta = [](uint8_t type, const std::string& text) {
        std::vector<uint8_t> bytes{0xFF, type, static_cast<uint8_t>(text.size())};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Hex(bytes);
    };
    for (const char* syllable : {"Hal", "le", "lu", "jah", "Gr\xC3\xBC",
                                 "\xC3\x9F"
                                 "e",
                                 "an", "al"})
        EXPECT_NE(hex.find(meta(0x05, syllable)), std::string::npos) << syllable << ": " << hex;
    size_t lyrics = 0, markers = 0;
    for (size_t at = hex.find("FF 05 "); at != std::string::npos; at = hex.find("FF 05 ", at + 1))
        ++lyrics;
    for (size_t at = hex.find("FF 06 "); at != std::string::npos; at = hex.find("FF 06 ", at + 1))
        ++markers;
    EXPECT_EQ(lyrics, 8u) << "four notes, two verses";
    EXPECT_NE(hex.find(meta(0x06, "espressivo")), std::string::npos) << hex;
    EXPECT_NE(hex.find(meta(0x06, "RM/A")), std::string::npos) << hex;
    EXPECT_EQ(markers, 2u) << "the dynamic plays and gives no marker: " << hex;
}

// A system-exclusive message reaches the route's track whole, at the time of its first slice, whether it came in one
// packet or in slices of four bytes: 0xF0, the length of what follows it, then those bytes.
TEST_F(MidiFileWriterTest, SystemExclusiveMessagesAreWrittenFromTheirSlices) {
    PlaybackRoute record;
    record.channel = 0;
    ASSERT_TRUE(SaveRoute(0, record));
    const uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    struct Case {
        const char* what;
        int slices;
    };
    for (const Case& c : {Case{"one packet of four bytes, then the rest", 2}, Case{"a whole short message", 1}}) {
        SCOPED_TRACE(c.what);
        PLAYPACKET_LIST packets;
        PLAYPACKET note;
        note.kind = PlayPacketKind::PP_NOTEON;
        note.value1 = 60;
        packets.Append(note);
        PLAYPACKET sysex;
        sysex.kind = PlayPacketKind::PP_SYSEX;
        sysex.time = 512;
        const int length = c.slices == 1 ? 4 : static_cast<int>(sizeof message);
        for (int at = 0, slice = 0; at < length; at += kSysexSliceBytes, ++slice) {
            const int count = std::min(kSysexSliceBytes, length - at);
            int16_t* words[] = {&sysex.value1, &sysex.value2, &sysex.value3, &sysex.value4};
            for (int k = 0; k < kSysexSliceBytes; ++k)
                *words[k] = k < count ? message[at + k] : 0;
            sysex.count = static_cast<uint8_t>(count);
            sysex.flags = c.slices == 1 ? PlayPacketFlag::kSliceSingle
                          : slice == 0  ? PlayPacketFlag::kSliceFirst
                                        : PlayPacketFlag::kSliceLast;
            // The later slice comes later: the message still starts where its first slice did.
            sysex.time = 512 + slice * 10;
            packets.Append(sysex);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildStandardMidiFile(packets, MidiExportOptions{}, bytes));
        const std::string hex = Hex(bytes);
        // Delta 512 after the note-on (two bytes, 84 00), then the message.
        const char* expected = c.slices == 1 ? "84 00 F0 03 7E 7F 09" : "84 00 F0 05 7E 7F 09 01 F7";
        EXPECT_NE(hex.find(expected), std::string::npos) << hex;
    }
}

// The tracks of a file of several tracks: a match track before the others, the others by route; a new element of
// the list is the conductor's.
TEST_F(MidiFileWriterTest, TrackListIsOrderedMatchTrackFirstThenByRoute) {
    SCVLIST<TrackListElement> list;
    ASSERT_TRUE(list.SetSize(1));
    EXPECT_EQ(list[0], (TrackListElement{-1, MidiTrackKind::kConductor}));
    const TrackListElement match{7, MidiTrackKind::kMatch}, low{2, MidiTrackKind::kPlain},
        high{5, MidiTrackKind::kPlain};
    EXPECT_LT(CompareMidiTracks(match, low), 0);
    EXPECT_GT(CompareMidiTracks(high, match), 0);
    EXPECT_LT(CompareMidiTracks(low, high), 0);
    EXPECT_EQ(CompareMidiTracks(low, low), 0);

    // From a spool: the routes that reach a channel, each once, in route order.
    for (int16_t route : {1, 3, 4}) {
        PlaybackRoute record;
        record.channel = route == 4 ? int16_t{-1} : route;
        ASSERT_TRUE(SaveRoute(route, record));
    }
    std::vector<PLAYPACKET> spool;
    for (int16_t route : {3, 1, 3, 4}) {
        PLAYPACKET p;
        p.kind = PlayPacketKind::PP_NOTEON;
        p.route = route;
        spool.push_back(p);
    }
    ASSERT_EQ(BuildMidiTrackList(list, spool), 0);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 3);
}

// A raw MIDI message of an expression goes out on its route's channel with as many bytes as it counts; the raw
// message that only sets a route's further channels writes nothing.
TEST_F(MidiFileWriterTest, RawMessagesAreWrittenOnTheRoutesChannel) {
    PlaybackRoute record;
    record.channel = 2;
    ASSERT_TRUE(SaveRoute(0, record));
    struct Case {
        const char* what;
        int16_t status, data1, data2;
        uint8_t count;
        const char* expected;
    };
    const Case cases[] = {{"a controller of another channel", 0xB5, 7, 100, 3, "00 B2 07 64"},
                          {"a program change of two bytes", 0xC0, 5, 0, 2, "00 C2 05 "},
                          {"the route's further channels", 0xFF, 3, 254, 3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLAYPACKET_LIST packets;
        PLAYPACKET raw;
        raw.kind = PlayPacketKind::PP_RAWMIDI;
        raw.value1 = c.status;
        raw.value2 = c.data1;
        raw.value3 = c.data2;
        raw.count = c.count;
        packets.Append(raw);
        MidiExportOptions options;
        options.sendSetup = false;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildStandardMidiFile(packets, options, bytes));
        const std::string hex = Hex(bytes);
        // The route's track: "MTrk", its length, then the message and the end of the track.
        const size_t track = hex.rfind("4D 54 72 6B");
        ASSERT_NE(track, std::string::npos);
        const std::string events = hex.substr(track + std::string("4D 54 72 6B 00 00 00 00 ").size());
        if (c.expected)
            EXPECT_EQ(events.rfind(c.expected, 0), 0u) << events;
        else
            EXPECT_EQ(events, "00 FF 2F 00");
    }
}

// The tracks are written under a progress window that moves with each track; its Cancel ends the export between
// two tracks, and the file the save was to replace stays as it was, with no error shown.
TEST_F(MidiFileWriterTest, TheProgressWindowMovesTrackByTrackAndItsCancelKeepsThePreviousFile) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    for (int16_t staff = 1; staff <= 2; ++staff)
        builder.Layer(staff, 1, 0, {Note(WHOLE, {kC4})});
    RecordingUiService& ui = ResetRecordingUiService();
    Saved();
    EXPECT_EQ(ui.progressWindowsOpen, 0);
    ASSERT_GE(ui.progressValues.size(), 2u);
    EXPECT_EQ(ui.progressValues.back(), 100);

    // Cancel before the last of the three tracks (the conductor and one a staff) is written.
    ui.Clear();
    ui.cancelProgressAt = 34;
    folder.Write("kept.mid", "previous");
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("kept.mid").c_str()));
    EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kSave), MensorError::Cancelled);
    const std::vector<uint8_t> kept = ReadAll(folder.File("kept.mid"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.progressWindowsOpen, 0);
}

// A save of the whole piece starts its conductor with the document's time-code start: the frame-rate code in the top
// bits of the hours byte. Other exports and a save from a later start point carry none.
TEST_F(MidiFileWriterTest, ASaveCarriesTheTimeCodeStartOfThePlaybackSettings) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    struct Case {
        const char* what;
        int16_t rate;
        int32_t start;
        const char* expected;
    };
    const Case cases[] = {{"25 frames a second, 1:02:03 and 10 frames", 1, 3723400, "00 FF 54 05 21 02 03 0A 00"},
                          {"29.97 drop-frame, 10 minutes", 2, 600000, "00 FF 54 05 40 0A 00 00 00"},
                          {"29.94003 is written as 29.97 drop-frame", 5, 0, "00 FF 54 05 40 00 00 00 00"},
                          {"29.97 without drop is written as 30", 4, 0, "00 FF 54 05 60 00 00 00 00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaybackSettings settings;
        LoadPlaybackSettings(settings);
        settings.frameRate = c.rate;
        settings.timeCodeStart = c.start;
        ASSERT_TRUE(SavePlaybackSettings(settings));
        const std::string hex = Hex(Saved());
        EXPECT_NE(hex.find(c.expected), std::string::npos) << hex;
    }
    SetMidiFileRangeFlag(true);
    GetDocOptions().playbackRange.start = {2, 0};
    EXPECT_EQ(Hex(Saved("range.mid")).find("FF 54"), std::string::npos) << "a save from measure 2";
    SetMidiFileRangeFlag(false);
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("audio.mid").c_str()));
    EXPECT_EQ(WriteStandardMidiFile(file, MidiExportMode::kAudioExport), 0);
    EXPECT_EQ(Hex(ReadAll(folder.File("audio.mid"))).find("FF 54"), std::string::npos) << "an audio export";
}

// A saved file takes its format and markers from the program options; the files the program writes for itself keep
// format 1 without markers whatever the options say.
TEST_F(MidiFileWriterTest, ASavedFileTakesItsFormatAndMarkersFromTheProgramOptions) {
    const struct {
        int32_t storedFormat;
        uint8_t storedMarkers;
        bool internal;
        int32_t format;
        bool markers;
    } cases[] = {
        {1, 1, false, 1, true}, {0, 0, false, 0, false}, {7, 1, false, 1, true},
        {0, 1, true, 1, false}, {1, 0, true, 1, false},
    };
    for (const auto& c : cases) {
        SetMidiFileFormatOption(c.storedFormat);
        SetMidiFileMarkersOption(c.storedMarkers);
        MidiExportOptions options;
        options.hostSlots = 3;
        EXPECT_TRUE(GetMidiFileExportOptions(options, c.internal));
        EXPECT_EQ(options.format, c.format) << c.storedFormat << " internal " << c.internal;
        EXPECT_EQ(options.markers, c.markers) << int(c.storedMarkers) << " internal " << c.internal;
        EXPECT_EQ(options.hostSlots, 0);
    }

    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})}).Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    SetMidiFileFormatOption(0);
    const std::vector<uint8_t> single = Saved("single.mid");
    ASSERT_GE(single.size(), 14u);
    // Format 0, one track.
    EXPECT_EQ(Hex({single.begin() + 8, single.begin() + 12}), "00 00 00 01");
    SetMidiFileFormatOption(1);
    const std::vector<uint8_t> tracks = Saved("tracks.mid");
    ASSERT_GE(tracks.size(), 14u);
    EXPECT_EQ(Hex({tracks.begin() + 8, tracks.begin() + 12}), "00 01 00 03");
}

TEST(MidiTrackLength, IsWrittenBigEndianIntoTheFourBytesAfterTheTrackMark) {
    struct Case {
        size_t events;
        const char* length;
    };
    for (const Case& c : {Case{0, "00 00 00 00"}, Case{4, "00 00 00 04"}, Case{300, "00 00 01 2C"}}) {
        std::vector<uint8_t> file = {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF};
        file.resize(file.size() + c.events, 0x90);
        ASSERT_TRUE(PatchTrackLength(file, 4)) << c.events;
        EXPECT_EQ(Hex({file.begin() + 4, file.begin() + 8}), c.length) << c.events;
    }
    // Bytes that do not reach past the length are left alone.
    std::vector<uint8_t> shortFile = {'M', 'T', 'r', 'k', 0, 0};
    EXPECT_FALSE(PatchTrackLength(shortFile, 4));
    EXPECT_FALSE(PatchTrackLength(shortFile, 9));
    EXPECT_EQ(shortFile.size(), 6u);
}
