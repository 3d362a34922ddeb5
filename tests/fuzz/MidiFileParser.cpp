// The parser of the Standard MIDI File format that the program's and the audio library's readers share: the chunks
// of the whole input, the header chunk's fields and the events of every track chunk. Whatever the bytes, every chunk
// lies within the input, every read stays inside its chunk, each event moves on and every length fits.

#include "FuzzSupport.h"

#include "Tutorio/MidiFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MidiByteSpan file{data, data + size};
    uint64_t position = 0;
    MidiChunkHeader chunk;
    while (ReadMidiChunkHeader(file, position, size, chunk)) {
        FUZZ_CHECK(chunk.dataStart == position + kMidiChunkHeaderSize);
        FUZZ_CHECK(chunk.dataStart <= chunk.end && chunk.end <= size);
        FUZZ_CHECK(chunk.inside == (chunk.claimedEnd <= size));
        MidiByteSpan bytes{data + chunk.dataStart, data + chunk.end};
        if (chunk.id == kMidiHeaderChunkId) {
            MidiHeaderFields fields;
            const uint64_t length = chunk.end - chunk.dataStart;
            FUZZ_CHECK(ReadMidiHeaderFields(bytes, fields) == (length >= uint64_t{kMidiHeaderFieldsSize}));
        } else if (chunk.id == kMidiTrackChunkId) {
            uint8_t running = 0;
            for (;;) {
                const uint8_t* before = bytes.p;
                MidiEventStart start;
                MidiParse read = ReadMidiEventStart(bytes, running, start);
                FUZZ_CHECK(read != MidiParse::PastEnd);
                FUZZ_CHECK(read != MidiParse::NoStatus || running == 0);
                if (read != MidiParse::Ok)
                    break;
                FUZZ_CHECK(start.status & kMidiStatusBit);
                FUZZ_CHECK(start.running == !(start.firstByte & kMidiStatusBit));
                FUZZ_CHECK(bytes.p - before >= 2);
                MidiEventBody body;
                read = ReadMidiEventBody(bytes, start, running, body);
                if (read != MidiParse::Ok)
                    break;
                if (IsMidiChannelStatus(start.status))
                    FUZZ_CHECK(running == start.status && body.length == 0);
                FUZZ_CHECK(body.length <= bytes.Remaining());
                bytes.p += body.length;
            }
            FUZZ_CHECK(bytes.p <= data + chunk.end);
        }
        if (!chunk.inside)
            break;
        position = chunk.end;
        file.p = data + position;
    }
    return 0;
}
