#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Stores/DocumentRecords.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void ScoreTest::SetUp() {
    CleanStateTest::SetUp();
    document = CreateDocumentSlot();
    ASSERT_GT(document, 0);
}

void ExpectMatchesFile(const std::string& text, const std::string& path) {
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr) << "SCV_TEST_FIXTURES names tests/fixtures";
    // The tests folder is the parent of the fixtures folder, which need not exist.
    std::string root = fixtures;
    root = root.substr(0, root.find_last_of('/'));
    std::string full = root + "/" + path;
    if (std::getenv("SCV_WRITE_EXPECTED")) {
        std::ofstream(full, std::ios::binary) << text;
        return;
    }
    std::ifstream in(full, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing expected file " << full;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << "differs from " << full;
}
