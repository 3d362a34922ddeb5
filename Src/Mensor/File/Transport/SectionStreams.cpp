/*
 * Compresses and expands file sections through zlib, pulling input from one callback and pushing
 * output to another, so that memory use does not grow with the length of a section. Both
 * directions load an input buffer, then run zlib over it in rounds, handing the output buffer to
 * the sink after a round that produced bytes. DeflateSection sets up and ends a stream per call,
 * while an inflater carries its stream, buffers and remaining output budget from section to
 * section.
 */
#include "Mensor/File/Transport/SectionStreams.h"

#include "Mensor/Util/MensorErrors.h"

#include <memory>
#include <zlib.h>

namespace {
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
} // namespace

int DeflateSection(int level, const SectionProducer& produce, const SectionSink& sink) {
    auto in = std::make_unique_for_overwrite<uint8_t[]>(kSectionBufferSize);
    auto out = std::make_unique_for_overwrite<uint8_t[]>(kSectionBufferSize);
    int32_t got = produce(in.get(), kSectionBufferSize);
    if (got <= 0)
        return 0;
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return MensorError::CannotWrite;
    int status = 0;
    int32_t held = got;
    // The first pass keeps the bytes of the opening produce call; held drops to 0 only before
    // later passes. A producer with exactly 0x20000 bytes fills the first pass without finishing
    // it, and the second, with no input, writes the stream's end through Z_FINISH.
    for (bool finished = false; !finished && status == 0; held = 0) {
        // The input buffer is filled completely before it is compressed, so that the stream is cut in large pieces.
        while (held < kSectionBufferSize) {
            int32_t more = produce(in.get() + held, kSectionBufferSize - held);
            if (more <= 0) {
                finished = true;
                break;
            }
            held += more;
        }
        z.next_in = in.get();
        z.avail_in = static_cast<uInt>(held);
        int flush = finished ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.get();
            z.avail_out = kSectionBufferSize;
            // Z_BUF_ERROR is let through: it only means that no progress was possible, as when the
            // round before filled the output buffer exactly.
            if (deflate(&z, flush) == Z_STREAM_ERROR) {
                status = MensorError::CannotWrite;
                break;
            }
            int32_t have = kSectionBufferSize - static_cast<int32_t>(z.avail_out);
            if (have > 0 && (status = sink(out.get(), have)) != 0)
                break;
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return status;
}

SectionInflater::~SectionInflater() {
    if (ready)
        inflateEnd(&z);
}

int SectionInflater::Inflate(const SectionSource& source, const SectionSink& sink) {
    if (!ready) {
        in = std::make_unique_for_overwrite<uint8_t[]>(kSectionBufferSize);
        out = std::make_unique_for_overwrite<uint8_t[]>(kSectionBufferSize);
        if (inflateInit2(&z, kWindowBits) != Z_OK)
            return Z_MEM_ERROR;
        // Set only once zlib has its state, so that after a failed start the destructor has
        // nothing to end and the next call starts afresh.
        ready = true;
    } else if (inflateReset(&z) != Z_OK) {
        return Z_STREAM_ERROR;
    }
    // Every section carries the CRC-32 of its bytes, which its reader checks: the stream's own Adler-32 would
    // check the same bytes a second time.
    inflateValidate(&z, 0);
    int status = 0;
    int result = Z_OK;
    while (status == 0 && result != Z_STREAM_END) {
        // Input left in the buffer behind the stream's end is dropped, so the source must hand out
        // the bytes of one section only.
        int32_t got = source(in.get(), kSectionBufferSize);
        if (got < 0) {
            status = got;
            break;
        }
        if (got == 0) {
            status = MensorError::CannotRead; // the stream ends early
            break;
        }
        z.next_in = in.get();
        z.avail_in = static_cast<uInt>(got);
        do {
            z.next_out = out.get();
            z.avail_out = kSectionBufferSize;
            result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_NEED_DICT) {
                status = MensorError::CannotRead;
                break;
            }
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                status = result;
                break;
            }
            // The budget is charged before the sink sees the bytes, so output beyond it is not
            // delivered.
            int32_t have = kSectionBufferSize - static_cast<int32_t>(z.avail_out);
            // A few compressed bytes can stand for a great many: what the sections may become is bounded.
            if ((budget -= have) < 0) {
                status = MensorError::Damaged;
                break;
            }
            if (have > 0 && (status = sink(out.get(), have)) != 0)
                break;
        } while (result != Z_STREAM_END && (z.avail_out == 0 || z.avail_in > 0) && result != Z_BUF_ERROR);
    }
    return status;
}
