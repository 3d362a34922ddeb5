#pragma once
// Two sections of a library of the oldest layout, whose records carry two-character tags: the old channel table
// (one incident of six channel values, the first with its high bit set), and a chord section of the suffix "m" with
// a learned chord in the older chord codes, keyed by them.

#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/File/OlderChordPackets.h"
#include "support/Mensor/File/OlderOptionPackets.h"

inline PacketBytes OldestChannelSections() {
    PacketBytes p;
    p.W({NewOtherTagToOld(OtherTag::Channel), 0, 0x4001, 2, 3, 4, 5, 6}).W({LibPacketType::Null});
    p.W({NewOtherTagToOld(OtherTag::ChordSuffix), 3, 'm', 10, 0, (12 << 8) | 5, 0, 0});
    p.W({NewDetailTagToOld(DetailTag::LearnedChord), 0x3125, 0x8143, 0x1005, 0xF003, 3, 0x0091, 77});
    return p.W({LibPacketType::Null});
}

inline bool WriteOldestChannelsLibrary(const char16_t* path) {
    return WriteLibraryBytes(path, OldestChannelSections().bytes, kOldestOptionLibraryVersion);
}
