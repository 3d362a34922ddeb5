// The reader of LV2 bundles' data files, a process of its own that the scan of the program starts: a parser that
// crashes or hangs on a damaged bundle ends this process, not the program. Arguments: the descriptor to answer on,
// then the bundle folders.

#include "Platform/Media/Lv2Instruments.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    char* end = nullptr;
    const long fd = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || fd < 0 || fd > 1024)
        return 2;
    const std::vector<std::string> bundles(argv + 2, argv + argc);
    return Lv2::ReadBundlesInto(static_cast<int>(fd), bundles);
}
