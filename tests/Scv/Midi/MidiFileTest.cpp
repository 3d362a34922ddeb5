// The MIDI file reader over files built byte by byte: the header checks, the track index, event reading with
// running status, the measure advance and the damaged files that once made an import loop or stall. Every case
// runs under a wall-clock guard, since a reader fault shows as a hang.
#include "Scv/Midi/MidiFile.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WideFormat.h"

#include "SmfBuilder.h"
#include "WallClockGuard.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Bytes = SmfBuilder::Bytes;
using Track = SmfBuilder::Track;

struct CollectedEvent {
    int32_t tick;
    std::vector<uint8_t> bytes;
};

class Collector : public MidiTrackSweeper {
public:
    void OnEvent(const uint8_t* event, int32_t tick) override {
        int length = event[0] == MidiStatus::kMeta ? 3 + event[2] : 3;
        events.push_back({tick, std::vector<uint8_t>(event, event + length)});
    }
    std::vector<CollectedEvent> events;
};

class MidiFileTest : public CleanStateTest {
protected:
    // Opens the bytes as a file; the reader keeps the handle.
    MidiFile& Open(const Bytes& bytes) {
        folder.Write("in.mid", std::string(bytes.begin(), bytes.end()));
        MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
        if (reader)
            reader->File().Close();
        reader = std::make_unique<MidiFile>(probe);
        EXPECT_EQ(reader->File().Open(0), 0);
        return *reader;
    }
    void TearDown() override {
        if (reader)
            reader->File().Close();
        CleanStateTest::TearDown();
    }
    static Bytes TwoNotes() {
        Track t;
        t.Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0}).Event(0, {0x90, 64, 90}).Event(96, {0x80, 64, 0}).End();
        return SmfBuilder::File(0, 96, {t});
    }

    ScratchFolder folder;
    std::unique_ptr<MidiFile> reader;
    WallClockGuard guard{std::chrono::seconds(20)};
};

// Each refusal is one alert that names the file and says why: not a MIDI file, damaged, empty, or a format or time
// base the reader does not read.
TEST_F(MidiFileTest, RefusedFilesShowTheAlertAndChangeNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        int code; // the engine error told, or 0 for the reader's own refusal
    };
    Bytes wrongMagic = TwoNotes();
    wrongMagic[1] = 'X';
    Bytes format2 = TwoNotes();
    format2[9] = 2;
    Bytes timeCode = TwoNotes();
    timeCode[12] = 0xE7; // -25 frames per second, 40 ticks per frame
    timeCode[13] = 40;
    Bytes divisionZero = TwoNotes();
    divisionZero[12] = divisionZero[13] = 0;
    Bytes cut = TwoNotes();
    cut.resize(11);
    const Case cases[] = {{"magic", wrongMagic, MensorError::NotMidiFile},
                          {"format 2", format2, 0},
                          {"time code", timeCode, 0},
                          {"division 0", divisionZero, 0},
                          {"cut header", cut, MensorError::Damaged},
                          {"empty", {}, MensorError::EmptyFile}};
    const std::u16string path = folder.WideFile("in.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->messages.clear();
        MidiFile& f = Open(c.bytes);
        EXPECT_FALSE(f.ReadHeader());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].type & 0xF0, MB_ICONEXCLAMATION);
        WCHAR format[kEngineErrorTextLength + 1], text[kEngineErrorTextLength + MAX_PATH];
        if (c.code != 0)
            MensorErrorText(c.code, format, kEngineErrorTextLength + 1);
        else
            LoadStringResource(LibraryString::MidiFileRefusedAlert, format, kEngineErrorTextLength + 1);
        _snwprintf_s(text, std::size(text), _TRUNCATE, format, path.c_str(), c.bytes.size() > 9 ? c.bytes[9] : 0);
        EXPECT_TRUE(ui->messages[0].text == text) << c.name;
        EXPECT_EQ(f.TrackCount(), kMidiDefaultTrackCount);
        EXPECT_EQ(f.Division(), kMidiDefaultDivision);
    }
}

TEST_F(MidiFileTest, ForeignChunksAndExtraHeaderBytesAreSkipped) {
    Bytes bytes{'M', 'T', 'h', 'd'};
    SmfBuilder::U32(bytes, 10);
    SmfBuilder::U16(bytes, 1);
    SmfBuilder::U16(bytes, 2);
    SmfBuilder::U16(bytes, 480);
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    SmfBuilder::AppendChunk(bytes, "XFIH", {1, 2, 3, 4, 5});
    Track first, second;
    first.Tempo(0, 400000).End();
    second.Event(10, {0x91, 62, 80}).End();
    SmfBuilder::AppendChunk(bytes, "MTrk", first.bytes);
    SmfBuilder::AppendChunk(bytes, "junk", {9});
    size_t secondStart = bytes.size() + 8;
    SmfBuilder::AppendChunk(bytes, "MTrk", second.bytes);

    MidiFile& f = Open(bytes);
    ASSERT_TRUE(f.ReadHeader());
    EXPECT_EQ(f.TrackCount(), 2);
    EXPECT_EQ(f.Division(), 480);
    EXPECT_EQ(f.TrackPosition(1), int32_t(secondStart));
    Collector notes;
    notes.stopOnNotes = true;
    EXPECT_TRUE(notes.Sweep(f, 1));
    ASSERT_EQ(notes.events.size(), 1u);
    EXPECT_EQ(notes.events[0].tick, 10);
    EXPECT_EQ(notes.events[0].bytes, (std::vector<uint8_t>{0x91, 62, 80}));
}

TEST_F(MidiFileTest, RunningStatusSurvivesMetaAndSysexEvents) {
    Track t;
    t.Event(0, {0x92, 60, 100}).Text(5, MidiMeta::kMarker, "A").Raw({10, 64, 90}); // data bytes after a meta
    t.Event(5, {0xF0, 2, 0x7E, 0xF7}).Raw({10, 67, 80});                           // and after a sysex
    t.Event(0, {0xB2, 7, 100}).Raw({1, 11, 50}).End();
    MidiFile& f = Open(SmfBuilder::File(0, 96, {t}));
    ASSERT_TRUE(f.ReadHeader());
    Collector all;
    all.stopOnNotes = all.stopOnChannel = true;
    all.metaList = MidiMeta::kMarkerList;
    ASSERT_TRUE(all.Sweep(f, 0));
    const std::vector<std::pair<int32_t, std::vector<uint8_t>>> expected = {
        {0, {0x92, 60, 100}}, {5, {0xFF, MidiMeta::kMarker, 1, 'A'}},
        {15, {0x92, 64, 90}}, {30, {0x92, 67, 80}},
        {30, {0xB2, 7, 100}}, {31, {0xB2, 11, 50}}};
    ASSERT_EQ(all.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all.events[i].tick, expected[i].first) << i;
        EXPECT_EQ(all.events[i].bytes, expected[i].second) << i;
    }
}

TEST_F(MidiFileTest, TrackCountIsCappedAndMissingTracksEnd) {
    Bytes bytes = SmfBuilder::Header(1, 120, 96);
    Track t;
    t.End();
    for (int i = 0; i < 120; ++i)
        SmfBuilder::AppendChunk(bytes, "MTrk", t.bytes);
    MidiFile& f = Open(bytes);
    ASSERT_TRUE(f.ReadHeader());
    EXPECT_EQ(f.TrackCount(), kMidiMaxTracks);
    EXPECT_EQ(f.TrackTick(98), 0);

    Bytes fewer = SmfBuilder::Header(1, 3, 96);
    SmfBuilder::AppendChunk(fewer, "MTrk", t.bytes);
    MidiFile& g = Open(fewer);
    ASSERT_TRUE(g.ReadHeader());
    EXPECT_EQ(g.TrackTick(0), 0);
    EXPECT_EQ(g.TrackTick(1), -1);
    EXPECT_EQ(g.TrackPosition(2), -1);
}

TEST_F(MidiFileTest, AdvanceStopsBeforeTheMeasureEndAndEndsFinishedTracks) {
    Track early, late;
    early.Event(0, {0x90, 60, 100}).Event(200, {0x80, 60, 0}).End(10);
    late.Event(500, {0x90, 72, 100}).End(10);
    MidiFile& f = Open(SmfBuilder::File(1, 96, {early, late}));
    ASSERT_TRUE(f.ReadHeader());
    int32_t lateStart = f.TrackPosition(1);

    f.AdvanceTracks(384);
    EXPECT_EQ(f.TrackTick(0), -1); // its end-of-track came inside the measure
    EXPECT_EQ(f.TrackTick(1), 0);  // nothing before the measure end: read again next time
    EXPECT_EQ(f.TrackPosition(1), lateStart);
    f.AdvanceTracks(768);
    EXPECT_EQ(f.TrackTick(1), -1);
    EXPECT_TRUE(f.AllTracksEnded());
}

// Events the import makes nothing of (system exclusive, meta events of any type) move the advance on as well: a
// track of them between two notes is read once, not again in every measure up to the next note.
TEST_F(MidiFileTest, AdvanceSavesItsPlaceAfterEveryEventBeforeTheMeasureEnd) {
    Track t;
    t.Event(0, {0x90, 60, 100}).Event(10, {0xF0, 2, 0x7E, 0xF7});
    t.Text(10, 0x02, "(c)").Meta(10, 0x00, {0, 1}).Meta(10, 0x60, {7});
    const size_t afterLast = SmfBuilder::Header(0, 1, 96).size() + 8 + t.bytes.size();
    t.Event(1000, {0x80, 60, 0}).End();
    MidiFile& f = Open(SmfBuilder::File(0, 96, {t}));
    ASSERT_TRUE(f.ReadHeader());
    f.AdvanceTracks(384);
    EXPECT_EQ(f.TrackTick(0), 40);
    EXPECT_EQ(f.TrackPosition(0), int32_t(afterLast));
    EXPECT_EQ(f.TrackRunningStatus(0), 0x90);
}

TEST_F(MidiFileTest, DamagedTracksEndTheReadInsteadOfStalling) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Track noEnd;
    noEnd.Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0});
    Track after;
    after.Event(0, {0x90, 50, 100}).End(1000);
    // Without end-of-track, the first track must not read on into the next chunk.
    Bytes missingEnd = SmfBuilder::File(1, 96, {noEnd, after});
    Bytes truncated = SmfBuilder::File(0, 96, {noEnd});
    truncated.resize(truncated.size() - 2);
    Track garbled;
    garbled.Raw({0x00, 0x40, 0x40}); // a data byte with no status ever set
    Track longNumber;
    longNumber.Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1}).End();
    Track hugeMeta;
    hugeMeta.Raw({0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F}).End();
    Bytes negativeLength = SmfBuilder::Header(0, 2, 96);
    SmfBuilder::AppendChunk(negativeLength, "XXXX", {1, 2}, 0xFFFFFFF8); // -8 as a signed length
    SmfBuilder::AppendChunk(negativeLength, "MTrk", after.bytes);
    const Case cases[] = {{"no end of track", missingEnd},
                          {"truncated", truncated},
                          {"garbled", SmfBuilder::File(0, 96, {garbled})},
                          {"five-byte number", SmfBuilder::File(0, 96, {longNumber})},
                          {"meta past the file", SmfBuilder::File(0, 96, {hugeMeta})},
                          {"negative chunk length", negativeLength}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiFile& f = Open(c.bytes);
        ASSERT_TRUE(f.ReadHeader());
        for (int measure = 1; measure < 1000 && !f.AllTracksEnded(); ++measure)
            f.AdvanceTracks(measure * 384);
        EXPECT_TRUE(f.AllTracksEnded());
    }
    // The track after the one without its end is still read whole.
    MidiFile& f = Open(missingEnd);
    ASSERT_TRUE(f.ReadHeader());
    Collector notes;
    notes.stopOnNotes = true;
    EXPECT_FALSE(notes.Sweep(f, 0)); // runs out of its bytes
    EXPECT_EQ(notes.events.size(), 2u);
    Collector second;
    second.stopOnNotes = true;
    EXPECT_TRUE(second.Sweep(f, 1));
    EXPECT_EQ(second.events.size(), 1u);

    // Times past the 32-bit range end the track rather than wrap.
    Track tickOverflow;
    for (int i = 0; i < 10; ++i)
        tickOverflow.Event(0x0FFFFFFF, {0x90, 3, 1});
    MidiFile& g = Open(SmfBuilder::File(0, 96, {tickOverflow}));
    ASSERT_TRUE(g.ReadHeader());
    Collector all;
    all.stopOnNotes = true;
    EXPECT_FALSE(all.Sweep(g, 0));
    EXPECT_EQ(all.events.size(), 8u); // 8 x 0x0FFFFFFF still fits
}

TEST_F(MidiFileTest, LongMetaEventsAreCutAndEmptyTextsReadEmpty) {
    Track t;
    t.Text(0, MidiMeta::kLyric, std::string(300, 'x')).Text(0, MidiMeta::kLyric, "").Event(0, {0x90, 1, 1}).End();
    MidiFile& f = Open(SmfBuilder::File(0, 96, {t}));
    ASSERT_TRUE(f.ReadHeader());
    Collector lyrics;
    lyrics.stopOnNotes = true;
    lyrics.metaList = MidiMeta::kLyricList;
    ASSERT_TRUE(lyrics.Sweep(f, 0));
    ASSERT_EQ(lyrics.events.size(), 3u);
    EXPECT_EQ(lyrics.events[0].bytes[2], kMidiMetaStoredMax);
    EXPECT_EQ(lyrics.events[1].bytes.size(), 3u);
    EXPECT_EQ(lyrics.events[1].bytes[2], 0);
    EXPECT_EQ(lyrics.events[2].bytes, (std::vector<uint8_t>{0x90, 1, 1}));
}

TEST_F(MidiFileTest, TimeCodeOffsetIsTakenByTheAdvance) {
    Track t;
    t.Meta(0, MidiMeta::kTimeCodeOffset, {0x21, 2, 3, 15, 0}).Event(400, {0x90, 1, 1}).End(); // 30 fps, 1 h
    MidiFile& f = Open(SmfBuilder::File(0, 96, {t}));
    ASSERT_TRUE(f.ReadHeader());
    f.AdvanceTracks(384);
    EXPECT_EQ(f.TimeCodeRate(), 1); // 25 frames per second
    EXPECT_EQ(f.TimeCodeStart(), 3600000 + 2 * 60000 + 3 * 1000 + 600);
}

TEST_F(MidiFileTest, TicksAndScoreDurationsConvertInTheFileOrder) {
    MidiFile& f = Open(TwoNotes());
    ASSERT_TRUE(f.ReadHeader());
    EXPECT_EQ(f.TicksToMdur(96), QUARTER);
    EXPECT_EQ(f.TicksToMdur(1), 10); // 8 * 1 * 1024 / 96 / 8, truncated at each step
    EXPECT_EQ(f.MdurToTicks(QUARTER), 96);
    EXPECT_EQ(f.TicksToMdur(INT32_MAX), INT32_MAX);
    f.SetScale(0);
    EXPECT_EQ(f.Scale(), kMidiDefaultScale);
}

} // namespace
