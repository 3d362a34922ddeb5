/*
 * Saves the staff set-ups of a MIDI import as one chunk of fixed-size records and reads them back.
 * Writing puts out a set-up as it lies in memory, after its index; reading takes the same layout
 * field by field, so that byte order and padded notes can be handled on the way. The reader first
 * settles byte order, platform and record count from whichever form the file has, and one record
 * loop then serves both forms. A record is read, checked and, for the other platform's text,
 * converted before it replaces the set-up of its index.
 */
#include "TrackSetupFile.h"

#include "MidiFile.h"
#include "MidiStaffSetup.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNoteBytes = 5;
constexpr int kNotesPerRecord = 2 * kMidiSetupTracks * kMidiCarriedNotes;
constexpr int kRecordHeadBytes = 2;
// Files saved on platform 1 pad each carried note to six bytes.
constexpr int16_t kPaddedNotesPlatform = 1;
constexpr int kLastSplitMode = MidiSplitMode::kStaffPerTrack;
constexpr int16_t kHighestClef = 17;
// A raw file's record count above this was written in the other byte order.
constexpr int32_t kRawCountSwapped = 0x7FFF;

// The padded form adds one byte for every carried note. The chunk length written and the divisor
// used in reading both come from here, so a change to the layout has to reach ReadRecord too.
int RecordFileBytes(bool padded) {
    return kRecordHeadBytes + kTrackSetupRecordBytes + (padded ? kNotesPerRecord : 0);
}

int Put16(MENSORFILE& file, int16_t value) {
    return file.Write(&value, sizeof value);
}

// One record read field by field in the file's byte order. False (with the file's error in status) when the file
// ends inside it.
bool ReadRecord(MENSORFILE& file, bool padded, int16_t& index, MidiStaffSetup& setup, int& status) {
    // Both helpers do nothing once status is set, so the first error is the one the caller gets;
    // status has to be 0 on entry.
    auto read = [&](void* to, int32_t count) { return status == 0 && (status = file.Read(to, count)) == 0; };
    auto read16 = [&](int16_t& value) { return status == 0 && (status = file.ReadInt16(value)) == 0; };
    if (!read16(index) || !read(setup.tracks, sizeof setup.tracks) || !read(setup.channels, sizeof setup.channels))
        return false;
    // Notes carried between the measures of a run are the run's own: none is taken from a file.
    for (int n = 0; n < kNotesPerRecord; ++n) {
        // Read and dropped, to bring the file position to the split mode behind the notes.
        uint8_t note[kNoteBytes + 1];
        if (!read(note, padded ? kNoteBytes + 1 : kNoteBytes))
            return false;
    }
    if (!read16(setup.splitMode) || !read16(setup.staffCount) || !read(setup.ranges, sizeof setup.ranges))
        return false;
    for (MidiSetupStaff& staff : setup.staves) {
        if (!read(staff.name, sizeof staff.name) || !read16(staff.staff) || !read16(staff.transposition) ||
            !read16(staff.interval) || !read16(staff.clef) || !read16(staff.distance))
            return false;
        // A stored name may fill its whole field; the forced terminator is what lets
        // ConvertStaffNames use strlen on it.
        staff.name[kMidiStaffNameSize - 1] = 0;
        staff.clef = std::clamp<int16_t>(staff.clef, 0, kHighestClef);
    }
    // The hand values are 16-bit words that came in through plain byte reads, which leave them in
    // the file's order.
    if (setup.splitMode == MidiSplitMode::kTwoHands && file.byteSwap)
        for (int word = 0; word < 3; ++word) {
            int16_t value = setup.HandValue(word);
            SwapBytes16(value);
            setup.SetHandValue(word, value);
        }
    return true;
}

// The record's staff names, written on the other platform, in this platform's code page; a name that cannot be
// converted stays as it was.
void ConvertStaffNames(MidiStaffSetup& setup, ENCODETEXT_DATA* report) {
    constexpr int16_t kNoFont = -1;
    constexpr size_t kLongestName = kMidiStaffNameSize - 1;
    for (MidiSetupStaff& staff : setup.staves) {
        if (staff.name[0] == 0)
            continue;
        ScvString converted;
        try {
            if (!ConvertTextForFont(kNoFont, staff.name, converted, TextKindMac, TextKindWindows))
                continue;
        } catch (const CharEncodeException&) {
            continue;
        }
        // A converted name of 100 bytes is cut to 95 and counted as an overflow; the last byte
        // stays 0 and ends the name.
        const size_t length = static_cast<size_t>(converted.GetLength());
        const bool overflow = length > kLongestName;
        const size_t kept = std::min(length, kLongestName);
        // Compared before the memset below wipes the old name.
        const bool changed = std::strlen(staff.name) != kept || std::memcmp(staff.name, converted.GetText(), kept) != 0;
        std::memset(staff.name, 0, sizeof staff.name);
        std::memcpy(staff.name, converted.GetText(), kept);
        if (report)
            report->Count(EncodeTextKind::TrackStaffNames, changed, overflow);
    }
}

// An index past the last set-up still passes here: ReadTrackSetupFile skips such a record instead
// of giving up on the file.
bool RecordHolds(int16_t index, const MidiStaffSetup& setup) {
    return index >= 0 && setup.splitMode >= MidiSplitMode::kOneStaff && setup.splitMode <= kLastSplitMode &&
           setup.staffCount >= 1 && setup.staffCount <= kMidiSetupStaves;
}

} // namespace

int WriteTrackSetupFile(const MidiFile& midi, MENSORFILE& target) {
    SCOREFILEHEADER header;
    header.Prepare(true, FileKind::MidiSettings);
    header.Prepare(false, FileKind::MidiSettings);
    header.fields.blocks[kSavedBlock].dataVersion = kTrackSetupFileVersion;
    int status = header.Write(target);
    // Counted ahead because the chunk header, with the length in it, is written before the
    // records.
    int32_t records = 0;
    for (int n = 0; n < kMidiStaffSetupCount; ++n)
        records += midi.GetStaffSetup(n) ? 1 : 0;
    const int32_t chunkStart = header.HeaderLength();
    if (status == 0)
        status = target.WriteChunkHeaderAt(chunkStart, kTrackSetupChunkId, records * RecordFileBytes(false), false);
    // The stored members must stay the first kTrackSetupRecordBytes bytes of MidiStaffSetup, in
    // the order ReadRecord takes them, since they are written in one piece.
    for (int n = 0; n < kMidiStaffSetupCount && status == 0; ++n)
        if (const MidiStaffSetup* setup = midi.GetStaffSetup(n))
            if ((status = Put16(target, static_cast<int16_t>(n))) == 0)
                status = target.Write(setup, kTrackSetupRecordBytes);
    return status;
}

int ReadTrackSetupFile(MidiFile& midi, MENSORFILE& source, ENCODETEXT_DATA* report) {
    int32_t kind = FileKind::Unknown;
    DetermineFileType(source, kind);
    // An unknown kind goes on as the raw form, which is read without a header.
    if (kind != FileKind::MidiSettings && kind != FileKind::Unknown)
        return MensorError::UnknownKind;
    int32_t bytes = 0;
    int32_t count = 0;
    int status = 0;
    bool otherPlatformText = false;
    if (kind == FileKind::MidiSettings) {
        SCOREFILEHEADER header;
        if ((status = header.Read(source)) != 0)
            return status;
        otherPlatformText = header.GetRecordedTextEncoding() == TextKindMac;
        // Kept over the search and put back, because the header's platform decides the record
        // length here and the padding in the loop below.
        const int16_t platform = source.platform;
        if ((status = source.FindChunk(kTrackSetupChunkId, bytes)) != 0)
            return status;
        source.platform = platform;
        // The division drops a last piece that is shorter than a record.
        count = bytes / RecordFileBytes(source.platform == kPaddedNotesPlatform);
    } else {
        // The raw form names no platform: -1 keeps it from counting as padded, and the byte order
        // is judged from the count. A count of 3 in the other order reads as 0x03000000, which is
        // above the limit, and is swapped back to 3.
        source.byteSwap = 0;
        source.platform = -1;
        if ((status = source.Seek(0)) != 0 || (status = source.ReadInt32(count)) != 0)
            return status;
        if (count > kRawCountSwapped) {
            source.byteSwap = 1;
            SwapBytes32(count);
        }
        if (count < 0)
            return MensorError::Damaged;
    }
    // Errors returned above this point leave the present set-ups untouched.
    for (int n = 0; n < kMidiStaffSetupCount; ++n)
        midi.DeleteStaffSetup(n);
    const bool padded = source.platform == kPaddedNotesPlatform;
    for (int32_t r = 0; r < count; ++r) {
        int16_t index = -1;
        MidiStaffSetup setup;
        if (!ReadRecord(source, padded, index, setup, status))
            return status;
        if (!RecordHolds(index, setup))
            return MensorError::Damaged;
        // Tested after the record was read whole, so the next one starts at the right place.
        if (index >= kMidiStaffSetupCount)
            continue;
        if (otherPlatformText)
            ConvertStaffNames(setup, report);
        // The percussion settings are not stored: Reset gave them their defaults.
        *midi.GetOrCreateStaffSetup(index) = setup;
    }
    return 0;
}
