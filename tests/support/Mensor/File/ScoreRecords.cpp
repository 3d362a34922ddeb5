/*
 * Shared helpers for tests that build records in memory and check them as text. The Expect
 * functions compare a dump with a stored file or with the dumps taken before and after an edit,
 * while the shape helpers store small shapes and read one back. A current document must exist
 * first, which ScoreTest::SetUp provides.
 */
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

void ScoreTest::SetUp() {
    CleanStateTest::SetUp();
    document = CreateDocumentSlot();
    // A fatal failure in SetUp keeps the test body from running without a document.
    ASSERT_GT(document, 0);
}

void ExpectMatchesFile(const std::string& text, const std::string& path) {
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr) << "SCV_TEST_FIXTURES names tests/fixtures";
    // The tests folder is the parent of the fixtures folder, which need not exist.
    std::string root = fixtures;
    // Cuts the last path component, so /x/tests/fixtures gives /x/tests; the variable must carry
    // no trailing slash.
    root = root.substr(0, root.find_last_of('/'));
    std::string full = root + "/" + path;
    // Write mode returns before any comparison, so such a run proves nothing about the text.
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

uint16_t SaveFilledTriangle(uint16_t number, int32_t side) {
    Shape triangle;
    const HiResRect none;
    triangle.AddObjectStart(0, 0, none.left, none.top, none.right, none.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                            0);
    // The lines are relative steps: side 100 goes (100, 0), (-50, 100), (-50, -100), which sums to
    // zero and closes the outline for the fill.
    triangle.AddLine(side, 0);
    triangle.AddLine(-side / 2, side);
    triangle.AddLine(-side / 2, -side);
    triangle.AddFill();
    triangle.AddEnd();
    return triangle.Save(number);
}

void PutShape(uint16_t number, int16_t content) {
    const int16_t instruction[kOtherInciWords] = {content};
    const int16_t operand[kOtherInciWords] = {static_cast<int16_t>(content + 1)};
    // The first two words name the instruction and data lists; ShapeContent finds its list through
    // this header.
    const int16_t header[kOtherInciWords] = {static_cast<int16_t>(number), static_cast<int16_t>(number), 9};
    ASSERT_GE(AppendOtherInci(OtherTag::ShapeInstructions, number, instruction), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::ShapeData, number, operand), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::Shape, number, header), 0);
}

int16_t ShapeContent(int16_t shape) {
    ShapeHeader header;
    int16_t words[kOtherInciWords] = {};
    if (!Shape::LoadHeader(static_cast<uint16_t>(shape), header) ||
        !LoadOtherInci(OtherTag::ShapeInstructions, static_cast<uint16_t>(header.instructionList), 0, words))
        return -1;
    return words[0];
}

void ExpectUndoneToStartAndRedone(const std::string& before, const std::string& after) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreRecords::Dump(), before);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(ScoreRecords::Dump(), after);
}

void ExpectLastStepUndoneAndRedone(const std::string& before, const std::string& after) {
    UndoStep();
    EXPECT_EQ(ScoreRecords::Dump(), before);
    RedoStep();
    EXPECT_EQ(ScoreRecords::Dump(), after);
}
