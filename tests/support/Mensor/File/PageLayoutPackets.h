#pragma once
// Library packets of the spacing layout and the page formats built byte by byte, and a library of today's version
// holding both sections: allotments for durations 512, 1024 and 2048 with the spacing options below, and the page
// formats of the score and the parts with their tail words.

#include "Mensor/File/ScoreFiles/PageLayoutLib.h"
#include "support/Mensor/File/OlderChordPackets.h"

#include <cstdint>

// A 32-bit value as the writer of the packets' byte order left it.
inline PacketBytes& LongValue(PacketBytes& p, int32_t value) {
    const int low = static_cast<int16_t>(value & 0xFFFF), high = static_cast<int16_t>(value >> 16);
    return p.swapped ? p.W({high, low}) : p.W({low, high});
}

// The spacing packet: method 1, widths 300 and 1500, distances 10 and 40, flags 0x0123, the table on, reference
// duration 1024 and width 90, ratio 1.75; a full one also grace distance 24, allotment space 96 and positioning 1.
inline PacketBytes& SpacingPacket(PacketBytes& p, bool full) {
    p.W({LibPacketType::SpacingOptions, 1, 300, 1500, 10, 40, 0x0123, 1});
    LongValue(LongValue(LongValue(p, 1024), 90), 17500);
    if (full)
        LongValue(p, 24).W({96, 1});
    return p;
}

// A page format: height and width, then words 4-24 counting up from first.
inline PacketBytes& PageFormatFields(PacketBytes& p, int32_t height, int32_t width, int first) {
    LongValue(LongValue(p, height), width);
    for (int i = 0; i < PacketPageFormat::kWords; ++i)
        p.W({first + i});
    return p;
}

// The parts' page format: 5000 by 3500 with words 31-51, the parts' words 61-77, fonts (5, 10, 1) and (6, 12, 2).
inline PacketBytes& PartsPacket(PacketBytes& p) {
    PageFormatFields(p.W({LibPacketType::PartsPageFormat}), 5000, 3500, 31);
    for (int i = 0; i < EXTRACTPARTSINFOLIB::kPartsWords; ++i)
        p.W({61 + i});
    return p.W({5, 10, 1, 6, 12, 2, 1, 1});
}

// Both sections; the score's page is 3300 by 2550 with words 4-24 taken from a page of a new document but the top
// margin -200, its tail words 100 and 1400, the parts' 100 and 1300.
inline PacketBytes PageLayoutSections() {
    PacketBytes p;
    for (int duration : {512, 1024, 2048})
        p.W({OtherTag::DurationAllotment, duration, duration / 8, 0, 0, 0, 0, 0});
    SpacingPacket(p, true).W({LibPacketType::Null});
    LongValue(LongValue(p.W({LibPacketType::PageFormat}), 3300), 2550);
    PacketPageFormat fresh;
    fresh.words[1] = -200;
    for (int16_t word : fresh.words)
        p.W({word});
    PartsPacket(p);
    return p.W({LibPacketType::PageFormatTail, 100, 1400, 0, LibPacketType::PageFormatTail, 100, 1300, 0,
                LibPacketType::Null});
}

inline bool WritePageLayoutLibrary(const char16_t* path) {
    return WriteLibraryBytes(path, PageLayoutSections().bytes, LibraryVersion::Written);
}
