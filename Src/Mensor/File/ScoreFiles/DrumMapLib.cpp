#include "Mensor/File/ScoreFiles/DrumMapLib.h"

#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/CodePages.h"

#include <cstring>
#include <utility>

namespace {

// The entry's note type and staff position, then its four code points.
constexpr int kDrumEntryWords = 2;
constexpr int kDrumEntryCodePoints = 4;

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
    return text.substr(0, text.find(Unit{0}));
}

} // namespace

int DRUMMAPLIB::Read(LIBFILE& library) {
    MENSORFILE& file = library.file;
    if (library.Version() < kFirstCurrentDrumEntryVersion)
        return MensorError::LibraryUnreadable;
    int16_t size = 0;
    int error = file.ReadInt16(mapId);
    if (error == 0)
        error = file.ReadInt16(size);
    if (error != 0)
        return error;
    const bool wide = library.Version() >= kFirstWideDrumNameVersion;
    if (size < 1 || size > kDrumMapNameMaxBytes || (wide && size % 2 != 0))
        return MensorError::LibraryUnreadable;
    if (wide) {
        std::vector<char16_t> units(static_cast<size_t>(size / 2));
        if ((error = file.Read(units.data(), size)) != 0)
            return error;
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
    entries.assign(static_cast<size_t>(count), Entry{});
    for (Entry& entry : entries) {
        unsigned char bytes[kDrumEntryPacketBytes] = {};
        if ((error = file.Read(bytes, sizeof bytes)) != 0)
            return error;
        std::memcpy(entry.data(), bytes, kDrumEntryBytes);
        if (library.Swapped())
            SwapEntry(entry);
    }
    // The map takes a number of the document it is stored in.
    mapId = 0;
    return 0;
}

int DRUMMAPLIB::Write(LIBFILE& library) {
    MENSORFILE& file = library.file;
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
