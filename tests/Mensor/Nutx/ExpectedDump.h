#pragma once
// Dumps compared with the expected files kept beside the text tests.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// Compares a dump with the expected file beside this test (SCV_UPDATE_EXPECTED=1 writes it instead).
inline void ExpectTextDump(const std::string& dump, const std::string& name) {
    std::string folder = __FILE__;
    folder.erase(folder.rfind('/') + 1);
    const std::string path = folder + "expected/" + name;
    if (const char* update = std::getenv("SCV_UPDATE_EXPECTED"); update && *update == '1') {
        std::ofstream(path) << dump;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing expected file " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str()) << "dump differs from " << path;
}
