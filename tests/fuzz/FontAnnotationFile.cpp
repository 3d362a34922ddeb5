// Font annotation files as any bytes: reading never stores outside the 256 rows, keeps the name terminated, and
// a set read whole writes a file that reads back to the same set.

#include "FuzzSupport.h"

#include "Mensor/Output/FontAnnotation.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("annotation.fan");
    static DiskInputFile again("annotation-again.fan");
    disk.Write(data, size);
    FontAnnotation set;
    MENSORFILE file(disk.WidePath());
    set.SetFile(file);
    const int error = set.Read();
    FUZZ_CHECK(std::memchr(set.name, 0, sizeof set.name) != nullptr);
    if (error != 0)
        return 0;
    FontAnnotation copy = set;
    copy.SetFile(MENSORFILE(again.WidePath()));
    FUZZ_CHECK(copy.Write() == 0);
    FontAnnotation reread;
    reread.SetFile(copy.file);
    FUZZ_CHECK(reread.Read() == 0);
    FUZZ_CHECK(reread.SameData(set) && std::strcmp(reread.name, set.name) == 0);
    return 0;
}
