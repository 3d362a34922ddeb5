#pragma once
// Dumps compared with the expected files kept beside the tests.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// A __FILE__ of the tests in the checkout that runs them: a compiler cache may hand over an object compiled in
// another checkout, whose __FILE__ names that one. Under ctest the fixtures' folder (SCV_TEST_FIXTURES, the
// checkout's tests/fixtures) names the checkout.
inline std::string FileInThisCheckout(const std::string& testFile) {
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    const std::string::size_type tests = testFile.rfind("/tests/");
    if (!fixtures || !*fixtures || tests == std::string::npos)
        return testFile;
    const std::string root(fixtures);
    const std::string::size_type rootTests = root.rfind("/tests/");
    if (rootTests == std::string::npos)
        return testFile;
    return root.substr(0, rootTests) + testFile.substr(tests);
}

// Compares a dump with the file name in the folder "expected" beside testFile, the __FILE__ of the test or its
// fixture (SCV_UPDATE_EXPECTED=1 writes the file instead).
inline void ExpectDumpBeside(const std::string& testFile, const std::string& dump, const std::string& name) {
    const std::string file = FileInThisCheckout(testFile);
    const std::string path = file.substr(0, file.rfind('/') + 1) + "expected/" + name;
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
