// A performance file as a damaged or foreign one may hold it: any header, chunks of any tags and lengths, an old
// file's two tables and packets of any bytes. Reading ends with 0 or an error; the packets read are no more than
// the limit, each has at most four values, and a chunk cut short by the end of the file gives what it holds.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Play/PerformancePlayback.h"
#include "Mensor/Util/MensorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("take.scvp");
    FreshDocuments documents(1);
    disk.Write(data, size);
    MENSORFILE file(disk.WidePath());
    FUZZ_CHECK(file.Open(0) == 0);
    const int result = ReadPerformanceTables(file, true, false, false);
    FUZZ_CHECK(result <= 0);
    file.Close();
    const PerformanceTables& tables = GetPerformanceTables();
    FUZZ_CHECK(tables.packets.size() <= static_cast<size_t>(kMaxPerformancePackets));
    for (const PLAYPACKET& packet : tables.packets)
        FUZZ_CHECK(packet.count <= kPlayPacketMaxCount);
    ClosePerformance();
    return 0;
}
