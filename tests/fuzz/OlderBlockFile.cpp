// The block format through the engine's open: the input, behind the six bytes that make it one, is read as the
// first block, the Others, Details and entry sections of 512-byte blocks and the two text blocks, then upgraded from
// data version 0. A refused input leaves nothing behind; an opened one saves and reopens with the same records.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("older.blk");
    static const uint8_t kTag[] = {'S', 'c', 'o', 'r', 'v', 'o'};
    StartFuzzedProgram();
    std::vector<uint8_t> bytes(kTag, kTag + sizeof kTag);
    bytes.insert(bytes.end(), data, data + size);
    disk.Write(bytes.data(), bytes.size());
    OpenScoreFileBesideWitness(disk);
    return 0;
}
