// The plug-in list files of the virtual-instrument host (the validated, ignored and crumb lists beside the user's
// data): every entry read is written back and reads the same; a damaged size makes no more
// entries than the file has sections.

#include "FuzzSupport.h"

#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"

#include <string>

namespace {

std::string Dump(const VirtInstPluginList& list) {
    std::string out;
    VirtInstPluginFileInfo info;
    for (int i = 0; list.GetAt(i, info); ++i)
        out += info.fullpath + "|" + info.pluginName + "|" + std::to_string(info.uniqueID) + "|" +
               std::to_string(info.lowWriteTime) + "|" + std::to_string(info.crashAssociated) + ";";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("ScorvoVST_Validated.txt");
    disk.Write(data, size);
    std::string read;
    {
        VirtInstPluginList list(disk.Path());
        FUZZ_CHECK(list.Count() <= static_cast<int>(list.GetSections().size()));
        read = Dump(list);
        list.WriteEntries();
    }
    VirtInstPluginList again(disk.Path());
    FUZZ_CHECK(Dump(again) == read);
    return 0;
}
