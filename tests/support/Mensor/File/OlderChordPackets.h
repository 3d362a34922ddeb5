#pragma once
// The chord section of a library file older than the chord packets, as its writer left it: the records themselves,
// with the fonts by name. The tests and the road's library of that version load it.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "support/Mensor/File/PacketBytes.h"

#include <cstdint>
#include <string>

// A version older than the chord packets.
inline constexpr uint32_t kOlderChordLibraryVersion = 0x10000105;

// Suffix 3 ("m" at 10 in font 5, size 12, then the number 7) with its playback notes, a bass's item "m7 bass é"
// and its diagram; suffix 4 equal to 3 (without an item); the group of chords without a suffix (-3) with an item of its
// own; the learned chord (5, 6) on suffix 3.
inline PacketBytes OlderChordSection() {
    PacketBytes p;
    for (int suffix : {3, 4}) {
        p.W({OtherTag::ChordSuffix, suffix, 'm', 10, 0, (12 << 8) | 5, 0, 0});
        p.W({OtherTag::ChordSuffix, suffix, 7, 30, 0, (10 << 8) | 5, 0, 0x0800});
    }
    p.OldFontName(5, "Suffix Face");
    p.W({OtherTag::ChordSuffix, 0xFFFD, 0, 0, 0, 0, 0, 0});
    for (int suffix : {3, 4})
        p.W({OtherTag::ChordSuffixPlayback, suffix, 3, 7, 10, 0, 0, 0});
    // A four-string bass, 24 frets, open strings 43, 38, 33, 28.
    p.W({OtherTag::FretInstrument, 2, 0, 0, 24, 4, 0, 0});
    for (int k = 0; k < 4; ++k)
        p.W({OtherTag::FretInstrument, 2}).Text(k == 0 ? "Bass" : "", 12);
    p.W({OtherTag::FretInstrument, 2, 43, 38, 33, 28, 0, 0});
    for (int group : {3, 0xFFFD}) {
        p.W({OtherTag::FretGroup, group, 2, 0, 0, 0, 0, 0});
        const std::string name = group == 3 ? "m7 bass \xE9" : "open";
        for (int k = 0; k < 4; ++k)
            p.W({OtherTag::FretGroup, group}).Text(name.size() > size_t(12 * k) ? name.substr(12 * k, 12) : "", 12);
    }
    p.W({DetailTag::FretboardDiagram, 3, 0, 4, 1, 0, 0, 0});
    p.W({DetailTag::LearnedChord, 5, 6, 0x60E0, 0, 3, 0x0091, 0});
    p.W({DetailTag::LearnedChord, 5, 6, 0, 0, 0, 0, 0});
    return p.W({LibPacketType::Null});
}

// A library file of the version at the path: the file header, then one chunk of the body. False when it could not
// be written.
inline bool WriteLibraryBytes(const char16_t* path, const std::string& body, uint32_t version) {
    SCOREFILEHEADER header;
    header.Prepare(true, FileKind::Library);
    header.Prepare(false, FileKind::Library);
    for (SCOREVERSIONBLOCK& block : header.fields.blocks)
        block.dataVersion = block.releaseVersion = version;
    MENSORFILE file(path);
    int32_t start = 0;
    const bool written =
        file.Open(1) == 0 && header.Write(file) == 0 && file.Tell(start) == 0 &&
        file.WriteChunkHeaderAt(start, kLibraryChunkId, static_cast<int32_t>(body.size()), false) == 0 &&
        file.Write(body.data(), static_cast<int32_t>(body.size())) == 0;
    return file.Close() == 0 && written;
}

// A library file of the older version whose body is the chord section.
inline bool WriteOlderChordLibrary(const char16_t* path, const std::string& body = OlderChordSection().bytes) {
    return WriteLibraryBytes(path, body, kOlderChordLibraryVersion);
}
