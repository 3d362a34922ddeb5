#pragma once
// Dumps compared with the expected files kept beside the tests.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// Compares a dump with the file name in the folder "expected" beside testFile, the __FILE__ of the test or its
// fixture (SCV_UPDATE_EXPECTED=1 writes the file instead).
inline void ExpectDumpBeside(const std::string& testFile, const std::string& dump, const std::string& name) {
    const std::string path = testFile.substr(0, testFile.rfind('/') + 1) + "expected/" + name;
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
