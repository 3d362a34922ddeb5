// A stand-in for the outside music-recognition library: every call is logged, one a line, to the file that
// FAKE_SCANNER_LOG names; recognition writes a small interchange file unless FAKE_SCANNER_ANSWER names another
// answer; the options read back carry the number of recognitions since the library was loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int recognitions = 0;

void Log(const std::string& line) {
    const char* log = std::getenv("FAKE_SCANNER_LOG");
    if (FILE* f = log ? std::fopen(log, "a") : nullptr) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

} // namespace

extern "C" {

[[gnu::visibility("default")]] int32_t SSLite5_SetOption(int32_t id, int32_t value) {
    Log("set " + std::to_string(id) + " " + std::to_string(value));
    return 0;
}

[[gnu::visibility("default")]] int32_t SSLite5_SetOption_String(int32_t id, const char* text) {
    Log("set " + std::to_string(id) + " " + text);
    return 0;
}

[[gnu::visibility("default")]] int32_t SSLite5_StartRecognition(void*, const char* path) {
    Log(std::string("start ") + path);
    const char* answer = std::getenv("FAKE_SCANNER_ANSWER");
    if (answer && std::atoi(answer) != 0)
        return std::atoi(answer);
    if (FILE* f = std::fopen(path, "w")) {
        std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise/>\n", f);
        std::fclose(f);
    }
    ++recognitions;
    // The library moves the current folder; the caller puts it back.
    std::error_code moved;
    std::filesystem::current_path("/", moved);
    return 0;
}

[[gnu::visibility("default")]] int32_t SSLite5_GetOption(int32_t id, int32_t* value) {
    *value = id + 100000 * recognitions;
    return 0;
}

[[gnu::visibility("default")]] int32_t SSLite5_GetOption_String(int32_t, char* text, int32_t* size) {
    std::snprintf(text, static_cast<size_t>(*size), "text-%d", recognitions);
    return 0;
}
}
