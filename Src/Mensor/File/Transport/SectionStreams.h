#pragma once
// The zlib pumps of the compressed sections of score files: a producer hands out uncompressed bytes, a sink takes
// what comes out; a source hands in compressed bytes. Buffers of 0x20000 bytes on both sides.

#include <cstdint>
#include <functional>
#include <memory>
#include <zlib.h>

constexpr int32_t kSectionBufferSize = 0x20000;
// zlib's default compression level.
constexpr int kSectionDeflateLevel = -1;

// Bytes written into out (at most room); 0 once the producer is exhausted.
using SectionProducer = std::function<int32_t(uint8_t* out, int32_t room)>;
// 0, or an engine error that stops the pump and is its result.
using SectionSink = std::function<int(const uint8_t* bytes, int32_t count)>;
// Bytes read into out (at most room), 0 at the end of the input, or a negative engine error.
using SectionSource = std::function<int32_t(uint8_t* out, int32_t room)>;

// 0 (nothing is written when the very first answer of the producer is 0 bytes), a sink error, or
// MensorError::CannotWrite when zlib fails.
int DeflateSection(int level, const SectionProducer& produce, const SectionSink& sink);
// Inflates the compressed sections of one file, one after the other, through one zlib stream and one pair of
// buffers made at the first section.
class SectionInflater {
public:
    // budget: the most bytes that all sections together may inflate to.
    explicit SectionInflater(int64_t budget) : budget(budget) {}
    SectionInflater(const SectionInflater&) = delete;
    SectionInflater& operator=(const SectionInflater&) = delete;
    ~SectionInflater();

    // 0 at the end of the stream; a source or sink error; zlib's error for bad data or memory;
    // MensorError::CannotRead for a stream that needs a dictionary or ends early; MensorError::Damaged once the
    // sections inflate to more than the budget. The stream's Adler-32 is not checked: the caller checks the
    // section's CRC-32.
    int Inflate(const SectionSource& source, const SectionSink& sink);
    // Takes n bytes that another decompressor of the same file produced from the budget; false once it is spent.
    bool Spend(int64_t n) { return (budget -= n) >= 0; }

private:
    std::unique_ptr<uint8_t[]> in, out;
    z_stream z{};
    bool ready = false;
    int64_t budget;
};
