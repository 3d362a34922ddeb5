/*
 * Builds score files of older layouts in memory, as byte strings. The record functions each give
 * one record; the caller joins them into sections, which SectionPayload wraps for a container and
 * ChunkFile puts behind a header, while BlockFile takes the bare sections. The integers of keys,
 * heads and versions go through Put, which sets their byte order; record incidents are reversed by
 * their field layout instead. UpgradeCurrentDocumentAs stands apart: it makes no bytes and runs
 * the upgrade on the current document.
 */
#include "support/Mensor/File/OlderFiles.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/MensorFile.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace OlderFiles {

namespace {

// The type of the argument decides how many bytes are written, so callers cast to the field's
// width. An int16_t 0x0102 gives 02 01, or 01 02 when big, whatever the host's own order is.
template <typename T> void Put(Bytes& out, T v, bool big) {
    for (size_t i = 0; i < sizeof v; ++i) {
        size_t k = big ? sizeof v - 1 - i : i;
        out += static_cast<char>((static_cast<uint64_t>(v) >> (8 * k)) & 0xFF);
    }
}

// The format's fixed codes, written down here from the format's description (not taken from the reader).
constexpr uint8_t kLengthCodeLengths[] = {2, 35, 36, 53, 38, 23};
constexpr uint8_t kDistanceCodeLengths[] = {2, 20, 53, 230, 247, 151, 248};
// Symbol s stands for the lengths from kLengthBase[s] on, told apart by kLengthExtra[s] further
// bits: symbol 9 has base 12 and 2 bits, so it covers 12 to 15.
constexpr int kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr int kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// The highest value the last symbol can express (264 + 255) marks the end of the stream, so a real
// match must stop one short of it.
constexpr int kEndLength = 519;
constexpr int kLongestMatch = 518;

struct Code {
    uint32_t bits = 0;
    int length = 0;
};

// Canonical codes from the compact lengths: codes of one length are consecutive, shorter ones first.
std::vector<Code> CanonicalCodes(const uint8_t* compact, size_t n) {
    std::vector<int> lengths;
    // The low four bits are a code length, the high four the number of symbols in the run less
    // one: 35 (0x23) gives three symbols of length 3.
    for (size_t i = 0; i < n; ++i)
        lengths.insert(lengths.end(), (compact[i] >> 4) + 1, compact[i] & 15);
    std::vector<Code> codes(lengths.size());
    uint32_t next = 0;
    // The shift after each length appends a zero bit to the next free code. With one code of
    // length 2 and three of length 3 the codes are 00, then 010, 011 and 100, and none is the
    // start of another.
    for (int length = 1; length <= 13; ++length) {
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] == length)
                codes[symbol] = {next++, length};
        next <<= 1;
    }
    return codes;
}

// Fills each byte from its lowest bit up. Finish pads the last byte with zero bits and does not
// reset the pending ones, so it is called once, at the end.
class BitWriter {
public:
    void Bits(uint32_t value, int n) {
        for (int i = 0; i < n; ++i)
            Bit((value >> i) & 1);
    }
    // A code is sent from its first bit on, every bit inverted.
    void Send(const Code& code) {
        // Highest bit first, unlike Bits: the code 010 goes out as 1, 0, 1.
        for (int i = code.length - 1; i >= 0; --i)
            Bit(((code.bits >> i) & 1) ^ 1);
    }
    Bytes Finish() {
        if (count > 0)
            out += static_cast<char>(pending);
        return out;
    }
    Bytes out;

private:
    void Bit(uint32_t b) {
        pending |= b << count;
        if (++count == 8) {
            out += static_cast<char>(pending);
            pending = 0;
            count = 0;
        }
    }
    uint32_t pending = 0;
    int count = 0;
};

// Takes lengths from 2 to 519; the end marker goes this way too. Length 14 walks down from symbol
// 15 to 9 (base 12) and sends the flag bit 1, that symbol's code and the remainder 2 in two bits.
void SendLength(BitWriter& w, const std::vector<Code>& lengthCodes, int length) {
    // The base table is not ordered: lengths 3 and 2 have the first two symbols.
    int symbol = length == 3 ? 0 : length == 2 ? 1 : 15;
    while (symbol > 1 && kLengthBase[symbol] > length)
        --symbol;
    w.Bits(1, 1);
    w.Send(lengthCodes[static_cast<size_t>(symbol)]);
    w.Bits(static_cast<uint32_t>(length - kLengthBase[symbol]), kLengthExtra[symbol]);
}

} // namespace

uint32_t Crc(const Bytes& s) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// The buffer starts at zlib's worst-case size; compress sets n to the size really used, and the
// string is cut to it.
Bytes Deflate(const Bytes& in) {
    uLongf n = compressBound(in.size());
    Bytes out(n, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(in.data()), in.size());
    out.resize(n);
    return out;
}

// A greedy compressor: at each position it sends the longest repeat it finds, or else the byte
// itself, and never looks ahead for a better one. Empty input still gives the two header bytes and
// the end marker.
Bytes Implode(const Bytes& in, int dictionaryBits, bool matches) {
    static const std::vector<Code> lengthCodes = CanonicalCodes(kLengthCodeLengths, sizeof kLengthCodeLengths);
    static const std::vector<Code> distanceCodes = CanonicalCodes(kDistanceCodeLengths, sizeof kDistanceCodeLengths);
    BitWriter w;
    w.Bits(0, 8); // uncoded literals
    w.Bits(static_cast<uint32_t>(dictionaryBits), 8);
    const size_t window = size_t{1} << (dictionaryBits + 6);
    // Chains of earlier positions with the same three bytes.
    std::vector<int32_t> head(1 << 16, -1), previous(in.size(), -1);
    // Reads three bytes, so a position needs two more behind it. Different triples can share a
    // value, which is why a candidate's bytes are compared from the first one on.
    auto hash = [&](size_t at) {
        return ((static_cast<uint8_t>(in[at]) << 8) ^ (static_cast<uint8_t>(in[at + 1]) << 4) ^
                static_cast<uint8_t>(in[at + 2])) &
               0xFFFF;
    };
    for (size_t at = 0; at < in.size();) {
        size_t bestLength = 0, bestDistance = 0;
        if (matches && at + 2 < in.size()) {
            int chain = 32;
            // The chain runs from the newest position back, so distances only grow and the first
            // one outside the window ends the search. At most 32 candidates are tried, which
            // bounds the time on repetitive input.
            for (int32_t from = head[hash(at)]; from >= 0 && chain-- > 0; from = previous[static_cast<size_t>(from)]) {
                size_t distance = at - static_cast<size_t>(from);
                if (distance > window)
                    break;
                size_t length = 0;
                // The source may run into the bytes being matched: in "aaaaa" the second position
                // matches the first at distance 1 with length 4.
                while (at + length < in.size() && length < kLongestMatch &&
                       in[static_cast<size_t>(from) + length] == in[at + length])
                    ++length;
                if (length > bestLength)
                    bestLength = length, bestDistance = distance;
            }
        }
        // Pairs of two bytes only reach 256 back.
        if (bestLength < 3)
            bestLength = 0;
        // The chains need three bytes, so pairs are looked for directly, nearest first. The limit
        // of 256 comes from the coding below: 64 distance codes with two low bits each.
        if (matches && bestLength < 3 && at >= 1 && at + 1 < in.size())
            for (size_t distance = 1; distance <= std::min<size_t>(256, at); ++distance)
                if (in[at - distance] == in[at] && in[at - distance + 1] == in[at + 1]) {
                    bestLength = 2, bestDistance = distance;
                    break;
                }
        size_t step = 1;
        if (bestLength >= 2) {
            SendLength(w, lengthCodes, static_cast<int>(bestLength));
            const int lowBits = bestLength == 2 ? 2 : dictionaryBits;
            // Distances are sent less one, the high part as a code and the low bits plain. With
            // dictionaryBits 6, distance 300 gives 299: code 4 and low bits 43.
            const uint32_t d = static_cast<uint32_t>(bestDistance - 1);
            w.Send(distanceCodes[d >> lowBits]);
            w.Bits(d & ((1u << lowBits) - 1), lowBits);
            step = bestLength;
        } else {
            w.Bits(0, 1);
            w.Bits(static_cast<uint8_t>(in[at]), 8);
        }
        // Positions inside a match are entered as well, so that later repeats can start there. The
        // old head must be saved in previous before it is replaced.
        for (size_t k = 0; k < step; ++k, ++at)
            if (at + 2 < in.size()) {
                previous[at] = head[hash(at)];
                head[hash(at)] = static_cast<int32_t>(at);
            }
    }
    // No distance follows the end length.
    SendLength(w, lengthCodes, kEndLength);
    return w.Finish();
}

namespace {

// The incident as a machine of the byte order holds it.
template <typename Words>
Bytes Incident(bool detail, int16_t tag, int16_t cmper, const Words& words, bool big, int16_t inci) {
    Bytes r(reinterpret_cast<const char*>(words.data()), sizeof(words));
    if (big) {
        // The layout of the incident's position: the records before it stand for incidents 0 to inci - 1.
        const int size = static_cast<int>(sizeof(words));
        // For inci 2 and six words the run is 36 bytes with the incident at 24. It is reversed as
        // a whole, and only the last 12 bytes are kept.
        Bytes run(static_cast<size_t>(size) * static_cast<size_t>(inci + 1), '\0');
        std::memcpy(run.data() + size * inci, r.data(), r.size());
        ScoreRecords::ReverseIncidents(detail, tag, static_cast<uint16_t>(cmper),
                                       reinterpret_cast<unsigned char*>(run.data()), nullptr,
                                       static_cast<int>(run.size()));
        r = run.substr(static_cast<size_t>(size * inci));
    }
    return r;
}

} // namespace

Bytes OtherRecord(int16_t tag, int16_t cmper, const Words12& words, bool big, int16_t inci) {
    Bytes r;
    Put(r, cmper, big);
    Put(r, NewOtherTagToOld(tag), big);
    // The key holds the old two-character code, but the layout is looked up by the numeric tag.
    return r + Incident(false, tag, cmper, words, big, inci);
}

Bytes RawDetailRecord(uint16_t tagWord, int16_t cmper1, int16_t cmper2, const Words10& words, bool big) {
    Bytes r;
    Put(r, cmper1, big);
    Put(r, cmper2, big);
    Put(r, tagWord, big);
    for (int16_t v : words)
        Put(r, v, big);
    return r;
}

Bytes DetailRecord(int16_t tag, int16_t cmper1, int16_t cmper2, const Words10& words, bool big, int16_t inci) {
    Bytes r;
    Put(r, cmper1, big);
    Put(r, cmper2, big);
    Put(r, NewDetailTagToOld(tag), big);
    return r + Incident(true, tag, 0, words, big, inci);
}

// A key of all one bits, padded to the 16 bytes of an ordinary record.
Bytes OtherEndRecord() {
    return Bytes(4, '\xff') + Bytes(12, '\0');
}

Bytes DetailEndRecord() {
    return Bytes(6, '\xff') + Bytes(10, '\0');
}

// The two int16 values are reversed separately, so low comes first in either byte order.
Bytes OlderEntry(const std::array<int32_t, 4>& head, int16_t low, int16_t high, const std::array<int32_t, 3>& tail,
                 bool big) {
    Bytes r;
    for (int32_t v : head)
        Put(r, v, big);
    Put(r, low, big);
    Put(r, high, big);
    for (int32_t v : tail)
        Put(r, v, big);
    return r;
}

Bytes SectionPayload(Container container, const Bytes& content, bool big) {
    if (container == Container::Plain)
        return content;
    Bytes payload;
    // The check value is taken over the unpacked bytes and follows the file's byte order; the
    // compressed stream is the same in both.
    Put(payload, Crc(content), big);
    return payload + (container == Container::Zlib ? Deflate(content) : Implode(content));
}

uint16_t OthersChunkId(Container container) {
    switch (container) {
    case Container::Plain:
        return ChunkId::OthersPlain16;
    case Container::Zlib:
        return ChunkId::OthersZlib16;
    default:
        return ChunkId::OthersImploded16;
    }
}

uint16_t DetailsChunkId(Container container) {
    switch (container) {
    case Container::Plain:
        return ChunkId::DetailsPlain16;
    case Container::Zlib:
        return ChunkId::DetailsZlib16;
    default:
        return ChunkId::DetailsImploded16;
    }
}

Bytes ChunkFile(const Versions& versions, const std::vector<Chunk>& chunks, bool big) {
    constexpr size_t kBlocks = 102, kBlockSize = 38;
    Bytes f(512, '\0');
    std::memcpy(f.data(), "MENSOR BINARY FILE", 18);
    // The 16-bit value 0x0200 at offset 96: its nonzero byte comes first in big order and second
    // in little.
    f[big ? 96 : 97] = 2; // header length 512
    f[98] = static_cast<char>(big ? 0x01 : 0);
    for (size_t block = 0; block < 2; ++block) {
        const size_t at = kBlocks + kBlockSize * block;
        std::memcpy(f.data() + at + 10, "SCV", 3);
        std::memcpy(f.data() + at + 14, big ? "MAC" : "WIN", 3);
        const std::pair<size_t, uint32_t> words[] = {{6, versions.build}, {18, versions.release}, {22, versions.data}};
        for (const auto& [offset, value] : words) {
            Bytes v;
            Put(v, value, big);
            f.replace(at + offset, 4, v);
        }
    }
    for (const Chunk& c : chunks) {
        Put(f, c.id, big);
        // The size counts the 6-byte head (id and size) as well: a payload of 10 bytes is written
        // as 16.
        Put(f, static_cast<int32_t>(c.payload.size() + 6), big);
        f += c.payload;
    }
    return f;
}

Bytes OlderScoreFile(const Versions& versions, Container container, const Bytes& others, const Bytes& details,
                     const Bytes& texts, bool big) {
    // Only the imploded container packs entries and texts; with zlib they stay plain. The empty
    // imploded entries section still carries a check value and a stream.
    const bool imploded = container == Container::Imploded;
    return ChunkFile(versions,
                     {{OthersChunkId(container), SectionPayload(container, others, big)},
                      {DetailsChunkId(container), SectionPayload(container, details, big)},
                      {imploded ? ChunkId::EntriesImploded : ChunkId::EntriesPlain,
                       imploded ? SectionPayload(container, "", big) : ""},
                      {imploded ? ChunkId::TextsImploded : ChunkId::TextsPlain,
                       imploded ? SectionPayload(container, texts, big) : texts}},
                     big);
}

Bytes BlockFile(const Bytes& others, const Bytes& details, const Bytes& entries, const Bytes& text1, const Bytes& text2,
                uint8_t flags, bool big) {
    Bytes f(512, '\0');
    std::memcpy(f.data(), "Scorvo", 6);
    f[129] = static_cast<char>(flags);
    for (const Bytes* section : {&others, &details, &entries}) {
        // Rounded up: 512 bytes take one block, 513 take two, and an empty section has a count of
        // 0 and no blocks.
        const uint32_t blocks = static_cast<uint32_t>((section->size() + 511) / 512);
        Put(f, blocks, big);
        Put(f, uint32_t{1}, big); // small: read in the other byte order it is large, which tells the order
        f += *section + Bytes(blocks * 512 - section->size(), '\0');
    }
    for (const Bytes* text : {&text1, &text2}) {
        // Texts are counted in bytes, not blocks, and are not padded.
        Put(f, static_cast<int32_t>(text->size()), big);
        f += *text;
    }
    return f;
}

int16_t UpgradeCurrentDocumentAs(uint32_t data, uint32_t build, uint32_t release) {
    SCOREFILEHEADER header;
    // Only the saved block gets the versions, and the file passed on is never opened here.
    SCOREVERSIONBLOCK& saved = header.fields.blocks[kSavedBlock];
    saved.dataVersion = data;
    saved.buildVersion = build;
    saved.releaseVersion = release;
    MENSORFILE file;
    return UpgradeDocument(nullptr, file, &header, 2, 0, "", false, false, false);
}

} // namespace OlderFiles
