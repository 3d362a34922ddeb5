/*
 * Reads and writes one percussion map as a library packet, and also takes in two earlier entry
 * layouts. Read chooses the name's encoding and the entry layout separately from the library's
 * version, so a file can hold current entries under an 8-bit name. An older layout goes
 * unconverted into its own list, and Write sends out only the current list. Sizes and counts are
 * checked before a buffer is sized from them, and the first error ends the read with the packet
 * partly filled.
 */
#include "Mensor/File/ScoreFiles/DrumMapLib.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"

#include <cstring>
#include <utility>

namespace {

// The entry's note type and staff position, then its four code points.
constexpr int kDrumEntryWords = 2;
constexpr int kDrumEntryCodePoints = 4;

// The one pointer runs through both loops, so the code points start at offset 4 and the whole
// covers 2 * 2 + 4 * 4 = 20 bytes, which is kDrumEntryBytes. A changed entry layout needs both
// loops changed with it.
void SwapEntry(DRUMMAPLIB::Entry& entry) {
    unsigned char* at = entry.data();
    for (int k = 0; k < kDrumEntryWords; ++k, at += 2)
        std::swap(at[0], at[1]);
    for (int k = 0; k < kDrumEntryCodePoints; ++k, at += 4) {
        std::swap(at[0], at[3]);
        std::swap(at[1], at[2]);
    }
}

// A name read with its closing unit, ended at its first zero.
template <class Unit> std::basic_string<Unit> UpToZero(const std::vector<Unit>& units) {
    std::basic_string<Unit> text(units.begin(), units.end());
    // Without a zero, find gives npos and substr takes the whole text, so a name that lacks its
    // closing unit is still read.
    return text.substr(0, text.find(Unit{0}));
}

// The oldest form: an int16, 49 bytes and (in files of kind 1) one more byte, none of them used, then the MIDI key,
// the staff position, the two noteheads and an unused word.
constexpr int kOldestEntrySkippedBytes = 2 + 49;
constexpr int32_t kOldestEntryPaddedFileKind = 1;

int ReadOldestEntries(MENSORFILE& file, int32_t count, std::vector<DRUMMAPLIB::OldestEntry>& out) {
    // 51 bytes are skipped, or 52 in files of kind 1; with the five words after them an entry
    // takes 61 or 62 bytes.
    const int skipped = kOldestEntrySkippedBytes + (file.fileType == kOldestEntryPaddedFileKind ? 1 : 0);
    for (int32_t i = 0; i < count; ++i) {
        unsigned char unused[kOldestEntrySkippedBytes + 1];
        DRUMMAPLIB::OldestEntry entry;
        int16_t spare = 0;
        int error = file.Read(unused, skipped);
        for (int16_t* word : {&entry.midiKey, &entry.staffPosition, &entry.shortNotehead, &entry.otherNotehead, &spare})
            if (error == 0)
                error = file.ReadInt16(*word);
        if (error != 0)
            return error;
        out.push_back(entry);
    }
    return 0;
}

// Twelve bytes an entry: the note type, the staff position and four 8-bit notehead codes.
int ReadOlderEntries(MENSORFILE& file, int32_t count, std::vector<DRUMMAPLIB::OlderEntry>& out) {
    for (int32_t i = 0; i < count; ++i) {
        DRUMMAPLIB::OlderEntry entry;
        int16_t type = 0;
        int error = file.ReadInt16(type);
        if (error == 0)
            error = file.ReadInt16(entry.staffPosition);
        for (uint16_t& head : entry.noteheads)
            if (error == 0)
                error = file.ReadUInt16(head);
        if (error != 0)
            return error;
        entry.noteType = static_cast<uint16_t>(type);
        out.push_back(entry);
    }
    return 0;
}

} // namespace

int DRUMMAPLIB::Read(LIBFILE& library) {
    MENSORFILE& file = library.file;
    if (library.Version() < kOldestReadableDrumMapVersion) {
        AlertBox(nullptr, MB_ICONINFORMATION, LibraryString::LibraryTooOldAlert);
        return MensorError::LibraryUnreadable;
    }
    int16_t size = 0;
    int error = file.ReadInt16(mapId);
    if (error == 0)
        error = file.ReadInt16(size);
    if (error != 0)
        return error;
    const bool wide = library.Version() >= kFirstWideDrumNameVersion;
    // Even an empty name has its closing unit, so a size below 1 is damage. UTF-16 needs an even
    // size: the limit of 512 bytes holds 255 units and the closing one.
    if (size < 1 || size > kDrumMapNameMaxBytes || (wide && size % 2 != 0))
        return MensorError::LibraryUnreadable;
    if (wide) {
        std::vector<char16_t> units(static_cast<size_t>(size / 2));
        if ((error = file.Read(units.data(), size)) != 0)
            return error;
        // The units were read as raw bytes, so they are turned here, before the search for the
        // zero: 0x4100 becomes 0x0041.
        if (library.Swapped())
            for (char16_t& unit : units)
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        name = UpToZero(units);
    } else {
        std::vector<char> bytes(static_cast<size_t>(size));
        if ((error = file.Read(bytes.data(), size)) != 0)
            return error;
        name = AnsiToWide(UpToZero(bytes));
    }
    int32_t count = 0;
    if ((error = file.ReadInt32(count)) != 0)
        return error;
    if (count < 0 || count > kDrumMapMaxEntries)
        return MensorError::LibraryUnreadable;
    // All three lists are emptied, so that a packet read a second time keeps nothing of its
    // earlier entries.
    entries.clear();
    olderEntries.clear();
    oldestEntries.clear();
    mapId = 0;
    // The tests run from the oldest version up, each relying on the one before. Version 0x11000248
    // still has 12-byte entries; 0x11000250 has current entries, though its name is 8-bit text.
    if (library.Version() < kFirstOlderDrumEntryVersion)
        return ReadOldestEntries(file, count, oldestEntries);
    if (library.Version() < kFirstCurrentDrumEntryVersion)
        return ReadOlderEntries(file, count, olderEntries);
    entries.assign(static_cast<size_t>(count), Entry{});
    for (Entry& entry : entries) {
        // All 24 bytes must be read to reach the next entry, but only the first 20 are kept.
        unsigned char bytes[kDrumEntryPacketBytes] = {};
        if ((error = file.Read(bytes, sizeof bytes)) != 0)
            return error;
        std::memcpy(entry.data(), bytes, kDrumEntryBytes);
        if (library.Swapped())
            SwapEntry(entry);
    }
    return 0;
}

int DRUMMAPLIB::Write(LIBFILE& library) {
    MENSORFILE& file = library.file;
    // The size counts bytes and includes the closing unit: a name of three units gives 2 * 3 + 2 =
    // 8, which Read turns back into four units.
    const int16_t size = static_cast<int16_t>(2 * name.size() + 2);
    const int32_t count = static_cast<int32_t>(entries.size());
    const char16_t closing = 0;
    int error = LIBPACKET::Write(library);
    if (error == 0)
        error = file.Write(&mapId, sizeof mapId);
    if (error == 0)
        error = file.Write(&size, sizeof size);
    if (error == 0 && !name.empty())
        error = file.Write(name.data(), static_cast<int32_t>(2 * name.size()));
    if (error == 0)
        error = file.Write(&closing, sizeof closing);
    if (error == 0)
        error = file.Write(&count, sizeof count);
    const unsigned char spare[kDrumEntryPacketBytes - kDrumEntryBytes] = {};
    for (const Entry& entry : entries) {
        if (error == 0)
            error = file.Write(entry.data(), kDrumEntryBytes);
        if (error == 0)
            error = file.Write(spare, sizeof spare);
    }
    return error;
}

void DRUMMAPLIB::ByteSwap() {
    SwapBytes16(mapId);
    for (char16_t& unit : name)
        unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    for (Entry& entry : entries)
        SwapEntry(entry);
}
