// Chunk walking over outside bytes: the engine files' MENSORFILE::FindChunk, the class library's RIFF and IFF chunk
// reader and the practice library's RIFF reader (into every RIFF, RIFX and LIST, in both byte orders, holding
// chunks in memory) and the MIDI file's chunk reader.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "Tutorio/RiffFile.h"
#include "Tutorio/kvChunkFile.h"
#include "audio/MidiChunkReader.h"
#include "support/RecordingUiService.h"

namespace {

constexpr int kMaxDepth = 8;

void FindEngineChunks(const uint8_t* data, size_t size) {
    static DiskInputFile disk("chunks");
    disk.Write(data, size);
    MENSORFILE file(disk.WidePath());
    FUZZ_CHECK(file.Open(0) == 0);
    // An id the file may hold, and one no walk finds, which walks every chunk.
    for (uint16_t id : {uint16_t{11}, uint16_t{0x7FFE}}) {
        int32_t payload = -1;
        int result = file.FindChunk(id, payload);
        int32_t position = file.TellOrMinusOne();
        if (result == 0 && position != 0) // on the payload, which lies inside the file
            FUZZ_CHECK(payload >= 0 && int64_t(position) + payload <= int64_t(size));
        else
            FUZZ_CHECK(payload == 0 && position == 0);
    }
    file.Close();
}

void WalkRiff(kvLib::kvChunkFile& reader, const kvLib::ChunkInfo* parent, uint32_t order, int depth, size_t size) {
    kvLib::ChunkInfo chunk;
    chunk.flags = order;
    while (reader.Descend(&chunk, parent, 0) == kvLib::kChunkOk) {
        FUZZ_CHECK(int64_t(chunk.dataOffset) + chunk.size <= int64_t(size));
        if ((chunk.id == kvLib::kvFourCC('R', 'I', 'F', 'F') || chunk.id == kvLib::kvFourCC('L', 'I', 'S', 'T')) &&
            depth < kMaxDepth) {
            WalkRiff(reader, &chunk, order, depth + 1, size);
        } else {
            uint32_t number = 0;
            reader.ReadU24(number);
            reader.ReadVarLen();
        }
        reader.Ascend(&chunk);
        // The walk moves forward, so that it ends.
        FUZZ_CHECK(int64_t(reader.Tell()) >= int64_t(chunk.dataOffset));
        chunk = kvLib::ChunkInfo{};
        chunk.flags = order;
    }
}

void WalkRiffChunks(const uint8_t* data, size_t size) {
    kvLib::kvFile file = MemoryFileOf(data, size, "chunks.riff");
    for (uint32_t order : {uint32_t{kvLib::kChunkLittleEndian}, uint32_t{0}}) {
        FUZZ_CHECK(file.OpenRead());
        kvLib::kvChunkFile reader(file);
        WalkRiff(reader, nullptr, order, 0, size);
        reader.SeekTo(0);
        kvLib::ChunkInfo found;
        if (reader.FindChunk(kvLib::kvFourCC('F', 'O', 'R', 'M'), nullptr, &found) == kvLib::kChunkOk)
            FUZZ_CHECK(int64_t(found.dataOffset) + found.size <= int64_t(size));
        file.Close();
    }
}

void WalkPracticeRiff(Tutorio::RiffFile& riff, const Tutorio::RiffChunkInfo* parent, uint32_t order, int depth,
                      size_t size) {
    Tutorio::RiffChunkInfo chunk;
    chunk.flags = order;
    // Every other chunk is held in memory, so that reads come from the held data as well as from the file.
    uint32_t hold = depth % 2 ? uint32_t{Tutorio::kRiffHold} : 0;
    while (riff.Descend(&chunk, parent, hold) == Tutorio::kRiffOk) {
        FUZZ_CHECK(int64_t(chunk.dataOffset) + chunk.size <= int64_t(size));
        if ((chunk.id == Tutorio::kRiffIdRIFF || chunk.id == Tutorio::kRiffIdRIFX ||
             chunk.id == Tutorio::kRiffIdLIST) &&
            depth < kMaxDepth) {
            WalkPracticeRiff(riff, &chunk, order, depth + 1, size);
        } else {
            uint8_t bytes[16];
            FUZZ_CHECK(riff.Read(bytes, sizeof bytes) <= int32_t(sizeof bytes));
            riff.ReadVarLen();
            riff.SeekRelative(-3);
        }
        riff.Ascend(&chunk, Tutorio::kRiffHold);
        FUZZ_CHECK(int64_t(riff.Tell()) >= int64_t(chunk.dataOffset));
        chunk = Tutorio::RiffChunkInfo{};
        chunk.flags = order;
    }
}

void WalkPracticeRiffChunks(const uint8_t* data, size_t size) {
    static DiskInputFile disk("practice.riff");
    disk.Write(data, size);
    Tutorio::File file(disk.Path().c_str());
    for (uint32_t order : {uint32_t{Tutorio::kRiffLittleEndian}, uint32_t{0}}) {
        FUZZ_CHECK(file.OpenRead());
        Tutorio::RiffFile riff(&file);
        WalkPracticeRiff(riff, nullptr, order, 0, size);
        file.Close();
    }
}

void WalkMidiChunks(const uint8_t* data, size_t size) {
    MidiChunkReader reader(data, size);
    MidiChunkInfo chunk;
    while (reader.FindChunk(MidiChunkId('M', 'T', 'r', 'k'), chunk) == 0) {
        FUZZ_CHECK(reader.Position() == chunk.dataOffset && reader.Remaining() <= size - reader.Position());
        reader.ReadVarLen();
        reader.ReadU32();
        reader.Ascend(chunk);
        reader.ClearFailure();
        FUZZ_CHECK(reader.Position() >= chunk.dataOffset);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordingUiService();
    FindEngineChunks(data, size);
    WalkRiffChunks(data, size);
    WalkPracticeRiffChunks(data, size);
    WalkMidiChunks(data, size);
    return 0;
}
