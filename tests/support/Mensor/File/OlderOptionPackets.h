#pragma once
// A document-options section of a library of the oldest layout, whose records carry two-character tags: the music
// font and kind 4 in record 16, kind 2's font in record 18 with its size and effects in record 53, record 27 of the
// old form, the beam thickness (record 76) in ten-thousandths and a record 73 the conversion drops.

#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/File/OlderChordPackets.h"

#include <cstdint>
#include <string>

inline constexpr uint32_t kOldestOptionLibraryVersion = 0x02000000;

inline PacketBytes OlderOptionSection() {
    PacketBytes p;
    p.W({NewOtherTagToOld(16), kOptionBlockCmper, 7, 24, 0, 8, 12, 2});
    p.W({NewOtherTagToOld(18), kOptionBlockCmper, 5, 11, 12, 13, 14, 15});
    p.W({NewOtherTagToOld(53), kOptionBlockCmper, 0, 0, 0, 0, 14, 1});
    p.W({NewOtherTagToOld(27), kOptionBlockCmper, 0, 5, 0, 0, 0, 0});
    p.W({NewOtherTagToOld(76), kOptionBlockCmper, 0, 0, 0, 0, 0, 10000});
    p.W({NewOtherTagToOld(73), kOptionBlockCmper, 9, 9, 9, 9, 9, 9});
    return p;
}

inline bool WriteOlderOptionsLibrary(const char16_t* path) {
    return WriteLibraryBytes(path, OlderOptionSection().W({LibPacketType::Null}).bytes, kOldestOptionLibraryVersion);
}
