// Bracket outlines as shape-path instructions, by kind, compared as instruction dumps.
#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace bracket_path_test {

// Builds bracket outlines between a fixed top and bottom and checks them in three ways: as text
// against an expected file, operand by operand between mirrored kinds, and through a change to
// float form and back. The heights follow from these values: 1000 - 500 = 500 for the usual
// outline and 1000 - 820 = 180 for the brace under 360.
constexpr int32_t kTop = 1000, kBottom = 500, kShortBottom = 820, kX = 100;

std::string PathOf(int16_t kind, int32_t bottom, const BraceSettings& settings, bool floatPath) {
    Shape path;
    // The form is chosen before building, so the builder has to write its operands in whichever
    // form the path already has.
    path.SetFloatData(floatPath);
    BuildBracketPath(path, kind, kTop, bottom, kX, settings);
    EXPECT_EQ(path.IsFloatData(), floatPath) << "the path keeps its form";
    return path.Dump();
}

TEST(BracketPathTest, EveryKindBuildsItsOutline) {
    const BraceSettings defaults;
    BraceSettings desk;
    desk.deskHorizontalWidth = 512;
    std::string out;
    // Runs one value past DeskMirror, so the expected file also fixes the result for that number.
    // Sections are appended in the file's order; moving one changes the comparison.
    for (int16_t kind = BracketKind::None; kind <= BracketKind::DeskMirror + 1; ++kind)
        out += "kind " + std::to_string(kind) + ":\n" + PathOf(kind, kBottom, defaults, false);
    out += "desk, two widths:\n" + PathOf(BracketKind::Desk, kBottom, desk, false);
    out += "brace in a float path:\n" + PathOf(BracketKind::Piano, kBottom, defaults, true);
    out += "brace shorter than 360:\n" + PathOf(BracketKind::Piano, kShortBottom, defaults, false);
    ExpectMatchesFile(out, "Mensor/Graf/Drvr/Notation/expected/BracketPaths.txt");
}

TEST(BracketPathTest, MirrorKindsDifferOnlyInTheirHorizontalSteps) {
    const BraceSettings defaults;
    struct Pair {
        int16_t kind, mirror;
    } pairs[] = {{BracketKind::Beaked, BracketKind::BeakedMirror},
                 {BracketKind::CurveChorus, BracketKind::CurveChorusMirror}};
    for (const Pair& p : pairs) {
        Shape a, b;
        BuildBracketPath(a, p.kind, kTop, kBottom, kX, defaults);
        BuildBracketPath(b, p.mirror, kTop, kBottom, kX, defaults);
        // The loop reads b at a's offsets, so unequal operand counts must stop the test here.
        ASSERT_EQ(a.Operands().GetSize(), b.Operands().GetSize()) << p.kind;
        // Starts at the third instruction, leaving the first two free to differ between the kinds
        // of a pair.
        for (int i = 2; i < a.GetInstructionCount(); ++i) {
            const PATHINST& inst = a.Instructions()[i];
            // The x steps change sign, the y steps stay.
            for (int k = 0; k < inst.numData; ++k) {
                // Even operands are x and odd ones y: a step of (8, -20) must be (-8, -20) in the
                // mirror.
                const int32_t va = a.Operands()[inst.dataOff + k].l, vb = b.Operands()[inst.dataOff + k].l;
                EXPECT_EQ(vb, k % 2 == 0 ? -va : va) << p.kind << " instruction " << i << " operand " << k;
            }
        }
    }
}

TEST(BracketPathTest, FloatFormRoundTripsCoordinatesAndKeepsTheOtherOperandsInt) {
    Shape path;
    BuildBracketPath(path, BracketKind::Desk, kTop, kBottom, kX, BraceSettings());
    const std::string intForm = path.Dump();
    EXPECT_EQ(path.SetFloatData(true), path.GetInstructionCount());
    const std::string floatForm = path.Dump();
    // Without this check the round trip below would also pass if the conversion changed nothing.
    EXPECT_NE(floatForm, intForm);
    // The kind, the mode and the start's rotation stay in int form.
    EXPECT_NE(floatForm.find("br 8\nvm 3\n"), std::string::npos) << floatForm;
    EXPECT_NE(floatForm.find(" 1000.00 1000.00 0 "), std::string::npos) << floatForm;
    // The empty box's ends come back as they were, the largest int among them.
    path.SetFloatData(false);
    // A 32-bit float rounds 2147483647 up to 2147483648, which does not fit an int32_t, so the way
    // back has to handle that end specially to give the same text.
    EXPECT_EQ(path.Dump(), intForm);
}

} // namespace bracket_path_test
