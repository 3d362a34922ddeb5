// Track set-up files: a set of staff set-up records saved and read back, the raw form of earlier releases in
// either byte order, the padded notes of files from platform 1, the staff names of files written with the other
// platform's text, and files of another kind or cut short.
#include "Scv/Midi/TrackSetupFile.h"

#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFile.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class TrackSetupFileTest : public CleanStateTest {
protected:
    MENSORFILE Path(const std::string& name) const {
        return MENSORFILE(reinterpret_cast<const WCHAR*>(folder.WideFile(name).c_str()));
    }
    // The writer only sees the file that WriteThroughTemporary hands it. The status is 0 on
    // success, as it is for Load.
    int Save(const MidiFile& midi, const std::string& name) {
        return WriteThroughTemporary(Path(name), [&](MENSORFILE& file) { return WriteTrackSetupFile(midi, file); });
    }
    int Load(MidiFile& midi, const std::string& name, ENCODETEXT_DATA* report = nullptr) {
        MENSORFILE file = Path(name);
        // A function that returns a value can't use gtest's ASSERT macros, so a failed open is
        // recorded and the read still runs.
        EXPECT_EQ(file.Open(0), 0);
        // The status is held until the file is closed, so a failed read doesn't leave the file
        // open for the rest of the test.
        const int status = ReadTrackSetupFile(midi, file, report);
        file.Close();
        return status;
    }
    ScratchFolder folder;
};

// A record of two staves on tracks 1 and 2 (channel 3 for the second), split between two hands, the second staff a
// percussion staff.
void FillPiano(MidiStaffSetup& setup) {
    setup.tracks[0] = 1;
    setup.tracks[1] = 2;
    // Channels count from 0 here, so 2 means channel 3. The first staff's channel is left alone to
    // show the default after loading.
    setup.channels[1] = 2;
    setup.splitMode = MidiSplitMode::kTwoHands;
    setup.staffCount = 2;
    setup.SetHandValue(0, 64);
    setup.SetHandValue(1, 55);
    setup.SetHandValue(2, 12);
    std::strcpy(setup.staves[0].name, "Piano right");
    std::strcpy(setup.staves[1].name, "Piano left");
    setup.staves[1].clef = 3;
    setup.staves[1].distance = -300;
    setup.staves[0].transposition = 5;
    // The percussion fields and the first channel get values unlike their defaults, so that a load
    // which brought them back would be noticed.
    setup.percussion[1] = 1;
    setup.percussionMaps[1] = 4;
    setup.firstChannels[0] = 2;
}

// A record in file order with the int16 fields in big-endian order, notes padded or not.
std::string BigEndianRecord(int16_t index, uint8_t track, int16_t mode, int16_t staves, const std::string& name,
                            int16_t clef, int16_t distance, bool padded) {
    // The high byte goes first whatever machine runs the test: -240 is FF10 and becomes the bytes
    // FF 10.
    auto put16 = [](std::string& out, int16_t v) {
        out += static_cast<char>((v >> 8) & 0xFF);
        out += static_cast<char>(v & 0xFF);
    };
    std::string out;
    put16(out, index);
    // Only the first of the four track slots is used; the others hold FF, and four more FF bytes
    // follow.
    out += std::string{static_cast<char>(track), '\xFF', '\xFF', '\xFF'};
    out += std::string(4, '\xFF');
    // The notes are all zero and take 320 bytes, or 384 when padded.
    out += std::string(64 * (padded ? 6 : 5), '\0');
    put16(out, mode);
    put16(out, staves);
    // Both branches write 8 bytes, three int16 values and 2 filler bytes or 8 zeros, so the staves
    // begin at the same offset in either mode.
    if (mode == MidiSplitMode::kTwoHands) {
        put16(out, 60);
        put16(out, 48);
        put16(out, 10);
        out += std::string(2, '\0');
    } else {
        out += std::string(8, '\0');
    }
    // Every staff slot is written whatever the staff count says, which keeps the record at a fixed
    // size. Only the first gets the name, clef and distance.
    for (int s = 0; s < kMidiSetupStaves; ++s) {
        std::string field = s == 0 ? name : std::string();
        // The resize pads a short name with zeros. A name as long as the field fills it and leaves
        // no terminator, which the test of the long name relies on.
        field.resize(kMidiStaffNameSize, '\0');
        out += field;
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, s == 0 ? clef : 0);
        put16(out, s == 0 ? distance : 0);
    }
    return out;
}

// This makes the record count that leads the raw form: 2 becomes 00 00 00 02 and -2 becomes FF FF
// FF FE.
std::string BigEndian32(int32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

} // namespace

TEST_F(TrackSetupFileTest, ASavedSetupReadsBackWithItsTracksModesNamesClefsAndDistancesButNoPercussion) {
    MidiFile saved;
    FillPiano(*saved.GetOrCreateStaffSetup(0));
    // Index 1 is left without a record, so the test also shows that records return to their own
    // indexes and don't close up.
    saved.GetOrCreateStaffSetup(2)->tracks[0] = 3;
    ASSERT_EQ(Save(saved, "set.tss"), 0);
    // The temporary file must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "set.tss.part"));

    MidiFile read;
    // The reader gets a record at the very index the file leaves empty; it could survive only if
    // the load merged instead of replacing.
    read.GetOrCreateStaffSetup(1)->tracks[0] = 9;
    ASSERT_EQ(Load(read, "set.tss"), 0);
    EXPECT_EQ(read.GetStaffSetup(1), nullptr) << "the records before the load are deleted";
    ASSERT_NE(read.GetStaffSetup(2), nullptr);
    EXPECT_EQ(read.GetStaffSetup(2)->tracks[0], 3);
    const MidiStaffSetup* piano = read.GetStaffSetup(0);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->tracks[1], 2);
    // No channel was set for this staff, so the default has to survive the trip.
    EXPECT_EQ(piano->channels[0], kMidiAllChannels);
    EXPECT_EQ(piano->channels[1], 2);
    EXPECT_EQ(piano->splitMode, MidiSplitMode::kTwoHands);
    EXPECT_EQ(piano->staffCount, 2);
    EXPECT_EQ(piano->HandValue(0), 64);
    EXPECT_EQ(piano->HandValue(2), 12);
    EXPECT_STREQ(piano->staves[1].name, "Piano left");
    EXPECT_EQ(piano->staves[1].clef, 3);
    EXPECT_EQ(piano->staves[1].distance, -300);
    EXPECT_EQ(piano->staves[0].transposition, 5);
    EXPECT_EQ(piano->percussion[1], 0);
    EXPECT_EQ(piano->percussionMaps[1], 0);
    // The value saved from was 2; after the load the field is back at -1, just as the percussion
    // fields are back at 0.
    EXPECT_EQ(piano->firstChannels[0], -1);
}

TEST_F(TrackSetupFileTest, TheRawFormOfTheOtherByteOrderIsRead) {
    // The raw form has no header: the count comes first and the records follow directly.
    folder.Write("raw.tss", BigEndian32(2) +
                                BigEndianRecord(0, 4, MidiSplitMode::kTwoHands, 2, "Organ", 3, -240, false) +
                                BigEndianRecord(1, 5, MidiSplitMode::kOneStaff, 1, "Bass", 3, -480, false));
    MidiFile read;
    ASSERT_EQ(Load(read, "raw.tss"), 0);
    ASSERT_NE(read.GetStaffSetup(1), nullptr);
    const MidiStaffSetup& organ = *read.GetStaffSetup(0);
    EXPECT_EQ(organ.tracks[0], 4);
    EXPECT_EQ(organ.staffCount, 2);
    EXPECT_EQ(organ.HandValue(0), 60);
    EXPECT_EQ(organ.HandValue(1), 48);
    EXPECT_EQ(organ.HandValue(2), 10);
    EXPECT_STREQ(organ.staves[0].name, "Organ");
    // Negative distances show a wrong byte order clearly: FF 10 read the other way round would be
    // 4351.
    EXPECT_EQ(organ.staves[0].distance, -240);
    EXPECT_EQ(read.GetStaffSetup(1)->staves[0].distance, -480);
}

TEST_F(TrackSetupFileTest, DamagedFilesKeepTheRecordsReadBeforeTheDamageAndAFileOfAnotherKindChangesNothing) {
    // An undamaged record at index 0 comes first in the first two cases, so its presence
    // afterwards tells whether earlier records are kept. The cut at 700 bytes falls past the 342
    // bytes that precede the staves, so the second record ends among its staff fields.
    const std::string good = BigEndianRecord(0, 1, MidiSplitMode::kOneStaff, 1, "One", 0, 0, false);
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        bool firstKept;
    } cases[] = {
        {"cut in the second record", BigEndian32(2) + good + good.substr(0, 700), MensorError::EndOfFile, true},
        {"a negative record index", BigEndian32(2) + good + BigEndianRecord(-1, 1, 0, 1, "", 0, 0, false),
         MensorError::Damaged, true},
        {"nine staves", BigEndian32(1) + BigEndianRecord(0, 1, 0, 9, "", 0, 0, false), MensorError::Damaged, false},
        {"split mode 6", BigEndian32(1) + BigEndianRecord(0, 1, 6, 1, "", 0, 0, false), MensorError::Damaged, false},
        {"a negative count", BigEndian32(-2), MensorError::Damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("bad.tss", c.bytes);
        MidiFile read;
        const int status = Load(read, "bad.tss");
        EXPECT_NE(status, 0);
        // The exact status is compared only for damaged content; for the file cut short any
        // nonzero status will do.
        if (c.status == MensorError::Damaged) {
            EXPECT_EQ(status, c.status);
        }
        // A record that is itself refused, for its staff count or split mode, must not stay behind
        // half filled.
        EXPECT_EQ(read.GetStaffSetup(0) != nullptr, c.firstKept);
    }
    // A MIDI file is no track set-up file: the records stay.
    folder.Write("song.mid",
                 std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x11\0\xFF\x03\x09Melody 1\0\0\xFF\x2F\0", 39));
    MidiFile kept;
    kept.GetOrCreateStaffSetup(0)->tracks[0] = 7;
    // The kind has to be recognised before the old records are deleted, or this record would be
    // lost to a file that can't be loaded.
    EXPECT_EQ(Load(kept, "song.mid"), MensorError::UnknownKind);
    ASSERT_NE(kept.GetStaffSetup(0), nullptr);
    EXPECT_EQ(kept.GetStaffSetup(0)->tracks[0], 7);
}

TEST_F(TrackSetupFileTest, ANameFillingItsWholeFieldAndAClefPastTheLastAreBounded) {
    // The name has 96 characters and no terminator. Unlike a bad staff count or split mode,
    // neither it nor the clef of 40 makes the load fail.
    folder.Write("long.tss", BigEndian32(1) + BigEndianRecord(0, 1, 0, 1, std::string(96, 'N'), 40, 0, false));
    MidiFile read;
    ASSERT_EQ(Load(read, "long.tss"), 0);
    // One character gives way to the terminator, leaving 95.
    EXPECT_EQ(std::string(read.GetStaffSetup(0)->staves[0].name), std::string(95, 'N'));
    EXPECT_EQ(read.GetStaffSetup(0)->staves[0].clef, 17);
}

TEST_F(TrackSetupFileTest, StaffNamesWrittenWithTheOtherPlatformsTextAreConvertedAndCounted) {
    MidiFile saved;
    MidiStaffSetup& setup = *saved.GetOrCreateStaffSetup(0);
    setup.tracks[0] = 1;
    setup.staffCount = 2;
    // In Mac text 8E is é and 9E is û; after conversion they are E9 and FB. The second name is
    // plain ASCII, which is the same in both.
    std::strcpy(setup.staves[0].name, "Caf\x8E Fl\x9Ete");
    std::strcpy(setup.staves[1].name, "Bass");
    ASSERT_EQ(Save(saved, "this.tss"), 0);
    // The same file with a header that records the other platform's text.
    MENSORFILE file = Path("this.tss");
    ASSERT_EQ(file.Open(0), 0);
    SCOREFILEHEADER header;
    ASSERT_EQ(header.Read(file), 0);
    file.Close();
    const std::string written = folder.Read("this.tss");
    // Only the recorded encoding changes; the records after the header stay byte for byte the
    // same.
    header.SetRecordedTextEncoding(TextKindMac);
    MENSORFILE head = Path("head.bin");
    ASSERT_EQ(head.Open(1), 0);
    ASSERT_EQ(header.Write(head), 0);
    head.Close();
    // The new header replaces the old one by length, so HeaderLength must match what stands at the
    // start of the saved file, or the records would be shifted.
    folder.Write("other.tss", folder.Read("head.bin") + written.substr(size_t(header.HeaderLength())));

    MidiFile read;
    ENCODETEXT_DATA report;
    ASSERT_EQ(Load(read, "other.tss", &report), 0);
    EXPECT_STREQ(read.GetStaffSetup(0)->staves[0].name, "Caf\xE9 Fl\xFBte");
    EXPECT_STREQ(read.GetStaffSetup(0)->staves[1].name, "Bass");
    // Both names are looked at, but only the one with bytes that differ counts as converted.
    EXPECT_EQ(report.found[EncodeTextKind::TrackStaffNames], 2);
    EXPECT_EQ(report.converted[EncodeTextKind::TrackStaffNames], 1);

    // As a control, the file with its own header loads with the bytes untouched and no names
    // counted.
    MidiFile same;
    ENCODETEXT_DATA none;
    ASSERT_EQ(Load(same, "this.tss", &none), 0);
    EXPECT_STREQ(same.GetStaffSetup(0)->staves[0].name, "Caf\x8E Fl\x9Ete");
    EXPECT_EQ(none.found[EncodeTextKind::TrackStaffNames], 0);
}
