// The program's command line as any bytes (UTF-8): the words and switch words split as the program splits them,
// each taken by the program's command-line information. The settings path and every file to open fit their
// buffers with their terminating zero, and every file to open exists.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Win/Prefs/CommandLine.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = PathFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    SVCommandLineInfo info;
    ParseCommandLineText(info, text);
    FUZZ_CHECK(std::char_traits<char16_t>::length(info.iniPath) < MAX_PATH);
    for (int i = 0; i < info.files.GetSize(); ++i) {
        const FILENAME& name = info.files[i];
        FUZZ_CHECK(std::char_traits<char16_t>::length(name.path) < MAX_PATH);
        FUZZ_CHECK(FileExistsAtPath(name.path));
    }
    FUZZ_CHECK(info.openDialogs >= 0);
    return 0;
}
