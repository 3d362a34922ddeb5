#pragma once
// The packet that carries one percussion map in library files: the map's id, its name and its note entries (the
// twenty stored bytes of each). The percussion subsystem stores and compares the maps; this layer only reads and
// writes them.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace LibPacketType {
inline constexpr int16_t DrumMap = 9042;
} // namespace LibPacketType

// Percussion-map packets of files before this version hold the older entry layouts (8-bit notehead codes of the
// music font): from kFirstOlderDrumEntryVersion on 12-byte entries, before it the oldest form with a MIDI key and
// two noteheads. Files before kOldestReadableDrumMapVersion are not read.
inline constexpr uint32_t kFirstCurrentDrumEntryVersion = 0x11000249;
inline constexpr uint32_t kFirstOlderDrumEntryVersion = 0x0F000000;
inline constexpr uint32_t kOldestReadableDrumMapVersion = 0x06000000;
// The name is UTF-16 from this version on, 8-bit text before.
inline constexpr uint32_t kFirstWideDrumNameVersion = 0x11000257;
// The stored entry: note type, staff position, four 32-bit notehead code points.
inline constexpr int kDrumEntryBytes = 20;
// In the packet each entry is followed by four spare bytes.
inline constexpr int kDrumEntryPacketBytes = 24;
// Limits a damaged packet cannot pass: name bytes (with the closing unit) and entries.
inline constexpr int kDrumMapNameMaxBytes = 512;
inline constexpr int32_t kDrumMapMaxEntries = 4096;

class DRUMMAPLIB : public LIBPACKET {
public:
    using Entry = std::array<unsigned char, kDrumEntryBytes>;
    // The entries of older packets as read, for the percussion subsystem to convert: note type, staff position and
    // four 8-bit notehead codes; or, in the oldest form, a MIDI key, the staff position and two noteheads.
    struct OlderEntry {
        uint16_t noteType = 0;
        int16_t staffPosition = 0;
        uint16_t noteheads[4] = {};
    };
    struct OldestEntry {
        int16_t midiKey = 0, staffPosition = 0, shortNotehead = 0, otherNotehead = 0;
    };

    DRUMMAPLIB() : LIBPACKET(LibPacketType::DrumMap, LibPacketForm::OwnLayout) {}
    // The id read is not kept: the map takes a number of the document it is stored in.
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<DRUMMAPLIB>(*this); }
    // The id, the name's units and each entry's words and 32-bit code points.
    void ByteSwap() override;

    int16_t mapId = 0;
    std::u16string name;
    // The current entries; an older packet fills one of the two lists below instead.
    std::vector<Entry> entries;
    std::vector<OlderEntry> olderEntries;
    std::vector<OldestEntry> oldestEntries;
};
