#pragma once
// Files of older layouts made byte by byte, as the programs of those layouts wrote them: 16-byte Others and Details
// records with two-character tags, 32-byte older entry records, the record chunks of a score file (plain, zlib
// with the CRC of their bytes, or imploded) behind a header of a chosen data version, and whole files in the
// 512-byte block format. Either byte order. The imploded streams come from a small compressor of the tests' own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OlderFiles {

using Bytes = std::string;
using Words12 = std::array<int16_t, 6>;
using Words10 = std::array<int16_t, 5>;

// zlib's stream of the bytes (default level) and their CRC-32, as the compressed sections hold them.
Bytes Deflate(const Bytes& in);
uint32_t Crc(const Bytes& bytes);

// A 16-byte Others record of the numeric tag, written with its two-character code; in the other byte order its
// incident is reversed by the field layout of the incident's position among the records of its key.
Bytes OtherRecord(int16_t tag, int16_t cmper, const Words12& words, bool big = false, int16_t inci = 0);
// A 16-byte Details record of the numeric tag; RawDetailRecord writes the tag word as given, and its incident word
// by word.
Bytes DetailRecord(int16_t tag, int16_t cmper1, int16_t cmper2, const Words10& words, bool big = false,
                   int16_t inci = 0);
Bytes RawDetailRecord(uint16_t tagWord, int16_t cmper1, int16_t cmper2, const Words10& words, bool big = false);
// The end records of the block format's sections.
Bytes OtherEndRecord();
Bytes DetailEndRecord();
// A 32-byte older entry record: int32 words 0-3, two int16 words, int32 words 5-7.
Bytes OlderEntry(const std::array<int32_t, 4>& head, int16_t low, int16_t high, const std::array<int32_t, 3>& tail,
                 bool big = false);

// The PKWare DCL stream of the bytes with uncoded literals and a dictionary of 1 << dictionaryBits bytes
// (4, 5 or 6 bits above 6: 1024-4096), with repeats as length/distance pairs when matches is set.
Bytes Implode(const Bytes& in, int dictionaryBits = 6, bool matches = true);

enum class Container { Plain, Zlib, Imploded };

struct Chunk {
    uint16_t id;
    Bytes payload; // as it stands in the file, after the 6-byte head
};
// The payload of a section of the container holding the bytes: plain as they are, zlib or imploded behind the
// 4-byte check value (the CRC-32 of the bytes; imploded sections carry it unchecked).
Bytes SectionPayload(Container container, const Bytes& content, bool big = false);
// The chunk ids of the Others and Details 16-byte sections in the container.
uint16_t OthersChunkId(Container container);
uint16_t DetailsChunkId(Container container);

struct Versions {
    uint32_t data;
    uint32_t build;
    uint32_t release;
};
// A score file: a 512-byte header whose created and saved blocks carry the versions, then the chunks, no end marker.
Bytes ChunkFile(const Versions& versions, const std::vector<Chunk>& chunks, bool big = false);
// The sections a score needs to count as one, the records in the container: Others, Details, entries, texts.
Bytes OlderScoreFile(const Versions& versions, Container container, const Bytes& others, const Bytes& details,
                     const Bytes& texts = "", bool big = false);

// A block-format file: block 0 with the flag byte, then the three record sections in 512-byte blocks (the records
// padded with zeros to whole blocks) and the two text blocks.
Bytes BlockFile(const Bytes& others, const Bytes& details, const Bytes& entries, const Bytes& text1 = "",
                const Bytes& text2 = "", uint8_t flags = 0, bool big = false);

// Runs the upgrade over the current document as it runs for a file whose saved version block holds these data,
// build and release versions (platform code 2); the upgrade's result.
int16_t UpgradeCurrentDocumentAs(uint32_t data, uint32_t build, uint32_t release);
inline int16_t UpgradeCurrentDocumentAs(uint32_t version) {
    return UpgradeCurrentDocumentAs(version, version, version);
}

} // namespace OlderFiles
